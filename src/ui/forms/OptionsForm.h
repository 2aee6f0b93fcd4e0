#pragma once
// The settings dialog of a main window: a tree of nine pages, each a stack of collapsible
// panels, built from the control table. Every control writes its key the moment it changes;
// the file on disk is the point to return to: showing the dialog writes the store first, OK
// and Apply write it again and put the settings in force, and Cancel or the close box put
// back exactly the keys the dialog wrote and write the file, leaving what others wrote alone.
#include "platform/SurfaceTypes.h"
#include "settings/HighlighterSettings.h"
#include "settings/Options.h"
#include "settings/OptionsJournal.h"

#include <QColor>
#include <QDialog>
#include <QHash>
#include <QLabel>
#include <QPushButton>

#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLineEdit;
class QListWidget;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTimer;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;

namespace zelvo {
class OptionsFormHost;
struct OptionControl;
struct SettingInfo;
} // namespace zelvo

// A panel that rolls up under its header: a header button with the caption, and a body.
class TCollapsiblePanel : public QWidget {
    Q_OBJECT
public:
    TCollapsiblePanel(const QString& name, const QString& caption, QWidget* parent);
    QToolButton* Header() const { return FHeader; }
    QWidget* Body() const { return FBody; }
    QString Caption() const;
    bool Expanded() const;
    void SetExpanded(bool expanded);

private:
    QToolButton* FHeader = nullptr;
    QWidget* FBody = nullptr;
};

// A colour box: a button showing its colour; a click asks the dialog for another.
class TOptionColorBox : public QPushButton {
    Q_OBJECT
public:
    explicit TOptionColorBox(QWidget* parent);
    TColor Color() const { return FColor; }
    void SetColor(TColor color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TColor FColor = clNone;
};

// The context-help window: a text at most a third of the dialog wide, hidden once the
// pointer has left it.
class TOptionHintWindow : public QLabel {
    Q_OBJECT
public:
    explicit TOptionHintWindow(QWidget* parent);
    // Shows text centred on the pointer, its bottom 2 pixels below it.
    void ShowAt(const QString& text, const QPoint& pointer, int maxWidth);

private:
    void CheckPointer();
    QTimer* TimerHelpHints = nullptr;
};

class TOptionDialog : public QDialog {
    Q_OBJECT
public:
    enum TPageOption { poNone, poHLeft, poHCenter, poHRight, poFLeft, poFCenter, poFRight };
    struct StylesRecord {
        std::u16string Section, SyntaxFile, FileExt;
    };

    explicit TOptionDialog(std::unique_ptr<zelvo::OptionsFormHost> host, QWidget* parent = nullptr);
    ~TOptionDialog() override;

    // A control of the table (or of the dialog's frame) by name.
    template <class T> T* Control(const QString& name) const
    {
        return qobject_cast<T*>(FControls.value(name));
    }
    TCollapsiblePanel* Panel(const QString& name) const { return FPanels.value(name); }
    // The page shown.
    int ActivePage() const;
    // The keys the dialog wrote since the store was last written by it.
    const zelvo::OptionsJournal& Journal() const { return FJournal; }

    QLineEdit* txtFind = nullptr;
    QListWidget* ListBoxFind = nullptr;
    QToolButton* btnOpenAllPanels = nullptr;
    QToolButton* btnCloseAllPanels = nullptr;
    QTreeWidget* ElTree1 = nullptr;
    QStackedWidget* PageControl = nullptr;
    QPushButton* BitBtn1 = nullptr; // OK
    QPushButton* BitBtn2 = nullptr; // Cancel
    QPushButton* btnApply = nullptr;
    QPushButton* btnHelp = nullptr;
    QMenu* popPageOptions = nullptr;
    TOptionHintWindow* FHintWnd = nullptr;
    QTimer* TimerChanged = nullptr;

    bool FHighlighterOptionsChanged = false;
    bool FFoldingOptionsChanged = false;
    StylesRecord Styles;
    int FHighlighterIndex = 0;
    TPageOption FPageOption = poNone;
    zelvo::OptionSearchIndex FunctionList;

