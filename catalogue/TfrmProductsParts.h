#pragma once

// What the products screen's files share: the role that names a row of the details, the sizes the
// layout and the details agree on, and the logged-in user's fields.

#include <QString>
#include <Qt>

namespace zuk::products {

inline constexpr int ThumbnailSize = 115;
inline constexpr int DetailsRowHeight = 20;
inline constexpr int NameRole = Qt::UserRole + 1;

// A field of the logged-in user's row; empty when there is none.
QString userText(const char* field);
// The free rows (Vrijveld, AdminVeld) show only where the settings caption them.
bool isFreeRow(const QString& name);

} // namespace zuk::products
