#pragma once
// A tab's page: it holds the editor of its document, and, while that document is compared
// with another, both editors side by side. An editor widget can sit in one page only, so
// the page on show borrows its partner's editor and the partner's own page takes it back
// when that one is shown; the order on screen stays the same either way.
#include <QPointer>
#include <QWidget>

class QSplitter;

namespace zelvo {

class QtMemoHost;

class DocumentPage final : public QWidget {
    Q_OBJECT
public:
    explicit DocumentPage(QtMemoHost* host, QWidget* parent = nullptr);
    ~DocumentPage() override;

    // The page's own editor, wherever it is shown at the moment.
    QtMemoHost* Host() const { return host_; }
    // The own editor of a tab's page; nullptr for anything else.
    static QtMemoHost* HostOf(QWidget* page);

    // Shows left and right side by side in equal halves; one of them is this page's editor.
    void ShowSideBySide(QtMemoHost* left, QtMemoHost* right);
    // Shows the page's own editor alone, giving a borrowed one up.
    void ShowAlone();
    // The editor shown beside the own one, or nullptr.
    QtMemoHost* Borrowed() const;

private:
    QtMemoHost* host_;
    QSplitter* splitter_;
};

} // namespace zelvo
