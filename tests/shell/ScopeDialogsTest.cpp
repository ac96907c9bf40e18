// The options dialog and the region dialog, answered by script; pictures of both in the default
// client's look when ZUK_SCREENSHOT_DIR names a folder.

#include "Builders.h"
#include "DialogResponder.h"
#include "ScopeRightsSupport.h"
#include "Screenshot.h"
#include "TestDatabase.h"
#include "shell/Editions.h"
#include "shell/RememberedLogin.h"
#include "shell/SharedDialogs.h"
#include "shell/TdlgOptions.h"
#include "shell/TdlgRegion.h"
#include "shell/UiContext.h"
#include "sys/Seams.h"
#include "sys/SecretStore.h"
#include "sys/Settings.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuk;
using zuk::test::DialogResponder;

namespace {

// Builds a Look from the checked-in editions.ini for one edition key at 96 dpi, so colour and
// picture tests use the real configuration.
Look editionLook(const QString& key)
{
    const EditionsFile editions = EditionsFile::load(QStringLiteral(ZUK_SOURCE_DIR "/config/editions.ini"));
    return Look::build(editions.edition(key), editions.updateChannel(key), 96, nullptr);
}

// Reads opties straight from jos_users, so the tests see what reached the database rather than
// what the dialog holds.
QString storedOpties(int userId)
{
    return zuk::test::db()
        .scalar(QStringLiteral("SELECT opties FROM jos_users WHERE id = ?"), {userId})
        .toString();
}

// Uses isHidden rather than isVisible, so the names come out right even for a dialog that was
// built but never shown.
QStringList shownBoxes(QDialog& dialog)
{
    QStringList names;
    for (QCheckBox* box : dialog.findChildren<QCheckBox*>()) {
        if (!box->isHidden())
            names << box->objectName();
    }
    return names;
}

QCheckBox* box(QDialog& dialog, const char* name)
{
    return dialog.findChild<QCheckBox*>(QString::fromLatin1(name));
}

class OptionsDialogTest : public ::testing::Test
{
protected:
    // Each test starts with no users, and the connection goes to the scope-rights database.
    void SetUp() override
    {
        zuk::test::db().exec(QStringLiteral("DELETE FROM jos_users"));
        connection.open();
    }
    db::Connection connection{zuk::test::scopeRightsSettings()};
};

} // namespace

