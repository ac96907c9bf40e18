/*
 * Drives the shared dialogs through their Show functions and constructors. Each modal dialog is
 * answered by a DialogResponder, keyed by a name string, whose callback inspects the dialog and
 * returns its result. The fixture fixes the screen-size seam at 1920 by 1080 before each test and
 * resets every seam after it, so clamped widths are predictable. Local helpers build PDFs in
 * memory, fetch named children with a recorded failure when one is missing, and look for visible
 * top-level widgets of a class. The cases check captions, focus, answer codes, widths per DPI, PDF
 * loading and saving, chunked writing, notices that must vanish after exceptions, and which
 * addresses reach the browser seam.
 */
#include "shell/SharedDialogs.h"

#include "DialogResponder.h"
#include "TestFonts.h"
#include "db/VirtualTable.h"
#include "shell/DialogWidths.h"
#include "shell/TdlgInsufficientStock.h"
#include "shell/TdlgMessage.h"
#include "shell/TdlgPDFView.h"
#include "shell/TdlgPatience.h"
#include "shell/TdlgProcessing.h"
#include "shell/TdlgYesNo.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace zuk;
using zuk::test::DialogResponder;

namespace {

class SharedDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Tests that need a smaller screen set the seam again inside the test body.
        sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
    }
    // Resetting keeps one test's seam overrides, including the open-URL recorder, out of the next
    // test.
    void TearDown() override { sys::Seams::reset(); }
};

// A small valid PDF of the given number of pages.
QByteArray makePdf(int pages = 1)
{
    // The writer and painter live in an inner block. Their destruction finishes the PDF into bytes
    // before it is returned. Every page after the first begins with newPage, so makePdf(2) gives
    // two pages.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    {
        QPdfWriter writer(&buffer);
        QPainter painter(&writer);
        for (int i = 0; i < pages; ++i) {
            if (i > 0)
                writer.newPage();
            painter.drawText(200, 200, QStringLiteral("Request page %1").arg(i + 1));
        }
    }
    return bytes;
}

// Finds a descendant by object name and type. When none is found it records a non-fatal failure
// naming it and returns null.
template <class T> T* child(QDialog& dialog, const char* name)
{
    T* w = dialog.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(w, nullptr) << name;
    return w;
}

// Checks by meta-object class name, so the namespace is part of the name, as in
// "zuk::TdlgProcessing". Hidden widgets of that class do not count.
bool anyVisible(const char* className)
{
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->inherits(className) && w->isVisible())
            return true;
    return false;
}

} // namespace

TEST_F(SharedDialogs, MessageShowsTheTextWithOneOkThatAlsoCancels)
{
    DialogResponder responder;
    // The callback runs while the message dialog is modal. Its result becomes what the dialog
    // returns.
    responder.expect("zuk::TdlgMessage", [](QDialog& d) {
        EXPECT_TRUE(d.windowFlags().testFlag(Qt::FramelessWindowHint));
        EXPECT_EQ(child<QLabel>(d, "lblDisplay")->text(), "Order saved");
        auto* ok = child<QPushButton>(d, "RzButton1");
        EXPECT_EQ(ok->text(), "OK");
        EXPECT_TRUE(ok->isDefault());
        d.reject(); // Escape
        // Rejecting, which is what Escape does, still leaves mrOk. The single OK button therefore
        // also serves as cancel.
        EXPECT_EQ(d.result(), mrOk);
        return d.result();
    });
    ShowMessageDialog(nullptr, "Order saved");
    // No expectation is left over, so the dialog really was shown and answered.
    EXPECT_EQ(responder.pending(), 0);
}

TEST_F(SharedDialogs, QuestionIsTrueOnlyForYes)
{
    DialogResponder responder;
    // Answers are used in order, one per shown dialog: Yes, then No, then a reject. Only the first
    // call may return true.
    responder
        .expect("zuk::TdlgYesNo", [](QDialog& d) { return DialogResponder::clickButton(d, "cxButton1"); })
        .expect("zuk::TdlgYesNo", [](QDialog& d) { return DialogResponder::clickButton(d, "cxButton2"); })
        .expect("zuk::TdlgYesNo", [](QDialog& d) {
            d.reject();
            return d.result();
        });
    EXPECT_TRUE(ShowYesNoDialog(nullptr, "Exit ?", false));
    EXPECT_FALSE(ShowYesNoDialog(nullptr, "Exit ?", false));
    EXPECT_FALSE(ShowYesNoDialog(nullptr, "Exit ?", false));
}

