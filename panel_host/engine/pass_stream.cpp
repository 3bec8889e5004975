// pass_stream.cpp - writing and reading the drawn passes of a run.

#include "pass_stream.h"

#include <algorithm>
#include <cstring>

#include "file_io.h"

namespace gaugeview {

namespace {

// Eight characters without a closing zero, so sizeof gives exactly the bytes that go into the
// file.
constexpr char MAGIC[8] = {'G', 'V', 'P', 'A', 'S', 'S', 'E', 'S'};
constexpr std::uint32_t FORMAT = 1;
// Writer and reader share this bound. It also keeps a frame's byte count, at most 16384 * 16384 *
// 3 = 805,306,368, within a 32-bit size_t.
constexpr int MAX_SIDE = 16384;
constexpr int MAX_EVERY = 100000;
// Far more than any run's passes; a file larger than this is no stream of
// ours, and a 32-bit reader could not hold it.
constexpr std::size_t MAX_STREAM_BYTES = std::size_t(1) << 30;
constexpr const char* WHAT = "the drawn passes";

// Shifting puts the low byte first whatever the machine's own byte order; get_u32 is the exact
// reverse.
void put_u32(std::uint8_t* p, std::uint32_t v) {
    p[0] = std::uint8_t(v);
    p[1] = std::uint8_t(v >> 8);
    p[2] = std::uint8_t(v >> 16);
    p[3] = std::uint8_t(v >> 24);
}

std::uint32_t get_u32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) | (std::uint32_t(p[1]) << 8) | (std::uint32_t(p[2]) << 16) |
           (std::uint32_t(p[3]) << 24);
}

} // namespace

// A delay is the difference of two rounded start times, so rounding errors do not add up. With
// every = 1, the starts are 218 / 36 = 6 and 418 / 36 = 11, giving delays of 6 and then 5. The sum
// is 64-bit because at every = 100000 an int would overflow from k = 108.
int frame_delay(int frame, int every) {
    const auto start = [every](std::int64_t k) {
        // k * every / 18 seconds in hundredths, rounded half up.
        return (k * every * 200 + PANEL_PASSES_PER_SECOND) / (2 * PANEL_PASSES_PER_SECOND);
    };
    return int(start(std::int64_t(frame) + 1) - start(frame));
}

PassStreamWriter::PassStreamWriter(const std::string& path, int every)
    : path_(path), every_(every) {
    // Tested before the file is opened, so a bad value leaves whatever is at the path alone.
    if (every < 1 || every > MAX_EVERY) {
        throw PassStreamError("passes per frame must be 1 to " + std::to_string(MAX_EVERY));
    }
    try {
        file_ = std::make_unique<FileWriter>(path, WHAT);
    } catch (const FileError& error) {
        throw PassStreamError(error.what());
    }
}

// A writer dropped before finish() (the run stopped) takes its cut-short
// file with it.
PassStreamWriter::~PassStreamWriter() = default;

void PassStreamWriter::put(std::span<const std::uint8_t> bytes) {
    try {
        file_->write(bytes);
    } catch (const FileError& error) {
        // Dropping the writer after a failed write marks the stream as closed: a later add()
        // throws and a later finish() returns at once.
        file_.reset();
        throw PassStreamError(error.what());
    }
}

void PassStreamWriter::put_words(std::initializer_list<std::uint32_t> words) {
    // Room for eight words; the header takes six and a frame record five.
    std::uint8_t bytes[32];
    std::size_t n = 0;
    for (std::uint32_t w : words) {
        put_u32(bytes + n, w);
        n += 4;
    }
    put({bytes, n});
}

