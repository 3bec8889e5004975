// gauge_gif - turns the drawn passes that gaugeview.exe writes (see
// panel_host/engine/pass_stream.h) into one animated GIF through giflib:
// each frame only the rectangle that changed, laid over the frames before
// it, shown for its share of the panel's 18 passes a second; the animation
// loops.
//
// Colours are kept exact wherever 256 serve: one colour table for the whole
// animation when all its frames together hold at most 256 colours, else a
// table of its own for each frame, exact where that frame's rectangle holds
// at most 256 and otherwise giflib's median-cut quantiser's 256.
//
//   gauge_gif <passes file> <animation.gif>

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "panel_host/engine/pass_stream.h"

namespace {

using gaugeview::PassFrame;
using gaugeview::PassStream;

struct GifFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

int table_size(std::size_t colours) {
    int size = 2;
    while (std::size_t(size) < colours) {
        size *= 2;
    }
    return size;
}

// An exact table for a set of at most 256 colours, in the order of their
// values, with the index of each.
ColourMap exact_map(const std::set<std::uint32_t>& colours,
                    std::map<std::uint32_t, GifByteType>& index) {
    const int size = table_size(colours.size());
    ColourMap map(GifMakeMapObject(size, nullptr));
    if (!map) {
        throw GifFailure("out of memory for a colour table");
    }
    int i = 0;
    index.clear();
    for (std::uint32_t c : colours) {
        map->Colors[i] = GifColorType{GifByteType(c >> 16), GifByteType(c >> 8), GifByteType(c)};
        index[c] = GifByteType(i);
        ++i;
    }
    for (; i < size; ++i) {
        map->Colors[i] = GifColorType{0, 0, 0};
    }
    return map;
}

class Writer {
  public:
    explicit Writer(const std::string& path) : path_(path) {
        int error = 0;
        gif_ = EGifOpenFileName(path.c_str(), false, &error);
        if (gif_ == nullptr) {
            throw GifFailure(path + ": cannot write the animation (" + GifErrorString(error) + ")");
        }
        EGifSetGifVersion(gif_, true);
    }
    ~Writer() {
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }
    void check(int status, const char* doing) {
        if (status != GIF_OK) {
            throw GifFailure(path_ + ": " + doing + ": " + GifErrorString(gif_->Error));
        }
    }
    void close() {
        int error = 0;
        GifFileType* gif = gif_;
        gif_ = nullptr;
        if (EGifCloseFile(gif, &error) != GIF_OK) {
            throw GifFailure(path_ + ": cannot finish the animation: " + GifErrorString(error));
        }
    }
    GifFileType* gif_ = nullptr;
    std::string path_;
};

void write_animation(const PassStream& stream, const std::string& out) {
    std::set<std::uint32_t> all;
    for (const PassFrame& f : stream.frames) {
        all.insert(f.pixels.begin(), f.pixels.end());
        if (all.size() > 256) {
            break;
        }
    }
    std::map<std::uint32_t, GifByteType> global_index;
    ColourMap global;
    if (all.size() <= 256) {
        global = exact_map(all, global_index);
    }

    Writer w(out);
    w.check(EGifPutScreenDesc(w.gif_, stream.width, stream.height, 8, 0, global.get()),
            "screen description");
    // Loop for ever.
    const GifByteType netscape[] = "NETSCAPE2.0";
    const GifByteType loop[] = {1, 0, 0};
    w.check(EGifPutExtensionLeader(w.gif_, APPLICATION_EXT_FUNC_CODE), "loop extension");
    w.check(EGifPutExtensionBlock(w.gif_, 11, netscape), "loop extension");
    w.check(EGifPutExtensionBlock(w.gif_, 3, loop), "loop extension");
    w.check(EGifPutExtensionTrailer(w.gif_), "loop extension");

    std::vector<std::uint32_t> canvas(std::size_t(stream.width) * stream.height);
    std::vector<GifByteType> line;
    for (std::size_t k = 0; k < stream.frames.size(); ++k) {
        const PassFrame& f = stream.frames[k];
        // Lay the rectangle on the canvas; an unchanged pass is shown as its
        // top-left pixel again, as a GIF frame holds at least one.
        for (int y = 0; y < f.height; ++y) {
            std::copy_n(f.pixels.begin() + std::ptrdiff_t(y) * f.width, f.width,
                        canvas.begin() + std::ptrdiff_t(f.y + y) * stream.width + f.x);
        }
        int x = f.x, y = f.y, width = f.width, height = f.height;
        std::vector<std::uint32_t> pixels = f.pixels;
        if (width == 0) {
            x = y = 0;
            width = height = 1;
            pixels.assign(1, canvas[0]);
        }

        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = gaugeview::frame_delay(int(k), stream.every);
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        w.check(EGifPutExtension(w.gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension),
                "frame timing");

        std::vector<GifByteType> indices(pixels.size());
        ColourMap local;
        if (global) {
            for (std::size_t i = 0; i < pixels.size(); ++i) {
                indices[i] = global_index.at(pixels[i]);
            }
        } else {
            std::set<std::uint32_t> colours(pixels.begin(), pixels.end());
            if (colours.size() <= 256) {
                std::map<std::uint32_t, GifByteType> index;
                local = exact_map(colours, index);
                for (std::size_t i = 0; i < pixels.size(); ++i) {
                    indices[i] = index.at(pixels[i]);
                }
            } else {
                std::vector<GifByteType> r(pixels.size()), g(pixels.size()), b(pixels.size());
                for (std::size_t i = 0; i < pixels.size(); ++i) {
                    r[i] = GifByteType(pixels[i] >> 16);
                    g[i] = GifByteType(pixels[i] >> 8);
                    b[i] = GifByteType(pixels[i]);
                }
                local.reset(GifMakeMapObject(256, nullptr));
                int size = 256;
                if (!local ||
                    GifQuantizeBuffer(unsigned(width), unsigned(height), &size, r.data(), g.data(),
                                      b.data(), indices.data(), local->Colors) != GIF_OK) {
                    throw GifFailure(out + ": cannot reduce the colours of frame " +
                                     std::to_string(k + 1));
                }
            }
        }
        w.check(EGifPutImageDesc(w.gif_, x, y, width, height, false, local.get()),
                "image description");
        for (int row = 0; row < height; ++row) {
            w.check(EGifPutLine(w.gif_, indices.data() + std::size_t(row) * width, width),
                    "image rows");
        }
    }
    w.close();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: gauge_gif <passes file> <animation.gif>\n");
        return 2;
    }
    const std::string out = argv[2];
    const std::string part = out + ".part";
    try {
        const PassStream stream = gaugeview::read_pass_stream(argv[1]);
        write_animation(stream, part);
        if (std::rename(part.c_str(), out.c_str()) != 0) {
            throw GifFailure(out + ": cannot write the animation");
        }
        std::printf("wrote %s: %zu frames, %d by %d pixels, every %d%s pass at %d passes a "
                    "second\n",
                    out.c_str(), stream.frames.size(), stream.width, stream.height, stream.every,
                    stream.every == 1 ? "" : "th", stream.passes_per_second);
        return 0;
    } catch (const std::exception& error) {
        std::remove(part.c_str());
        std::fprintf(stderr, "gauge_gif: %s\n", error.what());
        return 2;
    }
}
