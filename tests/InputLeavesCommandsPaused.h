#pragma once

// In the window tests (tests_ui) a key, click or shortcut that a test gives returns once the
// command it started has ended, also where the command paused for its long work
// (TDlgBase::DeliverAsCommand): the tests read what a command did right after giving it. While
// one of these lives, the input returns as the user's does, with the command paused, for tests of
// windows whose work runs side by side.
class TInputLeavesCommandsPaused
{
public:
    TInputLeavesCommandsPaused();
    ~TInputLeavesCommandsPaused();
    TInputLeavesCommandsPaused(const TInputLeavesCommandsPaused&) = delete;
    TInputLeavesCommandsPaused& operator=(const TInputLeavesCommandsPaused&) = delete;
};
