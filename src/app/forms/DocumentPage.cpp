#include "app/forms/DocumentPage.h"

#include "platform/qt/QtMemoHost.h"

#include <QHBoxLayout>
#include <QSplitter>

#include <algorithm>

namespace zelvo {

DocumentPage::DocumentPage(QtMemoHost* host, QWidget* parent)
    : QWidget(parent), host_(host), splitter_(new QSplitter(Qt::Horizontal, this))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter_);
    splitter_->setChildrenCollapsible(false);
    splitter_->addWidget(host_);
    // The page's focus goes to its editor, as when the editor was the page.
    setFocusProxy(host_);
}

DocumentPage::~DocumentPage()
{
    // A borrowed editor belongs to its own page: it must not die with this one.
    if (QtMemoHost* other = Borrowed()) {
        other->hide();
        other->setParent(nullptr);
    }
}

QtMemoHost* DocumentPage::HostOf(QWidget* page)
{
    const auto* own = qobject_cast<DocumentPage*>(page);
    return own ? own->host_ : nullptr;
}

QtMemoHost* DocumentPage::Borrowed() const
{
    for (int i = 0; i < splitter_->count(); ++i)
        if (auto* host = qobject_cast<QtMemoHost*>(splitter_->widget(i)); host && host != host_)
            return host;
    return nullptr;
}

void DocumentPage::ShowSideBySide(QtMemoHost* left, QtMemoHost* right)
{
    if (QtMemoHost* other = Borrowed(); other && other != left && other != right)
        ShowAlone();
    splitter_->insertWidget(0, left);
    splitter_->insertWidget(1, right);
    left->show();
    right->show();
    const int half = std::max(splitter_->width() / 2, 1);
    splitter_->setSizes({half, half});
}

void DocumentPage::ShowAlone()
{
    if (QtMemoHost* other = Borrowed()) {
        other->hide();
        // Hidden until its own page takes it back.
        other->setParent(nullptr);
    }
    if (host_->parentWidget() != splitter_)
        splitter_->addWidget(host_);
    host_->show();
}

} // namespace zelvo
