/*
 * Shows search hits as a two-level tree, files above their hits, and reports which item the user
 * activates. The model wraps the result lists and announces each change to the view around the
 * call that makes it. The delegate asks the model for the item behind an index and paints it piece
 * by piece, choosing the layout by the item's tag. The panel owns the model and the tree, and
 * turns double clicks and Enter into one signal. A search begins with the model's Start, which
 * resets the tree, before items are added.
 */
#include "search/forms/SearchResultsPanel.h"
#include "platform/qt/QtText.h"

#include "textbuf/QXUniUtils.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

namespace zelvo {

namespace {

constexpr int kRowHeight = 18;

} // namespace

SearchResultsModel::SearchResultsModel(SearchResults::TextReader Texts, QObject* parent)
    : QAbstractItemModel(parent), FResults(std::move(Texts))
{
}

void SearchResultsModel::Start(const TAdvSearchOptions& Options)
{
    // A reset makes the view drop its old indexes, which hold only row numbers and would otherwise
    // point into the new lists.
    beginResetModel();
    FResults.Start(Options);
    endResetModel();
}

void SearchResultsModel::AddSearchItems(const TAdvSearchOptions& Options,
                                        const std::vector<TSearchItem>& Items)
{
    // A count sends no row signals, so this path relies on the results gaining no rows while
    // bCount is set.
    if (Options.bCount) {
        for (const TSearchItem& item : Items)
            FResults.AddSearchItem(Options, item);
        return;
    }
    // Runs of hits of one file go in with one insertion each.
    for (std::size_t from = 0; from < Items.size();) {
        // The run is the half-open range from..to: files A, A, B give 0..2 and then 2..3. Only
        // neighbours are joined, so a file that comes up again later forms a second run and lands
        // in its existing row.
        std::size_t to = from + 1;
        while (to < Items.size() && Items[to].sFile == Items[from].sFile)
            ++to;
        // A row equal to the number of files means that the file has no row yet and will be
        // appended.
        std::size_t row = FResults.FileRowFor(Items[from].sFile);
        if (row == FResults.Files().size()) {
            // The first item is added alone, so that the file row exists and has a valid index
            // before the rest of the run is inserted under it.
            beginInsertRows({}, static_cast<int>(row), static_cast<int>(row));
            FResults.AddSearchItem(Options, Items[from++]);
            endInsertRows();
        }
        if (from < to) {
            // The child count is read only now, after the file row may have been added. With 2
            // children present and 3 items left, the announced rows are 2 to 4.
            const int first = static_cast<int>(FResults.Files()[row].Children.size());
            beginInsertRows(index(static_cast<int>(row), 0), first, first + static_cast<int>(to - from) - 1);
            for (; from < to; ++from)
                FResults.AddSearchItem(Options, Items[from]);
            endInsertRows();
        }
        // The file item's count changed.
        const QModelIndex file = index(static_cast<int>(row), 0);
        Q_EMIT dataChanged(file, file);
    }
}

const TSearchResultItem* SearchResultsModel::Item(const QModelIndex& index) const
{
    if (!index.isValid())
        return nullptr;
    const auto& files = FResults.Files();
    if (index.internalId() == 0)
        return static_cast<std::size_t>(index.row()) < files.size()
                   ? &files[static_cast<std::size_t>(index.row())].Item
                   : nullptr;
    // Id 1 stands for file row 0. Both the file and the hit row are checked against the current
    // lists, so an index past their end gives null instead of a read out of bounds.
    const std::size_t file = index.internalId() - 1;
    if (file >= files.size() || static_cast<std::size_t>(index.row()) >= files[file].Children.size())
        return nullptr;
    return &files[file].Children[static_cast<std::size_t>(index.row())];
}

QModelIndex SearchResultsModel::index(int row, int column, const QModelIndex& parent) const
{
    if (row < 0 || column != 0)
        return {};
    // File rows carry id 0, which is how the other methods tell them from hits.
    if (!parent.isValid())
        return row < static_cast<int>(FResults.Files().size()) ? createIndex(row, 0, quintptr(0))
                                                               : QModelIndex();
    // Hits have no children, so the tree ends at the second level.
    if (parent.internalId() != 0)
        return {};
    const auto& file = FResults.Files()[static_cast<std::size_t>(parent.row())];
    // Hits under file row 2 get id 3; the added 1 keeps the hits of file row 0 apart from the file
    // rows themselves.
    return row < static_cast<int>(file.Children.size()) ? createIndex(row, 0, quintptr(parent.row() + 1))
                                                        : QModelIndex();
}

QModelIndex SearchResultsModel::parent(const QModelIndex& child) const
{
    if (!child.isValid() || child.internalId() == 0)
        return {};
    // Reverses the numbering in index: id 3 leads back to file row 2, itself with id 0.
    return createIndex(static_cast<int>(child.internalId() - 1), 0, quintptr(0));
}

int SearchResultsModel::rowCount(const QModelIndex& parent) const
{
    if (!parent.isValid())
        return static_cast<int>(FResults.Files().size());
    if (parent.internalId() != 0 || parent.column() > 0)
        return 0;
    return static_cast<int>(FResults.Files()[static_cast<std::size_t>(parent.row())].Children.size());
}

QVariant SearchResultsModel::data(const QModelIndex& index, int role) const
{
    const TSearchResultItem* item = Item(index);
    if (!item || role != Qt::DisplayRole)
        return {};
    // The file's text is made anew on each call, so a changed count shows as soon as the view asks
    // again.
    if (index.internalId() == 0)
        return Q(FResults.FileText(FResults.Files()[static_cast<std::size_t>(index.row())]));
    return Q(item->FExName + item->FExText);
}

void SearchResultsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
    const auto* model = qobject_cast<const SearchResultsModel*>(index.model());
    const TSearchResultItem* item = model ? model->Item(index) : nullptr;
    // An index of another model, or one without an item, gets the standard painting.
    if (!item)
        return QStyledItemDelegate::paint(painter, option, index);
    const bool selected = option.state & QStyle::State_Selected;
    const QPalette& pal = option.palette;
    const QColor text = selected ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text);
    painter->save();
    painter->fillRect(option.rect, selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
    QFont font = option.font;
    // Equal character widths keep the hex columns of successive rows in line.
    if (item->FExTag == 3)
        font.setFamily(QStringLiteral("Monospace"));
    painter->setFont(font);
    QRect r = option.rect.adjusted(4, 0, 0, 0);
    // Each call moves the left edge of r past the text just drawn, so the pieces must be drawn
    // from left to right. The width comes from the painter's current font, which therefore has to
    // be set before the call.
    auto draw = [&](const QString& s, const QColor& colour) {
        painter->setPen(colour);
        painter->drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, s);
        r.setLeft(r.left() + painter->fontMetrics().horizontalAdvance(s));
    };
    if (item->FExTag == 0) {
        draw(index.data().toString(), selected ? text : QColor(60, 200, 120));
    } else if (item->FExTag == 3) {
        // A row of bytes: as hex digits, then 30 pixels on as displayable characters; the hit
        // in bold yellow on red in both.
        const std::u16string& row = item->FExText;
        // The hit's start within the stored part of the row: position 25 with offset 10 gives 15.
        // The clamp keeps it inside the row, so the ranges below stay valid.
        const auto before = static_cast<std::size_t>(
            std::clamp(item->FExPosX - item->FExTextOffset, 0, static_cast<int>(row.size())));
        // A hit running past the row is cut at its end: start 14 and length 4 in a row of 16 give
        // 16, not 18.
        const std::size_t hitEnd =
            std::min(row.size(), before + static_cast<std::size_t>(std::max(item->FExLen, 0)));
        // Value 10 becomes "0A" and a space, so bytes take three characters each.
        auto hex = [&](std::size_t from, std::size_t to) {
            QString digits;
            for (std::size_t k = from; k < to; ++k)
                digits += QString::number(row[k], 16).toUpper().rightJustified(2, QLatin1Char('0')) +
                          QLatin1Char(' ');
            return digits;
        };
        // The control characters are replaced in a copy; the stored row stays as it is.
        auto shown = [&](std::size_t from, std::size_t to) {
            std::u16string part = row.substr(from, to - from);
            WSubstituteControlChars1252(part, false);
            return Q(part);
        };
        QFont bold = font;
        bold.setBold(true);
        // The bold font is set first because the red box is measured with it. The box is filled
        // before the text, as drawing moves r and the fill would cover the characters.
        auto drawHit = [&](const QString& hit) {
            painter->setFont(bold);
            painter->fillRect(QRect(r.left(), option.rect.top() + 1,
                                    painter->fontMetrics().horizontalAdvance(hit), option.rect.height() - 2),
                              Qt::red);
            draw(hit, Qt::yellow);
            painter->setFont(font);
        };
        draw(Q(item->FExName), text);
        draw(hex(0, before), text);
        drawHit(hex(before, hitEnd));
        draw(hex(hitEnd, row.size()), text);
        r.setLeft(r.left() + 30);
        draw(shown(0, before), text);
        drawHit(shown(before, hitEnd));
        draw(shown(hitEnd, row.size()), text);
    } else {
        QString line = Q(item->FExText);
        // One character replaces one, so the hit's position in the line still holds.
        line.replace(QLatin1Char('\t'), QLatin1Char(' '));
        const int before = std::clamp(item->FExPosX - item->FExTextOffset, 0, static_cast<int>(line.size()));
        draw(Q(item->FExName), text);
        draw(line.left(before), text);
        QFont bold = font;
        bold.setBold(true);
        painter->setFont(bold);
        // A hit longer than the rest of the line is cut at the line's end.
        const QString hit = line.mid(before, item->FExLen);
        const int width = painter->fontMetrics().horizontalAdvance(hit);
        painter->fillRect(QRect(r.left(), option.rect.top() + 3, width, option.rect.height() - 5),
                          selected ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        draw(hit, selected ? text : QColor(220, 120, 40));
        // Back to the normal font before the rest of the line is measured and drawn.
        painter->setFont(font);
        draw(line.mid(before + item->FExLen), text);
    }
    painter->restore();
}

