#pragma once
// The classic Markdown dialect of the Markdown processor: the source is read into a chain of
// lines with the link definitions taken out, the lines are cut into a tree of blocks, and the
// emitter writes the tree as HTML.
#include "markdown/ClassicMarkdownBlocks.h"
#include "markdown/ClassicMarkdownEmitter.h"
#include "markdown/MarkdownProcessor.h"

#include <memory>
#include <string>

class TMarkdownDaringFireball : public TMarkdownProcessor {
public:
    // A new processor works in safe mode.
    TMarkdownDaringFireball();

    bool GetUnSafe() const override { return !FConfig->FsafeMode; }
    void SetUnSafe(bool value) override { FConfig->FsafeMode = !value; }
    // Link definitions and the "$profile$" switch of one call stay in force for later calls.
    std::u16string process(const std::u16string& source) override;

    const TConfiguration& Config() const { return *FConfig; }
    TConfiguration& Config() { return *FConfig; }

private:
    std::unique_ptr<TMarkdownBlock> readSourceLines(TReader& reader);
    // Takes a definition out of the line; False when the line is none.
    bool readDefinition(TLine& line, std::u16string& pendingTitleKey);
    bool readTitleLine(TLine& line, const std::u16string& key);
    void buildBlockTree(TMarkdownBlock& root);
    // Cuts one block's lines into children; quotes and list items it finds are queued on
    // work with their list-mode flag instead of being cut by a nested call.
    void buildBlock(TMarkdownBlock& block, bool listMode, std::vector<std::pair<TMarkdownBlock*, int>>& work);

    std::unique_ptr<TConfiguration> FConfig;
    std::unique_ptr<TEmitter> Femitter;
    bool FuseExtensions = false;
};
