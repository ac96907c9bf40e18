// The shop's category tree: its rows, counts and focused node.

#include "db/Field.h"
#include "shop/TfrmShoppingCart.h"
#include "shop/TfrmShoppingCartCommon.h"
#include "shop/core/CategoryTree.h"

#include <QLabel>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QStandardItemModel>
#include <QTimer>
#include <QTreeView>

namespace zuk {

using namespace shopframe;

namespace {

constexpr int CategoryIdRole = Qt::UserRole + 1;

// The style marks the focused node only after a key has moved the focus inside the window, and
// then faintly: a solid ring shows the node the arrow keys start from as soon as the tree is entered.
class CategoryNodePainter : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::paint(painter, option, index);
        if (!(option.state & QStyle::State_HasFocus))
            return;
        const QColor ring = option.palette.color(option.state & QStyle::State_Selected
                                                     ? QPalette::HighlightedText
                                                     : QPalette::Highlight);
        painter->save();
        painter->setPen(QPen(ring, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(QRectF(option.rect).adjusted(1, 1, -1, -1));
        painter->restore();
    }
};

} // namespace

void TfrmShoppingCart::showCategoryFocus()
{
    CategoryView->setItemDelegate(new CategoryNodePainter(CategoryView));
}

// ---- category tree ----

void TfrmShoppingCart::buildTreeOnceCardsShown()
{
    if (m_treePending && !m_cards->picturesPending())
        buildCategoryTree();
}

void TfrmShoppingCart::buildCategoryTree()
{
    m_treePending = false;
    // The region's categories are the rows of dbCategories, read by Initialize; only the counts are
    // read here. Another screen may have pointed the shared dataset at its own region meanwhile.
    db::Query& categories = MainData->dbCategories;
    if (!categories.isOpen() || categories.param(QStringLiteral("region")).toInt() != m_region->id()) {
        categories.setParam(QStringLiteral("region"), m_region->id());
        categories.refresh();
    }
    const QList<shop::ShopCategory> rows = shop::buildShopCategories(
        shop::regionCategoriesFrom(categories),
        shop::countProductsPerCategory(MainData->MyConnection, m_region->id(), inStockView()),
        userText("catagory_id").toInt());
    shop::fillShopCategoryTable(MainData->dbShopCat, rows);

    m_restoringCategory = true;
    m_tree->removeRows(0, m_tree->rowCount());
    QList<QStandardItem*> parents;
    for (const shop::ShopCategoryNode& node : shop::shopCategoryDisplayOrder(rows)) {
        auto* name = new QStandardItem(node.category.description);
        name->setData(node.category.categoryId, CategoryIdRole);
        auto* items = new QStandardItem(QString::number(node.category.items));
        items->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        parents.resize(node.depth + 1);
        if (node.depth == 0)
            m_tree->appendRow({name, items});
        else
            parents[node.depth - 1]->appendRow({name, items});
        parents[node.depth] = name;
    }
    CategoryView->expandAll();
    const QModelIndex root = m_tree->index(0, 0);
    CategoryView->setCurrentIndex(root);
    m_lastCategory = root;
    m_restoringCategory = false;
    lblCreating->hide();
    CategoryView->show();
}

int TfrmShoppingCart::focusedCategoryId() const
{
    const QModelIndex i = CategoryView->currentIndex();
    // Until the tree is built its root stands focused: the user's own category.
    return i.isValid() ? i.siblingAtColumn(0).data(CategoryIdRole).toInt() : userText("catagory_id").toInt();
}

void TfrmShoppingCart::focusCategory(int categoryId)
{
    const QModelIndexList found = m_tree->match(m_tree->index(0, 0), CategoryIdRole, categoryId, 1,
                                                Qt::MatchExactly | Qt::MatchRecursive);
    if (!found.isEmpty())
        CategoryView->setCurrentIndex(found.first());
}

void TfrmShoppingCart::CategoryViewFocusedNodeChanged()
{
    if (m_restoringCategory)
        return;
    if (!guardQuantities()) {
        // Back to the node the user came from, without asking again.
        m_restoringCategory = true;
        CategoryView->setCurrentIndex(m_lastCategory);
        m_restoringCategory = false;
        TimerCategoryFocus->stop();
        return;
    }
    m_lastCategory = CategoryView->currentIndex();
    TimerSlowSearchTimer();
}

} // namespace zuk
