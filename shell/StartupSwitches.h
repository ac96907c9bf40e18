#pragma once

// The command-line switches of start-up; only the first word after the program's name counts.

#include <QStringList>

namespace zuk {

struct StartupSwitches
{
    bool debug = false;    // "DEBUG" in any case
    bool noUpdate = false; // "NOUPDATE" in any case
    bool web = false;      // "WEB" exactly, upper case
};

// arguments: the words after the program's name.
StartupSwitches startupSwitches(const QStringList& arguments);

} // namespace zuk
