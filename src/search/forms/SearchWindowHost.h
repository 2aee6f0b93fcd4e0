#pragma once
// What the window's search controller needs of its main window besides the basics (the window
// is the parent of its dialogs and the dock of its bottom panel): the language store, the
// documents in their tabs and opening a file.
#include "platform/qt/WindowBasics.h"

#include <string>
#include <string_view>

class QString;
class TQXMemo;

namespace zelvo {

class QtMemoHost;

class SearchWindowHost : public WindowBasics {
public:
    virtual void ReadWideString(std::u16string_view section, std::u16string_view key, std::u16string_view def,
                                std::u16string& value) const = 0;
    // Loads the chosen language before a bar or dialog is captioned.
    virtual void LoadLanguage() = 0;
    // The editor host of the active tab, and of a tab (none while the tabs are updated).
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    // The editor of a tab whose document is loaded, else none.
    virtual TQXMemo* MemoOfPage(int page) const = 0;
    virtual int PageCount() const = 0;
    virtual void ActivatePage(int page) = 0;
    virtual bool OpenFile(const QString& path) = 0;
};

} // namespace zelvo
