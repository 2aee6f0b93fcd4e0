// The web colour dialog: how it opens for a value found in the text, the palettes, the typed
// code, the settings it keeps, the user palette's files, the picker, and the window's colour
// command that writes the result into the document or onto the clipboard.
#include "app/forms/MainForm.h"
#include "editor/MemoCaretState.h"
#include "editor/MemoSearchRole.h"
#include "platform/qt/QtMemoHost.h"
#include "settings/WebColorValues.h"
#include "settings/forms/ColorPickers.h"
#include "settings/forms/WebColorDlg.h"
#include "settings/forms/WebColorFormHost.h"
#include "textbuf/MemIni.h"
#include "view/MemoViewState.h"

#include "EditorProbe.h"
#include "ModalAnswer.h"
#include "ProcessUntil.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QPixmap>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using zelvo::test::TempDir;

class FakeHost final : public zelvo::WebColorFormHost {
public:
    QWidget window;
    TMemIniFileW ini;
    std::vector<QString> prompts;
    QWidget& Window() override { return window; }
    TCustomIniFile& SettingsStore() const override { return const_cast<TMemIniFileW&>(ini); }
    std::u16string LanguageText(std::u16string_view, std::u16string_view,
                                std::u16string_view def) const override
    {
        return std::u16string(def);
    }
    int Prompt(const QString&, const QString& prompt, TMsgDlgButtons, TMsgDlgType) override
    {
        prompts.push_back(prompt);
        return mrOk;
    }
    int ToolbarImageSize() const override { return 16; }
};

class WebColorFormTest : public ::testing::Test {
protected:
    FakeHost host;
    std::unique_ptr<TWebColorForm> dialog = std::make_unique<TWebColorForm>(host);
    TWebColorForm& d = *dialog;

    void Show()
    {
        d.show();
        QApplication::processEvents();
    }
    void Type(const QString& text)
    {
        d.Edit1->setText(text);
        emit d.Edit1->textEdited(text);
    }
    std::string Output() const { return d.txtOutput->text().toStdString(); }
    std::u16string Key(std::u16string_view section, std::u16string_view key)
    {
        return host.ini.ReadString(section, key, u"(absent)");
    }
};

TEST_F(WebColorFormTest, AValueInHslaOpensOnTheHslModelWithItsNotation)
{
    d.FShowOutput = true;
    d.FSelColor = RGBColor(0x33, 0x66, 0x99);
    d.FColorHintInfo.TypeUnderCursor = clrHSLA;
    d.FColorHintInfo.Alpha = 128;
    Show();
    EXPECT_TRUE(d.rbHSL->isChecked());
    EXPECT_EQ(d.cboOutput->currentText(), QStringLiteral("HSLA(h,s,l,a)"));
    EXPECT_EQ(d.TrackBar1->maximum(), 360);
    EXPECT_EQ(d.TrackBar1->value(), 210);
    EXPECT_EQ(d.TrackBar2->value(), 128); // 50 % of 255
    EXPECT_EQ(d.TrackBar3->value(), 102); // 40 %
    EXPECT_EQ(d.TrackBar4->value(), 128);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#33669980"));
    EXPECT_EQ(Output(), "hsla(210,50%,40%,0.5)");
    // A found value decides the notation; the stored choice is not read.
    EXPECT_TRUE(d.cboutputLowercase->isChecked());
}

TEST_F(WebColorFormTest, ANamedColourOpensTheListWithItsRowSelected)
{
    d.FShowOutput = true;
    d.FSelColor = RGBColor(0, 128, 128);
    d.FColorHintInfo.TypeUnderCursor = clrHTMLName;
    d.FColorHintInfo.HTML_Name = u"Teal";
    Show();
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabHtml);
    QTreeWidgetItem* row = d.ListView1->currentItem();
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->text(1), QStringLiteral("teal"));
    EXPECT_TRUE(row->isSelected());
    EXPECT_EQ(d.ListView1->topLevelItemCount(), 148);
    EXPECT_EQ(d.cboOutput->currentIndex(), zelvo::wcnHtmlName);
    EXPECT_EQ(Output(), "teal");
    // Another row chosen: its colour and caption, and its name as the output.
    QTreeWidgetItem* navy = d.ListView1->findItems(QStringLiteral("navy"), Qt::MatchExactly, 1).value(0);
    ASSERT_NE(navy, nullptr);
    d.ListView1->setCurrentItem(navy);
    EXPECT_EQ(d.PreviewColor(), RGBColor(0, 0, 128));
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#000080"));
    EXPECT_EQ(Output(), "navy");
    d.cboutputLowercase->setChecked(false);
    EXPECT_EQ(Output(), "NAVY");
    // Moving the wheel leaves the name behind: the output names no colour it does not show.
    d.HSVColorPicker1->SetHue(10);
    EXPECT_EQ(Output(), d.Edit1->text().toStdString());
}

