/*
 * Translates between shortcut values, which hold a virtual-key code plus modifier bits, and Qt key
 * combinations. Both directions share the modifier and keypad tables, while the main-key table
 * serves only the way to Qt; the way back gets those codes from VirtualKeyForQtKey. A key without
 * a counterpart becomes Qt::Key_unknown one way and kNoShortCut the other, and the list built for
 * an action leaves such entries out.
 */
#include "app/forms/ShortcutKeys.h"

#include "editor/EditorMessages.h"
#include "platform/qt/QtMemoHost.h"

namespace zelvo {

namespace {

struct KeyPair {
    int vk;
    Qt::Key key;
};

// Keys whose codes are not in a run of letters, digits or function keys.
constexpr KeyPair kKeys[] = {
    {VK_BACK, Qt::Key_Backspace},
    {VK_TAB, Qt::Key_Tab},
    {VK_RETURN, Qt::Key_Return},
    {VK_ESCAPE, Qt::Key_Escape},
    {VK_SPACE, Qt::Key_Space},
    {VK_PRIOR, Qt::Key_PageUp},
    {VK_NEXT, Qt::Key_PageDown},
    {VK_END, Qt::Key_End},
    {VK_HOME, Qt::Key_Home},
    {VK_LEFT, Qt::Key_Left},
    {VK_UP, Qt::Key_Up},
    {VK_RIGHT, Qt::Key_Right},
    {VK_DOWN, Qt::Key_Down},
    {VK_INSERT, Qt::Key_Insert},
    {VK_DELETE, Qt::Key_Delete},
    {VK_PAUSE, Qt::Key_Pause},
    {VK_OEM_1, Qt::Key_Semicolon},
    {VK_OEM_PLUS, Qt::Key_Equal},
    {VK_OEM_COMMA, Qt::Key_Comma},
    {VK_OEM_MINUS, Qt::Key_Minus},
    {VK_OEM_PERIOD, Qt::Key_Period},
    {VK_OEM_2, Qt::Key_Slash},
    {VK_OEM_3, Qt::Key_QuoteLeft},
    {VK_OEM_4, Qt::Key_BracketLeft},
    {VK_OEM_5, Qt::Key_Backslash},
    {VK_OEM_6, Qt::Key_BracketRight},
    {VK_OEM_7, Qt::Key_Apostrophe},
};

// The number pad's signs; its digits follow Qt::Key_0.
constexpr KeyPair kKeypad[] = {
    {VK_MULTIPLY, Qt::Key_Asterisk}, {VK_ADD, Qt::Key_Plus},     {VK_SUBTRACT, Qt::Key_Minus},
    {VK_DECIMAL, Qt::Key_Period},    {VK_DIVIDE, Qt::Key_Slash},
};

struct ModifierPair {
    TShortCut bit;
    Qt::KeyboardModifier modifier;
};

constexpr ModifierPair kModifiers[] = {
    {scShift, Qt::ShiftModifier}, {scCtrl, Qt::ControlModifier}, {scAlt, Qt::AltModifier}};

} // namespace

QKeyCombination KeyCombinationOf(TShortCut shortcut)
{
    const int vk = ShortCutKey(shortcut);
    Qt::KeyboardModifiers modifiers;
    for (const ModifierPair& p : kModifiers)
        if (shortcut & p.bit)
            modifiers |= p.modifier;
    auto key = Qt::Key_unknown;
    // Each run relies on both sides numbering its keys consecutively: VK_F5 is VK_F1 + 4, so it
    // gives Qt::Key_F1 + 4, which is Qt::Key_F5.
    if (vk >= 'A' && vk <= 'Z')
        key = static_cast<Qt::Key>(Qt::Key_A + (vk - 'A'));
    else if (vk >= '0' && vk <= '9')
        key = static_cast<Qt::Key>(Qt::Key_0 + (vk - '0'));
    else if (vk >= VK_F1 && vk <= VK_F24)
        key = static_cast<Qt::Key>(Qt::Key_F1 + (vk - VK_F1));
    else if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9)
        key = static_cast<Qt::Key>(Qt::Key_0 + (vk - VK_NUMPAD0));
    for (const KeyPair& p : kKeys)
        if (p.vk == vk)
            key = p.key;
    for (const KeyPair& p : kKeypad)
        if (p.vk == vk)
            key = p.key;
    // VK_NUMPAD5 and '5' both gave Qt::Key_5 above; this flag alone keeps them apart.
    if ((vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) || (vk >= VK_MULTIPLY && vk <= VK_DIVIDE))
        modifiers |= Qt::KeypadModifier;
    // The modifiers are dropped as well. VK_SEPARATOR ends here: it lies within the keypad range
    // above but has no table entry.
    if (key == Qt::Key_unknown)
        return QKeyCombination(Qt::Key_unknown);
    return QKeyCombination(modifiers, key);
}

TShortCut ShortCutOf(QKeyCombination combination)
{
    const Qt::KeyboardModifiers m = combination.keyboardModifiers();
    // kModifiers has no bit for Meta, so without this test Meta+S would come back as plain S.
    if (m & Qt::MetaModifier)
        return kNoShortCut;
    const Qt::Key key = combination.key();
    int vk = 0;
    // With the flag set, 5 gives VK_NUMPAD0 + 5 rather than the main keyboard's code.
    if (m & Qt::KeypadModifier) {
        if (key >= Qt::Key_0 && key <= Qt::Key_9)
            vk = VK_NUMPAD0 + (key - Qt::Key_0);
        for (const KeyPair& p : kKeypad)
            if (p.key == key)
                vk = p.vk;
        if (key == Qt::Key_Comma)
            vk = VK_DECIMAL; // where the layout's decimal sign is a comma
    }
    // Also reached by keypad keys that matched nothing above, such as Enter or the arrows.
    if (!vk)
        vk = VirtualKeyForQtKey(key);
    if (vk <= 0 || vk > 0xFF)
        return kNoShortCut;
    auto s = static_cast<TShortCut>(vk);
    for (const ModifierPair& p : kModifiers)
        if (m & p.modifier)
            s |= p.bit;
    return s;
}

QList<QKeySequence> KeySequencesOf(const CommandShortcuts& shortcuts)
{
    QList<QKeySequence> sequences;
    for (const TShortCut s : {shortcuts.primary, shortcuts.secondary}) {
        const QKeyCombination key = KeyCombinationOf(s);
        // An unset or unmapped primary is skipped, so the secondary can be the first entry.
        if (s != kNoShortCut && key.key() != Qt::Key_unknown)
            sequences.append(QKeySequence(key));
    }
    return sequences;
}

} // namespace zelvo
