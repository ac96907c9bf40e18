// A button picture chosen on the customer details screen is the picture the main window's button
// draws, its see-through parts included: a real login in a customer edition, the picture chosen
// through the screen's file dialog, the customer chosen in the main window's chooser.

#include "Builders.h"
#include "DialogResponder.h"
#include "Screenshot.h"
#include "StartupSupport.h"
#include "TestDatabase.h"
#include "db/Field.h"
#include "ui/RecordGrid.h"
#include "orders/TfrmCustomer.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/MainPictureButton.h"
#include "shell/Session.h"
#include "shell/WorkTabs.h"
#include "sys/Seams.h"
#include "ui/ThemedButton.h"

#include <QAction>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QPainter>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace zuk;
using namespace zuk::test;

namespace {

// A shop-button picture: a red disc with its name on a see-through ground.
QImage shopPicture()
{
    QImage picture(200, 200, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(Qt::red));
    p.drawEllipse(QPointF(100, 100), 90, 90);
    QFont f = p.font();
    f.setPixelSize(34);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRectF(0, 115, 200, 50), Qt::AlignCenter, QStringLiteral("SHOP"));
    return picture;
}

} // namespace

TEST(CustomerPictures, APictureChosenOnTheCustomerScreenIsDrawnOnTheMainWindowsButton)
{
    sys::Seams::reset();
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1920, 1080); });
    zuk::test::db().truncateAll();
    const int north = addRegion(QStringLiteral("North"));
    addRegion(QStringLiteral("South"));
    addUser(QStringLiteral("boss"), QStringLiteral("secret12"), QStringLiteral("Shop Administrator"), 0);
    StartupSandbox sandbox;
    sandbox.setEditionKey(QStringLiteral("qorshop"));
    const ServerAddress a = zuk::test::db().address();
    // A blue panel, so that what shows through the picture is told from black and from olive.
    sandbox.writeEditionsSection(
        QStringLiteral("Server = \"%1\"\nPort = %2\nPassword = \"%3\"\n"
                       "ColorGradientStart = 11038511\nColorGradientStop = 6303760\n")
            .arg(a.host)
            .arg(a.port)
            .arg(a.password));
    TMainData data;
    LoginScreenDriver driver(
        [](TSplashForm& s) { typeLogin(s, QStringLiteral("boss"), QStringLiteral("secret12")); });
    TMainForm f(data, sandbox.options());
    ASSERT_EQ(f.outcome(), TMainForm::Outcome::LoggedIn);
    f.PageControl->registerFrame<TfrmCustomer>(QStringLiteral("TfrmCustomer"));
    f.resize(1280, 800);
    f.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&f));

    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shop.png"));
    ASSERT_TRUE(shopPicture().save(file));

    f.CustomerDetails1->trigger();
    auto* screen = f.PageControl->findChild<TfrmCustomer*>();
    ASSERT_NE(screen, nullptr);
    ASSERT_EQ(data.dbParameters.field(QStringLiteral("ID")).asInt(), north);
    QTableView* grid = screen->CustomerDetails;
    const QModelIndex cell = screen->CustomerDetailsModel->index(
        screen->CustomerDetailsModel->rowOf(QStringLiteral("ShopButtonPicture")), 1);
    grid->scrollTo(cell, QAbstractItemView::PositionAtTop);
    {
        DialogResponder responder;
        responder.expect(QStringLiteral("dlgChoosePicture"), [&](QDialog& d) {
            auto& files = static_cast<QFileDialog&>(d);
            files.setDirectory(dir.path());
            files.selectFile(file);
            if (auto* name = files.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                name->setText(QStringLiteral("shop.png"));
            return int(QDialog::Accepted);
        });
        const QPoint middle = grid->visualRect(cell).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, middle);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, middle);
        EXPECT_EQ(responder.pending(), 0);
    }
    // Back to the main window; the screen writes the settings row as it goes.
    QTest::mouseClick(screen->btnSluiten, Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    ASSERT_EQ(f.PageControl->count(), 0);
    const QByteArray stored =
        zuk::test::db()
            .scalar(QStringLiteral("SELECT ShopButtonPicture FROM jos_zuk_parameters WHERE ID = ?"), {north})
            .toByteArray();
    EXPECT_TRUE(stored.startsWith("BM")) << "the column holds bitmap data";

    // Choosing the customer brings its pictures onto the buttons.
    ASSERT_EQ(f.RegionSelected->currentText(), QStringLiteral("All Customers"));
    QTest::keyClick(f.RegionSelected, Qt::Key_Down);
    ASSERT_EQ(f.RegionSelected->currentText(), QStringLiteral("North"));
    ASSERT_EQ(zuk::session().region(), north);
    QWidget* panel = f.centralWidget();
    const QImage drawn = panel->grab(f.btnShop->geometry()).toImage();
    f.btnShop->hide();
    const QImage behind = panel->grab(f.btnShop->geometry()).toImage();
    f.btnShop->show();
    EXPECT_EQ(drawn.pixelColor(100, 100), QColor(Qt::red));
    for (const QPoint corner : {QPoint(3, 3), QPoint(196, 196)}) {
        // See-through: the panel, neither black nor the olive that marks it.
        EXPECT_EQ(drawn.pixelColor(corner), behind.pixelColor(corner)) << corner.x();
        EXPECT_NE(drawn.pixelColor(corner), QColor(Qt::black));
    }

    const QString screens = qEnvironmentVariable("ZUK_SCREENSHOT_DIR");
    if (!screens.isEmpty()) {
        EXPECT_TRUE(saveScreenshot(f, screens + QStringLiteral("/main-window-customer-picture-1280x800.png"),
                                   QSize(1280, 800)));
    }
    sys::Seams::reset();
}