TEST_F(WebColorFormTest, HeaderClicksSortTheListAndTheSameColumnAgainReverses)
{
    Show();
    d.PageControl1->setCurrentWidget(d.TabHtml);
    auto first = [this](int column) { return d.ListView1->topLevelItem(0)->text(column).toStdString(); };
    EXPECT_EQ(first(1), "aliceblue");
    d.ListView1->header()->sectionClicked(1); // the name column was the sorted one: reversed
    EXPECT_EQ(first(1), "yellowgreen");
    d.ListView1->header()->sectionClicked(1);
    EXPECT_EQ(first(1), "aliceblue");
    d.ListView1->header()->sectionClicked(0);
    EXPECT_EQ(first(0), "#000000");
    d.ListView1->header()->sectionClicked(0);
    EXPECT_EQ(first(0), "#ffffff");
    // Rows are 4 pixels taller than the style measures them.
    const QModelIndex index = d.ListView1->model()->index(0, 1);
    QStyleOptionViewItem option;
    option.initFrom(d.ListView1);
    EXPECT_EQ(d.ListView1->itemDelegate()->sizeHint(option, index).height(),
              QStyledItemDelegate().sizeHint(option, index).height() + 4);
}

TEST_F(WebColorFormTest, AWebSafeCellSetsTheCodeAndTheSliders)
{
    Show();
    const auto& cells = d.mbColorPalette1->Colors();
    ASSERT_EQ(cells.size(), 234u);
    const auto at = std::find(cells.begin(), cells.end(), u"$00000099");
    ASSERT_NE(at, cells.end());
    d.PageControl1->setCurrentWidget(d.TabWebsafe);
    QApplication::processEvents();
    const QRect cell = d.mbColorPalette1->CellRect(static_cast<int>(at - cells.begin()));
    QTest::mouseClick(d.mbColorPalette1, Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#990000"));
    EXPECT_EQ(d.TrackBar1->value(), 153);
    EXPECT_EQ(d.TrackBar2->value(), 0);
    EXPECT_EQ(d.TrackBar3->value(), 0);
    EXPECT_EQ(d.PreviewColor(), RGBColor(153, 0, 0));
    EXPECT_EQ(d.HSVColorPicker1->SelectedColor(), RGBColor(153, 0, 0));
}

TEST_F(WebColorFormTest, UnderAWindowStyleSheetThePreviewShowsTheChosenColour)
{
    // A dark style gives every widget its background; the preview keeps the colour chosen.
    const QString before = qApp->styleSheet();
    qApp->setStyleSheet(QStringLiteral("QWidget { background-color: #20232a; color: #d4d8de; }"));
    Show();
    for (const char* code : {"#990000", "#33cc66"}) {
        Type(QString::fromLatin1(code));
        QApplication::processEvents();
        const QImage shown = d.PreviewMain->grab().toImage();
        const QColor seen = shown.pixelColor(shown.width() / 2, shown.height() / 2);
        const QColor chosen(QString::fromLatin1(code));
        // Within the rounding of the dialog's colour models.
        EXPECT_LE(std::abs(seen.red() - chosen.red()) + std::abs(seen.green() - chosen.green()) +
                      std::abs(seen.blue() - chosen.blue()),
                  3)
            << seen.name().toStdString() << " for " << code;
    }
    qApp->setStyleSheet(before);
}

TEST_F(WebColorFormTest, TypedCodesSetTheColourAndTheAlphaOrDisableOk)
{
    d.FShowOutput = true;
    Show();
    d.cboOutput->setCurrentIndex(zelvo::wcnRGBA);
    Type(QStringLiteral("#f80"));
    EXPECT_EQ(d.PreviewColor(), RGBColor(0xFF, 0x88, 0x00));
    EXPECT_TRUE(d.btnOK->isEnabled());
    EXPECT_EQ(Output(), "rgba(255,136,0,1)");
    Type(QStringLiteral("#ff880080"));
    EXPECT_EQ(d.TrackBar4->value(), 128);
    EXPECT_EQ(d.AlphaText(), u"0.5");
    EXPECT_EQ(Output(), "rgba(255,136,0,0.5)");
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#ff880080")); // the field keeps what was typed
    Type(QStringLiteral("#ff88"));
    EXPECT_EQ(d.PreviewColor(), RGBColor(0xFF, 0xFF, 0x88));
    EXPECT_EQ(d.TrackBar4->value(), 0x88);
    Type(QStringLiteral("#ff88000"));
    EXPECT_FALSE(d.btnOK->isEnabled());
    EXPECT_EQ(d.TrackBar4->value(), 255);
    EXPECT_EQ(d.PreviewColor(), RGBColor(0xFF, 0xFF, 0x88)); // the last valid colour stays
    // The slider moved by hand writes the alpha into the code.
    Type(QStringLiteral("#336699"));
    d.TrackBar4->setValue(64);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#33669940"));
    d.TrackBar4->setValue(255);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#336699"));
}

TEST_F(WebColorFormTest, AnotherPrefixIsComparedExactly)
{
    d.Hex = u"0x";
    Show();
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("0xFFFFFF"));
    Type(QStringLiteral("#ff8800"));
    EXPECT_FALSE(d.btnOK->isEnabled());
    Type(QStringLiteral("0xff8800"));
    EXPECT_TRUE(d.btnOK->isEnabled());
    EXPECT_EQ(d.PreviewColor(), RGBColor(0xFF, 0x88, 0x00));
}

