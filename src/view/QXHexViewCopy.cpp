// The hex view's selection copied as display characters, source arrays, HTML or RTF.
#include "view/QXHexView.h"

#include "commands/ClipboardOpen.h"
#include "editor/EditorClipboard.h"
#include "view/MemoViewState.h"

#include <ctime>

namespace {

// The date and time as the user's locale writes them.
std::u16string NowText()
{
    char buf[128] = {};
    const std::time_t t = std::time(nullptr);
    std::tm tm{};
    localtime_r(&t, &tm);
    // strftime returns 0 when the text does not fit buf, and the result is then an empty string.
    const std::size_t n = std::strftime(buf, sizeof buf, "%x %X", &tm);
    return {buf, buf + n};
}

std::uint32_t Rgb(TColor c)
{
    // A stored 0x00FF8000 (blue FF, green 80, red 00) comes out as 0x0080FF, red in the high byte.
    const auto v = static_cast<std::uint32_t>(ColorToRGB(c));
    // Colours are stored blue-green-red from the low byte up.
    return ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
}

} // namespace

std::u16string TQXHexView::CopyAsText(CopyKind Kind)
{
    using zelvo::hexcopy::ArrayFormat;
    // CopySource fills in the units, their characters and the row layout but neither path nor
    // time, so both are set here on the local copy.
    zelvo::hexcopy::Selection s = CopySource();
    s.path = FHost.FilePath();
    s.dateTime = NowText();
    switch (Kind) {
    case CopyKind::Ansi:
        return zelvo::hexcopy::FormattedChars(s.chars, FBytesPerRow, u"");
    case CopyKind::C:
        return zelvo::hexcopy::SourceArray(ArrayFormat::C, s);
    case CopyKind::CSharp:
        return zelvo::hexcopy::SourceArray(ArrayFormat::CSharp, s);
    case CopyKind::Java:
        return zelvo::hexcopy::SourceArray(ArrayFormat::Java, s);
    case CopyKind::Pascal:
        return zelvo::hexcopy::SourceArray(ArrayFormat::Pascal, s);
    case CopyKind::Basic:
        return zelvo::hexcopy::SourceArray(ArrayFormat::Basic, s);
    case CopyKind::Html: {
        const MemoViewState& vs = FHost.ViewState();
        return zelvo::hexcopy::Html(
            s, {Rgb(vs.FBkColor), Rgb(vs.FHexGutterTextColor), Rgb(vs.FHexTextColor), Rgb(vs.FHexAnsiColor)});
    }
    case CopyKind::Rtf:
        break;
    }
    // RTF is the one kind that leaves the switch. Its marked-up half is dropped here;
    // CopyAsToClipboard builds that for itself.
    return zelvo::hexcopy::Rtf(s, FHexFontName).plain;
}

bool TQXHexView::CopyAsToClipboard(CopyKind Kind)
{
    zelvo::EditorClipboard* editorClipboard = FHost.Clipboard();
    if (!editorClipboard)
        return false;
    // The other kinds have a single form and go out as text. RTF needs two forms of the same copy,
    // stored together below.
    if (Kind != CopyKind::Rtf)
        return zelvo::ReplaceClipboardText(*editorClipboard, CopyAsText(Kind));
    // Built before the clipboard is opened, so it is held open just for the store.
    const zelvo::hexcopy::RtfCopy copy = zelvo::hexcopy::Rtf(CopySource(), FHexFontName);
    zelvo::EditorClipboard& clipboard = *editorClipboard;
    return zelvo::WithOpenClipboard(clipboard, [&] { clipboard.SetRichText(copy.rtf, copy.plain); });
}
