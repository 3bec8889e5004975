// pointer_shapes.cpp - the pointer's shapes over the frame.

#include "pointer_shapes.h"

#include <algorithm>
#include <iterator>

namespace gaugeview {

namespace {

// Cursor resources of the system, by number.
constexpr WORD CURSOR_ARROW = 32512;
constexpr WORD CURSOR_UP_ARROW = 32516;
constexpr WORD CURSOR_HAND = 32649;

// Works out both masks from a formula instead of a stored bitmap. When CreateCursor fails the
// result is null, and load() then puts the arrow in its place.
HCURSOR make_down_arrow() {
    // 32 by 32, one bit a pixel: AND 1 keeps the screen, XOR 1 paints white.
    BYTE and_mask[128];
    BYTE xor_mask[128];
    // The masks start as AND 1 with XOR 0, which leaves the screen untouched, so the loop below
    // writes only the pixels of the arrow.
    std::fill(std::begin(and_mask), std::end(and_mask), BYTE(0xFF));
    std::fill(std::begin(xor_mask), std::end(xor_mask), BYTE(0));
    auto inside = [](int x, int y) {
        if (y >= 2 && y <= 17) {
            return x >= 13 && x <= 18; // the shaft
        }
        if (y >= 18 && y <= 29) {
            // Row 18 gives half 11, so x runs from 4 to 27; row 29 gives half 0, leaving the
            // two-pixel tip at 15 and 16.
            const int half = 29 - y; // the head, narrowing to the tip
            return x >= 15 - half && x <= 16 + half;
        }
        return false;
    };
    auto set = [](BYTE* mask, int x, int y, bool on) {
        // A row is four bytes with its leftmost pixel in the high bit: (15, 29) is bit 943, which
        // is byte 117, mask 0x01.
        const int bit = y * 32 + x;
        if (on) {
            mask[bit / 8] |= BYTE(0x80 >> (bit % 8));
        } else {
            mask[bit / 8] &= BYTE(~(0x80 >> (bit % 8)));
        }
    };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            // A pixel is edge when it or one of its eight neighbours is inside. The body is tested
            // first below, so the outline falls only outside it.
            bool edge = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    edge = edge || inside(x + dx, y + dy);
                }
            }
            if (inside(x, y)) {
                set(and_mask, x, y, false);
                set(xor_mask, x, y, true); // white body
            } else if (edge) {
                set(and_mask, x, y, false); // black outline
            }
        }
    }
    // The hot spot (15, 30) is in the outline row just under the tip.
    return CreateCursor(GetModuleHandleA(nullptr), 15, 30, 32, 32, and_mask, xor_mask);
}

} // namespace

void PointerShapes::load() {
    arrow_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_ARROW));
    up_arrow_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_UP_ARROW));
    hand_ = LoadCursorA(nullptr, MAKEINTRESOURCEA(CURSOR_HAND));
    down_arrow_ = make_down_arrow();
    // This has to follow the loading of arrow_, which it copies.
    for (HCURSOR* cursor : {&up_arrow_, &hand_, &down_arrow_}) {
        if (*cursor == nullptr) {
            *cursor = arrow_;
        }
    }
}

HCURSOR PointerShapes::for_shape(int shape) const {
    return shape == -1 ? arrow_ : shape == 1 ? up_arrow_ : shape == 2 ? down_arrow_ : hand_;
}

} // namespace gaugeview