TEST_F(SharedDialogs, QuestionFocusFollowsDefaultNoAndCaptionsFollowTheArguments)
{
    struct Case
    {
        bool defaultNo;
        QString yes, no;
        QString shownYes, shownNo, focused;
    };
    // defaultNo alone decides which button has focus. An empty caption falls back to &Yes or &No,
    // each button on its own, as the last case mixes them.
    const Case cases[] = {
        {true, "", "", "&Yes", "&No", "cxButton2"},
        {false, "", "", "&Yes", "&No", "cxButton1"},
        {false, "Save", "Discard", "Save", "Discard", "cxButton1"},
        {true, "Save", "", "Save", "&No", "cxButton2"},
    };
    for (const Case& c : cases) {
        DialogResponder responder;
        responder.expect("zuk::TdlgYesNo", [&](QDialog& d) {
            auto* yes = child<QPushButton>(d, "cxButton1");
            auto* no = child<QPushButton>(d, "cxButton2");
            EXPECT_EQ(yes->text(), c.shownYes);
            EXPECT_EQ(no->text(), c.shownNo);
            // A dialog with no focus widget compares as an empty name, which never matches an
            // expected button.
            EXPECT_EQ(d.focusWidget() ? d.focusWidget()->objectName() : QString(), c.focused);
            // Each button sized to its caption.
            EXPECT_EQ(yes->width(), yesNoButtonWidth(c.shownYes.size(), 96));
            EXPECT_EQ(no->width(), yesNoButtonWidth(c.shownNo.size(), 96));
            // mrNo closes each dialog; only the state before answering is checked.
            return mrNo;
        });
        ShowYesNoDialog(nullptr, "There are still items in your shoppingcart, do you still wish to exit ?",
                        c.defaultNo, c.yes, c.no);
    }
}

TEST_F(SharedDialogs, WidthsAt96And120Dpi)
{
    struct Case
    {
        int chars, dpi;
        int message, yesNoDialog, yesNoLabel, yesNoButton;
    };
    // The 120 DPI values are the 96 DPI ones times 1.25, rounded with halves up. For example, 1115
    // × 1.25 = 1393.75 gives 1394, and 900 × 1.25 = 1125 is exact.
    const Case cases[] = {
        {100, 96, 812, 900, 1100, 1115}, {100, 120, 1015, 1125, 1375, 1394}, // 1393.75 rounds up
        {4, 96, 44, 36, 44, 59},         {4, 120, 55, 45, 55, 74},           // 73.75 rounds up
        {50, 120, 515, 563, 688, 706}, // 562.5 and 687.5: halves round up
    };
    for (const Case& c : cases) {
        EXPECT_EQ(messageDialogWidth(c.chars, c.dpi), c.message) << c.chars << " at " << c.dpi;
        EXPECT_EQ(yesNoDialogWidth(c.chars, c.dpi), c.yesNoDialog) << c.chars << " at " << c.dpi;
        EXPECT_EQ(yesNoLabelWidth(c.chars, c.dpi), c.yesNoLabel) << c.chars << " at " << c.dpi;
        EXPECT_EQ(yesNoButtonWidth(c.chars, c.dpi), c.yesNoButton) << c.chars << " at " << c.dpi;
    }
    // Between what the buttons need and the screen.
    EXPECT_EQ(clampedWidth(44, 120, 1920), 120);
    EXPECT_EQ(clampedWidth(3015, 120, 1920), 1920);
    // When the lower bound exceeds the screen (900 against 800), the screen wins.
    EXPECT_EQ(clampedWidth(500, 900, 800), 800);
}

