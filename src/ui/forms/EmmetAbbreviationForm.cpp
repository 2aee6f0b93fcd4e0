/*
 * Runs a popup for typing an abbreviation as if it were a modal call: Execute shows it and turns a
 * local event loop until hideEvent clears FRunning. Accept and Cancel set FAccepted and then hide
 * the popup, so each way of closing it passes through hideEvent, which also stops the preview and
 * calls OnClosed. The combo box holds both the text and the history, the list holds the
 * favourites, and History and Favourites read them back from the widgets. Text changes restart
 * Timer1, which leads to ShowPreview. ApplyFavouritesButton derives the popup's height from the
 * state of the favourites button.
 */
#include "ui/forms/EmmetAbbreviationForm.h"

#include "platform/qt/QtText.h"
#include "platform/ToolbarImages.h"

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QEventLoop>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPalette>
#include <QTimer>
#include <QToolButton>

namespace {

// One edge of the popup's frame: a strip filled with its colour. It paints itself, so that a
// style sheet's background for every widget cannot take its colour away.
class FrameEdge final : public QWidget {
public:
    explicit FrameEdge(QWidget* parent, const char* name) : QWidget(parent)
    {
        setObjectName(QString::fromLatin1(name));
        // The strips lie over the popup's content, so clicks on them must reach what is below.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    void SetColor(const QColor& c)
    {
        if (c != colour) {
            colour = c;
            update();
        }
    }
    QColor Color() const { return colour; }

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour); }

private:
    QColor colour{Qt::black};
};

// The button never takes the focus, so a click on it leaves the keyboard with the box or the list.
QToolButton* ImageButton(QWidget* parent, int image, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setIcon(QIcon::fromTheme(Q(zelvo::ToolbarImageIcon(image))));
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}

} // namespace

TEmmetAbbreviationForm::TEmmetAbbreviationForm(QWidget* parent, const std::vector<std::u16string>& history,
                                               const std::vector<std::u16string>& favourites,
                                               std::function<QString(const QString&)> preview)
    : QWidget(parent, Qt::Popup), FPreview(std::move(preview))
{
    setObjectName(QStringLiteral("EmmetAbbreviationForm"));
    resize(271, 205);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->setEditable(true);
    // Without this the editable box would complete typed text from its history.
    ComboBox1->setCompleter(nullptr);
    // Enter must not add entries by itself: Accept alone decides what enters the history and
    // where.
    ComboBox1->setInsertPolicy(QComboBox::NoInsert);
    ComboBox1->setGeometry(8, 8, 224, ComboBox1->sizeHint().height());
    for (const auto& h : history)
        ComboBox1->addItem(Q(h));
    // Filling an empty combo box makes its first entry current, so the choice is undone to open
    // with an empty box.
    ComboBox1->setCurrentIndex(-1);
    ComboBox1->setEditText(QString());
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName(QStringLiteral("ListBox1"));
    // Set before the favourites are added, so that these and the ones btnAdd brings later take
    // their sorted places.
    ListBox1->setSortingEnabled(true);
    ListBox1->setGeometry(8, 41, 224, 154);
    for (const auto& f : favourites)
        ListBox1->addItem(Q(f));
    btnFavorites = ImageButton(this, 3, "btnFavorites");
    btnFavorites->setCheckable(true);
    btnAdd = ImageButton(this, 136, "btnAdd");
    btnDel = ImageButton(this, 14, "btnDel");
    btnFavorites->setGeometry(238, 8, 26, 24);
    btnAdd->setGeometry(238, 41, 26, 24);
    btnDel->setGeometry(238, 68, 26, 24);
    Shape1 = new FrameEdge(this, "Shape1");
    Shape2 = new FrameEdge(this, "Shape2");
    Timer1 = new QTimer(this);
    Timer1->setSingleShot(true);
    Timer1->setInterval(400);
    // The preview: a tooltip-like label under the popup's bottom-left corner.
    scHint1 = new QLabel(this, Qt::ToolTip);
    scHint1->setObjectName(QStringLiteral("scHint1"));
    scHint1->setTextFormat(Qt::PlainText);
    scHint1->setMargin(4);
    scHint1->setStyleSheet(
        QStringLiteral("QLabel { border: 1px solid palette(mid); background: palette(tool-tip-base);"
                       " color: palette(tool-tip-text); }"));

    // The combo box takes the keys for its line edit and hands them on: both are watched.
    ComboBox1->installEventFilter(this);
    ComboBox1->lineEdit()->installEventFilter(this);
    ListBox1->installEventFilter(this);
    // Each change starts the 400 ms anew, so the expansion is worked out once typing pauses and
    // not for every character.
    connect(ComboBox1, &QComboBox::editTextChanged, this, [this] { Timer1->start(); });
    connect(Timer1, &QTimer::timeout, this, &TEmmetAbbreviationForm::ShowPreview);
    connect(ListBox1, &QListWidget::itemClicked, this,
            [this](QListWidgetItem* item) { ComboBox1->setEditText(item->text()); });
    // The first click of the pair has already put the item's text into the box, so all that is
    // left is to close the list.
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem*) {
        btnFavorites->setChecked(false);
        ApplyFavouritesButton();
    });
    connect(btnFavorites, &QToolButton::toggled, this, [this] { ApplyFavouritesButton(); });
    connect(btnAdd, &QToolButton::clicked, this, [this] {
        const QString text = ComboBox1->currentText();
        // An empty text or one already in the list is not added.
        if (!text.isEmpty() && ListBox1->findItems(text, Qt::MatchExactly).isEmpty())
            ListBox1->addItem(text);
    });
    // Deleting an item also takes it out of its list. With no current item the pointer is null and
    // nothing happens.
    connect(btnDel, &QToolButton::clicked, this, [this] { delete ListBox1->currentItem(); });
}

