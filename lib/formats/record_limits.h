// record_limits.h - how far every check of a gauge library follows its
// records: the panel's checks before it runs a gauge, gauinfo's listing and
// the panel's own walks of the mouse list share these numbers, so that one
// library gets one verdict.
//
// The gauges of this project use a tree two levels deep, seven elements,
// seven mouse entries and tables of 51 rows; a large gauge of the period
// (a radio stack, a keypad of some sixty keys) stays well inside these. Past
// them a library is taken as damaged, not as a larger gauge.
#pragma once

#include <cstdint>

namespace record_limits {

inline constexpr std::uint32_t GAUGES = 16;          // headers listed by Linkage
inline constexpr std::uint32_t IMPORT_ENTRIES = 64;  // ImportTable entries before its end
inline constexpr std::uint32_t ELEMENTS = 256;       // elements in one gauge's tree
inline constexpr int TREE_DEPTH = 16;                // levels below the root
inline constexpr std::uint32_t CHILDREN = 256;       // entries of one children list
inline constexpr std::uint32_t FAILURE_ENTRIES = 64; // entries of one failure list
inline constexpr std::uint32_t SCALE_ROWS = 4096;    // rows of one scale table
inline constexpr std::uint32_t MOUSE_ENTRIES = 256;  // entries of a mouse list, its end included
inline constexpr std::uint32_t NAME_BYTES = 256;     // bytes of a display name before its zero
inline constexpr std::uint32_t ROUTINE_BYTES = 4096; // code searched for a routine's references

} // namespace record_limits
