/*
 * Fills the table of functions that the spelling code calls, backed by one state object for the
 * whole process. A guard clears that state and installs the table; the test then sets words and
 * suggestions through State(), and the calls read them and leave their record there. Words may be
 * asked on another thread, so a test that touches the lists or counters meanwhile must hold the
 * state's lock.
 */
#pragma once
// A stand-in spelling library: a word is correct when it is among the known words, every
// misspelled word gets the suggestions set here, and what was asked is recorded. Installed
// for one test by FakeHunspellGuard; without it the real library is used.
#include "syntax/NHunspell.h"

#include <cstdlib>
#include <cstring>
#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace zelvo::test {

struct FakeHunspellState {
    std::mutex lock;
    std::set<std::string> known;
    std::vector<std::string> suggestions;
    std::vector<std::string> checked, added;
    std::string encoding = "UTF-8";
    // Checkers created less those destroyed: 0 at the end means that none was left open. A refused
    // creation is not counted.
    int handles = 0;
    int spelledWithoutHandle = 0;          // words asked of a checker already destroyed
    std::atomic<int> spellMicroseconds{0}; // how long a word takes, to catch a thread in the middle
    bool refuse = false;

    static FakeHunspellState& Get()
    {
        static FakeHunspellState state;
        return state;
    }
    // Cleared field by field, since the mutex and the atomic rule out assigning a fresh object. A
    // new field needs its line here, or it carries over into the next test.
    void Reset()
    {
        const std::lock_guard<std::mutex> guard(lock);
        known.clear();
        suggestions.clear();
        checked.clear();
        added.clear();
        encoding = "UTF-8";
        handles = 0;
        spelledWithoutHandle = 0;
        spellMicroseconds = 0;
        refuse = false;
    }
};

inline const HunspellFunctions& FakeHunspellFunctions()
{
    static const HunspellFunctions functions = [] {
        HunspellFunctions f;
        f.create = [](const char*, const char*) -> void* {
            auto& s = FakeHunspellState::Get();
            const std::lock_guard<std::mutex> guard(s.lock);
            if (s.refuse)
                return nullptr;
            ++s.handles;
            return &s;
        };
        f.destroy = [](void*) {
            auto& s = FakeHunspellState::Get();
            const std::lock_guard<std::mutex> guard(s.lock);
            --s.handles;
        };
        f.spell = [](void*, const char* word) -> int {
            auto& s = FakeHunspellState::Get();
            // The pause comes before the lock, so destroy can run during it. If the only checker
            // goes in that time, handles drops from 1 to 0 and the word is counted in
            // spelledWithoutHandle.
            if (const int pause = s.spellMicroseconds)
                std::this_thread::sleep_for(std::chrono::microseconds(pause));
            const std::lock_guard<std::mutex> guard(s.lock);
            s.checked.emplace_back(word);
            if (s.handles == 0)
                ++s.spelledWithoutHandle;
            return s.known.count(word) ? 1 : 0;
        };
        f.suggest = [](void*, char*** list, const char*) -> int {
            auto& s = FakeHunspellState::Get();
            const std::lock_guard<std::mutex> guard(s.lock);
            // Two suggestions give three pointers, the last one null, and a result of 2. The
            // memory comes from malloc and strdup, to match the free calls in freeList.
            const auto n = s.suggestions.size();
            *list = static_cast<char**>(std::malloc(sizeof(char*) * (n + 1)));
            for (std::size_t i = 0; i < n; ++i)
                (*list)[i] = ::strdup(s.suggestions[i].c_str());
            (*list)[n] = nullptr;
            return static_cast<int>(n);
        };
        f.analyze = f.stem = [](void*, char***, const char*) -> int { return 0; };
        f.generate = [](void*, char***, const char*, const char*) -> int { return 0; };
        f.add = [](void*, const char* word) -> int {
            auto& s = FakeHunspellState::Get();
            const std::lock_guard<std::mutex> guard(s.lock);
            // The word is correct from the next spell on. Added twice, it stands once in known and
            // twice in added.
            s.known.insert(word);
            s.added.emplace_back(word);
            return 0;
        };
        f.addWithAffix = [](void*, const char*, const char*) -> int { return 0; };
        f.freeList = [](void*, char*** list, int n) {
            for (int i = 0; i < n; ++i)
                std::free((*list)[i]);
            std::free(*list);
            *list = nullptr;
        };
        // Points into the state's own string, so it must not be freed, and changing encoding can
        // invalidate it.
        f.dicEncoding = [](void*) -> char* { return FakeHunspellState::Get().encoding.data(); };
        return f;
    }();
    return functions;
}

// The fake (or, with bMissing, no library at all) for the guard's life.
class FakeHunspellGuard {
public:
    explicit FakeHunspellGuard(bool bMissing = false)
    {
        FakeHunspellState::Get().Reset();
        SetHunspellLibraryForTesting(bMissing ? nullptr : &FakeHunspellFunctions());
    }
    // The state is not cleared here, so its record lasts until the next guard.
    ~FakeHunspellGuard() { ResetHunspellLibraryForTesting(); }
    FakeHunspellGuard(const FakeHunspellGuard&) = delete;
    FakeHunspellGuard& operator=(const FakeHunspellGuard&) = delete;
    FakeHunspellState& State() { return FakeHunspellState::Get(); }
};

} // namespace zelvo::test
