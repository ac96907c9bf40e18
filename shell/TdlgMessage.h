#pragma once

#include "shell/BorderlessDialog.h"

class QLabel;

namespace ui {
class ThemedButton;
}

namespace zuk {

struct Look;

// The shared message with one OK button.
class TdlgMessage : public BorderlessDialog
{
    Q_OBJECT
public:
    TdlgMessage(QWidget* owner, const Look& look, const QString& msg);

    QLabel* lblDisplay;
    ui::ThemedButton* RzButton1;

    static constexpr int DesignWidth = 716;
    static constexpr int DesignHeight = 117;

public slots:
    // OK is also the cancel button: Escape answers as OK does.
    void reject() override;
};

} // namespace zuk
