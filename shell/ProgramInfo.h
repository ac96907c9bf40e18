#pragma once

// What the program calls itself, in every edition.

namespace zuk {

inline constexpr const char* ApplicationTitle = "VuskShop";
// Shown in the main window's caption and compared with the version an update offers.
inline constexpr const char* ProgramVersion = "1.59.7";

} // namespace zuk