TEST_F(SharedDialogs, DialogsTakeTheirWidthsClampedAndWrapTheirText)
{
    const QString hundred(100, QLatin1Char('m'));
    // Each DPI uses a default Look with only DPISize changed.
    for (int dpi : {96, 120}) {
        Look look;
        look.DPISize = dpi;
        TdlgMessage message(nullptr, look, hundred);
        // 100 characters, as in the width table: 812 at 96 DPI and 1015 at 120.
        EXPECT_EQ(message.width(), dpi == 96 ? 812 : 1015);
        TdlgYesNo question(nullptr, look, QString(60, QLatin1Char('w')), false, {}, {});
        EXPECT_EQ(question.width(), yesNoDialogWidth(60, dpi));
        // The label stays inside the dialog and wraps.
        QLabel& label = *question.lblDisplay;
        // At least 40 pixels of the dialog's width are left outside the label.
        EXPECT_LE(label.width(), question.width() - 40);
        EXPECT_TRUE(label.wordWrap());
    }
    Look look;
    TdlgMessage tiny(nullptr, look, "!");
    // A one-character text must not make the dialog narrower than its OK button.
    EXPECT_GE(tiny.width(), tiny.RzButton1->width());
    // An 800-wide screen, so the long texts below are clamped to it.
    sys::Seams::setScreenSize([] { return QSize(800, 600); });
    // The space between the two 300-character runs gives the text a place to break.
    TdlgMessage wide(nullptr, look, QString(300, QLatin1Char('x')) + " " + QString(300, QLatin1Char('y')));
    EXPECT_EQ(wide.width(), 800);
    TdlgYesNo longQuestion(nullptr, look, QString(400, QLatin1Char('q')), true, {}, {});
    EXPECT_EQ(longQuestion.width(), 800);

    // Text that wraps makes the dialog taller; nothing is cut off.
    const QString words = QString("A rather long message that has to wrap over several lines. ").repeated(8);
    // Showing the dialog off screen makes the layout run. The label must then be at least as tall
    // as its text needs at its width, and its right edge must stay inside its parent.
    auto fits = [](QDialog& d, QLabel& label) {
        d.setAttribute(Qt::WA_DontShowOnScreen);
        d.show();
        EXPECT_GE(label.height(), label.heightForWidth(label.width()));
        EXPECT_LE(label.geometry().right(), label.parentWidget()->width());
        d.hide();
    };
    TdlgMessage wrapped(nullptr, look, words);
    // How many lines the text takes depends on the face the edition's font resolves to.
    ASSERT_TRUE(test::setIn(wrapped.lblDisplay->font(), "DejaVu Sans"));
    // Wrapped text pushes the message above its design height.
    EXPECT_GT(wrapped.height(), TdlgMessage::DesignHeight);
    fits(wrapped, *wrapped.lblDisplay);
    TdlgYesNo wrappedQuestion(nullptr, look, words, false, {}, {});
    fits(wrappedQuestion, *wrappedQuestion.lblDisplay);
}

TEST_F(SharedDialogs, InsufficientStockAnswersOneFourOrTwo)
{
    QStandardItemModel outOfStock(0, 4);
    outOfStock.setHorizontalHeaderLabels({"SKU", "Requested", "Available", "Description"});
    outOfStock.appendRow({new QStandardItem("A-100"), new QStandardItem("5"), new QStandardItem("2"),
                          new QStandardItem("Blue pen")});

    struct Case
    {
        std::function<int(QDialog&)> answer;
        int expected;
    };
    // Delete answers 1, Amend 4 and the Cancel button 2. A reject and the unknown results 0 and 7
    // also give 2, so anything but the two actions counts as cancel.
    const Case cases[] = {
        {[](QDialog& d) { return DialogResponder::clickButton(d, "btnDelete"); }, 1},
        {[](QDialog& d) { return DialogResponder::clickButton(d, "btnAmmend"); }, 4},
        {[](QDialog& d) { return DialogResponder::clickButton(d, "cxButton3"); }, 2},
        {[](QDialog& d) {
             d.reject();
             return d.result();
         },
         2},
        {[](QDialog&) { return 0; }, 2},
        {[](QDialog&) { return 7; }, 2},
    };
    for (const Case& c : cases) {
        DialogResponder responder;
        // Each round first checks the grid's single row and the three captions, then gives that
        // case's answer.
        responder.expect("Insufficient stock", [&](QDialog& d) {
            auto* grid = child<ui::Grid>(d, "grdProducts");
            EXPECT_EQ(grid->model()->rowCount(), 1);
            EXPECT_EQ(grid->model()->index(0, 0).data().toString(), "A-100");
            EXPECT_EQ(child<QPushButton>(d, "btnDelete")->text(),
                      "Delete Products with insufficient stock from order");
            EXPECT_EQ(child<QPushButton>(d, "btnAmmend")->text(), "Change quantities to available stock");
            EXPECT_EQ(child<QPushButton>(d, "cxButton3")->text(), "Cancel, return to selection");
            return c.answer(d);
        });
        EXPECT_EQ(ShowInsufficientStockDialog(nullptr, outOfStock), c.expected);
    }
}

