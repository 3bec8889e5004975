// gauge_gif - turns the drawn passes that gaugeview.exe writes (see
// panel_host/engine/pass_stream.h) into one animated GIF through giflib:
// each frame only the rectangle that changed, laid over the frames before
// it, shown for its share of the panel's 18 passes a second; the animation
// loops.
//
// Colours are kept exact wherever 256 serve: one colour table for the whole
// animation when all its frames together hold at most 256 colours; else an
// exact table of its own for each frame whose picture holds at most 256,
// and for the frames with more one shared table of 256 that libimagequant
// (the quantiser of pngquant) draws from all their colours, the frames
// mapped onto it without dither.
//
//   gauge_gif <passes file> <animation.gif>

#include <fcntl.h>
#include <gif_lib.h>
#include <libimagequant.h>
#include <omp.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <exception>
#include <map>
#include <memory>
#include <optional>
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
        // Opened here rather than by giflib, which would make the file
        // readable by its owner only.
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd < 0) {
            throw GifFailure(path + ": cannot write the animation");
        }
        gif_ = EGifOpenFileHandle(fd, &error);
        if (gif_ == nullptr) {
            ::close(fd);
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

// The rectangle of a frame as RGBA bytes, for the quantiser.
std::vector<unsigned char> rgba(const std::vector<std::uint32_t>& pixels) {
    std::vector<unsigned char> bytes(pixels.size() * 4);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        bytes[4 * i] = static_cast<unsigned char>(pixels[i] >> 16);
        bytes[4 * i + 1] = static_cast<unsigned char>(pixels[i] >> 8);
        bytes[4 * i + 2] = static_cast<unsigned char>(pixels[i]);
        bytes[4 * i + 3] = 255;
    }
    return bytes;
}

// One palette of 256 for the frames that need one, from the colours of all
// their rectangles together, so a pixel that stays keeps its colour from
// frame to frame; every such frame is then mapped onto it without dither.
class SharedPalette {
  public:
    SharedPalette() : attr_(liq_attr_create()) {
        if (attr_ == nullptr || liq_set_max_colors(attr_, 256) != LIQ_OK ||
            liq_set_quality(attr_, 0, 100) != LIQ_OK || liq_set_speed(attr_, 4) != LIQ_OK) {
            throw GifFailure("cannot set up the colour quantiser");
        }
        histogram_ = liq_histogram_create(attr_);
    }
    ~SharedPalette() {
        if (result_ != nullptr) {
            liq_result_destroy(result_);
        }
        liq_histogram_destroy(histogram_);
        liq_attr_destroy(attr_);
    }
    SharedPalette(const SharedPalette&) = delete;
    SharedPalette& operator=(const SharedPalette&) = delete;

    void add(const std::vector<std::uint32_t>& pixels, int width, int height) {
        const std::vector<unsigned char> bytes = rgba(pixels);
        liq_image* image = liq_image_create_rgba(attr_, bytes.data(), width, height, 0);
        if (image == nullptr || liq_histogram_add_image(histogram_, attr_, image) != LIQ_OK) {
            throw GifFailure("cannot gather the colours to quantise");
        }
        liq_image_destroy(image);
    }

    ColourMap make_map() {
        if (liq_histogram_quantize(histogram_, attr_, &result_) != LIQ_OK ||
            liq_set_dithering_level(result_, 0.0f) != LIQ_OK) {
            throw GifFailure("cannot quantise the colours");
        }
        const liq_palette* palette = liq_get_palette(result_);
        ColourMap map(GifMakeMapObject(256, nullptr));
        if (!map) {
            throw GifFailure("out of memory for a colour table");
        }
        for (int i = 0; i < 256; ++i) {
            map->Colors[i] = i < int(palette->count)
                                 ? GifColorType{palette->entries[i].r, palette->entries[i].g,
                                                palette->entries[i].b}
                                 : GifColorType{0, 0, 0};
        }
        return map;
    }

    void map_pixels(const std::vector<std::uint32_t>& pixels, int width, int height,
                    std::vector<GifByteType>& indices) {
        std::vector<unsigned char> bytes = rgba(pixels);
        liq_image* image = liq_image_create_rgba(attr_, bytes.data(), width, height, 0);
        if (image == nullptr ||
            liq_write_remapped_image(result_, image, indices.data(), indices.size()) != LIQ_OK) {
            throw GifFailure("cannot map a frame onto the quantised colours");
        }
        liq_image_destroy(image);
    }

