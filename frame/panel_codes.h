// panel_codes.h - the numbers a gauge and the panel system agree on outside the
// records: the simulator variables our gauges read, by token, and the bits of
// a mouse rectangle's event_mask, one bit per mouse action.
//
// The modules, the stand-in panel system, its scenario language and the tests
// all take them from here. Plain constants that need nothing but the language,
// so 64-bit tools (the scenario parser's fuzz build) can use them too.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------- variable tokens

inline constexpr std::uint32_t NO_TOKEN = 0;               // a needle fed by its callback alone
inline constexpr std::uint32_t ALTITUDE_TOKEN = 0x49;      // altitude, metres
inline constexpr std::uint32_t GROUND_ELEVATION_TOKEN = 2; // ground elevation, 1/256 metre
inline constexpr std::uint32_t FLAP_TOKEN = 330;           // read by the flap lights

// ---------------------------------------------------------------- mouse actions

inline constexpr std::uint32_t MOUSE_LEFT_PRESS = 0x20000000;  // bit 29
inline constexpr std::uint32_t MOUSE_LEFT_HELD = 0x00200000;   // bit 21, repeated while held
inline constexpr std::uint32_t MOUSE_RIGHT_PRESS = 0x80000000; // bit 31

// Every child rectangle of our gauges answers a left press and the held button.
inline constexpr std::uint32_t CLICK_EVENT_MASK = MOUSE_LEFT_PRESS | MOUSE_LEFT_HELD;
static_assert(CLICK_EVENT_MASK == 0x20200000);
