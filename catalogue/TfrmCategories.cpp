/*
 * Assigns products to categories within one region chosen from the main window's scope. The
 * product list (QryCategories) is filtered by region, by an optional category and by a search text
 * applied after a pause in typing. The category tree is built from the screen's own copy of the
 * category list (dbCategoryTree), and the tree's current row keeps that list's record in step.
 * When a product is selected, a short timer reads its category links (QryCatRef) and selects those
 * categories in the tree; Assign links the selected products to the selected categories.
 * Initialize() must run first, as it fills the regions and opens the lists, and the edit dialogs
 * reload the tree after mrOk.
 */
#include "catalogue/TfrmCategories.h"

#include "catalogue/TdlgAddRemoveCategory.h"
#include "catalogue/TdlgEditCategory.h"
#include "catalogue/core/CategoryAdmin.h"
#include "db/DatasetModel.h"
#include "db/Error.h"
#include "db/Field.h"
#include "db/UnitOfWork.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Scope.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "sys/SearchDelay.h"
#include "ui/GradientPanel.h"
#include "ui/Grid.h"
#include "ui/ThemedButton.h"

#include <QApplication>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QSet>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>
#include <optional>

namespace zuk {

namespace {

// The category id and the parent id are stored on each tree row's name item in column 0; column 1
// holds only the order as text.
constexpr int CategoryIdRole = Qt::UserRole + 1;
constexpr int ParentIdRole = Qt::UserRole + 2;

// "Active" as a check box.
class ActiveColumn : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    // At -1 no column is shown as a box; it is set once the source model knows its columns.
    int activeColumn = -1;
    // Only the active column changes: the text "1" gives Checked and anything else, such as "0" or
    // an empty value, gives Unchecked. The text itself is hidden, and all other columns and roles
    // pass through unchanged.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (index.column() != activeColumn)
            return QIdentityProxyModel::data(index, role);
        const QVariant v = QIdentityProxyModel::data(index, Qt::DisplayRole);
        if (role == Qt::CheckStateRole)
            return v.toString() == QLatin1String("1") ? Qt::Checked : Qt::Unchecked;
        if (role == Qt::DisplayRole)
            return QString();
        if (role == Qt::AccessibleTextRole) // a box shows no text; tools name it by its column
            return headerData(index.column(), Qt::Horizontal, Qt::DisplayRole);
        return QIdentityProxyModel::data(index, role);
    }
};

QLabel* label(const QString& name, const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    return l;
}

ui::ThemedButton* button(const QString& name, const QString& caption, QWidget* parent)
{
    auto* b = new ui::ThemedButton(caption, parent);
    b->setObjectName(name);
    return b;
}

// Returns the main window's region entries in their order, or an empty list when there is no main
// window or no region box. The entries both fill RegionEdit and give the entry count to the
// assignment check.
QStringList scopeEntries()
{
    QStringList out;
    if (MainForm && MainForm->RegionSelected)
        for (int i = 0; i < MainForm->RegionSelected->count(); ++i)
            out << MainForm->RegionSelected->itemText(i);
    return out;
}

// A closed parameter query or a missing field both read as empty text, so an absent setting is
// treated like an empty one.
QString settingsText(const QString& field)
{
    db::Query& p = MainData->dbParameters;
    return p.isOpen() && p.hasField(field) ? p.value(field).toString() : QString();
}

} // namespace

