/*
 * Turns an image name into a checked path, has the owner decode that file, and keeps only the
 * picture's own pixel size and a label made from it. The rectangles are worked out afresh from
 * that size and the dpi at each call, so a dpi change needs no reload. Loading, key forwarding and
 * hiding all go through the owner; painting covers just background, outline and label.
 */
#include "view/ImageHint.h"

#include "editor/EditorMessages.h"
#include "platform/FileIO.h"
#include "platform/Surface.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr int kWidth = 298, kHeight = 220;
constexpr int kBottomMargin = 28;
// At 96 dpi the image area ends at 220 - 28 = 192, so the label starts 3 pixels below it.
constexpr int kLabelLeft = 8, kLabelTop = 195;

std::u16string Decimal(int Value)
{
    const std::string text = std::to_string(Value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

std::u16string ResolveImagePath(std::u16string_view AFilePath, std::u16string_view ACurrentDir)
{
    if (AFilePath.empty() || ACurrentDir.empty())
        return {};
    std::u16string joined(ACurrentDir);
    if (joined.back() != u'/')
        joined += u'/';
    joined += AFilePath;
    const bool absolute = joined.front() == u'/';
    // These are views into joined, which must stay unchanged until path is built.
    std::vector<std::u16string_view> segments;
    std::u16string_view rest = joined;
    while (!rest.empty()) {
        const std::size_t slash = rest.find(u'/');
        const std::u16string_view part = rest.substr(0, slash);
        rest = slash == std::u16string_view::npos ? std::u16string_view() : rest.substr(slash + 1);
        // Empty parts come from the leading slash or doubled ones: "/docs//a" with "../b.png"
        // gives "/docs/b.png".
        if (part.empty() || part == u".")
            continue;
        if (part == u"..") {
            if (segments.empty())
                return {};
            segments.pop_back();
            continue;
        }
        segments.push_back(part);
    }
    std::u16string path = absolute ? u"/" : u"";
    for (std::size_t i = 0; i < segments.size(); ++i)
        path.append(i ? u"/" : u"").append(segments[i]);
    return path;
}

// Owner must not be null, as it is dereferenced here; FOwnerHolder has to stay declared before
// FOwner, which is bound from it.
TImageHintForm::TImageHintForm(std::unique_ptr<ImageHintOwner> Owner, int Dpi)
    : FOwnerHolder(std::move(Owner)), FOwner(*FOwnerHolder)
{
    SetDpi(Dpi);
}

int TImageHintForm::Scaled(int Value) const
{
    return MulDivRound(Value, FDpi, 96);
}

TSize TImageHintForm::ClientSize() const
{
    return {Scaled(kWidth), Scaled(kHeight)};
}

TRect TImageHintForm::ImageRect() const
{
    const TSize size = ClientSize();
    return {1, 1, size.cx - 1, size.cy - Scaled(kBottomMargin)};
}

TRect TImageHintForm::PictureRect() const
{
    const TRect box = ImageRect();
    // Nothing loaded yet gives an empty rectangle at the box's corner, which also keeps zero out
    // of the divisions below.
    if (FPictureWidth <= 0 || FPictureHeight <= 0)
        return {box.Left, box.Top, box.Left, box.Top};
    // Proportional, scaled down to fit and never up.
    int width = FPictureWidth, height = FPictureHeight;
    if (width > box.Width() || height > box.Height()) {
        const long long w = width, h = height, bw = box.Width(), bh = box.Height();
        // Compares the aspect ratios by cross-multiplying, in 64 bits against overflow. At 96 dpi
        // the box is 296 x 191: for 640 x 480, 122240 is not above 142080, so height becomes 191
        // and width 254.
        if (w * bh > h * bw) {
            width = box.Width();
            // A very flat picture would round down to no height: 5000 x 1 gives 296 / 5000 = 0,
            // raised to 1.
            height = static_cast<int>(std::max(1LL, h * bw / w));
        } else {
            height = box.Height();
            width = static_cast<int>(std::max(1LL, w * bh / h));
        }
    }
    const int left = box.Left + (box.Width() - width) / 2, top = box.Top + (box.Height() - height) / 2;
    return {left, top, left + width, top + height};
}

bool TImageHintForm::LoadFile(const std::u16string& FileName)
{
    if (FileName.empty() || !zelvo::FileExists(FileName))
        return false;
    const TRect box = ImageRect();
    // Locals until the load has succeeded, so a failure leaves PictureRect with the previous size.
    int width = 0, height = 0;
    if (!FOwner.LoadPreviewPicture(FileName, {box.Width(), box.Height()}, width, height) || width <= 0 ||
        height <= 0)
        return false;
    FPictureWidth = width;
    FPictureHeight = height;
    lblImageSize = Decimal(width) + u"x" + Decimal(height);
    return true;
}

bool TImageHintForm::LoadImage(const std::u16string& AFilePath, const std::u16string& ACurrentDir)
{
    lblImageSize.clear();
    // A relative name means the document's folder, never the program's working folder.
    if (!AFilePath.empty() && AFilePath.front() == u'/')
        return LoadFile(AFilePath);
    // An empty name or folder, or too many "..", comes back as an empty path, which LoadFile
    // refuses.
    return LoadFile(ResolveImagePath(AFilePath, ACurrentDir));
}

void TImageHintForm::FormShow(TColor Back, TColor Frame, TColor Text)
{
    BackColor = Back;
    FrameColor = Frame;
    TextColor = Text;
}

void TImageHintForm::Paint(zelvo::Surface& Canvas)
{
    const TSize size = ClientSize();
    Canvas.SetBrushStyle(zelvo::BrushStyle::Solid);
    Canvas.SetBrushColor(BackColor);
    Canvas.FillRect({0, 0, size.cx, size.cy});
    // The outline follows the fill, which covers the whole client area and would erase it.
    Canvas.SetBrushColor(FrameColor);
    Canvas.FrameRect({0, 0, size.cx, size.cy});
    Canvas.SetBrushStyle(zelvo::BrushStyle::Clear);
    zelvo::FontSpec font;
    font.family = u"Tahoma";
    font.pointSize = 8;
    Canvas.SetFont(font);
    Canvas.SetFontColor(TextColor);
    Canvas.TextOut(Scaled(kLabelLeft), Scaled(kLabelTop), lblImageSize);
}

void TImageHintForm::FormKey(std::uint32_t Msg, std::uintptr_t Key)
{
    FOwner.SendKey(Msg, Key);
    // Hiding waits for the release, after the owner has been sent it.
    if (Msg == WM_KEYUP)
        FOwner.HideImageHint();
}
