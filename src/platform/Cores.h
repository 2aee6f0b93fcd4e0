#pragma once
// How many processors this process may run on: the thread pools of the loader and the folder
// search are sized by it, so that a process confined to two cores (taskset, a container's CPU
// set) starts two threads, not one per core of the machine.

namespace zelvo {

// At least 1.
int UsableCores();

} // namespace zelvo
