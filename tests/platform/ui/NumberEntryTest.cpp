// Figures typed into cells are taken as typed or refused: never another number.

#include "ui/NumberEntry.h"

#include "DialogResponder.h"

#include <gtest/gtest.h>

using zuk::test::DialogResponder;

namespace {

TEST(NumberEntry, AFigureIsTakenAsTypedOrRefused)
{
    // Each case pairs a typed text and kind with the value expected; an invalid QVariant means the
    // text must be refused. Whole numbers come back as qlonglong, decimals as double.
    const struct
    {
        const char* typed;
        ui::NumberKind kind;
        QVariant expected; // invalid: refused
    } cases[] = {
        {"12", ui::NumberKind::Whole, qlonglong(12)},
        {" -7 ", ui::NumberKind::Whole, qlonglong(-7)},
        {"12.5", ui::NumberKind::Whole, {}},
        {"1.000", ui::NumberKind::Whole, {}},
        {"1,000", ui::NumberKind::Whole, {}},
        {"9O", ui::NumberKind::Whole, {}},
        {"", ui::NumberKind::Whole, {}},
        {"99999999999", ui::NumberKind::Whole, {}}, // beyond the column
        {"12.5", ui::NumberKind::Decimal, 12.5},
        {".5", ui::NumberKind::Decimal, 0.5},
        {"1.2.3", ui::NumberKind::Decimal, {}},
        {"1e3", ui::NumberKind::Decimal, {}},
        {"12,5", ui::NumberKind::Decimal, {}},
    };
    for (const auto& c : cases) {
        // Labels any failure with the text that was typed.
        SCOPED_TRACE(c.typed);
        const std::optional<QVariant> read = ui::readNumber(QString::fromUtf8(c.typed), c.kind);
        // Presence must match the case; the value is compared only when both exist.
        EXPECT_EQ(read.has_value(), c.expected.isValid());
        if (read && c.expected.isValid()) {
            EXPECT_EQ(*read, c.expected);
        }
    }
}

TEST(NumberEntry, ARefusalIsToldOnceAndNamesWhatWasTyped)
{
    DialogResponder answers;
    // Exactly one message box is expected, so a second one would fail as unexpected.
    answers.expect("QMessageBox", int(QMessageBox::Ok));
    // A refusal returns an empty result after telling the user once.
    EXPECT_FALSE(ui::takeNumber(nullptr, QStringLiteral("12.5"), ui::NumberKind::Whole));
    const QString told = answers.texts().join(QLatin1Char(' '));
    EXPECT_TRUE(told.contains(QStringLiteral("\"12.5\" is not a whole number"))) << told.toStdString();
    // A valid figure shows no box, so the single queued entry is not used again.
    EXPECT_EQ(ui::takeNumber(nullptr, QStringLiteral("12"), ui::NumberKind::Whole), QVariant(qlonglong(12)));
}

} // namespace