TEST_F(WebColorFormTest, EnterInTheCodeParsesItAndDoesNotCloseTheDialog)
{
    Show();
    d.Edit1->setText(QStringLiteral("#00ff00"));
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(d.Edit1, &enter);
    EXPECT_TRUE(d.isVisible());
    EXPECT_EQ(d.PreviewColor(), RGBColor(0, 255, 0));
}

TEST_F(WebColorFormTest, SlidersOfEachModelSetTheColour)
{
    Show();
    d.TrackBar1->setValue(0x33);
    d.TrackBar2->setValue(0x66);
    d.TrackBar3->setValue(0x99);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#336699"));
    d.rbHSV->setChecked(true);
    EXPECT_EQ(d.TrackBar1->value(), 210);
    EXPECT_EQ(d.LabelG->text(), QStringLiteral("Saturation: 67%"));
    d.TrackBar1->setValue(0);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#993333"));
    d.rbHSL->setChecked(true);
    EXPECT_EQ(d.LabelB->text(), QStringLiteral("Lightness: 40%"));
    d.TrackBar2->setValue(0);
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#666666"));
}

TEST_F(WebColorFormTest, WithoutTheOutputGroupTheFourNotationKeysStayAlone)
{
    host.ini.WriteString(u"ColorDialog", u"OutputIndex", u"7");
    host.ini.WriteString(u"ColorDialog", u"ToEditor", u"0");
    host.ini.WriteString(u"ColorDialog", u"Enclosed", u"1");
    host.ini.WriteString(u"ColorDialog", u"Lowercase", u"0");
    d.FInitColorString = u"336699";
    Show();
    EXPECT_FALSE(d.GroupBoxoutput->isVisible());
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#336699"));
    d.cboOutput->setCurrentIndex(2);
    d.btnOK->click();
    EXPECT_EQ(d.FSelColor, RGBColor(0x33, 0x66, 0x99));
    EXPECT_EQ(Key(u"ColorDialog", u"OutputIndex"), u"7");
    EXPECT_EQ(Key(u"ColorDialog", u"ToEditor"), u"0");
    EXPECT_EQ(Key(u"ColorDialog", u"Enclosed"), u"1");
    EXPECT_EQ(Key(u"ColorDialog", u"Lowercase"), u"0");
    // The palette and the page are kept whatever the group.
    EXPECT_NE(Key(u"Colors", u"User1"), u"(absent)");
    EXPECT_EQ(Key(u"Customize", u"Websafe"), u"0");
}