TEmmetAbbreviationForm::~TEmmetAbbreviationForm() = default;

QColor TEmmetAbbreviationForm::FrameColor() const
{
    // The cast holds because the constructor makes both edges as FrameEdge.
    return static_cast<const FrameEdge*>(Shape1)->Color();
}

void TEmmetAbbreviationForm::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The edges follow the height the favourites button gives, over the list when it shows.
    Shape1->setGeometry(width() - 1, 0, 1, height());
    Shape2->setGeometry(0, height() - 1, width(), 1);
    Shape1->raise();
    Shape2->raise();
}

// Fits the popup to the favourites button. It must run after FMainHeight changes, which is why
// Execute calls it before each show.
void TEmmetAbbreviationForm::ApplyFavouritesButton()
{
    // The box's height with 8 pixels above and 11 below: a box 25 high gives 44.
    const int closed = ComboBox1->sizeHint().height() + 19;
    if (btnFavorites->isChecked()) {
        // A quarter of the main window, but room for at least a short list. With a main height of
        // 800 and a box of 25 this is max(200, 104) = 200, and the list gets 200 - 49 = 151, which
        // leaves 8 pixels under it.
        resize(width(), std::max(FMainHeight / 4, closed + 60));
        ListBox1->setGeometry(8, 41, 224, height() - 49);
        ListBox1->show();
        ListBox1->setFocus();
    } else {
        resize(width(), closed);
        ListBox1->hide();
        ComboBox1->setFocus();
    }
    // A preview shown stays under the popup's bottom-left corner, not over the list.
    if (scHint1->isVisible())
        scHint1->move(mapToGlobal(QPoint(1, height())));
}

bool TEmmetAbbreviationForm::Execute(const QPoint& topLeft, int mainHeight)
{
    FMainHeight = mainHeight;
    // Cleared for each run, so that a popup closed by a click elsewhere reports no acceptance.
    FAccepted = false;
    // The button shadow of the look in force: the system's, or the user-interface style's
    // while one is active (its palette is then the application's). The style may have changed
    // since the popup last showed.
    const QColor shadow = QApplication::palette().color(QPalette::Active, QPalette::Dark);
    for (QWidget* edge : {Shape1, Shape2})
        static_cast<FrameEdge*>(edge)->SetColor(shadow);
    move(topLeft);
    ApplyFavouritesButton();
    show();
    activateWindow();
    // Takes the focus back from the list, which ApplyFavouritesButton focuses when the favourites
    // button is still down from the last use.
    ComboBox1->setFocus();
    ComboBox1->lineEdit()->selectAll();
    FRunning = true;
    QEventLoop loop;
    // Sleeps until there are events and leaves once hideEvent has cleared FRunning. The visibility
    // test also ends the wait if the popup is not on screen.
    while (FRunning && isVisible())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    FRunning = false;
    return FAccepted;
}

