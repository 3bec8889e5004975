// layers.cpp - the composition of a row from the top layer down.

#include "layers.h"

#include <emmintrin.h>

namespace gaugeview {

namespace {

// Black counts as drawn unless black_through is set, while UNDRAWN counts as not drawn either way.
// The four-pixel loop of lay_under makes the same two tests with vectors, so a change here must be
// made there too, or a row's last pixels would follow another rule than its blocks.
bool drawn(Pixel p, bool black_through) {
    return p != UNDRAWN && !(black_through && p == TRANSPARENT_COLOUR);
}

// The pixels a mask of four names (no popcnt instruction assumed).
int bits(int mask) {
    // Entry n is the number of one bits in n: mask 5 is binary 0101, and COUNT[5] is 2.
    static constexpr signed char COUNT[16] = {0, 1, 1, 2, 1, 2, 2, 3, 1, 2, 2, 3, 2, 3, 3, 4};
    return COUNT[mask & 15];
}

} // namespace

// A pixel filled here is no longer UNDRAWN, so a later call for a lower layer leaves it alone;
// this is why layers must be passed from the top down. The returned counts of a row's calls can
// therefore be summed without counting a pixel twice.
int lay_under(Pixel* dst, const Pixel* src, int count, bool black_through) {
    const __m128i undrawn = _mm_set1_epi32(int(UNDRAWN));
    const __m128i black = _mm_setzero_si128();
    int filled = 0;
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i open = _mm_cmpeq_epi32(d, undrawn);
        if (_mm_movemask_epi8(open) == 0) {
            continue; // all four drawn by the layers above
        }
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i skip = _mm_cmpeq_epi32(s, undrawn);
        if (black_through) {
            skip = _mm_or_si128(skip, _mm_cmpeq_epi32(s, black));
        }
        // All ones in each lane where dst is still open and src has something to give; andnot
        // inverts its first operand, skip.
        const __m128i take = _mm_andnot_si128(skip, open);
        // One bit for each pixel, as bits() needs; the byte mask used above would give four.
        const int mask = _mm_movemask_ps(_mm_castsi128_ps(take));
        if (mask == 0) {
            continue;
        }
        filled += bits(mask);
        // Lanes not taken keep their old value: dst {UNDRAWN, 5, UNDRAWN, 7} under src {1, 2,
        // UNDRAWN, 4} becomes {1, 5, UNDRAWN, 7}, with one pixel filled.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(take, s), _mm_andnot_si128(take, d)));
    }
    for (; i < count; ++i) {
        if (dst[i] == UNDRAWN && drawn(src[i], black_through)) {
            dst[i] = src[i];
            ++filled;
        }
    }
    return filled;
}

int lay_under_scaled(Pixel* dst, const Pixel* src, int first, int count, std::int64_t src_width,
                     std::int64_t width, bool black_through) {
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        if (dst[i] != UNDRAWN) {
            continue;
        }
        // The 64-bit src_width widens the product before the division, which rounds down. With
        // src_width 3 and width 6, positions 0 to 5 read source pixels 0, 0, 1, 1, 2, 2. width
        // must not be 0, and first + i must stay within 0 to width - 1 to remain in the source
        // row.
        const Pixel p = src[(first + i) * src_width / width];
        if (drawn(p, black_through)) {
            dst[i] = p;
            ++filled;
        }
    }
    return filled;
}

int same_pixels(const Pixel* a, const Pixel* b, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // Leaves i at the start of the differing block, and the loop below finds the exact pixel:
        // with a first difference at 6, the blocks stop at 4 and the loop returns 6.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(x, y)) != 0xFFFF) {
            break;
        }
    }
    while (i < count && a[i] == b[i]) {
        ++i;
    }
    return i;
}

void copy_pixels(Pixel* dst, const Pixel* src, int count) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)));
    }
    for (; i < count; ++i) {
        dst[i] = src[i];
    }
}

void lay_over(Pixel* dst, const Pixel* src, int count) {
    const __m128i undrawn = _mm_set1_epi32(int(UNDRAWN));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i skip = _mm_cmpeq_epi32(s, undrawn);
        const int mask = _mm_movemask_epi8(skip);
        if (mask == 0xFFFF) {
            continue;
        }
        // All four are drawn, so src replaces them without dst being read.
        if (mask == 0) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(skip, d), _mm_andnot_si128(skip, s)));
    }
    for (; i < count; ++i) {
        if (src[i] != UNDRAWN) {
            dst[i] = src[i];
        }
    }
}

int drawn_pixels(const Pixel* row, int count) {
    const __m128i undrawn = _mm_set1_epi32(int(UNDRAWN));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + i));
        // One undrawn pixel is enough to stop; the loop below then counts the drawn ones before it
        // in this block.
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(p, undrawn)) != 0) {
            break;
        }
    }
    while (i < count && row[i] != UNDRAWN) {
        ++i;
    }
    return i;
}

void fill_undrawn(Pixel* dst, const Pixel* under, int count) {
    const __m128i undrawn = _mm_set1_epi32(int(UNDRAWN));
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        const __m128i open = _mm_cmpeq_epi32(d, undrawn);
        if (_mm_movemask_epi8(open) == 0) {
            continue;
        }
        const __m128i u = _mm_loadu_si128(reinterpret_cast<const __m128i*>(under + i));
        // Takes the background as it is, black included, unlike lay_under with black_through.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_or_si128(_mm_and_si128(open, u), _mm_andnot_si128(open, d)));
    }
    for (; i < count; ++i) {
        if (dst[i] == UNDRAWN) {
            dst[i] = under[i];
        }
    }
}

} // namespace gaugeview
