// The address dialogs driven through their controls, answered by script.

#include "AddrScreenFixture.h"
#include "db/DatasetModel.h"
#include "shell/Codes.h"
#include "shop/TdlgCopyAddress.h"
#include "shop/TdlgExternalWarehouse.h"
#include "shop/TdlgNewAddress.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QClipboard>
#include <QGuiApplication>
#include <QMessageBox>
#include <QTest>

using namespace zuk;
using shop::AddressField;
using zuk::test::AddrScreenFixture;
using zuk::test::DialogResponder;

namespace {

// Counts address rows matching a WHERE fragment, with the values binding its ? marks in order.
// With no arguments it counts every address row, so tests clear the table first.
int rows(const QString& where = QStringLiteral("1 = 1"), const QVariantList& values = {})
{
    return zuk::test::db()
        .scalar(QStringLiteral("SELECT COUNT(*) FROM jos_vm_user_info WHERE ") + where, values)
        .toInt();
}

// Sets the fields in list order, so a later pair for the same field wins; this is how a case's
// changes are laid over kComplete.
void fill(TdlgNewAddress& d, const QList<QPair<AddressField, QString>>& values)
{
    for (const auto& [field, text] : values)
        d.setText(field, text);
}

// Fills every field the save checks look at, so a case that changes nothing is saved.
const QList<QPair<AddressField, QString>> kComplete = {
    {AddressField::Company, "Acme"},        {AddressField::Address1, "Main Street 1"},
    {AddressField::Zip, "1000 AA"},         {AddressField::City, "Amsterdam"},
    {AddressField::Country, "NLD"},         {AddressField::Phone, "+31 20 555 0101"},
    {AddressField::Reference, "Warehouse"}, {AddressField::SenderComment, "Ring twice"}};

} // namespace

TEST_F(AddrScreenFixture, SaveChecksInOrderAndWritesOnlyWhenAllPass)
{
    const QString contact = QStringLiteral("Either Company or Contact should be filled in.");
    const QString address = QStringLiteral("Address, Zip,Country, Phone should at least contain some data.");
    struct Case
    {
        const char* name;
        QList<QPair<AddressField, QString>> changes; // on top of a complete address
        QString message;                             // empty: saved
        AddressField focus;
    };
    // Blank-only text counts as empty, and a last or middle name alone satisfies the contact
    // check. The last refused case shows that the contact check runs before the address check and
    // that only its message is expected.
    const Case cases[] = {
        {"no company nor contact", {{AddressField::Company, "   "}}, contact, AddressField::Company},
        {"last name alone", {{AddressField::Company, ""}, {AddressField::LastName, "Berg"}}, {}, {}},
        {"middle name alone", {{AddressField::Company, ""}, {AddressField::MiddleName, "van"}}, {}, {}},
        {"address line blank", {{AddressField::Address1, "  "}}, address, AddressField::Address1},
        {"zip missing", {{AddressField::Zip, ""}}, address, AddressField::Zip},
        {"country missing", {{AddressField::Country, ""}}, address, AddressField::Country},
        {"phone missing", {{AddressField::Phone, " "}}, address, AddressField::Phone},
        {"contact checked before address",
         {{AddressField::Company, ""}, {AddressField::Phone, ""}},
         contact,
         AddressField::Company},
        {"complete", {}, {}, {}},
    };
    TfrmAddresses& book = openBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // rows() counts the whole table, so each case starts from an empty one.
        tdb().exec(QStringLiteral("DELETE FROM jos_vm_user_info"));
        DialogResponder responder;
        // The handler runs while the modal dialog is shown and returns the result that closes it.
        responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgNewAddress&>(dialog);
            fill(d, kComplete);
            fill(d, c.changes);
            if (!c.message.isEmpty()) {
                // A refused save leaves the dialog open, with focus on the failing field's editor
                // and no row written; cxButton2 then closes it.
                d.cxButton1->click();
                EXPECT_TRUE(d.isVisible()); // stays open
                EXPECT_EQ(d.focusWidget(), d.editor(c.focus));
                EXPECT_EQ(rows(), 0);
                return DialogResponder::clickButton(d, QStringLiteral("cxButton2"));
            }
            return DialogResponder::clickButton(d, QStringLiteral("cxButton1"));
        });
        // Only a refused case shows the message dialog, answered with OK.
        if (!c.message.isEmpty())
            responder.expect(QStringLiteral("dlgMessage"), mrOk);
        book.btnNewAddressClick();
        if (!c.message.isEmpty()) {
            EXPECT_TRUE(responder.texts().contains(c.message)) << responder.texts().join('|').toStdString();
            EXPECT_EQ(rows(), 0);
        } else {
            // A saved row has type ST, the session scope north as country_id, the logged-in user,
            // extra_field_5 'N' for the box that starts ticked, equal creation and change times
            // and a 32-character id.
            EXPECT_EQ(
                rows(QStringLiteral("address_type = 'ST' AND country_id = ? AND user_id = ? AND "
                                    "extra_field_5 = 'N' AND address_1 = 'Main Street 1' AND "
                                    "country = 'NLD' AND sendercomment = 'Ring twice' AND cdate > 0 AND "
                                    "cdate = mdate AND LENGTH(user_info_id) = 32"),
                     {north, admin}),
                1);
            // The book now stands on the new address.
            EXPECT_EQ(MainData->dbAddress.value(QStringLiteral("address_1")).toString(), "Main Street 1");
        }
    }
}

