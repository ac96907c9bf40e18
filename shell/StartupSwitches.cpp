/*
 * Sets at most one switch, from the first argument only. The three comparisons cannot all hold at
 * once, so later arguments never add a second switch.
 */
#include "shell/StartupSwitches.h"

namespace zuk {

StartupSwitches startupSwitches(const QStringList& arguments)
{
    StartupSwitches s;
    if (arguments.isEmpty())
        return s;
    const QString first = arguments.first();
    const QString upper = first.toUpper();
    s.debug = upper == QLatin1String("DEBUG");
    s.noUpdate = upper == QLatin1String("NOUPDATE");
    s.web = first == QLatin1String("WEB");
    return s;
}

} // namespace zuk
