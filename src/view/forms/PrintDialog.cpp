/*
 * Builds the print dialog in code and keeps its controls consistent with each other. The
 * constructor fills the widgets and only then connects them, so the starting state is set by hand;
 * later changes go through RangeChanged and PrinterChanged. Confirm is the one path that checks
 * the page fields, stores the options and accepts. The owner reads the choices from the widgets
 * through the getters, so it must do so while the dialog still exists. Help runs beside this:
 * eventFilter hands a help request to ShowHint, and a timer takes the hint away again.
 */
#include "view/forms/PrintDialog.h"

#include "textbuf/QXIniFiles.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <QWhatsThis>

namespace {

const char* const kHelpContext = "helpContext";

} // namespace

// Settings is kept by reference and written again in Confirm, so it must outlive the dialog. Text
// is moved into FText before the body runs.
TQXPrintDialog::TQXPrintDialog(QWidget* Parent, TCustomIniFile& Settings, TextLookup Text,
                               const QStringList& Printers, int Selected, bool Preview)
    : QDialog(Parent), FSettings(Settings), FText(std::move(Text)), FPreview(Preview)
{
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    // The constructor's parameter Text hides the method of that name, and it has already been
    // moved from; this-> is needed here and below to reach the method.
    setWindowTitle(this->Text(u"Print", u"000", u"Print"));

    auto* device = new QGroupBox(this->Text(u"Print", u"001", u"Device"), this);
    auto* deviceGrid = new QGridLayout(device);
    deviceGrid->addWidget(new QLabel(this->Text(u"Print", u"010", u"Name:"), device), 0, 0);
    ComboBox = new QComboBox(device);
    ComboBox->addItems(Printers);
    // An index past the end becomes -1, no selection: with 3 printers, Selected 3 leaves the list
    // without a choice, and PrinterChanged at the end then disables the confirming button.
    ComboBox->setCurrentIndex(Selected < Printers.size() ? Selected : -1);
    deviceGrid->addWidget(ComboBox, 0, 1);
    BtnSetup = new QPushButton(this->Text(u"Print", u"012", u"Setup..."), device);
    deviceGrid->addWidget(BtnSetup, 0, 2);
    deviceGrid->addWidget(new QLabel(this->Text(u"Print", u"011", u"File:"), device), 1, 0);
    FileLabel = new QLabel(device);
    deviceGrid->addWidget(FileLabel, 1, 1, 1, 2);

    auto* range = new QGroupBox(this->Text(u"Print", u"002", u"Print"), this);
    auto* rangeGrid = new QGridLayout(range);
    PrintAll = new QRadioButton(this->Text(u"Print", u"013", u"All"), range);
    PrintPages = new QRadioButton(this->Text(u"Print", u"014", u"Pages"), range);
    PrintSelection = new QRadioButton(this->Text(u"Print", u"015", u"Selection"), range);
    EditFrom = new QLineEdit(range);
    EditTo = new QLineEdit(range);
    // Page numbers only: anything else is refused as it is typed.
    for (QLineEdit* edit : {EditFrom, EditTo})
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,6}")), edit));
    rangeGrid->addWidget(PrintAll, 0, 0, 1, 4);
    rangeGrid->addWidget(PrintPages, 1, 0);
    rangeGrid->addWidget(new QLabel(this->Text(u"Print", u"016", u"From:"), range), 1, 1);
    rangeGrid->addWidget(EditFrom, 1, 2);
    rangeGrid->addWidget(new QLabel(this->Text(u"Print", u"017", u"To:"), range), 1, 3);
    rangeGrid->addWidget(EditTo, 1, 4);
    rangeGrid->addWidget(PrintSelection, 2, 0, 1, 4);

    auto* options = new QGroupBox(this->Text(u"Print", u"003", u"Options"), this);
    auto* optionsBox = new QVBoxLayout(options);
    Syntax = new QCheckBox(this->Text(u"Print", u"018", u"Syntax Print"), options);
    WordWrap = new QCheckBox(this->Text(u"Print", u"022", u"Wrap text"), options);
    auto* marginRow = new QHBoxLayout;
    auto* lblOptions = new QLabel(this->Text(u"Print", u"023", u"Set margin, header and footer:"), options);
    auto* btnOptions = new QPushButton(QStringLiteral("..."), options);
    btnOptions->setFixedWidth(btnOptions->fontMetrics().horizontalAdvance(QStringLiteral("....")) + 12);
    marginRow->addWidget(lblOptions);
    marginRow->addWidget(btnOptions);
    marginRow->addStretch();
    cbAllOpen = new QCheckBox(this->Text(u"Print", u"024", u"Print all open files"), options);
    cbAutoAdjustFontSize = new QCheckBox(this->Text(u"Print", u"034", u"Auto adjust font size"), options);
    optionsBox->addWidget(Syntax);
    optionsBox->addWidget(WordWrap);
    optionsBox->addLayout(marginRow);
    optionsBox->addWidget(cbAllOpen);
    optionsBox->addWidget(cbAutoAdjustFontSize);

    btnOk = new QPushButton(this->Text(u"Buttons", u"100", u"OK"), this);
    btnPreview = new QPushButton(this->Text(u"Buttons", u"103", u"Preview"), this);
    BitBtn2 = new QPushButton(this->Text(u"Buttons", u"101", u"Cancel"), this);
    btnHelp = new QPushButton(QStringLiteral("?"), this);
    btnHelp->setFixedWidth(btnHelp->fontMetrics().horizontalAdvance(QStringLiteral("??")) + 16);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnHelp);
    buttons->addStretch();
    buttons->addWidget(btnOk);
    buttons->addWidget(btnPreview);
    buttons->addWidget(BitBtn2);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(device);
    layout->addWidget(range);
    layout->addWidget(options);
    layout->addLayout(buttons);

    // Context help: each control's text of [ContextHints] under its number.
    const std::pair<QWidget*, int> contexts[] = {
        {ComboBox, 50001},       {BtnSetup, 50002},   {PrintAll, 50003},  {PrintPages, 50004},
        {PrintSelection, 50005}, {EditFrom, 50006},   {EditTo, 50007},    {Syntax, 50008},
        {WordWrap, 50009},       {btnOptions, 50010}, {cbAllOpen, 50011}, {cbAutoAdjustFontSize, 50012}};
    // The filter has to be installed on each control with help, since eventFilter sees events only
    // of the objects it was installed on. A number without a text in the settings leaves an empty
    // What's This text, for which ShowHint shows nothing.
    for (const auto& [control, context] : contexts) {
        control->setProperty(kHelpContext, context);
        const std::u16string key = QString::number(context).toStdU16String();
        control->setWhatsThis(this->Text(u"ContextHints", key, u""));
        control->installEventFilter(this);
    }
    TimerHelpHints = new QTimer(this);
    TimerHelpHints->setInterval(1000);
    // Checks once a second whether the pointer has left the hint, with 10 pixels of tolerance on
    // each side. The hint is a window of its own, so its geometry and the cursor position are both
    // in screen coordinates. The timer stops itself once the hint is gone and runs again only from
    // ShowHint.
    connect(TimerHelpHints, &QTimer::timeout, this, [this] {
        if (!FHintWnd || !FHintWnd->isVisible()) {
            TimerHelpHints->stop();
            return;
        }
        const QRect near = FHintWnd->geometry().adjusted(-10, -10, 10, 10);
        if (!near.contains(QCursor::pos())) {
            FHintWnd->hide();
            TimerHelpHints->stop();
        }
    });
    connect(btnHelp, &QPushButton::clicked, this, [] { QWhatsThis::enterWhatsThisMode(); });

    // The [Printer] options as last confirmed.
    Syntax->setChecked(FSettings.ReadBool(u"Printer", u"Syntax print", true));
    WordWrap->setChecked(FSettings.ReadBool(u"Printer", u"Wordwrap", true));
    cbAutoAdjustFontSize->setChecked(FSettings.ReadBool(u"Printer", u"AutoAdjustFontSize", true));

    // The range signals are not connected yet, so RangeChanged does not run for this; the page
    // fields are therefore disabled by hand.
    PrintAll->setChecked(true);
    EditFrom->setEnabled(false);
    EditTo->setEnabled(false);
    // A switch of range toggles two buttons, one off and one on. Reacting only to the one going on
    // runs RangeChanged once per switch.
    connect(PrintAll, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RangeChanged();
    });
    connect(PrintPages, &QRadioButton::toggled, this, [this](bool on) {
        if (on) {
            // Choosing Pages starts over at 1 to 1 each time: after typing 3 to 7, going to All
            // and back shows 1 and 1 again.
            EditFrom->setText(QStringLiteral("1"));
            EditTo->setText(QStringLiteral("1"));
            RangeChanged();
        }
    });
    connect(PrintSelection, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            RangeChanged();
    });
    connect(ComboBox, &QComboBox::currentIndexChanged, this, [this] { PrinterChanged(); });
    connect(BtnSetup, &QPushButton::clicked, this, [this] {
        if (ComboBox->currentIndex() < 0 || !OnSetup)
            return;
        const int selected = OnSetup();
        // An index outside the list, such as -1, keeps the present printer. A different valid one
        // emits currentIndexChanged and so reaches PrinterChanged.
        if (selected >= 0 && selected < ComboBox->count())
            ComboBox->setCurrentIndex(selected);
    });
    connect(btnOk, &QPushButton::clicked, this, [this] { Confirm(); });
    connect(btnPreview, &QPushButton::clicked, this, [this] { Confirm(); });
    // The result 3 is neither QDialog::Accepted (1) nor Rejected (0), which Escape gives. A caller
    // must compare with Accepted; a test for non-zero would take Cancel for a confirmation.
    connect(BitBtn2, &QPushButton::clicked, this, [this] { done(3); });

    // Only one of the two confirming buttons is visible. Both lead to Confirm, so the caller tells
    // printing from preview by the flag it passed in.
    btnOk->setVisible(!FPreview);
    btnPreview->setVisible(FPreview);
    cbAllOpen->setEnabled(!FPreview);
    QPushButton* shown = FPreview ? btnPreview : btnOk;
    shown->setDefault(true);
    shown->setFocus();
    // The printer was selected before its signal was connected, so the button's enabled state is
    // worked out here once.
    PrinterChanged();
}