// The three queries share the main connection, and nothing is opened here; Initialize() does that.
TfrmCategories::TfrmCategories(QWidget* parent)
    : TfrmZUKFrame(parent), QryCategories(MainData->MyConnection), QryCatRef(MainData->MyConnection),
      dbCategoryTree(MainData->MyConnection)
{
    // The region's categories as the shared list reads them, in a list of this screen's own: the
    // cart's region no longer moves this screen's tree or its current category.
    dbCategoryTree.setObjectName(QStringLiteral("dbCategoryTree"));
    dbCategoryTree.setSQL(MainData->dbCategories.sql());
    setObjectName(QStringLiteral("TfrmCategories"));
    QWidget* p = Panel;
    QryCategories.setObjectName(QStringLiteral("QryCategories"));
    QryCatRef.setObjectName(QStringLiteral("QryCatRef"));
    // Reads the category links of one product; the productid parameter is set each time the timer
    // fires.
    QryCatRef.setSQL(
        QStringLiteral("SELECT * FROM jos_vm_product_category_xref where product_id = :productid"));

    lblRegion = label(QStringLiteral("lblRegion"), QStringLiteral("Region / Customer :"), p);
    RegionEdit = new QComboBox(p);
    RegionEdit->setObjectName(QStringLiteral("RegionEdit"));
    lblRegion->setBuddy(RegionEdit);
    // activated fires only on the user's choice, so the setCurrentText calls in Initialize() and
    // chooseRegion() do not trigger a reload.
    connect(RegionEdit, &QComboBox::activated, this, [this] { RegionEditChange(); });

    lblFilter = label(QStringLiteral("lblFilter"), QStringLiteral("Filter Products :"), p);
    FilterEdit = new QLineEdit(p);
    FilterEdit->setObjectName(QStringLiteral("FilterEdit"));
    lblFilter->setBuddy(FilterEdit);
    SlowSearchTimer = new QTimer(this);
    SlowSearchTimer->setObjectName(QStringLiteral("SlowSearchTimer"));
    SlowSearchTimer->setSingleShot(true);
    // Each keystroke restarts this single-shot timer, so the filter is applied once, when typing
    // pauses for the interval that sys::searchDelay gives.
    SlowSearchTimer->setInterval(sys::searchDelay(500));
    connect(SlowSearchTimer, &QTimer::timeout, this, &TfrmCategories::SlowSearchTimerTimer);
    connect(FilterEdit, &QLineEdit::textChanged, this, [this] { SlowSearchTimer->start(); });

    lblCategoryFilter =
        label(QStringLiteral("lblCategoryFilter"), QStringLiteral("Show only products from category : "), p);
    CategoryFilter = new QComboBox(p);
    CategoryFilter->setObjectName(QStringLiteral("CategoryFilter"));
    lblCategoryFilter->setBuddy(CategoryFilter);
    connect(CategoryFilter, &QComboBox::activated, this, [this] { cxLookupComboBox1PropertiesChange(); });
    btnClearCategory = button(QStringLiteral("btnClearCategory"), QStringLiteral("Clear category filter"), p);
    connect(btnClearCategory, &QPushButton::clicked, this, &TfrmCategories::btnClearCategoryClick);

    ProductView = new ui::Grid(p);
    ProductView->setObjectName(QStringLiteral("ProductView"));
    ProductView->setAccessibleName(QStringLiteral("Products"));
    // product_id is a hidden column.
    m_products = new db::DatasetModel(
        &QryCategories,
        {db::gridColumn(QStringLiteral("product_sku"), QStringLiteral("SKU"), 150),
         db::gridColumn(QStringLiteral("product_name"), QStringLiteral("Product Name"), 300),
         [] {
             db::GridColumn c = db::gridColumn(QStringLiteral("product_id"));
             c.visible = false;
             return c;
         }(),
         [] {
             db::GridColumn c = db::gridColumn(QStringLiteral("active"), QStringLiteral("Active"), 60);
             c.alignment = Qt::AlignCenter;
             return c;
         }()},
        this);
    // An identity proxy keeps the rows one-to-one with the dataset, so view row numbers index
    // QryCategories directly; selectedProductIds() relies on this.
    auto* active = new ActiveColumn(this);
    active->activeColumn = m_products->columnOf(QStringLiteral("active"));
    active->setSourceModel(m_products);
    ProductView->setModel(active);
    ProductView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    ProductView->verticalHeader()->hide();
    ProductView->horizontalHeader()->setStretchLastSection(true);
    connect(ProductView->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            &TfrmCategories::ProductViewSelectionChanged);
    // Selection changes restart this timer, so a quick run of changes reads the category links
    // only once.
    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setSingleShot(true);
    Timer1->setInterval(sys::searchDelay(250));
    connect(Timer1, &QTimer::timeout, this, &TfrmCategories::Timer1Timer);

    CategoryView = new QTreeView(p);
    CategoryView->setObjectName(QStringLiteral("CategoryView"));
    CategoryView->setAccessibleName(QStringLiteral("Categories"));
    m_tree = new QStandardItemModel(this);
    m_tree->setHorizontalHeaderLabels({QStringLiteral("Category Name"), QStringLiteral("Order")});
    CategoryView->setModel(m_tree);
    CategoryView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CategoryView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    CategoryView->setSelectionBehavior(QAbstractItemView::SelectRows);
    CategoryView->setUniformRowHeights(true);
    CategoryView->header()->setStretchLastSection(false);
    CategoryView->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    connect(CategoryView, &QTreeView::clicked, this, &TfrmCategories::CategoryViewClick);
    // Keeps dbCategoryTree's current record on the focused category, which makeCurrentCategory()
    // and the dialogs work from.
    connect(CategoryView->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (current.isValid())
                    dbCategoryTree.locate(QStringLiteral("category_id"),
                                          current.siblingAtColumn(0).data(CategoryIdRole));
            });

    lblMultiselect =
        label(QStringLiteral("lblMultiselect"),
              QStringLiteral("Multiselect\nProducts and\nCategories with\nCTRL and SHIFT\ntogether "
                             "with\nMouse and Keyboard"),
              p);
    lblDoNotDeselect =
        label(QStringLiteral("lblDoNotDeselect"),
              QStringLiteral("Please do NOT\nDE-select the Main\ncategory when\nselecting the\nSub "
                             "category"),
              p);
    for (QLabel* l : {lblMultiselect, lblDoNotDeselect})
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    cxButton1 = button(QStringLiteral("cxButton1"), QStringLiteral("Edit Description"), p);
    btnAddRemove = button(QStringLiteral("btnAddRemove"), QStringLiteral("Add/Remove Category"), p);
    btnAssign = button(QStringLiteral("btnAssign"), QStringLiteral("Assign Category"), p);
    connect(cxButton1, &QPushButton::clicked, this, &TfrmCategories::cxButton1Click);
    connect(btnAddRemove, &QPushButton::clicked, this, &TfrmCategories::btnAddRemoveClick);
    connect(btnAssign, &QPushButton::clicked, this, &TfrmCategories::btnAssignClick);

    setTabOrder(RegionEdit, FilterEdit);
    setTabOrder(FilterEdit, CategoryFilter);
    setTabOrder(CategoryFilter, btnClearCategory);
    setTabOrder(btnClearCategory, ProductView);
    setTabOrder(ProductView, CategoryView);
    setTabOrder(CategoryView, cxButton1);
    setTabOrder(cxButton1, btnAddRemove);
    setTabOrder(btnAddRemove, btnAssign);
}