TEST_F(WebColorFormTest, WithTheOutputGroupTheNotationIsReadAndWritten)
{
    host.ini.WriteString(u"ColorDialog", u"OutputIndex", u"7");
    host.ini.WriteString(u"ColorDialog", u"ToEditor", u"0");
    host.ini.WriteString(u"ColorDialog", u"Enclosed", u"1");
    host.ini.WriteString(u"Customize", u"Websafe", u"1");
    d.FShowOutput = true;
    Show();
    EXPECT_EQ(d.cboOutput->currentIndex(), 7);
    EXPECT_TRUE(d.rbOutputClipboard->isChecked());
    EXPECT_TRUE(d.cboutputEnclosed->isChecked());
    EXPECT_EQ(d.PageControl1->currentWidget(), d.TabWebsafe);
    EXPECT_EQ(Output(), "\"hsla(0,0%,100%,1)\"");
    d.cboOutput->setCurrentIndex(zelvo::wcnDecimal);
    EXPECT_FALSE(d.cboutputLowercase->isEnabled());
    d.cboOutput->setCurrentIndex(zelvo::wcnHtml);
    EXPECT_TRUE(d.cboutputLowercase->isEnabled());
    d.cboutputLowercase->setChecked(false);
    d.PageControl1->setCurrentWidget(d.TabWheel);
    d.btnCancel->click();
    EXPECT_EQ(d.FSelColor, clNone);
    EXPECT_EQ(Key(u"ColorDialog", u"OutputIndex"), u"3");
    EXPECT_EQ(Key(u"ColorDialog", u"Lowercase"), u"0");
    EXPECT_EQ(Key(u"Customize", u"Websafe"), u"0");
}

TEST_F(WebColorFormTest, AddFillsTheSelectedCellOrTheFirstAndSelectsTheNext)
{
    Show();
    Type(QStringLiteral("#ff8800"));
    ASSERT_EQ(d.mbUserPalette->SelectedCell(), -1);
    d.btnAdd->click();
    EXPECT_EQ(d.mbUserPalette->Colors()[0], u"$0088FF");
    EXPECT_EQ(d.mbUserPalette->SelectedCell(), 1);
    // Selecting the next cell does not take its colour.
    EXPECT_EQ(d.PreviewColor(), RGBColor(0xFF, 0x88, 0x00));
    d.mbUserPalette->SetSelectedCell(23);
    d.btnAdd->click();
    EXPECT_EQ(d.mbUserPalette->SelectedCell(), 0);
    d.btnOK->click();
    EXPECT_EQ(Key(u"Colors", u"User1").substr(0, 16), u"$0088FF|clBlack|");
}

TEST_F(WebColorFormTest, APaletteExportedAndImportedGivesTheSame24Cells)
{
    const TempDir dir;
    host.ini.WriteString(u"Colors", u"User1", u"$000000FF|clRed|$00123456");
    Show();
    std::vector<std::u16string> before = d.mbUserPalette->Colors();
    ASSERT_EQ(before.size(), 24u);
    EXPECT_EQ(before[2], u"$00123456");
    const QString file = QString::fromStdString(dir.File("p.clr"));
    ASSERT_TRUE(d.ExportPalette(file));
    EXPECT_EQ(dir.Read("p.clr").substr(0, 20), "$000000FF\r\nclRed\r\n$0");
    d.mbUserPalette->SetColors(std::vector<std::u16string>(24, u"clWhite"));
    ASSERT_TRUE(d.ImportPalette(file));
    EXPECT_EQ(d.mbUserPalette->Colors(), before);

    // A short file fills its lines' cells; the rest and unreadable lines are black.
    dir.Write("short.clr", "clLime\nwhat\n");
    ASSERT_TRUE(d.ImportPalette(QString::fromStdString(dir.File("short.clr"))));
    EXPECT_EQ(d.mbUserPalette->Colors()[0], u"clLime");
    EXPECT_EQ(d.mbUserPalette->Colors()[1], u"clBlack");
    EXPECT_EQ(d.mbUserPalette->Colors()[2], u"clBlack");

    // A missing file is reported with its name, and the palette stays.
    const QString missing = QString::fromStdString(dir.File("none.clr"));
    EXPECT_FALSE(d.ImportPalette(missing));
    ASSERT_EQ(host.prompts.size(), 1u);
    EXPECT_TRUE(host.prompts[0].endsWith(QStringLiteral("\n\n") + missing));
    EXPECT_EQ(d.mbUserPalette->Colors()[0], u"clLime");
    // A file that cannot be written is reported too.
    EXPECT_FALSE(d.ExportPalette(QString::fromStdString(dir.File("no/such/folder.clr"))));
    EXPECT_EQ(host.prompts.size(), 2u);
}

