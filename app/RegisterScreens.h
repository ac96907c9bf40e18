#pragma once

namespace zuk {
class WorkTabs;
}

// Makes every built work screen known to the main window's tab host; screens not listed open the
// placeholder frame.
void registerScreens(zuk::WorkTabs& tabs);
