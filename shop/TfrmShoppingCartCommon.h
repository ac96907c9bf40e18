#pragma once

// What the shop frame's files share: its switch captions and the reads of the user's row and the
// settings row.

#include "db/Query.h"
#include "shell/MainData.h"

#include <QString>
#include <QVariant>

namespace zuk::shopframe {

inline const QString kHideWithout = QStringLiteral("Hide items without stock");
inline const QString kShowWithout = QStringLiteral("Show items without stock");

// A field of the logged-in user's row, empty when there is none.
inline QString userText(const char* field)
{
    return MainData->qryUsers.isOpen() && MainData->qryUsers.hasField(QString::fromLatin1(field))
               ? MainData->qryUsers.value(QString::fromLatin1(field)).toString()
               : QString();
}

// A field of the settings row, null when there is none.
inline QVariant setting(const QString& field)
{
    return MainData->setting(field); // the row in force
}

} // namespace zuk::shopframe