TEST_F(WebColorFormTest, ThePickerTakesAPixelIntoTheCodeAndLeavesTheWheel)
{
    d.FShowOutput = true;
    Show();
    d.cboOutput->setCurrentIndex(zelvo::wcnHSV);
    const zelvo::WheelHsv wheel = d.HSVColorPicker1->Hsv();
    const int slider = d.TrackBar1->value();
    d.TakePickedColor(RGBColor(0x33, 0x66, 0x99));
    EXPECT_EQ(d.Edit1->text(), QStringLiteral("#336699"));
    EXPECT_EQ(d.PreviewColor(), RGBColor(0x33, 0x66, 0x99));
    EXPECT_EQ(d.HSVColorPicker1->Hsv(), wheel);
    EXPECT_EQ(d.TrackBar1->value(), slider);
    // The output writes the colour taken, not the wheel's.
    EXPECT_EQ(Output(), "hsv(210,67%,60%)");

    if (d.btnScreen->isEnabled()) {
        d.StartPicking();
        EXPECT_TRUE(d.Picking());
        QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(&d, &escape);
        EXPECT_FALSE(d.Picking());
        EXPECT_TRUE(d.isVisible()); // Escape ended picking, not the dialog
        d.StartPicking();
        d.btnCancel->click();
        EXPECT_FALSE(d.Picking());
    }
}

// ---- the window's colour command

TEST(WebColorCommand, OkWithEditorReplacesTheSelectionAndClipboardLeavesTheText)
{
    TMainForm form;
    form.show();
    form.NewFileMenuItemClick();
    const std::optional<zelvo::test::EditorProbe> memo = zelvo::test::ShownEditor(form);
    memo->SetMemoText(u"color: red;");
    memo->SetSelection2(7, 0, 10, 0);
    QAction* command = form.Action(QStringLiteral("OpenColorDlgAction"));
    ASSERT_NE(command, nullptr);
    form.UpdateActions();
    EXPECT_TRUE(command->isEnabled());

    auto choose = [&](bool toEditor) {
        zelvo::test::ModalAnswer answer([toEditor](QWidget* modal) {
            auto* d = qobject_cast<TWebColorForm*>(modal);
            if (!d)
                return;
            d->cboOutput->setCurrentIndex(zelvo::wcnHtml);
            d->Edit1->setText(QStringLiteral("#336699"));
            emit d->Edit1->textEdited(d->Edit1->text());
            (toEditor ? d->rbOutputEditor : d->rbOutputClipboard)->setChecked(true);
            d->btnOK->click();
        });
        command->trigger();
        EXPECT_EQ(answer.shown, 1);
    };
    choose(true);
    EXPECT_EQ(memo->MemoText(), u"color: #336699;");
    // The choice is kept for the next opening.
    EXPECT_EQ(form.SettingsStore().ReadString(u"ColorDialog", u"OutputIndex", u""), u"3");

    QGuiApplication::clipboard()->clear();
    choose(false);
    EXPECT_EQ(memo->MemoText(), u"color: #336699;");
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#336699"));
    EXPECT_EQ(form.SettingsStore().ReadString(u"ColorDialog", u"ToEditor", u""), u"0");
}

// ---- the command opened on the colour at the caret