QString TEmmetAbbreviationForm::Text() const
{
    return ComboBox1->currentText();
}

// The entries come in drop-down order, which Accept keeps with the latest first.
std::vector<std::u16string> TEmmetAbbreviationForm::History() const
{
    std::vector<std::u16string> items;
    for (int i = 0; i < ComboBox1->count(); ++i)
        items.push_back(ComboBox1->itemText(i).toStdU16String());
    return items;
}

std::vector<std::u16string> TEmmetAbbreviationForm::Favourites() const
{
    std::vector<std::u16string> items;
    for (int i = 0; i < ListBox1->count(); ++i)
        items.push_back(ListBox1->item(i)->text().toStdU16String());
    return items;
}

void TEmmetAbbreviationForm::Accept()
{
    // Taken before the list is touched, since removing the current entry can change the box's
    // text.
    const QString text = ComboBox1->currentText();
    if (!text.isEmpty()) {
        // An entry used again moves to the front instead of appearing twice: accepting c with a,
        // b, c in the list leaves c, a, b. An empty text is accepted too but leaves the history
        // alone.
        const int at = ComboBox1->findText(text, Qt::MatchExactly);
        if (at >= 0)
            ComboBox1->removeItem(at);
        ComboBox1->insertItem(0, text);
        ComboBox1->setCurrentIndex(0);
    }
    // Set before hide(), which runs hideEvent and OnClosed at once.
    FAccepted = true;
    hide();
}

void TEmmetAbbreviationForm::Cancel()
{
    FAccepted = false;
    hide();
}

void TEmmetAbbreviationForm::hideEvent(QHideEvent* event)
{
    QWidget::hideEvent(event);
    // A timer still running would bring the preview up after the popup has gone. The preview label
    // is a window of its own, so it is hidden separately.
    Timer1->stop();
    scHint1->hide();
    FRunning = false;
    if (OnClosed)
        OnClosed();
}

void TEmmetAbbreviationForm::ShowPreview()
{
    // Without a preview function, or with an empty expansion, a preview still showing from earlier
    // text is taken away.
    const QString text = FPreview ? FPreview(ComboBox1->currentText()) : QString();
    if (text.isEmpty()) {
        scHint1->hide();
        return;
    }
    scHint1->setText(text);
    scHint1->adjustSize();
    // The row at height() is the first one below the popup.
    scHint1->move(mapToGlobal(QPoint(1, height())));
    scHint1->show();
}

// Handles the keys of the box, its line edit and the list. Returning true keeps a key from the
// widget it was meant for.
bool TEmmetAbbreviationForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride &&
        (watched == ComboBox1 || watched == ComboBox1->lineEdit())) {
        // Enter and Escape are the popup's own, whatever the window's commands bind to them.
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape) {
            // An accepted override makes Qt deliver the key as an ordinary key press, which the
            // code below then handles, instead of firing a shortcut.
            event->accept();
            return true;
        }
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (watched == ComboBox1 || watched == ComboBox1->lineEdit()) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter) {
                Accept();
                return true;
            }
            if (key == Qt::Key_Escape) {
                Cancel();
                return true;
            }
        } else if (watched == ListBox1) {
            if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
                // Choosing a favourite only fills the box and closes the list. The focus goes back
                // to the box, where another Enter accepts.
                if (QListWidgetItem* item = ListBox1->currentItem())
                    ComboBox1->setEditText(item->text());
                btnFavorites->setChecked(false);
                ApplyFavouritesButton();
                return true;
            }
            if (key == Qt::Key_Escape) {
                Cancel();
                return true;
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}
