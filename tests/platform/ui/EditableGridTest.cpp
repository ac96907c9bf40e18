// The editable grid, as a person uses it: keys into the focused cell, clicks on a cell, the focus
// taken elsewhere. Each kind of column takes what it holds and refuses the rest with a word.

#include "ui/EditableGridModel.h"
#include "ui/Grid.h"
#include "ui/GridEditDelegate.h"
#include "ui/RecordGrid.h"

#include "DialogResponder.h"
#include "Waiting.h"
#include "db/Error.h"
#include "db/VirtualTable.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>
#include <memory>

using zuk::test::DialogResponder;
using zuk::test::waitUntil;

namespace {

// Sets up one window for each test: a table of eight fields with two posted rows, an editable grid
// model over the table, a grid with the kit's edit delegate, and a line edit beside it for the
// focus to go to. Messages from the model's writeFailed signal collect in told. The helpers reach
// cells by field name, type as a person would and read the table directly.
struct Sheet
{
    // Declared before model, so the model is destroyed before the table it reads and writes.
    db::VirtualTable table;
    // Owns the grid and the line edit as its children.
    QWidget window;
    ui::Grid* grid = nullptr;
    // A second focus target outside the grid. Giving it the focus is how the tests make the focus
    // leave the grid.
    QLineEdit* elsewhere = nullptr;
    std::unique_ptr<ui::EditableGridModel> model;
    ui::GridEditDelegate* delegate = nullptr;
    // Each writeFailed message, in the order it came. Refusals shown in a message box do not land
    // here.
    QStringList told;

    Sheet()
    {
        // The width of 8 for name is what the width test relies on. The code field is 2 wide, and
        // ruled is left empty in every row.
        table.addField(QStringLiteral("name"), db::FieldType::Text, 8);
        table.addField(QStringLiteral("qty"), db::FieldType::Int);
        table.addField(QStringLiteral("price"), db::FieldType::Decimal);
        table.addField(QStringLiteral("flag"), db::FieldType::Bool);
        table.addField(QStringLiteral("code"), db::FieldType::Text, 2);
        table.addField(QStringLiteral("pic"), db::FieldType::Bytes);
        table.addField(QStringLiteral("step"), db::FieldType::Int);
        table.addField(QStringLiteral("ruled"), db::FieldType::Text, 20);
        table.open();
        // Both rows are the same except for name and pic. Row 1 is the one most cases type into,
        // so qty 5, price "1.25" and step 3 are the values a refused entry leaves behind.
        for (int i = 0; i < 2; ++i) {
            table.append();
            table.setValue(QStringLiteral("name"), QStringLiteral("row%1").arg(i));
            table.setValue(QStringLiteral("qty"), 5);
            table.setValue(QStringLiteral("price"), QStringLiteral("1.25"));
            table.setValue(QStringLiteral("flag"), false);
            table.setValue(QStringLiteral("code"), QStringLiteral("A"));
            // Row 0 gets non-empty bytes and row 1 none, so the picture word shows for row 0 only.
            table.setValue(QStringLiteral("pic"), i == 0 ? QByteArray("\x89PNG") : QByteArray());
            table.setValue(QStringLiteral("step"), 3);
            table.post();
        }
        // Makes row 0 the current record again after the appends.
        table.first();
        QList<db::GridColumn> columns;
        // Each caption is the field name upper-cased, for example "name" gives "NAME". Messages
        // that name a field use this caption.
        for (const char* f : {"name", "qty", "price", "flag", "code", "pic", "step", "ruled"})
            columns << db::gridColumn(QString::fromLatin1(f), QString::fromLatin1(f).toUpper(), 90);
        model = std::make_unique<ui::EditableGridModel>(&table, columns);
        // These four columns are only marked editable; no kind, range or writer is set for them
        // here.
        for (const char* f : {"name", "qty", "price", "flag"}) {
            ui::ColumnEdit e;
            e.editable = true;
            model->setColumnEdit(QString::fromLatin1(f), e);
        }
        ui::ColumnEdit code;
        code.editable = true;
        // The stored code "A" is shown as "Alpha", and picking "Beta" stores "B".
        code.codes = {{QStringLiteral("A"), QStringLiteral("Alpha")}, {QStringLiteral("B"), QStringLiteral("Beta")}};
        model->setColumnEdit(QStringLiteral("code"), code);
        ui::ColumnEdit pic;
        pic.editable = true;
        // The word shown in place of a non-empty picture.
        pic.pictureText = QStringLiteral("(Picture)");
        model->setColumnEdit(QStringLiteral("pic"), pic);
        ui::ColumnEdit step;
        step.editable = true;
        step.kind = ui::CellKind::Stepper;
        // With the range 0 to 100, typing 7 is taken and 700 is refused.
        step.range = ui::NumberRange{0, 100};
        model->setColumnEdit(QStringLiteral("step"), step);
        ui::ColumnEdit ruled;
        ruled.editable = true;
        // Takes over the write for ruled. "no" throws a rule refusal with its own words, and
        // "long" throws a database error. Any other value puts the table in edit and sets the
        // field. The rule test expects both refusals to arrive through writeFailed in plain words.
        ruled.writer = [this](const QVariant& v) {
            if (v.toString() == QLatin1String("no"))
                throw ui::Refused(QStringLiteral("The rule says no."));
            if (v.toString() == QLatin1String("long"))
                throw db::Error(1406 /* data too long */, QStringLiteral("22001"),
                                QStringLiteral("Data too long for column 'ruled' at row 1"));
            // The table must be in edit before setValue.
            table.edit();
            table.setValue(QStringLiteral("ruled"), v);
        };
        model->setColumnEdit(QStringLiteral("ruled"), ruled);

        auto* layout = new QVBoxLayout(&window);
        grid = new ui::Grid(&window);
        grid->setModel(model.get());
        // Kept so tests can spy on stepClicked and find the stepper's button rectangles.
        delegate = ui::editWithKit(grid);
        // AnyKeyPressed lets the first typed key open the editor, and type depends on it.
        grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                              QAbstractItemView::AnyKeyPressed);
        // Posts the row when the focus leaves the grid, not when Return commits a cell.
        grid->setPostOnLeave(true);
        elsewhere = new QLineEdit(&window);
        layout->addWidget(grid);
        layout->addWidget(elsewhere);
        QObject::connect(model.get(), &ui::EditableGridModel::writeFailed,
                         [this](const QString& m) { told << m; });
        window.resize(900, 300);
        window.show();
        QApplication::setActiveWindow(&window); // focus changes are told to an active window only
        // Keys sent to the grid need it to hold the focus.
        grid->setFocus();
    }

