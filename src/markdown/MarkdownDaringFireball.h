#pragma once
// The classic Markdown dialect of the Markdown processor.
#include "markdown/MarkdownProcessor.h"

#include <memory>

// The settings of one classic-dialect processor.
class TConfiguration {
public:
    bool FsafeMode = false;
};

class TMarkdownDaringFireball : public TMarkdownProcessor {
public:
    // A new processor works in safe mode.
    TMarkdownDaringFireball();

    bool GetUnSafe() const override { return !FConfig->FsafeMode; }
    void SetUnSafe(bool value) override { FConfig->FsafeMode = !value; }
    std::u16string process(const std::u16string& source) override;

    const TConfiguration& Config() const { return *FConfig; }

private:
    std::unique_ptr<TConfiguration> FConfig;
};
