/*
 * Answers the program's modal dialogs from a queue of expectations. The constructor installs
 * respond as the modal responder and keeps the one it replaces, and the destructor puts that one
 * back. Each shown dialog is described by its class, object name, title and visible texts, and
 * recorded in m_shown. It is then checked against the head of the queue and answered by that
 * entry's function. saveAs and clickButton help build answers that act on a dialog as a person
 * would.
 */
#include "DialogResponder.h"

#include <QAbstractButton>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace zuk::test {
namespace {

ShownDialog describe(const QDialog& dialog)
{
    // The class name comes from the meta-object, so a QDialog subclass reports its own name.
    ShownDialog d{
        QString::fromLatin1(dialog.metaObject()->className()), dialog.objectName(), dialog.windowTitle(), {}};
    // findChildren searches the whole subtree, so nested widgets count; editable text boxes are
    // skipped.
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        QString text;
        if (const auto* label = qobject_cast<const QLabel*>(w))
            text = label->text();
        else if (const auto* plain = qobject_cast<const QPlainTextEdit*>(w); plain && plain->isReadOnly())
            text = plain->toPlainText();
        else if (const auto* rich = qobject_cast<const QTextEdit*>(w); rich && rich->isReadOnly())
            text = rich->toPlainText();
        if (!text.isEmpty())
            d.texts << text;
    }
    return d;
}

bool matches(const ShownDialog& d, const QString& match)
{
    // An empty match accepts any dialog; otherwise the class name, object name or title must equal
    // it exactly.
    return match.isEmpty() || d.className == match || d.objectName == match || d.title == match;
}

} // namespace

DialogResponder::DialogResponder()
{
    // The replaced responder is kept so the destructor can reinstate it.
    m_previous = ui::setModalResponder([this](QDialog& dialog) { return respond(dialog); });
}

DialogResponder::~DialogResponder()
{
    // The old responder goes back before the failures are reported, so no later dialog reaches
    // this object while it is being destroyed.
    ui::setModalResponder(std::move(m_previous));
    for (const Expected& e : m_expected)
        ADD_FAILURE() << "expected dialog did not come: " << e.match.toStdString();
}

DialogResponder& DialogResponder::expect(const QString& match, int result)
{
    // A fixed result is wrapped as an answer that ignores the dialog.
    return expect(match, [result](QDialog&) { return result; });
}

DialogResponder& DialogResponder::expect(const QString& match, Answer answer)
{
    m_expected.append({match, std::move(answer)});
    return *this;
}

QStringList DialogResponder::texts() const
{
    QStringList all;
    for (const ShownDialog& d : m_shown)
        all << d.texts;
    return all;
}

int DialogResponder::respond(QDialog& dialog)
{
    const ShownDialog seen = describe(dialog);
    m_shown.append(seen);
    const QString who =
        seen.className + " '" + seen.objectName + "' \"" + seen.title + "\": " + seen.texts.join(" | ");
    if (m_expected.isEmpty()) {
        ADD_FAILURE() << "unexpected dialog " << who.toStdString();
        return QDialog::Rejected;
    }
    // Taken off the queue before answering: the answer may open the next dialog.
    const Expected next = m_expected.takeFirst();
    if (!matches(seen, next.match)) {
        ADD_FAILURE() << "expected dialog " << next.match.toStdString() << ", got " << who.toStdString();
        return QDialog::Rejected;
    }
    return next.answer(dialog);
}

DialogResponder::Answer DialogResponder::saveAs(const QString& folder, const QString& typed)
{
    return [folder, typed](QDialog& d) {
        auto* files = qobject_cast<QFileDialog*>(&d);
        // A dialog that is not a QFileDialog, or has no child named fileNameEdit, gives null here.
        auto* name = files ? files->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        EXPECT_NE(name, nullptr) << "no file dialog with a name box";
        if (!name)
            return int(QDialog::Rejected);
        files->setDirectory(folder);
        name->setText(typed);
        return int(QDialog::Accepted);
    };
}

int DialogResponder::clickButton(QDialog& dialog, const QString& nameOrCaption)
{
    for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
        // Ampersands are removed on both sides, so the caption "&Save" matches "Save".
        if (b->objectName() == nameOrCaption || b->text().remove('&') == QString(nameOrCaption).remove('&')) {
            b->click();
            // The result is read after the click has run the button's handlers; if the click set
            // none, the earlier result comes back.
            return dialog.result();
        }
    }
    ADD_FAILURE() << "no button " << nameOrCaption.toStdString() << " on "
                  << dialog.objectName().toStdString();
    return QDialog::Rejected;
}

} // namespace zuk::test
