#pragma once
// The width and height of a PNG or GIF picture, read from the file's first bytes only. A file
// that is too short or not of the kind gives 0 by 0; one that cannot be opened throws
// std::runtime_error naming the file and the cause.
#include <string>

namespace zelvo {

struct PictureDimensions {
    int Width = 0;
    int Height = 0;
};

// From the header chunk, whose width and height are 32-bit numbers.
PictureDimensions GetPNGSize(const std::u16string& FileName);
// From the first image descriptor reached by walking the file's blocks past the colour table
// and the extensions.
PictureDimensions GetGIFSize(const std::u16string& FileName);

} // namespace zelvo
