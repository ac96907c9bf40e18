/*
 * Keeps one static replacement function; searchDelay passes the screen's delay through it, or
 * returns the delay unchanged when none is set.
 */
#include "sys/SearchDelay.h"

#include <utility>

namespace sys {
namespace {

SearchDelay& replacement()
{
    static SearchDelay f;
    return f;
}

} // namespace

void setSearchDelay(SearchDelay f)
{
    replacement() = std::move(f);
}

int searchDelay(int screenMs)
{
    return replacement() ? replacement()(screenMs) : screenMs;
}

} // namespace sys
