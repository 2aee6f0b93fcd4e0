#pragma once
// The web colour dialog: a colour chosen on a wheel, from the web-safe palette, the named
// web colours, a user palette, RGB/HSV/HSL sliders, the platform's colour dialog, a typed
// code or a pixel of the screen, shown with and without its alpha and written out in one of
// twelve notations. The opener sets the public fields before exec() and reads them after OK.
#include "platform/SurfaceTypes.h"
#include "settings/ColorValues.h"

#include <QDialog>

#include <string>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;
class QTabWidget;
class QTimer;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class THSVWheel;
class TValueSlider;
class TColorPalette;

namespace zelvo {
class WebColorFormHost;
}

class TWebColorForm : public QDialog {
    Q_OBJECT
public:
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TWebColorForm(zelvo::WebColorFormHost& host);
    ~TWebColorForm() override;

    // Set by the opener before showing.
    bool FShowOutput = false;
    TColor FSelColor = clNone; // in: the initial colour; out: the colour chosen with OK
    TColorHintInfo FColorHintInfo;
    std::u16string FInitColorString; // RRGGBB
    std::u16string Hex = u"#";

    // The alpha as the RGBA, HSLA and HSVA notations write it.
    const std::u16string& AlphaText() const { return FAlpha; }
    TColor PreviewColor() const { return FColor; }
    bool Picking() const { return FPickColor; }

    // The user palette written to a ".clr" file or read from one; false (after the message)
    // when the file cannot be written or read.
    bool ExportPalette(const QString& fileName);
    bool ImportPalette(const QString& fileName);
    // Starts the screen picker; the pointer's pixel is read every 500 ms until a press.
    void StartPicking();
    // A pixel taken by the picker: into the preview and the code, the wheel and sliders stay.
    void TakePickedColor(TColor color);
    void StopPicking();

    QFrame* PreviewMain = nullptr;
    QFrame* PreviewAlpha = nullptr;
    QLineEdit* Edit1 = nullptr;
    QRadioButton* rbRGB = nullptr;
    QRadioButton* rbHSV = nullptr;
    QRadioButton* rbHSL = nullptr;
    QSlider* TrackBar1 = nullptr;
    QSlider* TrackBar2 = nullptr;
    QSlider* TrackBar3 = nullptr;
    QSlider* TrackBar4 = nullptr;
    QLabel* LabelR = nullptr;
    QLabel* LabelG = nullptr;
    QLabel* LabelB = nullptr;
    QLabel* LabelAlpha = nullptr;
    QTabWidget* PageControl1 = nullptr;
    QWidget* TabWheel = nullptr;
    QWidget* TabWebsafe = nullptr;
    QWidget* TabHtml = nullptr;
    THSVWheel* HSVColorPicker1 = nullptr;
    TValueSlider* VColorPicker1 = nullptr;
    TColorPalette* mbColorPalette1 = nullptr;
    QTreeWidget* ListView1 = nullptr;
    TColorPalette* mbUserPalette = nullptr;
    QPushButton* btnAdd = nullptr;
    QPushButton* btnImport = nullptr;
    QPushButton* btnExport = nullptr;
    QPushButton* btnSystem = nullptr;
    QPushButton* btnScreen = nullptr;
    QFrame* Shape4 = nullptr;
    QLabel* Label1 = nullptr;
    QGroupBox* GroupBoxoutput = nullptr;
    QComboBox* cboOutput = nullptr;
    QLineEdit* txtOutput = nullptr;
    QCheckBox* cboutputLowercase = nullptr;
    QCheckBox* cboutputEnclosed = nullptr;
    QRadioButton* rbOutputEditor = nullptr;
    QRadioButton* rbOutputClipboard = nullptr;
    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTimer* Timer1 = nullptr;

    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    QString Text(std::u16string_view section, std::u16string_view key, std::u16string_view def = {}) const;
    void CreateControls();
    // Its parts: the pages of pickers with the user palette, the preview with the code and
    // the sliders, the output group, and the signals wired to the handlers.
    void CreatePickers(QVBoxLayout* left);
    void CreateColorPanel(QVBoxLayout* right);
    void CreateOutputGroup();
    void ConnectControls();
    void FormShow();
    void FormClose();
    // Every control that shows the colour, but those named, moved to it under the guard.
    void SetPreview(TColor color);
    void ShowColorSample(QFrame* shape, TColor color);
    void SetCode(const std::u16string& code);
    void UpdateControls();
    void UpdateSliderLabels();
    void TrackBar4Change(bool bySlider);
    void Edit1Change(bool typing);
    void TrackBarChange();
    void ModelClick();
    void WheelChange();
    // The value slider to the wheel's hue, saturation and value (under the guard).
    void FollowWheel();
    // The colour shown by the preview, the wheel, the sliders, the alpha display and the
    // output; the code field keeps its text.
    void FollowColor(TColor color);
    void PaletteSelect(TColorPalette* palette);
    void ListSelect();
    void FillColorList();
    void SortColorList(int column);
    void ShowHover(TColor color);
    void UpdateOutput();
    void OutputNotationChange();
    void AddClick();
    void ImportClick();
    void ExportClick();
    void SystemClick();
    void PickTimer();
    TColor PixelAt(QPoint global) const;

    zelvo::WebColorFormHost& FHost;
    TColor FColor = clWhite;
    std::u16string FAlpha = u"1";
    bool FEditChange = false;
    bool FPickColor = false;
    bool FShown = false;
    bool FListFilled = false;
    bool Descending = false;
    int SortedColumn = 1;
};
