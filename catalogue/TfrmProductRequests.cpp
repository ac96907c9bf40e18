/*
 * Lists the requests for new products in a read-only grid and opens the request editor for a new
 * request or for the current one. The grid reads MainData's request dataset through a
 * DatasetModel, and a proxy over it turns the user id into a name and the status letter into its
 * caption. Initialize must run before the screen is used: it caches the user names, styles the
 * widgets, clears the search and sets the filter before it opens the list. Each change to the
 * search text sets the dataset's SQL filter again, built from the user's role, id and text. While
 * the editor dialog is open the action buttons are hidden.
 */
#include "catalogue/TfrmProductRequests.h"
#include "shell/Session.h"

#include "catalogue/TdlgProductRequestEdit.h"
#include "catalogue/core/ProductRequestList.h"
#include "db/DatasetModel.h"
#include "db/Field.h"
#include "report/GridExport.h"
#include "shell/Codes.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/FocusEntry.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QEvent>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>

namespace zuk {

namespace {

// "Requested by" shows the user's name, "Request Status" the caption of the letter.
class RequestCaptions : public QIdentityProxyModel
{
public:
    // Keeps a reference to the frame's name hash rather than a copy, so names filled in later by
    // Initialize show without rebuilding the proxy.
    RequestCaptions(const QHash<qint64, QString>& names, int userColumn, int statusColumn, QObject* parent)
        : QIdentityProxyModel(parent), m_names(names), m_userColumn(userColumn), m_statusColumn(statusColumn)
    {
    }
    QVariant data(const QModelIndex& index, int role) const override
    {
        const QVariant v = QIdentityProxyModel::data(index, role);
        // Only the shown text is replaced; other roles, such as sorting or alignment, see the raw
        // id or letter.
        if (role != Qt::DisplayRole)
            return v;
        if (index.column() == m_userColumn)
            return m_names.value(v.toLongLong());
        if (index.column() == m_statusColumn)
            return captionOf(requestStatuses(), v.toString());
        return v;
    }

private:
    const QHash<qint64, QString>& m_names;
    int m_userColumn;
    int m_statusColumn;
};

QString userFunction()
{
    return session().user().role;
}

int userId()
{
    return session().user().id;
}

} // namespace

TfrmProductRequests::TfrmProductRequests(QWidget* parent) : TfrmZUKFrame(parent)
{
    setObjectName(QStringLiteral("TfrmProductRequests"));
    cxGrid1 = new ui::Grid(Panel);
    cxGrid1->setObjectName(QStringLiteral("cxGrid1"));
    db::GridColumn id = db::gridColumn(QStringLiteral("id"), QStringLiteral("ID"), 60);
    id.alignment = Qt::AlignRight | Qt::AlignVCenter;
    db::GridColumn date =
        db::gridColumn(QStringLiteral("request_date"), QStringLiteral("Date requested"), 130);
    date.format = QStringLiteral("dd-MM-yyyy");
    m_model = new db::DatasetModel(
        &MainData->dbProductRequests,
        {id, db::gridColumn(QStringLiteral("product_sku"), QStringLiteral("SKU"), 130),
         db::gridColumn(QStringLiteral("product_name"), QStringLiteral("Product Name"), 320),
         db::gridColumn(QStringLiteral("request_user"), QStringLiteral("Requested by"), 200), date,
         db::gridColumn(QStringLiteral("request_status"), QStringLiteral("Request Status"), 230)},
        this);
    // The column positions are looked up once, here; if a column is missing, columnOf's result is
    // passed on as it is.
    auto* captions = new RequestCaptions(m_userNames, m_model->columnOf(QStringLiteral("request_user")),
                                         m_model->columnOf(QStringLiteral("request_status")), this);
    captions->setSourceModel(m_model);
    cxGrid1->setModel(captions);
    cxGrid1->verticalHeader()->hide();
    cxGrid1->horizontalHeader()->setStretchLastSection(true);
    cxGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cxGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    cxGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    connect(cxGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this] { ProductRequestViewFocusedRecordChanged(); });
    connect(cxGrid1, &QAbstractItemView::doubleClicked, this,
            &TfrmProductRequests::ProductRequestViewCellDblClick);

