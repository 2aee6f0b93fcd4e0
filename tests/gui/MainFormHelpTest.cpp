// The window's help page, command prompt and folder picker: the page opens at the section
// of the command, a terminal starts in the document's folder without moving the program's own
// working folder, and the picker offers its own OK text.
#include "app/SettingsFolder.h"
#include "app/forms/MainForm.h"
#include "app/forms/TextToolsController.h"
#include "platform/qt/QtMemoHost.h"
#include "search/forms/SearchController.h"
#include "ui/forms/SortForm.h"

#include "ModalAnswer.h"
#include "ProvidedFolder.h"
#include "TempDir.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPushButton>
#include <QUrl>

#include <optional>
#include <string>
#include <vector>

namespace {

// An environment variable set (or, with no value, removed) for one scope.
class ScopedEnv {
public:
    ScopedEnv(const char* name, std::optional<QByteArray> value) : name_(name)
    {
        if (qEnvironmentVariableIsSet(name))
            old_ = qgetenv(name);
        if (value)
            qputenv(name, *value);
        else
            qunsetenv(name);
    }
    ~ScopedEnv()
    {
        if (old_)
            qputenv(name_, *old_);
        else
            qunsetenv(name_);
    }

private:
    const char* name_;
    std::optional<QByteArray> old_;
};

class MainFormHelp : public ::testing::Test {
protected:
    MainFormHelp() : form(zelvo::test::ProvidedFolder(settings))
    {
        form.show();
        form.SetUrlOpener([this](const QUrl& url) {
            opened.push_back(url);
            return true;
        });
    }

    zelvo::test::TempDir settings;
    TMainForm form;
    std::vector<QUrl> opened;
};

// F1 opens the page alone; the Help menu's topics and the sort dialog's Help open it at their
// sections.
TEST_F(MainFormHelp, ThePageOpensAloneOrAtTheSectionOfTheTopic)
{
    const QString page = QString::fromStdString(settings.File("Help/index.html"));
    ASSERT_TRUE(QFileInfo::exists(page));
    form.UpdateActions();
    QAction* contents = form.Action(QStringLiteral("OpenHelpAction"));
    ASSERT_TRUE(contents->isEnabled());
    EXPECT_EQ(contents->shortcut(), QKeySequence(Qt::Key_F1));
    contents->trigger();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].toLocalFile(), page);
    EXPECT_FALSE(opened[0].hasFragment());

    const std::pair<const char*, const char*> items[] = {
        {"emhKeys", "context-20"}, {"emhEmmet", "context-40"}, {"emhRegular", "context-50"}};
    for (const auto& [item, section] : items) {
        opened.clear();
        QAction* action = form.MenuItem(QString::fromLatin1(item));
        ASSERT_TRUE(action->isEnabled()) << item;
        action->trigger();
        ASSERT_EQ(opened.size(), 1u) << item;
        EXPECT_EQ(opened[0].toLocalFile(), page);
        EXPECT_EQ(opened[0].fragment(), QString::fromLatin1(section));
    }

    opened.clear();
    form.TextTools().SortActionExecute();
    ASSERT_NE(form.TextTools().SortForm(), nullptr);
    form.TextTools().SortForm()->btnHelp->click();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0].fragment(), QStringLiteral("context-41"));
    form.TextTools().SortForm()->close();
}

// A settings folder without the page, and no program data to fall back on: the message names
// the page, and no address is opened.
TEST(MainFormHelpMissing, AMissingPageIsReportedAndNothingOpens)
{
    zelvo::test::TempDir settings;
    TMainForm form(settings.Path().u16string());
    std::vector<QUrl> opened;
    form.SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    std::vector<std::u16string> messages;
    form.SetPromptHandler(
        [&](const std::u16string&, const std::u16string& text, TMsgDlgButtons, TMsgDlgType) {
            messages.push_back(text);
            return static_cast<int>(mrOk);
        });
    if (QFileInfo::exists(QString::fromStdU16String(zelvo::ProgramDataFolder() + u"/Help/index.html")))
        GTEST_SKIP() << "the program's data has the page";
    form.ShowHelp(QString(), 0);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(u"Help/index.html"), std::u16string::npos);
}

// A desktop without a browser opens nothing: the message names the page instead of silence.
TEST_F(MainFormHelp, APageNoProgramOpensIsReported)
{
    form.SetUrlOpener([](const QUrl&) { return false; });
    std::vector<std::u16string> messages;
    form.SetPromptHandler(
        [&](const std::u16string&, const std::u16string& text, TMsgDlgButtons, TMsgDlgType) {
            messages.push_back(text);
            return static_cast<int>(mrOk);
        });
    form.ShowHelp(QString(), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find(u"Help/index.html"), std::u16string::npos);
}