// The kontakt column joins the trimmed first, middle and last names with single spaces and skips
// empty parts: "  Jan " and " Berg  " with no middle name give "Jan Berg".
TEST_F(AddrScreenFixture, KontaktIsBuiltFromTheEnteredNames)
{
    struct Case
    {
        QString first, middle, last, kontakt;
    };
    const Case cases[] = {
        {"", "", "Berg", "Berg"},
        {"Jan", "", "", "Jan"},
        {"Jan", "van der", "Berg", "Jan van der Berg"},
        {"Jan", "van", "", "Jan van"},
        {"  Jan ", "", " Berg  ", "Jan Berg"},
    };
    TfrmAddresses& book = openBook();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kontakt.toStdString());
        tdb().exec(QStringLiteral("DELETE FROM jos_vm_user_info"));
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgNewAddress&>(dialog);
            fill(d, kComplete);
            fill(d, {{AddressField::FirstName, c.first},
                     {AddressField::MiddleName, c.middle},
                     {AddressField::LastName, c.last}});
            return DialogResponder::clickButton(d, QStringLiteral("Save"));
        });
        book.btnNewAddressClick();
        EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT kontakt FROM jos_vm_user_info")).toString(), c.kontakt);
    }
}

// Calls the dialog directly rather than through the button; here the label reads as new and the
// box starts ticked.
TEST_F(AddrScreenFixture, NewThenCancelWritesNothingAndEditorsAreCapped)
{
    TfrmAddresses& book = openBook();
    DialogResponder responder;
    responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& dialog) {
        auto& d = static_cast<TdlgNewAddress&>(dialog);
        EXPECT_EQ(d.cxLabel1->text(), "New delivery Address");
        EXPECT_TRUE(d.cxCheckBox1->isChecked());
        fill(d, kComplete);
        EXPECT_EQ(rows(), 0); // no row while the dialog is open
        // Each editor caps its length: 400 characters become 64 for company, 32 for zip and 255
        // for email.
        const std::pair<AddressField, int> widths[] = {
            {AddressField::Company, 64}, {AddressField::Zip, 32}, {AddressField::Email, 255}};
        for (const auto& [field, width] : widths) {
            d.lineEditor(field)->setText(QString(400, QLatin1Char('w')));
            EXPECT_EQ(d.lineEditor(field)->text().size(), width);
        }
        return DialogResponder::clickButton(d, QStringLiteral("Cancel / Undo"));
    });
    // Cancel returns mrCancel and writes nothing, just as no row existed while the dialog was
    // open.
    EXPECT_EQ(ShowNewAddressDialog(&book, true), mrCancel);
    EXPECT_EQ(rows(), 0);
}