void PassStreamWriter::add(int pass, const std::uint32_t* pixels, int width, int height) {
    if (!file_) {
        throw PassStreamError(path_ + ": the passes are closed already");
    }
    // The header waits for the first pass because the constructor does not know the picture size.
    // That size then binds all later passes.
    if (frames_ == 0) {
        if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) {
            throw PassStreamError(path_ + ": a frame of " + std::to_string(width) + " by " +
                                  std::to_string(height) + " pixels cannot be animated");
        }
        width_ = width;
        height_ = height;
        put({reinterpret_cast<const std::uint8_t*>(MAGIC), sizeof MAGIC});
        put_words({FORMAT, std::uint32_t(width), std::uint32_t(height), std::uint32_t(every_),
                   std::uint32_t(PANEL_PASSES_PER_SECOND), 0});
    } else if (width != width_ || height != height_) {
        throw PassStreamError(path_ + ": pass " + std::to_string(pass) + " is " +
                              std::to_string(width) + " by " + std::to_string(height) +
                              " pixels, the first was " + std::to_string(width_) + " by " +
                              std::to_string(height_));
    }
    // The rectangle of pixels that changed (all of them, the first time).
    int x0 = 0, y0 = 0, x1 = width, y1 = height;
    if (frames_ > 0) {
        // Start with an inside-out rectangle, so the first changed row sets all four edges through
        // min and max.
        x0 = width;
        y0 = height;
        x1 = 0;
        y1 = 0;
        for (int y = 0; y < height; ++y) {
            const std::uint32_t* now = pixels + std::size_t(y) * width;
            const std::uint32_t* before = last_.data() + std::size_t(y) * width;
            // Skipping equal rows saves time and also makes the two scans below stop: a row that
            // gets past this has at least one differing pixel.
            if (std::memcmp(now, before, std::size_t(width) * 4) == 0) {
                continue;
            }
            int first = 0;
            while (now[first] == before[first]) {
                ++first;
            }
            int last = width - 1;
            while (now[last] == before[last]) {
                --last;
            }
            x0 = std::min(x0, first);
            // The right and bottom edges are exclusive: changes at columns 4 and 9 give x0 = 4 and
            // x1 = 10, a width of 6.
            x1 = std::max(x1, last + 1);
            y0 = std::min(y0, y);
            y1 = y + 1;
        }
        // With no row changed x0 is still width and x1 is 0. Zeroing all four records a 0 by 0
        // frame instead of a negative width wrapped to a huge unsigned word. The frame is still
        // written, so it keeps its place in the timing.
        if (x1 <= x0) {
            x0 = y0 = x1 = y1 = 0;
        }
    }
    put_words({std::uint32_t(pass), std::uint32_t(x0), std::uint32_t(y0), std::uint32_t(x1 - x0),
               std::uint32_t(y1 - y0)});
    // One row's buffer, used again for each row of the rectangle; it is empty when nothing
    // changed.
    std::vector<std::uint8_t> row(std::size_t(x1 - x0) * 3);
    for (int y = y0; y < y1; ++y) {
        const std::uint32_t* p = pixels + std::size_t(y) * width + x0;
        for (int i = 0; i < x1 - x0; ++i) {
            row[3 * i] = std::uint8_t(p[i] >> 16);
            row[3 * i + 1] = std::uint8_t(p[i] >> 8);
            row[3 * i + 2] = std::uint8_t(p[i]);
        }
        put(row);
    }
    // The whole picture is kept, not just the rectangle, since the next pass is compared with all
    // of it. This comes after the writes, so a failed one leaves last_ and frames_ as they were.
    last_.assign(pixels, pixels + std::size_t(width) * height);
    ++frames_;
}

void PassStreamWriter::finish() {
    if (!file_) {
        return;
    }
    try {
        // Closing here, not in the destructor, lets a failure to write out the last buffered bytes
        // reach the caller as an exception.
        file_->close();
    } catch (const FileError& error) {
        file_.reset();
        throw PassStreamError(error.what());
    }
    // An empty file_ makes a second finish() do nothing and a later add() throw.
    file_.reset();
}

