#pragma once
// The completion list's 32 images at one size: icons of the desktop's theme where one fits,
// else a small lettered tile. The main window keeps one per size and hands it to its editors.
#include "platform/ImageList.h"

#include <QImage>

#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace zelvo {

class ImageSurface;

class CompletionImageList final : public TCustomImageList {
public:
    explicit CompletionImageList(int Size);
    ~CompletionImageList() override;
    int Count() const override { return static_cast<int>(images_.size()); }
    int Width() const override { return size_; }
    int Height() const override { return size_; }
    void Draw(Surface& Target, int x, int y, int Index, TColor Background) override;

private:
    int size_;
    std::vector<QImage> images_; // with transparency
    // Each image as drawn over a background, made on first use.
    std::map<std::pair<int, TColor>, std::unique_ptr<ImageSurface>> drawn_;
};

} // namespace zelvo
