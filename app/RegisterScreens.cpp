#include "RegisterScreens.h"

#include "shell/WorkTabs.h"
#include "shop/TfrmAddresses.h"
#include "shop/TfrmCheckOut.h"

void registerScreens(zuk::WorkTabs& tabs)
{
    tabs.registerFrame<zuk::TfrmCheckOut>(QStringLiteral("TfrmCheckOut"));
    tabs.registerFrame<zuk::TfrmAddresses>(QStringLiteral("TfrmAddresses"));
}
