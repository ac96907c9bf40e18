/*
 * Sets up a test database with three regions and one product stocked in each, logs a user in
 * through the real start-up, and drives the stock redistribution window the way a person would.
 * SetUp pins the program-ending, screen-size and clock seams and refills the tables. login builds
 * a fresh sandbox, main data and main form in that order after tearing down any earlier ones. open
 * primes the product query and registers the window's handler, plus any follow-up dialogs, with
 * the responder before the modal window is shown. The input helpers click at points derived from a
 * cell's visual rect, and the readers query the tables directly.
 */
#include "ReservationEditFixture.h"

#include "db/DatasetModel.h"
#include "db/Query.h"
#include "shell/SharedDialogs.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

namespace zuk::test {

namespace {

db::DatasetModel& modelOf(ui::Grid& grid)
{
    // The cast is unchecked, so this holds only for grids whose model really is a
    // db::DatasetModel.
    return *static_cast<db::DatasetModel*>(grid.model());
}

QModelIndex cell(TfrmReservationEdit& f, int row, const QString& field)
{
    db::DatasetModel& m = modelOf(*f.ReservationView);
    // columnOf lets callers name a field rather than a column position, so tests keep working if
    // columns are reordered.
    return m.index(row, m.columnOf(field));
}

// Types into the cell that is current: the first key opens its editor, the rest go into it.
void typeIntoCurrent(ui::Grid& grid, const QString& text)
{
    // Empty text has no first character to open the editor with, so F2 opens it instead, and
    // Backspace then clears the value it shows.
    if (text.isEmpty()) {
        QTest::keyClick(&grid, Qt::Key_F2);
    } else {
        QTest::keyClicks(&grid, text.left(1));
    }
    // Closed editors stay behind hidden until they are deleted.
    QLineEdit* editor = nullptr;
    // When more than one editor is visible, the last one found wins.
    for (QLineEdit* e : grid.viewport()->findChildren<QLineEdit*>())
        if (!e->isHidden())
            editor = e;
    // A fatal assertion here returns only from this helper; the calling test carries on after
    // recording the failure.
    ASSERT_NE(editor, nullptr);
    if (text.isEmpty())
        QTest::keyClick(editor, Qt::Key_Backspace);
    else
        QTest::keyClicks(editor, text.mid(1));
    // Return commits the edit, and processing events lets the model and labels update before the
    // caller reads them.
    QTest::keyClick(editor, Qt::Key_Return);
    QApplication::processEvents();
}

} // namespace

DialogResponder::Answer says(const QString& text)
{
    // The text is captured by value because the answer runs later, after says() has returned. A
    // box that is neither a QMessageBox nor has an lblDisplay label leaves shown empty, and the
    // dialog is closed with mrOk either way.
    return [text](QDialog& d) {
        QString shown;
        if (auto* box = qobject_cast<QMessageBox*>(&d))
            shown = box->text();
        else if (auto* label = d.findChild<QLabel*>(QStringLiteral("lblDisplay")))
            shown = label->text();
        EXPECT_EQ(shown, text);
        return mrOk;
    };
}

void ReservationEditScreen::SetUp()
{
    sys::Seams::reset();
    // A no-op end-program seam keeps a path that would end the program from stopping the test run.
    sys::Seams::setEndProgram([](int) {});
    // The fixed screen size and clock make layout and any time-based values the same on every run.
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    sys::Seams::setClock([] { return QDateTime(QDate(2026, 12, 16), QTime(10, 30, 0)); });
    // Emptying all tables first means each test sees only the rows it adds.
    fixture().truncateAll();
    alpha = addRegion(QStringLiteral("Alpha"));
    beta = addRegion(QStringLiteral("Beta"));
    RegionOptions external;
    external.externalStock = true;
    // Only this region is flagged as external stock, so its figure belongs in the external grid
    // rather than the internal one.
    warehouse = addRegion(QStringLiteral("Warehouse"), external);
    ProductOptions mug;
    mug.name = QStringLiteral("Mug blue");
    // The same SKU is stocked at 10 in Alpha, 4 in Beta and 100 in the warehouse, so the internal
    // total the window shows is 14.
    addProduct(QStringLiteral("SKU-1"), alpha, 10, 5.0, mug);
    addProduct(QStringLiteral("SKU-1"), beta, 4, 5.0, mug);
    addProduct(QStringLiteral("SKU-1"), warehouse, 100, 5.0, mug);
}

void ReservationEditScreen::TearDown()
{
    close();
    sys::Seams::reset();
}

void ReservationEditScreen::close()
{
    // The form is destroyed before the data and sandbox it was built from, and the data before the
    // sandbox.
    form.reset();
    data.reset();
    sandbox.reset();
}

void ReservationEditScreen::login(const Login& login)
{
    close();
    // Removing all users first leaves exactly one "staff" account, whose id is kept in user for
    // the log checks.
    fixture().exec(QStringLiteral("DELETE FROM jos_users"));
    UserOptions o;
    o.moreCountry = login.moreCountry;
    user = addUser(QStringLiteral("staff"), QStringLiteral("secret123"), login.role, login.countryId, o);
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    // The driver stays alive while TMainForm is constructed and answers its splash login by typing
    // the credentials.
    LoginScreenDriver driver(
        [](TSplashForm& s) { typeLogin(s, QStringLiteral("staff"), QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    // Only a successful login continues; a failed ASSERT returns from login alone.
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
}

void ReservationEditScreen::open(const QString& sku, const std::function<int(TfrmReservationEdit&)>& act,
                                 DialogResponder& r, const std::function<void(DialogResponder&)>& then)
{
    db::Query& full = MainData->dbFullProduct;
    full.setParam(QStringLiteral("sku"), sku);
    // An already open query is refreshed so that the new sku parameter takes effect; otherwise it
    // is opened.
    if (full.isOpen())
        full.refresh();
    else
        full.open();
    r.expect(QStringLiteral("frmReservationEdit"), [act](QDialog& d) {
        auto* f = qobject_cast<TfrmReservationEdit*>(&d);
        EXPECT_NE(f, nullptr);
        // A failed cast records a failure and answers 0 rather than calling act with a bad
        // reference.
        return f ? act(*f) : 0;
    });
    // then runs after the window's expectation is registered, so the dialogs it adds are expected
    // after the window itself.
    if (then)
        then(r);
    ShowReservationEditDialog(form.get());
}

void ReservationEditScreen::press(TfrmReservationEdit& f, int row, const QString& field,
                                  orders::StockButton button)
{
    const QRect rect = f.ReservationView->visualRect(cell(f, row, field));
    // stepRect with +1 gives the cell's plus button and -1 its minus button; the click lands in
    // that area's centre.
    QTest::mouseClick(f.ReservationView->viewport(), Qt::LeftButton, {},
                      ui::GridEditDelegate::stepRect(rect, button == orders::StockButton::Plus ? 1 : -1).center());
}

void ReservationEditScreen::clickCell(TfrmReservationEdit& f, int row, const QString& field)
{
    const QRect rect = f.ReservationView->visualRect(cell(f, row, field));
    // The value area's centre is clicked so that the click selects the cell without hitting either
    // step button.
    QTest::mouseClick(f.ReservationView->viewport(), Qt::LeftButton, {},
                      ui::GridEditDelegate::valueRect(rect).center());
}

void ReservationEditScreen::type(TfrmReservationEdit& f, int row, const QString& field, const QString& text)
{
    clickCell(f, row, field);
    typeIntoCurrent(*f.ReservationView, text);
}

void ReservationEditScreen::typeExternal(TfrmReservationEdit& f, int row, const QString& text)
{
    db::DatasetModel& m = modelOf(*f.ExternalView);
    const QRect rect = f.ExternalView->visualRect(m.index(row, m.columnOf(QStringLiteral("Stock"))));
    // The external grid's Stock cell is clicked at its plain centre.
    QTest::mouseClick(f.ExternalView->viewport(), Qt::LeftButton, {}, rect.center());
    typeIntoCurrent(*f.ExternalView, text);
}

QStringList ReservationEditScreen::shownRows(TfrmReservationEdit& f)
{
    db::DatasetModel& m = modelOf(*f.ReservationView);
    QStringList rows;
    for (int r = 0; r < m.rowCount(); ++r) {
        QStringList cells;
        for (const char* field : {"CountryName", "OldStock", "NewStock", "Difference"})
            cells << m.index(r, m.columnOf(QString::fromLatin1(field))).data().toString();
        rows << cells.join(QLatin1Char(' '));
    }
    return rows;
}

int ReservationEditScreen::clickSave(TfrmReservationEdit& f)
{
    QTest::mouseClick(f.cxButton1, Qt::LeftButton);
    // A window still visible after Save means the save was refused, so 0 is returned instead of
    // the dialog's result.
    return f.isVisible() ? 0 : f.result();
}

int ReservationEditScreen::stock(int region, const QString& sku)
{
    // Reading the table directly checks what was booked, independent of what the window shows.
    return fixture()
        .scalar(QStringLiteral(
                    "SELECT product_in_stock FROM jos_vm_product WHERE product_sku = ? AND country_id = ?"),
                {sku, region})
        .toInt();
}

QStringList ReservationEditScreen::logRows()
{
    QStringList out;
    // Ordering by id lists the log rows in the order they were inserted.
    for (const QVariantList& row : fixture().rows(
             QStringLiteral("SELECT country_id, quantity, oldstock, newstock, total_stock_change, user_id "
                            "FROM jos_zuk_reservations ORDER BY id"))) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << v.toString();
        out << cells.join(QLatin1Char(' '));
    }
    return out;
}

} // namespace zuk::test
