#pragma once

// The look that screens and dialogs copy when they open. The main window points it at its own look
// at start-up; until then (and in tests that set none) the default look stands.

#include "shell/Look.h"

namespace zuk {

const Look& currentLook();
// Not owned; it must outlive its use here. Null puts the default look back.
void setCurrentLook(const Look* look);

// Sets a look for as long as it lives (tests, previews).
class ScopedLook
{
public:
    explicit ScopedLook(const Look& look);
    ~ScopedLook();
    ScopedLook(const ScopedLook&) = delete;
    ScopedLook& operator=(const ScopedLook&) = delete;

private:
    const Look* m_previous;
};

} // namespace zuk
