/*
 * Runs the theme manager dialog, with a theme list on top and three tabs for the window style, the
 * syntax elements and the tab colours. Choosing a theme sets off a chain: the model takes the
 * index, the style combo and its preview follow, then the element list and the tab colours are
 * loaded from the settings store. The style, the border choice and the tab colours wait in the
 * controls until SaveThemeSettings hands them to the model and asks the host to write. The
 * constructor puts a hold on the host's settings, which done, or else the destructor, must release
 * exactly once.
 */
#include "settings/forms/ThemesForm.h"

#include "platform/qt/QtSurface.h"
#include "platform/qt/QtText.h"
#include "settings/ColorHelpers.h"
#include "settings/ColorThemes.h"
#include "settings/Settings.h"
#include "settings/SettingsKeys.h"
#include "settings/ThemeCatalogue.h"
#include "settings/ThemeSettings.h"
#include "settings/forms/ColorThemeForm.h"
#include "settings/forms/ThemesFormHost.h"
#include "textbuf/MemIni.h"
#include "ui/LanguageFiles.h"
#include "ui/forms/InputQuery.h"
#include "ui/forms/VisualStyles.h"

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
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleFactory>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int kGradientBands = 32;

// The style names as the theme keys write them may carry blanks the style's own name lacks.
QString WithoutBlanks(QString name)
{
    // The parameter is a copy, so the caller's string keeps its blanks. Only the space character
    // goes: "Sky Blue" becomes "SkyBlue", while a tab would stay.
    return name.remove(QLatin1Char(' '));
}

} // namespace

// ---- TColorField

TColorField::TColorField(QWidget* parent) : QPushButton(parent)
{
    // With the inset of 6 on each side in paintEvent, the smallest field still has a swatch of 52
    // by 12 pixels.
    setMinimumSize(64, 24);
    connect(this, &QPushButton::clicked, this, &TColorField::Choose);
}

// Stores and repaints without sending colorChanged. LoadTabColors relies on this to fill six
// fields in a row without running TabFieldsChanged; only a choice made in the dialog sends the
// signal.
void TColorField::SetColor(TColor color)
{
    FColor = color;
    update();
}

void TColorField::Choose()
{
    // The colour dialog of the platform until the program has its own.
    const QColor chosen = QColorDialog::getColor(zelvo::ToQColor(FColor), this);
    // A cancelled dialog returns an invalid colour. FColor may be a system colour, so it is
    // resolved to RGB before the comparison; picking the same shade again keeps the stored value
    // and sends no signal.
    if (!chosen.isValid() || zelvo::FromQColor(chosen) == ColorToRGB(FColor))
        return;
    // The colour has to be stored before the signal goes out, because TabFieldsChanged reads it
    // back from the field through TabFields.
    SetColor(zelvo::FromQColor(chosen));
    emit colorChanged(FColor);
}

void TColorField::paintEvent(QPaintEvent* event)
{
    // The button draws itself first and the swatch covers its middle, so the 6 pixel margin still
    // shows the frame and the focus and pressed states.
    QPushButton::paintEvent(event);
    QPainter painter(this);
    const QRect swatch = rect().adjusted(6, 6, -6, -6);
    painter.fillRect(swatch, zelvo::ToQColor(FColor));
    painter.setPen(palette().color(QPalette::WindowText));
    // A one pixel pen draws the right and bottom edges one pixel outside the rectangle given,
    // hence the shrinking by 1.
    painter.drawRect(swatch.adjusted(0, 0, -1, -1));
}

// ---- TTabPreview

TTabPreview::TTabPreview(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("TabPreview"));
    setMinimumHeight(90);
}

// Keeps copies of everything paintEvent needs, so a repaint never goes back to the settings. The
// strip colour also serves as the background of the inactive tab.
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

