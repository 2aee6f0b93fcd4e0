#pragma once
// Memory the heap keeps after a large piece of work frees what it built: a scan of every row
// of a document of millions of rows frees hundreds of megabytes of per-row results on the
// background thread, which the heap would otherwise hold for that thread's next allocations.

namespace zelvo {

// A large piece of work has ended (or will end soon): the heap's free pages are to go back
// once the worker is idle, when handing them back delays no one.
void FreedMemoryToReturn() noexcept;
// Hands the heap's free pages back to the system (where the C library can) when asked since
// the last call; true when it did.
bool ReturnFreedMemoryIfAsked() noexcept;
// Whether pages are to go back (asked, not yet returned).
bool FreedMemoryAsked() noexcept;
// Hands the heap's free pages back now, asked or not: before a large piece of work that
// builds its results anew, so that what the last one freed is not held beside them.
void ReturnFreedMemory() noexcept;
// How many times the pages went back since the program started.
unsigned FreedMemoryReturns() noexcept;

} // namespace zelvo