    // Turns a row and a field name into the model index, by way of the model's columnOf.
    QModelIndex cell(int row, const char* field) const
    {
        return model->index(row, model->columnOf(QString::fromLatin1(field)));
    }

    void click(int row, const char* field)
    {
        // Clicks the centre of the cell as the grid shows it. On the flag column this alone
        // toggles the box.
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(cell(row, field)).center());
    }

    QWidget* openEditor() const
    {
        // Looks only at direct, visible children of the viewport that are a line edit or a combo
        // box. The first match is returned, and any other editor type yields null.
        for (QWidget* w : grid->viewport()->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if (w->isVisible() && (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)))
                return w;
        return nullptr;
    }

    // Clicks the cell, types the text (the first key opens the editor) and presses Enter.
    void type(int row, const char* field, const QString& text)
    {
        // For "Anna", "A" goes to the grid and opens the editor, then "nna" goes into the editor,
        // then Return. The first key must open a line edit, or the assert fails.
        click(row, field);
        QTest::keyClicks(grid, text.left(1));
        auto* editor = qobject_cast<QLineEdit*>(openEditor());
        // Inside this void helper, a failing ASSERT_NE returns from type only, so the calling test
        // goes on.
        ASSERT_NE(editor, nullptr) << field;
        QTest::keyClicks(editor, text.mid(1));
        QTest::keyClick(editor, Qt::Key_Return);
        // The view commits the editor through its event queue.
        QApplication::processEvents();
    }

    // Reads the table rather than the model, so it shows what was written, not what is displayed.
    QVariant stored(int row, const char* field) const
    {
        return table.valueAt(row, table.fieldIndex(QString::fromLatin1(field)));
    }
};

