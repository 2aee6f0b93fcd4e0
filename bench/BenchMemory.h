#pragma once
// Memory a benchmark holds: every page resident in the process. The heap's own figures miss
// what the text buffer takes straight from the system (large arrays, text blocks).
#include <malloc.h>
#include <unistd.h>

#include <cstddef>
#include <cstdio>

namespace zelvo::bench {

// Resident bytes; with trimHeap after the heap has given its free pages back (not while
// another thread allocates: trimming takes the heap's lock).
inline std::size_t ResidentBytes(bool trimHeap)
{
    if (trimHeap)
        malloc_trim(0);
    long pages = 0;
    long resident = 0;
    if (FILE* f = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(f, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(f);
    }
    return static_cast<std::size_t>(resident) * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
}

} // namespace zelvo::bench
