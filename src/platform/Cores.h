#pragma once
// How many processors this process may run on: the thread pools of the loader and the folder
// search are sized by it, so that a process confined to two cores (taskset, a container's CPU
// set) starts two threads, not one per core of the machine.

#include <functional>

namespace zelvo {

// At least 1.
int UsableCores();

// Work(0) .. Work(Runs - 1) side by side, Work(0) on the calling thread, back when all are
// done; the first failure among them is thrown on.
void RunSideBySide(int Runs, const std::function<void(int Run)>& Work);

// The calling thread's niceness (0 by default; the higher, the more it yields the processor
// to other threads), and setting it: helpers that work for a thread which must answer at once
// (the window's) run a few steps nicer than it, so that it wins the processor when it wakes.
// Up to 19; a step back down may need privileges and is then left undone.
int ThreadNiceness();
void SetThreadNiceness(int value);

} // namespace zelvo
