// command_line.h - a command line read through a table of options, one row
// each: its name, the name of its value (none for a switch), its help and
// what it sets. The usage text is made from the same rows, so an option is
// one more row. gaugeview's two modes and gauinfo read their words through it.
#pragma once

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "lib/tool_base/error.h"

namespace gaugeview {

// A command line that cannot be read; the usage text goes with it.
class UsageError : public Error {
  public:
    using Error::Error;
};

// The words that ask for the usage text: --help and -h, and /? as Windows
// programs take it.
inline bool asks_for_help(const std::string& word) {
    return word == "--help" || word == "-h" || word == "/?";
}

// The usage line of the words asks_for_help() takes, help at the column
// option_lines() uses.
inline constexpr const char* HELP_LINE = "  --help, -h, /?         print this text\n";

template <typename Arguments> struct Option {
    const char* name;
    const char* value; // the value's name in the usage, or null for a switch
    const char* help;  // lines after the first start with "\n"
    void (*apply)(Arguments& args, const std::string& value);
};

// A whole number from low to high, or "<option> wants <wanted>, not '<text>'".
inline int option_number(const std::string& text, long low, long high, const std::string& option,
                         const std::string& wanted) {
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    if (text.empty() || *end != '\0' || value < low || value > high) {
        throw UsageError(option + " wants " + wanted + ", not '" + text + "'");
    }
    return int(value);
}

struct ReadWords {
    std::vector<std::string> operands; // the words that are no option
    bool help = false;                 // the usage text was asked for
};

// Reads the words by the table: each option at most once, with its value
// where its row names one. `mode` follows "unknown option X" ("with
// --panel-cfg"). Throws UsageError.
template <typename Arguments>
ReadWords read_options(const std::vector<Option<Arguments>>& options,
                       const std::vector<std::string>& words, Arguments& args,
                       const std::string& mode = "") {
    ReadWords read;
    std::set<std::string> seen;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (asks_for_help(word)) {
            read.help = true;
            return read;
        }
        const Option<Arguments>* option = nullptr;
        for (const Option<Arguments>& o : options) {
            option = word == o.name ? &o : option;
        }
        if (option == nullptr) {
            if (word.size() > 1 && word[0] == '-') {
                throw UsageError("unknown option " + word + (mode.empty() ? "" : " " + mode));
            }
            read.operands.push_back(word);
            continue;
        }
        if (!seen.insert(word).second) {
            throw UsageError(word + " is given twice");
        }
        std::string value;
        if (option->value != nullptr) {
            if (i + 1 >= words.size()) {
                throw UsageError(word + " needs a value, " + option->value);
            }
            value = words[++i];
        }
        option->apply(args, value);
    }
    return read;
}

// The options' lines of the usage text, help from the 26th column.
template <typename Arguments>
std::string option_lines(const std::vector<Option<Arguments>>& options) {
    constexpr std::size_t HELP_COLUMN = 25;
    std::string text;
    for (const Option<Arguments>& o : options) {
        std::string head = std::string("  ") + o.name + (o.value ? std::string(" ") + o.value : "");
        head += std::string(head.size() < HELP_COLUMN ? HELP_COLUMN - head.size() : 1, ' ');
        std::string help = o.help;
        for (std::size_t at = 0; (at = help.find('\n', at)) != std::string::npos;
             at += HELP_COLUMN + 1) {
            help.insert(at + 1, HELP_COLUMN, ' ');
        }
        text += head + help + "\n";
    }
    return text;
}

} // namespace gaugeview
