// UTF-8 output for roz and the conversion of the core's code page 1250 messages.
#include "cli/output.h"

#include <cerrno>
#include <cstdio>
#include <new>

#include "file/atomic_file.h"
#include "model/cp1250.h"
#include "model/text.h"

namespace roz::cli {
namespace {

void Write(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
}

bool IsControl(unsigned char c) {
    return c < 32 || c == 127;
}

void AppendEscape(std::string& out, unsigned char c) {
    switch (c) {
    case '\t':
        out += "\\t";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\\':
        out += "\\\\";
        return;
    default:
        static const char digits[] = "0123456789abcdef";
        out += "\\x";
        out += digits[c >> 4];
        out += digits[c & 15];
    }
}

} // namespace

std::string EscapeField(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsControl(c) || c == '\\')
            AppendEscape(out, c);
        else
            out += byte;
    }
    return out;
}

// In UTF-8 every byte below 128 is a character of its own, so the escapes of the fields apply
// byte by byte.
std::string EscapeText(std::string_view text) {
    return EscapeField(text);
}

void PrintLine(std::string_view line) {
    Write(stdout, line);
}

void PrintError(std::string_view line) {
    std::fflush(stdout); // keeps the order of both streams when they share a terminal
    Write(stderr, line);
}

void AppendFieldsLine(std::string& line, std::span<const std::string> fields) {
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) line += '\t';
        // What needs neither an escape nor a longer UTF-8 form is copied a run at a time.
        const std::string_view bytes = fields[k];
        std::size_t run = 0;
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            const auto c = static_cast<unsigned char>(bytes[i]);
            if (!IsControl(c) && c != '\\' && c < 0x80) continue;
            line.append(bytes, run, i - run);
            run = i + 1;
            if (c < 0x80)
                AppendEscape(line, c);
            else
                AppendUtf8(line, Cp1250ToUnicode(c));
        }
        line.append(bytes, run);
    }
}

void PrintFieldsLine(std::string_view prefix, std::span<const std::string> fields) {
    // One buffer for every line of a run.
    static std::string line;
    line.assign(prefix);
    AppendFieldsLine(line, fields);
    Write(stdout, line);
}

std::string ErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "Za mało pamięci.";
    std::string text;
    for (const char byte : WithFullStop(error.what())) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsControl(c) && c != '\n')
            AppendEscape(text, c);
        else
            text += byte;
    }
    return Cp1250ToUtf8(text);
}

bool FinishOutput() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int reason = errno;
    Write(stderr, "Nie można wypisać wyniku: " + Cp1250ToUtf8(WithFullStop(SystemErrorText(reason))));
    return false;
}

std::string DisplayText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        if (const std::size_t length = Utf8SequenceLength(bytes, pos)) {
            text.append(bytes.substr(pos, length));
            pos += length;
        } else {
            text += '?';
            ++pos;
        }
    }
    return text;
}

std::string Quoted(std::string_view argument) {
    constexpr std::size_t kLongest = 60; // in UTF-16 units, as the editor counts characters
    std::size_t units = 0;
    std::size_t pos = 0;
    while (pos < argument.size()) {
        const std::size_t length = std::max<std::size_t>(Utf8SequenceLength(argument, pos), 1);
        const std::size_t width = length == 4 ? 2 : 1;
        if (units + width > kLongest) break;
        units += width;
        pos += length;
    }
    if (pos == argument.size()) return DisplayText(argument);
    return DisplayText(argument.substr(0, pos)) + "…";
}

} // namespace roz::cli