class ColorAtCaret : public ::testing::Test {
protected:
    ColorAtCaret()
    {
        form.show();
        form.NewFileMenuItemClick();
        memo.emplace(zelvo::test::ShownEditor(form));
    }
    void Load(const std::u16string& text, int caretX)
    {
        memo->SetMemoText(text);
        memo->PlaceCaretAndSelection(caretX, 0, caretX, 0, caretX, 0);
    }
    // The colour command run once; look sees the dialog as it opened, then OK is pressed with
    // the output to the editor or the clipboard (Cancel without ok).
    // The window's command, or with fromEditor the editor's request (which the colour hint makes).
    void Run(bool toEditor, const std::function<void(TWebColorForm&)>& look = {}, bool ok = true,
             bool fromEditor = false)
    {
        zelvo::test::ModalAnswer answer([&](QWidget* modal) {
            auto* d = qobject_cast<TWebColorForm*>(modal);
            if (!d)
                return;
            if (look)
                look(*d);
            (toEditor ? d->rbOutputEditor : d->rbOutputClipboard)->setChecked(true);
            (ok ? d->btnOK : d->btnCancel)->click();
        });
        form.UpdateActions();
        if (fromEditor)
            memo->RequestColorDialog();
        else
            form.Action(QStringLiteral("OpenColorDlgAction"))->trigger();
        EXPECT_EQ(answer.shown, 1);
    }

    TMainForm form;
    std::optional<zelvo::test::EditorProbe> memo;
};

// The value the caret stands in is selected when the dialog opens, which starts on its colour
// and notation; OK writes the colour back over it in that notation, or puts it on the
// clipboard and leaves the document alone.
TEST_F(ColorAtCaret, TheValueAtTheCaretIsSelectedAndTheChoiceWrittenOverItOrCopied)
{
    const std::u16string text = u"a { color: rgb(10, 20, 30); }";
    for (const bool toEditor : {true, false}) {
        Load(text, 15);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        std::u16string selected;
        TColor opened = clNone;
        QString output;
        Run(toEditor, [&](TWebColorForm& d) {
            selected = memo->Selection();
            opened = d.FSelColor;
            output = d.txtOutput->text();
        });
        EXPECT_EQ(selected, u"rgb(10, 20, 30)");
        EXPECT_EQ(opened, TColor(0x1E140A));
        EXPECT_EQ(output, QStringLiteral("rgb(10,20,30)"));
        EXPECT_EQ(memo->MemoText(), toEditor ? u"a { color: rgb(10,20,30); }" : text) << toEditor;
        EXPECT_EQ(QGuiApplication::clipboard()->text(),
                  toEditor ? QStringLiteral("before") : QStringLiteral("rgb(10,20,30)"));
    }
}

// A selection the user made stays what OK replaces; the caret just after a value (where the
// colour hint's own command leaves it with the value selected) still finds it.
TEST_F(ColorAtCaret, ASelectionIsKeptAndAValueEndingAtTheCaretIsFound)
{
    Load(u"x #336699 y", 0);
    memo->SetSelection2(2, 0, 9, 0);
    TColor opened = clNone;
    QString output;
    Run(
        true,
        [&](TWebColorForm& d) {
            opened = d.FSelColor;
            d.cboOutput->setCurrentIndex(zelvo::wcnHSL);
            output = d.txtOutput->text();
        },
        true, true);
    EXPECT_EQ(opened, TColor(0x996633));
    EXPECT_EQ(memo->MemoText(), u"x " + output.toStdU16String() + u" y");

    Load(u"x #336699 y", 2);
    memo->SetSelection2(0, 0, 1, 0);
    std::u16string selected;
    Run(false, [&](TWebColorForm&) { selected = memo->Selection(); });
    EXPECT_EQ(selected, u"x") << "the user's selection is not moved";
}

