#pragma once
// Comparing two open documents: the document in front is paired with another of the window,
// both are shown side by side in the page in front (the first one left), and the pair is
// parted again by the user, by closing either document or by moving its tab away. It reaches
// the window only through its CompareWindowHost.
#include <QObject>
#include <QPointer>

#include <vector>

class TQXMemo;

namespace zelvo {

class CompareWindowHost;
class QtMemoHost;

class CompareController final : public QObject {
    Q_OBJECT
public:
    explicit CompareController(CompareWindowHost& host);
    ~CompareController() override;

    void ConnectCompareHandlers();
    void CompareWithExecute();
    // Compares the two documents (left the older one) and shows them side by side; False when
    // the comparison was given up.
    bool CompareHosts(QtMemoHost* left, QtMemoHost* right);
    // The documents Compare With offers beside host's, in tab order.
    std::vector<QtMemoHost*> CompareCandidates(const QtMemoHost* host) const;
    // Ends the comparison the document takes part in, if any, on both documents.
    void EndComparison(QtMemoHost* host);
    // Every comparison parted, each editor on its own page again: the window closes.
    void PartAll();
    // The document compared with host, or nullptr.
    QtMemoHost* ComparedWith(const QtMemoHost* host) const;
    // The page arranged as it shows: both editors of a comparison, else its own alone.
    void ShowComparison(int page);
    void FollowComparedFocus(TQXMemo* memo);

private:
    struct Comparison {
        QPointer<QtMemoHost> left;
        QPointer<QtMemoHost> right;
    };
    const Comparison* ComparisonOf(const QtMemoHost* host) const;
    // Ends compare mode on both documents and gives each its own page back.
    void PartComparison(const Comparison& comparison);

    CompareWindowHost& FHost;
    std::vector<Comparison> FComparisons;
};

} // namespace zelvo
