#pragma once
// A headless editor with a file loaded, as the benchmarks that search a whole document use it.
#include "editor/QXMemo.h"
#include "platform/HeadlessControlHost.h"
#include "textbuf/QXMemoStrings.h"

#include <memory>
#include <string>

namespace zelvo::bench {

struct LoadedEditor {
    explicit LoadedEditor(const std::string& path)
    {
        TQXCustomMemo::SetDataFolder(u"");
        memo = std::make_unique<TQXMemo>(host);
        memo->FontChanged();
        host.SetBoundsRect({0, 0, 800, 600});
        memo->Lines()->LoadFromFile(path, true, nullptr);
        memo->SetHasLoaded(true);
    }
    HeadlessControlHost host;
    std::unique_ptr<TQXMemo> memo;
};

} // namespace zelvo::bench
