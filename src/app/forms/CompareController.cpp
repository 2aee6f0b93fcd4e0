/*
 * Pairs two open documents, compares them and shows both editors in one page until the pair is
 * parted. The pairs live in FComparisons, which CompareHosts fills and PartComparison empties;
 * what a page shows is worked out from that list by ShowComparison. The command picks a partner
 * from CompareCandidates and passes it to CompareHosts with the document in front as the left one.
 * The pairs hold guarded pointers, so a side whose editor is destroyed reads as null and has to be
 * checked before use.
 */
#include "app/forms/CompareController.h"

#include "app/ComparedDocuments.h"
#include "app/forms/CompareWindowHost.h"
#include "app/forms/DocumentPage.h"
#include "commands/CompareDocuments.h"
#include "platform/qt/QtAnnotationPanel.h"
#include "platform/qt/QtMemoHost.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTimer>

namespace zelvo {

namespace {

// Null when the index is out of range, such as -1 for a host without a tab, or when the tab holds
// another kind of widget.
DocumentPage* PageWidget(QTabWidget& tabs, int index)
{
    return qobject_cast<DocumentPage*>(tabs.widget(index));
}

} // namespace

CompareController::CompareController(CompareWindowHost& host) : FHost(host) {}

CompareController::~CompareController() = default;

void CompareController::ConnectCompareHandlers()
{
    FHost.OnCommand("CompareWithAction", [this] { CompareWithExecute(); });
    FHost.OnCommand("EndCompareAction", [this] {
        if (QtMemoHost* host = FHost.ActiveHost())
            EndComparison(host);
    });
}

void CompareController::CompareWithExecute()
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host || host->Loading())
        return;
    QStringList captions;
    // Guarded pointers, since the dialog below runs its own event loop and a listed document may
    // be gone when it returns. Both lists grow in step, so a caption's position finds its
    // document: with tabs A, B, C and B in front, the captions are A, C, and choosing C gives
    // index 1, others[1].
    std::vector<QPointer<QtMemoHost>> others;
    for (QtMemoHost* other : CompareCandidates(host)) {
        captions << FHost.Tabs().tabText(FHost.PageIndexOf(other));
        others.emplace_back(other);
    }
    const QString title = FHost.LanguageText(u"Messages", u"190", u"Compare With");
    if (others.empty()) {
        QMessageBox::information(
            &FHost.Window(), title,
            FHost.LanguageText(u"Messages", u"192", u"No other document is open to compare with."));
        return;
    }
    bool chosen = false;
    const QString choice = QInputDialog::getItem(
        &FHost.Window(), title, FHost.LanguageText(u"Messages", u"191", u"Compare this document with:"),
        captions, 0, false, &chosen);
    const qsizetype index = captions.indexOf(choice);
    if (!chosen || index < 0 || !others[index])
        return;
    CompareHosts(host, others[index]);
}

// A document already in a comparison is still offered; choosing it makes CompareHosts end that
// comparison first.
std::vector<QtMemoHost*> CompareController::CompareCandidates(const QtMemoHost* host) const
{
    std::vector<QtMemoHost*> candidates;
    for (int i = 0; i < FHost.Tabs().count(); ++i)
        if (QtMemoHost* other = FHost.HostOfPage(i);
            other && other != host && !other->Loading() && ComparableAsText(*other->Memo()))
            candidates.push_back(other);
    return candidates;
}

bool CompareController::CompareHosts(QtMemoHost* left, QtMemoHost* right)
{
    if (!left || !right || left == right)
        return false;
    // Both sides leave their earlier comparisons before the new one starts, because ComparisonOf
    // returns the first pair it finds for a document. Those earlier pairs stay parted even when
    // the new comparison is then cancelled.
    EndComparison(left);
    EndComparison(right);
    // A long comparison can be given up; the documents stay as they were then.
    QProgressDialog progress(FHost.LanguageText(u"Messages", u"193", u"Comparing the documents..."),
                             FHost.LanguageText(u"Buttons", u"101", u"Cancel"), 0, 0, &FHost.Window());
    progress.setWindowModality(Qt::ApplicationModal);
    // A comparison that finishes within 400 ms should not flash a dialog.
    progress.setMinimumDuration(400);
    const QPointer<QtMemoHost> leftAlive(left), rightAlive(right);
    const bool done = CompareDocuments(*left->Memo(), *right->Memo(), CompareOptions{}, [&] {
        progress.setValue(0);
        // No typing into the documents meanwhile: until the dialog shows (and blocks input
        // itself), the user's input waits.
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        // The event loop just ran, so either editor may have been destroyed; returning false then
        // stops the comparison as Cancel does.
        return !progress.wasCanceled() && leftAlive && rightAlive;
    });
    progress.reset();
    if (!done || !leftAlive || !rightAlive)
        return false;
    // Recorded before the page is arranged: ShowComparison looks the pair up in this list and
    // would show the left editor alone without it.
    FComparisons.push_back({left, right});
    FollowScrolling(*left->Memo(), *right->Memo());
    // The differences are marked on the annotation bar, shown for the session if not before.
    for (QtMemoHost* side : {left, right})
        AddAnnotationPanel(side, FHost.AnnotationBarPixels());
    ShowComparison(FHost.PageIndexOf(left));
    ShowFirstDifference(*left->Memo());
    FHost.RequestActionUpdate();
    return true;
}

