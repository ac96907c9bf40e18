#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace ui {

class GradientPanel;

// A small borderless notice that asks the user to wait while long work runs on the GUI thread. It
// is not modal, never takes the focus and never activates itself, so the window that was active
// stays so; showNow() paints it at once, before the work blocks the loop.
class WaitingNotice : public QDialog
{
    Q_OBJECT
public:
    explicit WaitingNotice(QWidget* parent = nullptr, bool stayOnTop = false);

    GradientPanel* panel() const { return m_panel; }
    // Adds a centred line of text; returns its label.
    QLabel* addLine(const QString& text, const QString& objectName = QString());
    // Adds a centred button below the lines; it answers the mouse only.
    QPushButton* addButton(const QString& caption, const QString& objectName = QString());

    void showNow();

private:
    GradientPanel* m_panel;
};

} // namespace ui
