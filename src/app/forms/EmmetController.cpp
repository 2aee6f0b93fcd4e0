#include "app/forms/EmmetController.h"

#include "app/EmmetCommands.h"
#include "app/forms/EmmetWindowHost.h"
#include "platform/qt/QtMemoHost.h"
#include "platform/qt/QtText.h"
#include "textbuf/MemIni.h"
#include "ui/forms/EmmetAbbreviationForm.h"

#include <QAction>
#include <QMainWindow>
#include <QStatusBar>

namespace zelvo {

namespace {

constexpr std::u16string_view kSection = u"Customize";
constexpr std::u16string_view kHistoryKey = u"EmmetAbbrHistory";
constexpr std::u16string_view kFavouritesKey = u"AbbrevFavorites";

} // namespace

EmmetController::EmmetController(EmmetWindowHost& host) : FHost(host) {}

EmmetController::~EmmetController() = default;

EmmetCommands& EmmetController::Commands()
{
    if (!FCommands)
        FCommands = std::make_unique<EmmetCommands>(FHost.SettingsFolder());
    return *FCommands;
}

std::u16string EmmetController::StatusSyntax() const
{
    return FHost.StatusSyntaxName().trimmed().toStdU16String();
}

void EmmetController::ConnectCommandHandlers()
{
    FHost.OnCommand("ExpandAbbrevAtCursorAction", [this] { ExpandAbbrevAtCursorActionExecute(); });
    FHost.OnCommand("ExpandAbbreviationAtCursorAction",
                    [this] { ExpandAbbreviationAtCursorActionExecute(); });
    FHost.OnCommand("ExpandAbbreviationAction", [this] { ExpandAbbreviationActionExecute(); });
    FHost.OnCommand("WrapWithAbbreviationAction", [this] { WrapWithAbbreviationActionExecute(); });
    for (const char* hint : {"DisplayAbbrevHintAction", "ShowAbbreviationHintAction"})
        FHost.OnCommand(hint, [this] { DisplayAbbrevHintActionExecute(); });
    for (const char* list : {"DisplayAbbrevListAction", "ShowAbbreviationListAction"})
        FHost.OnCommand(list, [this] { DisplayAbbrevListActionExecute(); });
    const struct {
        const char* item;
        void (EmmetController::*click)();
    } triggers[] = {{"emfTabTrigger", &EmmetController::emfTabTriggerClick},
                    {"emfSpaceTrigger", &EmmetController::emfSpaceTriggerClick}};
    for (const auto& t : triggers) {
        QAction* item = FHost.MenuItem(QString::fromLatin1(t.item));
        item->setEnabled(true);
        QObject::connect(item, &QAction::triggered, this, t.click);
    }
}

std::u16string EmmetController::MiscText(std::u16string_view key, std::u16string_view def) const
{
    return FHost.LanguageText(u"Misc", key, def).toStdU16String();
}

TQXMemo* EmmetController::TextMemo() const
{
    QtMemoHost* host = FHost.ActiveHost();
    return host && host->Memo() && FHost.IsTextMemoActive() ? host->Memo() : nullptr;
}

void EmmetController::DisplayAbbrevHintActionExecute()
{
    TQXMemo* memo = TextMemo();
    if (!memo)
        return;
    Commands().ShowAbbreviationHint(
        *memo, StatusSyntax(),
        [this](std::u16string_view key, std::u16string_view def) { return MiscText(key, def); });
    ReportClipError();
}

void EmmetController::DisplayAbbrevListActionExecute()
{
    if (TQXMemo* memo = TextMemo())
        EmmetCommands::ShowAbbreviationList(*memo);
}

void EmmetController::TriggerClick(const char* item, std::u16string_view key)
{
    // A checkable item has flipped its mark by the time it reports the click.
    FHost.SettingsStore().WriteBool(u"EditorMisc", key,
                                    FHost.MenuItem(QString::fromLatin1(item))->isChecked());
}

void EmmetController::emfTabTriggerClick()
{
    TriggerClick("emfTabTrigger", u"ExpandAbbreviationWithTab");
}

void EmmetController::emfSpaceTriggerClick()
{
    TriggerClick("emfSpaceTrigger", u"ExpandAbbreviationWithSpace");
}

void EmmetController::ConnectMemo(TQXMemo& memo)
{
    EmmetCommands::WindowSide side;
    side.statusSyntax = [this] { return StatusSyntax(); };
    side.macroRecording = [this] { return FHost.MacroRecording(); };
    side.favourites = [this] {
        return SplitAbbreviationList(FHost.SettingsStore().ReadString(kSection, kFavouritesKey, u""));
    };
    side.miscText = [this](std::u16string_view key, std::u16string_view def) { return MiscText(key, def); };
    side.answered = [this] { ReportClipError(); };
    Commands().ConnectMemo(memo, std::move(side));
}

void EmmetController::ReportClipError()
{
    if (!FCommands)
        return;
    const std::u16string error = FCommands->Clips().TakeError();
    if (!error.empty())
        FHost.Window().statusBar()->showMessage(Q(error));
}

bool EmmetController::ExpandAbbreviationAtCursor(TQXMemo& memo)
{
    const bool expanded = Commands().ExpandAbbreviationAtCursor(memo, StatusSyntax());
    ReportClipError();
    return expanded;
}

void EmmetController::ExpandAbbrevAtCursorActionExecute()
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host || !host->Memo() || !FHost.IsTextMemoActive())
        return;
    if (ExpandAbbreviationAtCursor(*host->Memo()))
        host->setFocus();
}

