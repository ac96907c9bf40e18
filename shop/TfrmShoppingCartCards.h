#pragma once

// The product cards of the shop: a list model over the selection dataset whose pictures are read
// only for the cards that are painted (one statement per batch, decoded once and cached), and the
// painter of a card that reports clicks on its parts. The quantity is edited through the grid kit: a
// stepper whose buttons and editor sit where the card paints them.

#include "ui/GridEditDelegate.h"

#include <QAbstractListModel>
#include <QCache>
#include <QFont>
#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QSet>
#include <QStyledItemDelegate>

namespace db {
class Connection;
class Dataset;
} // namespace db

namespace zuk {

struct Look;

class ShopCardModel : public QAbstractListModel
{
    Q_OBJECT
public:
    enum Role
    {
        SkuRole = Qt::UserRole + 1,
        NameRole,
        StockRole,
        ReservationRole,
        PriceRole,
        QuantityRole,
        PackagingRole,
        ProductIdRole,
        PictureRole, // QPixmap, null while it is being read or when there is none
    };

    ShopCardModel(db::Dataset& selection, db::Connection& connection, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // A typed quantity is handed on (quantityTyped), not stored here: the shop judges and writes it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // The cards the selection has not read yet, a page at a time as the view scrolls to the end.
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

    // A quantity written to userselection, shown until the selection is read again.
    void setQuantity(int row, qint64 quantity);
    // Reads the pictures asked for since the last batch (normally on the next event-loop turn).
    void loadPendingPictures();
    // Pictures read from the server so far (for tests and measurements).
    int picturesRead() const { return m_picturesRead; }
    // Pictures asked for by a paint and not read yet.
    bool picturesPending() const { return !m_pending.isEmpty(); }
    // The font the quantity is typed in.
    void setQuantityFont(const QFont& font) { m_quantityFont = font; }
    // Told for a typed quantity beyond what the selection holds.
    static QString tooLargeWords();

signals:
    // Reading the next cards for the view failed; the cards held stay.
    void fetchFailed(const QString& detail);
    // A figure was typed into a card's quantity (already a whole number, or blank).
    void quantityTyped(int row, const QString& text);

private:
    void datasetReset();
    QString skuAt(int row) const;

    db::Dataset& m_selection;
    db::Connection& m_connection;
    QHash<QString, qint64> m_quantities; // written since the last read of the selection
    mutable QCache<QString, QPixmap> m_pictures;
    mutable QSet<QString> m_none;    // SKUs without a (readable) picture
    mutable QSet<QString> m_pending; // asked for, not read yet
    mutable bool m_scheduled = false;
    int m_picturesRead = 0;
    int m_rows = 0;
    QFont m_quantityFont;
};

// Which part of a card a point is on.
enum class CardPart
{
    None,
    Picture,
    Name,
    Quantity,
    Increase, // quantity button 0
    Decrease, // quantity button 1
    IntoCart, // quantity button 2
};

struct CardItems
{
    bool stock = true;       // "AV Stock "
    bool reservation = true; // "RES Stock"
    bool price = true;       // "Price"
    int textGroupWidth = 250;
    int cardWidth = 0; // the view's width, so that a card never needs a horizontal scroll
};

// Paints a card; the quantity's editing and its "+" and "-" are the grid kit's (ui::editWithKit over
// this painter, with stepperLook()).
class ShopCardPainter : public QStyledItemDelegate
{
    Q_OBJECT
public:
    ShopCardPainter(const Look& look, QObject* parent = nullptr);

    static constexpr int CardHeight = 124; // side by side; a stacked card is taller

    // A card too narrow for the figures beside the name stacks them under it.
    static bool isStacked(int cardWidth);
    static int cardHeight(int cardWidth, const CardItems& items);

    void setItems(const CardItems& items) { m_items = items; }
    const CardItems& items() const { return m_items; }

    // Where each part lies in a card's rectangle.
    static CardPart partAt(const QRect& card, const QPoint& pos, const CardItems& items);
    static QRect partRect(const QRect& card, CardPart part, const CardItems& items);
    // Where "AV Stock ", "RES Stock" and "Price" stand, one row each as shown.
    static QRect figuresRect(const QRect& card, const CardItems& items);
    // The kit's stepper placed on the card's own "+", "-" and quantity box.
    ui::StepperLook stepperLook() const;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

signals:
    // A click on the picture, the name, the quantity box or "Add to cart" ("+" and "-" are the kit's).
    void partClicked(int row, CardPart part);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    const Look& m_look;
    CardItems m_items;
};

// The list statement of the selection without its picture column and picture join: the cards read
// pictures themselves, for the cards in view only.
QString selectionWithoutPictures(const QString& sql);
// The statements the cards read their pictures with, to prepare ahead.
QStringList cardPictureStatements();

} // namespace zuk