TEST_F(SharedDialogs, InsufficientStockListsTheOutOfStockTable)
{
    db::VirtualTable outOfStock;
    outOfStock.addField("SKU", db::FieldType::Text, 64);
    outOfStock.addField("Requested", db::FieldType::Int);
    outOfStock.addField("Available", db::FieldType::Int);
    outOfStock.addField("Description", db::FieldType::Text, 255);
    outOfStock.open();
    // Two posted records; the dialog's grid shows the table's fields as columns.
    for (const auto& [sku, requested, available] : {std::tuple{"A-100", 5, 2}, std::tuple{"B-220", 12, 0}}) {
        outOfStock.append();
        outOfStock.setValue("SKU", QString::fromLatin1(sku));
        outOfStock.setValue("Requested", requested);
        outOfStock.setValue("Available", available);
        outOfStock.setValue("Description", "Pen");
        outOfStock.post();
    }
    DialogResponder responder;
    responder.expect("Insufficient stock", [](QDialog& d) {
        const QAbstractItemModel& m = *child<ui::Grid>(d, "grdProducts")->model();
        EXPECT_EQ(m.rowCount(), 2);
        EXPECT_EQ(m.columnCount(), 4);
        QStringList headers;
        for (int c = 0; c < m.columnCount(); ++c)
            headers << m.headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(headers, (QStringList{"SKU", "Requested", "Available", "Description"}));
        // The integer 0 of Available reads back from the grid as the text "0".
        EXPECT_EQ(m.index(1, 0).data().toString(), "B-220");
        EXPECT_EQ(m.index(1, 2).data().toString(), "0");
        return DialogResponder::clickButton(d, "btnAmmend");
    });
    EXPECT_EQ(ShowInsufficientStockDialog(nullptr, outOfStock), mrAmend);
    EXPECT_EQ(outOfStock.recordCount(), 2); // the caller carries out the answer
}

TEST_F(SharedDialogs, PdfFromAFileCannotBeSaved)
{
    // The PDF is written to a real file with two pages. A document loaded from a file shows with
    // its save button (cxButton2) disabled.
    QTemporaryDir dir;
    const QString file = dir.filePath("manual.pdf");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(makePdf(2));
    out.close();
    DialogResponder responder;
    responder.expect("zuk::TdlgPDFView", [](QDialog& d) {
        auto& view = static_cast<TdlgPDFView&>(d);
        EXPECT_EQ(view.document->pageCount(), 2);
        EXPECT_FALSE(view.cxButton2->isEnabled());
        return DialogResponder::clickButton(d, "cxButton1");
    });
    ShowPDFViewDialog(nullptr, file);
}

TEST_F(SharedDialogs, StoredPdfSavesWithThePdfExtensionRule)
{
    const QByteArray pdf = makePdf();
    QTemporaryDir dir;
    // Pairs of the name typed and the file expected. "report" gains ".PDF"; "report.pdf" and
    // "old.Pdf.bak" are written exactly as typed.
    const std::pair<const char*, const char*> names[] = {
        {"report", "report.PDF"}, {"report.pdf", "report.pdf"}, {"old.Pdf.bak", "old.Pdf.bak"}};
    for (const auto& [typed, saved] : names) {
        DialogResponder responder;
        responder.expect("zuk::TdlgPDFView", [&](QDialog& d) {
            auto& view = static_cast<TdlgPDFView&>(d);
            EXPECT_TRUE(view.cxButton2->isEnabled());
            // The click happens inside the viewer's callback. The save dialog therefore opens
            // while the viewer is still modal and is answered by the next expectation; only then
            // does cxButton1 close the viewer.
            view.cxButton2->click(); // the save dialog comes up, the viewer stays open
            EXPECT_TRUE(view.isVisible());
            return DialogResponder::clickButton(d, "cxButton1");
        });
        responder.expect("SaveDialog", [&](QDialog& d) {
            auto& save = static_cast<QFileDialog&>(d);
            EXPECT_EQ(save.nameFilters(), QStringList{"PDF document (*.pdf)"});
            save.setDirectory(dir.path());
            // If the edit is not found the name stays unset, and the file check below fails for
            // that case.
            auto* name = save.findChild<QLineEdit*>("fileNameEdit"); // typed as a user would
            EXPECT_NE(name, nullptr);
            if (name)
                name->setText(QString::fromLatin1(typed));
            return int(QDialog::Accepted);
        });
        ShowPDFViewDialog(nullptr, QString(), pdf);
        QFile written(dir.filePath(QString::fromLatin1(saved)));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly)) << saved;
        // The saved file must hold exactly the stored bytes.
        EXPECT_EQ(written.readAll(), pdf);
    }
    // The name already ending in .pdf did not get a second extension.
    EXPECT_FALSE(QFile::exists(dir.filePath("report.pdf.PDF")));
}