// The sender comment editor keeps to its 200-character column on paste and on typing, and the
// stored value is exactly what it holds.
TEST_F(AddrScreenFixture, SenderCommentStopsAtItsColumnAndIsSavedWhole)
{
    TfrmAddresses& book = openBook();
    DialogResponder responder;
    responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& dialog) {
        auto& d = static_cast<TdlgNewAddress&>(dialog);
        fill(d, kComplete);
        d.GridSenderComment->setFocus();
        d.GridSenderComment->clear();
        // A paste longer than the column's 200 characters is refused whole, never cut.
        QGuiApplication::clipboard()->setText(QString(199, QLatin1Char('s')) + QStringLiteral("tu"));
        // The refusal is a message box shown while the dialog is still open, so its answer is
        // queued from inside the handler before the paste.
        responder.expect(QStringLiteral("QMessageBox"), QMessageBox::Ok);
        // 199 plus two makes 201 characters, one over the limit, so nothing is inserted.
        QTest::keyClick(d.GridSenderComment, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(d.GridSenderComment->toPlainText(), QString());
        // One that fits is taken; typing then stops at the width, as in the line edits.
        QGuiApplication::clipboard()->setText(QString(199, QLatin1Char('s')) + QLatin1Char('t'));
        // 199 plus one is exactly 200, so the paste is taken; the typed u would make 201 and is
        // dropped.
        QTest::keyClick(d.GridSenderComment, Qt::Key_V, Qt::ControlModifier);
        QTest::keyClicks(d.GridSenderComment, QStringLiteral("u"));
        EXPECT_EQ(d.GridSenderComment->toPlainText(), QString(199, QLatin1Char('s')) + QLatin1Char('t'));
        return DialogResponder::clickButton(d, QStringLiteral("cxButton1"));
    });
    // A real mouse click goes through the button's signal rather than calling the handler
    // directly.
    QTest::mouseClick(book.btnNewAddress, Qt::LeftButton);
    // No expectation is left over, so both the dialog and the message box were shown; the refusal
    // text names the 200 limit.
    EXPECT_EQ(responder.pending(), 0);
    EXPECT_TRUE(responder.texts().join(' ').contains(QStringLiteral("at most 200")));
    EXPECT_EQ(tdb().scalar(QStringLiteral("SELECT sendercomment FROM jos_vm_user_info")).toString(),
              QString(199, QLatin1Char('s')) + QLatin1Char('t'));
}

// A one-time address is stored with extra_field_5 'Y' and opens for editing with the box unticked.
// Saving without ticking keeps 'Y', while ticking the box and saving stores 'N'.
TEST_F(AddrScreenFixture, EditingKeepsAOneTimeAddressOneTimeUnlessTheBoxIsTicked)
{
    auto o = named(QStringLiteral("Fair Stand"));
    o.oneTime = true;
    o.firstName = QStringLiteral("Daan");
    o.lastName = QStringLiteral("Jansen");
    const QString id = zuk::test::addAddress(admin, north, QStringLiteral("ST"), o);
    // mdate is forced to 1000 so that the mdate > 1000 check proves the save wrote a new change
    // time.
    tdb().exec(QStringLiteral("UPDATE jos_vm_user_info SET mdate = 1000 WHERE user_info_id = ?"), {id});
    TfrmAddresses& book = openBook();

    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgNewAddress&>(dialog);
            EXPECT_EQ(d.cxLabel1->text(), "Edit Current selected Address");
            EXPECT_EQ(d.lineEditor(AddressField::Company)->text(), "Fair Stand");
            EXPECT_EQ(d.GridCountry->currentData().toString(), "NLD");
            EXPECT_FALSE(d.cxCheckBox1->isChecked());
            d.setText(AddressField::City, QStringLiteral("Utrecht"));
            return DialogResponder::clickButton(d, QStringLiteral("Save"));
        });
        book.btnEditAddressClick();
    }
    // The edit also built kontakt from the stored first and last names, though only the city was
    // changed.
    EXPECT_EQ(
        rows(QStringLiteral("user_info_id = ? AND extra_field_5 = 'Y' AND city = 'Utrecht' AND mdate > 1000 "
                            "AND kontakt = 'Daan Jansen'"),
             {id}),
        1);
    // The book's label joins zip and city with two spaces.
    EXPECT_EQ(book.lblZipCity->text(), "1000 AA  Utrecht");

    {
        // Cancel on an edit keeps the stored values.
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgNewAddress&>(dialog);
            d.setText(AddressField::City, QStringLiteral("Gouda"));
            return DialogResponder::clickButton(d, QStringLiteral("Cancel / Undo"));
        });
        book.btnEditAddressClick();
    }
    EXPECT_EQ(rows(QStringLiteral("user_info_id = ? AND city = 'Utrecht'"), {id}), 1);

    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgNewAddress"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgNewAddress&>(dialog);
            d.cxCheckBox1->setChecked(true);
            return DialogResponder::clickButton(d, QStringLiteral("Save"));
        });
        book.btnEditAddressClick();
    }
    EXPECT_EQ(rows(QStringLiteral("user_info_id = ? AND extra_field_5 = 'N'"), {id}), 1);
}

