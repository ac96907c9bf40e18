/*
 * Checks that ui::runModal and ui::runMessageBox hand each dialog to a live DialogResponder, which
 * answers from its queue of expect() entries in order, each either a fixed result or a function
 * that drives the dialog and returns its result. A message box opened from inside a scripted
 * dialog takes the next entry, so nested dialogs are answered too. A dialog nobody expected, one
 * that does not match, or an entry never used is reported as a non-fatal failure, and the dialog
 * ends Rejected instead of waiting for input. Without a responder the dialog runs its own event
 * loop.
 */
#include "ui/ModalRunner.h"

#include "DialogResponder.h"
#include "Screenshot.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QVBoxLayout>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using zuk::test::DialogResponder;

namespace {

// A small dialog as the program's show functions build them: a caption, a field and two buttons;
// "Save" refuses an empty field with a message box and stays open.
class NameDialog : public QDialog
{
public:
    NameDialog()
    {
        // The tests match this object name in their expect() keys and in the mismatch message.
        setObjectName("TdlgName");
        setWindowTitle("Name");
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel("New name :", this));
        edit = new QLineEdit(this);
        layout->addWidget(edit);
        auto* save = new QPushButton("&Save", this);
        save->setObjectName("btnSave");
        auto* cancel = new QPushButton("Cancel", this);
        layout->addWidget(save);
        layout->addWidget(cancel);
        // An empty field opens a nested message box through runMessageBox, so under a responder it
        // uses the next queued entry while this dialog stays open.
        connect(save, &QPushButton::clicked, this, [this] {
            if (edit->text().isEmpty())
                ui::runMessageBox(this, QMessageBox::Warning, "Name", "A name is needed");
            else
                accept();
        });
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    // Public so the tests can read the text left in the field.
    QLineEdit* edit = nullptr;
};

TEST(ModalRunnerTest, ScriptedAnswersFillFieldsClickButtonsAndNestDialogs)
{
    DialogResponder responder;
    responder
        .expect("TdlgName",
                [](QDialog& d) {
                    // First an empty Save: the message box comes and the dialog stays open.
                    EXPECT_EQ(DialogResponder::clickButton(d, "btnSave"), QDialog::Rejected);
                    // The refused Save must not have closed the dialog.
                    EXPECT_TRUE(d.isVisible());
                    d.findChild<QLineEdit*>()->setText("Amsterdam");
                    // This time the button is found by its caption without the '&' mnemonic, where
                    // the first click used its object name.
                    return DialogResponder::clickButton(d, "Save");
                })
        .expect("Name", QMessageBox::Ok);

    NameDialog dialog;
    // -1 stays if finished is never emitted, so the check below proves the signal came.
    int finishedWith = -1;
    QObject::connect(&dialog, &QDialog::finished, [&](int r) { finishedWith = r; });
    EXPECT_EQ(ui::runModal(dialog), QDialog::Accepted);
    EXPECT_EQ(finishedWith, QDialog::Accepted);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.edit->text(), "Amsterdam");
    // Two dialogs were handled: the name dialog first, then the message box opened from its Save
    // handler.
    ASSERT_EQ(responder.shown().size(), 2);
    EXPECT_EQ(responder.shown()[1].className, "QMessageBox");
    EXPECT_TRUE(responder.texts().contains("A name is needed"));
    // Zero left means both queued entries were used.
    EXPECT_EQ(responder.pending(), 0);
}

TEST(ModalRunnerTest, MessageBoxAnswersWithTheStandardButton)
{
    DialogResponder responder;
    // The second entry has an empty key and still answers the second box.
    responder.expect("Question", QMessageBox::No).expect("", 12345);
    EXPECT_EQ(ui::runMessageBox(nullptr, QMessageBox::Question, "Question", "Ship it?",
                                QMessageBox::Yes | QMessageBox::No),
              QMessageBox::No);
    // An answer that is none of its buttons (closed otherwise) reads as no button.
    EXPECT_EQ(ui::runMessageBox(nullptr, QMessageBox::Question, "Question", "Ship it?",
                                QMessageBox::Yes | QMessageBox::No),
              QMessageBox::NoButton);
}