void TTabPreview::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The strip grows with the font: a font 15 pixels high gives a strip of 27, in which the tabs
    // take the 24 rows below a gap of 3.
    const int stripHeight = fontMetrics().height() + 12;
    const QRect strip(0, 0, width(), stripHeight);
    painter.fillRect(strip, zelvo::ToQColor(FStrip));
    painter.fillRect(QRect(0, stripHeight, width(), height() - stripHeight), zelvo::ToQColor(FDocument));
    // The surface is made over the same painter, so that DrawGradient can be mixed with the direct
    // Qt drawing below. The order of the calls decides what lies on top.
    const auto surface = zelvo::CreatePainterSurface(painter, zelvo::ToTRect(rect()), logicalDpiY());
    struct Tab {
        const char* caption;
        TColor top, bottom, text;
        bool bold;
    };
    // One tab for each state: active, inactive, and the one coloured by the capture fields, which
    // borrows the active text colour. The inactive tab has the strip colour at both ends, so its
    // gradient comes out flat.
    const Tab tabs[] = {
        {"aa.txt", FTabs.activeTab, FTabs.activeTabTo, FTabs.activeFont, FTabs.boldActive},
        {"bb.txt", FStrip, FStrip, FTabs.font, false},
        {"cc.txt", FTabs.captureTab, FTabs.captureTabTo, FTabs.activeFont, false},
    };
    int x = 4;
    // One width serves all three tabs, measured on the first caption. A caption 40 pixels wide
    // gives 72; one of 20 would give 52 and is raised to 60.
    const int tabWidth = std::max(60, fontMetrics().horizontalAdvance(QStringLiteral("aa.txt")) + 32);
    for (const Tab& tab : tabs) {
        const QRect r(x, 3, tabWidth, stripHeight - 3);
        zelvo::DrawGradient(*surface, tab.top, tab.bottom, false, zelvo::ToTRect(r), kGradientBands);
        painter.setPen(palette().color(QPalette::Mid));
        painter.drawRect(r.adjusted(0, 0, -1, -1));
        QFont font = painter.font();
        // Bold is set for each tab, on as well as off, because the painter keeps its font from one
        // turn to the next; otherwise a bold active tab would make the others bold too.
        font.setBold(tab.bold);
        painter.setFont(font);
        painter.setPen(zelvo::ToQColor(tab.text));
        painter.drawText(r, Qt::AlignCenter, QString::fromLatin1(tab.caption));
        x += tabWidth + 2;
    }
}

// ---- TThemesForm

QString TThemesForm::Text(std::u16string_view section, std::u16string_view key, std::u16string_view def) const
{
    return Q(FHost.Language().Text(section, key, def));
}

