// UTF-8 output for roz and the conversion of the core's code page 1250 messages.
#include "cli/output.h"

#include <QFile>
#include <cerrno>
#include <cstdio>
#include <new>
#include <string>
#include <string_view>

#include "file/atomic_file.h"
#include "model/text.h"
#include "qtcore/cp1250.h"

using namespace Qt::StringLiterals;

namespace roz::cli {
namespace {

void Write(std::FILE* stream, const QString& line) {
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

} // namespace

void PrintLine(const QString& line) {
    Write(stdout, line);
}

void PrintError(const QString& line) {
    std::fflush(stdout); // keeps the order of both streams when they share a terminal
    Write(stderr, line);
}

void PrintCp1250Line(const QString& prefix, std::string_view bytes) {
    Write(stdout, prefix + FromCp1250(bytes));
}

QString ErrorText(const std::exception& error) {
    if (dynamic_cast<const std::bad_alloc*>(&error)) return u"Za mało pamięci."_s;
    return FromCp1250(WithFullStop(error.what()));
}

bool FinishOutput() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int reason = errno;
    Write(stderr, u"Nie można wypisać wyniku: "_s + FromCp1250(WithFullStop(SystemErrorText(reason))));
    return false;
}

namespace {

// The length of the well-formed UTF-8 sequence at pos, or 0 when its first byte starts none.
std::size_t Utf8SequenceLength(std::string_view bytes, std::size_t pos) {
    const auto lead = static_cast<unsigned char>(bytes[pos]);
    if (lead < 0x80) return 1;
    const std::size_t length = lead >= 0xC2 && lead <= 0xDF   ? 2
                               : lead >= 0xE0 && lead <= 0xEF ? 3
                               : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                              : 0;
    if (length == 0 || pos + length > bytes.size()) return 0;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(bytes[pos + i]) & 0xC0) != 0x80) return 0;
    // No overlong forms, no surrogates, nothing above U+10FFFF.
    const auto second = static_cast<unsigned char>(bytes[pos + 1]);
    if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) ||
        (lead == 0xF0 && second < 0x90) || (lead == 0xF4 && second >= 0x90))
        return 0;
    return length;
}

constexpr char16_t kEscapedByte = 0xDC00;

} // namespace

QString DecodeArgument(const char* bytes) {
    const std::string_view text(bytes);
    QString decoded;
    for (std::size_t pos = 0; pos < text.size();) {
        if (const std::size_t length = Utf8SequenceLength(text, pos)) {
            decoded += QString::fromUtf8(text.data() + pos, static_cast<qsizetype>(length));
            pos += length;
        } else {
            decoded += QChar(kEscapedByte + static_cast<unsigned char>(text[pos]));
            ++pos;
        }
    }
    return decoded;
}

std::filesystem::path ToPath(const QString& name) {
    std::string bytes;
    QString run; // characters that are text, encoded together
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name[i].unicode();
        const bool lowSurrogateAlone = unit >= kEscapedByte + 0x80 && unit <= kEscapedByte + 0xFF &&
                                       (i == 0 || !name[i - 1].isHighSurrogate());
        if (!lowSurrogateAlone) {
            run += name[i];
            continue;
        }
        bytes += run.toUtf8().toStdString();
        run.clear();
        bytes += static_cast<char>(unit - kEscapedByte);
    }
    bytes += run.toUtf8().toStdString();
    return std::filesystem::path(bytes);
}

} // namespace roz::cli
