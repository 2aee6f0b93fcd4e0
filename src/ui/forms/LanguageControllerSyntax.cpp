// The highlighter of each document: chosen by its extension, picked in the Syntax menu, or
// switched on from the offer for a known extension; and the Syntax menu itself.
#include "ui/forms/LanguageController.h"

#include "ui/forms/LanguageWindowHost.h"
#include "platform/qt/QtText.h"

#include "platform/FileIO.h"
#include "platform/qt/QtMemoHost.h"
#include "syntax/QXSyntax.h"
#include "textbuf/MemIni.h"
#include "ui/HighlighterList.h"
#include "ui/SyntaxChoice.h"
#include "ui/SyntaxDocument.h"
#include "ui/forms/HighlightersForm.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>

namespace zelvo {

namespace {

// Set on a tab once the activation offer was considered for it.
constexpr char kActivateHighlighterData[] = "FActivateHighlighterData";
// Name under which the window's Submenu() finds the Syntax menu; filling it and both item searches
// go through this name, so they work on the same menu.
constexpr char kSyntaxMenu[] = "emiSyntax";

// Removes each ampersand, so "&Pascal" becomes "Pascal". A doubled one goes too, which does no
// harm in a comparison where both sides are stripped. The parameter is a copy, so the caller's
// caption keeps its hot key.
QString WithoutHotKey(QString caption)
{
    return caption.remove(QLatin1Char('&'));
}

} // namespace

// Reads the catalogue on the first call that finds a settings folder. While the folder is empty
// the result is null and a later call tries again; once read, the same object is returned without
// looking at the file again. The controller keeps ownership of it.
TMemIniFileW* LanguageController::SyntaxCatalogue()
{
    if (!FSyntaxIni && !FHost.SettingsFolder().empty())
        FSyntaxIni = std::make_unique<TMemIniFileW>(FHost.SettingsFolder() + u"/Syntax/_list.ver",
                                                    TextEncoding::Utf16LE);
    return FSyntaxIni.get();
}

// Builds a fresh chooser for one operation, while the definition loader is created once and handed
// to each of them. The callbacks capture this controller, so a chooser must not outlive it.
SyntaxChooser LanguageController::MakeSyntaxChooser()
{
    if (!FSyntax)
        FSyntax = std::make_unique<TQXSyntax>();
    SyntaxChooser chooser(FHost.SettingsStore(), FHost.SettingsFolder(), *FSyntax);
    chooser.OnReadText = [this](std::u16string_view section, std::u16string_view key,
                                std::u16string_view def) {
        std::u16string text;
        ReadWideString(section, key, def, text);
        return text;
    };
    chooser.OnLoadError = [this](const std::u16string& message) {
        FHost.Prompt(QString(), Q(message), mbOK, mtConfirmation);
    };
    // Whether the settings are held is asked here, once, and goes into the import as a fixed
    // value. A chooser kept while that state changes would go on with the old answer, so make a
    // new one for each operation.
    chooser.OnImportSyntaxColors =
        ThemeFileImport(FHost.SettingsStore(), FHost.SettingsFolder(), !FHost.SettingsHeld());
    return chooser;
}

// The document does the choosing; this method passes in the settings and carries the result to the
// status name and the menu. statusName works both ways: its incoming text goes to the choice, and
// the outcome replaces it even when the menu is left alone. If the memo has no document,
// statusName stays untouched.
void LanguageController::SetSyntaxForExt(TQXMemo* memo, const std::u16string& extension, bool checkMenu,
                                         std::u16string* statusName)
{
    const std::unique_ptr<SyntaxDocument> document = SyntaxDocumentOf(memo);
    if (!document)
        return;
    SyntaxChooser chooser = MakeSyntaxChooser();
    SyntaxChoiceResult choice = document->SetSyntaxForExt(chooser, extension, FHost.OpensAsASCII(),
                                                          statusName ? *statusName : std::u16string());
    if (statusName)
        *statusName = choice.status;
    // With a highlighter the user picked, the extension decided nothing, so the menu mark and the
    // remembered caption stay as they are.
    if (choice.manual || !checkMenu)
        return;
    // Terminal mode has no item to mark. The item of the old caption is unchecked before the
    // caption is replaced, because the search needs the old text.
    if (choice.terminal) {
        if (QAction* item = FindSyntaxMenuCaption(FSyntaxCaption); item && item->isChecked())
            item->setChecked(false);
        FSyntaxCaption = Q(choice.status);
        return;
    }
    MarkSyntaxMenu(memo);
}

// Looks the item up by the highlighter's name and remembers its caption, which FillSyntaxMenu
// later uses to find it again. setChecked does not emit triggered, so marking an item never runs
// SyntaxMenuItemClick and does not turn the document's choice into a manual one.
void LanguageController::MarkSyntaxMenu(TQXMemo* memo)
{
    const std::unique_ptr<SyntaxDocument> document = SyntaxDocumentOf(memo);
    // A memo without a document gives an empty type. FindSyntaxMenuItem passes over items without
    // a name, so nothing matches and the old mark is cleared.
    const std::u16string type = document ? document->SyntaxType() : std::u16string();
    if (QAction* item = type == u"Terminal" ? nullptr : FindSyntaxMenuItem(Q(type))) {
        FSyntaxCaption = item->text();
        item->setChecked(true);
    } else if (QAction* checked = FSyntaxGroup ? FSyntaxGroup->checkedAction() : nullptr) {
        // No item stands for the document's highlighter: none is marked rather than the last one.
        checked->setChecked(false);
    }
}

// Compares the name stored as the item's data, not the visible text, so a translated or prettier
// caption does not matter. The dialog item at the end has no data and is skipped, and an empty
// hint finds nothing.
QAction* LanguageController::FindSyntaxMenuItem(const QString& hint) const
{
    for (QAction* item : FHost.Submenu(QString::fromLatin1(kSyntaxMenu))->actions())
        if (!item->isSeparator() && !item->data().toString().isEmpty() &&
            item->data().toString().compare(hint, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Compares visible texts with the ampersands taken out of both, so "&Pascal" is found by "pascal".
// The first match in menu order wins.
QAction* LanguageController::FindSyntaxMenuCaption(const QString& caption) const
{
    const QString wanted = WithoutHotKey(caption);
    for (QAction* item : FHost.Submenu(QString::fromLatin1(kSyntaxMenu))->actions())
        if (!item->isSeparator() && WithoutHotKey(item->text()).compare(wanted, Qt::CaseInsensitive) == 0)
            return item;
    return nullptr;
}

// Clearing the menu deletes the items it owns, so no QAction pointer to an old item may be used
// after this call. The choice survives only as caption text.
void LanguageController::FillSyntaxMenu()
{
    QMenu* menu = FHost.Submenu(QString::fromLatin1(kSyntaxMenu));
    const QString remembered = FSyntaxCaption;
    menu->clear();
    // The group is created once and outlives each refill. Its optional exclusion allows one marked
    // item at most, or none, which MarkSyntaxMenu needs for a document without an item.
    if (!FSyntaxGroup) {
        FSyntaxGroup = new QActionGroup(menu);
        FSyntaxGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    }
    TMemIniFileW* catalogue = SyntaxCatalogue();
    // Each item shows the catalogue's Name entry and keeps the highlighter's own name as data;
    // without a catalogue or an entry the name serves as both.
    auto addItems = [&](const SyntaxMenuList& list) {
        for (const std::u16string& name : list.names) {
            const std::u16string caption = catalogue ? catalogue->ReadString(name, u"Name", name) : name;
            QAction* item = menu->addAction(Q(caption));
            item->setData(Q(name));
            item->setCheckable(true);
            FSyntaxGroup->addAction(item);
        }
    };
    // The plain text entry comes first and takes the language's text as its name;
    // SyntaxFromCaption turns that text into "PlainText".
    std::u16string plain;
    ReadWideString(u"Templates", u"0001", u"Text file", plain);
    addItems(AddSyntaxItems(plain));
    const SyntaxMenuList enabled =
        AddSyntaxItems(FHost.SettingsStore().ReadString(u"Syntaxlist", u"List", u""));
    // List and Count are written together, so that the stored number fits the cleaned list.
    if (enabled.changed) {
        FHost.SettingsStore().WriteString(u"Syntaxlist", u"List", enabled.cleaned);
        FHost.SettingsStore().WriteInteger(u"Syntaxlist", u"Count", enabled.count);
    }
    addItems(enabled);
    menu->addSeparator();
    std::u16string dialog;
    ReadWideString(u"Convert", u"007", u"Highlighters...", dialog);
    QAction* highlighters = menu->addAction(Q(dialog));
    highlighters->setObjectName(QStringLiteral("HighlightersItem"));
    connect(highlighters, &QAction::triggered, this, &LanguageController::HighlightersItemClick);
    // The group survives a refill, so a plain connect would add one more connection each time, and
    // after three fills a single click would run the slot three times. The dialog item is new on
    // each fill and stays outside the group, so it needs no such guard.
    connect(FSyntaxGroup, &QActionGroup::triggered, this, &LanguageController::SyntaxMenuItemClick,
            Qt::UniqueConnection);
    menu->menuAction()->setEnabled(true);
    // The remembered item is not just marked: the click handler installs its highlighter in the
    // active document again and flags the choice as manual. On the first fill, or when the
    // highlighter has left the list, the caption falls back to the text for none.
    if (QAction* item = remembered.isEmpty() ? nullptr : FindSyntaxMenuCaption(remembered)) {
        item->setChecked(true);
        SyntaxMenuItemClick(item);
    } else {
        std::u16string none;
        ReadWideString(u"Misc", u"024", u"(None)", none);
        FSyntaxCaption = Q(none);
    }
}

// Reached by a click, by FillSyntaxMenu and by the trigger() in PromptActivateHighlighter. It
// works on the active tab, and does nothing while there is none.
void LanguageController::SyntaxMenuItemClick(QAction* item)
{
    QtMemoHost* host = FHost.ActiveHost();
    if (!host || !item)
        return;
    TQXMemo* memo = host->Memo();
    SetMemoSyntax(item, memo);
    if (const std::unique_ptr<SyntaxDocument> document = SyntaxDocumentOf(memo))
        document->SetManualHighlighter(true);
    FHost.HighlighterChanged();
}

// A null item means the highlighter of the remembered caption. The caption is turned into a name
// first, since the document is given names and not menu texts.
void LanguageController::SetMemoSyntax(QAction* item, TQXMemo* memo)
{
    const std::unique_ptr<SyntaxDocument> document = SyntaxDocumentOf(memo);
    if (!document)
        return;
    const QString caption = item ? item->text() : FSyntaxCaption;
    const QString name = SyntaxFromCaption(caption);
    FSyntaxCaption = caption;
    SyntaxChooser chooser = MakeSyntaxChooser();
    document->SetMemoSyntax(chooser, name.toStdU16String());
    // Clicking the item already marked unchecks it under the optional exclusion, so the mark is
    // set again here.
    if (item)
        item->setChecked(true);
}

// Takes the name stored with the matching item, or the caption itself when no item has it. The
// texts for plain text and terminal mode are tested afterwards and override that result: with the
// English defaults "Text file" gives "PlainText" and "ASCII" gives "Terminal". These tests are
// exact, with letter case and ampersands counting.
QString LanguageController::SyntaxFromCaption(const QString& s) const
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

void LanguageController::PromptActivateHighlighter(QtMemoHost* sheet, TQXMemo* memo)
{
    const std::unique_ptr<SyntaxDocument> document = SyntaxDocumentOf(memo);
    if (!sheet || !document || sheet->property(kActivateHighlighterData).toInt() == 1 ||
        !FHost.SettingsStore().ReadBool(u"EditorMisc", u"ActivateHighlighterOnUnknownExt", true))
        return;
    // Set before the remaining checks, so a tab without a candidate, or one where the user said
    // no, is not asked again. The setting is tested earlier, so a tab seen while the offer was off
    // can still get it later.
    sheet->setProperty(kActivateHighlighterData, 1);
    SyntaxChooser chooser = MakeSyntaxChooser();
    // The test for an empty settings folder also guarantees that SyntaxCatalogue() is not null
    // when it is dereferenced next.
    if (document->HasSyntaxStyles() || document->IsLargeFile(chooser) || FHost.SettingsFolder().empty())
        return;
    TMemIniFileW& catalogue = *SyntaxCatalogue();
    const std::u16string candidate = ActivationCandidate(catalogue, document->FilePath());
    if (candidate.empty())
        return;
    if (candidate == u"PlainText" && !FHost.SettingsStore().ReadBool(u"Text", u"TextHighlightEnabled", false))
        return;
    // With this setting off the highlighter is switched on without a question. Any answer but Yes
    // leaves the highlighter list and the extensions unchanged.
    if (FHost.SettingsStore().ReadBool(u"EditorMisc", u"PromptToActivateHighlighter", true)) {
        std::u16string question;
        ReadWideString(u"Messages", u"173", u"", question);
        if (FHost.Prompt(QString(),
                         Q(question) + QStringLiteral("\r\n\r\n[") + Q(candidate) + QStringLiteral("]"),
                         mbYes | mbNo, mtConfirmation) != mrYes)
            return;
    }
    // The list must be extended before the refill, because FillSyntaxMenu reads it from the
    // settings and would otherwise create no item for the candidate.
    AddSyntaxToList(FHost.SettingsStore(), candidate);
    AssignSyntaxExtensions(FHost.SettingsStore(), catalogue.ReadString(candidate, u"Extensions", u""),
                           candidate);
    // The item is searched only after the refill, which replaces all items. Triggering it goes
    // through the group to SyntaxMenuItemClick, just like a click.
    FillSyntaxMenu();
    // By its name: the caption the catalogue gives it may differ from the name.
    if (QAction* item = FindSyntaxMenuItem(Q(candidate)))
        item->trigger();
}

// The dialog's texts fall back to the given default when the language yields an empty one. The
// menu is refilled however the dialog was closed, as its result is not looked at.
void LanguageController::HighlightersItemClick()
{
    if (!FSyntax)
        FSyntax = std::make_unique<TQXSyntax>();
    HighlighterList list(FHost.SettingsStore(), FHost.SettingsFolder(), *FSyntax);
    THighlightersForm dialog(
        list,
        [this](std::u16string_view section, std::u16string_view key, std::u16string_view def) {
            std::u16string value;
            ReadWideString(section, key, def, value);
            return Q(value.empty() ? std::u16string(def) : value);
        },
        &FHost.Window());
    dialog.exec();
    FillSyntaxMenu();
}

} // namespace zelvo
