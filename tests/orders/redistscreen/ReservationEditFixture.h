#pragma once

// Three regions (two internal, one external warehouse) and a product in each, a user logged in
// through the real start-up, and the stock redistribution window opened for the product as the
// products screen opens it; the window is answered by script.

#include "Builders.h"
#include "DialogResponder.h"
#include "StartupSupport.h"
#include "TestConnection.h"
#include "TestDatabase.h"
#include "orders/core/StockRedistributionRules.h"
#include "ui/GridEditDelegate.h"
#include "orders/TfrmReservationEdit.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"

#include <gtest/gtest.h>
#include <memory>

namespace zuk::test {

class ReservationEditScreen : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    struct Login
    {
        QString role = QStringLiteral("QOR Employee");
        int countryId = 0; // all regions
        QString moreCountry = QStringLiteral("0");
    };
    void login(const Login& login);
    void login(const QString& role) { login(Login{role}); }
    void close();

    // Opens the window for the SKU as the products screen leaves MainData.dbFullProduct; act runs
    // inside it and returns its answer (what exec() would return). then: the dialogs expected while
    // it is open.
    void open(const QString& sku, const std::function<int(TfrmReservationEdit&)>& act, DialogResponder& r,
              const std::function<void(DialogResponder&)>& then = {});

    // What a person does in the internal grid: a click on a cell's "+" or "-", a figure typed into
    // a cell (an empty text empties it), a click on a cell.
    static void press(TfrmReservationEdit& f, int row, const QString& field, orders::StockButton button);
    static void type(TfrmReservationEdit& f, int row, const QString& field, const QString& text);
    static void typeExternal(TfrmReservationEdit& f, int row, const QString& text);
    static void clickCell(TfrmReservationEdit& f, int row, const QString& field);
    // The internal grid as shown: one "region old new difference" text per row.
    static QStringList shownRows(TfrmReservationEdit& f);
    static int clickSave(TfrmReservationEdit& f);

    int stock(int region, const QString& sku = QStringLiteral("SKU-1"));
    // Log rows, oldest first: "country_id quantity oldstock newstock total_stock_change user_id".
    QStringList logRows();

    int alpha = 0;
    int beta = 0;
    int warehouse = 0;
    int user = 0;
    std::unique_ptr<StartupSandbox> sandbox;
    std::unique_ptr<TMainData> data;
    std::unique_ptr<TMainForm> form;
};

// Expects a message dialog with this text and closes it.
DialogResponder::Answer says(const QString& text);

} // namespace zuk::test
