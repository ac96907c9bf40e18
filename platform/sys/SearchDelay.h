#pragma once

#include <functional>

// How long a screen waits after the last keystroke or choice before it searches. A test that
// needs the search at once puts its own function in place (Seams::reset() takes it away again);
// without one each screen keeps its own delay.
namespace sys {

using SearchDelay = std::function<int(int screenMs)>;

// An empty function puts the screens' own delays back.
void setSearchDelay(SearchDelay f);

// The interval for a search timer whose screen waits screenMs.
int searchDelay(int screenMs);

} // namespace sys
