// Comparing two open documents: the document in front is paired with another of the
// window, both are shown side by side in the page in front (the first one left), and the
// pair is parted again by the user, by closing either document or by moving its tab away.
#include "app/forms/DocumentPage.h"
#include "app/forms/MainForm.h"
#include "app/forms/ViewController.h"

#include "commands/CompareDocuments.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtAnnotationPanel.h"
#include "platform/qt/QtMemoHost.h"

#include <QCoreApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTimer>

namespace {

zelvo::DocumentPage* PageWidget(QTabWidget& tabs, int index)
{
    return qobject_cast<zelvo::DocumentPage*>(tabs.widget(index));
}

} // namespace

void TMainForm::ConnectCompareHandlers()
{
    OnAction("CompareWithAction", [this] { CompareWithExecute(); });
    OnAction("EndCompareAction", [this] {
        if (zelvo::QtMemoHost* host = MemoHost())
            EndComparison(host);
    });
}

void TMainForm::CompareWithExecute()
{
    zelvo::QtMemoHost* host = MemoHost();
    if (!host || host->Loading())
        return;
    QStringList captions;
    std::vector<QPointer<zelvo::QtMemoHost>> others;
    for (zelvo::QtMemoHost* other : CompareCandidates(host)) {
        captions << PageControl1->tabText(PageIndexOf(other));
        others.emplace_back(other);
    }
    const QString title = LanguageText(u"Messages", u"190", u"Compare With");
    if (others.empty()) {
        QMessageBox::information(
            this, title, LanguageText(u"Messages", u"192", u"No other document is open to compare with."));
        return;
    }
    bool chosen = false;
    const QString choice =
        QInputDialog::getItem(this, title, LanguageText(u"Messages", u"191", u"Compare this document with:"),
                              captions, 0, false, &chosen);
    const qsizetype index = captions.indexOf(choice);
    if (!chosen || index < 0 || !others[index])
        return;
    CompareHosts(host, others[index]);
}

std::vector<zelvo::QtMemoHost*> TMainForm::CompareCandidates(const zelvo::QtMemoHost* host) const
{
    // Rows are compared as text: documents shown as bytes have none to line up.
    std::vector<zelvo::QtMemoHost*> candidates;
    for (int i = 0; i < PageControl1->count(); ++i)
        if (zelvo::QtMemoHost* other = HostAt(i); other && other != host && !other->Loading() &&
                                                  !other->Memo()->HexView() && !other->Memo()->BinaryMode())
            candidates.push_back(other);
    return candidates;
}