TEST_F(AddrScreenFixture, WarehouseChooserShipsOnlyToAWarehouseWithOneAddress)
{
    // No other region is a warehouse, so the chooser lists the three depots in creation order:
    // One, None, Two.
    tdb().exec(QStringLiteral("UPDATE jos_country SET external_stock = 0"));
    const int one = zuk::test::addRegion(QStringLiteral("Depot One"), {.externalStock = true});
    const int none = zuk::test::addRegion(QStringLiteral("Depot None"), {.externalStock = true});
    const int two = zuk::test::addRegion(QStringLiteral("Depot Two"), {.externalStock = true});
    // Only Depot One has exactly one address; Depot Two gets two and Depot None gets none.
    const QString oneId =
        zuk::test::addAddress(admin, -one, QStringLiteral("ST"), named(QStringLiteral("Partner Logistics")));
    zuk::test::addAddress(admin, -two, QStringLiteral("ST"), named(QStringLiteral("Two A")));
    zuk::test::addAddress(admin, -two, QStringLiteral("ST"), named(QStringLiteral("Two B")));
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Store North")));
    (void)none;
    // With a cart line and this edition, the move-stock button is enabled for the administrator,
    // as asserted below.
    setCart(1);
    form->Programma->setText(QStringLiteral("kolvanshopdemo"));
    TfrmAddresses& book = openBook();
    ASSERT_TRUE(book.btnMoveStock->isEnabled());
    const QString missing =
        QStringLiteral("Address for this external warehouse missing, please ask for Support");

    {
        // Cancel (after looking at every warehouse) puts the region back.
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgExternalWareHouse"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgExternalWareHouse&>(dialog);
            // Row 0, Depot One, is selected on opening, with its single address shown and shipping
            // enabled.
            EXPECT_TRUE(d.btnShip->isEnabled());
            EXPECT_EQ(d.addressEditor(QStringLiteral("company"))->text(), "Partner Logistics");
            d.ExternalView->selectRow(1);
            EXPECT_FALSE(d.btnShip->isEnabled());
            EXPECT_EQ(d.focus().addressCount, 0);
            d.ExternalView->selectRow(2);
            EXPECT_FALSE(d.btnShip->isEnabled());
            EXPECT_EQ(d.focus().addressCount, 2);
            d.btnShip->click(); // refused
            EXPECT_TRUE(d.isVisible());
            return DialogResponder::clickButton(d, QStringLiteral("Cancel"));
        });
        // The missing-address message box comes up twice during this visit, which the filter below
        // counts.
        responder.expect(QStringLiteral("QMessageBox"), QMessageBox::Ok);
        responder.expect(QStringLiteral("QMessageBox"), QMessageBox::Ok);
        book.btnMoveStockClick();
        EXPECT_EQ(responder.texts().filter(missing).size(), 2);
        // Cancel leaves the book on the region's own address and opens no other tab.
        EXPECT_EQ(listed(), QStringList{"Store North"});
        EXPECT_EQ(tabs->count(), 1);
    }
    {
        // Staff correct the warehouse's address and ship: checkout opens on that address.
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgExternalWareHouse"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgExternalWareHouse&>(dialog);
            // Allow editing is offered to the administrator; the address editors stay read-only
            // until it is clicked.
            EXPECT_TRUE(d.cxButton1->isVisibleTo(&d));
            EXPECT_TRUE(d.addressEditor(QStringLiteral("city"))->isReadOnly());
            d.cxButton1->click();
            QLineEdit* city = d.addressEditor(QStringLiteral("city"));
            EXPECT_FALSE(city->isReadOnly());
            city->selectAll();
            city->insert(QStringLiteral("Rotterdam")); // as typed
            // Shipping writes the changed city to the warehouse's address row and opens checkout.
            return DialogResponder::clickButton(d, QStringLiteral("btnShip"));
        });
        book.btnMoveStockClick();
    }
    // After shipping, the book lists the warehouse's single address, its current row is that
    // address, and a tab titled with Overview has opened.
    EXPECT_EQ(listed(), QStringList{"Partner Logistics"});
    EXPECT_EQ(MainData->dbAddress.value(QStringLiteral("user_info_id")).toString(), oneId);
    EXPECT_EQ(rows(QStringLiteral("user_info_id = ? AND city = 'Rotterdam'"), {oneId}), 1);
    EXPECT_TRUE(tabs->titles().join(QLatin1Char('|')).contains(QStringLiteral("Overview")));
}

TEST_F(AddrScreenFixture, AllowEditingOnlyForTheThreeStaffRoles)
{
    tdb().exec(QStringLiteral("UPDATE jos_country SET external_stock = 0"));
    QStringList shown;
    QStringList roles;
    for (const RoleEntry& r : zuk::roles())
        roles << r.value;
    roles << QString();
    // A dialog is built for each of the twelve roles and for an empty role; the allow-editing
    // button shows for exactly three of them.
    for (const QString& role : roles) {
        TdlgExternalWareHouse d(nullptr, role, north, {});
        if (d.cxButton1->isVisibleTo(&d))
            shown << role;
    }
    EXPECT_EQ(roles.size(), 13);
    EXPECT_EQ(shown, (QStringList{"QOR Employee", "QOR Management", "Shop Administrator"}));
}

