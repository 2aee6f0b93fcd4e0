#pragma once
#include <QMainWindow>
#include <QStringList>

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

    // Loads the first file the command line names (arguments as the program received them,
    // its own path first) into the editor. Until documents open in tabs this is the one way
    // to show a file. False, with the reason in the status bar, when it could not be loaded.
    bool OpenCommandLineFile(const QStringList& arguments);
    // Loads a file into the editor through the buffer's loader; False with a message naming
    // the file when it does not exist or cannot be read.
    bool LoadFile(const QString& path, QString* error = nullptr);

private:
    zelvo::QtMemoHost* FMemoHost = nullptr;
};