// Each case types into row 1 and checks the stored value. A refused case also checks that a box
// said the expected words.
TEST(EditableGrid, EachKindOfColumnTakesWhatItHoldsAndRefusesTheRestWithAWord)
{
    const struct
    {
        const char* field;
        const char* typed;
        QVariant stored;     // what the row holds afterwards
        const char* refusal; // what the person is told (in a box), or nothing
    } cases[] = {
        {"name", "Anna", QStringLiteral("Anna"), nullptr},
        {"qty", "12", qlonglong(12), nullptr},
        {"qty", "12.5", qlonglong(5), "\"12.5\" is not a whole number"},
        {"qty", "9O", qlonglong(5), "\"9O\" is not a whole number"},
        {"price", "12.5", QStringLiteral("12.5"), nullptr},
        {"price", "1.2.3", QStringLiteral("1.25"), "\"1.2.3\" is not a number"},
        {"step", "7", qlonglong(7), nullptr},
        {"step", "700", qlonglong(3), "out of range"},
    };
    // A fresh Sheet for each case, so a refused value is compared with row 1 as it was built.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.field << " <- " << c.typed);
        Sheet s;
        DialogResponder answers;
        // A box is expected, and answered with Ok, only when the case is refused.
        if (c.refusal)
            answers.expect(QStringLiteral("QMessageBox"), int(QMessageBox::Ok));
        s.type(1, c.field, QString::fromLatin1(c.typed));
        // Compared as strings, so qlonglong(12) matches the stored 12 whatever its type. For
        // "12.5" typed into qty, "5" is what must remain.
        EXPECT_EQ(s.stored(1, c.field).toString(), c.stored.toString());
        if (c.refusal) {
            const QString text = answers.texts().join(QLatin1Char(' '));
            EXPECT_TRUE(text.contains(QString::fromLatin1(c.refusal))) << qPrintable(text);
        }
        // Every expected box was shown. Refusals from the editor come in a box, never through
        // writeFailed, so told must stay empty.
        EXPECT_EQ(answers.pending(), 0);
        EXPECT_TRUE(s.told.isEmpty()) << qPrintable(s.told.join(QLatin1Char('|')));
    }
}

TEST(EditableGrid, ATextStopsAtItsWidthAndAValueThatDoesNotFitIsRefusedNamingTheField)
{
    Sheet s;
    // Eleven keys are typed, but the editor stops at the field's width of 8.
    s.type(0, "name", QStringLiteral("ABCDEFGHIJK"));
    EXPECT_EQ(s.stored(0, "name").toString(), QStringLiteral("ABCDEFGH")); // the editor takes 8 keys
    // A value longer than the column that reaches the model another way is refused whole.
    EXPECT_FALSE(s.model->setData(s.cell(1, "name"), QStringLiteral("ABCDEFGHIJK")));
    EXPECT_EQ(s.stored(1, "name").toString(), QStringLiteral("row1"));
    // Exactly one message, naming the column by its caption ('NAME') and its width.
    ASSERT_EQ(s.told.size(), 1);
    EXPECT_TRUE(s.told[0].contains(QStringLiteral("'NAME'"))) << qPrintable(s.told[0]);
    EXPECT_TRUE(s.told[0].contains(QStringLiteral("at most 8"))) << qPrintable(s.told[0]);
}

TEST(EditableGrid, ABoxACodeListAPictureAndAStepperAreUsedByClickAndKey)
{
    Sheet s;
    // A click on the box ticks it.
    s.click(1, "flag");
    // The click alone wrote true to the table.
    EXPECT_TRUE(s.stored(1, "flag").toBool());
    EXPECT_EQ(s.cell(1, "flag").data(Qt::CheckStateRole).toInt(), int(Qt::Checked));
    // A box column reports only its check state and no text.
    EXPECT_TRUE(s.cell(1, "flag").data(Qt::DisplayRole).toString().isEmpty());

    // A code shows its caption; the list stores the code of what is picked.
    EXPECT_EQ(s.cell(1, "code").data().toString(), QStringLiteral("Alpha"));
    s.click(1, "code");
    // F2 is the edit key and opens the code list on the current cell.
    QTest::keyClick(s.grid, Qt::Key_F2);
    auto* list = qobject_cast<QComboBox*>(s.openEditor());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->currentText(), QStringLiteral("Alpha"));
    // Down picks the next entry, and it is written at once, with no Return.
    QTest::keyClick(list, Qt::Key_Down);
    EXPECT_EQ(s.stored(1, "code").toString(), QStringLiteral("B"));
    EXPECT_EQ(s.cell(1, "code").data().toString(), QStringLiteral("Beta"));

    // A picture is shown by its word and never typed over.
    EXPECT_EQ(s.cell(0, "pic").data().toString(), QStringLiteral("(Picture)"));
    // A row with empty bytes shows nothing, not the word.
    EXPECT_EQ(s.cell(1, "pic").data().toString(), QString());
    // Not editable even though its ColumnEdit says editable.
    EXPECT_FALSE(s.cell(0, "pic").flags() & Qt::ItemIsEditable);

    // The stepper's buttons report their step; the figure beside them is typed.
    QSignalSpy steps(s.delegate, &ui::GridEditDelegate::stepClicked);
    const QRect rect = s.grid->visualRect(s.cell(0, "step"));
    // stepRect gives the kit's button for +1 and for -1 within the cell's rectangle. Each click
    // emits stepClicked with the index and the step.
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, ui::GridEditDelegate::stepRect(rect, 1).center());
    QTest::mouseClick(s.grid->viewport(), Qt::LeftButton, {}, ui::GridEditDelegate::stepRect(rect, -1).center());
    ASSERT_EQ(steps.size(), 2);
    // Argument 1 of the signal is the step and argument 0 is the index.
    EXPECT_EQ(steps[0][1].toInt(), 1);
    EXPECT_EQ(steps[1][1].toInt(), -1);
    EXPECT_EQ(steps[0][0].value<QModelIndex>(), s.cell(0, "step"));
    // Clicking a step button opens no editor.
    EXPECT_EQ(s.openEditor(), nullptr);
}

