#pragma once
#include <QMainWindow>

namespace zelvo {
class QtMemoHost;
}

// The main window: the host of the document tabs, menus and bars.
class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TMainForm(QWidget* parent = nullptr);

    // The editor of the document shown; one empty document until documents open in tabs.
    zelvo::QtMemoHost* MemoHost() const { return FMemoHost; }

private:
    zelvo::QtMemoHost* FMemoHost = nullptr;
};
