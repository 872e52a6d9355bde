// roz's machine-readable output: one JSON array of flat objects on standard output, each object
// written as soon as it is complete, so that a long report never waits in memory.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace roz::cli {

// One object: members in the order they are added. Texts are UTF-8; a byte that is no UTF-8
// becomes U+FFFD, and every control character is escaped as JSON requires.
class JsonObject {
  public:
    JsonObject& Text(std::string_view key, std::string_view utf8);
    // A code page 1250 text of the timetable.
    JsonObject& Field(std::string_view key, std::string_view cp1250);
    JsonObject& Number(std::string_view key, std::int64_t value);
    JsonObject& Object(std::string_view key, const JsonObject& inner);

    // "{...}"
    std::string Json() const { return "{" + members_ + "}"; }

  private:
    void Key(std::string_view key);
    std::string members_;
};

// A JSON string: the text between quotation marks with its escapes.
std::string JsonString(std::string_view utf8);

// The array on standard output: "[" before the first object, "]" after the last ("[]" when
// there is none), one object a line.
class JsonArray {
  public:
    void Add(const JsonObject& object);
    void Finish();

  private:
    bool started_ = false;
};

} // namespace roz::cli
