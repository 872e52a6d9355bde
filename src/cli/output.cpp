// UTF-8 output for roz and the conversion of the core's code page 1250 messages.
#include "cli/output.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include <fcntl.h>
#include <unistd.h>

#include "file/atomic_file.h"
#include "model/cp1250.h"
#include "model/text.h"

namespace roz::cli {
namespace {

// Standard output's buffer where it is no terminal.
char gOutputBuffer[64 * 1024];

bool gOutputClosedAtStart = false;
bool gOutputGone = false;
int gOutputError = 0;

// After a write to standard output: a reader that went away ends the output quietly (the rest
// goes to /dev/null), any other failure is kept for FinishOutput to name.
void NoteOutputFailure() {
    if (!std::ferror(stdout) || gOutputGone) return;
    const int reason = errno;
    if (reason == EPIPE) {
        if (const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC); null >= 0) {
            ::dup2(null, STDOUT_FILENO);
            ::close(null);
        }
        std::clearerr(stdout);
        gOutputGone = true;
    } else if (gOutputError == 0) {
        gOutputError = reason;
    }
}

void Write(std::FILE* stream, std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stream);
    std::fputc('\n', stream);
    if (stream == stdout) NoteOutputFailure();
}

bool IsControl(unsigned char c) {
    return c < 32 || c == 127;
}

// The top bits of eight bytes (the first byte the lowest), set from the first byte that is not
// printed as it is (below 32, the backslash, 127 and above): each test below sets the top bit
// of a byte that fails it, and of none that passes; a borrow or a carry only ever starts at a
// byte that fails, so that the lowest bit set is that of the first such byte.
std::uint64_t NotPlain(std::uint64_t eight) {
    constexpr std::uint64_t kOnes = 0x0101010101010101;
    constexpr std::uint64_t kTops = 0x8080808080808080;
    const std::uint64_t notBackslash = eight ^ (kOnes * '\\');
    const std::uint64_t control = (eight - kOnes * 0x20) & ~eight;
    const std::uint64_t backslash = (notBackslash - kOnes) & ~notBackslash;
    const std::uint64_t fromDelete = eight + kOnes; // 127 and above, with the bytes from 128 themselves
    return (eight | control | backslash | fromDelete) & kTops;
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

// How a byte of a field is printed: itself, its escape or the UTF-8 of its character.
constexpr std::size_t kLongestPrinted = 4;
struct PrintedByte {
    char Bytes[kLongestPrinted];
    std::uint8_t Size;
};

const std::array<PrintedByte, 256>& PrintedBytes() {
    static const std::array<PrintedByte, 256> table = [] {
        std::array<PrintedByte, 256> bytes{};
        for (std::size_t b = 0; b < bytes.size(); ++b) {
            const auto c = static_cast<unsigned char>(b);
            std::string text;
            if (IsControl(c) || c == '\\')
                AppendEscape(text, c);
            else if (c < 0x80)
                text += static_cast<char>(c);
            else
                AppendUtf8(text, Cp1250ToUnicode(c));
            text.copy(bytes[b].Bytes, kLongestPrinted);
            bytes[b].Size = static_cast<std::uint8_t>(text.size());
        }
        return bytes;
    }();
    return table;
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

namespace {

// A byte takes at most four bytes printed ("\\x1b", or the UTF-8 of "€").
std::size_t FieldsRoom(std::span<const std::string> fields) {
    std::size_t room = fields.size();
    for (const std::string& field : fields)
        room += kLongestPrinted * field.size();
    return room;
}

// Writes the fields at `out`, which has FieldsRoom bytes; returns the end of what it wrote.
char* WriteFields(char* out, std::span<const std::string> fields) {
    const std::array<PrintedByte, 256>& printed = PrintedBytes();
    for (std::size_t k = 0; k < fields.size(); ++k) {
        if (k > 0) *out++ = '\t';
        // Bytes printed as they are go eight at a time, up to the first that is not.
        const std::string_view bytes = fields[k];
        for (std::size_t i = 0; i < bytes.size();) {
            if (i + 8 <= bytes.size()) {
                std::memcpy(out, bytes.data() + i, 8); // within the room of these eight bytes
                std::uint64_t eight = 0;
                std::memcpy(&eight, bytes.data() + i, 8);
                if constexpr (std::endian::native == std::endian::big) eight = __builtin_bswap64(eight);
                const std::uint64_t marks = NotPlain(eight);
                const std::size_t plain =
                    marks == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(marks)) / 8;
                out += plain;
                i += plain;
                if (plain == 8) continue;
            }
            const PrintedByte& byte = printed[static_cast<unsigned char>(bytes[i++])];
            std::memcpy(out, byte.Bytes, kLongestPrinted);
            out += byte.Size;
        }
    }
    return out;
}

} // namespace

void AppendFieldsLine(std::string& line, std::span<const std::string> fields) {
    const std::size_t start = line.size();
    line.resize(start + FieldsRoom(fields));
    line.resize(static_cast<std::size_t>(WriteFields(line.data() + start, fields) - line.data()));
}

void PrintFieldsLine(std::string_view prefix, std::span<const std::string> fields) {
    if (gOutputGone) return; // nobody reads what is left
    // One buffer for every line of a run, never cleared: only what is written is ever touched.
    static std::unique_ptr<char[]> buffer;
    static std::size_t room = 0;
    const std::size_t needed = prefix.size() + FieldsRoom(fields) + 1;
    if (needed > room) {
        room = std::max(needed, 2 * room);
        buffer = std::make_unique_for_overwrite<char[]>(room);
    }
    if (!prefix.empty()) std::memcpy(buffer.get(), prefix.data(), prefix.size());
    char* end = WriteFields(buffer.get() + prefix.size(), fields);
    *end++ = '\n';
    std::fwrite(buffer.get(), 1, static_cast<std::size_t>(end - buffer.get()), stdout);
    NoteOutputFailure();
}

namespace {

std::string ErrorTextKeeping(const std::exception& error, bool keepLineBreaks) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return "Za mało pamięci.";
    std::string text;
    for (const char byte : WithFullStop(error.what())) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsControl(c) && !(keepLineBreaks && c == '\n'))
            AppendEscape(text, c);
        else
            text += byte;
    }
    return Cp1250ToUtf8(text);
}

} // namespace