QString TQXPrintDialog::Text(std::u16string_view Section, std::u16string_view Key,
                             std::u16string_view Default) const
{
    // Without a lookup function the built-in default is the text, so the dialog can also run
    // untranslated.
    return FText ? FText(Section, Key, Default) : QString::fromStdU16String(std::u16string(Default));
}

int TQXPrintDialog::SelectedPrinter() const
{
    // The position in the Printers list given to the constructor, or -1 when none is selected.
    return ComboBox->currentIndex();
}

bool TQXPrintDialog::AllChosen() const
{
    return PrintAll->isChecked();
}

bool TQXPrintDialog::PagesChosen() const
{
    return PrintPages->isChecked();
}

bool TQXPrintDialog::SelectionChosen() const
{
    return PrintSelection->isChecked();
}

int TQXPrintDialog::FromPage() const
{
    // An empty field reads as 0. Confirm rules that out only while Pages is chosen, so the value
    // means something only when PagesChosen is true. The validator allows six digits, at most
    // 999999, which fits an int.
    return EditFrom->text().toInt();
}

int TQXPrintDialog::ToPage() const
{
    return EditTo->text().toInt();
}

void TQXPrintDialog::RangeChanged()
{
    const bool pages = PrintPages->isChecked();
    EditFrom->setEnabled(pages);
    EditTo->setEnabled(pages);
    // All open files are printed whole, and never previewed.
    cbAllOpen->setEnabled(PrintAll->isChecked() && !FPreview);
}