// Plain text: the dialog opens on no colour, selects nothing, and its output to the clipboard
// leaves the document as it was. The notation is kept at every close, Cancel too.
TEST_F(ColorAtCaret, OnPlainTextTheDialogOpensOnNoColour)
{
    Load(u"plain words", 3);
    TColor opened = 0;
    bool selection = true;
    Run(false, [&](TWebColorForm& d) {
        opened = d.FSelColor;
        selection = memo->SelectionExists();
        d.cboOutput->setCurrentIndex(zelvo::wcnHSL);
    });
    EXPECT_EQ(opened, clNone);
    EXPECT_FALSE(selection);
    EXPECT_EQ(memo->MemoText(), u"plain words");
    EXPECT_EQ(form.SettingsStore().ReadString(u"OptionsEditMisc", u"ColorOutputIndex", u""),
              QString::number(zelvo::wcnHSL).toStdU16String());
    Run(
        true, [](TWebColorForm& d) { d.cboOutput->setCurrentIndex(zelvo::wcnRGB); }, false);
    EXPECT_EQ(memo->MemoText(), u"plain words");
    EXPECT_EQ(form.SettingsStore().ReadString(u"OptionsEditMisc", u"ColorOutputIndex", u""),
              QString::number(zelvo::wcnRGB).toStdU16String());
}

// In sync edit, where only the editor's request reaches the dialog, OK writes nothing anywhere:
// not into the document, not onto the clipboard.
TEST_F(ColorAtCaret, InSyncEditNothingIsWritten)
{
    for (const bool toEditor : {true, false}) {
        Load(u"red #ff0000\nred", 0);
        memo->SelectAll();
        memo->SetSyncEdit(true);
        ASSERT_TRUE(memo->Search().CaretState().FSyncEdit);
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        Run(toEditor, {}, true, true);
        EXPECT_EQ(memo->MemoTextLF(), u"red #ff0000\nred");
        EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
        memo->SetSyncEdit(false);
    }
}

// The style set at the caret names the hex prefix the dialog writes and reads codes with.
TEST(ColorAtCaretPrefix, TheDocumentsHexPrefixGoesToTheDialogWhileTheCaretShows)
{
    zelvo::test::TempDir settings;
    TMainForm form{zelvo::test::ProvidedFolder(settings)};
    form.show();
    form.activateWindow();
    ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return form.isActiveWindow(); }));
    settings.Write("a.cpp", "int c = 1;\n");
    settings.Write("a.txt", "plain\n");
    for (const auto& [file, prefix] : {std::pair{"a.cpp", u"0x"}, std::pair{"a.txt", u"#"}}) {
        ASSERT_TRUE(form.OpenFile(QString::fromStdString(settings.File(file))));
        form.MemoHost()->setFocus();
        const zelvo::test::EditorProbe memo = zelvo::test::ShownEditor(form);
        ASSERT_TRUE(zelvo::test::ProcessUntil([&] { return memo.Search().ViewState().FCaretVisible; }))
            << file;
        std::u16string hex;
        zelvo::test::ModalAnswer answer([&](QWidget* modal) {
            if (auto* d = qobject_cast<TWebColorForm*>(modal)) {
                hex = d->Hex;
                d->btnCancel->click();
            }
        });
        form.ShowColorDialog();
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(hex, prefix) << file;
    }
}

// The options dialog's colour boxes pick through the same dialog, without its output: it opens
// on the box's colour, and OK gives the colour shown, Cancel nothing.
TEST(WebColorCommand, TheWindowsColourPickOpensOnTheColourAndGivesTheOneChosen)
{
    TMainForm form;
    for (const bool ok : {true, false}) {
        QString opened;
        bool outputShown = true;
        zelvo::test::ModalAnswer answer([&](QWidget* modal) {
            auto* d = qobject_cast<TWebColorForm*>(modal);
            if (!d)
                return;
            opened = d->Edit1->text();
            outputShown = d->GroupBoxoutput->isVisible();
            d->Edit1->setText(QStringLiteral("#0A0B0C"));
            emit d->Edit1->textEdited(d->Edit1->text());
            (ok ? d->btnOK : d->btnCancel)->click();
        });
        TColor chosen = clNone;
        EXPECT_EQ(form.PickWebColor(u"336699", chosen), ok);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(opened, QStringLiteral("#336699"));
        EXPECT_FALSE(outputShown);
        EXPECT_EQ(chosen, ok ? TColor(0x0C0B0A) : clNone);
    }
}

} // namespace
