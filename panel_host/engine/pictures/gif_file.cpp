// gif_file.cpp - writing frames as a GIF through giflib.

#include "gif_file.h"

#include <gif_lib.h>

#include <memory>
#include <new>
#include <optional>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "engine/pictures/colour_table.h"
#include "lib/tool_base/file_io.h"

namespace gaugeview {

namespace {

// The map is allocated by giflib, so it must be given back through giflib and not by delete.
struct MapDeleter {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};
using ColourMap = std::unique_ptr<ColorMapObject, MapDeleter>;

// giflib's copy of a table, padded with black to the power of two a GIF
// table has (2 at least).
ColourMap colour_map(const ColourTable& table) {
    // 5 colours give a table of 8 entries and 40 give one of 64. A ColourTable holds at most 256,
    // so the size stops there. The padding is never chosen for a pixel, since index() returns
    // places among the table's own colours.
    int size = 2;
    while (std::size_t(size) < table.colours().size()) {
        size *= 2;
    }
    ColourMap map(GifMakeMapObject(size, nullptr));
    if (!map) {
        throw std::bad_alloc();
    }
    for (int i = 0; i < size; ++i) {
        const Pixel c = std::size_t(i) < table.colours().size() ? table.colours()[i] : 0;
        map->Colors[i] =
            GifColorType{GifByteType(red(c)), GifByteType(green(c)), GifByteType(blue(c))};
    }
    return map;
}

// A frame as the GIF holds it: a frame without change becomes its top-left
// pixel again, as a GIF image holds at least one.
struct Placed {
    // The defaults already describe the single top-left pixel, so a frame without change needs
    // nothing but its colour.
    int x = 0, y = 0, width = 1, height = 1;
    // Not owned: it points into the caller's frames, which must outlive this.
    const GifFrame* frame = nullptr;
    std::vector<Pixel> unchanged; // the one pixel of a frame without change
    bool exact = true;            // the whole picture at this frame has at most 256 colours
    // Made anew at each call, because a span kept from before would not follow the object when it
    // is moved into the list.
    std::span<const Pixel> pixels() const {
        return unchanged.empty() ? frame->pixels : std::span<const Pixel>(unchanged);
    }
};

// Why frame `k` cannot be laid on a `width` by `height` picture, or nothing.
std::optional<std::string> frame_problem(const GifFrame& f, std::size_t k, int width, int height) {
    const std::string frame = "frame " + std::to_string(k + 1);
    // Negative values are ruled out first, and the size is compared with the room left instead of
    // adding f.x and f.width, a sum that could overflow an int.
    if (f.width < 0 || f.height < 0 || f.x < 0 || f.y < 0 || f.width > width - f.x ||
        f.height > height - f.y) {
        return frame + " does not lie in the " + std::to_string(width) + " by " +
               std::to_string(height) + " picture";
    }
    // place_frames reads the pixels by row and column without checking, so the count must match
    // exactly. A frame of 0 by 0 with no pixels passes and stands for no change.
    if (f.pixels.size() != std::size_t(f.width) * f.height) {
        return frame + " holds " + std::to_string(f.pixels.size()) + " pixels for a " +
               std::to_string(f.width) + " by " + std::to_string(f.height) + " rectangle";
    }
    return std::nullopt;
}

// The frames placed, whether each picture is exact, and the colours of all
// frames together (gathered up to one more than a table holds).
std::vector<Placed> place_frames(int width, int height, std::span<const GifFrame> frames,
                                 std::vector<Pixel>& all) {
    std::vector<Pixel> canvas(std::size_t(width) * height);
    std::unordered_map<Pixel, std::size_t> counts; // colours of the canvas, by pixels
    std::unordered_set<Pixel> seen;
    std::vector<Placed> placed;
    for (const GifFrame& f : frames) {
        for (int y = 0; y < f.height; ++y) {
            for (int x = 0; x < f.width; ++x) {
                Pixel& at = canvas[std::size_t(f.y + y) * width + f.x + x];
                if (!placed.empty()) {
                    const auto it = counts.find(at);
                    // A colour leaves the map with its last pixel, so the size of the map is the
                    // number of different colours on the canvas and no recount is needed for each
                    // frame.
                    if (--it->second == 0) {
                        counts.erase(it);
                    }
                }
                at = f.pixels[std::size_t(y) * f.width + x];
                ++counts[at];
            }
        }
        Placed p;
        p.frame = &f;
        if (f.width == 0) {
            // The canvas shows the picture as the earlier frames left it, so drawing this pixel
            // again changes nothing on screen.
            p.unchanged.assign(1, canvas[0]);
        } else {
            p.x = f.x;
            p.y = f.y;
            p.width = f.width;
            p.height = f.height;
        }
        // Judged on the whole picture, not on the frame's rectangle alone: a small frame of 10
        // colours over a picture of 300 is not exact and will use the shared table.
        p.exact = counts.size() <= MAX_TABLE_COLOURS;
        for (Pixel c : p.pixels()) {
            if (all.size() > MAX_TABLE_COLOURS) {
                break;
            }
            if (seen.insert(c).second) {
                all.push_back(c);
            }
        }
        placed.push_back(std::move(p));
    }
    return placed;
}

// giflib writing into memory.
class Encoder {
  public:
    // giflib is handed the address of bytes_ to write to, which is why an Encoder can be neither
    // copied nor moved.
    Encoder() {
        int error = 0;
        gif_ = EGifOpen(&bytes_, &Encoder::append, &error);
        if (gif_ == nullptr) {
            throw GifError(std::string("cannot start a GIF: ") + GifErrorString(error));
        }
        // Loop and timing extensions belong to the GIF89 format, and the version has to be set
        // before the screen description writes the header.
        EGifSetGifVersion(gif_, true);
    }
    // Reached with gif_ still set only when finish() was not called, as when check() throws.
    // bytes_ is still alive here, so whatever giflib writes on closing has somewhere to go.
    ~Encoder() {
        if (gif_ != nullptr) {
            int error = 0;
            EGifCloseFile(gif_, &error);
        }
    }
    Encoder(const Encoder&) = delete;
    Encoder& operator=(const Encoder&) = delete;

