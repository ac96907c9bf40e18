/*
 * Lets the user pick one region from a list and returns its text. The list holds
 * regionDialogEntries made from the chooser entries, drawn by RegionRowDelegate in the look's
 * colours at a fixed row height, and starts with no current row. OK, Enter or a double-click end
 * the dialog with mrOk, and Cancel ends it with mrCancel. chosen then yields a value only for an
 * item that is both current and selected, so OK with nothing picked still returns no region.
 */
#include "shell/TdlgRegion.h"

#include "shell/LookWidgets.h"
#include "shell/Scope.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "ui/GradientPanel.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zuk {

namespace {

constexpr int TextPixelSize = 14;

// The fallback is used whenever the look's colour converts to an invalid QColor.
QColor orFallback(const QColor& c, const QColor& fallback)
{
    return c.isValid() ? c : fallback;
}

// Rows drawn by hand: the selected one in the hot button colours, the others alternating the colours
// of the Even (first row) and Odd styles.
class RegionRowDelegate : public QStyledItemDelegate
{
public:
    RegionRowDelegate(const Look& look, QObject* parent) : QStyledItemDelegate(parent), m_look(look) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const bool selected = option.state.testFlag(QStyle::State_Selected);
        // Row 0 takes Even, row 1 Odd, then they alternate.
        const Style& style = index.row() % 2 == 0 ? m_look.Even : m_look.Odd;
        const QPalette& pal = option.palette;
        QColor back;
        QColor text;
        if (selected) {
            // The selected row ignores the Even/Odd style and uses the hot button colours, or the
            // palette's highlight colours where those are invalid.
            back = orFallback(toQColor(m_look.ColorButtonHot), pal.color(QPalette::Highlight));
            text = orFallback(toQColor(m_look.ColorButtonHotText), pal.color(QPalette::HighlightedText));
        } else {
            // The style's colour only: its text colour (the button colour in most looks) is too faint
            // on the light row colours to read.
            back = orFallback(toQColor(style.color), pal.color(QPalette::Base));
            text = pal.color(QPalette::Text);
        }
        painter->save();
        // The whole cell is filled first, so none of the default item background shows; the text
        // is inset 8 pixels on each side.
        painter->fillRect(option.rect, back);
        painter->setPen(text);
        painter->setFont(option.font);
        painter->drawText(option.rect.adjusted(8, 0, -8, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          index.data(Qt::DisplayRole).toString());
        if (option.state.testFlag(QStyle::State_HasFocus)) {
            QPen pen(text);
            pen.setStyle(Qt::DotLine);
            painter->setPen(pen);
            // The rectangle is one pixel in from the right and bottom, so the dotted focus frame
            // stays inside the cell.
            painter->drawRect(option.rect.adjusted(0, 0, -1, -1));
        }
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Keeps the default width but makes every row RowHeight tall, which suits the list's
        // uniform item sizes.
        return {QStyledItemDelegate::sizeHint(option, index).width(), TdlgRegion::RowHeight};
    }

private:
    // Held by reference, so the Look must outlive the list that owns this delegate.
    const Look& m_look;
};

} // namespace

TdlgRegion::TdlgRegion(QWidget* owner, const Look& look, const QStringList& chooserEntries)
    : BorderlessDialog(owner)
{
    setObjectName(QStringLiteral("dlgRegion"));
    setWindowTitle(QStringLiteral("First please choose a region :"));

    Label1 = new QLabel(QStringLiteral("First please choose a region :"), Panel);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setFont(shopFont(look, 16));
    Regions = new QListWidget(Panel);
    Regions->setObjectName(QStringLiteral("Regions"));
    Regions->setFont(shopFont(look, TextPixelSize));
    // Parented to the list, so the delegate is freed with it.
    Regions->setItemDelegate(new RegionRowDelegate(look, Regions));
    Regions->setUniformItemSizes(true);
    Regions->addItems(regionDialogEntries(chooserEntries));
    // Row -1 leaves no row current, so a pick needs a click or a key.
    Regions->setCurrentRow(-1);
    Label1->setBuddy(Regions);
    Label2 = new QLabel(QStringLiteral("Double-Click a region for fast selection."), Panel);
    Label2->setObjectName(QStringLiteral("Label2"));
    applyLabelLook(*Label2, look);

    btnOK = new ui::ThemedButton(QStringLiteral("OK"), Panel);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnCancel = new ui::ThemedButton(QStringLiteral("Cancel"), Panel);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    for (ui::ThemedButton* b : {btnOK, btnCancel}) {
        applyButtonLook(*b, look);
        b->setMinimumSize(100, 32);
    }
    btnOK->setDefault(true);
    connect(btnOK, &QPushButton::clicked, this, [this] { done(mrOk); });
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    // A double-click selects the row and closes the dialog in one step.
    connect(Regions, &QListWidget::itemDoubleClicked, this, [this] { done(mrOk); });

    auto* layout = new QVBoxLayout(Panel);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(8);
    layout->addWidget(Label1);
    layout->addWidget(Regions, 1);
    layout->addWidget(Label2);
    layout->addSpacing(8);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addSpacing(24);
    buttons->addWidget(btnCancel);
    buttons->addStretch();
    layout->addLayout(buttons);

    applyGradient(*Panel, look);
    setFixedSize(DesignWidth, DesignHeight);
    Regions->setFocus();
}

std::optional<QString> TdlgRegion::chosen() const
{
    const QListWidgetItem* item = Regions->currentItem();
    // Both tests are needed: with no current row there is no item, and the current row may still
    // be unselected.
    if (!item || !item->isSelected())
        return std::nullopt;
    return item->text();
}

std::optional<QString> ShowRegionDialog(QWidget* owner, const QStringList& chooserEntries)
{
    TdlgRegion dialog(owner, currentLook(), chooserEntries);
    // Any result but mrOk, Cancel included, yields no region; only after OK is chosen asked for
    // the pick.
    if (ui::runModal(dialog) != mrOk)
        return std::nullopt;
    return dialog.chosen();
}

} // namespace zuk