TEST(EditableGrid, TheRowIsPostedWhenTheFocusLeavesTheGridNotWhenItGoesIntoTheEditor)
{
    Sheet s;
    // Return committed the cell, but the row stays in Edit.
    s.type(0, "name", QStringLiteral("Bert"));
    EXPECT_EQ(s.table.state(), db::Dataset::State::Edit);
    // Into the grid's own editor and out again: still the same edit.
    QTest::keyClick(s.grid, Qt::Key_F2);
    ASSERT_NE(s.openEditor(), nullptr);
    // The focus reaches the editor through events, so this polls until it does.
    ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == s.openEditor(); }));
    QApplication::processEvents();
    EXPECT_EQ(s.table.state(), db::Dataset::State::Edit);
    // Escape closes the editor without a new value.
    QTest::keyClick(s.openEditor(), Qt::Key_Escape);
    // Elsewhere: posted.
    s.elsewhere->setFocus();
    ASSERT_TRUE(waitUntil([&] { return s.table.state() == db::Dataset::State::Browse; }));
    EXPECT_EQ(s.stored(0, "name").toString(), QStringLiteral("Bert"));
}

// A screen's check of the whole row is asked before every post the grid makes: when the row is left
// by the arrow key or the focus, and by a cell that posts at once. A refused row is given up and
// told; a row that passes is posted as before.
TEST(EditableGrid, ARowCheckRefusesEveryPostOfTheGridAndTheRowIsGivenUp)
{
    // The three ways the row is left, each of which asks the row check first.
    enum class Leave
    {
        Arrow,
        Focus,
        PostAtOnce
    };
    const struct
    {
        const char* name;
        Leave leave;
        const char* typed;
        const char* stored;
    } cases[] = {
        {"blank, arrow down", Leave::Arrow, " ", "row0"},
        {"blank, focus elsewhere", Leave::Focus, " ", "row0"},
        {"blank, then a cell that posts at once", Leave::PostAtOnce, " ", "row0"},
        {"a name, arrow down", Leave::Arrow, "Bert", "Bert"},
        {"a name, focus elsewhere", Leave::Focus, "Bert", "Bert"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Sheet s;
        // Replaces qty's setting with one that posts as soon as its cell is written.
        ui::ColumnEdit atOnce;
        atOnce.editable = true;
        atOnce.postAtOnce = true;
        s.model->setColumnEdit(QStringLiteral("qty"), atOnce);
        // An empty or blank name after trimming fails with a message; any other name passes with
        // an empty string. A single space counts as blank.
        s.model->setRowCheck([&s] {
            return s.table.value(QStringLiteral("name")).toString().trimmed().isEmpty()
                       ? QStringLiteral("A name is needed.")
                       : QString();
        });
        s.type(0, "name", QString::fromLatin1(c.typed));
        ASSERT_EQ(s.table.state(), db::Dataset::State::Edit);
        switch (c.leave) {
        case Leave::Arrow:
            QTest::keyClick(s.grid, Qt::Key_Down);
            // The arrow moves to row 1 whether the post is refused or not.
            EXPECT_EQ(s.table.currentRow(), 1);
            break;
        case Leave::Focus:
            s.elsewhere->setFocus();
            break;
        case Leave::PostAtOnce:
            // Typing into qty on the same row makes the grid post. When the row is refused, qty
            // keeps 5 because the whole row is given up.
            s.type(0, "qty", QStringLiteral("7"));
            EXPECT_EQ(s.stored(0, "qty").toInt(), 5);
            break;
        }
        // Either outcome ends in Browse: posted or given up.
        ASSERT_TRUE(waitUntil([&] { return s.table.state() == db::Dataset::State::Browse; }));
        // A case is refused when what stays differs from what was typed. For " ", "row0" stays, so
        // it is refused; for "Bert", "Bert" stays, so it passes.
        const bool refused = QLatin1String(c.stored) != QLatin1String(c.typed);
        // A refused row is told exactly once, and a passing row not at all.
        EXPECT_EQ(s.told, refused ? QStringList{QStringLiteral("A name is needed.")} : QStringList());
        EXPECT_EQ(s.stored(0, "name").toString(), QLatin1String(c.stored));
        // The model shows the restored name too, not the text that was typed.
        EXPECT_EQ(s.cell(0, "name").data().toString(), QLatin1String(c.stored));
    }
}

TEST(EditableGrid, RefusalsOfARuleAndOfTheDatabaseAreToldOneWayInPlainWords)
{
    Sheet s;
    // Three writes to the same cell, in order. The rule's own words are told as they are, the
    // database error is told in plain words naming the field, and "fine" is written.
    s.type(0, "ruled", QStringLiteral("no"));
    s.type(0, "ruled", QStringLiteral("long"));
    s.type(0, "ruled", QStringLiteral("fine"));
    ASSERT_EQ(s.told.size(), 2);
    EXPECT_EQ(s.told[0], QStringLiteral("The rule says no."));
    EXPECT_EQ(s.told[1], QStringLiteral("The value for 'ruled' is too long."));
    // The database's own message text never reaches the person.
    EXPECT_FALSE(s.told.join(QString()).contains(QStringLiteral("Data too long")));
    EXPECT_EQ(s.stored(0, "ruled").toString(), QStringLiteral("fine"));
}

TEST(EditableGrid, ANumberCellTakesAFigureAsTypedOrNotAtAll)
{
    // What the model stores for what reaches it, whatever the editor let through.
    const struct
    {
        ui::CellKind kind;
        const char* typed;
        QVariant value;
        bool refused;
    } cases[] = {
        {ui::CellKind::Whole, " 42 ", qlonglong(42), false},
        {ui::CellKind::Whole, "12.5", {}, true},
        {ui::CellKind::Whole, "", {}, false}, // emptied: the column's empty value (NULL here)
        {ui::CellKind::Decimal, "0.1", QStringLiteral("0.1"), false},
        {ui::CellKind::Decimal, "12,5", {}, true},
        {ui::CellKind::Stepper, "-3", {}, true}, // below the range
        {ui::CellKind::Text, "abcde", {}, true}, // wider than 4
        {ui::CellKind::Text, "abcd", QStringLiteral("abcd"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // Calls the conversion directly with the name "Field", a width of 4, the range 0 to 100
        // and an empty last argument. An empty refusal means the value was taken.
        const ui::CellValue v = ui::cellValue(c.kind, QString::fromLatin1(c.typed), QStringLiteral("Field"), 4,
                                              ui::NumberRange{0, 100}, {});
        // Taken or refused must match the case. For " 42 " the spaces are dropped and 42 is
        // stored.
        EXPECT_EQ(!v.refusal.isEmpty(), c.refused) << qPrintable(v.refusal);
        if (!c.refused) {
            EXPECT_EQ(v.value, c.value);
        } else {
            // Every refusal names the field it was given.
            EXPECT_TRUE(v.refusal.contains(QStringLiteral("Field"))) << qPrintable(v.refusal);
        }
    }
}

TEST(RecordGrid, TheCurrentRecordIsEditedFieldByFieldAndPostedOnLeaving)
{
    Sheet s;
    s.window.hide(); // the record grid's window is the active one
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new ui::RecordGrid(&window, 80);
    auto* elsewhere = new QLineEdit(&window);
    layout->addWidget(grid);
    layout->addWidget(elsewhere);
    // Builds one RecordRow from a field name and a caption.
    const auto row = [](const char* field, const char* caption) {
        ui::RecordRow r;
        r.field = QString::fromLatin1(field);
        r.caption = QString::fromLatin1(caption);
        return r;
    };
    // One row per field: column 0 shows the caption and column 1 the current record's value.
    ui::RecordGridModel model(&s.table, {row("name", "Name"), row("qty", "Quantity")});
    grid->setModel(&model);
    grid->setEditTriggers(QAbstractItemView::AllEditTriggers);
    grid->setPostOnLeave(true);
    QStringList told;
    QObject::connect(&model, &ui::RecordGridModel::writeFailed, [&](const QString& m) { told << m; });
    window.resize(400, 200);
    window.show();
    QApplication::setActiveWindow(&window);
    // Focus changes reach an active window only, so this waits for it.
    ASSERT_TRUE(waitUntil([&] { return window.isActiveWindow(); }));
    grid->setFocus();
    // Record number 2 is the second row, which is why "row1" shows below.
    s.table.setRecNo(2);
    EXPECT_EQ(model.index(0, 0).data().toString(), QStringLiteral("Name"));
    EXPECT_EQ(model.index(0, 1).data().toString(), QStringLiteral("row1"));

    // Clicks the value column, which opens an editor under AllEditTriggers. It waits for any
    // visible line edit, then replaces its whole text and presses Return.
    const auto typeInto = [&](int row, const QString& text) {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(model.index(row, 1)).center());
        QLineEdit* editor = nullptr;
        // The wait's result is not used; the ASSERT_NE below checks the editor was found.
        waitUntil([&] {
            for (auto* e : grid->viewport()->findChildren<QLineEdit*>())
                if (e->isVisible())
                    editor = e;
            return editor != nullptr;
        });
        ASSERT_NE(editor, nullptr);
        editor->selectAll();
        QTest::keyClicks(editor, text);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    {
        // Scoped so the responder is finished with before the next edit.
        DialogResponder answers;
        answers.expect(QStringLiteral("QMessageBox"), int(QMessageBox::Ok));
        // Row 1 of this grid is qty, so this is refused with a box.
        typeInto(1, QStringLiteral("12.5"));
        EXPECT_TRUE(answers.texts().join(QString()).contains(QStringLiteral("not a whole number")));
    }
    // Still 5 in table row 1, the current record.
    EXPECT_EQ(s.stored(1, "qty").toLongLong(), 5);
    // Back from the box, as the window is when a box closes.
    QApplication::setActiveWindow(&window);
    grid->setFocus();
    // Row 0 is name. Return leaves the row in Edit until the focus goes elsewhere.
    typeInto(0, QStringLiteral("Cees"));
    EXPECT_EQ(s.table.state(), db::Dataset::State::Edit);
    elsewhere->setFocus();
    ASSERT_TRUE(waitUntil([&] { return s.table.state() == db::Dataset::State::Browse; }));
    EXPECT_EQ(s.stored(1, "name").toString(), QStringLiteral("Cees"));
    // The refusal came in a box, not through writeFailed.
    EXPECT_TRUE(told.isEmpty());
}

// A screen that paints its steppers in its own look: the kit takes the clicks on the screen's
// buttons, opens its editor where the screen puts it and tells a refused figure the screen's way.
struct OwnStepper
{
    // Paints every cell itself and remembers the rectangles it was given.
    struct Painter : QStyledItemDelegate
    {
        // Mutable because paint is const. Each call records the rectangle it was given.
        mutable QList<QRect> painted;
        QList<QPoint> ownClicks; // on the screen's own part of a cell, its right-most 20 pixels
        void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
        {
            painted << option.rect;
            QStyledItemDelegate::paint(p, option, index);
        }
        // The right-most 20 pixels of the cell. For a 200-wide cell at x 0 that is x 180 to 200.
        static QRect ownPart(const QRect& cell) { return cell.adjusted(cell.width() - 20, 0, 0, 0); }
        // Swallows a release in its own part by returning true. Any other event goes to the base
        // delegate.
        bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                         const QModelIndex& index) override
        {
            // Only the release is taken; the press is left to the base delegate.
            if (event->type() == QEvent::MouseButtonRelease) {
                const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
                if (ownPart(option.rect).contains(at)) {
                    ownClicks << at;
                    return true;
                }
            }
            return QStyledItemDelegate::editorEvent(event, model, option, index);
        }
    };

    QStandardItemModel model{2, 1};
    QTableView view;
    Painter painter;
    ui::GridEditDelegate* delegate = nullptr;
    QStringList told;

    // Up sits at left + 2 and down at left + 24, each 20 wide and 2 pixels in from top and bottom.
    // For a cell at x 0 that is x 2 to 22 and x 24 to 44.
    static QRect button(const QRect& cell, int delta)
    {
        // On the left, where the kit's own buttons never are.
        return QRect(cell.left() + (delta > 0 ? 2 : 24), cell.top() + 2, 20, cell.height() - 4);
    }
    // The editor starts at left + 46, right of both buttons.
    static QRect editor(const QRect& cell) { return cell.adjusted(46, 0, 0, 0); }

    explicit OwnStepper(bool ownTelling = true)
    {
        // Each cell holds "3", is a stepper ranged 0 to 100, and carries "Too many." as its words
        // for a figure above the range.
        for (int r = 0; r < 2; ++r) {
            auto* item = new QStandardItem(QStringLiteral("3"));
            item->setData(int(ui::CellKind::Stepper), ui::CellKindRole);
            item->setData(0.0, ui::RangeMinimumRole);
            item->setData(100.0, ui::RangeMaximumRole);
            item->setData(QStringLiteral("Too many."), ui::TooLargeRole);
            model.setItem(r, 0, item);
        }
        view.setModel(&model);
        view.setItemDelegate(&painter);
        // The kit is put on the view after the painter is set. The tests expect the painter still
        // to paint cells and to get the clicks the kit does not take.
        delegate = ui::editWithKit(&view);
        delegate->setStepperLook({&OwnStepper::button, &OwnStepper::editor, true});
        // With ownTelling, refusals go to told; without it, they come in the kit's box.
        if (ownTelling)
            delegate->setTellRefusal([this](QWidget*, const QString& words) { told << words; });
        // No AnyKeyPressed here, so type opens the editor with F2.
        view.setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
        // A 200-wide cell leaves room for the buttons, the figure and the painter's own part.
        view.setColumnWidth(0, 200);
        view.resize(300, 200);
        view.show();
        QApplication::setActiveWindow(&view);
        view.setFocus();
    }

    QRect cellRect(int row) const { return view.visualRect(model.index(row, 0)); }

    // Searches all descendants of the viewport, not only its direct children.
    QLineEdit* openEditor() const
    {
        for (auto* e : view.viewport()->findChildren<QLineEdit*>())
            if (e->isVisible())
                return e;
        return nullptr;
    }

    void type(int row, const QString& text)
    {
        view.setCurrentIndex(model.index(row, 0));
        QTest::keyClick(&view, Qt::Key_F2);
        QLineEdit* line = openEditor();
        ASSERT_NE(line, nullptr);
        // Selecting the whole text makes the typed figure replace "3".
        line->selectAll();
        QTest::keyClicks(line, text);
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
    }
};

TEST(EditableGrid, AStepperInTheScreensOwnLookStepsOnItsButtonsAndEditsWhereTheScreenSays)
{
    OwnStepper s;
    QSignalSpy steps(s.delegate, &ui::GridEditDelegate::stepClicked);
    const QRect cell = s.cellRect(1);
    // Down is clicked first, so steps[0] carries -1.
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, OwnStepper::button(cell, -1).center());
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, OwnStepper::button(cell, 1).center());
    // Where the kit would have put its buttons is the figure here: no step.
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, ui::GridEditDelegate::stepRect(cell, 1).center());
    ASSERT_EQ(steps.size(), 2);
    EXPECT_EQ(steps[0][1].toInt(), -1);
    EXPECT_EQ(steps[1][1].toInt(), 1);
    // The step names the cell whose button was clicked.
    EXPECT_EQ(steps[0][0].value<QModelIndex>(), s.model.index(1, 0));

    // The screen paints the whole cell, buttons included.
    s.painter.painted.clear();
    (void)s.view.viewport()->grab();
    EXPECT_TRUE(s.painter.painted.contains(cell));

    QTest::keyClick(&s.view, Qt::Key_F2);
    QLineEdit* line = s.openEditor();
    ASSERT_NE(line, nullptr);
    // The editor sits where the screen's editor function places it.
    EXPECT_EQ(line->geometry(), OwnStepper::editor(cell));
}

