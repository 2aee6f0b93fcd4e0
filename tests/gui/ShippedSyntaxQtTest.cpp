// A sample file of every shipped language in the window with its shipped definition, coloured
// as a light theme would colour it. With ZELVO_SHIPPED_SYNTAX_SHOT naming a folder, each
// picture is saved there as <definition>.png.
#include "ShownMainWindow.h"
#include "app/forms/MainForm.h"
#include "editor/QXMemo.h"
#include "platform/qt/QtMemoHost.h"
#include "syntax/QXMemoStyles.h"
#include "syntax/QXSyntax.h"
#include "textbuf/QXMemoStrings.h"

#include <gtest/gtest.h>

#include <QTabWidget>

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QImage>

#include <cstdlib>
#include <set>
#include <string>

namespace {

const QString kSamples = QDir::cleanPath(QStringLiteral(ZELVO_TEST_DATA "/syntax-samples"));
// ZELVO_TEST_DATA has to be a string literal, since it is joined to the text after it at compile
// time. cleanPath folds the ".." steps by text alone: "/a/b/c/../../../data/Syntax" becomes
// "/data/Syntax".
const QString kSyntax = QDir::cleanPath(QStringLiteral(ZELVO_TEST_DATA "/../../../data/Syntax"));

// Keyword groups in file order take these colours (BGR, as TColor is).
const TColor kGroupColors[] = {0x8B0000, 0x800080, 0x707000, 0x0050A0, 0x000090, 0x406000};

// Recolours a set in place and leaves its words alone. The definition must be loaded first, as the
// groups, tags and blocks walked here come from it.
void LightTheme(TQXCustomMemoStyles& set)
{
    set.FBkColor = set.FTextColorBK = clWhite;
    set.FTextColor = clBlack;
    set.FLineHighlightColor = 0xF0FBFF;
    set.FCommentStyle = {0, 0x808080, clWhite, {fsItalic}};
    set.FLineCommentStyle = set.FCommentStyle;
    set.FNumberStyle = {0, 0x0070E0, clWhite, {}};
    set.FHexNumberStyle = set.FNumberStyle;
    set.FStringStyle = {0, 0x008000, clWhite, {}};
    set.FCharStyle = set.FStringStyle;
    set.FSymbolsStyle = {0, 0x404040, clWhite, {}};
    set.FAttributeName = {0, 0x0000C0, clWhite, {}};
    set.FAttributeValue = {0, 0xC04000, clWhite, {}};
    set.FTagColor = 0x800000;
    set.FTagColorBk = clWhite;
    for (std::size_t i = 0; i < set.FKeyWords.size(); ++i) {
        TKeyWord& group = *set.FKeyWords[i];
        // The colours go round when there are more groups than entries: group 6 gets 0x8B0000
        // again, as group 0 did, but only group 0 is bold.
        group.Color = kGroupColors[i % std::size(kGroupColors)];
        group.ColorBk = clWhite;
        group.Style = i == 0 ? TFontStyles{fsBold} : TFontStyles{};
    }
    for (std::size_t i = 0; i < set.FTags.size(); ++i) {
        TKeyWord& group = *set.FTags[i];
        group.Color = i == 0 ? TColor(0x800000) : TColor(0x0000C0);
        group.ColorBk = clWhite;
        group.Style = i == 0 ? TFontStyles{fsBold} : TFontStyles{};
    }
    for (const auto& block : set.FBlocks) {
        block->Color = 0x505050;
        block->ColorBk = 0xF0F0F0;
    }
}

QColor Qt(TColor c)
{
    // The lowest byte is red: 0x0070E0 gives red 0xE0, green 0x70, blue 0. The top byte is
    // ignored.
    return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

class ShippedSyntaxQtTest : public zelvo::test::ShownMainWindow {
protected:
    ShippedSyntaxQtTest() : ShownMainWindow(720, 400) {}
    // Runs before the base class is torn down, and also after a failed ASSERT has left the test
    // midway, so the thread is put to rest here before the styles go.
    ~ShippedSyntaxQtTest() override
    {
        memo->SuspendThread(true);
        memo->FreeSyntaxStyles();
    }
};

TEST_F(ShippedSyntaxQtTest, EverySampleShowsItsLanguageInColour)
{
    // The definition name serves three times: as the .syx file's name, as the name passed to the
    // loader and as the picture's name.
    const struct {
        const char* sample;
        const char* definition;
    } languages[] = {
        {"sample.cpp", "Cpp"},       {"sample.py", "Python"},   {"sample.js", "JavaScript"},
        {"sample.css", "CSS"},       {"sample.html", "HTML"},   {"sample.php", "PHP"},
        {"sample.xml", "XML"},       {"sample.sql", "SQL"},     {"sample.ini", "INI"},
        {"sample.json", "JSON"},     {"sample.md", "Markdown"}, {"sample.sh", "Shell"},
        {"sample.txt", "PlainText"},
    };
    const char* folder = std::getenv("ZELVO_SHIPPED_SYNTAX_SHOT");
    TQXSyntax syntax;
    for (const auto& language : languages) {
        SCOPED_TRACE(language.definition);
        ASSERT_TRUE(form.LoadFile(kSamples + QStringLiteral("/") + QString::fromLatin1(language.sample)));
        // As the window will: the background thread rests while the sets change under it.
        memo->SuspendThread(true);
        memo->FreeSyntaxStyles();
        memo->Options().FHtmlMultiSyntax = true;
        memo->SetIsHtml(false);
        const QString file =
            kSyntax + QStringLiteral("/") + QString::fromLatin1(language.definition) + QStringLiteral(".syx");
        ASSERT_NO_THROW(syntax.LoadStyleFromFile(
            memo, file.toStdU16String(), QString::fromLatin1(language.definition).toStdU16String(), 1, u""));
        TQXCustomMemoStyles* set = memo->SyntaxStyles();
        ASSERT_NE(set, nullptr);
        // A script type without a set gives null and is passed over.
        for (std::uint8_t t = scNone; t <= scHyperscript; ++t)
            if (TQXCustomMemoStyles* s = memo->HtmlStyle(static_cast<TScriptType>(t)))
                LightTheme(*s);
        LightTheme(*set);
        // Still before the thread resumes, so that it meets only fully coloured sets.
        memo->ClearLineStyles();
        memo->SuspendThread(false);
        memo->SetTextCursor(0, 0, true);
        memo->Invalidate();
        const QImage picture = form.MemoHost()->grab().toImage().convertToFormat(QImage::Format_RGB32);

        // The first keyword group shows in its colour; in HTML the element names show in the
        // first tag group's colour, in other tag languages the attribute values as strings.
        std::set<QRgb> colours;
        for (int y = 0; y < picture.height(); ++y)
            for (int x = 0; x < picture.width(); ++x)
                colours.insert(picture.pixel(x, y) & 0xFFFFFF);
        // Without tag groups the ink sought is 0x8B0000, which is #00008B on screen; for HTML it
        // is 0x800000, so #000080; for other sets with tags it is the string colour 0x008000.
        const QColor expected = Qt(set->FTags.empty()          ? kGroupColors[0]
                                   : set->ScriptType == scHtml ? set->FTags.front()->Color
                                                               : set->FStringStyle.TextColor);
        // The match is exact, so blended pixels at the edges of letters do not count: at least one
        // pixel must have the pure colour. Both sides are masked to 24 bits because QRgb carries
        // alpha in its top byte.
        EXPECT_TRUE(colours.count(expected.rgb() & 0xFFFFFF))
            << "no ink in " << expected.name().toStdString();
        if (folder) {
            // save does not create the folder, so it must exist already; a failure is reported and
            // the remaining languages still run.
            EXPECT_TRUE(picture.save(
                QDir(QString::fromLocal8Bit(folder))
                    .filePath(QString::fromLatin1(language.definition) + QStringLiteral(".png"))));
        }
    }
}

} // namespace