TEST_F(AddrScreenFixture, CopyGivesTheChosenUserTheListedDeliveryAddresses)
{
    // The target is a Shopper in the south region, while the copied row keeps north as its
    // country_id.
    const int target =
        zuk::test::addUser(QStringLiteral("tess"), QStringLiteral("secret12"), QStringLiteral("Shopper"),
                           south, {.name = QStringLiteral("Tess Target")});
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Alpha")));
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Beta Two")));
    zuk::test::addAddress(admin, north, QStringLiteral("BT"), named(QStringLiteral("Sender Beta")));
    zuk::test::addAddress(admin, north, QStringLiteral("ST"), named(QStringLiteral("Gamma")));
    TfrmAddresses& book = openBook();
    ASSERT_TRUE(book.btnCopyAddress->isVisibleTo(&book));
    // The book's search decides what is copied.
    book.SearchEdit->setText(QStringLiteral("Beta"));
    book.TimerSlowSearchTimer();
    ASSERT_EQ(listed(), (QStringList{"Beta Two", "Sender Beta"}));

    // Selects view rows by the row index of the matching username in dbUsers, so the view must
    // list users in the query's order.
    auto selectUsers = [](TdlgCopyAddresses& d, const QStringList& names) {
        d.UserView->clearSelection();
        db::Query& users = MainData->dbUsers;
        for (int row = 0; row < users.recordCount(); ++row)
            if (names.contains(users.stringAt(row, users.fieldIndex(QStringLiteral("username")))))
                d.UserView->selectionModel()->select(d.UserModel->index(row, 0),
                                                     QItemSelectionModel::Select | QItemSelectionModel::Rows);
    };
    {
        // None, then two users: refused; then No: closes without copying.
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgCopyAddresses"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgCopyAddresses&>(dialog);
            EXPECT_EQ(d.windowTitle(), "Copy Addresses to other user");
            selectUsers(d, {});
            // With no user and then with two users selected, the dialog refuses with a message
            // each time and stays open. With one user it asks, and No closes it without copying.
            d.cxButton2->click();
            selectUsers(d, {"tess", "ada"});
            d.cxButton2->click();
            EXPECT_TRUE(d.isVisible());
            selectUsers(d, {"tess"});
            d.cxButton2->click();
            EXPECT_FALSE(d.isVisible());
            return d.result();
        });
        responder.expect(QStringLiteral("dlgMessage"), mrOk);
        responder.expect(QStringLiteral("dlgMessage"), mrOk);
        responder.expect(QStringLiteral("dlgYesNo"), mrNo);
        book.btnCopyAddressClick();
        EXPECT_EQ(responder.texts().filter(QStringLiteral("Please select 1 user first")).size(), 2);
        // The question names the target by its name, Tess Target, not by its username.
        EXPECT_TRUE(responder.texts().contains(QStringLiteral("Copy these adresses to Tess Target")));
        EXPECT_EQ(rows(QStringLiteral("user_id = ?"), {target}), 0);
    }
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgCopyAddresses"), [&](QDialog& dialog) {
            auto& d = static_cast<TdlgCopyAddresses&>(dialog);
            selectUsers(d, {"tess"});
            d.cxButton2->click();
            return d.result();
        });
        // Yes copies the addresses and confirms with a message.
        responder.expect(QStringLiteral("dlgYesNo"), mrYes);
        responder.expect(QStringLiteral("dlgMessage"), mrOk);
        book.btnCopyAddressClick();
        EXPECT_TRUE(responder.texts().contains(QStringLiteral("Addresses where copied")));
    }
    // The listed delivery row only; the sender row and the rows the search hid stay behind.
    EXPECT_EQ(rows(QStringLiteral("user_id = ?"), {target}), 1);
    // The copy keeps the source's company, its type and country_id north, though the target
    // belongs to south.
    EXPECT_EQ(rows(QStringLiteral(
                       "user_id = ? AND company = 'Beta Two' AND address_type = 'ST' AND country_id = ?"),
                   {target, north}),
              1);
    // The administrator's four rows are left as they were.
    EXPECT_EQ(rows(QStringLiteral("user_id = ?"), {admin}), 4);
}