// A figure of 100, the maximum, is taken. -1 gets the kit's "out of range" rather than the
// screen's words, which these cases show only for figures above the range.
TEST(EditableGrid, AStepperFigureIsRefusedInTheScreensWordsAndWay)
{
    const struct
    {
        const char* typed;
        const char* stored;
        const char* words; // told, or nothing
    } cases[] = {
        {"7", "7", nullptr},
        {"100", "100", nullptr},
        {"101", "3", "Too many."},
        {"99999999999999999999", "3", "Too many."}, // beyond any whole number, still "too many"
        {"12.5", "3", "\"12.5\" is not a whole number"},
        {"9O", "3", "\"9O\" is not a whole number"},
        {"-1", "3", "out of range"},
    };
    // A fresh view for each case, so every case starts from "3".
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        OwnStepper s;
        s.type(0, QString::fromLatin1(c.typed));
        EXPECT_EQ(s.model.index(0, 0).data().toString(), QString::fromLatin1(c.stored));
        if (c.words) {
            // Exactly one refusal is told.
            ASSERT_EQ(s.told.size(), 1);
            EXPECT_TRUE(s.told[0].contains(QString::fromLatin1(c.words))) << qPrintable(s.told[0]);
        } else {
            EXPECT_TRUE(s.told.isEmpty()) << qPrintable(s.told.join(QLatin1Char('|')));
        }
    }
    // Without a way of its own the screen's words come in the kit's box.
    OwnStepper boxed(false);
    DialogResponder answers;
    answers.expect(QStringLiteral("QMessageBox"), int(QMessageBox::Ok));
    boxed.type(0, QStringLiteral("500"));
    // The box holds exactly the screen's words.
    EXPECT_EQ(answers.texts(), QStringList({QStringLiteral("Too many.")}));
    EXPECT_EQ(boxed.model.index(0, 0).data().toString(), QStringLiteral("3"));
}

