#pragma once
// The theme manager: the colour themes with their interface style, the element colours by
// highlighter and colour profile, the profiles themselves, theme files in and out, and the
// tab colours. Edits go into the settings store at once; OK and Apply write it to disk and put
// the theme in force; closing in any way reads the store back from disk, so whatever was not
// applied is dropped.
#include "platform/SurfaceTypes.h"
#include "settings/ThemeElementLayout.h"
#include "settings/ThemeElementList.h"
#include "ui/ThemeManager.h"

#include <QDialog>
#include <QIcon>
#include <QPushButton>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QMenu;
class QPainter;
class TWebColorForm;
class QTabWidget;
class QToolButton;

namespace zelvo {
class ThemesFormHost;
}

// A colour field: a button showing its colour, which opens the colour dialog. It keeps the
// colour as stored (a system colour stays one until another is chosen).
class TColorField : public QPushButton {
    Q_OBJECT
public:
    explicit TColorField(QWidget* parent = nullptr);
    TColor Color() const { return FColor; }
    // Shows a colour without telling anyone.
    void SetColor(TColor color);

signals:
    void colorChanged(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Choose();
    TColor FColor = clBlack;
};

// The tab preview: three document tabs on a strip above a document area.
class TTabPreview : public QWidget {
    Q_OBJECT
public:
    explicit TTabPreview(QWidget* parent = nullptr);
    void SetLook(const zelvo::TabColors& tabs, TColor strip, TColor document);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    zelvo::TabColors FTabs;
    TColor FStrip = clBtnFace;
    TColor FDocument = clWindow;
};

class TThemesForm : public QDialog {
    Q_OBJECT
public:
    // The answers exec() gives.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;
    static constexpr int mrApply = 4;

    // Writes the store to disk (the state at opening) and fills the lists; the window's
    // imports write to the store only until the dialog closes.
    explicit TThemesForm(zelvo::ThemesFormHost& host);
    ~TThemesForm() override;

    const zelvo::ThemeManagerModel& Model() const { return *FModel; }
    // The element list's rows as its records.
    const std::vector<zelvo::TListItemEx>& Items() const { return FItems; }

    QLabel* Label1 = nullptr;
    QComboBox* cboThemes = nullptr;
    QToolButton* btnNewTheme = nullptr;
    QToolButton* btnDeleteTheme = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet4 = nullptr; // styles
    QWidget* TabSheet5 = nullptr; // elements
    QWidget* TabSheet6 = nullptr; // tabs
    // Styles.
    QLabel* TntLabel1 = nullptr;
    QComboBox* cboStyles = nullptr;
    QFrame* Panel1 = nullptr;
    QWidget* FPreview = nullptr;
    QCheckBox* cbThemeBorder = nullptr;
    // Elements.
    QLabel* lblHighlighterInfo = nullptr;
    QComboBox* cboHighlighter = nullptr;
    QComboBox* cboProfiles = nullptr;
    QToolButton* btnColorsMenu = nullptr;
    QMenu* colorsMenu = nullptr;
    QAction* mProfileAdd = nullptr;
    QAction* menuImportFromFile = nullptr;
    QAction* menuExportToFile = nullptr;
    QAction* mProfileDelete = nullptr;
    QListWidget* ListView1 = nullptr;
    // Tabs.
    TTabPreview* TabPreview = nullptr;
    TColorField* ColorActiveTab = nullptr;
    TColorField* ColorActiveTabTo = nullptr;
    TColorField* ColorActiveTabText = nullptr;
    QCheckBox* cbBoldFontActiveTab = nullptr;
    TColorField* ColorTabText = nullptr;
    TColorField* ColorCaptureTab = nullptr;
    TColorField* ColorCaptureTabTo = nullptr;
    // Buttons.
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QPushButton* btnApply = nullptr;