TEST_F(OptionsDialogTest, EachClickIsStoredBeforeTheDialogCloses)
{
    zuk::test::UserOptions flags;
    // The stored options are only two characters long, so later positions must be read as '0'.
    flags.opties = QStringLiteral("01");
    const int id =
        zuk::test::addUser(QStringLiteral("anna"), QStringLiteral("pw"), QStringLiteral("Manager"), 3, flags);

    // Settings and secrets live in a temporary folder, so clearing the remembered login can be
    // checked without touching real ones.
    QTemporaryDir dir;
    sys::Settings settings(
        std::make_unique<QSettings>(dir.filePath(QStringLiteral("user.ini")), QSettings::IniFormat));
    settings.setValue(QStringLiteral("UserName"), QStringLiteral("anna"));
    settings.setValue(QStringLiteral("AutoLogin"), 1);
    // ColorOdd is an unrelated key; it must survive the clearing.
    settings.setValue(QStringLiteral("ColorOdd"), 123);
    sys::SecretStore secrets(QStringLiteral("ZUK/varuzeroze"), dir.filePath(QStringLiteral("secrets")),
                             sys::SecretStore::Backend::FileOnly);
    ASSERT_TRUE(secrets.store(QStringLiteral("Password"), QStringLiteral("secret")));

    QStringList stored;
    OptionsDialogContext context;
    context.connection = &connection;
    context.userId = id;
    context.function = QStringLiteral("Manager");
    context.opties = QStringLiteral("01");
    // Collects, in order, every options string the dialog reports as stored.
    context.stored = [&stored](const QString& opties) { stored << opties; };
    context.clearRememberedLogin = [&] { forgetRememberedLogin(settings, secrets); };

    DialogResponder responder;
    responder.expect(QStringLiteral("dlgOptions"), [&](QDialog& dialog) {
        EXPECT_EQ(dialog.size(), QSize(339, 533));
        EXPECT_EQ(shownBoxes(dialog).size(), 7) << "a manager is offered the inactive products too";
        EXPECT_FALSE(box(dialog, "chkMenu")->isChecked());
        EXPECT_TRUE(box(dialog, "chkTabs")->isChecked());
        EXPECT_FALSE(box(dialog, "chkInactive")->isChecked()) << "a position past the end reads '0'";
        EXPECT_EQ(box(dialog, "chkTabs")->text(), QStringLiteral("Hide Tabs "));

        // Clicking the inactive box pads "01" with '0' up to the seventh position and sets it:
        // "0100001". The tabs click then clears the second position: "0000001". Each is in the
        // database right away.
        box(dialog, "chkInactive")->click();
        EXPECT_EQ(storedOpties(id), QStringLiteral("0100001"));
        box(dialog, "chkTabs")->click();
        EXPECT_EQ(storedOpties(id), QStringLiteral("0000001"));

        auto* clear = dialog.findChild<ui::ThemedButton*>(QStringLiteral("btnClearLogin"));
        clear->click();
        // After one use the clear-login button is disabled.
        EXPECT_FALSE(clear->isEnabled());
        return DialogResponder::clickButton(dialog, QStringLiteral("RzButton4"));
    });
    ShowOptionsDialog(nullptr, context);

    // Both clicks were reported. UserName and AutoLogin are gone while ColorOdd keeps 123, and the
    // password no longer reads back.
    EXPECT_EQ(stored, (QStringList{"0100001", "0000001"}));
    EXPECT_FALSE(settings.contains(QStringLiteral("UserName")));
    EXPECT_FALSE(settings.contains(QStringLiteral("AutoLogin")));
    EXPECT_EQ(settings.intValue(QStringLiteral("ColorOdd"), 0), 123);
    EXPECT_FALSE(secrets.read(QStringLiteral("Password")));
    // Closing saved nothing more.
    EXPECT_EQ(storedOpties(id), QStringLiteral("0000001"));
}

TEST_F(OptionsDialogTest, TheRoleDecidesWhichBoxesAreOffered)
{
    struct Case
    {
        const char* role;
        QStringList shown;
    };
    // Shopper NoStock gets four boxes. Limited Shopper has no menu box, which matches its losing
    // the menu. Viewer gets six, against seven for a manager.
    const Case cases[] = {
        {"Shopper NoStock", {"chkMenu", "chkTabs", "chkWarn", "chkSingleItemWarning"}},
        {"Limited Shopper", {"chkTabs", "chkEmptyStock", "chkWarn", "chkSingleItemWarning", "chkPrice"}},
        {"Viewer", {"chkMenu", "chkTabs", "chkEmptyStock", "chkWarn", "chkSingleItemWarning", "chkPrice"}},
    };
    for (const Case& c : cases) {
        OptionsDialogContext context;
        context.connection = &connection;
        context.function = QString::fromLatin1(c.role);
        context.opties = QStringLiteral("0100000000");
        // Only constructed, never shown; shownBoxes still works because it checks explicit hiding.
        TdlgOptions dialog(nullptr, currentLook(), context);
        EXPECT_EQ(shownBoxes(dialog), c.shown) << c.role;
    }
}

