#pragma once

#include "shell/BorderlessDialog.h"

class QLabel;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;
struct PopUpQuestion;

// The pop-up question of the settings row: a text and up to four answers.
class TdlgPopUp : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgPopUp(QWidget* owner, const Look& look, const PopUpQuestion& question);

    QLabel* lblDisplay;
    ui::ThemedButton* cxButton1;
    ui::ThemedButton* cxButton2;
    ui::ThemedButton* cxButton3;
    ui::ThemedButton* cxButton4;

    static constexpr int DesignWidth = 479;
    static constexpr int DesignHeight = 363;
};

} // namespace zuk
