/*
 * Gives each request-screen test an emptied database with three regions, three countries, a
 * category and a colleague user. login() then adds the signed-in user and builds the main data,
 * the logged-in main form and the dialog responder, in that order. Helpers insert requests, open
 * the editor around a callback, fill or tick its rows and read stored columns back. TearDown
 * releases the responder, form and data in reverse, so anything needing the screens must come
 * after login().
 */
#include "RequestScreenFixture.h"

#include "catalogue/ProductRequestGrid.h"
#include "shell/SplashForm.h"
#include "sys/Seams.h"

#include <QFile>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>

namespace zuk::test {

void RequestScreenTest::SetUp()
{
    sys::Seams::reset();
    // Ending the program becomes a no-op and the screen is fixed at 1280 by 800. This keeps the
    // test process running and the screens alike on any machine.
    sys::Seams::setEndProgram([](int) {});
    sys::Seams::setScreenSize([] { return QSize(1280, 800); });
    TestDatabase::instance().truncateAll();
    RegionOptions o;
    o.nummer = 1;
    benelux = addRegion(QStringLiteral("Benelux"), o);
    o.nummer = 11;
    germany = addRegion(QStringLiteral("Germany"), o);
    o.nummer = 12;
    france = addRegion(QStringLiteral("France"), o);
    db().exec(QStringLiteral("INSERT INTO jos_vm_country (country_3_code, country_name) VALUES "
                             "('CHN', 'China'), ('ITA', 'Italy'), ('NLD', 'Netherlands')"));
    addCategory(QStringLiteral("Pens"), benelux);
    // The colleague is the other requester, whose user name the list shows in its requester
    // column.
    otherUser = addUser(QStringLiteral("colleague"), QStringLiteral("secret123"),
                        QStringLiteral("Shopper Requests"), benelux);
}

void RequestScreenTest::login(const QString& role, int countryId, const UserOptions& options)
{
    userName = QStringLiteral("tester");
    user = addUser(userName, QStringLiteral("secret123"), role, countryId, options);
    sandbox = std::make_unique<StartupSandbox>();
    data = std::make_unique<TMainData>();
    // The driver is created before the form so it can type the credentials when the splash
    // appears.
    LoginScreenDriver driver([&](TSplashForm& s) { typeLogin(s, userName, QStringLiteral("secret123")); });
    form = std::make_unique<TMainForm>(*data, sandbox->options());
    // A failed ASSERT here returns from login() only, and the calling test carries on without a
    // logged-in form.
    ASSERT_EQ(form->outcome(), TMainForm::Outcome::LoggedIn);
    answers = std::make_unique<DialogResponder>();
}

void RequestScreenTest::TearDown()
{
    answers.reset();
    form.reset();
    data.reset();
    sys::Seams::reset();
}

int RequestScreenTest::addRequest(const QString& status, int requestUser, const QString& regions,
                                  const QString& name)
{
    db().exec(
        QStringLiteral(
            "INSERT INTO jos_zuk_productrequests (product_sku, product_name, hs_code, product_weight, "
            "product_price, minimum_quantity, countryoforigin, supplier, productiontime, deliverytime, "
            "cardbox_size, cardbox_quantity, cardbox_weight, pallet_size, pallet_quantity, pallet_weight, "
            "specifications, quantity_ordered, product_unit, category_id, request_user, request_date, "
            "request_status, request_handledby, request_comment, regions, mailsend) VALUES "
            "('T.B.D.', ?, '96081010', '15', 0.85, '1000', 'China', 'Acme Supplies', '4 weeks', '2 weeks', "
            "'40x30x20', '500', '8', '120x80x150', '20000', '300', 'Bamboo barrel', 5000, 'PIECE', 1, ?, "
            "'2026-12-01', ?, NULL, '', ?, 1)"),
        {name, requestUser, status, regions});
    // Returns the new row's id narrowed to int. Every column but name, user, status and regions is
    // fixed, and the export test's expected cells repeat those values.
    return static_cast<int>(db().lastInsertId());
}

void RequestScreenTest::edit(int requestId, std::function<void(TdlgProductRequestEdit&)> act)
{
    answers->expect(QStringLiteral("dlgProductRequestEdit"), [act](QDialog& d) {
        auto& editor = static_cast<TdlgProductRequestEdit&>(d);
        act(editor);
        // The answer is whatever result act left on the dialog, so act should end it, for example
        // with done().
        return editor.result();
    });
    ShowProductRequestEditDialog(form.get(), requestId);
}

void RequestScreenTest::fillMandatory(TdlgProductRequestEdit& e)
{
    using catalogue::RequestRow;
    for (RequestRow row : catalogue::mandatoryRows())
        if (row != RequestRow::Price && row != RequestRow::Origin)
            e.setRowValue(row, QStringLiteral("v ") + catalogue::rowInfo(row).column);
    e.setRowValue(RequestRow::ProductName, QStringLiteral("Glass Bottle"));
    e.setRowValue(RequestRow::Origin, QStringLiteral("Italy"));
    e.setRowValue(RequestRow::Price, 3.2);
}

void RequestScreenTest::tick(TdlgProductRequestEdit& e, const QString& region, bool on)
{
    const auto found = e.RegionCheckBox->findItems(region, Qt::MatchExactly);
    // Exactly one item must carry the region's name, matched exactly.
    ASSERT_EQ(found.size(), 1) << region.toStdString();
    found.first()->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

QStringList RequestScreenTest::tickedNames(TdlgProductRequestEdit& e)
{
    QStringList out;
    for (int i = 0; i < e.RegionCheckBox->count(); ++i)
        if (e.RegionCheckBox->item(i)->checkState() == Qt::Checked)
            out << e.RegionCheckBox->item(i)->text();
    return out;
}

QStringList RequestScreenTest::stored(int id, const QString& columns)
{
    const auto rows =
        db().rows(QStringLiteral("SELECT %1 FROM jos_zuk_productrequests WHERE id = ?").arg(columns), {id});
    QStringList out;
    // Nulls come back as the text NULL, and an id with no row gives an empty list.
    for (const QVariant& v : rows.isEmpty() ? QVariantList{} : rows.first())
        out << (v.isNull() ? QStringLiteral("NULL") : v.toString());
    return out;
}

qint64 RequestScreenTest::requestCount()
{
    return db().scalar(QStringLiteral("SELECT COUNT(*) FROM jos_zuk_productrequests")).toLongLong();
}

QString RequestScreenTest::writePdf(const QString& name, const QString& text)
{
    const QString path = files.filePath(name);
    QPdfWriter writer(path);
    QPainter painter(&writer);
    painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    painter.drawText(QPointF(300, 600), text);
    painter.end();
    return path;
}

QString RequestScreenTest::writeFileOfSize(const QString& name, qint64 size)
{
    const QString path = files.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("%PDF-1.4\n");
    // resize() pads with zero bytes or cuts the file, so its length is exactly size. A size under
    // 9 bytes truncates the header.
    f.resize(size);
    return path;
}

} // namespace zuk::test