// The terminal starts in the saved document's folder; a document never saved and no document
// at all use the folder the last one used, the program's working folder before any. The
// program's own working folder never moves. $TERMINAL comes first, with its arguments.
TEST_F(MainFormHelp, TheCommandPromptStartsInTheDocumentsFolder)
{
    struct Start {
        QString program;
        QStringList arguments;
        QString folder;
    };
    std::vector<Start> starts;
    form.SetProcessStarter([&](const QString& program, const QStringList& arguments, const QString& folder) {
        starts.push_back({program, arguments, folder});
        return program != QLatin1String("myterm");
    });
    const ScopedEnv terminal("TERMINAL", QByteArray("myterm --working-directory"));
    const QString working = QDir::currentPath();
    QAction* prompt = form.Action(QStringLiteral("OpenCmdPromptAction"));
    form.UpdateActions();
    ASSERT_TRUE(prompt->isEnabled());

    prompt->trigger();
    ASSERT_EQ(starts.size(), 2u);
    EXPECT_EQ(starts[0].program, QStringLiteral("myterm"));
    EXPECT_EQ(starts[0].arguments, QStringList{QStringLiteral("--working-directory")});
    EXPECT_EQ(starts[1].program, QStringLiteral("x-terminal-emulator"));
    EXPECT_EQ(starts[1].folder, working);

    zelvo::test::TempDir documents;
    documents.Write("a/doc.txt", "text\n");
    const QString folder = QFileInfo(QString::fromStdString(documents.File("a"))).absoluteFilePath();
    ASSERT_TRUE(form.OpenFile(QString::fromStdString(documents.File("a/doc.txt"))));
    for (const bool saved : {true, false}) {
        if (!saved)
            form.NewFileMenuItemClick();
        starts.clear();
        form.UpdateActions();
        prompt->trigger();
        ASSERT_EQ(starts.size(), 2u) << saved;
        EXPECT_EQ(starts[1].folder, folder) << saved;
        EXPECT_EQ(QDir::currentPath(), working);
    }
}

// Without $TERMINAL and with nothing on the search path no terminal starts, and the message
// names the programs tried.
TEST_F(MainFormHelp, WhenNoTerminalStartsTheMessageNamesThoseTried)
{
    const ScopedEnv terminal("TERMINAL", std::nullopt);
    const ScopedEnv path("PATH", QByteArray(""));
    std::vector<std::u16string> messages;
    form.SetPromptHandler(
        [&](const std::u16string&, const std::u16string& text, TMsgDlgButtons, TMsgDlgType) {
            messages.push_back(text);
            return static_cast<int>(mrOk);
        });
    form.OpenCmdPromptActionExecute();
    ASSERT_EQ(messages.size(), 1u);
    const QString message = QString::fromStdU16String(messages[0]);
    EXPECT_TRUE(message.contains(QStringLiteral("x-terminal-emulator, xterm"))) << message.toStdString();
}

// The folder picker is titled and its OK button captioned from the language file; Cancel
// keeps the folder and answers False, OK gives the folder chosen.
TEST_F(MainFormHelp, TheFolderPickerHasItsOwnOkTextAndCancelKeepsTheFolder)
{
    zelvo::test::TempDir place;
    place.Write("chosen/x.txt", "");
    const QString chosen = QFileInfo(QString::fromStdString(place.File("chosen"))).absoluteFilePath();
    for (const bool ok : {false, true}) {
        QString title, accept;
        zelvo::test::ModalAnswer answer([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            if (!dialog)
                return;
            title = dialog->windowTitle();
            if (auto* box = dialog->findChild<QDialogButtonBox*>())
                if (QPushButton* button = box->button(QDialogButtonBox::Open))
                    accept = button->text();
            if (ok)
                zelvo::test::ChooseFile(*dialog, chosen);
            else
                dialog->reject();
        });
        QString folder = QString::fromStdString(place.Path().string());
        const QString start = folder;
        EXPECT_EQ(form.Searching().SelectFolder(folder), ok);
        EXPECT_EQ(answer.shown, 1);
        EXPECT_EQ(title, QStringLiteral("Select Folder"));
        EXPECT_EQ(accept, QStringLiteral("Select"));
        EXPECT_EQ(folder, ok ? chosen : start);
    }
}

} // namespace