TEST(ModalRunnerTest, UnexpectedMismatchedOrMissingDialogsFailWithoutBlocking)
{
    // No entries at all: the dialog is refused at once, so the call returns Rejected instead of
    // hanging.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogResponder responder;
            NameDialog dialog;
            EXPECT_EQ(ui::runModal(dialog), QDialog::Rejected);
        },
        "unexpected dialog");
    // The failure names the expected key and the class and object name of the dialog that came.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogResponder responder;
            responder.expect("TdlgOther", QDialog::Accepted);
            NameDialog dialog;
            EXPECT_EQ(ui::runModal(dialog), QDialog::Rejected);
        },
        "expected dialog TdlgOther, got QDialog 'TdlgName'");
    // An entry still queued when the responder leaves scope is reported then.
    EXPECT_NONFATAL_FAILURE(
        {
            DialogResponder responder;
            responder.expect("TdlgName", QDialog::Accepted);
        },
        "did not come");
    // Each responder above has gone out of scope, and none is left registered.
    EXPECT_FALSE(ui::hasModalResponder());
}

TEST(ModalRunnerTest, WithoutAResponderTheDialogRunsItsOwnLoop)
{
    // A responder left over from another test would answer this dialog instead of its own loop.
    ASSERT_FALSE(ui::hasModalResponder());
    NameDialog dialog;
    // The zero-delay timer fires only once the dialog's own loop runs; code 4 shows runModal
    // returns the dialog's own result code, not just Accepted or Rejected.
    QTimer::singleShot(0, &dialog, [&] { dialog.done(4); });
    EXPECT_EQ(ui::runModal(dialog), 4);
}

TEST(ScreenshotTest, WritesAPictureOfTheGivenSize)
{
    QTemporaryDir dir;
    NameDialog dialog;
    // The "screens" folder does not exist in the new temporary directory, so the call must create
    // it.
    const QString file = dir.filePath("screens/name.png");
    ASSERT_TRUE(zuk::test::saveScreenshot(dialog, file, QSize(320, 200)));
    const QImage image(file);
    EXPECT_EQ(image.size(), QSize(320, 200));
    // The picture is taken without leaving the dialog shown.
    EXPECT_FALSE(dialog.isVisible());
}

} // namespace

namespace {

// A dialog closed with Escape gives the keys back to the window it came from, whether a person or a
// script answers it: a window system without a window manager would otherwise leave no window
// active, and the next key would go nowhere.
TEST(ModalRunner, TheWindowUnderADialogHasTheKeysAgainWhenItCloses)
{
    // The same check is run for an Escape typed by a person and for one sent by a script.
    for (const bool scripted : {false, true}) {
        QWidget window;
        window.resize(200, 100);
        window.show();
        window.activateWindow();
        // The window must hold the keys before the dialog opens, or the final check would prove
        // nothing.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 30000));
        // Parented to the window, so that window is the one that should get the keys back.
        QDialog dialog(&window);
        dialog.resize(100, 50);
        int answer = -1;
        if (scripted) {
            DialogResponder responder;
            // The empty key answers whatever dialog comes; Escape rejects it, and d.result()
            // passes that on.
            responder.expect(QString(), [](QDialog& d) {
                QTest::keyClick(&d, Qt::Key_Escape);
                return d.result();
            });
            answer = ui::runModal(dialog);
        } else {
            // A person's Escape once the dialog is up.
            QTimer escape;
            // Polls every 5 ms until the dialog is the active modal widget and some window has
            // focus, then sends Escape to that window.
            escape.setInterval(5);
            QObject::connect(&escape, &QTimer::timeout, [&] {
                if (QApplication::activeModalWidget() == &dialog && QGuiApplication::focusWindow()) {
                    // Stopped first so only one Escape is sent.
                    escape.stop();
                    QTest::keyClick(QGuiApplication::focusWindow(), Qt::Key_Escape);
                }
            });
            escape.start();
            answer = ui::runModal(dialog);
        }
        EXPECT_EQ(answer, QDialog::Rejected);
        // Waits up to 30 s for focus to return to the window.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QGuiApplication::focusWindow() == window.windowHandle(); }, 30000))
            << (scripted ? "scripted" : "typed") << ": no window has the keys";
    }
}

} // namespace
