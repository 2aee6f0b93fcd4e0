/*
 * Edits colour themes on three pages: the widget style, the colours and fonts of the text
 * elements, and the tabs. Choosing a theme is the central step, since cboThemesSelect reloads the
 * style, the element rows and the tab colours from the model and the settings store. One layout
 * both paints the element rows and finds the part under a click, and each element change is handed
 * to the store at once. Style and tab choices stay in their widgets until OK or Apply passes them
 * to the model. The settings are held from construction until done or the destructor lets them go.
 */
#include "ui/forms/ThemesForm.h"

#include "platform/Surface.h"
#include "platform/qt/QtSurface.h"
#include "platform/qt/QtText.h"
#include "settings/ColorHelpers.h"
#include "settings/ColorThemes.h"
#include "settings/QuestionText.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "settings/ThemeCatalogue.h"
#include "settings/ThemeSettings.h"
#include "settings/forms/WebColorDlg.h"
#include "settings/forms/WebColorFormHost.h"
#include "textbuf/MemIni.h"
#include "textbuf/QXUniUtils.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/ColorThemeForm.h"
#include "ui/forms/InputQuery.h"
#include "ui/forms/ThemesFormHost.h"
#include "ui/forms/VisualStyles.h"
#include "view/FoldMarkIcon.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollBar>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QStyledItemDelegate>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolTip>
#include <QMouseEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGradientBands = 32;

// The style names as the theme keys write them may carry blanks the style's own name lacks.
QString WithoutBlanks(QString name)
{
    // The name is taken by value because remove edits it in place: "Sky Blue" becomes "SkyBlue"
    // and the caller's text is untouched.
    return name.remove(QLatin1Char(' '));
}

} // namespace

// ---- TColorField

TColorField::TColorField(QWidget* parent) : QPushButton(parent)
{
    setMinimumSize(64, 24);
    connect(this, &QPushButton::clicked, this, &TColorField::Choose);
}

// No colorChanged is sent from here, so LoadTabColors can fill the fields without the change being
// taken for the user's. Only Choose sends the signal.
void TColorField::SetColor(TColor color)
{
    FColor = color;
    update();
}

void TColorField::Choose()
{
    // The colour dialog of the platform until the program has its own.
    const QColor chosen = QColorDialog::getColor(zelvo::ToQColor(FColor), this);
    // A cancelled dialog gives an invalid colour. Picking the colour already set also ends here,
    // so Apply isn't enabled for a choice that changes nothing.
    if (!chosen.isValid() || zelvo::FromQColor(chosen) == ColorToRGB(FColor))
        return;
    // The colour is stored before the signal goes out, because TabFieldsChanged reads it back from
    // the field instead of using the argument.
    SetColor(zelvo::FromQColor(chosen));
    emit colorChanged(FColor);
}

void TColorField::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    QPainter painter(this);
    // The swatch lies inside the button's own drawing, so its frame stays visible. At the minimum
    // size of 64 by 24 the swatch is 52 by 12.
    const QRect swatch = rect().adjusted(6, 6, -6, -6);
    painter.fillRect(swatch, zelvo::ToQColor(FColor));
    painter.setPen(palette().color(QPalette::WindowText));
    // drawRect with a thin pen covers one pixel more than the rectangle's width and height, so the
    // outline is made one smaller to stay on the swatch.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

// ---- TTabPreview

TTabPreview::TTabPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabPreview"));
    setMinimumHeight(90);
}

// Takes the whole look at once and only schedules a repaint, so a caller never shows new tab
// colours over an old strip.
void TTabPreview::SetLook(const zelvo::TabColors& tabs, TColor strip, TColor document)
{
    FTabs = tabs;
    FStrip = strip;
    FDocument = document;
    update();
}

QSize TTabPreview::sizeHint() const
{
    return {360, 100};
}

// Paints the strip and the document area first, then three sample tabs: active, inactive and
// capture. All colours come from the last SetLook; only the tab outline uses the widget's palette.
void TTabPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const int stripHeight = fontMetrics().height() + 12;
    const QRect strip(0, 0, width(), stripHeight);
    painter.fillRect(strip, zelvo::ToQColor(FStrip));
    painter.fillRect(QRect(0, stripHeight, width(), height() - stripHeight), zelvo::ToQColor(FDocument));
    // The surface draws through the same painter, so the gradients and the direct Qt calls below
    // land in one image in call order. Each gradient must come before its outline and caption.
    const auto surface = zelvo::CreatePainterSurface(painter, zelvo::ToTRect(rect()), logicalDpiY());
    struct Tab {
        const char* caption;
        TColor top, bottom, text;
        bool bold;
    };
    // The inactive tab takes the strip colour at both ends, so its gradient is flat and only its
    // outline sets it apart. The capture tab borrows the active tab's text colour.
    const Tab tabs[] = {
        {"aa.txt", FTabs.activeTab, FTabs.activeTabTo, FTabs.activeFont, FTabs.boldActive},
        {"bb.txt", FStrip, FStrip, FTabs.font, false},
        {"cc.txt", FTabs.captureTab, FTabs.captureTabTo, FTabs.activeFont, false},
    };
    int x = 4;
    // One width serves all three tabs, whose captions are of about the same length. A caption of
    // 40 pixels gives tabs of 72, placed at x = 4, 78 and 152; one of 20 is raised to the least
    // width of 60.
    const int tabWidth = std::max(60, fontMetrics().horizontalAdvance(QStringLiteral("aa.txt")) + 32);
    for (const Tab& tab : tabs) {
        const QRect r(x, 3, tabWidth, stripHeight - 3);
        zelvo::DrawGradient(*surface, tab.top, tab.bottom, false, zelvo::ToTRect(r), kGradientBands);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        QFont font = painter.font();
        // The painter keeps its font between tabs, so bold is set both ways. Otherwise the active
        // tab's bold would carry over to the next two.
        font.setBold(tab.bold);
        painter.setFont(font);
        painter.setPen(zelvo::ToQColor(tab.text));
        painter.drawText(r, Qt::AlignCenter, QString::fromLatin1(tab.caption));
        x += tabWidth + 2;
    }
}

// ---- TThemesForm

namespace {

// Draws the element rows through the theme manager, which knows their parts.
class ElementRowDelegate final : public QStyledItemDelegate {
public:
    ElementRowDelegate(const TThemesForm& form, QObject* parent) : QStyledItemDelegate(parent), FForm(form) {}

    // Only the row number is taken from the model index; what is drawn comes from the form's
    // items. The list must therefore have its rows in the same order as FItems.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        FForm.DrawElementRow(*painter, index.row(), option.rect,
                             option.state.testFlag(QStyle::State_Selected));
    }

    // The width comes from the columns and not from this row's text, so each row reports the same
    // one. That is what the list's uniform item sizes rely on. The height leaves six pixels around
    // a check box where the font is small.
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const QSize text = QStyledItemDelegate::sizeHint(option, index);
        const int box = zelvo::ElementBoxSize(FForm.logicalDpiY());
        return {FForm.ElementRowWidth(FForm.width()), std::max(text.height(), box + 6)};
    }

private:
    const TThemesForm& FForm;
};

// The theme manager as the web colour dialog sees it.
class ThemesColorHost final : public zelvo::WebColorFormHost {
public:
    // Both references are borrowed, so the window and the host must outlive this adapter.
    // PickColor makes one on the stack for each run of the colour dialog.
    ThemesColorHost(QWidget& window, zelvo::ThemesFormHost& host) : FWindow(window), FHost(host) {}
    QWidget& Window() override { return FWindow; }
    TCustomIniFile& SettingsStore() const override { return FHost.SettingsStore(); }
    std::u16string LanguageText(std::u16string_view section, std::u16string_view key,
                                std::u16string_view def) const override
    {
        return FHost.Language().Text(section, key, def);
    }
    int Prompt(const QString& caption, const QString& prompt, TMsgDlgButtons buttons,
               TMsgDlgType type) override
    {
        return FHost.Prompt(caption, prompt, buttons, type);
    }
    // The icon size grows with the monitor: 16 pixels at 96 dpi, 24 at 144.
    int ToolbarImageSize() const override { return zelvo::ScaleFrom96(16, FHost.MonitorDpi()); }

private:
    QWidget& FWindow;
    zelvo::ThemesFormHost& FHost;
};

// The [Hints] key of a part of an element row; empty for the parts without a hint.
std::u16string_view HintKey(int code)
{
    // The keys are views of literals, so they can be kept without copying. Paired plus and minus
    // buttons share a key, which means that moving from one to the other leaves the hint as it is.
    switch (code) {
    case zelvo::epColor:
        return u"400";
    case zelvo::epEnableColorBk:
        return u"401";
    case zelvo::epColorBk:
        return u"402";
    case zelvo::epBold:
        return u"403";
    case zelvo::epItalic:
        return u"404";
    case zelvo::epUnderline:
        return u"405";
    case zelvo::epIndividual:
        return u"406";
    case zelvo::epGradient:
        return u"407";
    case zelvo::epGutterLinePlus:
    case zelvo::epGutterLineMinus:
    case zelvo::epMarginLinePlus:
    case zelvo::epMarginLineMinus:
    case zelvo::epCursorLinePlus:
    case zelvo::epCursorLineMinus:
        return u"408";
    case zelvo::epFoldMinus:
    case zelvo::epFoldPlus:
        return u"409";
    default:
        return {};
    }
}