void TQXPrintDialog::PrinterChanged()
{
    QPushButton* shown = FPreview ? btnPreview : btnOk;
    // Without a printer the dialog cannot be confirmed, not even for the preview; Enter does not
    // press a disabled default button either.
    shown->setEnabled(ComboBox->currentIndex() >= 0);
}

void TQXPrintDialog::Confirm()
{
    // The check comes before the first write, so a refused confirmation changes no setting. The
    // first empty field gets the focus and the dialog stays open.
    if (PrintPages->isChecked()) {
        for (QLineEdit* edit : {EditFrom, EditTo}) {
            if (edit->text().isEmpty()) {
                QMessageBox::warning(this, windowTitle(), Text(u"Print", u"042", u"Enter a page number."));
                edit->setFocus();
                return;
            }
        }
    }
    // The options are stored only here, so leaving the dialog in another way keeps the earlier
    // ones.
    FSettings.WriteBool(u"Printer", u"Syntax print", Syntax->isChecked());
    FSettings.WriteBool(u"Printer", u"Wordwrap", WordWrap->isChecked());
    FSettings.WriteBool(u"Printer", u"AutoAdjustFontSize", cbAutoAdjustFontSize->isChecked());
    accept();
}

bool TQXPrintDialog::eventFilter(QObject* Watched, QEvent* Event)
{
    if (Event->type() == QEvent::WhatsThis) {
        if (auto* control = qobject_cast<QWidget*>(Watched)) {
            // Events of type WhatsThis are QHelpEvents, which makes the cast valid. Returning true
            // keeps the event from the control, which would otherwise show Qt's own help box as
            // well.
            ShowHint(control, static_cast<QHelpEvent*>(Event)->globalPos());
            return true;
        }
    }
    return QDialog::eventFilter(Watched, Event);
}

void TQXPrintDialog::ShowHint(QWidget* Control, const QPoint& At)
{
    const QString text = Control->whatsThis();
    if (text.isEmpty())
        return;
    // Created at the first hint and reused afterwards; the dialog is its parent and deletes it.
    // Qt::ToolTip makes it a top-level window, so move takes screen coordinates.
    if (!FHintWnd) {
        FHintWnd = new QLabel(this, Qt::ToolTip);
        FHintWnd->setWordWrap(true);
        FHintWnd->setFont(font());
        FHintWnd->setPalette(QToolTip::palette());
        FHintWnd->setAutoFillBackground(true);
        FHintWnd->setMargin(3);
        FHintWnd->setFrameStyle(QFrame::Box | QFrame::Plain);
    }
    FHintWnd->setText(text);
    // The width is a third of the dialog's, at least 40: a dialog 600 wide gives 200. It has to be
    // fixed before adjustSize, because the height of wrapped text depends on it, and the move
    // below needs that final height.
    FHintWnd->setFixedWidth(std::max(40, width() / 3));
    FHintWnd->adjustSize();
    // Centred on the pointer, its bottom 2 pixels below it.
    FHintWnd->move(At.x() - FHintWnd->width() / 2, At.y() + 2 - FHintWnd->height());
    FHintWnd->show();
    // Starting again restarts the interval, so a new hint stays for about a second before the
    // pointer is first checked.
    TimerHelpHints->start();
}
