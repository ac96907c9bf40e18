/*
 * Builds and runs the dialog that creates or edits one delivery address. The constructor turns
 * each entry of kRows into a grid row with a caption, an optional mark and an editor: a
 * length-limited line edit, the country combo or the sender-comment memo. Editors are kept by
 * field in m_editors and in row order in m_order; setText and fill write values into them, and
 * entry() reads them back into an AddressEntry. Save checks that entry with AddressRules and then
 * inserts it or saves the edit, remembering the saved id. ShowNewAddressDialog takes the address
 * list's current row for an edit, runs the dialog modally and afterwards moves the list onto the
 * saved row.
 */
#include "shop/TdlgNewAddress.h"

#include "shell/ColorValue.h"
#include "shell/LookWidgets.h"
#include "shell/MainData.h"
#include "shell/MainForm.h"
#include "shell/Session.h"
#include "shell/SharedDialogs.h"
#include "shell/UiContext.h"
#include "shop/core/AddressBook.h"
#include "shop/core/AddressError.h"
#include "sys/Seams.h"
#include "ui/GradientPanel.h"
#include "ui/MemoEdit.h"
#include "ui/ModalRunner.h"
#include "ui/ThemedButton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextCursor>
#include <QVBoxLayout>
#include <algorithm>

namespace zuk {

using shop::AddressField;

namespace {

// Static description of one grid row. The order of kRows is both the order shown on screen and the
// order Enter moves through, because the constructor appends each editor to m_order in that order.
struct RowText
{
    AddressField field;
    const char* name;    // the row's object name
    const char* caption; // without the mark
    // A mark of 0 adds no mark label, and the caption then fills column 0 on its own.
    char mark;           // '+', '*' or 0
    const char* hint;
};

// Country and SenderComment get their own editor types in the constructor; every other field gets
// a QLineEdit.
const RowText kRows[] = {
    {AddressField::Reference, "GridRef", "Reference :", 0, nullptr},
    {AddressField::Company, "GridCompany", "Company", '+', nullptr},
    {AddressField::Title, "GridTitle", "Title", 0, "Mr, Mrs, Dr."},
    {AddressField::LastName, "GridLastName", "Last Name", '+', nullptr},
    {AddressField::FirstName, "GridFirstName", "First Name", 0, nullptr},
    {AddressField::MiddleName, "GridMiddleName", "Middle Name", 0, "van, van der, de"},
    {AddressField::Address1, "GridAddress1", "Address line 1", '*', nullptr},
    {AddressField::Address2, "GridAddress2", "Address line 2", 0, nullptr},
    {AddressField::Zip, "GridZip", "Zip", '*', nullptr},
    {AddressField::City, "GridCity", "City", 0, nullptr},
    {AddressField::Country, "GridCountry", "Country", '*', nullptr},
    {AddressField::Phone, "GridPhone", "Phone number", '*', nullptr},
    {AddressField::Fax, "GridFax", "Fax number", 0, nullptr},
    {AddressField::Email, "GridEmail", "Email adress", 0, nullptr},
    {AddressField::Vat, "GridVat", "VAT code", 0, nullptr},
    {AddressField::SenderComment, "GridSenderComment", "Extra Sendercomment", 0, nullptr},
};

// Minimum width of column 0, so that captions and the right-aligned marks line up across all rows.
constexpr int HeaderWidth = 200;

} // namespace

// Builds the title, the card of rows, the legends, the checkbox and the buttons, then fills the
// editors. fill runs last because it needs every editor and the country list to exist.
TdlgNewAddress::TdlgNewAddress(QWidget* owner, bool isNew, const shop::StoredAddress& stored)
    : BorderlessDialog(owner), m_isNew(isNew), m_stored(stored)
{
    setObjectName(QStringLiteral("dlgNewAddress"));
    setWindowTitle(isNew ? QStringLiteral("New delivery Address")
                         : QStringLiteral("Edit Current selected Address"));
    const Look& look = currentLook();
    Panel->setGradient(toQColor(look.ColorStatusStart), toQColor(look.ColorGradientStop));

    // Takes its text from windowTitle(), so it has to follow the setWindowTitle call above.
    cxLabel1 = new QLabel(windowTitle(), Panel);
    cxLabel1->setObjectName(QStringLiteral("cxLabel1"));
    QFont title = shopFont(look, 18);
    title.setBold(true);
    cxLabel1->setFont(title);
    cxLabel1->setStyleSheet(QStringLiteral("color: %1;").arg(toQColor(look.ColorButtonText).name()));

    // The rows on a light card, so that the captions read on any gradient.
    auto* card = new QFrame(Panel);
    card->setObjectName(QStringLiteral("Grid"));
    card->setStyleSheet(
        QStringLiteral("#Grid { background: rgba(255,255,255,240); border: 1px solid #b8b8b8; "
                       "border-radius: 4px; } #Grid QLabel { color: #202020; }"));
    auto* grid = new QGridLayout(card);
    grid->setContentsMargins(10, 8, 10, 8);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    grid->setColumnMinimumWidth(0, HeaderWidth);
    int row = 0;
    for (const RowText& r : kRows) {
        auto* label = new QLabel(QString::fromLatin1(r.caption), card);
        label->setObjectName(QLatin1String(r.name) + QStringLiteral("Caption"));
        label->setFont(shopFont(look, LabelPixelSize));
        QWidget* ed = nullptr;
        if (r.field == AddressField::Country) {
            GridCountry = new QComboBox(card);
            ed = GridCountry;
        } else if (r.field == AddressField::SenderComment) {
            // Typing stops at the column's width, like the line edits' limit.
            GridSenderComment =
                new ui::MemoEdit(shop::AddressRules::width(AddressField::SenderComment), card);
            GridSenderComment->setFixedHeight(60);
            ed = GridSenderComment;
        } else {
            auto* line = new QLineEdit(card);
            // The limit comes from AddressRules::width for the field, so typed text cannot be
            // longer than the stored column allows.
            line->setMaxLength(shop::AddressRules::width(r.field));
            if (r.hint)
                line->setPlaceholderText(QString::fromLatin1(r.hint));
            ed = line;
        }
        ed->setObjectName(QLatin1String(r.name));
        // The filter goes on every editor, including the combo and the memo; eventFilter itself
        // leaves the memo out, so Enter there still starts a new line.
        ed->installEventFilter(this);
        label->setBuddy(ed);
        if (r.mark) {
            // The marks line up at the right end of the row headers.
            auto* mark = new QLabel(QString(QLatin1Char(r.mark)), card);
            mark->setObjectName(QLatin1String(r.name) + QStringLiteral("Mark"));
            mark->setFont(shopFont(look, LabelPixelSize));
            mark->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold;"));
            auto* header = new QHBoxLayout;
            header->addWidget(label);
            header->addStretch(1);
            header->addWidget(mark);
            grid->addLayout(header, row, 0);
        } else {
            grid->addWidget(label, row, 0);
        }
        grid->addWidget(ed, row, 1);
        // A field that has no row in kRows has no entry here, so editor() returns null for it;
        // setText then does nothing and entry() leaves that field unset.
        m_editors.insert(r.field, ed);
        m_order << ed;
        ++row;
    }
    // This must follow the loop, because GridCountry is created there, and it must precede fill so
    // that setText can find stored codes in the list.
    fillCountries();

    auto* legend1 = new QLabel(QStringLiteral("* mandatory"), Panel);
    auto* legend2 = new QLabel(QStringLiteral("+ at least one mandatory"), Panel);
    cxCheckBox1 =
        new QCheckBox(QStringLiteral("Keep address for permanent use (instead of onetime only)"), Panel);
    cxCheckBox1->setObjectName(QStringLiteral("cxCheckBox1"));
    // This is only the starting state; fill overwrites it with the entry's keepPermanent.
    cxCheckBox1->setChecked(true);
    for (QWidget* w :
         {static_cast<QWidget*>(legend1), static_cast<QWidget*>(legend2), static_cast<QWidget*>(cxCheckBox1)})
        w->setFont(shopFont(look, LabelPixelSize));

    cxButton1 = new ui::ThemedButton(QStringLiteral("Save"), Panel);
    cxButton1->setObjectName(QStringLiteral("cxButton1"));
    cxButton2 = new ui::ThemedButton(QStringLiteral("Cancel / Undo"), Panel);
    cxButton2->setObjectName(QStringLiteral("cxButton2"));
    for (ui::ThemedButton* b : {cxButton1, cxButton2}) {
        applyButtonLook(*b, look);
        b->setMinimumSize(130, 32);
        // Neither button becomes the dialog's default when it takes focus, so the Enter handling
        // in eventFilter is not bypassed.
        b->setAutoDefault(false);
    }
    connect(cxButton1, &QPushButton::clicked, this, &TdlgNewAddress::cxButton1Click);
    // Cancel closes with mrCancel and writes nothing.
    connect(cxButton2, &QPushButton::clicked, this, [this] { done(mrCancel); });

    auto* legends = new QHBoxLayout;
    legends->addWidget(legend1);
    legends->addSpacing(20);
    legends->addWidget(legend2);
    legends->addStretch(1);
    // Legends and the box on the card too, where they read on any gradient.
    grid->addLayout(legends, row, 0, 1, 2);
    grid->addWidget(cxCheckBox1, row + 1, 0, 1, 2);
    grid->setRowMinimumHeight(row, 28);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cxButton1);
    buttons->addWidget(cxButton2);

