#pragma once
// What comparing two documents needs of its main window besides the basics: the tabs and the
// documents in them, and the width an annotation bar has at the window's monitor.
#include "platform/qt/WindowBasics.h"

class QTabWidget;

namespace zelvo {

class QtMemoHost;

class CompareWindowHost : public WindowBasics {
public:
    virtual QTabWidget& Tabs() const = 0;
    // The editor host of the active tab (none while the tabs are updated), and of a tab's page.
    virtual QtMemoHost* ActiveHost() const = 0;
    virtual QtMemoHost* HostOfPage(int page) const = 0;
    virtual int PageIndexOf(const QtMemoHost* host) const = 0;
    virtual int AnnotationBarPixels() const = 0;
};

} // namespace zelvo