TEST_F(SharedDialogs, ChunkedWriteReplacesAnExistingFile)
{
    QTemporaryDir dir;
    const QString file = dir.filePath("big.PDF");
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    // 3 MiB of old content, longer than the new data.
    old.write(QByteArray(3 * 1048576, 'o'));
    old.close();
    // 2 MiB plus 17 bytes, so the write spans several chunks and ends on a partial one. The i × 31
    // pattern makes a byte out of place show as a mismatch.
    QByteArray data(1048576 * 2 + 17, '\0');
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char(i * 31);
    EXPECT_EQ(TdlgPDFView::writeInChunks(file, data), QString());
    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // Equal content also proves the longer old file was cut to the new length.
    EXPECT_EQ(in.readAll(), data);
    // A folder that does not exist gives a non-empty error text instead of an empty one.
    EXPECT_FALSE(TdlgPDFView::writeInChunks(dir.filePath("no/such/folder/x.PDF"), data).isEmpty());
}

TEST_F(SharedDialogs, UnreadablePdfGivesAMessageNotAViewer)
{
    QByteArray damaged = makePdf();
    damaged.truncate(damaged.size() / 3);
    // The first third of a valid PDF, text that is no PDF, and no bytes at all.
    const QByteArray cases[] = {damaged, QByteArray("not a pdf at all"), QByteArray()};
    for (const QByteArray& stored : cases) {
        DialogResponder responder;
        responder.expect("zuk::TdlgMessage", mrOk);
        ShowPDFViewDialog(nullptr, QString(), stored);
        // Exactly one dialog, the message, is shown for each input; no viewer is shown.
        ASSERT_EQ(responder.shown().size(), 1);
        EXPECT_TRUE(responder.shown().first().texts.first().startsWith("The PDF document cannot be shown"));
    }
    DialogResponder responder;
    responder.expect("zuk::TdlgMessage", mrOk);
    // A path to a missing file also ends in the message dialog.
    ShowPDFViewDialog(nullptr, "/no/such/file.pdf");
}

TEST_F(SharedDialogs, ProcessingNoticeIsShownDuringTheWorkAndGoneAfterAFailure)
{
    const Look look;
    // The notice is visible while the callable runs. Its return value is passed back unchanged.
    const int result = withProcessingNotice(nullptr, look, [] {
        EXPECT_TRUE(anyVisible("zuk::TdlgProcessing"));
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_FALSE(anyVisible("zuk::TdlgProcessing"));
    // An exception from the work passes out of withProcessingNotice, after the notice is gone.
    EXPECT_THROW(
        withProcessingNotice(nullptr, look, []() -> int { throw std::runtime_error("booking failed"); }),
        std::runtime_error);
    EXPECT_FALSE(anyVisible("zuk::TdlgProcessing"));
    // No top-level TdlgProcessing remains even hidden, so each notice was deleted, not only
    // hidden.
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->inherits("zuk::TdlgProcessing")) << "not freed";
}

TEST_F(SharedDialogs, PatienceNoticeStaysOnTopWhileShownAndHidesAfterAFailure)
{
    TdlgPatience patience(nullptr, Look());
    EXPECT_FALSE(patience.isVisible());
    // Constructed hidden but already flagged to stay on top.
    EXPECT_TRUE(patience.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    try {
        // PatienceShown shows the notice for its scope. Its destructor hides it again during
        // unwinding.
        PatienceShown shown(patience);
        EXPECT_TRUE(patience.isVisible());
        throw std::runtime_error("export failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_FALSE(patience.isVisible());
}

TEST_F(SharedDialogs, PopUpIsBuiltButNeverShown)
{
    DialogResponder responder; // any dialog shown would fail the test
    // Five strings: the question and four button texts, two of them empty.
    PreparePopUpDialog(nullptr, {"Gift wrap?", "Yes", "", "No", ""});
    EXPECT_TRUE(responder.shown().isEmpty());
}

TEST_F(SharedDialogs, BrowseHandsOnlyWebAddressesToTheBrowser)
{
    QList<QUrl> opened;
    // The seam records each address and reports success, so no browser is started.
    sys::Seams::setOpenUrl([&](const QUrl& u) {
        opened << u;
        return true;
    });
    // The scheme is accepted in any case, HTTPS or HTTP.
    EXPECT_TRUE(ShowBrowseDialog(nullptr, "https://track.example.net/?code=AB12"));
    EXPECT_TRUE(ShowBrowseDialog(nullptr, "HTTP://track.example.net/x"));
    for (const char* bad :
         {"file:///etc/passwd", "javascript:alert(1)", "track.example.net", "", "https://"}) {
        DialogResponder responder;
        responder.expect("zuk::TdlgMessage", mrOk);
        EXPECT_FALSE(ShowBrowseDialog(nullptr, QString::fromLatin1(bad))) << bad;
    }
    // Only the two accepted addresses reached the seam; the first is passed on exactly as given.
    ASSERT_EQ(opened.size(), 2);
    EXPECT_EQ(opened[0].toString(), "https://track.example.net/?code=AB12");
}
