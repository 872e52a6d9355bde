// JSON text for roz's --format json.
#include "cli/json.h"

#include "cli/output.h"
#include "model/cp1250.h"

namespace roz::cli {

std::string JsonString(std::string_view utf8) {
    static const char digits[] = "0123456789abcdef";
    std::string out = "\"";
    // The size plus the two quotes is only a lower bound; escapes can make the text grow past it.
    out.reserve(utf8.size() + 2);
    for (std::size_t pos = 0; pos < utf8.size();) {
        const std::size_t length = Utf8SequenceLength(utf8, pos);
        if (length == 0) {
            out += "\xEF\xBF\xBD"; // U+FFFD
            ++pos;
            continue;
        }
        const auto c = static_cast<unsigned char>(utf8[pos]);
        if (length > 1) {
            out.append(utf8.substr(pos, length));
        } else if (c == '"' || c == '\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\u00";
            out += digits[c >> 4];
            out += digits[c & 15];
        } else {
            out += static_cast<char>(c);
        }
        pos += length;
    }
    out += '"';
    return out;
}

// Every member after the first is preceded by ", ".
void JsonObject::Key(std::string_view key) {
    if (!members_.empty()) members_ += ", ";
    members_ += JsonString(key);
    members_ += ": ";
}

JsonObject& JsonObject::Text(std::string_view key, std::string_view utf8) {
    Key(key);
    members_ += JsonString(utf8);
    return *this;
}

// The text is converted from code page 1250 to UTF-8 before it is escaped.
JsonObject& JsonObject::Field(std::string_view key, std::string_view cp1250) {
    return Text(key, Cp1250ToUtf8(cp1250));
}

JsonObject& JsonObject::Number(std::string_view key, std::int64_t value) {
    Key(key);
    members_ += std::to_string(value);
    return *this;
}

JsonObject& JsonObject::Object(std::string_view key, const JsonObject& inner) {
    Key(key);
    members_ += inner.Json();
    return *this;
}

// Each object is printed as soon as it is added, on its own line: "[" before the first one and ","
// before every later one.
void JsonArray::Add(const JsonObject& object) {
    PrintLine((started_ ? "," : "[") + object.Json());
    started_ = true;
}

// With nothing added this prints "[]"; otherwise it prints the closing "]".
void JsonArray::Finish() {
    PrintLine(started_ ? "]" : "[]");
    started_ = true;
}

} // namespace roz::cli
