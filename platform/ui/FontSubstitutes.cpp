#include "ui/FontSubstitutes.h"

#include <QFont>

namespace ui {

const QList<std::pair<QString, QStringList>>& fontSubstitutes()
{
    // The first stand-in is a dependency of the package (fonts-liberation, fonts-comic-neue,
    // fonts-dejavu-core); DejaVu, also a dependency, keeps the kind of face where it is missing.
    static const QList<std::pair<QString, QStringList>> table{
        {QStringLiteral("Arial"), {QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Times New Roman"),
         {QStringLiteral("Liberation Serif"), QStringLiteral("DejaVu Serif")}},
        {QStringLiteral("Courier New"),
         {QStringLiteral("Liberation Mono"), QStringLiteral("DejaVu Sans Mono")}},
        {QStringLiteral("Tahoma"), {QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Verdana"), {QStringLiteral("DejaVu Sans")}},
        {QStringLiteral("Comic Sans MS"), {QStringLiteral("Comic Neue"), QStringLiteral("DejaVu Sans")}},
    };
    return table;
}

void installFontSubstitutes()
{
    for (const auto& [family, standIns] : fontSubstitutes())
        QFont::insertSubstitutions(family, standIns);
}

} // namespace ui