// The steps depend on each other: the model needs the held settings, the pages need the tab
// widget, and the first cboThemesSelect needs the pages, btnApply, the style names and the
// highlighter entries all in place.
TThemesForm::TThemesForm(zelvo::ThemesFormHost& host) : QDialog(&host.Window()), FHost(host)
{
    setObjectName(QStringLiteral("ThemesForm"));
    setWindowTitle(Text(u"Addons", u"074"));
    TMemIniFileW& ini = FHost.SettingsStore();
    FHost.HoldSettings(true);
    zelvo::ColorSchemeCaptions captions;
    // The caption's own text goes in as the fallback, so a language without the entry leaves the
    // built-in wording.
    captions.customize = FHost.Language().Text(u"Menu", u"5011", captions.customize);
    captions.defaultProfile = FHost.Language().Text(u"Menu", u"5013", captions.defaultProfile);
    captions.profile = FHost.Language().Text(u"Menu", u"5014", captions.profile);
    FModel = std::make_unique<zelvo::ThemeManagerModel>(ini, FHost.SettingsFolder(), captions);
    // Starts as the style in force. SaveThemeSettings replaces it with the style asked for, and
    // btnApplyClick compares the two afterwards.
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

    // NewPage adds to this widget, so it must exist before the three builders run. Their order
    // fixes the page numbers 0, 1 and 2, which done passes on and showEvent restores.
    RzPageControl1 = new QTabWidget(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    BuildStylesPage();
    BuildElementsPage();
    BuildTabsPage();

    btnOK = new QPushButton(Text(u"Buttons", u"100", u"OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setDefault(true);
    btnCancel = new QPushButton(Text(u"Buttons", u"101", u"Cancel"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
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

    // The signal activated comes only from a choice by the user. Code that sets an index must
    // therefore call the handler itself, as the calls to cboThemesSelect do.
    connect(cboThemes, &QComboBox::activated, this, &TThemesForm::cboThemesSelect);
    connect(btnNewTheme, &QToolButton::clicked, this, &TThemesForm::btnNewThemeClick);
    connect(btnDeleteTheme, &QToolButton::clicked, this, &TThemesForm::btnDeleteThemeClick);
    connect(btnOK, &QPushButton::clicked, this, &TThemesForm::btnOKClick);
    // Cancelling goes through done like the other ways out, so the hold on the settings is
    // released here too.
    connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    connect(btnApply, &QPushButton::clicked, this, &TThemesForm::btnApplyClick);

    // The lists; the chosen theme is shown. Style sheets put into the settings folder since
    // the start are offered too.
    zelvo::LoadStyleFiles(Q(FHost.SettingsFolder()));
    QStringList styles = zelvo::StyleNames();
    styles.sort(Qt::CaseInsensitive);
    cboStyles->addItems(styles);
    // Stays null when there is no settings folder, and the entries are then made without a
    // catalogue. It is needed only while the entries are built.
    std::unique_ptr<TMemIniFileW> catalogue;
    if (!FHost.SettingsFolder().empty())
        catalogue = std::make_unique<TMemIniFileW>(FHost.SettingsFolder() + u"/Syntax/_list.ver",
                                                   zelvo::TextEncoding::Utf16LE);
    zelvo::HighlighterEntryCaptions highlighters;
    highlighters.allLanguages = FHost.Language().Text(u"Options Syntax", u"034");
    highlighters.plainText = FHost.Language().Text(u"Options Plain", u"001");
    highlighters.asciiArt = FHost.Language().Text(u"Options Ascii", u"001");
    FHighlighters = zelvo::ThemeHighlighterEntries(ini, catalogue.get(), highlighters);
    // The combo rows follow FHighlighters one for one. ChosenHighlighter uses the row number as an
    // index into it, so the combo must not be sorted or filled from elsewhere.
    for (const zelvo::HighlighterEntry& entry : FHighlighters)
        cboHighlighter->addItem(Q(entry.caption));
    FillProfileList();
    FillThemeList();
    // Checking the box sends toggled, whose handler enables btnApply; the button must already
    // exist at this point.
    cbThemeBorder->setChecked(ini.ReadBool(u"VisualThemes", u"StyleBorder", true));
    cboThemesSelect(FModel->ThemeIndex());
    // Loading the theme has just enabled the button through the shared handlers. Nothing has been
    // changed by the user yet, so it is switched off last.
    btnApply->setEnabled(false);

    const zelvo::ThemeManagerPlace place = zelvo::ReadThemeManagerPlace(ini, FHost.MonitorDpi());
    const int least = zelvo::ScaleFrom96(zelvo::kThemeManagerMinSize, FHost.MonitorDpi());
    setMinimumSize(least, least);
    // A stored size below the minimum is raised to it. The same is done again at the first
    // showing.
    resize(std::max(place.width, least), std::max(place.height, least));
}

TThemesForm::~TThemesForm()
{
    // A dialog dropped without closing still gives the window its own imports back.
    if (!FClosed)
        FHost.HoldSettings(false);
}

// The page is created without a parent, and addTab makes the tab widget its owner. The caption key
// is looked up in the Addons section.
QWidget* TThemesForm::NewPage(const char* name, std::u16string_view captionKey)
{
    auto* page = new QWidget();
    page->setObjectName(QString::fromLatin1(name));
    RzPageControl1->addTab(page, Text(u"Addons", captionKey));
    return page;
}

// The combo takes its parent from the label, so the label must have one before this is called.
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
    FPreview->setAutoFillBackground(true);
    auto* caption = new QLabel(FPreview);
    // cboStylesSelect finds the label by this name and uses it without a null check, so both
    // places must change together.
    caption->setObjectName(QStringLiteral("lblPreviewCaption"));
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    auto* button = new QPushButton(QStringLiteral("Button"), FPreview);
    auto* disabled = new QPushButton(QStringLiteral("Disabled"), FPreview);
    disabled->setEnabled(false);
    auto* field = new QLineEdit(QStringLiteral("Text"), FPreview);
    auto* check = new QCheckBox(QStringLiteral("Check box"), FPreview);
    check->setChecked(true);
    auto* radio = new QRadioButton(QStringLiteral("Radio button"), FPreview);
    radio->setChecked(true);
    auto* combo = new QComboBox(FPreview);
    combo->addItem(QStringLiteral("Combo box"));
    auto* list = new QListWidget(FPreview);
    list->addItems({QStringLiteral("First"), QStringLiteral("Second"), QStringLiteral("Third")});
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

    // The argument true marks a choice by the user, after which the tab colours are loaded again
    // for the new style. cboThemesSelect passes false and loads them itself.
    connect(cboStyles, &QComboBox::activated, this, [this] { cboStylesSelect(true); });
    connect(cbThemeBorder, &QCheckBox::toggled, this, [this] { btnApply->setEnabled(true); });
}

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
    connect(btnColorsMenu, &QToolButton::clicked, this, [this] {
        colorsMenu->popup(btnColorsMenu->mapToGlobal(QPoint(0, btnColorsMenu->height() + 1)));
    });
    // The entry for deleting depends on the chosen profile, so its caption and visibility are
    // worked out each time the menu opens, not when the profile changes.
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
    // Makes a colour field whose changes all arrive at the same slot. TabFieldsChanged reads every
    // field afresh, so it need not know which one sent the signal.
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
    connect(cbBoldFontActiveTab, &QCheckBox::toggled, this, &TThemesForm::TabFieldsChanged);

    const QString start = Text(u"Options Customize", u"072");
    const QString end = Text(u"Options Customize", u"073");
    const QString text = Text(u"Options Customize", u"144");
    auto group = [this](std::u16string_view key, std::initializer_list<std::pair<QString, QWidget*>> rows) {
        auto* box = new QGroupBox(Text(u"Options Customize", key), TabSheet6);
        auto* grid = new QGridLayout(box);
        int r = 0;
        for (const auto& [label, widget] : rows) {
            // An empty label gives the widget both columns, as for the bold check box, which
            // carries its own caption.
            if (label.isEmpty()) {
                grid->addWidget(widget, r++, 0, 1, 2);
                continue;
            }
            auto* l = new QLabel(label, box);
            l->setBuddy(widget);
            grid->addWidget(l, r, 0);
            grid->addWidget(widget, r++, 1);
        }
        // After the loop r is one past the last row, for instance 4 in the group of four. The
        // stretch there takes the spare height and keeps the rows together at the top.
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

// Rebuilds the combo from the model and takes the chosen row from it, with signals blocked
// throughout. Style, elements and colours are left alone, so callers follow it with
// cboThemesSelect.
void TThemesForm::FillThemeList()
{
    const QSignalBlocker blocker(cboThemes);
    cboThemes->clear();
    for (const std::u16string& theme : FModel->Themes())
        cboThemes->addItem(Q(theme));
    cboThemes->setCurrentIndex(FModel->ThemeIndex());
}

// The rows keep the order of FModel->Profiles(), since cboProfilesSelect passes the row number
// straight to the model.
void TThemesForm::FillProfileList()
{
    const QSignalBlocker blocker(cboProfiles);
    cboProfiles->clear();
    for (const zelvo::ColorSchemeItem& item : FModel->Profiles())
        cboProfiles->addItem(Q(item.caption), item.profile);
    cboProfiles->setCurrentIndex(FModel->ProfileIndex());
}

// The section comes from the model's theme and the active colour scheme in the settings store, not
// from the profile combo. That is why cboProfilesSelect tells the host first and refills the list
// afterwards.
std::u16string TThemesForm::ElementSection() const
{
    return zelvo::ThemeSectionOf(FModel->Theme(), zelvo::ActiveColorScheme(FHost.SettingsStore()));
}

// Gives an empty string when no row is chosen or the row has no entry, so callers never index past
// the end of FHighlighters.
std::u16string TThemesForm::ChosenHighlighter() const
{
    const int i = cboHighlighter->currentIndex();
    return i >= 0 && i < static_cast<int>(FHighlighters.size()) ? FHighlighters[i].highlighter
                                                                : std::u16string();
}

// When no row is chosen, as when a theme names a style that is not in the list, the plain style
// stands in.
QString TThemesForm::ChosenStyle() const
{
    return cboStyles->currentIndex() >= 0 ? cboStyles->currentText() : zelvo::kPlainStyleName;
}

// FItems and the list widget are replaced together, so that row i of the list always belongs to
// FItems[i].
void TThemesForm::FillElementList(const std::u16string& syntax, const std::u16string& section)
{
    const zelvo::LanguageStores& language = FHost.Language();
    FItems = zelvo::ElementItems(FHost.SettingsStore(), FHost.SettingsFolder(), section, syntax,
                                 [&language](std::u16string_view key, std::u16string_view def) {
                                     return language.Text(u"Options Elements", key, def);
                                 });
    ListView1->clear();
    for (const zelvo::TListItemEx& item : FItems)
        ListView1->addItem(Q(item.Caption));
}

// Brings the whole dialog to one theme. The combo is set from the model's index and not from the
// argument, so it shows what the model really holds.
void TThemesForm::cboThemesSelect(int index)
{
    FModel->ChooseTheme(index);
    {
        const QSignalBlocker blocker(cboThemes);
        cboThemes->setCurrentIndex(FModel->ThemeIndex());
    }
    btnDeleteTheme->setEnabled(FModel->CanDeleteTheme());
    // Both names are compared without blanks or case, so a theme that says "skyblue" finds the
    // style "Sky Blue". The search runs to the end, so the last match wins, and -1 means none.
    const QString style = WithoutBlanks(Q(FModel->Styles().style));
    int found = -1;
    for (int i = 0; i < cboStyles->count(); ++i)
        if (WithoutBlanks(cboStyles->itemText(i)).compare(style, Qt::CaseInsensitive) == 0)
            found = i;
    cboStyles->setCurrentIndex(found);
    // Setting the index sends no activated, hence the direct call. With false it skips the tab
    // colours, which are loaded below, once the highlighter they are resolved for is back at row
    // 0.
    cboStylesSelect(false);
    cboHighlighter->setCurrentIndex(0);
    FillElementList(ChosenHighlighter(), ElementSection());
    LoadTabColors();
    btnApply->setEnabled(true);
}

// Changes the preview only; the application keeps its style. The choice is read from the combo
// later, when SaveThemeSettings runs.
void TThemesForm::cboStylesSelect(bool byUser)
{
    const QString name = ChosenStyle();
    auto* caption = FPreview->findChild<QLabel*>(QStringLiteral("lblPreviewCaption"));
    caption->setText(name);
    zelvo::StyleLook look;
    // The plain style is ruled out before its look is asked for. It, and a style without a look,
    // hide the preview.
    const bool shown = name != zelvo::kPlainStyleName && zelvo::StyleLookOf(name, look);
    FPreview->setVisible(shown);
    if (shown) {
        // The style on the preview alone: its own style object, and the sheet on the frame.
        QStyle* style = QStyleFactory::create(look.qtStyle);
        // The factory returns null for a key it does not know. The preview then keeps its earlier
        // style object and only the sheet and palette change.
        if (style) {
            // setStyle takes no ownership, so the preview becomes the parent and the style object
            // is destroyed with it.
            style->setParent(FPreview);
            FPreview->setStyle(style);
            // A style set on a widget does not reach its children, so each control in the frame
            // gets it separately.
            for (QWidget* child : FPreview->findChildren<QWidget*>())
                child->setStyle(style);
        }
        // The sheet is set in either case, so that the rules of the style shown before do not stay
        // on the frame. A look without a sheet gets a single blank.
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
    // Row 1 cannot stay chosen: the combo goes back to row 0, and the list below is filled for
    // that row. Setting the index does not call this handler again.
    if (index == 1)
        cboHighlighter->setCurrentIndex(0);
    FillElementList(ChosenHighlighter(), ElementSection());
}

void TThemesForm::cboProfilesSelect(int index)
{
    FModel->ChooseProfile(index);
    // The model's index is used, not the argument, and -1 means there is no profile to pass on.
    // The host must hear of it before ElementSection reads the active scheme.
    if (FModel->ProfileIndex() >= 0)
        FHost.SelectColorSchemeItem(FModel->Profiles()[FModel->ProfileIndex()].profile);
    FillElementList(ChosenHighlighter(), ElementSection());
}

void TThemesForm::btnNewThemeClick()
{
    QString name;
    // A cancelled query, or a name the model refuses, ends the method with the list and the
    // current theme untouched.
    if (!ShowInputQuery(FHost.Language(), this, QString(), Text(u"Addons", u"073"), name, false, false))
        return;
    if (!FModel->NewTheme(name.toStdU16String()))
        return;
    // The combo needs the new row before cboThemesSelect can point at it.
    FillThemeList();
    cboThemesSelect(FModel->ThemeIndex());
}

void TThemesForm::btnDeleteThemeClick()
{
    // Whether the theme can go is tested first, so the question is not put in vain. Any answer but
    // Yes keeps the theme.
    if (!FModel->CanDeleteTheme() || FHost.Prompt(QString(), Text(u"Messages", u"135", u"Remove theme?"),
                                                  mbYes | mbNo, mtWarning) != mrYes)
        return;
    FModel->DeleteTheme();
    FillThemeList();
    cboThemesSelect(0);
}

void TThemesForm::colorsMenuPopup()
{
    mProfileDelete->setVisible(FModel->CanDeleteProfile());
    mProfileDelete->setText(
        Q(FModel->DeleteProfileCaption(FHost.Language().Text(u"Menu", u"10103", u"Delete..."))));
}

// The combo and the host's menu are refilled before the new profile is selected, so both already
// know it when cboProfilesSelect passes it to the host.
void TThemesForm::mProfileAddClick()
{
    FModel->AddProfile();
    FillProfileList();
    FHost.FillColorSchemeMenu();
    cboProfilesSelect(FModel->ProfileIndex());
}

void TThemesForm::mProfileDeleteClick()
{
    // The number of profiles tells whether one was really removed. If the user says no in the
    // callback, the count stays the same and nothing is refilled.
    const auto before = FModel->Profiles().size();
    FModel->DeleteProfile([this] {
        return FHost.Prompt(QString(), Text(u"Messages", u"174"), mbYes | mbNo, mtConfirmation) == mrYes;
    });
    if (FModel->Profiles().size() == before)
        return;
    FillProfileList();
    FHost.FillColorSchemeMenu();
    cboProfilesSelect(FModel->ProfileIndex());
}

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
    // The same row that cboHighlighterSelect refuses takes no import either.
    if (cboHighlighter->currentIndex() == 1)
        return;
    const QString file = dialog.selectedFiles().constFirst();
    const int n = zelvo::ActiveColorScheme(FHost.SettingsStore());
    // Scheme 0 has no suffix, while scheme 2 adds " #2". Both names get it: a file Sea.xml
    // imported into the theme Dark gives "Sea #2" and "Dark #2".
    const std::u16string number =
        n > 0 ? zelvo::JoinedText({u" #", zelvo::DecimalText(n)}) : std::u16string();
    const zelvo::ThemeFileResult result = zelvo::ImportSyntaxColors(
        FHost.SettingsStore(), FHost.SettingsFolder(),
        QFileInfo(file).completeBaseName().toStdU16String() + number, ChosenHighlighter(),
        FModel->Theme() + number, false, file.toStdU16String());
    // An error is reported, but the list is still refilled, so it shows what the store holds after
    // the attempt.
    if (!result.error.empty())
        FHost.Prompt(QString(), Q(result.error), mbOK, mtError);
    FillElementList(ChosenHighlighter(), ElementSection());
    btnApply->setEnabled(true);
}

void TThemesForm::ExportTheme()
{
    TMemIniFileW& ini = FHost.SettingsStore();
    const std::u16string section = ElementSection();
    TColorThemeForm form(FHost.Language(), true, Q(ini.ReadString(section, u"Modified", u"")), this);
    form.txtName->setText(Q(FModel->Theme()));
    // What was entered at the last export from this dialog serves as the default where the section
    // has no author or description of its own.
    form.txtAuthor->setText(Q(ini.ReadString(section, u"Author", FThemeAuthor.toStdU16String())));
    form.memoDesc->setPlainText(Q(ini.ReadString(section, u"Desc", FThemeDesc.toStdU16String())));
    if (form.exec() != TColorThemeForm::mrOk)
        return;
    FThemeName = form.txtName->text();
    FThemeAuthor = form.txtAuthor->text();
    FThemeDesc = form.memoDesc->toPlainText();
    // Written before the file is chosen, so author and description stay in the settings store even
    // when the file dialog is then cancelled.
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

// The reverse of LoadTabColors. Both deal with the same seven values, so a new tab colour has to
// be added to each of them.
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

void TThemesForm::LoadTabColors()
{
    const QString style = ChosenStyle();
    zelvo::StyleColors colors;
    // For the plain style the colours keep the defaults of StyleColors. Any other style supplies
    // them from its palette, with the grey text taken from the disabled group.
    if (style != zelvo::kPlainStyleName) {
        const QPalette palette = zelvo::StylePalette(style);
        colors.highlight = zelvo::FromQColor(palette.color(QPalette::Active, QPalette::Highlight));
        colors.highlightText = zelvo::FromQColor(palette.color(QPalette::Active, QPalette::HighlightedText));
        colors.grayText = zelvo::FromQColor(palette.color(QPalette::Disabled, QPalette::Text));
        colors.buttonFace = zelvo::FromQColor(palette.color(QPalette::Active, QPalette::Button));
    }
    TMemIniFileW& ini = FHost.SettingsStore();
    const std::optional<zelvo::ThemeElement> element = zelvo::ThemeCatalogueElement(u"Default");
    // The document colour is the background of the Default element for the chosen highlighter, or
    // the window colour if the catalogue has no such element.
    const TColor document =
        element ? zelvo::ResolveThemeValue(ini, ElementSection(), ChosenHighlighter(), *element, u"ColorBk")
                : clWindow;
    const zelvo::TabColors t =
        zelvo::LoadTabColors(ini, FModel->Theme(), style.toStdU16String(), colors, document);
    {
        // An unblocked toggled would run TabFieldsChanged here, before the colour fields are
        // loaded, and draw the preview from the old theme's colours.
        const QSignalBlocker b(cbBoldFontActiveTab);
        cbBoldFontActiveTab->setChecked(t.boldActive);
    }
    ColorActiveTab->SetColor(t.activeTab);
    ColorActiveTabTo->SetColor(t.activeTabTo);
    ColorActiveTabText->SetColor(t.activeFont);
    ColorTabText->SetColor(t.font);
    ColorCaptureTab->SetColor(t.captureTab);
    ColorCaptureTabTo->SetColor(t.captureTabTo);
    // Strip and document colour are kept, so TabFieldsChanged can redraw after each edit without
    // resolving them again.
    FTabStrip = colors.buttonFace;
    FTabDocument = document;
    TabPreview->SetLook(t, FTabStrip, FTabDocument);
}

void TThemesForm::TabFieldsChanged()
{
    TabPreview->SetLook(TabFields(), FTabStrip, FTabDocument);
    btnApply->setEnabled(true);
}

// Used by both OK and Apply. The model takes the values first, the host then refreshes its menu
// and look, and writing the settings comes last so that it covers all of this.
void TThemesForm::SaveThemeSettings()
{
    const QString style = ChosenStyle();
    FActiveVCLStyle = style;
    FModel->Save(style.toStdU16String(), cbThemeBorder->isChecked(), TabFields());
    FHost.SetThemesMenu(true);
    FHost.SetCustomize(false, false, false);
    FHost.WriteSettings();
}

void TThemesForm::btnOKClick()
{
    SaveThemeSettings();
    done(mrOk);
}

void TThemesForm::btnApplyClick()
{
    btnApply->setEnabled(false);
    SaveThemeSettings();
    // If the style in force is still not the one just saved, the dialog closes with mrApply, which
    // lets the caller tell this case from OK and Cancel. Otherwise it stays open.
    const bool failed = zelvo::ApplicationStyleName() != FActiveVCLStyle;
    FHost.SetCustomize(false, false, false);
    if (failed)
        done(mrApply);
}

void TThemesForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Only the first showing restores the place. Later ones would otherwise throw away the size
    // and page the user has chosen since.
    if (FShownOnce)
        return;
    FShownOnce = true;
    const zelvo::ThemeManagerPlace place =
        zelvo::ReadThemeManagerPlace(FHost.SettingsStore(), FHost.MonitorDpi());
    resize(std::max(place.width, minimumWidth()), std::max(place.height, minimumHeight()));
    const QRect owner = FHost.Window().frameGeometry();
    // Centres the dialog on the owner and needs the final size, so it follows the resize. An owner
    // centred on (499, 399) and a dialog of 500 by 400 give (249, 199).
    move(owner.center() - QPoint(width() / 2, height() / 2));
    cboHighlighter->setCurrentIndex(0);
    FillElementList(ChosenHighlighter(), ElementSection());
    btnApply->setEnabled(false);
    // The stored page may not fit the tabs there are: with three tabs, 7 becomes 2 and -1 becomes
    // 0.
    RzPageControl1->setCurrentIndex(std::clamp(place.page, 0, RzPageControl1->count() - 1));
}

void TThemesForm::done(int result)
{
    // Escape and the window's close button also arrive here through QDialog. The flag keeps a
    // second call from closing the model or releasing the hold twice, and tells the destructor
    // that the release is done.
    if (!FClosed) {
        FClosed = true;
        FModel->Close(FHost.SettingsStore().FileName(), RzPageControl1->currentIndex(), width(), height(),
                      FHost.MonitorDpi());
        FHost.HoldSettings(false);
        FHost.FillColorSchemeMenu();
    }
    QDialog::done(result);
}
