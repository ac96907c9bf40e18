// The documents of the focused order: order confirmation, delivery note and pallet note.

#include "db/Query.h"
#include "orders/TfrmOrders.h"
#include "orders/core/OrderDocuments.h"
#include "report/ReportEngine.h"
#include "report/ReportPreview.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "ui/Grid.h"

namespace zuk {

namespace {

db::Query& orderList()
{
    return MainData->qryOrders;
}

void openOrRefresh(db::Query& q)
{
    if (q.isOpen())
        q.refresh();
    else
        q.open();
}

// The sender address of the order's user and the order's delivery address, as the documents read them.
void prepareAddresses(bool sender)
{
    if (sender) {
        MainData->dbAddressFrom.setParam(QStringLiteral("id"), orderList().value(QStringLiteral("user_id")));
        openOrRefresh(MainData->dbAddressFrom);
    }
    MainData->dbOrderAddress.setParam(QStringLiteral("order_id"),
                                      orderList().value(QStringLiteral("order_id")));
    openOrRefresh(MainData->dbOrderAddress);
}

// The focused order's document in the preview, if the user may have it; the grid has the focus after.
void printDocument(TfrmOrders& screen, orders::OrderDocument document)
{
    db::Query& list = orderList();
    if (!list.isOpen() || list.isEmpty())
        return;
    const QString function = session().user().role;
    if (!orders::mayPrint(document, function, list.value(QStringLiteral("order_status")).toString()))
        return;

    QHash<qint64, QStringList> serials;
    if (document == orders::OrderDocument::DeliveryNote)
        serials = orders::readSerialNumbers(MainData->MyConnection,
                                            list.value(QStringLiteral("order_id")).toLongLong(),
                                            list.value(QStringLiteral("customerref")));
    prepareAddresses(document != orders::OrderDocument::PalletNote);

    const orders::OrderDocumentSources sources{
        list,
        MainData->QryOrderLines,
        MainData->dbOrderAddress,
        MainData->dbAddressFrom,
        MainData->dbParameters,
        MainData->dbCountry,
        session().formats().locale,
        session().settingsRow(),
    };
    orders::OrderDocumentData data = orders::collectOrderDocument(sources);
    data.serials = serials;
    if (document == orders::OrderDocument::PalletNote)
        data.fromAddress.clear(); // not asked for it: what the dataset holds belongs to an earlier print

    report::ReportDefinition definition;
    switch (document) {
    case orders::OrderDocument::Confirmation:
        definition = orders::orderConfirmation(data);
        break;
    case orders::OrderDocument::DeliveryNote:
        definition = orders::deliveryNote(data);
        break;
    case orders::OrderDocument::PalletNote:
        definition = orders::palletNote(data);
        break;
    }
    const auto zoom = document == orders::OrderDocument::PalletNote ? report::ReportPreview::Zoom::WholePage
                                                                     : report::ReportPreview::Zoom::PageWidth;
    report::showPreview(report::layOut(definition), zoom, &screen);
    screen.Orderview->setFocus();
}

} // namespace

void TfrmOrders::btnOrderConfirmationClick()
{
    printDocument(*this, orders::OrderDocument::Confirmation);
}

void TfrmOrders::btnDeliveryNoteClick()
{
    printDocument(*this, orders::OrderDocument::DeliveryNote);
}

void TfrmOrders::btnPalletNoteClick()
{
    printDocument(*this, orders::OrderDocument::PalletNote);
}

} // namespace zuk
