// facts_json.h - the few JSON shapes frame_facts prints: named objects and
// lists, numbers, texts, and objects in a list. Names and texts are ours,
// plain ASCII with nothing to escape.
#pragma once

#include <cstddef>
#include <string>

namespace frame_facts {

class Json {
  public:
    // `bracket` is '{' or '['; end() takes the matching one.
    void begin(const char* name, char bracket) {
        item(name);
        text_ += bracket;
        first_ = true;
    }
    void end(char bracket) {
        text_ += bracket;
        first_ = false;
    }
    void number(const char* name, long long value) {
        item(name);
        text_ += std::to_string(value);
    }
    void text(const char* name, const std::string& value) {
        item(name);
        text_ += "\"" + value + "\"";
    }
    void flag(const char* name, bool value) {
        item(name);
        text_ += value ? "true" : "false";
    }
    // An object as the next entry of a list; end('}') closes it.
    void begin_entry() {
        text_ += first_ ? "\n    {" : ",\n    {";
        first_ = true;
    }
    void service(const char* name, std::size_t offset, int arguments) {
        text_ += first_ ? "\n    " : ",\n    ";
        text_ += "{\"name\": \"" + std::string(name) + "\", \"offset\": " + std::to_string(offset) +
                 ", \"arguments\": " + std::to_string(arguments) + "}";
        first_ = false;
    }
    const std::string& whole() const { return text_; }

  private:
    void item(const char* name) {
        text_ += first_ ? "\n  \"" : ",\n  \"";
        text_ += name;
        text_ += "\": ";
        first_ = false;
    }
    std::string text_ = "{";
    bool first_ = true;
};

// The tools' facts: limits, versions, pictures and exit statuses.
void tool_facts(Json& json);

} // namespace frame_facts
