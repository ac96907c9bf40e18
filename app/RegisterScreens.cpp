/*
 * Registers every work screen with the tab host, each keyed by its class name as a string. The
 * lambdas stored here run later, when the host or the main window is asked for a screen or dialog.
 * The SKU conversion screen gets a step that runs before it is created and opens its own database
 * connection. When the main window exists, its hooks are pointed at the catalogue and orders
 * dialog helpers, so other code can open those dialogs through the window alone. Last, preparing
 * the shop's statements is queued for idle time.
 */
#include "RegisterScreens.h"

#include "catalogue/TdlgProductRequestEdit.h"
#include "catalogue/TdlgChangeSKU.h"
#include "catalogue/TdlgProductDetail.h"
#include "catalogue/TdlgProductOptions.h"
#include "catalogue/TdlgNewProduct.h"
#include "catalogue/TfrmCategories.h"
#include "catalogue/TfrmProductRequests.h"
#include "catalogue/TfrmProducts.h"
#include "catalogue/TfrmSKUConversion.h"
#include "orders/TfrmCustomer.h"
#include "orders/TfrmExternalProductsreport.h"
#include "orders/TfrmOrders.h"
#include "orders/TfrmReservationEdit.h"
#include "orders/TfrmProductOrderDetail.h"
#include "orders/TfrmShipReservation.h"
#include "orders/TfrmStockList.h"
#include "orders/TfrmTop10.h"
#include "orders/TfrmUsers.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/WorkTabs.h"
#include "shop/ShopPreparation.h"
#include "shop/TfrmAddresses.h"
#include "shop/TfrmCheckOut.h"
#include "shop/TfrmQuickLists.h"
#include "shop/TfrmShoppingCart.h"

void registerScreens(zuk::WorkTabs& tabs)
{
    tabs.registerFrame<zuk::TfrmCheckOut>(QStringLiteral("TfrmCheckOut"));
    tabs.registerFrame<zuk::TfrmAddresses>(QStringLiteral("TfrmAddresses"));
    tabs.registerFrame<zuk::TfrmShoppingCart>(QStringLiteral("TfrmShoppingCart"));
    tabs.registerFrame<zuk::TfrmQuickLists>(QStringLiteral("TfrmQuickLists"));
    tabs.registerFrame<zuk::TfrmOrders>(QStringLiteral("TfrmOrders"));
    tabs.registerFrame<zuk::TfrmUsers>(QStringLiteral("TfrmUsers"));
    tabs.registerFrame<zuk::TfrmCustomer>(QStringLiteral("TfrmCustomer"));
    tabs.registerFrame<zuk::TfrmCategories>(QStringLiteral("TfrmCategories"));
    tabs.registerFrame<zuk::TfrmSKUConversion>(QStringLiteral("TfrmSKUConversion"));
    tabs.registerFrame<zuk::TfrmShipReservation>(QStringLiteral("TfrmShipReservation"));
    // Runs before the SKU conversion frame is created; the isOpen check leaves an already open
    // connection alone when the screen is opened again.
    tabs.setBeforeCreate(QStringLiteral("TfrmSKUConversion"), [] {
        if (!zuk::MainData->dbTamberLixSKU.isOpen())
            zuk::MainData->dbTamberLixSKU.open();
    });
    tabs.registerFrame<zuk::TfrmExternalProductsreport>(QStringLiteral("TfrmExternalProductsreport"));
    tabs.registerFrame<zuk::TfrmProductRequests>(QStringLiteral("TfrmProductRequests"));
    // The main window opens the editor for a new request without the list.
    if (zuk::MainForm)
        zuk::MainForm->ShowProductRequestEditDialog = [](int requestId) {
            // MainForm is read when the hook runs, not when it is set, and that window becomes the
            // dialog's owner.
            zuk::ShowProductRequestEditDialog(zuk::MainForm, requestId);
        };
    tabs.registerFrame<zuk::TfrmStockList>(QStringLiteral("TfrmStockList"));
    tabs.registerFrame<zuk::TfrmProducts>(QStringLiteral("TfrmProducts"));
    tabs.registerFrame<zuk::TfrmTop10>(QStringLiteral("TfrmTop10"));
    tabs.registerFrame<zuk::TfrmProductOrderDetail>(QStringLiteral("TfrmProductOrderDetail"));

    // Calls across subsystems go through the main window's hooks.
    if (zuk::TMainForm* form = zuk::MainForm) {
        // The captured form, the window holding this hook, is the dialog's owner; the other hooks
        // take their owner from the caller instead.
        form->ShowProductOptionsDialog = [form] { return zuk::ShowProductOptionsDialog(form); };
        form->ShowProductDetailDialog = [](QWidget* owner, const QString& productId) {
            zuk::ShowProductDetailDialog(owner, productId);
        };
        // The written pointer is handed on unchanged to the dialog helper, whose result is
        // returned.
        form->ShowNewProductDialog = [](QWidget* owner, bool duplicate,
                                        zuk::TMainForm::NewProductWritten* written) {
            return zuk::ShowNewProductDialog(owner, duplicate, written);
        };
        form->ShowChangeSKUDialog = [](QWidget* owner) { return zuk::ShowChangeSKUDialog(owner); };
        form->ShowReservationEditDialog = [](QWidget* owner) { zuk::ShowReservationEditDialog(owner); };
    }
    // Logged in: the shop's statements are prepared while the person looks at the window.
    zuk::prepareShopWhenIdle();
}
