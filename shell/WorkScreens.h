#pragma once

// The table of the work screens that open on tabs of the main window.

#include <QList>
#include <QString>

namespace zuk {

// What an opener makes sure of before a screen that works on one region (or customer) opens.
enum class ScopeRule
{
    None,
    // One region needed; a chooser with a single entry is applied without asking, else the region
    // dialog asks (the shop).
    SingleRegionAuto,
    // One region needed; the region dialog asks (the addresses).
    SingleRegionAsk,
};

struct WorkScreen
{
    QString frameClass; // the frame's class, the key of the opening
    QString opener;     // the main window's operation that opens it
    QString moduleName; // the tab page's name, by which an open screen is found again
    QString title;      // the tab caption after its number
    ScopeRule scope = ScopeRule::None;
    bool colourPanel = true; // the panel takes the main gradient
};

const QList<WorkScreen>& workScreens();
// Null when there is no such frame class.
const WorkScreen* findWorkScreen(const QString& frameClass);

} // namespace zuk