    void FillFunctionList();
    void FilterSearchList();
    void GotoFoundOption();
    void FillHighlighterList();
    void LoadOptions();
    // False when the open result list took the button instead.
    bool StoreOptions();
    void BitBtn1Click();
    void btnApplyClick();
    void BitBtn2Click();
    // The page of a tree item's tag shown (Part of the tree's selection).
    void SelectTreeItem(QTreeWidgetItem* item);
    void ShowPage(int page);
    // The web colour dialog for a colour: the chosen colour, or the colour unchanged.
    TColor ColorSelection(TColor color);
    // The context help of a control: [ContextHints] of its number, its tool tip for -100.
    void ShowHelpHint(QWidget* control, const QPoint& pointer);
    // The look the user-interface style gives the dialog: with [VisualThemes] StyleBorder the
    // style draws a frame around the dialog too, without it only its colours and font.
    void UpdateThemes();
    bool StyleBorder() const { return FStyleBorder; }
    // The pages, panels, tree and result list in the colours of the style in force.
    void ApplyStyleColours();
    // Every way of closing ends here.
    void done(int result) override;
    // Esc and the close box: with the result list open, the search is emptied instead.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString Text(std::u16string_view section, std::u16string_view key, std::u16string_view def = {}) const;
    void FormCreate();
    void FormShow();
    void BuildPages();
    QWidget* BuildControl(const zelvo::OptionControl& row, QWidget* parent);
    // An individual box beside the first control of its key group, in the panel's last column.
    void PlaceIndividualBox(const zelvo::OptionControl& box, QWidget* control, QGridLayout* grid,
                            const QHash<QString, int>& rows);
    void ConnectControl(const zelvo::OptionControl& row, QWidget* control);
    void ConnectSpecialControls();
    void ApplyEnablings();
    // A control's change written to its key (not while loading).
    void WriteControl(const zelvo::OptionControl& row);
    void LoadControl(const zelvo::OptionControl& row);
    void ReloadChoices(const zelvo::OptionControl& written);
    // The per-highlighter controls show the values of the chosen highlighter, and the
    // individual boxes whether it keeps its own.
    void LoadHighlighterControls();
    void ShowHighlighterValue(const zelvo::OptionControl& row, const std::u16string& highlighter);
    void WriteHighlighterControl(const zelvo::OptionControl& row);
    // The individual box of a per-highlighter control's key group.
    QCheckBox* IndividualBoxOf(const zelvo::OptionControl& row) const;
    // False while the chosen highlighter shows the global value of the row's group.
    bool OwnsValue(const zelvo::OptionControl& row) const;
    void IndividualBoxClicked(const zelvo::OptionControl& box);
    // The note under the editor font when its letters are not all of one width.
    void UpdateFontMessage();
    // An unchecked "spaces for tabs" box checks and disables the box that keeps tab characters.
    void ApplyTabRule(bool write);
    void LoadInterfaceFonts();
    void LoadEncoding(const QString& box, const zelvo::SettingInfo& key);
    void WriteEncoding(const QString& box, const zelvo::SettingInfo& key);
    void UpdateDelimiterChar();
    void UpdateQualityLabel(const QString& box);
    void PageOptionsPopup(TPageOption option, QWidget* button);
    void PageOptionClick(const QString& field);
    void SelectHighlighterSettings(int index);
    void SetAllPanels(bool expanded);
    void FormClose();

    std::unique_ptr<zelvo::OptionsFormHost> FHost;
    zelvo::OptionsJournal FJournal;
    QHash<QString, QWidget*> FControls;
    QHash<QString, TCollapsiblePanel*> FPanels;
    std::vector<QScrollArea*> FPages;
    std::vector<std::u16string> FEncodings;
    // The chooser and its label, which move to the first panel of the page shown.
    QWidget* FChooserRow = nullptr;
    std::vector<std::u16string> FHighlighterSections; // of the chooser's entries from the fifth on
    zelvo::HighlighterChoice FChoice;
    QHash<QString, QCheckBox*> FIndividualBoxes; // by the name of a control of the group
    bool FLoading = false;
    bool FClosed = false;
    bool FStyleBorder = true;
    QColor FBorderColour; // invalid: no frame of the style's
};