void EmmetController::ExpandAbbreviationAtCursorActionExecute()
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host || !host->Memo() || EmmetCommands::CompletionListShown(*host->Memo()))
        return;
    ExpandAbbreviationAtCursor(*host->Memo());
}

TEmmetAbbreviationForm& EmmetController::AbbrevInputForm()
{
    if (!FAbbrevInputForm) {
        TMemIniFileW& settings = FHost.SettingsStore();
        FAbbrevInputForm = new TEmmetAbbreviationForm(
            &FHost.Window(), SplitAbbreviationList(settings.ReadString(kSection, kHistoryKey, u"")),
            SplitAbbreviationList(settings.ReadString(kSection, kFavouritesKey, u"")),
            [this](const QString& text) {
                QtMemoHost* host = FHost.ActiveHost();
                if (!host || !host->Memo() || text.isEmpty())
                    return QString();
                std::u16string title;
                bool multi = false;
                return Q(Commands().AbbreviationPreview(*host->Memo(), text.toStdU16String(), true, title,
                                                        false, multi, StatusSyntax(), u"", u"", u""));
            });
        FAbbrevInputForm->OnClosed = [this] {
            TMemIniFileW& store = FHost.SettingsStore();
            store.WriteString(kSection, kHistoryKey, JoinAbbreviationList(FAbbrevInputForm->History()));
            store.WriteString(kSection, kFavouritesKey, JoinAbbreviationList(FAbbrevInputForm->Favourites()));
        };
    }
    return *FAbbrevInputForm;
}

QString EmmetController::AskAbbreviation()
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host)
        return {};
    TEmmetAbbreviationForm& form = AbbrevInputForm();
    const bool accepted = form.Execute(host->mapToGlobal(QPoint(1, 0)), FHost.Window().height());
    host->setFocus();
    return accepted ? form.Text() : QString();
}

void EmmetController::ExpandAbbreviationActionExecute()
{
    WithAskedAbbreviation([this](TQXMemo& memo, const std::u16string& abbreviation) {
        Commands().ExpandAbbreviation(memo, abbreviation, StatusSyntax());
    });
}

void EmmetController::WrapWithAbbreviationActionExecute()
{
    WithAskedAbbreviation([this](TQXMemo& memo, const std::u16string& abbreviation) {
        Commands().WrapWithAbbreviation(memo, abbreviation, StatusSyntax());
    });
}

void EmmetController::WithAskedAbbreviation(const std::function<void(TQXMemo&, const std::u16string&)>& Use)
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host || !host->Memo() || !FHost.IsTextMemoActive())
        return;
    const QString abbreviation = AskAbbreviation();
    // The popup waited for the user: the document may have gone meanwhile.
    if (abbreviation.isEmpty() || FHost.ActiveHost() != host || !host->Memo())
        return;
    Use(*host->Memo(), abbreviation.toStdU16String());
    ReportClipError();
}

} // namespace zelvo
