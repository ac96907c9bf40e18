#pragma once

#include <QLoggingCategory>

// A diagnostics category of the program. Its debug and info messages stay off unless a logging rule
// turns them on: QT_LOGGING_RULES (for example "zuk.*.debug=true"), the file QT_LOGGING_CONF names,
// or the user's QtProject/qtlogging.ini. Warnings of faults are always written.
#define ZUK_LOGGING_CATEGORY(name, id) Q_LOGGING_CATEGORY(name, id, QtWarningMsg)