// Styles the screen, fills the regions from the main window's scope and selects its current entry.
// It then clears the text and category filters and resets the product statement. The lists are
// read only when the region is found.
void TfrmCategories::Initialize()
{
    const Look& look = currentLook();
    for (ui::ThemedButton* b : {btnClearCategory, cxButton1, btnAddRemove, btnAssign, btnSluiten})
        applyButtonLook(*b, look);
    for (QLabel* l : {lblRegion, lblFilter, lblCategoryFilter, lblMultiselect, lblDoNotDeselect}) {
        applyLabelLook(*l, look);
        l->setFont(shopFont(look, 13));
    }
    applyGridLook(*ProductView, look);
    ProductView->setFont(shopFont(look, 12));
    CategoryView->setFont(shopFont(look, 12));
    // The tree in the grids' colours: their header, their selection, and dark branch marks on its
    // light background whatever colour the panel's labels take.
    const ui::GridStyles styles = gridStyles(look);
    QPalette treePalette = CategoryView->palette();
    treePalette.setColor(QPalette::WindowText, QApplication::palette(CategoryView).color(QPalette::Text));
    if (styles.selection.background.isValid())
        treePalette.setColor(QPalette::Highlight, styles.selection.background);
    if (styles.selection.text.isValid())
        treePalette.setColor(QPalette::HighlightedText, styles.selection.text);
    CategoryView->setPalette(treePalette);
    QPalette headerPalette = treePalette;
    if (styles.header.background.isValid()) {
        headerPalette.setColor(QPalette::Button, styles.header.background);
        headerPalette.setColor(QPalette::Window, styles.header.background);
    }
    if (styles.header.text.isValid()) {
        headerPalette.setColor(QPalette::ButtonText, styles.header.text);
        headerPalette.setColor(QPalette::WindowText, styles.header.text);
    }
    CategoryView->header()->setPalette(headerPalette);
    if (styles.header.font)
        CategoryView->header()->setFont(*styles.header.font);

    RegionEdit->clear();
    RegionEdit->addItems(scopeEntries());
    const QString scope =
        MainForm && MainForm->RegionSelected ? MainForm->RegionSelected->currentText() : QString();
    RegionEdit->setCurrentText(scope);
    QryCategories.setFilterSQL(QString());
    dbCategoryTree.setFilterSQL(QString());
    m_filterCategory = 0;
    QryCategories.setSQL(catalogue::productStatement(0));
    if (chooseRegion(RegionEdit->currentText()))
        readRegionData();
}

