#pragma once
// The image preview: a small borderless window that shows the picture whose file name the
// pointer rests on, scaled down to fit and never up, with the picture's own size below it.
// The editor owns one, fills it (LoadImage) and places it; the host shows it as a window that
// never takes the activation, keeps the decoded picture and draws it in ImageRect, and hands
// the window its paints and the keys it receives.
#include "platform/SurfaceTypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace zelvo {
class Surface;
}

// What the window asks of the editor that owns it.
class ImageHintOwner {
public:
    virtual ~ImageHintOwner() = default;
    // Reads the picture of FileName decoded to fit Box; its own size in Width and Height.
    virtual bool LoadPreviewPicture(const std::u16string& FileName, TSize Box, int& Width, int& Height) = 0;
    // A key the window received, handed on as WM_KEYDOWN, WM_CHAR or WM_KEYUP.
    virtual void SendKey(std::uint32_t Msg, std::uintptr_t Key) = 0;
    virtual void HideImageHint() = 0;
};

// ACurrentDir joined with AFilePath by "/", its "." segments dropped and each ".." taking the
// segment before it away; empty when either is empty or a ".." would climb above the root.
std::u16string ResolveImagePath(std::u16string_view AFilePath, std::u16string_view ACurrentDir);

class TImageHintForm {
public:
    TImageHintForm(std::unique_ptr<ImageHintOwner> Owner, int Dpi);

    // The size under the picture ("640x480"); empty until a picture loaded.
    std::u16string lblImageSize;
    // The frame's inside and outline, and the label's colour.
    TColor BackColor = clWhite, FrameColor = clGray, TextColor = clBlack;

    int Dpi() const { return FDpi; }
    void SetDpi(int Value) { FDpi = Value > 0 ? Value : 96; }
    // 298 x 220 at 96 dpi.
    TSize ClientSize() const;
    // Where the picture stands: the client area less 1 pixel left, top and right and 28 at
    // the bottom; PictureRect centres the loaded picture, scaled down to fit, in it.
    TRect ImageRect() const;
    TRect PictureRect() const;
    TSize PictureSize() const { return {FPictureWidth, FPictureHeight}; }

    // Loads the picture of AFilePath: an absolute path as it stands, a relative one from
    // ACurrentDir (the document's folder). False for a missing file or one that holds no
    // picture the platform reads; the window then keeps what it showed before, but for its
    // size label, which is emptied.
    bool LoadImage(const std::u16string& AFilePath, const std::u16string& ACurrentDir);
    // The colours of the window as the user-interface style shows them.
    void FormShow(TColor Back, TColor Frame, TColor Text);
    // The frame and the size label; the host draws the picture in PictureRect.
    void Paint(zelvo::Surface& Canvas);
    // A key pressed, typed or released on the window (WM_KEYDOWN, WM_CHAR, WM_KEYUP) goes on
    // to the editor; after a key's release the window closes.
    void FormKey(std::uint32_t Msg, std::uintptr_t Key);

private:
    int Scaled(int Value) const;
    bool LoadFile(const std::u16string& FileName);

    std::unique_ptr<ImageHintOwner> FOwnerHolder;
    ImageHintOwner& FOwner;
    int FDpi = 96;
    int FPictureWidth = 0, FPictureHeight = 0;
};