    GifFileType* gif() { return gif_; }
    void check(int status, const char* doing) {
        if (status != GIF_OK) {
            throw GifError(std::string("cannot write the GIF's ") + doing + ": " +
                           GifErrorString(gif_->Error));
        }
    }
    // Closing writes the end of the file, so the bytes are complete only afterwards. The Encoder
    // is spent after this call.
    std::vector<std::uint8_t> finish() {
        int error = 0;
        GifFileType* gif = gif_;
        // Cleared before closing, so that the destructor does not close the same file again if the
        // error below is thrown.
        gif_ = nullptr;
        if (EGifCloseFile(gif, &error) != GIF_OK) {
            throw GifError(std::string("cannot finish the GIF: ") + GifErrorString(error));
        }
        return std::move(bytes_);
    }

  private:
    // Called from giflib's C code: nothing may be thrown through it.
    static int append(GifFileType* gif, const GifByteType* data, int length) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(gif->UserData);
        try {
            bytes->insert(bytes->end(), data, data + length);
            return length;
        } catch (...) {
            // Fewer bytes than asked for tells giflib that the write failed; the failure then
            // comes back as an error status, which check() and finish() turn into a GifError.
            return 0;
        }
    }
    std::vector<std::uint8_t> bytes_;
    GifFileType* gif_ = nullptr;
};

// Must come after the screen description and before the first image, as it speaks for the whole
// animation.
void put_loop(Encoder& e) {
    const GifByteType netscape[] = "NETSCAPE2.0";
    const GifByteType forever[] = {1, 0, 0};
    e.check(EGifPutExtensionLeader(e.gif(), APPLICATION_EXT_FUNC_CODE), "loop extension");
    // 11 is the length of the identifier without the zero that ends the C string.
    e.check(EGifPutExtensionBlock(e.gif(), 11, netscape), "loop extension");
    e.check(EGifPutExtensionBlock(e.gif(), 3, forever), "loop extension");
    e.check(EGifPutExtensionTrailer(e.gif()), "loop extension");
}

// A graphics control extension applies to the image that follows it, so this goes before each
// image description. The delay is in hundredths of a second, the unit of the GIF format.
void put_timing(Encoder& e, int delay) {
    GraphicsControlBlock gcb{};
    // Each picture stays on screen under the next one, which is what lets a frame carry only the
    // rectangle it changes.
    gcb.DisposalMode = DISPOSE_DO_NOT;
    gcb.UserInputFlag = false;
    gcb.DelayTime = delay;
    gcb.TransparentColor = NO_TRANSPARENT_COLOR;
    GifByteType extension[4];
    const std::size_t length = EGifGCBToExtension(&gcb, extension);
    e.check(EGifPutExtension(e.gif(), GRAPHICS_EXT_FUNC_CODE, int(length), extension),
            "frame timing");
}

} // namespace

