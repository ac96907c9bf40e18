#pragma once

#include "ui/ModalRunner.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class QDialog;

namespace zuk::test {

// What a dialog showed when it was answered.
struct ShownDialog
{
    QString className;
    QString objectName;
    QString title;
    QStringList texts; // its labels and read-only text boxes, in child order
};

// Answers the program's modal dialogs by script while it lives. Each expect() names the next dialog
// (by class name, object name or window title; empty for any) and its answer: a result code, or a
// function that may fill fields and click buttons and returns the result code. A dialog that was
// not expected, or does not match, fails the test and is rejected (0); one still expected when the
// responder goes fails the test too. Nothing ever waits for a person.
class DialogResponder
{
public:
    using Answer = std::function<int(QDialog&)>;

    DialogResponder();
    ~DialogResponder();
    DialogResponder(const DialogResponder&) = delete;
    DialogResponder& operator=(const DialogResponder&) = delete;

    DialogResponder& expect(const QString& match, int result);
    DialogResponder& expect(const QString& match, Answer answer);

    const QList<ShownDialog>& shown() const { return m_shown; }
    // Every text of every dialog answered so far, in order.
    QStringList texts() const;
    qsizetype pending() const { return m_expected.size(); }

    // Clicks the dialog's button with this object name or caption (mnemonic '&' ignored) and returns
    // the dialog's result afterwards; fails the test when there is no such button.
    static int clickButton(QDialog& dialog, const QString& nameOrCaption);
    // The answer of a person to a file dialog: in that folder, the name typed into its name box,
    // then accepted. Rejected (and the test failed) when the dialog has no name box.
    static Answer saveAs(const QString& folder, const QString& typed);

private:
    struct Expected
    {
        QString match;
        Answer answer;
    };

    int respond(QDialog& dialog);

    QList<Expected> m_expected;
    QList<ShownDialog> m_shown;
    ui::ModalResponder m_previous;
};

} // namespace zuk::test