PassStream read_pass_stream(const std::string& path) {
    std::vector<std::uint8_t> bytes;
    try {
        bytes = read_file(path, WHAT, MAX_STREAM_BYTES);
    } catch (const FileError& error) {
        throw PassStreamError(error.what());
    }
    const auto fail = [&path](const std::string& problem) {
        return PassStreamError(path + ": " + problem);
    };
    constexpr std::size_t HEADER = sizeof MAGIC + 6 * 4;
    // The length is tested first, so neither memcmp nor the header reads below go past the end.
    // HEADER is 8 + 24 = 32 bytes.
    if (bytes.size() < HEADER || std::memcmp(bytes.data(), MAGIC, sizeof MAGIC) != 0) {
        throw fail("not a file of drawn passes (no GVPASSES header)");
    }
    const std::uint8_t* h = bytes.data() + sizeof MAGIC;
    if (get_u32(h) != FORMAT) {
        throw fail("format " + std::to_string(get_u32(h)) + ", this reader knows format 1");
    }
    PassStream stream;
    const std::uint32_t width = get_u32(h + 4), height = get_u32(h + 8), every = get_u32(h + 12),
                        rate = get_u32(h + 16);
    // The words are unsigned, so a negative number in the file shows up as a huge one and fails
    // the upper bound. After this the casts to int lose nothing.
    if (width < 1 || height < 1 || width > MAX_SIDE || height > MAX_SIDE) {
        throw fail("frames of " + std::to_string(width) + " by " + std::to_string(height) +
                   " pixels");
    }
    if (every < 1 || every > MAX_EVERY || rate != PANEL_PASSES_PER_SECOND) {
        throw fail("a pace of every " + std::to_string(every) + " of " + std::to_string(rate) +
                   " passes a second");
    }
    stream.width = int(width);
    stream.height = int(height);
    stream.every = int(every);
    stream.passes_per_second = int(rate);
    std::size_t at = HEADER;
    // The loop ends only when a frame finishes exactly at the end of the file; a few stray bytes
    // after it count as a frame cut short.
    while (at < bytes.size()) {
        const std::string which = "frame " + std::to_string(stream.frames.size() + 1);
        // Since at is below the size here, the subtraction cannot wrap, as at + 20 might on 32
        // bits.
        if (bytes.size() - at < 20) {
            throw fail(which + " is cut short");
        }
        const std::uint8_t* f = bytes.data() + at;
        PassFrame frame;
        const std::uint32_t pass = get_u32(f), x = get_u32(f + 4), y = get_u32(f + 8),
                            w = get_u32(f + 12), hh = get_u32(f + 16);
        // The order matters: x > width is ruled out before width - x is taken. Testing x + w
        // instead could wrap, as 4294967295 + 2 gives 1. A rectangle with just one side zero is
        // refused too, as "no change" is 0 by 0.
        if (x > width || y > height || w > width - x || hh > height - y || (w == 0) != (hh == 0)) {
            throw fail(which + ": its rectangle (" + std::to_string(x) + ", " + std::to_string(y) +
                       ", " + std::to_string(w) + " by " + std::to_string(hh) +
                       ") does not lie in the picture");
        }
        // Later frames hold only changes, so a player needs a full picture to start from.
        if (stream.frames.empty() && (x != 0 || y != 0 || w != width || hh != height)) {
            throw fail("the first frame does not cover the whole picture");
        }
        // The upper bound keeps the cast to int exact. Numbers must rise but may leave gaps, since
        // only every n-th pass is stored.
        if (pass < 1 || pass > 0x7FFFFFFF ||
            (!stream.frames.empty() && int(pass) <= stream.frames.back().pass)) {
            throw fail(which + ": pass number " + std::to_string(pass) + " out of order");
        }
        at += 20;
        const std::size_t size = std::size_t(w) * hh * 3;
        // Checked before the pixels are allocated, so a short file claiming a large rectangle
        // costs no memory.
        if (bytes.size() - at < size) {
            throw fail(which + " is cut short");
        }
        frame.pass = int(pass);
        frame.x = int(x);
        frame.y = int(y);
        frame.width = int(w);
        frame.height = int(hh);
        frame.pixels.resize(std::size_t(w) * hh);
        for (std::size_t i = 0; i < frame.pixels.size(); ++i) {
            const std::uint8_t* p = bytes.data() + at + 3 * i;
            frame.pixels[i] = (std::uint32_t(p[0]) << 16) | (std::uint32_t(p[1]) << 8) | p[2];
        }
        at += size;
        stream.frames.push_back(std::move(frame));
    }
    // Reached when the file ends right after a valid header.
    if (stream.frames.empty()) {
        throw fail("no frame in it");
    }
    return stream;
}

} // namespace gaugeview