std::vector<std::uint8_t> encode_gif(int width, int height, std::span<const GifFrame> given) {
    if (given.empty()) {
        throw GifError("no frame to animate");
    }
    // Tested before place_frames allocates a canvas of this size and reads its first pixel.
    if (width < 1 || height < 1 || picture_size_problem(width, height)) {
        throw GifError("a GIF cannot be " + std::to_string(width) + " by " +
                       std::to_string(height) + " pixels");
    }
    // All frames are checked before any is placed, since place_frames writes to the canvas with no
    // bounds check of its own.
    for (std::size_t k = 0; k < given.size(); ++k) {
        if (const auto problem = frame_problem(given[k], k, width, height)) {
            throw GifError(*problem);
        }
    }
    std::vector<Pixel> all;
    const std::vector<Placed> frames = place_frames(width, height, given, all);

    // One exact table for all when it can be; else the frames with more than
    // 256 colours share a reduced one and the others get exact ones.
    std::optional<ColourTable> global;
    // Gathering stops at 257 colours, so a count of at most 256 also means that the list is
    // complete.
    if (all.size() <= MAX_TABLE_COLOURS) {
        global = ColourTable::exact(all);
    } else {
        // Only the frames that cannot be exact are counted, by the pixels they draw, so that the
        // others take no entries from the shared table. If every frame is exact by itself the
        // histogram stays empty and the GIF has no global table.
        std::unordered_map<Pixel, std::uint64_t> histogram;
        for (const Placed& p : frames) {
            if (!p.exact) {
                for (Pixel c : p.pixels()) {
                    ++histogram[c];
                }
            }
        }
        if (!histogram.empty()) {
            global = ColourTable::reduced(histogram);
        }
    }
    const bool one_table = all.size() <= MAX_TABLE_COLOURS;

    Encoder e;
    // giflib makes its own copy of a map it is given, so this one and the local ones below remain
    // ours to free.
    const ColourMap global_map = global ? colour_map(*global) : nullptr;
    e.check(EGifPutScreenDesc(e.gif(), width, height, 8, 0, global_map.get()),
            "screen description");
    put_loop(e);
    std::vector<GifByteType> indices;
    for (std::size_t k = 0; k < frames.size(); ++k) {
        const Placed& p = frames[k];
        put_timing(e, p.frame->delay);
        std::optional<ColourTable> local;
        // Say the first picture has 300 colours and the second frame repaints it all in 40: the
        // first uses the reduced global table, the second brings its own.
        if (!one_table && p.exact) {
            // Cannot throw for too many colours: the frame's pixels are all on the canvas at this
            // point, and an exact canvas has at most 256.
            local = ColourTable::exact({p.pixels().begin(), p.pixels().end()});
        }
        // With no local table there is a global one: either one table serves all frames, or this
        // frame is not exact and the histogram was not empty.
        ColourTable& table = local ? *local : *global;
        const std::span<const Pixel> pixels = p.pixels();
        indices.resize(pixels.size());
        for (std::size_t i = 0; i < indices.size(); ++i) {
            // The colour itself when the table is exact, the nearest one when it is the reduced
            // table.
            indices[i] = table.index(pixels[i]);
        }
        const ColourMap local_map = local ? colour_map(*local) : nullptr;
        e.check(EGifPutImageDesc(e.gif(), p.x, p.y, p.width, p.height, false, local_map.get()),
                "image description");
        // Rows go out from top to bottom, since the image was described as not interlaced.
        for (int row = 0; row < p.height; ++row) {
            e.check(EGifPutLine(e.gif(), indices.data() + std::size_t(row) * p.width, p.width),
                    "image rows");
        }
    }
    return e.finish();
}

// The GIF is encoded in memory before the path is touched, so a failed encoding writes no file.
// Only a GifError gets the path put before its message; other exceptions pass through as they are.
void write_gif(const std::string& path, int width, int height, std::span<const GifFrame> frames) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = encode_gif(width, height, frames);
    } catch (const GifError& error) {
        throw GifError(path + ": " + error.what());
    }
    write_file(path, bytes, "the animation");
}

} // namespace gaugeview