bool TMainForm::CompareHosts(zelvo::QtMemoHost* left, zelvo::QtMemoHost* right)
{
    if (!left || !right || left == right)
        return false;
    EndComparison(left);
    EndComparison(right);
    // A long comparison can be given up; the documents stay as they were then.
    QProgressDialog progress(LanguageText(u"Messages", u"193", u"Comparing the documents..."),
                             LanguageText(u"Buttons", u"101", u"Cancel"), 0, 0, this);
    progress.setWindowModality(Qt::ApplicationModal);
    progress.setMinimumDuration(400);
    const QPointer<zelvo::QtMemoHost> leftAlive(left), rightAlive(right);
    const bool done = zelvo::CompareDocuments(*left->Memo(), *right->Memo(), zelvo::CompareOptions{}, [&] {
        progress.setValue(0);
        // No typing into the documents meanwhile: until the dialog shows (and blocks input
        // itself), the user's input waits.
        QCoreApplication::processEvents(progress.isVisible() ? QEventLoop::AllEvents
                                                             : QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled() && leftAlive && rightAlive;
    });
    progress.reset();
    if (!done || !leftAlive || !rightAlive)
        return false;
    FComparisons.push_back({left, right});
    FollowScrolling(left, right, true);
    // The differences are marked on the annotation bar, shown for the session if not before.
    for (zelvo::QtMemoHost* side : {left, right})
        zelvo::AddAnnotationPanel(side, FView->AnnotationBarPixels(MonitorDpi()));
    ShowComparison(PageIndexOf(left));
    left->Memo()->FindFirstDiff();
    RequestActionUpdate();
    return true;
}

const TMainForm::Comparison* TMainForm::ComparisonOf(const zelvo::QtMemoHost* host) const
{
    for (const Comparison& c : FComparisons)
        if (c.left == host || c.right == host)
            return &c;
    return nullptr;
}

void TMainForm::ShowComparison(int page)
{
    zelvo::DocumentPage* shown = PageWidget(*PageControl1, page);
    if (!shown)
        return;
    const Comparison* pair = ComparisonOf(shown->Host());
    if (!pair || !pair->left || !pair->right) {
        shown->ShowAlone();
        return;
    }
    shown->ShowSideBySide(pair->left, pair->right);
}

void TMainForm::EndComparison(zelvo::QtMemoHost* host)
{
    const Comparison* pair = ComparisonOf(host);
    if (!pair)
        return;
    PartComparison(*pair);
    // The page in front shows its own editor again, with the focus where the user was.
    if (zelvo::QtMemoHost* front = MemoHost()) {
        ShowComparison(PageControl1->currentIndex());
        front->setFocus();
    }
    RequestActionUpdate();
}

void TMainForm::PartComparison(const Comparison& comparison)
{
    const Comparison pair = comparison;
    std::erase_if(FComparisons,
                  [&](const Comparison& c) { return c.left == pair.left && c.right == pair.right; });
    FollowScrolling(pair.left, pair.right, false);
    for (zelvo::QtMemoHost* side : {pair.left.data(), pair.right.data()}) {
        if (!side)
            continue;
        zelvo::EndCompare(*side->Memo());
        if (!side->Memo()->HasAnnotationPanel())
            zelvo::RemoveAnnotationPanel(side);
        if (zelvo::DocumentPage* page = PageWidget(*PageControl1, PageIndexOf(side)))
            page->ShowAlone();
    }
}

void TMainForm::FollowScrolling(zelvo::QtMemoHost* left, zelvo::QtMemoHost* right, bool on)
{
    // The rows line up, so each side scrolls to where the other one is: one position read and
    // written on the other side, not again while that side's own scroll reports back.
    const auto mirror = [this](TQXMemo* from, TQXMemo* to, int (TQXMemo::*read)() const,
                               void (TQXMemo::*write)(int)) {
        return [this, from, to, read, write](TObject*, int) {
            if (!FFollowingScroll && (to->*read)() != (from->*read)()) {
                FFollowingScroll = true;
                (to->*write)((from->*read)());
                FFollowingScroll = false;
            }
        };
    };
    const auto follow = [&mirror](TQXMemo* from, TQXMemo* to) {
        from->Events().OnVScrollChange = mirror(from, to, &TQXMemo::TopLine, &TQXMemo::SetTopLine);
        from->Events().OnHScrollChange = mirror(from, to, &TQXMemo::LeftCol, &TQXMemo::SetLeftCol);
    };
    if (on && left && right) {
        follow(left->Memo(), right->Memo());
        follow(right->Memo(), left->Memo());
        return;
    }
    for (zelvo::QtMemoHost* side : {left, right})
        if (side) {
            side->Memo()->Events().OnVScrollChange = nullptr;
            side->Memo()->Events().OnHScrollChange = nullptr;
        }
}

void TMainForm::FollowComparedFocus(TQXMemo* memo)
{
    // An editor shown beside the one in front that takes the focus brings its own tab to the
    // front: the commands then act on the document the user works in. The view stays alike.
    zelvo::QtMemoHost* front = MemoHost();
    if (!memo || !front || front->Memo() == memo)
        return;
    for (const Comparison& c : FComparisons) {
        zelvo::QtMemoHost* other = c.left && c.left->Memo() == memo     ? c.left.data()
                                   : c.right && c.right->Memo() == memo ? c.right.data()
                                                                        : nullptr;
        if (!other || ComparisonOf(front) != &c)
            continue;
        const QPointer<zelvo::QtMemoHost> target(other);
        QTimer::singleShot(0, this, [this, target] {
            if (!target || PageIndexOf(target) < 0)
                return;
            PageControl1->setCurrentIndex(PageIndexOf(target));
            target->setFocus();
        });
        return;
    }
}

zelvo::QtMemoHost* TMainForm::ComparedWith(const zelvo::QtMemoHost* host) const
{
    const Comparison* pair = ComparisonOf(host);
    if (!pair)
        return nullptr;
    return pair->left == host ? pair->right.data() : pair->left.data();
}
