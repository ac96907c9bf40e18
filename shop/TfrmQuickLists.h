#pragma once

#include "shell/TfrmZUKFrame.h"

class QLabel;

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

// The user's quick lists with their content: delete a list or an item, rename a list.
class TfrmQuickLists : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmQuickLists(QWidget* parent = nullptr);

    void Initialize();

    void btnDeleteQuicklistClick();
    void btnDeleteLinesClick();
    void cxButton1Click(); // "Edit Name"

    QLabel* lblLists;
    QLabel* lblContent;
    ui::Grid* QuicklistView;
    ui::Grid* QuickListItemView;
    ui::ThemedButton* btnDeleteQuicklist;
    ui::ThemedButton* btnDeleteLines;
    ui::ThemedButton* cxButton1;

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace zuk
