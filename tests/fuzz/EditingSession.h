#pragma once
// One editing session decoded from bytes: a starting document and modes, then keys, typed
// characters, mouse presses, drags and double clicks (with Shift, Ctrl and Alt), undo,
// redo, select all, fold and column-block commands, the Format menu's TAB and white-space commands,
// copy, cut, paste and smart paste (of the session's own copies and of other programs' text),
// sync edit switched on and off, the selection dropped elsewhere (moved, or with Ctrl copied),
// the text tools with parameters taken from the input (margins, widths, delimiters, counts,
// sort keys and number formats, extreme ones among them), hex-view sessions of keys, the
// wrap column, hard wrap at the right margin (word wrap switched on with it), the completion
// list opened after a pause in typing with keys given to it and its item accepted, and paint
// passes sent to a headless control as its messages; the driver's checks after every step;
// at the end undo of everything must give the starting text and redo back to where the
// session ended the text it ended with.
//
// Every editing feature joins the session's action table when it lands.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace zelvo::fuzz {

class MessageDriver;

// The starting documents; the session's first byte picks one (modulo this count), its second
// byte the modes: bit 0 word wrap, 1 overwrite, 2 column mode, 3 TAB types spaces, 4 no
// auto-indent, 5 smart backspace, 6 trailing blanks kept, 7 painted with a C-like syntax.
inline constexpr int kEditingSessionDocuments = 10;

// What a suite sets for its sessions beyond what their bytes decide: a binary document, and
// hooks: setUp runs once the document is loaded and the modes are set (a syntax definition,
// the background thread at work), afterStep after every action and every undo and redo of the
// end (the calls the thread handed over run there).
struct SessionSettings {
    // A binary document, loaded as the window opens a binary file: the text's UTF-8 bytes one
    // char each, its line breaks among them; Enter types CR and LF as chars of the row.
    bool binaryMode = false;
    // The forced wrap width (0: the control's own) set before the document is loaded, so that
    // its lines longer than that width are cut into rows from the start.
    int forcedWidth = 0;
    std::function<void(MessageDriver&)> setUp;
    std::function<void(MessageDriver&)> afterStep;
    // Texts the suite's documents call for (a page's brackets and tags), typed beside the
    // usual ones.
    std::vector<std::u16string> texts;
};

// Empty when every check held, else what broke, with the document, the modes and the actions
// so far as a MessageDriver script.
std::string RunEditingSession(const std::uint8_t* data, std::size_t size,
                              const SessionSettings& settings = {});

// A session given as what a failure reports: the document, the modes byte and the steps of a
// MessageDriver script, each step one element (SplitEditingScript cuts a reported script so).
// Empty when every check held, else what broke.
std::string RunEditingScript(std::u16string_view document, std::uint8_t modes,
                             const std::vector<std::u16string>& steps, const SessionSettings& settings = {});
std::vector<std::u16string> SplitEditingScript(std::u16string_view script);

// The fewest of a breaking session's steps found that still break it the same way (the steps
// as they are when the session holds).
std::vector<std::u16string> ShrinkEditingScript(std::u16string_view document, std::uint8_t modes,
                                                std::vector<std::u16string> steps,
                                                const SessionSettings& settings = {});
// What RunEditingSession reports for a breaking session, after the fewest of its steps found
// that still break it the same way; empty when it holds.
std::string ShrinkEditingSession(const std::uint8_t* data, std::size_t size,
                                 const SessionSettings& settings = {});

} // namespace zelvo::fuzz
