/*
 * Reads a picture's size out of its leading bytes without decoding any pixels. Both readers open
 * the file, check its signature and return 0 by 0 as soon as a read falls short. PNG keeps the
 * size at a fixed place, while GIF needs a walk over its blocks.
 */
#include "commands/ImgSize.h"

#include "platform/FileIO.h"

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <limits>
#include <stdexcept>

namespace zelvo {

namespace {

std::ifstream OpenPicture(const std::u16string& FileName)
{
    const std::string native = FileNameToNative(FileName);
    std::ifstream in(native, std::ios::binary);
    if (!in)
        throw std::runtime_error(native + ": " + std::strerror(errno));
    return in;
}

template <size_t N> bool ReadBytes(std::ifstream& In, std::array<std::uint8_t, N>& Bytes, size_t Count = N)
{
    In.read(reinterpret_cast<char*>(Bytes.data()), static_cast<std::streamsize>(Count));
    // A short read counts as failure, though the bytes that did arrive are already in the array.
    return static_cast<size_t>(In.gcount()) == Count;
}

int Little16(const std::uint8_t* p)
{
    return p[0] | p[1] << 8;
}

std::uint32_t Big32(const std::uint8_t* p)
{
    // Widened before shifting: a promoted int would take a top byte of 0x80 or more into its sign
    // bit.
    return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

} // namespace

PictureDimensions GetPNGSize(const std::u16string& FileName)
{
    std::ifstream in = OpenPicture(FileName);
    static constexpr std::uint8_t kSignature[] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    std::array<std::uint8_t, 24> header{};
    if (!ReadBytes(in, header) || std::memcmp(header.data(), kSignature, sizeof kSignature) != 0)
        return {};
    // Eight signature bytes and the chunk's length and type, four each, put the width at 16.
    const std::uint32_t width = Big32(&header[16]), height = Big32(&header[20]);
    // The format allows no more than 2^31 - 1 either way.
    constexpr auto kMax = static_cast<std::uint32_t>(std::numeric_limits<int>::max());
    if (width > kMax || height > kMax)
        return {};
    return {static_cast<int>(width), static_cast<int>(height)};
}

PictureDimensions GetGIFSize(const std::u16string& FileName)
{
    std::ifstream in = OpenPicture(FileName);
    std::array<std::uint8_t, 13> screen{};
    if (!ReadBytes(in, screen) || std::memcmp(screen.data(), "GIF", 3) != 0)
        return {};
    // The low three bits give the colour table's size in three-byte entries: 7 skips 3 << 8 = 768
    // bytes.
    if (screen[10] & 0x80)
        in.seekg(3 << ((screen[10] & 7) + 1), std::ios::cur);
    // Extensions may hold any byte, 2C among them: only a block's first byte says what it is.
    for (;;) {
        const int introducer = in.get();
        if (introducer == 0x2C) {
            std::array<std::uint8_t, 9> descriptor{};
            if (!ReadBytes(in, descriptor))
                return {};
            return {Little16(&descriptor[4]), Little16(&descriptor[6])};
        }
        // The second get also steps over the extension's label, leaving the stream at its first
        // sub-block.
        if (introducer != 0x21 || in.get() == EOF)
            return {}; // the trailer, the end of the file or no block at all: no image
        // Each sub-block starts with its length; 0 ends the chain, and so does EOF, being
        // negative.
        for (int size = in.get(); size > 0; size = in.get())
            in.seekg(size, std::ios::cur);
        if (!in)
            return {};
    }
}

} // namespace zelvo
