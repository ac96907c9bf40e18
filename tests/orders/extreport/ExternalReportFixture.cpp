/*
 * Helpers for the external products report tests. SetUp resets the seams and empties every table.
 * login or loginAs builds a logged-in main window and a fresh tab host, and openReport then puts
 * the report on a page of that host. The static helpers write handled SKUs and sent orders
 * straight into the database. chooseAccount, setDays and listedRefs act on the report that
 * openReport stored, so they need it called first. TearDown releases the tabs before the form and
 * its data.
 */
#include "ExternalReportFixture.h"

#include "Builders.h"
#include "db/Query.h"
#include "orders/OrderDateEdit.h"
#include "shell/Conventions.h"
#include "shell/SplashForm.h"
#include "shell/WorkTabPage.h"
#include "sys/Seams.h"

#include <QComboBox>
#include <QCoreApplication>

namespace zuk::test {

void ExternalReportTest::SetUp()
{
    // Each test starts from the default seams, with the program-end hook replaced by a no-op, a
    // fixed 1280x800 screen and empty tables.
    sys::Seams::reset();
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    db().truncateAll();
}

void ExternalReportTest::login()
{
    // The region id is kept in the field so that tests can attach orders or users to it.
    region = addRegion(QStringLiteral("Benelux"));
    addUser(QStringLiteral("staff"), QStringLiteral("secret123"), QStringLiteral("Shop Administrator"),
            region);
    loginAs(QStringLiteral("staff"), QStringLiteral("secret123"));
}

void ExternalReportTest::loginAs(const QString& name, const QString& password)
{
    // Sandbox and data are rebuilt on every call, so a second login replaces the first window's
    // state.
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    // The driver is in place before the form is built, because the form's outcome is already
    // settled when its constructor returns. The credentials therefore have to be typed during that
    // construction.
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, name, password); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    // An ASSERT in a void helper only returns from this helper. On a failed login, tabs stays null
    // and the calling test goes on unless it checks for failures.
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    tabs = std::make_unique<WorkTabs>();
}

TfrmExternalProductsreport& ExternalReportTest::openReport(QSize frame)
{
    // tabs must already exist, so login or loginAs has to run before this.
    auto* page = new WorkTabPage(tabs.get());
    report = new TfrmExternalProductsreport(page);
    tabs->TabUnique(QStringLiteral("ExternalProductsReport"), QStringLiteral("External Products Report"),
                    report, page);
    // The frame size, 1270x720 unless given, is applied before Initialize runs.
    report->resize(frame);
    report->Initialize();
    return *report;
}

void ExternalReportTest::TearDown()
{
    tabs.reset();
    form.reset();
    data.reset();
    sys::Seams::reset();
}

void ExternalReportTest::settle()
{
    // Runs pending events for at most 50 ms and returns sooner once none are left.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

void ExternalReportTest::handle(const QString& sku, const QString& email, const QString& sftp)
{
    // The external SKU is derived from the product SKU, for example SKU-1 becomes X-SKU-1, which
    // the export test checks. sftp defaults to empty.
    db().exec(QStringLiteral("INSERT INTO jos_zuk_handledexternal (product_sku, external_sku, email, sftp) "
                             "VALUES (?, ?, ?, ?)"),
              {sku, QStringLiteral("X-") + sku, email, sftp});
}

void ExternalReportTest::sentLine(const QString& ref, const QString& sku, const QDateTime& created,
                                  const QString& status, int quantity)
{
    // The local wall-clock time is stored through toUnixLocalAsUtc. The same value goes into both
    // cdate and mdate of the order and of its line.
    const qint64 at = toUnixLocalAsUtc(created);
    db().exec(QStringLiteral("INSERT INTO jos_vm_orders (user_id, country_id, order_status, cdate, mdate, "
                             "customerref) VALUES (1, 1, ?, ?, ?, ?)"),
              {status, at, at, ref});
    // The new order's id links the single line to it. The line repeats the order's status and
    // times.
    const qint64 order = db().lastInsertId();
    db().exec(QStringLiteral("INSERT INTO jos_vm_order_item (order_id, order_item_sku, order_item_name, "
                             "product_quantity, order_status, cdate, mdate) VALUES (?, ?, ?, ?, ?, ?, ?)"),
              {order, sku, QStringLiteral("Item ") + sku, quantity, status, at, at});
}

bool ExternalReportTest::chooseAccount(const QString& account)
{
    // Only this report's account list is searched. An account not in the list leaves the selection
    // unchanged.
    QComboBox* box = report->AccountEdit;
    const int i = box->findText(account);
    if (i < 0)
        return false;
    box->setCurrentIndex(i);
    // setCurrentIndex by itself does not emit activated, which Qt emits only for user choices, so
    // it is emitted here to run the report's handling.
    emit box->activated(i);
    return true;
}

void ExternalReportTest::setDays(std::optional<QDate> from, std::optional<QDate> until)
{
    // An empty optional clears the edit. The begin day is set before the end day.
    const auto set = [](OrderDateEdit* edit, std::optional<QDate> day) {
        if (day)
            edit->pickDate(*day);
        else
            edit->clear();
    };
    set(report->BeginEdit, from);
    set(report->EndEdit, until);
}

QStringList ExternalReportTest::listedRefs() const
{
    QStringList refs;
    db::Query& list = *report->dbVerstuurd;
    // A query that is not open gives an empty list.
    if (!list.isOpen())
        return refs;
    const int field = list.fieldIndex(QStringLiteral("customerref"));
    for (int r = 0; r < list.recordCount(); ++r)
        refs << list.valueAt(r, field).toString();
    // Sorting makes the comparison independent of the order the query returns rows in.
    refs.sort();
    return refs;
}

} // namespace zuk::test
