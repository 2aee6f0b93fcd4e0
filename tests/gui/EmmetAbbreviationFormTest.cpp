// The abbreviation popup's frame: its right and bottom edges at every height the favourites
// button gives, in the button shadow of the look in force when it shows, also under a style
// sheet that paints every widget.
#include "ui/forms/EmmetAbbreviationForm.h"
#include "ui/forms/VisualStyles.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QColor>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <functional>
#include <string>

namespace {

constexpr int kMainHeight = 800;

class EmmetAbbreviationPopup : public ::testing::Test {
protected:
    // Each test leaves the plain look behind for the next.
    void TearDown() override { zelvo::SetApplicationStyle(zelvo::kPlainStyleName); }

    // The preview of "x" is "<x>".
    TEmmetAbbreviationForm form{nullptr, {u"ul>li"}, {u"p.note"}, [](const QString& text) {
                                    return text.isEmpty() ? QString() : QStringLiteral("<%1>").arg(text);
                                }};

    // Shows the popup, hands it to look while it is up, and closes it with Escape.
    void WhileShown(const std::function<void()>& look)
    {
        QTimer::singleShot(0, &form, [&] {
            look();
            QTest::keyClick(form.ComboBox1->lineEdit(), Qt::Key_Escape);
            form.hide(); // a failed look must not leave the popup waiting
        });
        EXPECT_FALSE(form.Execute(QPoint(40, 40), kMainHeight));
    }
};

// Colours as "#rrggbb", so that a failure shows them.
std::string Name(const QColor& c)
{
    return c.name().toStdString();
}

std::string Shadow()
{
    return Name(QApplication::palette().color(QPalette::Active, QPalette::Dark));
}

// The edges' pixels as the popup paints itself: the right column and the bottom row, away
// from the corner.
struct EdgePixels {
    std::string right, bottom, inside;
};

EdgePixels Painted(TEmmetAbbreviationForm& form)
{
    const QImage image = form.grab().toImage();
    const int w = image.width(), h = image.height();
    return {Name(image.pixelColor(w - 1, h - 3)), Name(image.pixelColor(w / 2, h - 1)),
            Name(image.pixelColor(w - 3, h - 3))};
}

TEST_F(EmmetAbbreviationPopup, TheFrameRunsAlongTheRightAndBottomEdgesAtEveryHeight)
{
    WhileShown([&] {
        const int entryHeight = form.height();
        EXPECT_EQ(form.Shape1->geometry(), QRect(form.width() - 1, 0, 1, form.height()));
        EXPECT_EQ(form.Shape2->geometry(), QRect(0, form.height() - 1, form.width(), 1));
        EdgePixels px = Painted(form);
        EXPECT_EQ(px.right, Shadow());
        EXPECT_EQ(px.bottom, Shadow());
        EXPECT_NE(px.inside, Shadow()) << "the edges are one pixel wide";

        // The favourites' list makes the popup taller; the edges follow, over the list.
        form.btnFavorites->click();
        ASSERT_GT(form.height(), entryHeight);
        EXPECT_EQ(form.Shape1->geometry(), QRect(form.width() - 1, 0, 1, form.height()));
        EXPECT_EQ(form.Shape2->geometry(), QRect(0, form.height() - 1, form.width(), 1));
        px = Painted(form);
        EXPECT_EQ(px.right, Shadow());
        EXPECT_EQ(px.bottom, Shadow());

        form.btnFavorites->click();
        EXPECT_EQ(form.height(), entryHeight);
        EXPECT_EQ(form.Shape2->geometry(), QRect(0, entryHeight - 1, form.width(), 1));
    });
}

// The preview stands under the popup's bottom-left corner at every height.
TEST_F(EmmetAbbreviationPopup, ThePreviewFollowsTheBottomEdge)
{
    WhileShown([&] {
        form.ComboBox1->setEditText(QStringLiteral("p"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return form.scHint1->isVisible(); }, 5000));
        EXPECT_EQ(form.scHint1->text(), QStringLiteral("<p>"));
        EXPECT_EQ(form.scHint1->pos(), form.mapToGlobal(QPoint(1, form.height())));
        for (int click = 0; click < 2; ++click) {
            form.btnFavorites->click();
            EXPECT_EQ(form.scHint1->pos(), form.mapToGlobal(QPoint(1, form.height())))
                << (click == 0 ? "with" : "without") << " the favourites";
        }
    });
    EXPECT_FALSE(form.scHint1->isVisible());
}

// The popup is made once and reused: a style put in force between two uses gives the frame
// its button shadow at the next.
TEST_F(EmmetAbbreviationPopup, TheFrameTakesTheButtonShadowOfTheLookInForceEachTimeItShows)
{
    WhileShown([] {});
    const std::string plain = Name(form.FrameColor());
    EXPECT_EQ(plain, Shadow());

    QPalette styled = QApplication::palette();
    const QColor styleShadow(0x33, 0x66, 0x99);
    ASSERT_NE(Name(styleShadow), plain);
    styled.setColor(QPalette::Dark, styleShadow);
    QApplication::setPalette(styled);
    WhileShown([&] {
        EXPECT_EQ(Name(form.FrameColor()), "#336699");
        const EdgePixels px = Painted(form);
        EXPECT_EQ(px.right, "#336699");
        EXPECT_EQ(px.bottom, "#336699");
    });

    zelvo::SetApplicationStyle(zelvo::kPlainStyleName);
    WhileShown([&] { EXPECT_EQ(Name(form.FrameColor()), plain); });
}

// A style sheet that gives every widget its background leaves the edges their colour.
TEST_F(EmmetAbbreviationPopup, TheFrameKeepsItsColourUnderAStyleSheet)
{
    ASSERT_TRUE(zelvo::ApplyThemeStyle(QStringLiteral(ZELVO_PROGRAM_DATA), QStringLiteral("ZelvoDark")));
    WhileShown([&] {
        const EdgePixels px = Painted(form);
        const std::string sheetBackground = "#20232a";
        EXPECT_EQ(px.inside, sheetBackground) << "the sheet paints the popup";
        EXPECT_EQ(px.right, Shadow());
        EXPECT_EQ(px.bottom, Shadow());
        EXPECT_NE(px.right, sheetBackground);
    });
}

} // namespace