// The category filter is dropped only when the region actually changes; choosing the same region
// keeps it.
void TfrmCategories::RegionEditChange()
{
    const int before = Region;
    if (!chooseRegion(RegionEdit->currentText()))
        return;
    // Categories belong to one region: another region's category would empty the list.
    if (Region != before && m_filterCategory != 0) {
        m_filterCategory = 0;
        QryCategories.setSQL(catalogue::productStatement(0));
    }
    readRegionData();
}

// The typed text is mapped onto a scope entry, and the box shows the mapped entry when it differs.
// The first region with that name sets Region. When none matches, a message is shown, the box goes
// back to the current Region's name, Region stays as it was, and the result is false.
bool TfrmCategories::chooseRegion(const QString& text)
{
    const QString name = catalogue::categoryRegionEntry(text, scopeEntries());
    if (name != text)
        RegionEdit->setCurrentText(name);
    // Every entry of the list is one of the user's own scope entries, so the region is looked up
    // among all regions: the data module's region list may hold only the main window's scope.
    for (const ScopeRegion& r : readRegions(MainData->MyConnection))
        if (r.name == name) {
            Region = r.id;
            return true;
        }
    ShowMessageDialog(this, catalogue::kRegionNotFound);
    // The region edited so far stays.
    for (const ScopeRegion& r : readRegions(MainData->MyConnection))
        if (r.id == Region)
            RegionEdit->setCurrentText(r.name);
    return false;
}

// The tree is rebuilt before the timer starts, so the timer's selection of the current product's
// categories lands on the new tree.
void TfrmCategories::readRegionData()
{
    QryCategories.setParam(QStringLiteral("region"), Region);
    runProductStatement();
    reloadCategories();
    Timer1->start();
}

// Closing and reopening runs the statement again with the current parameters.
void TfrmCategories::runProductStatement()
{
    QryCategories.setParam(catalogue::kProductCategoryParam, m_filterCategory);
    QryCategories.close();
    QryCategories.open();
}

// The list is reopened when it is closed or holds another region; otherwise a refresh rereads it
// in place. The tree and the filter box are rebuilt in both cases.
void TfrmCategories::reloadCategories()
{
    db::Query& categories = dbCategoryTree;
    if (categories.param(QStringLiteral("region")).toInt() != Region || !categories.isOpen()) {
        categories.setParam(QStringLiteral("region"), Region);
        categories.close();
        categories.open();
    } else {
        categories.refresh(); // after a dialog wrote
    }
    buildTree();
    fillCategoryFilter();
}