// A rectangle from 10,20 to 30,40 becomes 10.5,20.5 with a width and height of 19. A one-pixel pen
// centred on that edge covers pixels 10 to 29 across, which is exactly the original rectangle.
QRectF Inner(const TRect& r)
{
    // Half a pixel in, so that one-pixel frames fall on whole pixels.
    return {r.Left + 0.5, r.Top + 0.5, r.Width() - 1.0, r.Height() - 1.0};
}

// A plus or minus without a box.
void DrawPlusMinus(QPainter& painter, const TRect& r, const QColor& color, bool plus, int dpi)
{
    // The inset follows the scale exactly, while the pen width is cut to whole pixels. At 144 dpi
    // the inset is 4.5 and the pen 1; at 192 dpi they are 6 and 2. Below 96 dpi the pen stays at
    // 1.
    const double scale = dpi / 96.0;
    const QRectF f = Inner(r);
    const double d = 3 * scale;
    painter.setPen(QPen(color, std::max(1.0, std::trunc(scale))));
    painter.drawLine(QPointF(f.left() + d, f.center().y()), QPointF(f.right() - d, f.center().y()));
    if (plus)
        painter.drawLine(QPointF(f.center().x(), f.top() + d), QPointF(f.center().x(), f.bottom() - d));
}

} // namespace

QString TThemesForm::Text(std::u16string_view section, std::u16string_view key, std::u16string_view def) const
{
    return Q(FHost.Language().Text(section, key, def));
}

