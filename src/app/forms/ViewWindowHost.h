#pragma once
// What the view commands need of their main window besides the basics: writing the settings
// at once (every window shows the documents alike), the documents in their tabs, the monitor's resolution,
// and the other windows of the program, which take a view switch as well.
#include "platform/qt/WindowBasics.h"

namespace zelvo {

class QtMemoHost;

class ViewWindowHost : public WindowBasics {
public:
    virtual bool WriteSettings() = 0;
    virtual int PageCount() const = 0;
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    virtual int MonitorDpi() const = 0;
    // The [EditorMisc] view keys onto every window of the program.
    virtual void ApplyViewSettingsEverywhere() = 0;
};

} // namespace zelvo
