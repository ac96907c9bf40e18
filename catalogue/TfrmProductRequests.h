#pragma once

#include "shell/TfrmZUKFrame.h"

#include <QHash>

class QLabel;
class QLineEdit;

namespace db {
class DatasetModel;
}

namespace ui {
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

// The requests for new products, newest first with their status; the entry to the request editor
// for a new request or the selected one.
class TfrmProductRequests : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmProductRequests(QWidget* parent = nullptr);

    void Initialize();

    void btnCreateRequestClick();
    void btnEditRequestClick();
    // The list as it stands, to a spreadsheet the person names.
    void btnExportToXLSClick();
    void ProductRequestViewCellDblClick();
    void NameEditEnter();
    void NameEditPropertiesChange();
    void ProductRequestViewFocusedRecordChanged() {}

    ui::Grid* cxGrid1; // the view ProductRequestView
    QLabel* cxLabel1;  // "Search :"
    QLineEdit* NameEdit;
    ui::ThemedButton* btnCreateRequest;
    ui::ThemedButton* btnEditRequest;
    QLabel* cxLabel2;
    ui::ThemedButton* btnExportToXLS;

    db::DatasetModel* ProductRequestView() const { return m_model; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyFilter();
    void setButtonsShown(bool shown);

    db::DatasetModel* m_model;
    QHash<qint64, QString> m_userNames; // jos_users.id -> name
};

} // namespace zuk