TThemesForm::TThemesForm(zelvo::ThemesFormHost& host) : QDialog(&host.Window()), FHost(host)
{
    setObjectName(QStringLiteral("ThemesForm"));
    setWindowTitle(Text(u"Addons", u"074"));
    TMemIniFileW& ini = FHost.SettingsStore();
    // Held before the model is built on the store. The matching release is in done, or in the
    // destructor when the dialog is dropped without it, and FClosed keeps it to one release.
    FHost.HoldSettings(true);
    // Each caption's built-in text is passed as its own fallback, so a language file without the
    // entry leaves it as it was.
    zelvo::ColorSchemeCaptions captions;
    captions.customize = FHost.Language().Text(u"Menu", u"5011", captions.customize);
    captions.defaultProfile = FHost.Language().Text(u"Menu", u"5013", captions.defaultProfile);
    captions.profile = FHost.Language().Text(u"Menu", u"5014", captions.profile);
    FModel = std::make_unique<zelvo::ThemeManagerModel>(ini, FHost.SettingsFolder(), captions);
    FActiveVCLStyle = zelvo::ApplicationStyleName();

    // The top row.
    Label1 = new QLabel(Text(u"Addons", u"062"), this);
    cboThemes = NamedCombo(Label1, "cboThemes");
    btnNewTheme = new QToolButton(this);
    btnNewTheme->setObjectName(QStringLiteral("btnNewTheme"));
    btnNewTheme->setText(QStringLiteral("+"));
    btnNewTheme->setToolTip(Text(u"Hints", u"410"));
    btnDeleteTheme = new QToolButton(this);
    btnDeleteTheme->setObjectName(QStringLiteral("btnDeleteTheme"));
    btnDeleteTheme->setText(QStringLiteral("-"));
    btnDeleteTheme->setToolTip(Text(u"Hints", u"411"));
    auto* top = new QHBoxLayout();
    top->addWidget(Label1);
    top->addWidget(cboThemes, 1);
    top->addWidget(btnNewTheme);
    top->addWidget(btnDeleteTheme);

    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    // The order of these three calls is the order of the tabs. done hands over the page by its
    // index and showEvent restores it by index, so reordering them would make a stored number open
    // another page.
    BuildStylesPage();
    BuildElementsPage();
    BuildTabsPage();

    btnOK = new QPushButton(Text(u"Buttons", u"100", u"OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(Text(u"Buttons", u"101", u"Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    // The pages' handlers already refer to this button, although they were connected before it
    // existed. That works because nothing changes a control until the lists are filled further
    // down.
    btnApply = new QPushButton(Text(u"Buttons", u"153", u"Apply"), this);
    btnApply->setObjectName(QStringLiteral("btnApply"));
    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    buttons->addWidget(btnApply);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(RzPageControl1, 1);
    layout->addLayout(buttons);

    // activated fires for the user's choices only, not for setCurrentIndex. Code that sets the
    // combo must call the handler itself, as the constructor does below.
    connect(cboThemes, &QComboBox::activated, this, &TThemesForm::cboThemesSelect);
    connect(btnNewTheme, &QToolButton::clicked, this, &TThemesForm::btnNewThemeClick);
    connect(btnDeleteTheme, &QToolButton::clicked, this, &TThemesForm::btnDeleteThemeClick);
    connect(btnOK, &QPushButton::clicked, this, &TThemesForm::btnOKClick);
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnApply, &QPushButton::clicked, this, &TThemesForm::btnApplyClick);

    // The lists; the chosen theme is shown. Style sheets put into the settings folder since
    // the start are offered too.
    zelvo::LoadStyleFiles(Q(FHost.SettingsFolder()));
    QStringList styles = zelvo::StyleNames();
    styles.sort(Qt::CaseInsensitive);
    cboStyles->addItems(styles);
    std::unique_ptr<TMemIniFileW> catalogue;
    // Without a settings folder there is no catalogue file to open, and the entries are then built
    // with a null catalogue.
    if (!FHost.SettingsFolder().empty())
        catalogue = std::make_unique<TMemIniFileW>(FHost.SettingsFolder() + u"/Syntax/_list.ver",
                                                   zelvo::TextEncoding::Utf16LE);
    zelvo::HighlighterEntryCaptions highlighters;
    highlighters.allLanguages = FHost.Language().Text(u"Options Syntax", u"034");
    highlighters.plainText = FHost.Language().Text(u"Options Plain", u"001");
    highlighters.asciiArt = FHost.Language().Text(u"Options Ascii", u"001");
    // The combo is filled in this same order, so a combo index is also an index into
    // FHighlighters. ChosenHighlighter depends on that.
    FHighlighters = zelvo::ThemeHighlighterEntries(ini, catalogue.get(), highlighters);
    for (const zelvo::HighlighterEntry& entry : FHighlighters)
        cboHighlighter->addItem(Q(entry.caption));
    FillProfileList();
    FillThemeList();
    // The checkbox belongs to the dialog as a whole and isn't reloaded when another theme is
    // chosen, so this is the one place that reads it from the settings.
    cbThemeBorder->setChecked(ini.ReadBool(u"VisualThemes", u"StyleBorder", true));
    // Called directly because filling the combo sends no activation. This first pass loads the
    // style, the element rows and the tab colours of the current theme.
    cboThemesSelect(FModel->ThemeIndex());
    // The steps above enable Apply just as a user's edit would, but nothing has been changed yet.
    btnApply->setEnabled(false);

    const zelvo::ThemeManagerPlace place = zelvo::ReadThemeManagerPlace(ini, FHost.MonitorDpi());
    const int least = zelvo::ScaleFrom96(zelvo::kThemeManagerMinSize, FHost.MonitorDpi());
    // The minimum is scaled to the monitor and set before the stored size is used. A place saved
    // smaller than that is raised to it.
    setMinimumSize(least, least);
    resize(std::max(place.width, least), std::max(place.height, least));
}

TThemesForm::~TThemesForm()
{
    // A dialog dropped without closing still gives the window its own imports back.
    if (!FClosed)
        FHost.HoldSettings(false);
}

// The page is made without a parent because addTab puts it into the tab control, which then owns
// it. Pages are numbered in the order of these calls.
QWidget* TThemesForm::NewPage(const char* name, std::u16string_view captionKey)
{
    auto* page = new QWidget();
    page->setObjectName(QString::fromLatin1(name));
    RzPageControl1->addTab(page, Text(u"Addons", captionKey));
    return page;
}

// The combo gets the label's parent, so the label must already have one. As the label's buddy, the
// combo takes the focus when the label's shortcut key is pressed.
QComboBox* TThemesForm::NamedCombo(QLabel* label, const char* name)
{
    auto* box = new QComboBox(label->parentWidget());
    box->setObjectName(QString::fromLatin1(name));
    label->setBuddy(box);
    return box;
}

void TThemesForm::BuildStylesPage()
{
    TabSheet4 = NewPage("TabSheet4", u"071");
    TntLabel1 = new QLabel(Text(u"Addons", u"015"), TabSheet4);
    cboStyles = NamedCombo(TntLabel1, "cboStyles");
    Panel1 = new QFrame(TabSheet4);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);

    // The preview: a few standard controls drawn in the chosen style, on this frame only.
    FPreview = new QFrame(Panel1);
    FPreview->setObjectName(QStringLiteral("FPreview"));
    // A plain frame doesn't paint its own background. With this on, the palette that
    // cboStylesSelect sets shows between the sample controls too.
    FPreview->setAutoFillBackground(true);
    auto* caption = new QLabel(FPreview);
    // cboStylesSelect finds the label by this name and uses the result unchecked, so the two texts
    // must stay the same.
    caption->setObjectName(QStringLiteral("lblPreviewCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* button = new QPushButton(Text(u"Style Preview", u"001", u"Button"), FPreview);
    auto* disabled = new QPushButton(Text(u"Style Preview", u"002", u"Disabled"), FPreview);
    disabled->setEnabled(false);
    auto* field = new QLineEdit(Text(u"Style Preview", u"003", u"Text"), FPreview);
    auto* check = new QCheckBox(Text(u"Style Preview", u"004", u"Check box"), FPreview);
    check->setChecked(true);
    auto* radio = new QRadioButton(Text(u"Style Preview", u"005", u"Radio button"), FPreview);
    radio->setChecked(true);
    auto* combo = new QComboBox(FPreview);
    combo->addItem(Text(u"Style Preview", u"006", u"Combo box"));
    auto* list = new QListWidget(FPreview);
    list->addItems({Text(u"Style Preview", u"007", u"First"), Text(u"Style Preview", u"008", u"Second"),
                    Text(u"Style Preview", u"009", u"Third")});
    list->setCurrentRow(1);
    auto* progress = new QProgressBar(FPreview);
    progress->setValue(60);
    auto* slider = new QSlider(Qt::Horizontal, FPreview);
    slider->setValue(40);
    auto* grid = new QGridLayout(FPreview);
    grid->addWidget(caption, 0, 0, 1, 2);
    grid->addWidget(button, 1, 0);
    grid->addWidget(disabled, 1, 1);
    grid->addWidget(field, 2, 0);
    grid->addWidget(combo, 2, 1);
    grid->addWidget(check, 3, 0);
    grid->addWidget(radio, 3, 1);
    grid->addWidget(list, 4, 0, 1, 2);
    grid->addWidget(progress, 5, 0);
    grid->addWidget(slider, 5, 1);
    auto* panelLayout = new QVBoxLayout(Panel1);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(FPreview);

    cbThemeBorder = new QCheckBox(Text(u"Options Customize", u"189"), TabSheet4);
    cbThemeBorder->setObjectName(QStringLiteral("cbThemeBorder"));
    auto* row = new QHBoxLayout();
    row->addWidget(TntLabel1);
    row->addWidget(cboStyles, 1);
    auto* layout = new QVBoxLayout(TabSheet4);
    layout->addLayout(row);
    layout->addWidget(Panel1, 1);
    layout->addWidget(cbThemeBorder);

    // The signal's index is dropped and true is passed instead, which marks the choice as the
    // user's and makes the tab colours follow the new style.
    connect(cboStyles, &QComboBox::activated, this, [this] { cboStylesSelect(true); });
    connect(cbThemeBorder, &QCheckBox::toggled, this, [this] { btnApply->setEnabled(true); });
}

// Creates the element list, the two combos above it and the colours menu. The rows have no child
// widgets: the delegate draws them, and the event filter on the viewport turns mouse positions
// back into parts.
void TThemesForm::BuildElementsPage()
{
    TabSheet5 = NewPage("TabSheet5", u"072");
    lblHighlighterInfo = new QLabel(Text(u"Addons", u"005"), TabSheet5);
    cboHighlighter = NamedCombo(lblHighlighterInfo, "cboHighlighter");
    cboProfiles = new QComboBox(TabSheet5);
    cboProfiles->setObjectName(QStringLiteral("cboProfiles"));
    btnColorsMenu = new QToolButton(TabSheet5);
    btnColorsMenu->setObjectName(QStringLiteral("btnColorsMenu"));
    btnColorsMenu->setText(QStringLiteral("\u2261"));
    colorsMenu = new QMenu(this);
    colorsMenu->setObjectName(QStringLiteral("colorsMenu"));
    mProfileAdd = colorsMenu->addAction(Text(u"Menu", u"10102", u"Add"));
    mProfileAdd->setObjectName(QStringLiteral("mProfileAdd"));
    colorsMenu->addSeparator();
    menuImportFromFile = colorsMenu->addAction(Text(u"Addons", u"076", u"Import..."));
    menuImportFromFile->setObjectName(QStringLiteral("menuImportFromFile"));
    menuExportToFile = colorsMenu->addAction(Text(u"Addons", u"075", u"Export..."));
    menuExportToFile->setObjectName(QStringLiteral("menuExportToFile"));
    colorsMenu->addSeparator();
    mProfileDelete = colorsMenu->addAction(Text(u"Menu", u"10103", u"Delete..."));
    mProfileDelete->setObjectName(QStringLiteral("mProfileDelete"));
    ListView1 = new QListWidget(TabSheet5);
    ListView1->setObjectName(QStringLiteral("ListView1"));
    ListView1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListView1->setUniformItemSizes(true);
    // Without tracking, mouse moves arrive only while a button is held, and the hints for the
    // parts under the pointer would not change.
    ListView1->setMouseTracking(true);
    // The list doesn't take ownership of its delegate, so the delegate is given the list as its
    // parent and is deleted with it.
    ListView1->setItemDelegate(new ElementRowDelegate(*this, ListView1));
    // In a scrolling view the mouse events go to the viewport, so a filter on the list itself
    // would miss them. The positions are then viewport coordinates, as indexAt and visualRect
    // expect.
    ListView1->viewport()->installEventFilter(this);
    // The fallback is taken by value because each call below passes the very field it is about to
    // overwrite.
    auto label = [this](std::u16string_view section, std::u16string_view key, std::u16string def) {
        return FHost.Language().Text(section, key, def);
    };
    FLabels.highlightBraces = label(u"Options EditMisc", u"011", FLabels.highlightBraces);
    FLabels.gradient = label(u"Options Text Margin", u"016", FLabels.gradient);
    FLabels.enable = label(u"Options Text Margin", u"035", FLabels.enable);
    FLabels.transparent = label(u"Misc", u"433", FLabels.transparent);
    FLabels.windowEdge = label(u"Misc", u"369", FLabels.windowEdge);
    FLabels.ctrlChars = label(u"Options EditMisc", u"101", FLabels.ctrlChars);
    FLabels.bold = label(u"Options SynFiles", u"004", FLabels.bold);
    FLabels.underline = label(u"Options SynFiles", u"006", FLabels.underline);
    FLabels.frame = label(u"Options SynFiles", u"008", FLabels.frame);
    FLabels.none = label(u"Options Text Margin", u"011", FLabels.none);
    FIndividualIcon = QIcon(Q(FHost.SettingsFolder()) + QStringLiteral("/Images/Individual.svg"));

    auto* row = new QHBoxLayout();
    row->addWidget(lblHighlighterInfo);
    row->addWidget(cboHighlighter, 1);
    row->addWidget(cboProfiles, 1);
    row->addWidget(btnColorsMenu);
    auto* layout = new QVBoxLayout(TabSheet5);
    layout->addLayout(row);
    layout->addWidget(ListView1, 1);

    connect(cboHighlighter, &QComboBox::activated, this, &TThemesForm::cboHighlighterSelect);
    connect(cboProfiles, &QComboBox::activated, this, &TThemesForm::cboProfilesSelect);
    // The menu opens just under the button. popup returns at once, so the chosen action arrives
    // later through its own signal.
    connect(btnColorsMenu, &QToolButton::clicked, this, [this] {
        colorsMenu->popup(btnColorsMenu->mapToGlobal(QPoint(0, btnColorsMenu->height() + 1)));
    });
    connect(colorsMenu, &QMenu::aboutToShow, this, &TThemesForm::colorsMenuPopup);
    connect(mProfileAdd, &QAction::triggered, this, &TThemesForm::mProfileAddClick);
    connect(mProfileDelete, &QAction::triggered, this, &TThemesForm::mProfileDeleteClick);
    connect(menuImportFromFile, &QAction::triggered, this, &TThemesForm::ImportTheme);
    connect(menuExportToFile, &QAction::triggered, this, &TThemesForm::ExportTheme);
}

void TThemesForm::BuildTabsPage()
{
    TabSheet6 = NewPage("TabSheet6", u"079");
    TabPreview = new TTabPreview(TabSheet6);
    // Each field made here reports to the same slot, which reads all the fields together. A new
    // field needs no handler of its own, but must be added to TabFields and LoadTabColors.
    auto field = [this](const char* name) {
        auto* f = new TColorField(TabSheet6);
        f->setObjectName(QString::fromLatin1(name));
        connect(f, &TColorField::colorChanged, this, &TThemesForm::TabFieldsChanged);
        return f;
    };
    ColorActiveTab = field("ColorActiveTab");
    ColorActiveTabTo = field("ColorActiveTabTo");
    ColorActiveTabText = field("ColorActiveTabText");
    ColorTabText = field("ColorTabText");
    ColorCaptureTab = field("ColorCaptureTab");
    ColorCaptureTabTo = field("ColorCaptureTabTo");
    cbBoldFontActiveTab = new QCheckBox(Text(u"Options Customize", u"102"), TabSheet6);
    cbBoldFontActiveTab->setObjectName(QStringLiteral("cbBoldFontActiveTab"));
    // Unlike the colour fields, a checkbox also signals when code changes it. LoadTabColors blocks
    // its signals for that reason.
    connect(cbBoldFontActiveTab, &QCheckBox::toggled, this, &TThemesForm::TabFieldsChanged);

    const QString start = Text(u"Options Customize", u"072");
    const QString end = Text(u"Options Customize", u"073");
    const QString text = Text(u"Options Customize", u"144");
    // Lays out one titled group from pairs of label and widget. An empty label lets the widget
    // span both columns, which suits a checkbox that carries its own text.
    auto group = [this](std::u16string_view key, std::initializer_list<std::pair<QString, QWidget*>> rows) {
        auto* box = new QGroupBox(Text(u"Options Customize", key), TabSheet6);
        auto* grid = new QGridLayout(box);
        int r = 0;
        for (const auto& [label, widget] : rows) {
            if (label.isEmpty()) {
                grid->addWidget(widget, r++, 0, 1, 2);
                continue;
            }
            auto* l = new QLabel(label, box);
            l->setBuddy(widget);
            grid->addWidget(l, r, 0);
            grid->addWidget(widget, r++, 1);
        }
        // After the loop r is the first free row. Giving it the stretch pushes the rows to the
        // top: the active group fills rows 0 to 3 and row 4 takes the spare height.
        grid->setRowStretch(r, 1);
        return box;
    };
    QGroupBox* active = group(u"142", {{start, ColorActiveTab},
                                       {end, ColorActiveTabTo},
                                       {text, ColorActiveTabText},
                                       {QString(), cbBoldFontActiveTab}});
    QGroupBox* inactive = group(u"143", {{text, ColorTabText}});
    QGroupBox* capture = group(u"099", {{start, ColorCaptureTab}, {end, ColorCaptureTabTo}});
    auto* groups = new QHBoxLayout();
    groups->addWidget(active);
    groups->addWidget(inactive);
    groups->addWidget(capture);
    auto* layout = new QVBoxLayout(TabSheet6);
    layout->addWidget(TabPreview, 1);
    layout->addLayout(groups);
}

void TThemesForm::FillThemeList()
{
    // Clearing and refilling moves the current index several times. With the signals held back,
    // nobody sees those passing values, only the final index taken from the model.
    const QSignalBlocker blocker(cboThemes);
    cboThemes->clear();
    for (const std::u16string& theme : FModel->Themes())
        cboThemes->addItem(Q(theme));
    cboThemes->setCurrentIndex(FModel->ThemeIndex());
}

void TThemesForm::FillProfileList()
{
    const QSignalBlocker blocker(cboProfiles);
    cboProfiles->clear();
    // The profile number travels as item data, while the combo's own index is the position in the
    // model's list. The handlers here use the position.
    for (const zelvo::ColorSchemeItem& item : FModel->Profiles())
        cboProfiles->addItem(Q(item.caption), item.profile);
    cboProfiles->setCurrentIndex(FModel->ProfileIndex());
}

// Worked out afresh at each call, because both the chosen theme and the active colour scheme can
// change while the dialog is open. A kept copy could send edits to the section of the previous
// choice.
std::u16string TThemesForm::ElementSection() const
{
    return zelvo::ThemeSectionOf(FModel->Theme(), zelvo::ActiveColorScheme(FHost.SettingsStore()));
}

std::u16string TThemesForm::ChosenHighlighter() const
{
    const int i = cboHighlighter->currentIndex();
    // With no selection, or an index past the entries, the result is an empty name and no element
    // is read out of range.
    return i >= 0 && i < static_cast<int>(FHighlighters.size()) ? FHighlighters[i].highlighter
                                                                : std::u16string();
}

QString TThemesForm::ChosenStyle() const
{
    // The combo has no selection when the theme names a style that isn't in the list. The plain
    // style stands in then, for the preview as well as for saving.
    return cboStyles->currentIndex() >= 0 ? cboStyles->currentText() : zelvo::kPlainStyleName;
}

// Rebuilds the rows for one highlighter and one theme section. The items, the list rows and the
// two measured widths must change together, since painting and hit testing combine them.
void TThemesForm::FillElementList(const std::u16string& syntax, const std::u16string& section)
{
    const zelvo::LanguageStores& language = FHost.Language();
    // FItems is made from FElements, and ListView1MouseDown uses one row number for both. Neither
    // may be sorted or filtered alone.
    FElements = zelvo::ThemeCatalogue(FHost.SettingsFolder(), syntax);
    FItems = zelvo::ElementItems(FHost.SettingsStore(), FElements, section, syntax,
                                 [&language](std::u16string_view key, std::u16string_view def) {
                                     return language.ChosenText(u"Options Elements", key, def);
                                 });
    ListView1->clear();
    const QFontMetrics metrics(ListView1->font());
    // Starts from 0 each time, so the caption column can also shrink when the new set has shorter
    // names.
    FWidestCaption = 0;
    for (const zelvo::TListItemEx& item : FItems) {
        ListView1->addItem(Q(item.Caption));
        FWidestCaption = std::max(FWidestCaption, metrics.horizontalAdvance(Q(item.Caption)));
    }
    // Needs the final FWidestCaption, because ElementMetrics builds the caption column from it.
    // Measured any earlier, the font column would be based on the previous list.
    FFontColumnWidth = zelvo::ElementFontColumnWidth(FItems, ElementMetrics(QRect(), 0, width()), FLabels,
                                                     ElementTextWidth());
    // The rows are as wide as their widest font column needs, and the list scrolls across to it.
    ListView1->doItemsLayout();
}

zelvo::ElementRowMetrics TThemesForm::ElementMetrics(const QRect& rect, int listWidth, int dialogWidth) const
{
    const int dpi = logicalDpiY();
    zelvo::ElementRowMetrics m;
    // QRect's right and bottom are the last pixels inside, while TRect's lie one past them. A row
    // at 10,5 of 100 by 20 has right 109 and bottom 24, and becomes 10,5,110,25. The empty QRect()
    // passed for pure measuring becomes all zeros.
    m.row = {rect.left(), rect.top(), rect.right() + 1, rect.bottom() + 1};
    m.box = zelvo::ElementBoxSize(dpi);
    // Entries 0 and 1 are all languages and the separator.
    m.marker = cboHighlighter->currentIndex() > 1 ? zelvo::ScaleFrom96(16, dpi) : 0;
    // Four pixels stand on each side of the caption, and four more after a marker. With a widest
    // caption of 120 at 96 dpi the column is 128 wide, or 148 when a highlighter is chosen and the
    // 16-pixel marker is there.
    const int captionWidth = 4 + (m.marker > 0 ? m.marker + 4 : 0) + FWidestCaption + 4;
    m.columns = zelvo::ElementColumnWidths(dialogWidth, listWidth, dpi, captionWidth, FFontColumnWidth);
    return m;
}

zelvo::TextWidth TThemesForm::ElementTextWidth() const
{
    // The metrics are copied into the function, so it stays valid after this call has returned.
    // They are those of the list's font, which DrawElementRow must set on its painter for the
    // widths to hold.
    return [metrics = QFontMetrics(ListView1->font())](std::u16string_view text) {
        return metrics.horizontalAdvance(Q(text));
    };
}

// Takes the dialog width as a parameter and not from the widget, so WidthForTheRows can try widths
// the dialog doesn't have yet.
int TThemesForm::ElementRowWidth(int dialogWidth) const
{
    return zelvo::ElementRowWidth(ElementMetrics(QRect(), 0, dialogWidth).columns, logicalDpiY());
}

// Looks for the smallest dialog width at which the rows fit without scrolling sideways, up to the
// width of the screen. It changes no size itself; showEvent applies the result.
int TThemesForm::WidthForTheRows()
{
    // What stands beside the rows, from the layouts' margins, the style and the tab control's
    // frame round its pages, none of which changes with the dialog's width: the sizes of the
    // widgets themselves may not have caught up with the dialog's yet (a window manager tells
    // the new size later), and a page not shown is not laid out at all.
    const QWidget* page = RzPageControl1->currentWidget();
    // Until the current page has been laid out, the difference between tab control and page means
    // nothing. The present width is returned then, which leaves the dialog as it is.
    if (!page || page->width() <= 0 || page->width() > RzPageControl1->width())
        return width();
    // Style and font may not be applied to a widget that hasn't been shown, and the frame width
    // and scroll bar size below depend on them.
    ListView1->ensurePolished();
    const QMargins outer = layout()->contentsMargins();
    const QMargins inner = TabSheet5->layout()->contentsMargins();
    // With outer and inner margins of 9, a tab control 6 wider than its page, a frame of 1 and a
    // scroll bar of 16, this is 18 + 6 + 18 + 2 + 16 = 60 pixels.
    const int around =
        outer.left() + outer.right() + RzPageControl1->width() - page->width() + inner.left() +
        inner.right() + 2 * ListView1->frameWidth() +
        ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1->verticalScrollBar());
    const QScreen* shown = screen();
    // Without a screen the limit is the present width, so the loop doesn't run and the width
    // stays.
    const int most = shown ? shown->availableGeometry().width() : width();
    // The element column grows with the dialog, by a quarter of what it gains: a few rounds
    // settle the width.
    int fits = width();
    // Suppose 60 pixels stand around the rows, which need 700 at a width of 600. The first round
    // gives 760; the rows then gain a quarter of 160 and ask for 800, then 810, and the value
    // settles near 813. Each gain is a quarter of the last, so eight rounds are plenty.
    for (int round = 0; round < 8 && fits < most; ++round) {
        const int need = around + ElementRowWidth(fits);
        if (need <= fits)
            break;
        fits = need;
    }
    // The screen caps the growth, but the dialog is never made narrower than it is now, even when
    // it is already wider than the screen.
    return std::min(fits, std::max(most, width()));
}

// The one source of a row's geometry: DrawElementRow paints these pieces and ElementPartAt
// searches them. What is drawn and what can be clicked therefore stay in step. A row outside the
// items has no pieces.
std::vector<zelvo::ElementPiece> TThemesForm::ElementRowParts(int row, const QRect& rect) const
{
    if (row < 0 || row >= static_cast<int>(FItems.size()))
        return {};
    return zelvo::ElementRowLayout(FItems[static_cast<size_t>(row)],
                                   ElementMetrics(rect, ListView1->viewport()->width(), width()), FLabels,
                                   ElementTextWidth());
}

void TThemesForm::DrawFoldPreviews(QPainter& painter, const zelvo::TListItemEx& item, const TRect& rect) const
{
    const int dpi = logicalDpiY();
    const int s = zelvo::ElementBoxSize(dpi);
    const QPalette& palette = ListView1->palette();
    const TColor text = zelvo::FromQColor(palette.color(QPalette::Text));
    const TColor background = zelvo::FromQColor(palette.color(QPalette::Base));
    // Two boxes with a gap of 4 are centred as one block. In a cell 60 wide with boxes of 12, the
    // first starts 16 in and the second at 32.
    const int left = rect.Left + (rect.Width() - 2 * s - 4) / 2;
    const int top = rect.Top + (rect.Height() - s) / 2;
    const TRect bounds{0, 0, painter.device()->width(), painter.device()->height()};
    const std::unique_ptr<zelvo::Surface> canvas = zelvo::CreatePainterSurface(painter, bounds, dpi);
    // Both states of the fold icon are drawn side by side, state 1 on the left. The item's own
    // colour goes in with the list's text and base colours, so the preview suits the list's
    // palette.
    for (int state : {1, 2}) {
        const int x = left + (state - 1) * (s + 4);
        const TColor color =
            zelvo::FoldIconColor(item.NodeStyle, state == 1, clNone, item.Color, text, background);
        zelvo::DrawFoldIcon(*canvas, color, state, item.NodeStyle, {x, top, x + s, top + s}, dpi / 96.0);
    }
}

// Takes viewport coordinates. visualRect gives the row's place after scrolling in both directions,
// so the pieces are laid out where they are seen. Below the last row there is no part.
int TThemesForm::ElementPartAt(int x, int y) const
{
    const QModelIndex index = ListView1->indexAt(QPoint(x, y));
    if (!index.isValid())
        return zelvo::epNone;
    return zelvo::ElementPartAt(ElementRowParts(index.row(), ListView1->visualRect(index)), x, y);
}

// Paints one row from its pieces in layout order. It takes the palette and font from the list and
// not from the painter, so it doesn't depend on the state the caller left.
void TThemesForm::DrawElementRow(QPainter& painter, int row, const QRect& rect, bool selected) const
{
    if (row < 0 || row >= static_cast<int>(FItems.size()))
        return;
    const zelvo::TListItemEx& item = FItems[static_cast<size_t>(row)];
    const QPalette& palette = ListView1->palette();
    const QColor B = palette.color(QPalette::Base);
    const QColor T = palette.color(QPalette::Text);
    const QColor F = palette.color(QPalette::Dark);
    const TColor b = zelvo::FromQColor(B), t = zelvo::FromQColor(T);
    const QColor cellFrame = zelvo::ToQColor(zelvo::MixColors(b, 0xA4A0A0, 60));
    const QColor soft = zelvo::ToQColor(zelvo::MixColors(t, b, 60));
    const int dpi = logicalDpiY();
    // clNone means that no colour is set and can't be painted as it is, so such a cell shows the
    // window colour.
    const auto shown = [](TColor c) { return zelvo::ToQColor(c == clNone ? clWindow : c); };

    // The view paints its rows with one shared painter. Pen, brush, font and antialiasing are put
    // back at the end so that none of them leaks into what is drawn next.
    painter.save();
    // The texts were measured in the list's font.
    painter.setFont(ListView1->font());
    painter.fillRect(rect, selected ? palette.color(QPalette::Highlight) : B);
    painter.setRenderHint(QPainter::Antialiasing);
    for (const zelvo::ElementPiece& p : ElementRowParts(row, rect)) {
        const QRect r(p.rect.Left, p.rect.Top, p.rect.Width(), p.rect.Height());
        switch (p.kind) {
        // The icon is drawn only for a marker without a part code. It looks normal or greyed
        // according to the piece's state.
        case zelvo::ElementPieceKind::Marker:
            if (p.code == zelvo::epNone)
                FIndividualIcon.paint(&painter, r, Qt::AlignCenter, p.on ? QIcon::Normal : QIcon::Disabled);
            break;
        case zelvo::ElementPieceKind::Caption:
        case zelvo::ElementPieceKind::Label:
        case zelvo::ElementPieceKind::FoldText:
            painter.setPen(p.kind == zelvo::ElementPieceKind::FoldText ? soft
                           : selected && p.kind == zelvo::ElementPieceKind::Caption
                               ? palette.color(QPalette::HighlightedText)
                               : T);
            // Only the caption is cut to its column; a label was measured for its room, and a
            // device of another resolution (a grab, a printer) may set it a little wider.
            if (p.kind == zelvo::ElementPieceKind::Caption)
                painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                                 QFontMetrics(painter.font(), painter.device())
                                     .elidedText(Q(p.text), Qt::ElideRight, r.width()));
            else
                painter.drawText(r, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                                 Q(p.text));
            break;
        case zelvo::ElementPieceKind::ColorCell:
            painter.setPen(cellFrame);
            painter.setBrush(shown(item.Color));
            painter.drawRect(Inner(p.rect));
            break;
        case zelvo::ElementPieceKind::BackgroundCell: {
            // For these element types the background is the colour itself, so it is shown whether
            // or not the piece is on. For the others, a cell that is off gets a pale frame and the
            // plain window colour.
            const bool shownBackground =
                p.on || item.ElementType == zelvo::elmBackground || item.ElementType == zelvo::elmColor ||
                item.ElementType == zelvo::elmColorX || item.ElementType == zelvo::elmGutter ||
                item.ElementType == zelvo::elmColorXX || item.ElementType == zelvo::elmColorSelection;
            // A transparent selection has a second background colour, which is shown once it is
            // set. While it is clNone the ordinary background stands in.
            const TColor fill = item.ElementType == zelvo::elmColorSelection && item.ColorTransparent &&
                                        item.ColorBkT != clNone
                                    ? item.ColorBkT
                                    : item.ColorBk;
            painter.setPen(shownBackground ? cellFrame : QColor(0xC0, 0xC0, 0xC0));
            painter.setBrush(shownBackground ? shown(fill) : shown(clWindow));
            painter.drawRect(Inner(p.rect));
            break;
        }
        case zelvo::ElementPieceKind::CheckBox:
            painter.setPen(F);
            painter.setBrush(B);
            painter.drawRect(Inner(p.rect));
            if (p.on) {
                const QRectF f = Inner(p.rect);
                painter.setPen(QPen(T, 2));
                // The tick is placed by fractions of the box, so it scales with it. In a box 10
                // wide and high it runs from 2.2,5.2 down to 4.2,7.2 and up to 7.8,2.8.
                painter.drawPolyline(
                    QPolygonF({QPointF(f.left() + f.width() * 0.22, f.top() + f.height() * 0.52),
                               QPointF(f.left() + f.width() * 0.42, f.top() + f.height() * 0.72),
                               QPointF(f.left() + f.width() * 0.78, f.top() + f.height() * 0.28)}));
            }
            break;
        case zelvo::ElementPieceKind::Choice:
            painter.setPen(F);
            painter.setBrush(B);
            painter.drawEllipse(Inner(p.rect));
            if (p.on) {
                painter.setPen(Qt::NoPen);
                painter.setBrush(T);
                const QRectF f = Inner(p.rect);
                // This form of drawEllipse takes radii, so a quarter of the width gives a dot half
                // as wide as the circle.
                painter.drawEllipse(f.center(), f.width() / 4, f.height() / 4);
            }
            break;
        case zelvo::ElementPieceKind::MinusButton:
        case zelvo::ElementPieceKind::PlusButton:
            DrawPlusMinus(painter, p.rect, soft, p.kind == zelvo::ElementPieceKind::PlusButton, dpi);
            break;
        case zelvo::ElementPieceKind::LineSample: {
            painter.setPen(cellFrame);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(Inner(p.rect));
            // 0 leaves the sample empty, 1 is a dotted line, and higher values give a solid one.
            if (item.LineStyle > 0) {
                const QRectF f = Inner(p.rect);
                painter.setPen(QPen(T, 1, item.LineStyle == 1 ? Qt::DotLine : Qt::SolidLine));
                painter.drawLine(QPointF(f.left() + 2, f.center().y()),
                                 QPointF(f.right() - 2, f.center().y()));
            }
            break;
        }
        case zelvo::ElementPieceKind::FoldPreviews:
            painter.setPen(cellFrame);
            painter.setBrush(Qt::NoBrush);
            painter.drawRect(Inner(p.rect));
            DrawFoldPreviews(painter, item, p.rect);
            break;
        }
    }
    painter.restore();
}

