#pragma once
// The small popup in which an abbreviation is typed for the expand and wrap commands: an entry
// box with the history as its drop-down, the favourites' list (shown when the favourites
// button is down), buttons to add and delete a favourite, and a preview of the expansion
// shown under the popup as the user pauses typing. Enter accepts, Escape or a click
// elsewhere cancels. The popup is made once per window and only hidden between uses. It has
// no window frame: two one-pixel edges on its right and bottom set it off from the editor.
#include <QWidget>

#include <functional>
#include <string>
#include <vector>

class QColor;
class QComboBox;
class QLabel;
class QListWidget;
class QTimer;
class QToolButton;

class TEmmetAbbreviationForm final : public QWidget {
    Q_OBJECT
public:
    // Preview: the expansion of an abbreviation, empty when it has none.
    TEmmetAbbreviationForm(QWidget* parent, const std::vector<std::u16string>& history,
                           const std::vector<std::u16string>& favourites,
                           std::function<QString(const QString&)> preview);
    ~TEmmetAbbreviationForm() override;

    // Shows the popup with its top left corner at TopLeft (screen) and waits until it closes;
    // True when the user accepted an abbreviation. MainHeight sizes the favourites' list.
    bool Execute(const QPoint& topLeft, int mainHeight);
    QString Text() const;
    std::vector<std::u16string> History() const;
    std::vector<std::u16string> Favourites() const;
    // Called each time the popup closes, with the history and favourites to keep.
    std::function<void()> OnClosed;

    QComboBox* ComboBox1 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QToolButton* btnFavorites = nullptr;
    QToolButton* btnAdd = nullptr;
    QToolButton* btnDel = nullptr;
    QLabel* scHint1 = nullptr;
    // The frame's right and bottom edges.
    QWidget* Shape1 = nullptr;
    QWidget* Shape2 = nullptr;
    // The colour the edges are drawn in, taken each time the popup shows.
    QColor FrameColor() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void Accept();
    void Cancel();
    void ApplyFavouritesButton();
    void ShowPreview();

    std::function<QString(const QString&)> FPreview;
    QTimer* Timer1 = nullptr;
    bool FAccepted = false;
    bool FRunning = false;
    int FMainHeight = 400;
};
