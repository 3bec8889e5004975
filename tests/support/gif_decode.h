// gif_decode.h - a GIF read back with giflib's decoder, as a viewer shows
// it: each frame laid over the frames before it, with its delay.
#pragma once

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/pictures/picture.h"

namespace gaugeview::testing {

// Decodes a GIF held in memory and checks, on the way, the form the tests expect of it. decode_gif
// gives giflib a GifReading as its source, read_gif_bytes feeds the library from there, and the
// frames are then painted one after another onto a single screen that is copied after each.
struct Decoded {
    int width = 0, height = 0;
    bool global_table = false;
    bool loops = false;
    // In hundredths of a second, the unit GIF stores.
    std::vector<int> delays;
    std::vector<bool> local_tables;
    std::vector<std::vector<Pixel>> pictures; // the screen after each frame
};

struct GifReading {
    const std::vector<std::uint8_t>* bytes;
    std::size_t at = 0;
};

inline int read_gif_bytes(GifFileType* gif, GifByteType* to, int length) {
    auto* r = static_cast<GifReading*>(gif->UserData);
    // Clamped to what is left, so a truncated file gives a short count, which giflib takes as a
    // read error, and not a read past the end.
    const std::size_t n = std::min<std::size_t>(std::size_t(length), r->bytes->size() - r->at);
    std::memcpy(to, r->bytes->data() + r->at, n);
    r->at += n;
    return int(n);
}

inline Decoded decode_gif(const std::vector<std::uint8_t>& bytes) {
    Decoded d;
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + std::min<std::size_t>(6, bytes.size())),
              "GIF89a");
    GifReading reading{&bytes};
    int error = 0;
    GifFileType* gif = DGifOpen(&reading, read_gif_bytes, &error);
    EXPECT_NE(gif, nullptr);
    // The expectation above only records a failure; a function that returns a value cannot use the
    // ASSERT form, so it leaves by hand.
    if (gif == nullptr) {
        return d;
    }
    EXPECT_EQ(DGifSlurp(gif), GIF_OK);
    d.width = gif->SWidth;
    d.height = gif->SHeight;
    d.global_table = gif->SColorMap != nullptr;
    std::vector<Pixel> screen(std::size_t(d.width) * d.height);
    for (int k = 0; k < gif->ImageCount; ++k) {
        const SavedImage& image = gif->SavedImages[k];
        for (int e = 0; e < image.ExtensionBlockCount; ++e) {
            const ExtensionBlock& b = image.ExtensionBlocks[e];
            // The identifier has no terminating zero, hence the length check and memcmp.
            if (b.Function == APPLICATION_EXT_FUNC_CODE && b.ByteCount == 11 &&
                std::memcmp(b.Bytes, "NETSCAPE2.0", 11) == 0) {
                d.loops = true;
            }
        }
        GraphicsControlBlock gcb{};
        // Fails for a frame without a graphics control block, so each frame must carry one.
        EXPECT_EQ(DGifSavedExtensionToGCB(gif, k, &gcb), GIF_OK);
        // The painting below neither disposes of frames nor skips transparent pixels, so it is
        // right only while these two hold.
        EXPECT_EQ(gcb.DisposalMode, DISPOSE_DO_NOT);
        EXPECT_EQ(gcb.TransparentColor, NO_TRANSPARENT_COLOR);
        d.delays.push_back(gcb.DelayTime);
        const GifImageDesc& desc = image.ImageDesc;
        d.local_tables.push_back(desc.ColorMap != nullptr);
        const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
        for (int y = 0; y < desc.Height; ++y) {
            for (int x = 0; x < desc.Width; ++x) {
                const GifColorType c = map->Colors[image.RasterBits[y * desc.Width + x]];
                // A frame may cover part of the screen; its pixels are shifted by Left and Top,
                // and the rest keeps the earlier frames.
                screen[std::size_t(desc.Top + y) * d.width + desc.Left + x] =
                    rgb(c.Red, c.Green, c.Blue);
            }
        }
        d.pictures.push_back(screen);
    }
    DGifCloseFile(gif, &error);
    return d;
}

} // namespace gaugeview::testing
