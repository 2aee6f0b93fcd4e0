// The export's small dialog: its wording, OK only with a name, and the answers it gives.
#include "ui/forms/ColorThemeForm.h"

#include "ui/LanguageFiles.h"

#include "ModalAnswer.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <cstdlib>
#include <string>

namespace {

// Checks a dialog built on the shipped English wording, which the fixture loads anew for each
// test. One test walks a single form through its states: labels, the name field switching OK on
// and off, focus once shown, then a modal run for each button. The other builds the form with the
// opposite flag and a date, and reads only the title and the date label.
class ColorThemeFormTest : public ::testing::Test {
protected:
    // A fatal assertion cannot be used in a constructor, so a failed load is reported and the test
    // body still runs.
    ColorThemeFormTest() { EXPECT_TRUE(language.Load(u"" ZELVO_PROGRAM_DATA, u"eng.ini")); }

    zelvo::LanguageStores language;
};

TEST_F(ColorThemeFormTest, TheExportAsksForANameBeforeOkAndSaysSaveAs)
{
    TColorThemeForm form(language, true, QString(), nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Export Color Theme"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblIntro"))->text(),
              QStringLiteral("Save the colors of this theme as:"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblModified")), nullptr);
    EXPECT_EQ(form.btnOk->text(), QStringLiteral("OK"));
    EXPECT_EQ(form.btnCancel->text(), QStringLiteral("Cancel"));
    EXPECT_FALSE(form.btnOk->isEnabled());
    form.txtName->setText(QStringLiteral("Zelvo Dark"));
    EXPECT_TRUE(form.btnOk->isEnabled());
    form.txtName->clear();
    EXPECT_FALSE(form.btnOk->isEnabled());
    // The name must be filled again here: click() does nothing on a disabled button, so the OK
    // round below would never end the dialog.
    form.txtName->setText(QStringLiteral("Zelvo Dark"));
    form.txtAuthor->setText(QStringLiteral("Ann"));
    form.memoDesc->setPlainText(QStringLiteral("Light text\non a dark page"));
    form.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
    EXPECT_EQ(QApplication::focusWidget(), form.txtName);
    // The picture is saved only when the variable is set, into a folder that must already exist.
    if (const char* shots = std::getenv("ZELVO_SCREENSHOT_DIR")) {
        EXPECT_TRUE(form.grab().save(QString::fromLocal8Bit(shots) + QStringLiteral("/ColorThemeForm.png")));
    }
    form.hide();

    for (const auto& [button, result] : {std::pair{&TColorThemeForm::btnOk, TColorThemeForm::mrOk},
                                         std::pair{&TColorThemeForm::btnCancel, TColorThemeForm::mrCancel}}) {
        // Set up before exec(), which blocks until a button has closed the dialog.
        zelvo::test::ModalAnswer answer([&](QWidget* modal) {
            if (auto* shown = qobject_cast<TColorThemeForm*>(modal))
                (shown->*button)->click();
        });
        EXPECT_EQ(form.exec(), result);
    }
}

TEST_F(ColorThemeFormTest, TheOtherWordingShowsWhenTheColoursWereExported)
{
    TColorThemeForm form(language, false, QStringLiteral("2024-05-01T14:03:00"), nullptr);
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Color Theme"));
    EXPECT_EQ(form.findChild<QLabel*>(QStringLiteral("lblModified"))->text(),
              QStringLiteral("Modified:  2024-05-01T14:03:00"));
}

} // namespace
