#pragma once
// The results panel at the bottom of the main window: a header with the search's totals and
// a close button, over a tree of file items and their hits, painted by its own delegate.
#include "search/SearchResults.h"

#include <QAbstractItemModel>
#include <QStyledItemDelegate>
#include <QWidget>

#include <memory>

class QLabel;
class QToolButton;
class QTreeView;

namespace zelvo {

// The tree's rows as SearchResults holds them; a child's internal id is its file row + 1.
class SearchResultsModel final : public QAbstractItemModel {
    Q_OBJECT
public:
    SearchResultsModel(SearchResults::TextReader Texts, QObject* parent);
    SearchResults& Results() { return FResults; }

    void Start(const TAdvSearchOptions& Options);
    void AddSearchItems(const TAdvSearchOptions& Options, const std::vector<TSearchItem>& Items);
    // The item behind an index; null for an invalid one.
    const TSearchResultItem* Item(const QModelIndex& index) const;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override { return parent.column() > 0 ? 0 : 1; }
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;

private:
    SearchResults FResults;
};

// File items in green; a hit's line as its label, the text before the hit, the hit in bold
// orange and the rest.
class SearchResultsDelegate final : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
};

class SearchResultsPanel final : public QWidget {
    Q_OBJECT
public:
    SearchResultsPanel(SearchResults::TextReader Texts, QWidget* parent);

    SearchResultsModel& Model() const { return *FModel; }
    QTreeView* View() const { return FView; }
    QLabel* Header() const { return FHeader; }
    void SetHeader(const QString& text);
    // After a listing: the first file item expanded, and its first hit selected when exactly
    // one file has hits.
    void ExpandFirst();

Q_SIGNALS:
    // Double click or Enter on an item (a file item stands for its first hit).
    void ResultActivated(const QModelIndex& index);
    void CloseClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    SearchResultsModel* FModel = nullptr;
    QTreeView* FView = nullptr;
    QLabel* FHeader = nullptr;
    QToolButton* FClose = nullptr;
};

} // namespace zelvo
