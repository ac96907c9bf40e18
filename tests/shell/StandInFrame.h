#pragma once

// A work screen of the tests' own, on the tab of a screen a test does not build.

#include "shell/TfrmZUKFrame.h"
#include "shell/WorkScreens.h"
#include "shell/WorkTabs.h"

namespace zuk::test {

class StandInFrame : public TfrmZUKFrame
{
public:
    using TfrmZUKFrame::TfrmZUKFrame;
};

// Every screen of the table opens as a stand-in until a test registers the real one.
inline void standInForEveryScreen(WorkTabs& tabs)
{
    for (const WorkScreen& s : workScreens())
        tabs.registerFrame<StandInFrame>(s.frameClass);
}

} // namespace zuk::test
