#pragma once

// A work screen of the tests' own, on the tab of a screen a test does not build.

#include "shell/TfrmZUKFrame.h"

namespace zuk::test {

class StandInFrame : public TfrmZUKFrame
{
public:
    using TfrmZUKFrame::TfrmZUKFrame;
};

} // namespace zuk::test
