#pragma once

#include <functional>

// A command of a window that waits for its long work must not hold up the commands of other
// windows. Waiting in an event loop of its own would: loops started inside one another end only in
// the reverse order, so a window whose work ended first would wait for the one started after it.
// So a command may run on a stack of its own (RunOnCommandStack): while its work runs it leaves
// that stack (PauseCommandStack), and the thread goes back to the event loop it came from, where
// other windows' commands run on stacks of their own. When its work ends, the event loop resumes
// it (ResumeCommandStack), whichever command waits besides.
//
// All of it happens on one thread, the windows'. A paused command holds its whole call chain; the
// thread's variables that hold a value for the code running now (the command window, the number
// notation in use) are kept per stack (KeepPerCommandStack).

class TCommandStack;

// Runs ACommand on a stack of its own; returns once it has ended or paused. What it raised before it
// first paused is raised here; what it raises after a pause, the resume raises.
void RunOnCommandStack(std::function<void()> ACommand);
// The stack whose command runs now, or null on the thread's own stack. The stack of a command
// that runs a loop of its own (a modal dialog) counts as none inside that loop: pausing there
// would leave the loop's caller waiting for an end that only the loop can bring.
TCommandStack* PausableCommandStack();
// Leaves the stack of the command that runs now (PausableCommandStack) for the code that started
// or resumed it, until ResumeCommandStack.
void PauseCommandStack();
// From any thread: the paused command of AStack goes on, until it ends or pauses again, once the
// thread it runs on is back in the event loop it started from; in a loop started inside that one
// (a modal dialog) it waits until the loop has ended. What it raises reaches that event loop.
//
// Qt keeps the slots being called on each receiver as a chain through the stacks of their
// callers, which must end in the reverse order they started. A command paused in a slot still
// belongs to that chain: it must go on only where every slot called since has returned, which is
// the event loop it started from, and never inside a call to one of the receivers it may have.
void ResumeCommandStack(TCommandStack& AStack);
// How many commands wait paused.
int PausedCommandStacks();

// The thread's variable behind ACapture has its own value on every stack: when the code of one
// stack leaves it, ACapture returns what sets the value again, which runs when the code comes back.
void KeepPerCommandStack(std::function<std::function<void()>()> ACapture);