// Roots are placed first, then passes attach every node whose parent is already in the tree until
// a pass adds none; whatever remains is added at the top. For example, with A(1, parent 0), B(2,
// parent 1), C(3, parent 2), D(4, parent 5) and E(5, parent 4), A is a root, B and C hang under A
// in the first pass, and D and E end up at the top. The focused category is kept, or the first top
// row is focused, and the selection is cleared.
void TfrmCategories::buildTree()
{
    db::Query& categories = dbCategoryTree;
    const int focused = focusedCategoryId();
    struct Node
    {
        int id;
        int parent;
        QString name;
        int order;
    };
    QList<Node> nodes;
    QSet<int> ids;
    const int cId = categories.fieldIndex(QStringLiteral("category_id"));
    const int cParent = categories.fieldIndex(QStringLiteral("parent_id"));
    const int cName = categories.fieldIndex(QStringLiteral("category_name"));
    const int cOrder = categories.fieldIndex(QStringLiteral("list_order"));
    for (int row = 0; row < categories.recordCount(); ++row) {
        nodes.append({categories.valueAt(row, cId).toInt(), categories.valueAt(row, cParent).toInt(),
                      categories.stringAt(row, cName), categories.valueAt(row, cOrder).toInt()});
        ids.insert(nodes.last().id);
    }
    m_tree->removeRows(0, m_tree->rowCount());
    // A node whose parent is not among the region's categories stands at the top, as do nodes
    // caught in a parent loop; children follow in list_order.
    QHash<int, QStandardItem*> items;
    QList<bool> placed(nodes.size(), false);
    auto make = [&](const Node& n) {
        auto* name = new QStandardItem(n.name);
        name->setData(n.id, CategoryIdRole);
        name->setData(n.parent, ParentIdRole);
        auto* order = new QStandardItem(QString::number(n.order));
        order->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        items.insert(n.id, name);
        return QList<QStandardItem*>{name, order};
    };
    for (int i = 0; i < nodes.size(); ++i)
        if (!ids.contains(nodes[i].parent) || nodes[i].parent == nodes[i].id) {
            m_tree->appendRow(make(nodes[i]));
            placed[i] = true;
        }
    for (bool progress = true; progress;) {
        progress = false;
        for (int i = 0; i < nodes.size(); ++i)
            if (!placed[i] && items.contains(nodes[i].parent)) {
                items.value(nodes[i].parent)->appendRow(make(nodes[i]));
                placed[i] = progress = true;
            }
    }
    for (int i = 0; i < nodes.size(); ++i)
        if (!placed[i])
            m_tree->appendRow(make(nodes[i]));
    CategoryView->expandAll();
    CategoryView->header()->resizeSection(1, 60);
    if (!focusCategory(focused) && m_tree->rowCount() > 0)
        focusCategory(m_tree->index(0, 0).data(CategoryIdRole).toInt());
    CategoryView->selectionModel()->clearSelection();
}

// The first entry has empty text and id 0, meaning no category filter. The previous filter
// category is selected again if the region has it; otherwise the blank entry shows.
void TfrmCategories::fillCategoryFilter()
{
    db::Query& categories = dbCategoryTree;
    CategoryFilter->clear();
    CategoryFilter->addItem(QString(), 0);
    const int cId = categories.fieldIndex(QStringLiteral("category_id"));
    const int cName = categories.fieldIndex(QStringLiteral("category_name"));
    for (int row = 0; row < categories.recordCount(); ++row)
        CategoryFilter->addItem(categories.stringAt(row, cName), categories.valueAt(row, cId).toInt());
    const int at = CategoryFilter->findData(m_filterCategory);
    CategoryFilter->setCurrentIndex(at < 0 ? 0 : at);
}

QList<int> TfrmCategories::selectedCategoryIds() const
{
    QList<int> out;
    // selectedRows(0) gives one index per fully selected row in column 0, where the ids are
    // stored.
    QModelIndexList rows = CategoryView->selectionModel()->selectedRows(0);
    for (const QModelIndex& i : rows)
        out << i.data(CategoryIdRole).toInt();
    return out;
}

int TfrmCategories::focusedCategoryId() const
{
    const QModelIndex i = CategoryView->currentIndex();
    return i.isValid() ? i.siblingAtColumn(0).data(CategoryIdRole).toInt() : 0;
}

