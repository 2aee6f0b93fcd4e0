// The highlighter of each document: chosen by its extension, picked in the Syntax menu, or
// switched on from the offer for a known extension; and the Syntax menu itself.
#include "app/forms/MainForm.h"
#include "platform/qt/QtText.h"

#include "editor/QXMemo.h"
#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "syntax/QXSyntax.h"
#include "textbuf/MemIni.h"
#include "ui/HighlighterList.h"
#include "ui/SyntaxChoice.h"
#include "ui/forms/HighlightersForm.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>

namespace {

// Set on a tab once the activation offer was considered for it.
constexpr char kActivateHighlighterData[] = "FActivateHighlighterData";
// The one name by which this code asks Submenu() for the Syntax menu.
constexpr char kSyntaxMenu[] = "emiSyntax";

// Used on both sides of a caption comparison, so that "Pa&scal" and "Pascal" count as equal. It
// changes its own copy only.
QString WithoutHotKey(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

// The loader of definitions is created at the first need and then shared by the choosers, each of
// which is made for a single operation. The callbacks use this window for texts and messages, so a
// chooser must not live longer than the window.
zelvo::SyntaxChooser TMainForm::MakeSyntaxChooser()
{
    if (!FSyntax)
        FSyntax = std::make_unique<TQXSyntax>();
    zelvo::SyntaxChooser chooser(*FSettings, FSettingsFolder, *FSyntax);
    chooser.OnReadText = [this](std::u16string_view section, std::u16string_view key,
                                std::u16string_view def) {
        std::u16string text;
        ReadWideString(section, key, def, text);
        return text;
    };
    chooser.OnLoadError = [this](const std::u16string& message) {
        Prompt(QString(), Q(message), mbOK, mtConfirmation);
    };
    return chooser;
}

// Lets the chooser pick by extension, then brings the status name and, if asked, the menu into
// line. The text in statusName is handed to the chooser and replaced by the resulting status; for
// a null memo it is left as it was.
void TMainForm::SetSyntaxForExt(TQXMemo* memo, const std::u16string& extension, bool checkMenu,
                                std::u16string* statusName)
{
    if (!memo)
        return;
    // Whoever set the document up decides when it paints again.
    const bool refresh = memo->LetRefresh();
    zelvo::SyntaxChooser chooser = MakeSyntaxChooser();
    zelvo::SyntaxChoiceResult choice = chooser.SetSyntaxForExt(extension, *memo, FOpenAs == zelvo::oaASCII,
                                                               statusName ? *statusName : std::u16string());
    // Puts back the value saved before the choice, whatever the chooser did to it meanwhile. A
    // caller that had painting switched off therefore still has it off and must switch it on
    // itself.
    memo->SetLetRefresh(refresh);
    if (statusName)
        *statusName = choice.status;
    // The menu is left alone when the user's own pick stays in force or the caller did not ask for
    // a mark. The status name above has been delivered by then.
    if (choice.manual || !checkMenu)
        return;
    // The old caption is needed to find the item to uncheck, so it is overwritten only after that.
    // No item is marked for terminal mode.
    if (choice.terminal) {
        if (QAction* item = FindSyntaxMenuCaption(FSyntaxCaption); item && item->isChecked())
            item->setChecked(false);
        FSyntaxCaption = Q(choice.status);
        return;
    }
    MarkSyntaxMenu(memo);
}

// Goes from the document's syntax type to the item with that name, and stores the item's caption
// for the next refill. Checking an item from code does not emit triggered, so the document's
// highlighter is neither installed again nor flagged as manual.
void TMainForm::MarkSyntaxMenu(const TQXMemo* memo)
{
    // A null memo is treated like a document without a highlighter: the empty type matches no item
    // and the present mark is removed.
    const std::u16string type = memo ? memo->DocumentState().FSyntaxType : std::u16string();
    if (QAction* item = type == u"Terminal" ? nullptr : FindSyntaxMenuItem(Q(type))) {
        FSyntaxCaption = item->text();
        item->setChecked(true);
    } else if (QAction* checked = FSyntaxGroup ? FSyntaxGroup->checkedAction() : nullptr) {
        // No item stands for the document's highlighter: none is marked rather than the last one.
        checked->setChecked(false);
    }
}

// Searches by the name kept in the item's data, ignoring letter case. Items without a name, such
// as the one that opens the dialog, are passed over, so an empty hint gives null.
QAction* TMainForm::FindSyntaxMenuItem(const QString& hint) const
{
    for (QAction* item : Submenu(QString::fromLatin1(kSyntaxMenu))->actions())
        if (!item->isSeparator() && !item->data().toString().isEmpty() &&
            item->data().toString().compare(hint, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Searches by visible text, without hot keys and letter case. Use it for a remembered caption; for
// a highlighter's name use FindSyntaxMenuItem, as the two texts can differ.
QAction* TMainForm::FindSyntaxMenuCaption(const QString& caption) const
{
    const QString wanted = WithoutHotKey(caption);
    for (QAction* item : Submenu(QString::fromLatin1(kSyntaxMenu))->actions())
        if (!item->isSeparator() && WithoutHotKey(item->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Throws all items away and builds the menu anew: plain text, the enabled highlighters, a
// separator and the dialog item. Old QAction pointers are dead after the clear, which is why the
// earlier choice is carried over as a caption.
void TMainForm::FillSyntaxMenu()
{
    QMenu* menu = Submenu(QString::fromLatin1(kSyntaxMenu));
    const QString remembered = FSyntaxCaption;
    menu->clear();
    // Created on the first fill only and kept from then on. Optional exclusion is needed because
    // the menu may show no mark at all.
    if (!FSyntaxGroup) {
        FSyntaxGroup = new QActionGroup(menu);
        FSyntaxGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    // The catalogue is read once, and only when there is a settings folder. Without it the
    // captions below are the bare names.
    if (!FSyntaxIni && !FSettingsFolder.empty())
        FSyntaxIni = std::make_unique<TMemIniFileW>(FSettingsFolder + u"/Syntax/_list.ver",
                                                    zelvo::TextEncoding::Utf16LE);
    // Name and caption are kept apart: the catalogue's text is shown, while the name goes into the
    // data, where FindSyntaxMenuItem and SyntaxFromCaption read it.
    auto addItems = [&](const zelvo::SyntaxMenuList& list) {
        for (const std::u16string& name : list.names) {
            const std::u16string caption = FSyntaxIni ? FSyntaxIni->ReadString(name, u"Name", name) : name;
            QAction* item = menu->addAction(Q(caption));
            item->setData(Q(name));
            item->setCheckable(true);
            FSyntaxGroup->addAction(item);
        }
    };
    std::u16string plain;
    ReadWideString(u"Templates", u"0001", u"Text file", plain);
    addItems(zelvo::AddSyntaxItems(plain));
    const zelvo::SyntaxMenuList enabled =
        zelvo::AddSyntaxItems(FSettings->ReadString(u"Syntaxlist", u"List", u""));
    // The settings are written only when cleaning altered the list, and List and Count change
    // together.
    if (enabled.changed) {
        FSettings->WriteString(u"Syntaxlist", u"List", enabled.cleaned);
        FSettings->WriteInteger(u"Syntaxlist", u"Count", enabled.count);
    }
    addItems(enabled);
    menu->addSeparator();
    std::u16string dialog;
    ReadWideString(u"Convert", u"007", u"Highlighters...", dialog);
    QAction* highlighters = menu->addAction(Q(dialog));
    highlighters->setObjectName(QStringLiteral("HighlightersItem"));
    connect(highlighters, &QAction::triggered, this, &TMainForm::HighlightersItemClick);
    // The group stays while its items are replaced, so this line meets an existing connection on
    // each later fill. Qt::UniqueConnection keeps it single; otherwise a click would install the
    // highlighter once per fill.
    connect(FSyntaxGroup, &QActionGroup::triggered, this, &TMainForm::SyntaxMenuItemClick,
            Qt::UniqueConnection);
    menu->menuAction()->setEnabled(true);
    // Finding the caption again leads through the whole click handler, so the active document gets
    // the highlighter anew and counts as set by hand. If the caption is empty or no longer in the
    // menu, the text for none takes its place.
    if (QAction* item = remembered.isEmpty() ? nullptr : FindSyntaxMenuCaption(remembered)) {
        item->setChecked(true);
        SyntaxMenuItemClick(item);
    } else {
        std::u16string none;
        ReadWideString(u"Misc", u"024", u"(None)", none);
        FSyntaxCaption = Q(none);
    }
}

// Installs the item's highlighter in the active editor and flags it as the user's choice.
// FillSyntaxMenu calls it directly, and PromptActivateHighlighter reaches it through the item's
// trigger().
void TMainForm::SyntaxMenuItemClick(QAction* item)
{
    zelvo::QtMemoHost* host = GetMemoControl(-1);
    if (!host || !item)
        return;
    TQXMemo* memo = host->Memo();
    SetMemoSyntax(item, memo);
    memo->SetManualHighlighter(true);
}

// Without an item the remembered caption decides, which applies the last choice to a memo. The
// caption is stored before the highlighter is installed.
void TMainForm::SetMemoSyntax(QAction* item, TQXMemo* memo)
{
    if (!memo)
        return;
    const QString caption = item ? item->text() : FSyntaxCaption;
    const QString name = SyntaxFromCaption(caption);
    FSyntaxCaption = caption;
    MakeSyntaxChooser().SetMemoSyntax(*memo, name.toStdU16String());
    // A click on the marked item has just unchecked it, as the group allows that; this restores
    // the mark.
    if (item)
        item->setChecked(true);
}

// First the item's stored name, else the caption unchanged. Then the special captions take
// precedence: by the English defaults, "Text file" becomes "PlainText" and "ASCII" becomes
// "Terminal", even when an item was found. They are compared exactly, unlike in the item search.
QString TMainForm::SyntaxFromCaption(const QString& s) const
{
    QString result = s;
    if (const QAction* item = FindSyntaxMenuCaption(s))
        result = item->data().toString();
    auto text = [this](std::u16string_view section, std::u16string_view key, std::u16string_view def) {
        std::u16string value;
        ReadWideString(section, key, def, value);
        return Q(value);
    };
    if (s == text(u"Templates", u"0001", u"Text file") || s == text(u"Options Plain", u"001", u""))
        return QStringLiteral("PlainText");
    if (s == text(u"Templates", u"0002", u"ASCII") || s == text(u"Options Ascii", u"001", u""))
        return QStringLiteral("Terminal");
    return result;
}

void TMainForm::PromptActivateHighlighter(zelvo::QtMemoHost* sheet, TQXMemo* memo)
{
    if (!sheet || !memo || sheet->property(kActivateHighlighterData).toInt() == 1 ||
        !FSettings->ReadBool(u"EditorMisc", u"ActivateHighlighterOnUnknownExt", true))
        return;
    // From here on the tab counts as asked, whichever check below ends the method. The activation
    // setting comes before this, so switching it on later still gives the tab its offer.
    sheet->setProperty(kActivateHighlighterData, 1);
    zelvo::SyntaxChooser chooser = MakeSyntaxChooser();
    // An empty settings folder must end the method here, since the catalogue's path is built from
    // it and the catalogue is dereferenced below.
    if (memo->SyntaxStyles() || chooser.IsLargeFile(*memo) || FSettingsFolder.empty())
        return;
    if (!FSyntaxIni)
        FSyntaxIni = std::make_unique<TMemIniFileW>(FSettingsFolder + u"/Syntax/_list.ver",
                                                    zelvo::TextEncoding::Utf16LE);
    const std::u16string candidate = zelvo::ActivationCandidate(*FSyntaxIni, memo->FilePath());
    if (candidate.empty())
        return;
    // Plain text is offered only if its highlighting is enabled in the settings, which by default
    // it is not.
    if (candidate == u"PlainText" && !FSettings->ReadBool(u"Text", u"TextHighlightEnabled", false))
        return;
    // The candidate appears in brackets below the question, as in "[Pascal]". When the setting is
    // off, the steps below run unasked.
    if (FSettings->ReadBool(u"EditorMisc", u"PromptToActivateHighlighter", true)) {
        std::u16string question;
        ReadWideString(u"Messages", u"173", u"", question);
        if (Prompt(QString(), Q(question) + QStringLiteral("\r\n\r\n[") + Q(candidate) + QStringLiteral("]"),
                   mbYes | mbNo, mtConfirmation) != mrYes)
            return;
    }
    // Both settings are updated before the refill: the new menu is built from the stored list, and
    // only then is there an item to trigger.
    zelvo::AddSyntaxToList(*FSettings, candidate);
    zelvo::AssignSyntaxExtensions(*FSettings, FSyntaxIni->ReadString(candidate, u"Extensions", u""),
                                  candidate);
    FillSyntaxMenu();
    // By its name: the caption the catalogue gives it may differ from the name.
    if (QAction* item = FindSyntaxMenuItem(Q(candidate)))
        item->trigger();
}

// The dialog runs modally on a list built from the same settings and loader. The refill afterwards
// does not depend on how it was closed.
void TMainForm::HighlightersItemClick()
{
    if (!FSyntax)
        FSyntax = std::make_unique<TQXSyntax>();
    zelvo::HighlighterList list(*FSettings, FSettingsFolder, *FSyntax);
    THighlightersForm dialog(
        list,
        [this](std::u16string_view section, std::u16string_view key, std::u16string_view def) {
            std::u16string value;
            ReadWideString(section, key, def, value);
            return Q(value.empty() ? std::u16string(def) : value);
        },
        this);
    dialog.exec();
    FillSyntaxMenu();
}
