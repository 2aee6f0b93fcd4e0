#pragma once
// The main window's abbreviation commands: expanding the abbreviation before the caret (Shift+
// Enter, and Tab or Space in the editor), expanding or wrapping with one typed into the popup
// (Ctrl+comma, Shift+Ctrl+comma), the preview the editor asks for, the Emmet entries of
// the completion list, the hint and the list of Format > Abbreviations, and the switches of
// the keys that expand. Clips of the clip file come first, the expander second
// (EmmetCommands). It reaches the window only through its EmmetWindowHost.
#include <QObject>

#include <functional>
#include <memory>
#include <string>

class TEmmetAbbreviationForm;
class TQXMemo;

namespace zelvo {

class EmmetCommands;
class EmmetWindowHost;

class EmmetController final : public QObject {
    Q_OBJECT
public:
    explicit EmmetController(EmmetWindowHost& host);
    ~EmmetController() override;

    void ConnectCommandHandlers();
    // The editor's questions: an expansion at its caret, a preview, completion entries.
    void ConnectMemo(TQXMemo& memo);

    void ExpandAbbrevAtCursorActionExecute();
    void ExpandAbbreviationAtCursorActionExecute();
    void ExpandAbbreviationActionExecute();
    void WrapWithAbbreviationActionExecute();
    // The balloon previewing the abbreviation before the caret; nothing when it expands to
    // nothing.
    void DisplayAbbrevHintActionExecute();
    // The editor's completion list of Emmet abbreviations, snippets and clips.
    void DisplayAbbrevListActionExecute();
    // Tab or Space expands an abbreviation: the item's mark flipped and kept in the settings,
    // which open editors take at the next apply.
    void emfTabTriggerClick();
    void emfSpaceTriggerClick();
    // The abbreviation before the caret of the editor, expanded; True when something went in.
    bool ExpandAbbreviationAtCursor(TQXMemo& memo);
    EmmetCommands& Commands();
    // The popup, made on first use (tests drive it).
    TEmmetAbbreviationForm& AbbrevInputForm();

private:
    // The popup shown at the editor's top left; the abbreviation accepted, or empty.
    QString AskAbbreviation();
    // Asks for an abbreviation and, when one is accepted, hands it to Use with the editor.
    void WithAskedAbbreviation(const std::function<void(TQXMemo&, const std::u16string&)>& Use);
    void ReportClipError();
    std::u16string StatusSyntax() const;
    std::u16string MiscText(std::u16string_view key, std::u16string_view def) const;
    // The text editor in front, else none.
    TQXMemo* TextMemo() const;
    void TriggerClick(const char* item, std::u16string_view key);

    EmmetWindowHost& FHost;
    std::unique_ptr<EmmetCommands> FCommands;
    TEmmetAbbreviationForm* FAbbrevInputForm = nullptr;
};

} // namespace zelvo