// Clicks the kit does not take are the painting delegate's; a screen's own key takes the open
// editor's figure at once, under the same checks as Return.
TEST(EditableGrid, AScreensOwnPartsAndKeysWorkBesideTheStepper)
{
    OwnStepper s;
    QSignalSpy steps(s.delegate, &ui::GridEditDelegate::stepClicked);
    const QRect cell = s.cellRect(0);
    // A click in the painter's own part reaches the painter and is not taken as a step.
    const QPoint own = OwnStepper::Painter::ownPart(cell).center();
    QTest::mouseClick(s.view.viewport(), Qt::LeftButton, {}, own);
    EXPECT_EQ(s.painter.ownClicks, QList<QPoint>({own}));
    // Only the left button steps.
    QTest::mouseClick(s.view.viewport(), Qt::RightButton, {}, OwnStepper::button(cell, 1).center());
    EXPECT_EQ(steps.size(), 0);

    const struct
    {
        const char* typed;
        bool taken;
        const char* stored;
    } cases[] = {{"12.5", false, "3"}, {"8", true, "8"}, {"", true, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        s.told.clear();
        const QModelIndex index = s.model.index(0, 0);
        s.view.setCurrentIndex(index);
        QTest::keyClick(&s.view, Qt::Key_F2);
        QLineEdit* line = s.openEditor();
        ASSERT_NE(line, nullptr);
        line->selectAll();
        QTest::keyClicks(line, QString::fromLatin1(c.typed));
        // keyClicks with an empty string sends nothing, so Backspace removes the selected "3" to
        // empty the line.
        if (!*c.typed)
            QTest::keyClick(line, Qt::Key_Backspace);
        // takeNow returns whether the figure was taken. Either way it closes the editor.
        EXPECT_EQ(s.delegate->takeNow(line, index), c.taken);
        // Something is told exactly when the figure is not taken.
        EXPECT_EQ(s.told.isEmpty(), c.taken);
        EXPECT_EQ(index.data().toString(), QString::fromLatin1(c.stored));
        EXPECT_EQ(s.view.indexWidget(index), nullptr) << "the editor is closed";
        // The editor disappears through events, so this waits for it.
        ASSERT_TRUE(waitUntil([&] { return s.openEditor() == nullptr; }));
    }
}

} // namespace