    auto* outer = new QVBoxLayout(Panel);
    outer->setContentsMargins(18, 14, 18, 16);
    outer->setSpacing(10);
    outer->addWidget(cxLabel1);
    outer->addWidget(card);
    outer->addLayout(buttons);

    if (isNew) {
        // A new address starts from AddressRules::newEntry(); an edit starts from the values of
        // the stored row.
        fill(shop::AddressRules::newEntry());
    } else {
        fill(shop::AddressRules::entryFrom(stored));
    }
    fitToWidth(620, 560);
}

// Returns null for the country and memo rows, and for any field without a row, because the cast
// only succeeds for QLineEdit editors.
QLineEdit* TdlgNewAddress::lineEditor(AddressField field) const
{
    return qobject_cast<QLineEdit*>(editor(field));
}

// Opens the shared ship-country query if it is closed. Each item shows the country name and
// carries the country_3_code as its data, so both reading and writing deal in codes.
void TdlgNewAddress::fillCountries()
{
    db::Query& countries = MainData->dbShipCountry;
    if (!countries.isOpen())
        countries.open();
    // The first item is empty, with empty data, so that an address without a country can be shown
    // and saved.
    GridCountry->addItem(QString(), QString());
    const int code = countries.fieldIndex(QStringLiteral("country_3_code"));
    const int name = countries.fieldIndex(QStringLiteral("country_name"));
    // If either column is missing from the query, the list keeps only the empty item.
    for (int row = 0; code >= 0 && name >= 0 && row < countries.recordCount(); ++row)
        GridCountry->addItem(countries.stringAt(row, name), countries.stringAt(row, code));
}

