// The request editor after a real login: submitting, the checks before writing, the modes per role
// and status, the decisions, and attachments stored and read back.

#include "RequestScreenFixture.h"
#include "catalogue/ProductRequestGrid.h"
#include "shell/ColorValue.h"
#include "shell/Conventions.h"
#include "sys/Seams.h"
#include "ui/ThemedButton.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPdfDocument>
#include <QPdfView>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

using namespace zuk;
using namespace zuk::test;
using catalogue::RequestRow;

namespace {

// Adds nothing to RequestScreenTest; it only gives these tests their own suite name.
class RequestEditorTest : public RequestScreenTest
{
};

// Today's date in ISO form, taken from sys::now(), to compare with the stored request_date.
QString today()
{
    return sys::now().date().toString(Qt::ISODate);
}

TEST_F(RequestEditorTest, NewRequestIsSubmittedWithItsPresetsAndTwoRegions)
{
    login(QStringLiteral("Shopper Requests"));
    data->dbProductRequests.open();
    // Id 0 opens the editor on a new request, hence the "Submit" caption, the preset SKU and no
    // PDF.
    edit(0, [&](TdlgProductRequestEdit& e) {
        // Answers are queued before the dialogs open and handed out in order; here the one yes/no
        // question, the submit confirmation, is answered Yes.
        answers->expect("dlgYesNo", mrYes);
        EXPECT_EQ(e.btnSave->text(), "Submit");
        EXPECT_EQ(e.btnCancel->text(), "Cancel");
        EXPECT_EQ(e.rowValue(RequestRow::SKU).toString(), "T.B.D.");
        EXPECT_TRUE(e.EditGrid->isRowVisible(RequestRow::Supplier));
        EXPECT_FALSE(e.btnExport->isVisibleTo(&e));
        EXPECT_FALSE(e.btnAprove->isEnabled());
        EXPECT_EQ(e.PDFName->text(), "No file included");
        EXPECT_EQ(e.EditGrid->focusedRow(), RequestRow::ProductName);
        fillMandatory(e);
        tick(e, "Benelux");
        tick(e, "France");
        e.btnSave->click();
        EXPECT_EQ(e.result(), mrOk);
    });
    // The confirmation is the second recorded dialog; the stored row then shows Benelux and France
    // as region ids "1,12", the logged-in user as requester, mailsend 0 and no handler yet.
    EXPECT_EQ(answers->shown().at(1).texts, QStringList{"Are you sure to submit ?"});
    // The request just submitted has the highest id.
    const int id = tdb().scalar("SELECT MAX(id) FROM jos_zuk_productrequests").toInt();
    EXPECT_EQ(
        stored(id, "request_status, product_sku, product_unit, request_user, request_date, regions, "
                   "mailsend, request_handledby, product_name, countryoforigin, product_price, category_id"),
        (QStringList{"R", "T.B.D.", "PIECE", QString::number(user), today(), "1,12", "0", "NULL",
                     "Glass Bottle", "Italy", "3.2000", "1"}));
    // The list was read again: the new request stands at the top, pending.
    data->dbProductRequests.first();
    EXPECT_EQ(data->dbProductRequests.value("id").toInt(), id);
    EXPECT_EQ(data->dbProductRequests.value("request_status").toString(), "R");
    EXPECT_EQ(data->dbProductRequests.value("product_sku").toString(), "T.B.D.");
}

TEST_F(RequestEditorTest, EmptyMandatoryRowsTurnGreenAndNothingIsStored)
{
    login(QStringLiteral("Manager"));
    // Mandatory rows left empty are painted in the theme's Selectie colour, here called green.
    const Look& look = form->look();
    const QColor green = toQColor(look.Selectie.color);
    edit(0, [&](TdlgProductRequestEdit& e) {
        // Three dialogs are expected in this order: the empty-rows message, the no-region message
        // and the submit question, answered No.
        answers->expect("dlgMessage", mrOk);
        answers->expect("dlgMessage", mrOk);
        answers->expect("dlgYesNo", mrNo);
        fillMandatory(e);
        e.setRowValue(RequestRow::Weight, QString());
        // Blanks alone count as empty, so HSCode is marked just like the cleared weight.
        e.setRowValue(RequestRow::HSCode, QStringLiteral("   "));
        e.btnSaveClick();
        EXPECT_EQ(e.EditGrid->contentStyle(RequestRow::Weight).background, green);
        EXPECT_EQ(e.EditGrid->contentStyle(RequestRow::HSCode).background, green);
        EXPECT_NE(e.EditGrid->contentStyle(RequestRow::ProductName).background, green);
        EXPECT_EQ(e.EditGrid->focusedRow(), RequestRow::Comment);
        // Filled, the next Submit gives them the plain style; then no region is ticked.
        e.setRowValue(RequestRow::Weight, QStringLiteral("320"));
        e.setRowValue(RequestRow::HSCode, QStringLiteral("70133799"));
        // This Submit passes the row check, gives the rows back the plain BackGround colour and
        // stops at the missing region.
        e.btnSaveClick();
        EXPECT_EQ(e.EditGrid->contentStyle(RequestRow::Weight).background, toQColor(look.BackGround.color));
        // Ticked, but the question is answered No.
        tick(e, "Germany");
        e.btnSaveClick();
        // Answering No leaves the editor open, so done closes it without storing.
        EXPECT_TRUE(e.isVisible());
        e.done(mrCancel);
    });
    EXPECT_EQ(answers->shown().at(1).texts,
              QStringList{"Not all required fields are filled, fields not filled in are marked in green"});
    EXPECT_EQ(answers->shown().at(2).texts, QStringList{"Please select at least one region."});
    EXPECT_EQ(answers->shown().at(3).texts, QStringList{"Are you sure to submit ?"});
    // None of the three Submits wrote a row.
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(RequestEditorTest, StoredRegionsTickOnlyWholeListElements)
{
    login(QStringLiteral("Manager"));
    // Stored "11,12" is compared element by element: Germany (11) and France (12) are ticked,
    // Benelux (1) is not, though "1" occurs inside "11".
    const int id = addRequest("R", otherUser, "11,12");
    edit(id, [&](TdlgProductRequestEdit& e) {
        EXPECT_EQ(tickedNames(e), (QStringList{"France", "Germany"}));
        e.done(mrCancel);
    });
}

// One expected mode per role and request status: whether the editor is read-only, whether the four
// decision buttons are shown and enabled, and whether Export is shown.
struct ModeCase
{
    const char* role;
    const char* status;
    bool readOnly;
    bool decisionsShown;
    bool decisionsEnabled;
    bool exportShown;
};

TEST_F(RequestEditorTest, ControlsFollowRoleAndStatus)
{
    // A requester's own pending request is read-only, but on hold it can be edited and exported; a
    // Viewer sees the decision buttons but disabled; a Shop Administrator on a denied request may
    // edit but not decide.
    const ModeCase cases[] = {
        {"Manager", "R", false, true, true, true},
        {"Shop Administrator", "D", false, true, false, false},
        {"QOR Management", "H", false, true, true, true},
        {"Shopper Requests", "R", true, false, false, false},
        {"Shopper Requests", "H", false, false, false, true},
        {"Viewer", "H", true, true, false, false},
    };
    for (const ModeCase& c : cases) {
        SCOPED_TRACE(std::string(c.role) + " " + c.status);
        // Each case starts from a fresh fixture, so the login and the request of the case before
        // do not carry over.
        TearDown();
        SetUp();
        login(QString::fromLatin1(c.role));
        const int id = addRequest(QString::fromLatin1(c.status), user);
        edit(id, [&](TdlgProductRequestEdit& e) {
            EXPECT_EQ(e.readOnly(), c.readOnly);
            EXPECT_EQ(e.btnSave->isVisibleTo(&e), !c.readOnly);
            // An existing request always shows "Save changes", also when the button is hidden.
            EXPECT_EQ(e.btnSave->text(), "Save changes");
            EXPECT_EQ(e.btnCancel->text(), c.readOnly ? "OK" : "Cancel");
            // The Supplier row is hidden whenever the editor is read-only.
            EXPECT_EQ(e.EditGrid->isRowVisible(RequestRow::Supplier), !c.readOnly);
            EXPECT_EQ(e.EditGrid->editing(), !c.readOnly);
            for (ui::ThemedButton* b : {e.btnAprove, e.btnDeny, e.btnCancelRequest, e.btnHold}) {
                EXPECT_EQ(b->isVisibleTo(&e), c.decisionsShown) << b->objectName().toStdString();
                EXPECT_EQ(b->isEnabled(), c.decisionsEnabled) << b->objectName().toStdString();
            }
            EXPECT_EQ(e.btnExport->isVisibleTo(&e), c.exportShown);
            EXPECT_EQ(e.rowValue(RequestRow::ProductName).toString(), "Bamboo Pen");
            if (c.readOnly) {
                e.btnCancel->click(); // "OK" closes at once, nothing asked
                EXPECT_EQ(e.result(), mrCancel);
            } else {
                e.done(mrCancel);
            }
        });
    }
}

TEST_F(RequestEditorTest, SavingAHeldRequestPutsItBackToPending)
{
    login(QStringLiteral("Shopper Requests"));
    const int id = addRequest("H", user);
    edit(id, [&](TdlgProductRequestEdit& e) {
        answers->expect("dlgYesNo", mrYes);
        EXPECT_EQ(e.rowValue(RequestRow::RequestStatus).toString(), "H");
        e.setRowValue(RequestRow::Comment, QStringLiteral("Sample picture attached."));
        e.setRowValue(RequestRow::Supplier, QStringLiteral("Bottega Verde"));
        e.btnSave->click();
        EXPECT_EQ(e.result(), mrOk);
    });
    // The confirmation for an existing request says "save changes", not "submit"; the stored row
    // then has the status back from H to R and mailsend 0.
    EXPECT_EQ(answers->shown().at(1).texts, QStringList{"Are you sure to save changes ?"});
    EXPECT_EQ(stored(id, "request_status, mailsend, request_comment, supplier"),
              (QStringList{"R", "0", "Sample picture attached.", "Bottega Verde"}));
}

TEST_F(RequestEditorTest, DeciderSavesAClosedRequestWithoutChangingItsStatus)
{
    login(QStringLiteral("Shop Administrator"));
    const int id = addRequest("D", otherUser);
    edit(id, [&](TdlgProductRequestEdit& e) {
        answers->expect("dlgYesNo", mrYes);
        e.setRowValue(RequestRow::DeliveryTime, QStringLiteral("3 weeks"));
        e.btnSaveClick();
    });
    // The denied status stays D and request_user keeps the original requester, while the edited
    // delivery time is stored.
    EXPECT_EQ(stored(id, "request_status, mailsend, deliverytime, request_user"),
              (QStringList{"D", "1", "3 weeks", QString::number(otherUser)}));
}

TEST_F(RequestEditorTest, DecisionsNeedACommentAndAYes)
{
    // Per decision button: the message shown when the comment is blank, its confirmation question
    // and the status it stores.
    struct Case
    {
        const char* button;
        const char* missing;
        const char* question;
        const char* status;
    };
    const Case cases[] = {
        {"btnDeny", "Please fill in a comment for the denial first.", "OK to DENY this request ?", "D"},
        {"btnCancelRequest", "Please fill in a comment for the cancellation first.",
         "OK to CANCEL this request ?", "C"},
        {"btnHold", "Please fill in a comment for the extra information requested first.",
         "OK to Put this request on hold ?", "H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        TearDown();
        SetUp();
        login(QStringLiteral("Manager"));
        const int id = addRequest("R", otherUser);
        edit(id, [&](TdlgProductRequestEdit& e) {
            // Queued for the blank-comment message, then for the question twice: No on the second
            // click, Yes on the third.
            answers->expect("dlgMessage", mrOk);
            answers->expect("dlgYesNo", mrNo);
            answers->expect("dlgYesNo", mrYes);
            // A comment of blanks counts as none, so the first click only shows the message and
            // moves focus to Comment.
            e.setRowValue(RequestRow::Comment, QStringLiteral("   "));
            e.findChild<ui::ThemedButton*>(c.button)->click();
            EXPECT_EQ(e.EditGrid->focusedRow(), RequestRow::Comment);
            e.setRowValue(RequestRow::Comment, QStringLiteral("Not in the range."));
            e.setRowValue(RequestRow::Supplier, QStringLiteral("not stored by a decision"));
            e.findChild<ui::ThemedButton*>(c.button)->click(); // No
            // Answered No, the stored status is still pending.
            EXPECT_EQ(stored(id, "request_status").first(), "R");
            e.findChild<ui::ThemedButton*>(c.button)->click(); // Yes
            EXPECT_EQ(e.result(), mrOk);
        });
        EXPECT_EQ(answers->shown().at(1).texts, QStringList{c.missing});
        EXPECT_EQ(answers->shown().at(2).texts, QStringList{c.question});
        // A decision stores the status, the current user as handler, mailsend 0 and the comment,
        // but not the edited Supplier, which keeps the value addRequest gave it.
        EXPECT_EQ(stored(id, "request_status, request_handledby, mailsend, request_comment, supplier"),
                  (QStringList{c.status, QString::number(user), "0", "Not in the range.", "Acme Supplies"}));
    }
}

TEST_F(RequestEditorTest, DecisionOnARequestAnotherUserHandledChangesNothing)
{
    login(QStringLiteral("Manager"));
    const int id = addRequest("R", otherUser);
    edit(id, [&](TdlgProductRequestEdit& e) {
        answers->expect("dlgYesNo", mrYes);
        answers->expect("dlgMessage", mrOk);
        // Meanwhile a colleague cancelled it.
        tdb().exec("UPDATE jos_zuk_productrequests SET request_status = 'C', request_comment = 'gone', "
                   "request_handledby = 5 WHERE id = ?",
                   {id});
        e.setRowValue(RequestRow::Comment, QStringLiteral("Denied"));
        // After the Yes, the changed row stops the decision: a message is shown and the editor
        // closes with mrCancel.
        e.btnDenyClick();
        EXPECT_EQ(e.result(), mrCancel);
    });
    EXPECT_EQ(
        answers->shown().at(2).texts,
        QStringList{"This request was handled by another user in the meantime; nothing has been changed."});
    // The colleague's status, comment and handler all remain.
    EXPECT_EQ(stored(id, "request_status, request_comment, request_handledby"),
              (QStringList{"C", "gone", "5"}));
}

TEST_F(RequestEditorTest, SavingKeepsOnlyTheRegionsTheUserSees)
{
    // The user is scoped to Benelux alone.
    login(QStringLiteral("Manager"), benelux);
    // The stored regions are Benelux (1) and Germany (11).
    const int id = addRequest("R", otherUser, "1,11");
    // Record count of the shared country dataset, or -1 while it is closed, to show that the
    // editor leaves it as it was.
    const auto shared = [&] { return data->dbCountry.isOpen() ? data->dbCountry.recordCount() : -1; };
    const int before = shared();
    edit(id, [&](TdlgProductRequestEdit& e) {
        answers->expect("dlgYesNo", mrYes);
        // Only the region in the user's scope is listed, so Germany is not shown.
        EXPECT_EQ(e.RegionCheckBox->count(), 1);
        EXPECT_EQ(tickedNames(e), QStringList{"Benelux"});
        e.btnSaveClick();
    });
    // Saving writes only the listed, ticked regions, which drops Germany's 11.
    EXPECT_EQ(stored(id, "regions").first(), "1");
    // The shared region list is left as the scope set it: the editor reads its own.
    EXPECT_EQ(shared(), before);
}

TEST_F(RequestEditorTest, PictureAndPdfAreStoredAndReadBack)
{
    login(QStringLiteral("Shopper Requests"));
    const QString pdf = writePdf("spec.pdf", "Bottle drawing");
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    const QString picturePath = files.filePath("bottle.png");
    ASSERT_TRUE(picture.save(picturePath));
    // A file named .png whose content is a shell script, so the picture is judged by its content
    // and not by its extension.
    QFile notAPicture(files.filePath("notes.png"));
    notAPicture.open(QIODevice::WriteOnly);
    notAPicture.write("#!/bin/sh\necho not a picture\n");
    notAPicture.close();

    edit(0, [&](TdlgProductRequestEdit& e) {
        // Queued: the refusal of notes.png, the PDF viewer opened by btnView, and the submit
        // question.
        answers->expect("dlgMessage", mrOk);
        answers->expect("dlgPDFView", mrOk);
        answers->expect("dlgYesNo", mrYes);
        fillMandatory(e);
        tick(e, "Germany");
        e.loadPictureFile(notAPicture.fileName()); // refused: not a picture
        EXPECT_TRUE(e.picture().isEmpty());
        e.loadPictureFile(picturePath);
        e.choosePdfFile(pdf);
        EXPECT_EQ(e.PDFName->text(), pdf);
        // PDFFromFile marks a document chosen from disk in this session, unlike one read from the
        // database.
        EXPECT_TRUE(e.PDFFromFile);
        EXPECT_TRUE(e.btnView->isEnabled());
        // The chosen PDF is already loaded in the preview before anything is stored.
        EXPECT_EQ(e.PDFViewer->document()->pageCount(), 1);
        e.btnViewClick();
        e.btnSaveClick();
    });
    EXPECT_EQ(answers->shown().at(1).texts, QStringList{"Sorry, that file could not be read as a picture."});
    const int id = tdb().scalar("SELECT MAX(id) FROM jos_zuk_productrequests").toInt();
    QFile original(pdf);
    original.open(QIODevice::ReadOnly);
    // The stored pdffile bytes must equal the file byte for byte.
    EXPECT_EQ(tdb().scalar("SELECT pdffile FROM jos_zuk_productrequests WHERE id = ?", {id}).toByteArray(),
              original.readAll());
    const QImage back = QImage::fromData(
        tdb().scalar("SELECT image FROM jos_zuk_productrequests WHERE id = ?", {id}).toByteArray());
    // The image column decodes back to the 120 by 80 picture.
    EXPECT_EQ(back.size(), QSize(120, 80));

    // Opened again: the stored PDF is previewed and viewed, the picture shown.
    edit(id, [&](TdlgProductRequestEdit& e) {
        // A callback answer lets the test inspect the viewer dialog before closing it with mrOk.
        answers->expect("dlgPDFView", [](QDialog& d) {
            EXPECT_TRUE(
                d.findChild<QPushButton*>("cxButton2")->isEnabled()); // a stored document can be saved
            return mrOk;
        });
        // A PDF read from the database is named by this caption instead of a path, and PDFFromFile
        // is false.
        EXPECT_EQ(e.PDFName->text(), "PDF File uploaded");
        EXPECT_TRUE(e.btnView->isEnabled());
        EXPECT_FALSE(e.PDFFromFile);
        EXPECT_EQ(e.PDFViewer->document()->pageCount(), 1);
        EXPECT_FALSE(e.cxDBImage1->pixmap().isNull());
        e.btnViewClick();
        e.done(mrCancel);
    });
}

TEST_F(RequestEditorTest, PdfOfSixteenMillionBytesPassesOneMoreIsRefused)
{
    login(QStringLiteral("Manager"));
    // 16000000 bytes is the largest size accepted; one byte more is refused.
    const QString exact = writeFileOfSize("exact.pdf", 16000000);
    const QString over = writeFileOfSize("over.pdf", 16000001);
    edit(0, [&](TdlgProductRequestEdit& e) {
        answers->expect("dlgMessage", mrOk);
        answers->expect("dlgMessage", mrOk);
        e.choosePdfFile(over);
        // After the refusal nothing is kept: the flag stays false and the caption still reads "No
        // file included".
        EXPECT_FALSE(e.PDFFromFile);
        EXPECT_EQ(e.PDFName->text(), "No file included");
        // A file that does not exist gives the second message, "could not be read", and still
        // leaves the flag false.
        e.choosePdfFile(files.filePath("missing.pdf"));
        EXPECT_FALSE(e.PDFFromFile);
        e.choosePdfFile(exact);
        EXPECT_TRUE(e.PDFFromFile);
        EXPECT_EQ(e.PDFName->text(), exact);
        e.done(mrCancel);
    });
    EXPECT_EQ(answers->shown().at(1).texts,
              QStringList{"Sorry that file is over 15 MB in size, it should be smaller."});
    EXPECT_EQ(answers->shown().at(2).texts, QStringList{"Sorry, that file could not be read."});
}

TEST_F(RequestEditorTest, CancellingANewRequestStoresNothing)
{
    login(QStringLiteral("Shopper Requests"));
    QImage picture(40, 40, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    const QString picturePath = files.filePath("p.jpg");
    picture.save(picturePath);
    const QString pdf = writePdf("a.pdf", "x");
    edit(0, [&](TdlgProductRequestEdit& e) {
        answers->expect("dlgYesNo", mrNo);
        answers->expect("dlgYesNo", mrYes);
        fillMandatory(e);
        tick(e, "Benelux");
        e.loadPictureFile(picturePath);
        e.choosePdfFile(pdf);
        e.btnCancel->click(); // No: stays open
        // Result 0 means the dialog has not finished.
        EXPECT_EQ(e.result(), 0);
        e.reject(); // Escape asks the same; Yes
        EXPECT_EQ(e.result(), mrCancel);
    });
    EXPECT_EQ(answers->shown().at(1).texts,
              QStringList{"Are you sure to want discard this Product request ?"});
    // Although a picture and a PDF were loaded, cancelling stores no row.
    EXPECT_EQ(requestCount(), 0);
}

TEST_F(RequestEditorTest, StoredRowsAreShownAsTheirCaptionsAndNames)
{
    login(QStringLiteral("Viewer"));
    const int id = addRequest("H", otherUser);
    // Category 999 is not offered by the editor, and the handler is set to the logged-in user so
    // that its name shows.
    tdb().exec("UPDATE jos_zuk_productrequests SET request_handledby = ?, category_id = 999 WHERE id = ?",
               {user, id});
    edit(id, [&](TdlgProductRequestEdit& e) {
        // Reads the text shown by a row's editor widget, not the stored value.
        auto text = [&](RequestRow row) { return e.EditGrid->editor(row)->property("text").toString(); };
        // The status code H is shown as its caption.
        EXPECT_EQ(text(RequestRow::RequestStatus), "On Hold, more info requested");
        // User ids are shown as user names: the requester as "colleague", the handler, who is the
        // logged-in user, as "tester".
        EXPECT_EQ(text(RequestRow::RequestMadeBy), "colleague");
        EXPECT_EQ(text(RequestRow::RequestHandledBy), "tester");
        EXPECT_EQ(text(RequestRow::RequestID), QString::number(id));
        EXPECT_EQ(e.rowValue(RequestRow::Origin).toString(), "China");
        // A category no longer offered keeps its id.
        EXPECT_EQ(e.values().value(RequestRow::Category).toInt(), 999);
        e.btnCancelClick();
    });
}

// Clicks the tick box of a region's item as a person does.
void clickTick(TdlgProductRequestEdit& e, const QString& region)
{
    // The region must be listed exactly once, or the test fails here before any click.
    const auto found = e.RegionCheckBox->findItems(region, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << region.toStdString();
    // The option is built as the view would paint the item with a check indicator, so the style
    // returns where the tick box lies inside the item's rectangle.
    QStyleOptionViewItem option;
    option.initFrom(e.RegionCheckBox);
    option.rect = e.RegionCheckBox->visualItemRect(found.first());
    option.features |= QStyleOptionViewItem::HasCheckIndicator;
    const QRect box = e.RegionCheckBox->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator,
                                                                &option, e.RegionCheckBox);
    // The click goes to the viewport, where the items are drawn, at the centre of the box.
    QTest::mouseClick(e.RegionCheckBox->viewport(), Qt::LeftButton, {}, box.center());
}

TEST_F(RequestEditorTest, RegionTicksChangeOnlyWhenTheRequestIsEditable)
{
    login(QStringLiteral("Shopper Requests"));
    // Both requests are the user's own: pending is read-only for this role, so the click changes
    // nothing, while on hold it adds Germany to the stored Benelux.
    const struct
    {
        const char* status;
        QStringList ticked;
    } cases[] = {{"R", {"Benelux"}}, {"H", {"Benelux", "Germany"}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        const int id = addRequest(QString::fromLatin1(c.status), user);
        edit(id, [&](TdlgProductRequestEdit& e) {
            clickTick(e, "Germany");
            EXPECT_EQ(tickedNames(e), c.ticked);
            e.done(mrCancel);
        });
    }
}

TEST_F(RequestEditorTest, UserOfSeveralRegionsChoosesAmongTheCategoriesOfThemAll)
{
    addCategory("Pens", germany); // the same name: offered once
    addCategory("Mugs", germany);
    addCategory("Caps", france); // not one of the user's regions
    UserOptions o;
    // The user's extra regions, Benelux and Germany, as a comma-separated list of ids.
    o.moreCountry = QString::number(benelux) + "," + QString::number(germany);
    // -1 gives no single region, so the scope shows "Multiple Regions".
    login(QStringLiteral("Manager"), -1, o);
    ASSERT_EQ(form->RegionSelected->currentText(), "Multiple Regions");
    edit(0, [&](TdlgProductRequestEdit& e) {
        auto* list = qobject_cast<QComboBox*>(e.EditGrid->editor(RequestRow::Category));
        ASSERT_NE(list, nullptr);
        QStringList names;
        // Empty item texts are skipped, so only named categories are compared.
        for (int i = 0; i < list->count(); ++i)
            if (!list->itemText(i).isEmpty())
                names << list->itemText(i);
        // Pens appears once though both regions have it, and France's Caps is left out.
        EXPECT_EQ(names, (QStringList{"Pens", "Mugs"}));
        e.done(mrCancel);
    });
}

} // namespace
