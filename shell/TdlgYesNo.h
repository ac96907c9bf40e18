#pragma once

#include "shell/BorderlessDialog.h"

class QLabel;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;

// The shared question with a yes and a no button.
class TdlgYesNo : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgYesNo(QWidget* owner, const Look& look, const QString& msg, bool defaultNo, const QString& yesCaption,
              const QString& noCaption);

    QLabel* lblDisplay;
    ui::ThemedButton* cxButton1; // yes
    ui::ThemedButton* cxButton2; // no

    static constexpr int DesignWidth = 619;
    static constexpr int DesignHeight = 215;

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool m_defaultNo;
};

} // namespace zuk
