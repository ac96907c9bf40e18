/*
 * Reads a figure typed by a person in strict C-locale form, whole or decimal, within an inclusive
 * range, and words the refusal when it fails. readNumber yields a qlonglong or double QVariant, or
 * nothing; refusedNumber tells which check failed; takeNumber joins them and shows the refusal
 * through the modal runner, so a test responder can answer it. Blanks around the figure are
 * trimmed throughout.
 */
#include "ui/NumberEntry.h"

#include "ui/ModalRunner.h"

#include <QLocale>
#include <QRegularExpression>

namespace ui {

namespace {

QString core(const QString& text)
{
    // Blanks a person may leave around a figure do not make it another figure.
    return text.trimmed();
}

bool looksLike(const QString& text, NumberKind kind)
{
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    // Accepts "12.", ".5" and "+3"; refuses "1e3", "1,5" and grouped digits.
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+([.][0-9]*)?|[.][0-9]+)$"));
    return (kind == NumberKind::Whole ? whole : decimal).match(text).hasMatch();
}

} // namespace

std::optional<QVariant> readNumber(const QString& text, NumberKind kind, NumberRange range)
{
    const QString t = core(text);
    if (!looksLike(t, kind))
        return std::nullopt;
    bool ok = false;
    if (kind == NumberKind::Whole) {
        // A figure too long for 64 bits makes ok false and is refused.
        const qlonglong v = QLocale::c().toLongLong(t, &ok);
        // Compared as doubles: with range 0 to 100, "150" is refused.
        if (!ok || double(v) < range.minimum || double(v) > range.maximum)
            return std::nullopt;
        return QVariant(v);
    }
    const double v = QLocale::c().toDouble(t, &ok);
    if (!ok || v < range.minimum || v > range.maximum)
        return std::nullopt;
    return QVariant(v);
}

QString refusedNumber(const QString& text, NumberKind kind, NumberRange range)
{
    const QString t = core(text);
    const QString what = kind == NumberKind::Whole ? QStringLiteral("a whole number") : QStringLiteral("a number");
    if (!looksLike(t, kind))
        return QStringLiteral("\"%1\" is not %2; the value stays as it was.").arg(t, what);
    return QStringLiteral("%1 is out of range (%2 to %3); the value stays as it was.")
        .arg(t, QLocale::c().toString(range.minimum, 'g', 15), QLocale::c().toString(range.maximum, 'g', 15));
}

std::optional<QVariant> takeNumber(QWidget* owner, const QString& text, NumberKind kind, NumberRange range)
{
    std::optional<QVariant> number = readNumber(text, kind, range);
    // The box takes the focus from the editor, whose view commits again meanwhile: told once.
    static bool telling = false;
    if (!number && !telling) {
        telling = true;
        runMessageBox(owner, QMessageBox::Warning, QStringLiteral("Number"), refusedNumber(text, kind, range));
        telling = false;
    }
    return number;
}

} // namespace ui
