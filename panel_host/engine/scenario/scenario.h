// scenario.h - the scenario language of gaugeview: a small line-based text
// that sets and ramps simulator variables, runs update passes, clicks, draws
// frames and states what it expects to see. The full syntax is described in
// panel_host/README.md; parse() turns a text into commands, naming the file
// and line of the first line it cannot read.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/host/sim_variables.h"
#include "lib/tool_base/error.h"
#include "lib/tool_base/input_file.h"

namespace gaugeview {

class ScenarioError : public Error {
  public:
    using Error::Error;
};

// Picks an element of the tree: by its place in drawing order (0 is the
// root) or by the first element that shows a bitmap id.
struct Selector {
    bool by_bitmap = false;
    std::uint32_t number = 0;
};

struct SetCommand {
    std::uint32_t token;
    double value;
};
struct RampCommand {
    std::uint32_t token;
    std::optional<double> from;
    double to;
    int updates;
};
struct UpdateCommand {
    int count;
};
struct ClickCommand {
    int x;
    int y;
    std::uint32_t action;
    int times;
};
enum class Routine { query, install, initialize, update, generate, draw, kill };
struct CallCommand {
    Routine routine;
    std::uint32_t arg;
};
struct DrawCommand {
    std::string path;
};
struct ExpectVariable {
    std::uint32_t token;
    double value;
    double within; // 0: exactly
};
struct ExpectNeedle {
    Selector element;
    bool angle; // the direction in degrees, else the value
    double expected;
    double within;
};
struct ExpectShown {
    Selector element;
    bool shown;
};
struct ExpectKey {
    bool none; // no key event left unexpected
    std::uint32_t event;
    std::uint32_t value;
};
struct ExpectCalls {
    std::vector<std::string> services;
};
struct ExpectReached {
    int entry; // 0: no area
};
struct ExpectPixel {
    int x;
    int y;
    unsigned r, g, b;
    unsigned within;
};

// On the whole panel's screen: a window opened or closed, by `window NN
// show|hide` or by its key as the pilot presses it (`key shift+2` opens or
// closes Window01).
struct ShowWindowCommand {
    int window;
    bool toggle; // as the key does; else `show`
    bool show;
};

using Action = std::variant<SetCommand, RampCommand, UpdateCommand, ClickCommand, CallCommand,
                            DrawCommand, ShowWindowCommand, ExpectVariable, ExpectNeedle,
                            ExpectShown, ExpectKey, ExpectCalls, ExpectReached, ExpectPixel>;

struct Command {
    int line;
    std::string text; // the line as written, for messages
    Action action;
    // In a panel window, the gauge a line begins with (`gauge00 click 50 230`
    // is for the gauge of the line gauge00=); none for the whole window.
    std::optional<int> gauge = std::nullopt;
    // On the whole panel's screen, the window a line begins with (`window
    // 01 click 20 30`, `window 01 gauge00 expect ...`): its NN of WindowNN.
    std::optional<int> window = std::nullopt;
};

struct Scenario {
    std::string file;
    std::vector<Command> commands;
};

// Parses a scenario; `file` names it in messages ("file:line: problem").
Scenario parse_scenario(const std::string& text, const std::string& file);

// A scenario is a short text; anything near this size is some other file.
inline constexpr std::size_t MAX_SCENARIO_BYTES = 16u << 20;

// The file given as a scenario, checked where its name comes in (see
// InputFile); what it refuses is a ScenarioError naming it.
InputFile scenario_file(const std::string& path);

// Reads and parses the file; an unreadable one is a ScenarioError naming it.
Scenario load_scenario(const InputFile& file);
// The same for a name not checked yet (UTF-8 path).
Scenario load_scenario(const std::string& path);

// True when the line is text: UTF-8 with no control characters but tabs.
bool is_text(std::string_view line);
// The bytes as printable ASCII, others as \xNN, at most max_bytes of them.
std::string escaped(std::string_view bytes, std::size_t max_bytes);

// The simulator variables a scenario can name, and their units, are the
// rows of sim_variables().
std::string variable_label(std::uint32_t token); // "altitude (0x49)", the readout's label
std::string token_text(std::uint32_t token);     // "0x49", as the docs write tokens

const char* routine_name(Routine routine);

} // namespace gaugeview
