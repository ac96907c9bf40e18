/*
 * Keeps a single file-wide pointer to the installed look. While that pointer is null, currentLook
 * falls back to a default look. ScopedLook restores the previous pointer when it ends.
 */
#include "shell/UiContext.h"

namespace zuk {
namespace {

const Look* installed = nullptr;

const Look& defaultLook()
{
    static const Look look;
    return look;
}

} // namespace

const Look& currentLook()
{
    return installed ? *installed : defaultLook();
}

void setCurrentLook(const Look* look)
{
    installed = look;
}

ScopedLook::ScopedLook(const Look& look) : m_previous(installed)
{
    installed = &look;
}

ScopedLook::~ScopedLook()
{
    installed = m_previous;
}

} // namespace zuk