    cxLabel1 = new QLabel(QStringLiteral("Search :"), Panel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    NameEdit = new QLineEdit(Panel);
    NameEdit->setObjectName(QStringLiteral("NameEdit"));
    NameEdit->setToolTip(QStringLiteral("type part of a productname or sku"));
    NameEdit->setPlaceholderText(QStringLiteral("type part of a productname or sku"));
    // The filter lets eventFilter clear the search each time the field is entered.
    NameEdit->installEventFilter(this);
    cxLabel1->setBuddy(NameEdit);
    connect(NameEdit, &QLineEdit::textChanged, this, &TfrmProductRequests::NameEditPropertiesChange);

    btnCreateRequest = new ui::ThemedButton(QStringLiteral("Create new request"), Panel);
    btnCreateRequest->setObjectName(QStringLiteral("btnCreateRequest"));
    btnEditRequest = new ui::ThemedButton(QStringLiteral("Edit/View request"), Panel);
    btnEditRequest->setObjectName(QStringLiteral("btnEditRequest"));
    cxLabel2 = new QLabel(QStringLiteral("doubleclicking a row also goes to edit/view request."), Panel);
    cxLabel2->setObjectName(QStringLiteral("cxLabel2"));
    // What it would export is not settled, so it offers nothing yet.
    btnExportToXLS = new ui::ThemedButton(QStringLiteral("Export to XLS"), Panel);
    btnExportToXLS->setObjectName(QStringLiteral("btnExportToXLS"));
    connect(btnCreateRequest, &QPushButton::clicked, this, &TfrmProductRequests::btnCreateRequestClick);
    connect(btnEditRequest, &QPushButton::clicked, this, &TfrmProductRequests::btnEditRequestClick);
    connect(btnExportToXLS, &QPushButton::clicked, this, &TfrmProductRequests::btnExportToXLSClick);
}

void TfrmProductRequests::Initialize()
{
    db::Query& list = MainData->dbProductRequests;
    db::Query& users = MainData->dbUsers;
    if (!users.isOpen())
        users.open();
    m_userNames.clear();
    const int idField = users.fieldIndex(QStringLiteral("id"));
    const int nameField = users.fieldIndex(QStringLiteral("name"));
    // The loop runs only when both fields exist, so a users table without them leaves the hash
    // empty and the grid shows no names.
    for (int row = 0; idField >= 0 && nameField >= 0 && row < users.recordCount(); ++row)
        m_userNames.insert(users.valueAt(row, idField).toLongLong(), users.stringAt(row, nameField));

    const Look& look = currentLook();
    for (QLabel* l : {cxLabel1, cxLabel2})
        applyLabelLook(*l, look);
    for (ui::ThemedButton* b : {btnCreateRequest, btnEditRequest, btnExportToXLS, btnSluiten})
        applyButtonLook(*b, look);
    applyGridLook(*cxGrid1, look);
    NameEdit->setFont(shopFont(look, 13));

    // A search left from an earlier opening goes; the own-requests rule is set for this user.
    NameEdit->blockSignals(true);
    NameEdit->clear();
    NameEdit->blockSignals(false);
    // The filter is set before the list opens, so the first read already holds only the rows this
    // user may see.
    applyFilter();
    if (!list.isOpen())
        list.open();
}

void TfrmProductRequests::applyFilter()
{
    const db::Condition c = catalogue::requestListCondition(userFunction(), userId(), NameEdit->text());
    MainData->dbProductRequests.setFilterSQL(c.sql, c.values);
}

void TfrmProductRequests::NameEditPropertiesChange()
{
    applyFilter();
}

void TfrmProductRequests::NameEditEnter()
{
    // Clearing emits textChanged when there was text, which sets the filter again with an empty
    // search.
    NameEdit->clear();
}

bool TfrmProductRequests::eventFilter(QObject* watched, QEvent* event)
{
    // The base eventFilter still sees every event, so entry is never consumed here.
    if (watched == NameEdit && ui::isEntry(event))
        NameEditEnter();
    return TfrmZUKFrame::eventFilter(watched, event);
}

void TfrmProductRequests::setButtonsShown(bool shown)
{
    // The export button stays visible.
    for (ui::ThemedButton* b : {btnEditRequest, btnCreateRequest, btnSluiten})
        b->setVisible(shown);
}

void TfrmProductRequests::btnCreateRequestClick()
{
    NameEdit->clear();
    setButtonsShown(false);
    // An id of 0 opens the editor for a new request.
    ShowProductRequestEditDialog(this, 0);
    setButtonsShown(true);
}

void TfrmProductRequests::btnEditRequestClick()
{
    db::Query& list = MainData->dbProductRequests;
    // A click that arrives while the buttons are hidden, as they are while the editor is open,
    // does nothing; an empty or closed list has no request to open.
    if (btnEditRequest->isHidden() || !list.isOpen() || list.isEmpty())
        return;
    // The id comes from the dataset's current record, which the grid's current row moves.
    const int id = list.value(QStringLiteral("id")).toInt();
    setButtonsShown(false);
    ShowProductRequestEditDialog(this, id);
    setButtonsShown(true);
}

void TfrmProductRequests::btnExportToXLSClick()
{
    report::exportGrid(this, *cxGrid1, {.objectName = QStringLiteral("FileSaveDialog")}, ShowMessageDialog);
}

void TfrmProductRequests::ProductRequestViewCellDblClick()
{
    // A double-click takes the same path as the button, including its guards.
    btnEditRequestClick();
}

void TfrmProductRequests::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    const int w = width();
    const int h = height();
    cxLabel1->setGeometry(12, 14, 70, 26);
    // The search field is at most 360 wide and shrinks on narrow frames; when the frame is 300
    // wide it is 200.
    NameEdit->setGeometry(84, 12, std::min(360, w - 100), 28);
    cxGrid1->setGeometry(12, 50, w - 24, h - 50 - 56);
    const int y = h - 44;
    btnCreateRequest->setGeometry(12, y, 170, 32);
    btnEditRequest->setGeometry(190, y, 170, 32);
    cxLabel2->setGeometry(370, y, 340, 32);
    // The buttons are aligned from the right: on a frame 1000 wide, "Sluiten" starts at 878 and
    // the export button at 730, with 8 pixels between them.
    btnExportToXLS->setGeometry(w - 12 - 110 - 8 - 140, y, 140, 32);
    btnSluiten->setGeometry(w - 12 - 110, y, 110, 32);
}

} // namespace zuk