namespace {

// Memo cells: lines of text in a box of their own, read only where the cell is; Tab leaves the box.
TEST(EditableGrid, AMemoCellShowsItsLinesAndTypesOnlyWhereTheCellIsEditable)
{
    // The same steps run once with an editable memo and once with a read-only one.
    for (const bool editable : {true, false}) {
        SCOPED_TRACE(editable ? "editable" : "read only");
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        QStandardItemModel model(1, 2);
        auto* memoItem = new QStandardItem(QStringLiteral("first line\nsecond line"));
        memoItem->setData(int(ui::CellKind::Memo), ui::CellKindRole);
        // Decides whether the memo editor opens read-only.
        memoItem->setEditable(editable);
        model.setItem(0, 0, memoItem);
        model.setItem(0, 1, new QStandardItem(QStringLiteral("beside")));
        auto* view = new ui::Grid(&window);
        layout->addWidget(view);
        view->setModel(&model);
        view->setCurrentIndex(model.index(0, 0));
        ui::editWithKit(view);
        // A persistent editor stays open, so the memo box can be found through indexWidget.
        view->openPersistentEditor(model.index(0, 0));
        auto* after = new QLineEdit(&window);
        layout->addWidget(after);
        window.resize(400, 300);
        window.show();
        QApplication::setActiveWindow(&window);
        auto* memo = qobject_cast<QPlainTextEdit*>(view->indexWidget(model.index(0, 0)));
        ASSERT_NE(memo, nullptr);
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("first line\nsecond line"));
        EXPECT_EQ(memo->isReadOnly(), !editable);

        memo->setFocus();
        // Ctrl+End moves to the end before typing "!". A read-only memo ignores the key.
        QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(memo, QStringLiteral("!"));
        // Tab must move the focus on rather than insert a tab.
        QTest::keyClick(memo, Qt::Key_Tab);
        QApplication::processEvents();
        EXPECT_TRUE(after->hasFocus()) << "Tab leaves the memo";
        EXPECT_FALSE(memo->toPlainText().contains(QLatin1Char('\t')));
        // Leaving an editable memo stores what was typed; a read-only one keeps the text.
        QMetaObject::invokeMethod(view->itemDelegate(), "commitData", Q_ARG(QWidget*, memo));
        // The editable memo gains the "!", and the read-only one keeps its text.
        EXPECT_EQ(model.index(0, 0).data().toString(),
                  editable ? QStringLiteral("first line\nsecond line!") : QStringLiteral("first line\nsecond line"));
    }
}

} // namespace
