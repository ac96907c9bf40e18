#pragma once

// The data module: the one database connection and the datasets that several screens share. Created
// first at start-up and alive until the program ends; screens reach it through zuk::MainData.

#include "db/Command.h"
#include "db/Connection.h"
#include "db/Error.h"
#include "db/Query.h"
#include "db/StoredProc.h"
#include "db/VirtualTable.h"

#include <QElapsedTimer>
#include <QObject>
#include <functional>

namespace zuk {

class TMainData : public QObject
{
    Q_OBJECT
public:
    explicit TMainData(QObject* parent = nullptr);
    ~TMainData() override;

    // Silent reconnections in a row before the user is asked; the main window's activation resets it.
    static constexpr int SilentReconnects = 20;
    // Silent reconnections stop this long after the first loss of a series (a server that no longer
    // answers), so that with the connection's bound for a reply the question comes within about a
    // minute of the statement that found the server silent.
    static constexpr int SilentSeconds = 25;
    // The notice shown while a lost connection is made again.
    static constexpr const char* ReconnectingText =
        "The connection to the database was lost. Connecting again, please wait...";

    db::Connection MyConnection;
    int ConnectionLost = 0;  // silent reconnections since the main window was last activated
    QElapsedTimer FirstLoss; // since the first of those

    // Shared datasets (the data source of each is the dataset itself: grids bind a DatasetModel).
    db::Query qryUsers{MyConnection};     // the logged-in user's row, set by the login check
    db::Query dbParameters{MyConnection}; // settings rows, one per region or customer
    db::Query dbCountry{MyConnection};
    db::Query dbUsers{MyConnection};
    db::Query qryUUID{MyConnection};
    db::Query dbPictures{MyConnection};
    db::Query dbProducts{MyConnection};
    db::Query dbProductPrice{MyConnection}; // detail of dbProducts
    db::Query dbFullProduct{MyConnection};
    db::Query dbMiniProduct{MyConnection};
    // The products screen's own: the list of one category (by name), the category chooser, the status
    // per region, the (de)activation of a SKU in every region, and the hand-over to the boutique.
    db::Query dbMiniProductExtra{MyConnection};
    db::Query QryUniqueCat{MyConnection};
    db::VirtualTable PublishedTable;
    db::Command DeActivateProduct{MyConnection};
    db::StoredProc spTransferToBoutique{MyConnection};
    db::Query dbShoppingCart{MyConnection};
    db::Query dbCartSelection{MyConnection};
    db::Query dbUserSelection{MyConnection};
    db::Query qryTotalQuantityUSerSelection{MyConnection};
    db::VirtualTable OutOfStock;
    db::Query dbQuickLists{MyConnection};
    db::Query dbQuickListItems{MyConnection}; // detail of dbQuickLists
    db::Query dbCategories{MyConnection};
    db::VirtualTable dbShopCat;
    db::Query dbAddress{MyConnection};
    db::Query dbAddressFrom{MyConnection};
    db::Query dbShipCountry{MyConnection};
    db::Query dbOrderAddress{MyConnection};
    db::Query tblOrders{MyConnection};       // the orders table, narrowed by its users' filter
    db::Query dbOrderLines{MyConnection};    // detail of tblOrders
    db::Query qryOrders{MyConnection};       // the orders screen's list
    db::Query dbOrderStatus{MyConnection};   // detail of qryOrders
    db::Query QryOrderLines{MyConnection};   // detail of qryOrders
    db::Query dbSerialNumbers{MyConnection}; // detail of QryOrderLines
    db::Query QryOnHold{MyConnection};       // orders held by the server side
    db::Query dbProductRequests{MyConnection};
    db::Query CheckProductRequest{MyConnection};
    db::Query dbTamberLixSKU{MyConnection};
    db::Query dbQuery{MyConnection};    // scratch query: each user sets its own statement
    db::Command MySQLCMD{MyConnection}; // ad-hoc writes: each user sets its own statement

    // Start-up and main window.
    db::Command MYSQLCreateSelection{MyConnection};
    db::Command MYSQLFillSelection{MyConnection};
    db::Command MySQLZeroSelection{MyConnection};
    db::Query MYSQLKeepAlive{MyConnection};
    db::Query QryExternalStock{MyConnection};
    db::Query qryPriceless{MyConnection};
    db::Command RepopulateContactScript1{MyConnection}; // kontakt of addresses with a middle name
    db::Command RepopulateContactScript2{MyConnection}; // kontakt of addresses without one

    // A column of the settings row in force (session().settingsRow()), read from dbParameters without
    // moving it; the dataset's current row while the session holds none. Null when dbParameters is
    // not open or has no such column.
    QVariant setting(const QString& column) const;
    bool hasSetting(const QString& column) const { return dbParameters.isOpen() && dbParameters.hasField(column); }

    // The per-connection table userselection: created, filled with one row per published, active SKU,
    // every quantity 0. Errors propagate.
    void PrepareSelectionTable();

    // The keep-alive statement, its result discarded.
    void KeepAlive();

    // A new id from the server (qryUUID closed and reopened), as the server gives it.
    QString NewUUID();

    // The connection-lost handler: the first SilentReconnects losses reconnect and run the statement
    // again silently; then the user is asked, and No ends the program with exit code 0. A person who
    // stopped waiting for the server is asked at once.
    db::LostAction MyConnectionConnectionLost(const db::Error& error);

    // Waits for a reconnection that runs on a thread of its own: the waiting notice is shown and the
    // window repaints, while the person's input waits.
    static void waitForReconnection(const std::function<bool()>& finished);

private:
    void declareDatasets();
    void makeSelectionTable();
    void onReconnected();

    bool m_selectionMade = false; // made on this connection once; made again after a reconnection
};

// The program's one data module (null before it is created and after it is gone).
extern TMainData* MainData;

} // namespace zuk
