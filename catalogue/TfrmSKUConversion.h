#pragma once

#include "db/Query.h"
#include "shell/TfrmZUKFrame.h"

#include <QHash>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QSpinBox;
class QTabWidget;
class QTimer;
class QToolButton;
class QWidget;

namespace db {
class Dataset;
}

namespace ui {
class EditableGridModel;
class Grid;
class ThemedButton;
} // namespace ui

namespace zuk {

// The tables the server-side processes read about SKUs, edited in place: SKU conversions, order
// types with the confirmation mail's logo and button colour, SKUs fulfilled by external suppliers,
// and composite products with their parts. A row is written when the user leaves it or saves it.
class TfrmSKUConversion : public TfrmZUKFrame
{
    Q_OBJECT
public:
    explicit TfrmSKUConversion(QWidget* parent = nullptr);
    ~TfrmSKUConversion() override;

    void Initialize();

    // "SKU Conversie"
    void btnConversieAddClick();
    void btnConversieDeleteClick();
    void btnConversieSaveClick();
    // "Ordertype"
    void btnOrderTypeAddClick();
    void btnOrderTypeRemoveClick();
    void btnOrderTypeSaveClick();
    // The logo of the current order type from a picture file (false when it is no picture), or
    // cleared; the button colour as hexadecimal notation or an HTML colour name (false when it is
    // neither). Each is written at once.
    bool LogoLoad(const QString& fileName);
    void LogoClear();
    bool KleurKnopChange(const QString& colour);
    // "External Supplier"
    void btnAddExternalClick();
    void btnRemoveExternalClick();
    void btnSaveExternalClick();
    // "Samengestelde producten"
    void btnAddCompositeClick();
    void btnAddPartClick();
    void btnRemovePartClick();
    void ZoekFilterTimer();

    QTabWidget* PageControlConversion;
    QWidget* TabSKUConversie;
    QWidget* TabOrderType;
    QWidget* TabExternal;
    QWidget* TabSamengesteld;

    ui::Grid* ConversieView;
    ui::ThemedButton* btnConversieAdd;
    ui::ThemedButton* btnConversieDelete;
    ui::ThemedButton* btnConversieSave;

    ui::Grid* GridView;
    QLabel* Logo;
    QLabel* lblKleurKnop;
    QLineEdit* KleurKnop;
    QToolButton* btnKleurKies;
    QLabel* KleurVoorbeeld;
    ui::ThemedButton* btnOrderTypeAdd;
    ui::ThemedButton* btnOrderTypeRemove;
    ui::ThemedButton* btnOrderTypeSave;

    ui::Grid* GridExternal;
    ui::ThemedButton* btnAddExternal;
    ui::ThemedButton* btnRemoveExternal;
    ui::ThemedButton* btnSaveExternal;

    QLineEdit* ZoekFilter;
    QComboBox* FilterRegio;
    ui::Grid* BomView;
    ui::Grid* BomPartsView;
    QPlainTextEdit* BomNote;
    QComboBox* SamengesteldEdit;
    QComboBox* OnderDeelEdit;
    QSpinBox* AantalEdit;
    ui::ThemedButton* btnAddComposite;
    ui::ThemedButton* btnAddPart;
    ui::ThemedButton* btnRemovePart;
    QTimer* ZoekTimer;

    db::Query dbSKUConversie;
    db::Query dbSKUExternal;
    db::Query QryBom;
    db::Query QryBomParts;
    // The products the two SKU choosers offer: this screen's own list, which no other screen's
    // search or refresh moves.
    db::Query dbProductChoice;

    void TabSheetClosing(QObject* send, bool& allowChange) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The order type's mail logo and button colour, beside the grid.
    static constexpr const char* kFieldLogo = "confirmationimage";
    static constexpr const char* kFieldColour = "emailknopkleur";

    QWidget* buildConversionPage();
    QWidget* buildOrderTypePage();
    QWidget* buildExternalPage();
    QWidget* buildCompositePage();
    // Runs a write on the dataset; a refusal is shown and the row stays in edit for correction.
    // False on refusal.
    bool guarded(db::Dataset& dataset, const std::function<void()>& write);
    void bindGrid(ui::Grid* grid, ui::EditableGridModel* model, db::Dataset& dataset);
    void makeEditable(ui::EditableGridModel* model, const QStringList& fields);
    void refuseMovesWithMessage(ui::Grid* grid);
    void showOrderTypeExtras();
    void chooseLogoFile();
    void chooseColour();
    void applyCompositeFilter();
    void postPending();
    // Writes the rows still in edit; on a refusal shows why, brings that row's grid forward and
    // answers false.
    bool savePending();
    QString chosenSku(QComboBox* chooser) const;
    // Reads the choosers' list again, each chooser keeping the SKU it holds.
    void rereadProductChoice();

    ui::EditableGridModel* m_conversion = nullptr;
    ui::EditableGridModel* m_orderTypes = nullptr;
    ui::EditableGridModel* m_external = nullptr;
    ui::EditableGridModel* m_parts = nullptr;
    QHash<QComboBox*, QString> m_chosen; // each chooser's SKU, as the person picked it
};

} // namespace zuk