std::string ErrorText(const std::exception& error) {
    return ErrorTextKeeping(error, true);
}

std::string OneLineErrorText(const std::exception& error) {
    return ErrorTextKeeping(error, false);
}

std::string FilePrefix(std::string_view name, std::size_t line) {
    std::string prefix = DisplayText(name);
    prefix += ':';
    if (line > 0) {
        prefix += std::to_string(line);
        prefix += ':';
    }
    prefix += ' ';
    return prefix;
}

void KeepStandardStreams() {
    // In order from 0, so that each open takes the number just found closed.
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // Standard output is opened for reading only, so that what is written to it fails.
        const int opened = ::open("/dev/null", fd == STDERR_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
        if (fd == STDOUT_FILENO) gOutputClosedAtStart = true;
    }
    std::signal(SIGPIPE, SIG_IGN);
}

void StartOutput() {
    if (!::isatty(STDOUT_FILENO)) std::setvbuf(stdout, gOutputBuffer, _IOFBF, sizeof gOutputBuffer);
}

bool OutputGone() {
    return gOutputGone;
}

bool FinishOutput() {
    errno = 0;
    const bool flushed = std::fflush(stdout) == 0;
    NoteOutputFailure();
    if (gOutputGone || (flushed && !std::ferror(stdout))) return true;
    const int reason = gOutputError != 0 ? gOutputError : errno;
    const std::string why = gOutputClosedAtStart ? std::string("jest zamknięte.")
                                                 : Cp1250ToUtf8(WithFullStop(SystemErrorText(reason)));
    Write(stderr, "Nie można pisać na standardowe wyjście: " + why);
    return false;
}

std::string DisplayText(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t pos = 0; pos < bytes.size();) {
        const std::size_t length = Utf8SequenceLength(bytes, pos);
        const auto lead = static_cast<unsigned char>(bytes[pos]);
        // U+0080 to U+009F are the C1 controls, which some terminals obey.
        const bool c1 = length == 2 && lead == 0xC2 && static_cast<unsigned char>(bytes[pos + 1]) < 0xA0;
        if (length == 0 || c1 || (length == 1 && (IsControl(lead) || lead == '\\'))) {
            for (std::size_t i = 0; i < std::max<std::size_t>(length, 1); ++i)
                AppendEscape(text, static_cast<unsigned char>(bytes[pos + i]));
            pos += std::max<std::size_t>(length, 1);
        } else {
            text.append(bytes.substr(pos, length));
            pos += length;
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
