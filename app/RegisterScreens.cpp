#include "RegisterScreens.h"

#include "shell/WorkTabs.h"

void registerScreens(zuk::WorkTabs& tabs)
{
    (void)tabs; // the screens add their registerFrame calls here as they are built
}