const CompareController::Comparison* CompareController::ComparisonOf(const QtMemoHost* host) const
{
    for (const Comparison& c : FComparisons)
        if (c.left == host || c.right == host)
            return &c;
    return nullptr;
}

// A pair that has lost one side counts as no pair, so the remaining editor is shown alone.
void CompareController::ShowComparison(int page)
{
    DocumentPage* shown = PageWidget(FHost.Tabs(), page);
    if (!shown)
        return;
    const Comparison* pair = ComparisonOf(shown->Host());
    if (!pair || !pair->left || !pair->right) {
        shown->ShowAlone();
        return;
    }
    shown->ShowSideBySide(pair->left, pair->right);
}

void CompareController::EndComparison(QtMemoHost* host)
{
    const Comparison* pair = ComparisonOf(host);
    if (!pair)
        return;
    // This erases the entry that pair points to, so pair must not be used afterwards.
    PartComparison(*pair);
    // The page in front shows its own editor again, with the focus where the user was.
    if (QtMemoHost* front = FHost.ActiveHost()) {
        // Arranged from the list again rather than simply shown alone: the document in front may
        // belong to another comparison, which then stays side by side.
        ShowComparison(FHost.Tabs().currentIndex());
        front->setFocus();
    }
    FHost.RequestActionUpdate();
}

void CompareController::PartAll()
{
    // Ends because each call erases at least the entry it is given.
    while (!FComparisons.empty())
        PartComparison(FComparisons.back());
}

void CompareController::PartComparison(const Comparison& comparison)
{
    // A copy, because the argument usually refers to an element of FComparisons, and the erase
    // below would leave it referring to a moved or destroyed entry.
    const Comparison pair = comparison;
    std::erase_if(FComparisons,
                  [&](const Comparison& c) { return c.left == pair.left && c.right == pair.right; });
    for (QtMemoHost* side : {pair.left.data(), pair.right.data()}) {
        if (!side)
            continue;
        StopFollowingScroll(*side->Memo());
        EndCompare(*side->Memo());
        // The bar shown for the comparison goes, but one the document has for itself stays.
        if (!HasOwnAnnotationPanel(*side->Memo()))
            RemoveAnnotationPanel(side);
        if (DocumentPage* page = PageWidget(FHost.Tabs(), FHost.PageIndexOf(side)))
            page->ShowAlone();
    }
}

void CompareController::FollowComparedFocus(TQXMemo* memo)
{
    // An editor shown beside the one in front that takes the focus brings its own tab to the
    // front: the commands then act on the document the user works in. The view stays alike.
    QtMemoHost* front = FHost.ActiveHost();
    if (!memo || !front || front->Memo() == memo)
        return;
    for (const Comparison& c : FComparisons) {
        QtMemoHost* other = c.left && c.left->Memo() == memo     ? c.left.data()
                            : c.right && c.right->Memo() == memo ? c.right.data()
                                                                 : nullptr;
        // Only the partner of the document in front counts. With A and B paired and A in front,
        // focus in B selects B; with an unrelated C in front, nothing happens.
        if (!other || ComparisonOf(front) != &c)
            continue;
        const QPointer<QtMemoHost> target(other);
        // The tab change waits for the event loop, so pages are not rearranged in the middle of a
        // focus change. By then the editor may be destroyed or its tab gone, hence the guarded
        // pointer and the second index check.
        QTimer::singleShot(0, this, [this, target] {
            if (!target || FHost.PageIndexOf(target) < 0)
                return;
            FHost.Tabs().setCurrentIndex(FHost.PageIndexOf(target));
            target->setFocus();
        });
        return;
    }
}

// Also null when the partner's editor has been destroyed while the pair is still listed.
QtMemoHost* CompareController::ComparedWith(const QtMemoHost* host) const
{
    const Comparison* pair = ComparisonOf(host);
    if (!pair)
        return nullptr;
    return pair->left == host ? pair->right.data() : pair->left.data();
}

} // namespace zelvo