// Moves the focus to the category without changing the selection (NoUpdate) and moves the list's
// record there. It returns false for id 0, for an empty tree and for an id not in the tree.
bool TfrmCategories::focusCategory(int categoryId)
{
    if (categoryId == 0 || m_tree->rowCount() == 0)
        return false;
    const QModelIndexList found = m_tree->match(m_tree->index(0, 0), CategoryIdRole, categoryId, 1,
                                                Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return false;
    CategoryView->selectionModel()->setCurrentIndex(found.first(), QItemSelectionModel::NoUpdate);
    dbCategoryTree.locate(QStringLiteral("category_id"), categoryId);
    return true;
}

// Ids not found in the tree are skipped.
void TfrmCategories::selectCategories(const QList<int>& ids)
{
    QItemSelectionModel* sel = CategoryView->selectionModel();
    sel->clearSelection();
    for (int id : ids) {
        const QModelIndexList found =
            m_tree->match(m_tree->index(0, 0), CategoryIdRole, id, 1, Qt::MatchExactly | Qt::MatchRecursive);
        if (!found.isEmpty())
            sel->select(found.first(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
    }
}

// Returns an empty list when the dataset has no product_id field.
QList<int> TfrmCategories::selectedProductIds() const
{
    QList<int> out;
    const int cId = QryCategories.fieldIndex(QStringLiteral("product_id"));
    if (cId < 0)
        return out;
    for (const QModelIndex& i : ProductView->selectionModel()->selectedRows())
        out << QryCategories.valueAt(i.row(), cId).toInt();
    return out;
}

void TfrmCategories::ProductViewSelectionChanged()
{
    Timer1->start();
}

// Reads the links of the query's current record, not of the whole selection. A closed or empty
// product list just clears the tree's selection.
void TfrmCategories::Timer1Timer()
{
    Timer1->stop();
    if (!QryCategories.isOpen() || QryCategories.isEmpty()) {
        CategoryView->selectionModel()->clearSelection();
        return;
    }
    QryCatRef.setParam(QStringLiteral("productid"), QryCategories.value(QStringLiteral("product_id")));
    QryCatRef.close();
    QryCatRef.open();
    QList<int> ids;
    for (QryCatRef.first(); !QryCatRef.eof(); QryCatRef.next())
        ids << QryCatRef.field(QStringLiteral("category_id")).asInt();
    selectCategories(ids);
}

// Clicking a subcategory adds its parent to the selection if it is missing, and never removes
// anything. Parent 0 marks a top-level category.
void TfrmCategories::CategoryViewClick()
{
    const QModelIndex focused = CategoryView->currentIndex();
    if (!focused.isValid())
        return;
    // A subcategory is always assigned together with its parent.
    const int parent = focused.siblingAtColumn(0).data(ParentIdRole).toInt();
    if (parent == 0)
        return;
    const QModelIndexList found =
        m_tree->match(m_tree->index(0, 0), CategoryIdRole, parent, 1, Qt::MatchExactly | Qt::MatchRecursive);
    if (found.isEmpty())
        return;
    QItemSelectionModel* sel = CategoryView->selectionModel();
    if (!sel->isSelected(found.first()))
        sel->select(found.first(), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

// An open list is filtered as it stands; a closed one is run with the filter.
void TfrmCategories::SlowSearchTimerTimer()
{
    SlowSearchTimer->stop();
    const db::Condition c = catalogue::productTextFilter(FilterEdit->text());
    QryCategories.setFilterSQL(c.sql, c.values);
    if (!QryCategories.isOpen())
        runProductStatement();
}

// Replaces the statement with one for the chosen category, with 0 meaning all, and sets the region
// again before running it.
void TfrmCategories::cxLookupComboBox1PropertiesChange()
{
    const int category = CategoryFilter->currentData().toInt();
    m_filterCategory = category;
    QryCategories.setSQL(catalogue::productStatement(category));
    QryCategories.setParam(QStringLiteral("region"), Region);
    runProductStatement();
}

void TfrmCategories::btnClearCategoryClick()
{
    CategoryFilter->setCurrentIndex(0);
    cxLookupComboBox1PropertiesChange();
    // The text-filter timer is restarted, so the search text is applied again after the pause.
    SlowSearchTimer->start();
}

// Exactly one category must be selected. If it is no longer in the list, the tree is reloaded and
// no dialog opens.
void TfrmCategories::cxButton1Click()
{
    const QList<int> selected = selectedCategoryIds();
    if (selected.isEmpty()) {
        ShowMessageDialog(this, catalogue::kEditNeedsCategory);
        return;
    }
    if (selected.size() > 1) {
        ShowMessageDialog(this, catalogue::kEditOneCategory);
        return;
    }
    // The one selected category is the one renamed, wherever the focus stands.
    if (!makeCurrentCategory(selected.first())) {
        reloadCategories(); // gone meanwhile
        return;
    }
    if (ShowEditCategoryDialog(*this) == mrOk)
        reloadCategories();
}

void TfrmCategories::btnAddRemoveClick()
{
    // Works from the focused category, not the selection. With no focus (0) the dialog still
    // opens; with a focused category that has vanished, only the tree is reloaded.
    const int focused = focusedCategoryId();
    if (!makeCurrentCategory(focused) && focused != 0) {
        reloadCategories();
        return;
    }
    if (ShowAddRemoveCategoryDialog(*this) == mrOk)
        reloadCategories();
}

// A category id of 0 returns false without moving the record.
bool TfrmCategories::makeCurrentCategory(int categoryId)
{
    // Another region's rows may stand in it since the region was chosen.
    db::Query& categories = dbCategoryTree;
    if (!categories.isOpen() || categories.param(QStringLiteral("region")).toInt() != Region) {
        categories.setParam(QStringLiteral("region"), Region);
        categories.close();
        categories.open();
    }
    return categoryId != 0 && categories.locate(QStringLiteral("category_id"), categoryId);
}

// The refusal check weighs the CategorieEdit setting, the main window's scope, the edition key and
// the number of scope entries. At least one category is needed, and the selected products are
// passed as they are. The button is disabled and the wait cursor shown during the write. A
// WorkFailed is shown after the cursor is restored.
void TfrmCategories::btnAssignClick()
{
    const QString scope =
        MainForm && MainForm->RegionSelected ? MainForm->RegionSelected->currentText() : QString();
    const QString edition = MainForm ? MainForm->editionKey() : QString();
    if (catalogue::assignmentRefused(settingsText(QStringLiteral("CategorieEdit")), scope, edition,
                                     static_cast<int>(scopeEntries().size()))) {
        ShowMessageDialog(this, catalogue::kAssignNeedsAllRegions);
        return;
    }
    const QList<int> categories = selectedCategoryIds();
    if (categories.isEmpty()) {
        ShowMessageDialog(this, catalogue::kAssignNeedsCategory);
        return;
    }
    btnAssign->setText(QStringLiteral("Please Wait..."));
    btnAssign->setEnabled(false);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    std::optional<QString> failure;
    try {
        catalogue::assignCategories(MainData->MyConnection, selectedProductIds(), categories);
    } catch (const db::WorkFailed& e) {
        failure = e.message();
    }
    QApplication::restoreOverrideCursor();
    if (failure)
        ShowMessageDialog(this, *failure);
    btnAssign->setText(QStringLiteral("Assign Category"));
    btnAssign->setEnabled(true);
}

void TfrmCategories::resizeEvent(QResizeEvent* event)
{
    TfrmZUKFrame::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int hintW = 150;
    // The tree takes two fifths of the width left after the margins and the hint column, between
    // 260 and 420, and the products get the rest. For example, at width 1000: (1000−40−150)×2/5 =
    // 324, the list is 1000−16−324−12−150−12 = 486 wide, and the tree starts at 506.
    const int treeW = std::clamp((w - 40 - hintW) * 2 / 5, 260, 420);
    const int listW = w - 16 - treeW - 12 - hintW - 12;
    const int treeX = 8 + listW + 12;
    const int top = 112;
    const int bottom = h - 50;
    lblRegion->setGeometry(8, 12, 160, 24);
    RegionEdit->setGeometry(170, 12, 260, 26);
    lblFilter->setGeometry(8, 44, 160, 24);
    FilterEdit->setGeometry(170, 44, 260, 26);
    lblCategoryFilter->setGeometry(8, 76, 260, 24);
    // The filter box is at least 160 wide; at width 1000, 486−270−170 is 46, so it takes 160.
    CategoryFilter->setGeometry(270, 76, std::max(160, listW - 270 - 170), 26);
    btnClearCategory->setGeometry(CategoryFilter->geometry().right() + 8, 74, 160, 30);
    ProductView->setGeometry(8, top, listW, bottom - top);
    CategoryView->setGeometry(treeX, top, treeW, bottom - top);
    lblMultiselect->setGeometry(treeX + treeW + 12, top, hintW, 130);
    lblDoNotDeselect->setGeometry(treeX + treeW + 12, top + 150, hintW, 110);
    const int by = h - 40;
    cxButton1->setGeometry(treeX, by, 130, 30);
    btnAddRemove->setGeometry(treeX + 138, by, 160, 30);
    btnAssign->setGeometry(8, by, 160, 30);
}

} // namespace zuk
