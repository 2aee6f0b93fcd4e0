#pragma once
// The editor's clipboard over Qt's. A copy puts the text on it three ways: as plain text
// (up to the first NUL, so other programs see the line without the line marker; lines end
// in LF, as this platform's programs expect), as our own
// MIME type with every UTF-16 unit exactly as the control wrote it, marker included, and as
// the 8-bit copy in the document's code page. A paste reads our own type when it is there,
// else another program's plain text with its line breaks made CR LF.
#include "editor/EditorClipboard.h"

#include <QMetaObject>

#include <functional>
#include <memory>
#include <string>

class QMimeData;
class QWidget;

namespace zelvo {

// The MIME type of the exact text, UTF-16 little-endian.
inline constexpr char kZelvoTextMime[] = "application/x-zelvo-utf16";
// The MIME type of a binary document's bytes, exactly as they are.
inline constexpr char kZelvoBytesMime[] = "application/x-zelvo-bytes";
// The MIME type of the 8-bit copy in a code page (the number follows "codepage=").
inline constexpr char kZelvoCodePageMimePrefix[] = "application/x-zelvo-8bit;codepage=";

class QtClipboard final : public EditorClipboard {
public:
    // Messages are shown over DialogParent (none: a window of their own).
    explicit QtClipboard(QWidget* DialogParent = nullptr);
    ~QtClipboard() override;

    // False without a GUI application, which alone has a clipboard.
    bool Open() override;
    // What was set since Open becomes the clipboard's content in one step.
    void Close() override;
    void ShowError(const std::u16string& Text) override;
    void SetText(const std::u16string& Text) override;
    void SetCodePageText(const std::string& Bytes, int CodePage) override;
    std::u16string GetText() override;
    void SetBytes(const std::string& Bytes, const std::u16string& Text) override;
    bool GetBytes(std::string& Bytes) override;
    void SetRichText(const std::string& Rtf, const std::u16string& Text) override;
    bool HasText() override;
    // Follows QClipboard::dataChanged, which reports the clipboard alone.
    void SetOnChange(std::function<void()> OnChange) override;

    // The window system's primary selection, where it has one (X11, Wayland): whether there
    // is one, the text a selection offers (put there with LF breaks) and the text a middle
    // click pastes (read with CR LF breaks, as a paste takes other programs' text).
    static bool HasPrimarySelection();
    static void SetPrimarySelection(const std::u16string& Text);
    static std::u16string PrimarySelectionText();

    // The control's CR LF breaks made LF, as other programs of this platform read text.
    static std::u16string WithLfBreaks(const std::u16string& Text);
    // Line breaks LF and CR alone made CR LF, as the control's clipboard text has them.
    static std::u16string WithCrLfBreaks(const std::u16string& Text);

private:
    QMimeData& Pending();

    QWidget* dialogParent_;
    std::unique_ptr<QMimeData> pending_;
    QMetaObject::Connection watch_;
};

} // namespace zelvo