// Only watches the list's mouse events and never swallows them: the base class's answer is
// returned, so selecting and scrolling go on as usual. Only the left button edits an element.
bool TThemesForm::eventFilter(QObject* watched, QEvent* event)
{
    if (ListView1 && watched == ListView1->viewport()) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                const QPoint p = mouse->position().toPoint();
                ListView1MouseDown(p.x(), p.y());
            }
        } else if (event->type() == QEvent::MouseMove) {
            const QPoint p = static_cast<QMouseEvent*>(event)->position().toPoint();
            ListView1MouseMove(p.x(), p.y());
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TThemesForm::ListView1MouseMove(int x, int y)
{
    const std::u16string_view key = HintKey(ElementPartAt(x, y));
    const QString text = key.empty() ? QString() : Text(u"Hints", key);
    // This runs for each movement of the mouse. While the pointer stays on parts with the same
    // hint, the tooltip is left alone and doesn't flicker.
    if (text == FHintText)
        return;
    // A hint being shown goes, so that the next one shows the new text.
    FHintText = text;
    QToolTip::hideText();
    ListView1->viewport()->setToolTip(text);
}

// Writes to color only after OK, so a caller can pass a field of an item directly and needs no
// undo when the user cancels. False tells it to skip storing.
bool TThemesForm::PickColor(TColor& color)
{
    // The dialog works through this host, so the host is declared first and destroyed last.
    ThemesColorHost host(*this, FHost);
    TWebColorForm dialog(host);
    dialog.FInitColorString = zelvo::ColorSeedText(color);
    dialog.TrackBar4->hide();
    dialog.LabelAlpha->hide();
    // The hook runs after the dialog is set up and before exec blocks, which is the last moment at
    // which outside code can reach it from here.
    if (OnColorDialog)
        OnColorDialog(dialog);
    if (dialog.exec() != TWebColorForm::mrOk)
        return false;
    color = dialog.FSelColor;
    return true;
}

// Passes the edited item to the settings under the current theme section and marks the dialog as
// changed. The section is worked out at this moment, so the edit goes to the theme and scheme now
// chosen.
void TThemesForm::StoreElement(zelvo::TListItemEx& item)
{
    std::u16string prefix;
    // From entry 2 on a single highlighter is chosen, and the edit is kept for it alone under its
    // name and an underscore: a highlighter called Abc gives the prefix "Abc_". The two tag
    // elements named here are stored without a prefix whichever highlighter is chosen.
    if (cboHighlighter->currentIndex() > 1 && item.Name != u"HighlightXMLTag" &&
        item.Name != u"HighlightHTMLTag") {
        prefix = ChosenHighlighter() + u"_";
        item.Individual = true;
    }
    zelvo::StoreElementItem(FHost.SettingsStore(), ElementSection(), prefix, item);
    btnApply->setEnabled(true);
}

// Changes the one property of the item that the clicked part stands for, then stores the item and
// repaints. Branches that return early leave the settings as they were: a cancelled colour dialog,
// a disabled background, or a part that can't be clicked.
void TThemesForm::ListView1MouseDown(int x, int y)
{
    const QModelIndex index = ListView1->indexAt(QPoint(x, y));
    if (!index.isValid() || index.row() >= static_cast<int>(FItems.size()))
        return;
    const size_t row = static_cast<size_t>(index.row());
    zelvo::TListItemEx& item = FItems[row];
    // The count is added before the remainder is taken, because % keeps the sign in C++. Stepping
    // back from 0 among 3 gives (0 - 1 + 3) % 3 = 2, where the plain remainder would be -1.
    auto cycle = [](int value, int step, int count) { return (value + step + count) % count; };
    switch (ElementPartAt(x, y)) {
    case zelvo::epColor:
        if (!PickColor(item.Color))
            return;
        break;
    case zelvo::epColorBk:
        // The background colour can be chosen only after its checkbox is on. Otherwise a colour
        // would be stored for a background that is off.
        if (!item.EnableColorBk)
            return;
        if (!PickColor(item.ElementType == zelvo::elmColorSelection && item.ColorTransparent ? item.ColorBkT
                                                                                             : item.ColorBk))
            return;
        break;
    case zelvo::epEnableColorBk:
        item.EnableColorBk = !item.EnableColorBk;
        // Switching the background off also forgets its colour. Switching it on again starts from
        // clNone and not from the earlier colour.
        if (!item.EnableColorBk)
            item.ColorBk = clNone;
        break;
    case zelvo::epBold:
        item.FontBold = !item.FontBold;
        break;
    case zelvo::epItalic:
        item.FontItalic = !item.FontItalic;
        break;
    case zelvo::epUnderline:
        item.FontUnderline = !item.FontUnderline;
        break;
    // Both parts use the same field: for one the flag means a gradient, for the other that the
    // search element is enabled.
    case zelvo::epGradient:
    case zelvo::epSearchEnabled:
        item.ColorGradient = !item.ColorGradient;
        break;
    // Gutter and margin lines step round the three styles 0, 1 and 2, so plus on 2 gives 0.
    case zelvo::epGutterLinePlus:
    case zelvo::epMarginLinePlus:
        item.LineStyle = cycle(item.LineStyle, 1, 3);
        break;
    case zelvo::epGutterLineMinus:
    case zelvo::epMarginLineMinus:
        item.LineStyle = cycle(item.LineStyle, -1, 3);
        break;
    // Takes the highlighter's own value away again. This branch returns without StoreElement,
    // which would mark the item as individual once more and store it under the highlighter's
    // prefix.
    case zelvo::epIndividual:
        zelvo::ResetElementItem(FHost.SettingsStore(), ElementSection(), ChosenHighlighter(), FElements[row],
                                item);
        btnApply->setEnabled(true);
        ListView1->viewport()->update();
        return;
    case zelvo::epTransparent:
        item.ColorTransparent = !item.ColorTransparent;
        break;
    case zelvo::epWindowEdge:
        item.WindowEdge = !item.WindowEdge;
        break;
    case zelvo::epCtrlChars:
        item.CtrlChars = !item.CtrlChars;
        break;
    case zelvo::epFoldMinus:
        // Styles run from 0 to kFoldIconMax, so there is one more of them than the maximum says,
        // and minus on 0 goes to the last.
        item.NodeStyle = cycle(item.NodeStyle, -1, zelvo::kFoldIconMax + 1);
        break;
    case zelvo::epFoldPlus:
        item.NodeStyle = cycle(item.NodeStyle, 1, zelvo::kFoldIconMax + 1);
        break;
    case zelvo::epBraceBold:
    case zelvo::epBraceUnderline:
    case zelvo::epBraceFrame:
    // The four choices exclude each other, so each of the three flags is set from the one code.
    // The italic flag stands for the frame here, and choosing none clears all three.
    case zelvo::epBraceNone: {
        const int code = ElementPartAt(x, y);
        item.FontBold = code == zelvo::epBraceBold;
        item.FontUnderline = code == zelvo::epBraceUnderline;
        item.FontItalic = code == zelvo::epBraceFrame;
        break;
    }
    case zelvo::epCursorLinePlus:
        // The cursor line differs from the other lines in that the buttons never bring it back to
        // 0. Plus goes from 0 to 1 to 2 and then to 1 again; minus gives 2 from 0 or 1, and 1 from
        // 2.
        item.LineStyle = item.LineStyle <= 1 ? item.LineStyle + 1 : 1;
        break;
    case zelvo::epCursorLineMinus:
        item.LineStyle = item.LineStyle < 2 ? 2 : 1;
        break;
    case zelvo::epHighlightBraces:
        item.ColorBraces = !item.ColorBraces;
        break;
    default:
        // A click beside the clickable parts must not store the item, since that would give it a
        // value of its own and enable Apply.
        return;
    }
    StoreElement(item);
    ListView1->viewport()->update();
}

// Brings the whole dialog to one theme. The order matters: the style comes before the tab colours,
// which depend on it, and the highlighter is set back before the element rows are read.
void TThemesForm::cboThemesSelect(int index)
{
    FModel->ChooseTheme(index);
    {
        const QSignalBlocker blocker(cboThemes);
        // The index is taken from the model and not from the argument, so the combo shows what the
        // model settled on.
        cboThemes->setCurrentIndex(FModel->ThemeIndex());
    }
    btnDeleteTheme->setEnabled(FModel->CanDeleteTheme());
    const QString style = WithoutBlanks(Q(FModel->Styles().style));
    // Names are compared without blanks and without regard to case, so "Sky Blue" in a theme finds
    // "skyblue" in the list. With no match the combo is left without a selection, and ChosenStyle
    // falls back to the plain style.
    int found = -1;
    for (int i = 0; i < cboStyles->count(); ++i)
        if (WithoutBlanks(cboStyles->itemText(i)).compare(style, Qt::CaseInsensitive) == 0)
            found = i;
    cboStyles->setCurrentIndex(found);
    // False, because the tab colours are loaded once further down. Loading them here as well would
    // do the work twice.
    cboStylesSelect(false);
    cboHighlighter->setCurrentIndex(0);
    FillElementList(ChosenHighlighter(), ElementSection());
    LoadTabColors();
    btnApply->setEnabled(true);
}

// Shows the chosen style in the preview without touching the rest of the program. Only a user's
// choice reloads the tab colours, which replaces any unsaved edits to them.
void TThemesForm::cboStylesSelect(bool byUser)
{
    const QString name = ChosenStyle();
    auto* caption = FPreview->findChild<QLabel*>(QStringLiteral("lblPreviewCaption"));
    caption->setText(name);
    zelvo::StyleLook look;
    // The plain style too: a theme based on it has that style to show, not an empty frame.
    const bool shown = zelvo::StyleLookOf(name, look);
    FPreview->setVisible(shown);
    if (shown) {
        // The style on the preview alone: its own style object, and the sheet on the frame.
        QStyle* style = QStyleFactory::create(look.qtStyle);
        if (style) {
            // setStyle doesn't take ownership, so the style is given the preview frame as its
            // parent and lives as long as the frame does.
            style->setParent(FPreview);
            FPreview->setStyle(style);
            // A style set on a widget isn't passed on to its children, so each sample control gets
            // it too. Otherwise only the frame would change.
            for (QWidget* child : FPreview->findChildren<QWidget*>())
                child->setStyle(style);
        }
        FPreview->setStyleSheet(look.sheet.isEmpty() ? QStringLiteral(" ") : look.sheet);
        FPreview->setPalette(zelvo::StylePalette(name));
        FPreview->update();
    }
    btnApply->setEnabled(true);
    if (byUser)
        LoadTabColors();
}

void TThemesForm::cboHighlighterSelect(int index)
{
    // Entry 1 is the separator and stands for no highlighter, so choosing it goes back to all
    // languages. Setting the index from code sends no activation, so this handler isn't entered
    // again.
    if (index == 1)
        cboHighlighter->setCurrentIndex(0);
    FillElementList(ChosenHighlighter(), ElementSection());
}

// The host has to switch the colour scheme before the list is refilled, because ElementSection
// reads the active scheme back from the settings. In the reverse order the rows would show the
// previous scheme.
void TThemesForm::cboProfilesSelect(int index)
{
    FModel->ChooseProfile(index);
    if (FModel->ProfileIndex() >= 0)
        FHost.SelectColorSchemeItem(FModel->Profiles()[FModel->ProfileIndex()].profile);
    FillElementList(ChosenHighlighter(), ElementSection());
}

void TThemesForm::btnNewThemeClick()
{
    QString name;
    if (!ShowInputQuery(FHost.Language(), this, QString(), Text(u"Addons", u"073"), name, false, false))
        return;
    // A name the model doesn't accept leaves the lists and the current theme as they are, without
    // a message from here.
    if (!FModel->NewTheme(name.toStdU16String()))
        return;
    FillThemeList();
    cboThemesSelect(FModel->ThemeIndex());
}

// The question names the theme, so the user can see which one will go. Anything but Yes keeps it.
void TThemesForm::btnDeleteThemeClick()
{
    if (!FModel->CanDeleteTheme())
        return;
    const QString question = QString::fromStdU16String(
        zelvo::QuestionNaming(Text(u"Messages", u"135", u"Remove theme?").toStdU16String(), FModel->Theme()));
    if (FHost.Prompt(QString(), question, mbYes | mbNo, mtWarning) != mrYes)
        return;
    FModel->DeleteTheme();
    FillThemeList();
    // The deleted theme can't stay chosen, so the first entry is loaded with its style, rows and
    // colours.
    cboThemesSelect(0);
}

// Runs each time the menu is about to open, so the delete entry fits the profile chosen at that
// moment. It is hidden when that profile can't be deleted.
void TThemesForm::colorsMenuPopup()
{
    mProfileDelete->setVisible(FModel->CanDeleteProfile());
    mProfileDelete->setText(
        Q(FModel->DeleteProfileCaption(FHost.Language().Text(u"Menu", u"10103", u"Delete..."))));
}

void TThemesForm::mProfileAddClick()
{
    FModel->AddProfile();
    FillProfileList();
    FHost.FillColorSchemeMenu();
    // Refilling the combo sends no activation, so the new profile is put to use by calling the
    // handler directly. Both the combo and the host's menu list it by then.
    cboProfilesSelect(FModel->ProfileIndex());
}

void TThemesForm::mProfileDeleteClick()
{
    const auto before = FModel->Profiles().size();
    // The model calls back for the confirmation, which leaves it to the model whether there is
    // anything to ask. No result comes back, so the number of profiles before and after tells
    // whether one was removed.
    FModel->DeleteProfile([this] {
        return FHost.Prompt(QString(), Text(u"Messages", u"174"), mbYes | mbNo, mtConfirmation) == mrYes;
    });
    if (FModel->Profiles().size() == before)
        return;
    FillProfileList();
    FHost.FillColorSchemeMenu();
    cboProfilesSelect(FModel->ProfileIndex());
}

// Reads colours from an XML file into the settings for the chosen highlighter. Cancelling the file
// dialog or having the separator selected ends it without a change.
void TThemesForm::ImportTheme()
{
    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilter(QStringLiteral("Color files (*.xml)"));
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setDirectory(Q(FHost.SettingsFolder()) + QStringLiteral("/Syntax color themes"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    if (cboHighlighter->currentIndex() == 1)
        return;
    const QString file = dialog.selectedFiles().constFirst();
    const int n = zelvo::ActiveColorScheme(FHost.SettingsStore());
    // Each colour scheme above 0 has its own number after the name. With scheme 2 active, a theme
    // called Dark becomes "Dark #2"; with scheme 0 it stays "Dark". The same ending is added to
    // the file's base name.
    const std::u16string number = n > 0 ? zelvo::JoinedText({u" #", WDecimal(n)}) : std::u16string();
    const zelvo::ThemeFileResult result = zelvo::ImportSyntaxColors(
        FHost.SettingsStore(), FHost.SettingsFolder(),
        QFileInfo(file).completeBaseName().toStdU16String() + number, ChosenHighlighter(),
        FModel->Theme() + number, false, file.toStdU16String());
    if (!result.error.empty())
        FHost.Prompt(QString(), Q(result.error), mbOK, mtError);
    // The rows are read again even after an error message, so the list shows what the settings
    // hold in either case.
    FillElementList(ChosenHighlighter(), ElementSection());
    btnApply->setEnabled(true);
}

// Asks first for name, author and description, then for the file, and only then writes. Cancelling
// either dialog means that no file is made.
void TThemesForm::ExportTheme()
{
    TMemIniFileW& ini = FHost.SettingsStore();
    const std::u16string section = ElementSection();
    TColorThemeForm form(FHost.Language(), true, Q(ini.ReadString(section, u"Modified", u"")), this);
    form.txtName->setText(Q(FModel->Theme()));
    // A value stored with the theme comes first. Otherwise the text last entered in this dialog is
    // offered, so several themes can be exported without typing the author each time.
    form.txtAuthor->setText(Q(ini.ReadString(section, u"Author", FThemeAuthor.toStdU16String())));
    form.memoDesc->setPlainText(Q(ini.ReadString(section, u"Desc", FThemeDesc.toStdU16String())));
    if (form.exec() != TColorThemeForm::mrOk)
        return;
    FThemeName = form.txtName->text();
    FThemeAuthor = form.txtAuthor->text();
    FThemeDesc = form.memoDesc->toPlainText();
    // Written before the file dialog opens, so author and description stay with the theme even if
    // the user then chooses no file. They go into the same section the export reads.
    ini.WriteString(section, u"Author", FThemeAuthor.toStdU16String());
    ini.WriteString(section, u"Desc", FThemeDesc.toStdU16String());

    QFileDialog dialog(this);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setNameFilter(QStringLiteral("Color file (*.xml)"));
    dialog.setDefaultSuffix(QStringLiteral("xml"));
    dialog.setDirectory(Q(FHost.SettingsFolder()) + QStringLiteral("/Syntax color themes"));
    dialog.selectFile(FThemeName + QStringLiteral(".xml"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    const zelvo::ThemeFileResult result =
        zelvo::ExportTheme(ini, section, ChosenHighlighter(),
                           dialog.selectedFiles().constFirst().toStdU16String(), zelvo::LocalTimeStamp());
    if (!result.error.empty())
        FHost.Prompt(QString(), Q(result.error), mbOK, mtError);
}

// Collects the tab page's fields for the preview and for saving. LoadTabColors does the reverse,
// so a field added to one belongs in the other as well.
zelvo::TabColors TThemesForm::TabFields() const
{
    zelvo::TabColors t;
    t.activeTab = ColorActiveTab->Color();
    t.activeTabTo = ColorActiveTabTo->Color();
    t.activeFont = ColorActiveTabText->Color();
    t.font = ColorTabText->Color();
    t.boldActive = cbBoldFontActiveTab->isChecked();
    t.captureTab = ColorCaptureTab->Color();
    t.captureTabTo = ColorCaptureTabTo->Color();
    return t;
}

// Fills the tab page from the settings, with the chosen style's colours passed along to the
// loader. It reads the style, theme and highlighter combos, so they must be up to date before it
// is called.
void TThemesForm::LoadTabColors()
{
    const QString style = ChosenStyle();
    zelvo::StyleColors colors;
    // The plain style has no palette of its own to read here, so colors keeps the values it was
    // created with.
    if (style != zelvo::kPlainStyleName) {
        const QPalette palette = zelvo::StylePalette(style);
        colors.highlight = zelvo::FromQColor(palette.color(QPalette::Active, QPalette::Highlight));
        colors.highlightText = zelvo::FromQColor(palette.color(QPalette::Active, QPalette::HighlightedText));
        // The grey comes from the disabled group and the other three from the active group. Naming
        // the groups keeps the result the same whether or not the dialog has the focus.
        colors.grayText = zelvo::FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
        colors.buttonFace = zelvo::FromQColor(palette.color(QPalette::Active, QPalette::Button));
    }
    TMemIniFileW& ini = FHost.SettingsStore();
    const std::optional<zelvo::ThemeElement> element = zelvo::ThemeCatalogueElement(u"Default");
    // The preview's document area takes the background of the Default element in this theme, or
    // the window colour if the catalogue has no such element.
    const TColor document =
        element ? zelvo::ResolveThemeValue(ini, ElementSection(), ChosenHighlighter(), *element, u"ColorBk")
                : clWindow;
    const zelvo::TabColors t =
        zelvo::LoadTabColors(ini, FModel->Theme(), style.toStdU16String(), colors, document);
    {
        // Without the blocker the toggle would run TabFieldsChanged while the colour fields still
        // hold the old theme, and it would enable Apply as if the user had made the change.
        const QSignalBlocker b(cbBoldFontActiveTab);
        cbBoldFontActiveTab->setChecked(t.boldActive);
    }
    ColorActiveTab->SetColor(t.activeTab);
    ColorActiveTabTo->SetColor(t.activeTabTo);
    ColorActiveTabText->SetColor(t.activeFont);
    ColorTabText->SetColor(t.font);
    ColorCaptureTab->SetColor(t.captureTab);
    ColorCaptureTabTo->SetColor(t.captureTabTo);
    // Strip and document colours have no field on the page. They are kept so that TabFieldsChanged
    // can redraw the preview without working them out again.
    FTabStrip = colors.buttonFace;
    FTabDocument = document;
    TabPreview->SetLook(t, FTabStrip, FTabDocument);
}

// Redraws the preview from the fields as they stand now. Nothing is saved until SaveThemeSettings
// reads the same fields.
void TThemesForm::TabFieldsChanged()
{
    TabPreview->SetLook(TabFields(), FTabStrip, FTabDocument);
    btnApply->setEnabled(true);
}

// Shared by OK and Apply. The model gets the choices first, then the host updates its menu and
// itself, and the settings are written last so that they include what those steps changed.
void TThemesForm::SaveThemeSettings()
{
    const QString style = ChosenStyle();
    FActiveVCLStyle = style;
    FModel->Save(style.toStdU16String(), cbThemeBorder->isChecked(), TabFields());
    FHost.SetThemesMenu(true);
    FHost.SetCustomize(false, false, false);
    FHost.WriteSettings();
}

// Saving must come before done, which closes the model and releases the hold on the settings.
void TThemesForm::btnOKClick()
{
    SaveThemeSettings();
    done(mrOk);
}

void TThemesForm::btnApplyClick()
{
    // Switched off first: everything chosen so far is about to be saved, and only a later edit
    // should enable it again.
    btnApply->setEnabled(false);
    SaveThemeSettings();
    // SaveThemeSettings has just put the chosen style into FActiveVCLStyle. If the program still
    // runs under another name, the dialog ends with mrApply, a result the caller can tell from OK
    // and Cancel. Otherwise it stays open for more changes.
    const bool failed = zelvo::ApplicationStyleName() != FActiveVCLStyle;
    FHost.SetCustomize(false, false, false);
    if (failed)
        done(mrApply);
}

void TThemesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Size, position and page are restored at the first showing only. Hiding and showing the
    // dialog again keeps what the user has made of it.
    if (FShownOnce)
        return;
    FShownOnce = true;
    const zelvo::ThemeManagerPlace place =
        zelvo::ReadThemeManagerPlace(FHost.SettingsStore(), FHost.MonitorDpi());
    resize(std::max(place.width, minimumWidth()), std::max(place.height, minimumHeight()));
    cboHighlighter->setCurrentIndex(0);
    // The rows are measured again here, before WidthForTheRows asks for their width, so the result
    // rests on the widths of the dialog as it is shown.
    FillElementList(ChosenHighlighter(), ElementSection());
    // The first time, as wide as the rows need within the screen: the design's width cut the
    // selection's last label in the fonts here. A width the user left it at is kept.
    if (!place.widthStored)
        resize(WidthForTheRows(), height());
    // Centred only after the final size is known. With the window's centre at 800,500 and a dialog
    // of 600 by 400, the corner goes to 500,300.
    const QRect owner = FHost.Window().frameGeometry();
    move(owner.center() - QPoint(width() / 2, height() / 2));
    btnApply->setEnabled(false);
    // The stored page is limited to the pages there are: of three, a stored 7 opens the last and
    // -1 the first.
    RzPageControl1->setCurrentIndex(std::clamp(place.page, 0, RzPageControl1->count() - 1));
}

// A change of height alone doesn't affect the columns, so the rows are laid out again only for a
// new width. The list is tested first because a size event needs no list to exist.
void TThemesForm::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // The element column follows the dialog's width, and with it the width the list scrolls.
    if (ListView1 && event->size().width() != event->oldSize().width())
        ListView1->doItemsLayout();
}

// Cancel, OK and a failed Apply end here, and so do Escape and the window's close button, which
// QDialog leads here through reject. Whatever has to happen on closing belongs here and not in a
// button's handler.
void TThemesForm::done(int result)
{
    if (!FClosed) {
        // Set before the work, so that a second call only passes its result on. The destructor
        // reads the same flag and doesn't release the settings twice.
        FClosed = true;
        // Size and dpi go together so that the size can be scaled for another monitor when it is
        // read. This happens while the settings are still held, and the host's menu is refilled
        // after the release.
        FModel->Close(FHost.SettingsStore().FileName(), RzPageControl1->currentIndex(), width(), height(),
                      FHost.MonitorDpi());
        FHost.HoldSettings(false);
        FHost.FillColorSchemeMenu();
    }
    QDialog::done(result);
}