QSize SearchResultsDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // Long lines scroll sideways: every item is three times as wide as the tree.
    const auto* view = qobject_cast<const QTreeView*>(option.widget);
    // A viewport of 400 pixels gives items of 1200. Without a tree behind the option, the standard
    // width is used.
    const int width =
        view ? view->viewport()->width() * 3 : QStyledItemDelegate::sizeHint(option, index).width();
    // The same height for files and hits, as the panel tells the tree that its rows are uniform.
    return {width, kRowHeight};
}

SearchResultsPanel::SearchResultsPanel(SearchResults::TextReader Texts, QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("SearchPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("SearchResultHeader"));
    header->setFixedHeight(26);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(4, 0, 2, 0);
    FHeader = new QLabel(header);
    FHeader->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    FClose = new QToolButton(header);
    FClose->setObjectName(QStringLiteral("btnCloseSearchResult"));
    FClose->setText(QStringLiteral("X"));
    FClose->setAutoRaise(true);
    headerLayout->addWidget(FHeader, 1);
    headerLayout->addWidget(FClose);
    layout->addWidget(header);

    FModel = new SearchResultsModel(std::move(Texts), this);
    FView = new QTreeView(this);
    FView->setObjectName(QStringLiteral("ExtSearchView"));
    FView->setModel(FModel);
    // The view does not take ownership of a delegate, so the view is also made its parent.
    FView->setItemDelegate(new SearchResultsDelegate(FView));
    FView->setHeaderHidden(true);
    FView->setUniformRowHeights(true);
    FView->setSelectionMode(QAbstractItemView::SingleSelection);
    FView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // A double click activates the item, so it must not fold or unfold a file as well.
    FView->setExpandsOnDoubleClick(false);
    // The column takes the width the delegate asks for; stretching is off so that the viewport
    // does not decide it.
    FView->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    FView->header()->setStretchLastSection(false);
    // The filter lets the panel see Enter before the tree handles it.
    FView->installEventFilter(this);
    layout->addWidget(FView, 1);

    connect(FView, &QTreeView::doubleClicked, this, &SearchResultsPanel::ResultActivated);
    connect(FClose, &QToolButton::clicked, this, &SearchResultsPanel::CloseClicked);
}

void SearchResultsPanel::SetHeader(const QString& text)
{
    FHeader->setText(text);
}

void SearchResultsPanel::ExpandFirst()
{
    // With no results this index is invalid and nothing is expanded.
    const QModelIndex first = FModel->index(0, 0);
    if (!first.isValid())
        return;
    FView->expand(first);
    if (FModel->rowCount() == 1)
        FView->setCurrentIndex(FModel->index(0, 0, first));
}

bool SearchResultsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == FView && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            // With no current item the signal carries an invalid index, so receivers have to check
            // it.
            Q_EMIT ResultActivated(FView->currentIndex());
            // The key counts as handled and does not reach the tree.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zelvo
