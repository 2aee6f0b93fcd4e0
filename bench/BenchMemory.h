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

// The process's resident high-water mark starts again from what is resident now (Linux:
// writing 5 to clear_refs); false where the system does not allow it.
inline bool ResetPeakResident()
{
    FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f)
        return false;
    const bool ok = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && ok;
}

// The resident high-water mark in bytes (VmHWM), 0 when it cannot be read.
inline std::size_t PeakResidentBytes()
{
    std::size_t kb = 0;
    if (FILE* f = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, f))
            if (std::sscanf(line, "VmHWM: %zu kB", &kb) == 1)
                break;
        std::fclose(f);
    }
    return kb * 1024;
}

} // namespace zelvo::bench