// Dispatches on the kind of editor registered for the field; if the field has no editor, nothing
// happens.
void TdlgNewAddress::setText(AddressField field, const QString& text)
{
    QWidget* ed = editor(field);
    if (auto* line = qobject_cast<QLineEdit*>(ed)) {
        line->setText(text);
    } else if (ed == GridCountry) {
        // Looks up the code among the item data. For example, a stored code that is missing from
        // the list is appended as an item whose text and data are that code, and it is selected.
        int index = GridCountry->findData(text);
        if (index < 0 && !text.isEmpty()) {
            // A code the list lacks stays as it is stored rather than being lost on save.
            GridCountry->addItem(text, text);
            index = GridCountry->count() - 1;
        }
        // The index is negative here only when the text is empty; std::max then selects item 0,
        // the empty country.
        GridCountry->setCurrentIndex(std::max(index, 0));
    } else if (ed == GridSenderComment) {
        GridSenderComment->setPlainText(text);
    }
}

// Walks AddressRules::fields() rather than kRows, relying on setText to skip any field that has no
// editor.
void TdlgNewAddress::fill(const shop::AddressEntry& entry)
{
    for (AddressField f : shop::AddressRules::fields())
        setText(f, entry.value(f));
    cxCheckBox1->setChecked(entry.keepPermanent);
}

