/*
 * Holds the fixed table of work screens that WorkTabs opens. Each entry ties a frame class to its
 * opener, module name, tab title, scope rule and panel colouring. findWorkScreen looks entries up
 * by frame class.
 */
#include "shell/WorkScreens.h"

namespace zuk {

const QList<WorkScreen>& workScreens()
{
    using enum ScopeRule;
    // Built once on the first call, so the pointers that findWorkScreen returns stay valid for the
    // rest of the run. Entries that leave out the last two fields take no scope rule and the
    // gradient panel.
    static const QList<WorkScreen> table = {
        {"TfrmShoppingCart", "Createnew1Click", "ShoppingCart", "ShoppingCart", SingleRegionAuto},
        {"TfrmAddresses", "Addresses2Click", "Addresses", "Addresses", SingleRegionAsk},
        // Checkout and reservation shipping share one tab name: at most one of them is open.
        {"TfrmCheckOut", "CheckOut1Click", "Overview", "Overview"},
        {"TfrmShipReservation", "ShipReservation1Click", "Overview", "Overview"},
        {"TfrmOrders", "SearchOrders1Click", "Orders", "Orders"},
        {"TfrmQuickLists", "Quicklists1Click", "QuickLists", "QuickLists"},
        {"TfrmStockList", "StockList1Click", "StockList", "StockList"},
        {"TfrmTop10", "Top10products1Click", "Top10", "Top 10 Products"},
        {"TfrmProductOrderDetail", "ProductOrderdetail1Click", "ProductOrderDetail", "ProductOrderDetail"},
        {"TfrmProductRequests", "NewProductSKURequestsandstatuses1Click", "ProductRequests",
         "ProductRequests"},
        {"TfrmCategories", "Categories1Click", "Categories", "Categories"},
        {"TfrmUsers", "Users1Click", "Users", "Users"},
        {"TfrmProducts", "Products1Click", "Products", "Products"},
        {"TfrmSKUConversion", "SKUconversionlist1Click", "SKUConversion", "Tamberlix Conversion Table"},
        {"TfrmCustomer", "CustomerDetails1Click", "Customer", "Customer", None, false},
        {"TfrmExternalProductsreport", "Externalproductsreport1Click", "ExternalProductsReport",
         "External Products Report", None, false},
    };
    return table;
}

const WorkScreen* findWorkScreen(const QString& frameClass)
{
    // Linear search returning the first match; every frame class in the table is distinct, so at
    // most one entry can match.
    for (const WorkScreen& s : workScreens())
        if (s.frameClass == frameClass)
            return &s;
    return nullptr;
}

} // namespace zuk
