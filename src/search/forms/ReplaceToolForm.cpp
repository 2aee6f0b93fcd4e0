/*
 * Offers the replace commands as a row of buttons in a small tool window and passes the find and
 * replace clicks to the controller's WindowSearch, which holds the texts. The constructor makes
 * the buttons without captions; ShowAtStoredPlace then reads the captions, places the window and
 * shows it. Closing stores the position and deletes the window, so the controller makes a new one
 * the next time it is asked for.
 */
#include "search/forms/ReplaceToolForm.h"

#include "search/forms/SearchController.h"
#include "search/forms/SearchWindowHost.h"
#include "textbuf/MemIni.h"

#include <QMainWindow>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace zelvo {

namespace {

// The buttons in their row, each with its language key of [Buttons].
struct ToolButton {
    const char* name;
    std::u16string_view key, english;
};
constexpr ToolButton kButtons[] = {
    {"btnFindNext", u"157", u"Find Next"},
    {"btnReplace", u"158", u"Replace"},
    {"btnReplaceAll", u"159", u"Replace All"},
    {"btnOnce", u"160", u"Once"},
    {"btnClose", u"108", u"Close"},
};

} // namespace

ReplaceToolForm::ReplaceToolForm(SearchController& form)
    : QDialog(&form.Host().Window(),
              Qt::Tool | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      form_(form)
{
    setObjectName(QStringLiteral("ReplaceToolForm"));
    setAttribute(Qt::WA_DeleteOnClose);
    auto* row = new QHBoxLayout(this);
    for (const ToolButton& b : kButtons) {
        auto* button = new QPushButton(this);
        button->setObjectName(QString::fromLatin1(b.name));
        // Push buttons in a dialog are auto-default in Qt, so without this a press of Enter could
        // click one of them and replace text by accident.
        button->setAutoDefault(false);
        row->addWidget(button);
    }
    WindowSearch& search = form_.Search();
    connect(Button(QStringLiteral("btnFindNext")), &QPushButton::clicked, this, &ReplaceToolForm::FindNext);
    connect(Button(QStringLiteral("btnReplace")), &QPushButton::clicked, this, [this, &search] {
        if (form_.Host().ActiveHost())
            search.ReplaceThenFindNext();
    });
    connect(Button(QStringLiteral("btnReplaceAll")), &QPushButton::clicked, this, [this, &search] {
        // The texts are the ones the search already holds, not what the find and replace boxes
        // show now. The close that follows deletes the window through the event loop, so the
        // clicked button outlives its own handler.
        search.ReplaceAll(true, search.FFindText, search.FReplaceText);
        close();
    });
    connect(Button(QStringLiteral("btnOnce")), &QPushButton::clicked, this, [this, &search] {
        search.ReplaceInMemo(false);
        close();
    });
    connect(Button(QStringLiteral("btnClose")), &QPushButton::clicked, this, &QDialog::close);
}

QPushButton* ReplaceToolForm::Button(const QString& name) const
{
    return findChild<QPushButton*>(name);
}

void ReplaceToolForm::FindNext()
{
    if (form_.Host().ActiveHost())
        form_.Search().FindNextInMemo(false, false, false, false);
}

void ReplaceToolForm::LoadCaptions()
{
    // Without a language file the buttons still say what they do.
    auto text = [this](std::u16string_view key, std::u16string_view english) {
        std::u16string value;
        form_.Host().ReadWideString(u"Buttons", key, english, value);
        return QString::fromStdU16String(value);
    };
    setWindowTitle(text(u"158", u"Replace"));
    for (const ToolButton& b : kButtons)
        Button(QString::fromLatin1(b.name))->setText(text(b.key, b.english));
}

void ReplaceToolForm::ShowAtStoredPlace()
{
    LoadCaptions();
    TMemIniFileW& settings = form_.Host().SettingsStore();
    const QPoint origin = form_.Host().Window().frameGeometry().topLeft();
    // With the main window's frame at (200, 100) and nothing stored, the window lands at (280,
    // 190).
    move(origin + QPoint(settings.ReadInteger(u"Windows", u"ReplaceToolLeft", 80),
                         settings.ReadInteger(u"Windows", u"ReplaceToolTop", 90)));
    show();
    raise();
}

void ReplaceToolForm::closeEvent(QCloseEvent* event)
{
    // Both corners include the window frame, as in ShowAtStoredPlace, so opening and closing
    // without moving either window stores the same offset again. A place left of or above the main
    // window gives negative values.
    const QPoint offset = frameGeometry().topLeft() - form_.Host().Window().frameGeometry().topLeft();
    form_.Host().SettingsStore().WriteInteger(u"Windows", u"ReplaceToolLeft", offset.x());
    form_.Host().SettingsStore().WriteInteger(u"Windows", u"ReplaceToolTop", offset.y());
    QDialog::closeEvent(event);
}

} // namespace zelvo