// The country is read as the selected item's data, the code, not as the displayed name, so the
// entry holds the same value that setText accepts.
shop::AddressEntry TdlgNewAddress::entry() const
{
    shop::AddressEntry e;
    for (AddressField f : shop::AddressRules::fields()) {
        QWidget* ed = editor(f);
        if (auto* line = qobject_cast<QLineEdit*>(ed))
            e.setValue(f, line->text());
        else if (ed == GridCountry)
            e.setValue(f, GridCountry->currentData().toString());
        else if (ed == GridSenderComment)
            e.setValue(f, GridSenderComment->toPlainText());
    }
    e.keepPermanent = cxCheckBox1->isChecked();
    return e;
}

// A failed check shows its message and focuses the editor named by failure->focus, if that field
// has one. A failed write shows the AddressError message. In both cases the dialog stays open,
// m_savedId keeps its old value and nothing closes with mrOk.
void TdlgNewAddress::cxButton1Click()
{
    const shop::AddressEntry e = entry();
    if (const auto failure = shop::AddressRules::validate(e)) {
        ShowMessageDialog(this, failure->message);
        if (QWidget* ed = editor(failure->focus))
            ed->setFocus();
        return;
    }
    try {
        if (m_isNew) {
            // A new address belongs to the session's user and region and is stamped with
            // sys::now().
            const int userId = session().user().id;
            m_savedId = shop::AddressRules::insertNew(MainData->MyConnection, e, userId, session().region(),
                                                      sys::now());
        } else {
            shop::AddressRules::saveEdited(MainData->MyConnection, m_stored, e, sys::now());
            // An edit keeps the stored row's user_info_id, so ShowNewAddressDialog can locate the
            // row afterwards.
            m_savedId = m_stored.userInfoId();
        }
    } catch (const shop::AddressError& error) {
        ShowMessageDialog(this, error.message());
        return;
    }
    done(mrOk);
}

// Enter or Return in an editor moves focus to the next editor in m_order, or to Save past the end
// of that order. Returning true consumes the key so that no other widget acts on it.
bool TdlgNewAddress::eventFilter(QObject* watched, QEvent* event)
{
    // Enter moves to the next row, as Tab does.
    if (event->type() == QEvent::KeyPress && watched != GridSenderComment) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const qsizetype at = m_order.indexOf(static_cast<QWidget*>(watched));
            if (at >= 0 && at + 1 < m_order.size())
                m_order.at(at + 1)->setFocus();
            else
                cxButton1->setFocus();
            return true;
        }
    }
    return BorderlessDialog::eventFilter(watched, event);
}

// For an edit, a closed or empty list returns mrCancel without showing the dialog. Every other
// outcome is folded into mrOk or mrCancel.
int ShowNewAddressDialog(QWidget* owner, bool isNew)
{
    db::Query& list = MainData->dbAddress;
    if (!isNew && (!list.isOpen() || list.isEmpty()))
        return mrCancel;
    const shop::StoredAddress stored =
        isNew ? shop::StoredAddress{} : shop::StoredAddress::fromCurrentRow(list);
    TdlgNewAddress dialog(owner, isNew, stored);
    const int result = ui::runModal(dialog) == mrOk ? mrOk : mrCancel;
    if (result == mrOk && list.isOpen()) {
        // Read the list again and stand on the saved row (when the list's search still shows it).
        list.refresh();
        // locate fails when the current search filters out the saved row. readList with an empty
        // search then lists every address, and the locate is repeated;
        // TfrmAddresses::showSearchInForce then clears the search box to match.
        if (!list.locate(QStringLiteral("user_info_id"), dialog.savedId())) {
            // The search hides it: the search goes, so that the row just saved is the chosen one.
            shop::AddressBook::readList(list, {});
            list.locate(QStringLiteral("user_info_id"), dialog.savedId());
        }
    }
    return result;
}

} // namespace zuk
