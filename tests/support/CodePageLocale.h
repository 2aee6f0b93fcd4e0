#pragma once
// Runs part of a test under the code pages of a given locale, whatever locale the test run
// has: the system and the legacy code page are read from it until the guard ends.
#include "platform/CodePages.h"

namespace zelvo::test {

class CodePageLocale {
public:
    explicit CodePageLocale(const char* localeName, const char* charset = nullptr)
    {
        SetCodePageLocaleForTesting(localeName, charset);
    }
    ~CodePageLocale() { SetCodePageLocaleForTesting(nullptr); }
    CodePageLocale(const CodePageLocale&) = delete;
    CodePageLocale& operator=(const CodePageLocale&) = delete;
};

} // namespace zelvo::test
