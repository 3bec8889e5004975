// screen_frames - counts the new pictures an area of an X screen shows: it
// reads the area again and again (XGetImage of the root window) and counts
// each read that differs from the one before, two changes closer than a
// frame apart (a picture painted in several pieces) counting once. It shows
// what reaches the screen, whoever paints it.
//   screen_frames <x> <y> <width> <height> <seconds>
// prints "<frames> new pictures in <seconds> s: <rate> a second".

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

namespace {

// Changes within this time of the last counted one belong to its picture.
constexpr double SAME_PICTURE_S = 0.02;

double now_s() {
    using clock = std::chrono::steady_clock;
    return std::chrono::duration<double>(clock::now().time_since_epoch()).count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 6) {
        std::fprintf(stderr, "usage: screen_frames <x> <y> <width> <height> <seconds>\n");
        return 2;
    }
    const int x = std::atoi(argv[1]);
    const int y = std::atoi(argv[2]);
    const int width = std::atoi(argv[3]);
    const int height = std::atoi(argv[4]);
    const double seconds = std::atof(argv[5]);
    Display* display = XOpenDisplay(nullptr);
    if (display == nullptr || width <= 0 || height <= 0 || seconds <= 0) {
        std::fprintf(stderr, "screen_frames: no X display, or a bad area or time\n");
        return 2;
    }
    const Window root = DefaultRootWindow(display);
    std::vector<char> last;
    long frames = 0;
    double last_change = -1.0;
    const double start = now_s();
    while (now_s() - start < seconds) {
        XImage* image =
            XGetImage(display, root, x, y, unsigned(width), unsigned(height), AllPlanes, ZPixmap);
        if (image == nullptr) {
            std::fprintf(stderr, "screen_frames: the area is not on the screen\n");
            return 2;
        }
        const std::size_t bytes = std::size_t(image->bytes_per_line) * unsigned(height);
        const double t = now_s();
        if (!last.empty() && std::memcmp(last.data(), image->data, bytes) != 0 &&
            t - last_change > SAME_PICTURE_S) {
            ++frames;
            last_change = t;
        }
        last.assign(image->data, image->data + bytes);
        XDestroyImage(image);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    std::printf("%ld new pictures in %.1f s: %.1f a second\n", frames, seconds, frames / seconds);
    XCloseDisplay(display);
    return 0;
}