    // The handlers, as the controls call them.
    void cboThemesSelect(int index);
    void cboStylesSelect(bool byUser);
    void cboHighlighterSelect(int index);
    void cboProfilesSelect(int index);
    void btnNewThemeClick();
    void btnDeleteThemeClick();
    void colorsMenuPopup();
    void mProfileAddClick();
    void mProfileDeleteClick();
    void ImportTheme();
    void ExportTheme();
    void btnOKClick();
    void btnApplyClick();

    // The part of the element list under a point of its viewport: 0 outside all parts.
    int ElementPartAt(int x, int y) const;
    // The parts of a row of the element list at its place in the viewport.
    std::vector<zelvo::ElementPiece> ElementRowParts(int row, const QRect& rect) const;
    // The least width of a row with the dialog that wide: what its columns need, whatever the
    // list's width.
    int ElementRowWidth(int dialogWidth) const;
    // Paints a row of the element list.
    void DrawElementRow(QPainter& painter, int row, const QRect& rect, bool selected) const;

    // A click on the element list at a point of its viewport, and the mouse moving over it.
    void ListView1MouseDown(int x, int y);
    void ListView1MouseMove(int x, int y);
    // Writes a row's element into the chosen section, the highlighter's keys when one is
    // chosen (the tag highlights and the brace marks stay the theme's own).
    void StoreElement(zelvo::TListItemEx& item);
    // Opens the web colour dialog on a colour; true with the colour chosen with OK.
    bool PickColor(TColor& color);
    // Runs before the web colour dialog is shown, with it (tests answer it here).
    std::function<void(TWebColorForm&)> OnColorDialog;

    // The tab colours the seven fields hold.
    zelvo::TabColors TabFields() const;

    // Every way of closing ends here: the store read again from disk, the dialog's place
    // written into it.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Text(std::u16string_view section, std::u16string_view key, std::u16string_view def = {}) const;
    QWidget* NewPage(const char* name, std::u16string_view captionKey);
    // A drop-down list beside its label, which names it.
    QComboBox* NamedCombo(QLabel* label, const char* name);
    void BuildStylesPage();
    void BuildElementsPage();
    void BuildTabsPage();
    void FillThemeList();
    void FillProfileList();
    // The element list's section: the chosen theme's, or its active profile's.
    std::u16string ElementSection() const;
    std::u16string ChosenHighlighter() const;
    QString ChosenStyle() const;
    void FillElementList(const std::u16string& syntax, const std::u16string& section);
    // A row's metrics in rect, with the list listWidth wide (0: as narrow as it may be).
    zelvo::ElementRowMetrics ElementMetrics(const QRect& rect, int listWidth, int dialogWidth) const;
    // The dialog's width at which every row fits the list, within the screen.
    int WidthForTheRows();
    zelvo::TextWidth ElementTextWidth() const;
    // The fold-mark row's icons, collapsed and expanded, centred in rect.
    void DrawFoldPreviews(QPainter& painter, const zelvo::TListItemEx& item, const TRect& rect) const;
    void LoadTabColors();
    void TabFieldsChanged();
    void SaveThemeSettings();

    zelvo::ThemesFormHost& FHost;
    std::unique_ptr<zelvo::ThemeManagerModel> FModel;
    std::vector<zelvo::HighlighterEntry> FHighlighters;
    // The element list's rows, one per list row, and the elements they show.
    std::vector<zelvo::TListItemEx> FItems;
    int FWidestCaption = 0;   // in the list's font, measured when the list is filled
    int FFontColumnWidth = 0; // what the widest row's font column needs, measured with it
    std::vector<zelvo::ThemeElement> FElements;
    QString FHintText;
    QString FActiveVCLStyle;
    QString FThemeAuthor, FThemeDesc, FThemeName;
    // The tab preview's strip and document colours under the chosen style and theme.
    TColor FTabStrip = clBtnFace, FTabDocument = clWindow;
    // The texts of the element rows' boxes and buttons.
    zelvo::ElementLabels FLabels;
    // The marker of a row that the chosen highlighter keeps its own keys for.
    QIcon FIndividualIcon;
    bool FClosed = false;
    bool FShownOnce = false;
};