TEST(RegionDialog, OffersOnlyRealNamesAndReturnsTheChosenOne)
{
    // The first chooser entry is a pseudo entry, so the dialog lists only the three real names.
    const QStringList chooser = {"All Regions", "East", "North", "West"};
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgRegion"), [](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Regions"));
            EXPECT_EQ(list->count(), 3);
            EXPECT_EQ(list->item(0)->text(), QStringLiteral("East"));
            EXPECT_EQ(list->visualItemRect(list->item(0)).height(), 25);
            // Row 1 of East, North, West is North.
            list->setCurrentRow(1);
            return DialogResponder::clickButton(dialog, QStringLiteral("OK"));
        });
        EXPECT_EQ(ShowRegionDialog(nullptr, chooser), QStringLiteral("North"));
    }
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgRegion"), [](QDialog& dialog) {
            auto* list = dialog.findChild<QListWidget*>(QStringLiteral("Regions"));
            const QRect row = list->visualItemRect(list->item(2));
            // The single click selects West and the double click closes the dialog. The result is
            // taken from the dialog because it has already closed.
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
            return dialog.result();
        });
        EXPECT_EQ(ShowRegionDialog(nullptr, chooser), QStringLiteral("West")) << "a double click chooses";
    }
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgRegion"), [](QDialog& dialog) {
            // Cancel gives no value even with a row selected.
            dialog.findChild<QListWidget*>(QStringLiteral("Regions"))->setCurrentRow(0);
            return DialogResponder::clickButton(dialog, QStringLiteral("Cancel"));
        });
        EXPECT_FALSE(ShowRegionDialog(nullptr, chooser));
    }
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgRegion"), [](QDialog& dialog) {
            // With no current row, OK also gives no value.
            return DialogResponder::clickButton(dialog, QStringLiteral("OK"));
        });
        EXPECT_FALSE(ShowRegionDialog(nullptr, chooser)) << "OK without a row changes nothing";
    }
}

TEST(RegionDialog, RowsAlternateEvenAndOddAndTheSelectedOneIsHot)
{
    Look look = editionLook(QStringLiteral("kolvandemo"));
    look.Even = Style(0x00FFFF);    // yellow
    look.Odd = Style(0xFFFF00);     // cyan
    look.ColorButtonHot = 0x0000FF; // red
    look.ColorButtonHotText = 0xFFFFFF;
    // The leading "Multiple Regions" is left out, so the rows are East, North and West, and row 2
    // (West) is selected.
    TdlgRegion dialog(nullptr, look, {"Multiple Regions", "East", "North", "West"});
    dialog.Regions->setCurrentRow(2);
    dialog.show();
    QApplication::processEvents();
    const QImage image = dialog.Regions->viewport()->grab().toImage();
    auto colourOfRow = [&](int row) {
        const QRect r = dialog.Regions->visualItemRect(dialog.Regions->item(row));
        // Samples three pixels in from the row's right edge at mid height, where the background
        // shows rather than the text.
        return image.pixelColor(r.right() - 3, r.center().y());
    };
    // Rows 0 and 1 take the even and odd colours. The selected row 2 takes the hot colour instead
    // of its own.
    EXPECT_EQ(colourOfRow(0), QColor(Qt::yellow));
    EXPECT_EQ(colourOfRow(1), QColor(Qt::cyan));
    EXPECT_EQ(colourOfRow(2), QColor(Qt::red));
}

TEST(Screenshots, OptionsAndRegionDialogsInAnEditionsLook)
{
    const QString dir = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    // Writes nothing unless a folder is named.
    if (dir.isEmpty())
        GTEST_SKIP() << "set ZUK_SCREENSHOT_DIR to write the pictures";
    // A fixed screen size keeps dialog sizes and placement the same from machine to machine.
    sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
    const Look look = editionLook(QStringLiteral("varuzeroze"));
    ScopedLook scoped(look);

    // Never opened. The options dialog is only built and pictured, and the test clicks nothing.
    db::Connection unused;
    OptionsDialogContext context;
    context.connection = &unused;
    context.function = QStringLiteral("Shop Administrator");
    context.opties = QStringLiteral("0101000000");
    TdlgOptions options(nullptr, look, context);
    EXPECT_TRUE(
        zuk::test::saveScreenshot(options, dir + QStringLiteral("/options-dialog.png"), options.size()));

    TdlgRegion region(nullptr, look,
                      {"All Regions", "Benelux", "External Warehouse", "France", "Germany", "Scandinavia",
                       "Southern Europe", "United Kingdom"});
    // Row 2 (External Warehouse) is selected, so the picture shows the hot colour.
    region.Regions->setCurrentRow(2);
    EXPECT_TRUE(zuk::test::saveScreenshot(region, dir + QStringLiteral("/region-dialog.png"), region.size()));
}