  private:
    liq_attr* attr_ = nullptr;
    liq_histogram* histogram_ = nullptr;
    liq_result* result_ = nullptr;
};

struct Placed {
    int x = 0, y = 0, width = 0, height = 0;
    std::vector<std::uint32_t> pixels;
    bool exact = true; // the whole picture at this pass has at most 256 colours
};

// The frames as GIF images: a frame without change becomes its top-left
// pixel again, as a GIF image holds at least one; and for each, whether the
// whole picture then has at most 256 colours.
std::vector<Placed> place_frames(const PassStream& stream, std::set<std::uint32_t>& all) {
    std::vector<std::uint32_t> canvas(std::size_t(stream.width) * stream.height);
    std::map<std::uint32_t, std::size_t> counts; // colours of the canvas, by pixels
    std::vector<Placed> placed;
    for (const PassFrame& f : stream.frames) {
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                std::uint32_t& at = canvas[std::size_t(f.y + y) * stream.width + f.x + x];
                if (!placed.empty()) {
                    const auto it = counts.find(at);
                    if (--it->second == 0) {
                        counts.erase(it);
                    }
                }
                at = f.pixels[std::size_t(y) * f.width + x];
                ++counts[at];
            }
        }
        Placed p;
        if (f.width == 0) {
            p.width = p.height = 1;
            p.pixels.assign(1, canvas[0]);
        } else {
            p.x = f.x;
            p.y = f.y;
            p.width = f.width;
            p.height = f.height;
            p.pixels = f.pixels;
        }
        p.exact = counts.size() <= 256;
        if (all.size() <= 256) {
            all.insert(f.pixels.begin(), f.pixels.end());
        }
        placed.push_back(std::move(p));
    }
    return placed;
}

void write_animation(const PassStream& stream, const std::string& out) {
    std::set<std::uint32_t> all;
    const std::vector<Placed> frames = place_frames(stream, all);

    // One exact table for all when it can be; else the frames with more than
    // 256 colours share a quantised one and the others get exact ones.
    std::map<std::uint32_t, GifByteType> global_index;
    ColourMap global;
    std::optional<SharedPalette> shared;
    if (all.size() <= 256) {
        global = exact_map(all, global_index);
    } else {
        for (const Placed& p : frames) {
            if (!p.exact) {
                if (!shared) {
                    shared.emplace();
                }
                shared->add(p.pixels, p.width, p.height);
            }
        }
        if (shared) {
            global = shared->make_map();
        }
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

    for (std::size_t k = 0; k < frames.size(); ++k) {
        const Placed& p = frames[k];
        GraphicsControlBlock gcb{};
        gcb.DisposalMode = DISPOSE_DO_NOT;
        gcb.UserInputFlag = false;
        gcb.DelayTime = gaugeview::frame_delay(int(k), stream.every);
        gcb.TransparentColor = NO_TRANSPARENT_COLOR;
        GifByteType extension[4];
        const size_t length = EGifGCBToExtension(&gcb, extension);
        w.check(EGifPutExtension(w.gif_, GRAPHICS_EXT_FUNC_CODE, int(length), extension),
                "frame timing");

        std::vector<GifByteType> indices(p.pixels.size());
        ColourMap local;
        if (!global_index.empty()) {
            for (std::size_t i = 0; i < p.pixels.size(); ++i) {
                indices[i] = global_index.at(p.pixels[i]);
            }
        } else if (p.exact) {
            std::map<std::uint32_t, GifByteType> index;
            local = exact_map(std::set<std::uint32_t>(p.pixels.begin(), p.pixels.end()), index);
            for (std::size_t i = 0; i < p.pixels.size(); ++i) {
                indices[i] = index.at(p.pixels[i]);
            }
        } else {
            shared->map_pixels(p.pixels, p.width, p.height, indices);
        }
        w.check(EGifPutImageDesc(w.gif_, p.x, p.y, p.width, p.height, false, local.get()),
                "image description");
        for (int row = 0; row < p.height; ++row) {
            w.check(EGifPutLine(w.gif_, indices.data() + std::size_t(row) * p.width, p.width),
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
    // The quantiser's threads cost far more than they save on frames this
    // small (seconds instead of a fraction of one).
    omp_set_num_threads(1);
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
