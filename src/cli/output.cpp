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
#include "qtcore/file_names.h"

using namespace Qt::StringLiterals;

namespace roz::cli {
namespace {

void Write(std::FILE* stream, const QString& line) {
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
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

QString EscapeText(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        if (unit < 128 && (IsControl(static_cast<unsigned char>(unit)) || unit == u'\\')) {
            std::string escaped;
            AppendEscape(escaped, static_cast<unsigned char>(unit));
            out += QLatin1String(escaped);
        } else {
            out += c;
        }
    }
    return out;
}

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
    std::string text;
    for (const char byte : WithFullStop(error.what())) {
        const auto c = static_cast<unsigned char>(byte);
        if (IsControl(c) && c != '\n')
            AppendEscape(text, c);
        else
            text += byte;
    }
    return FromCp1250(text);
}

bool FinishOutput() {
    errno = 0;
    if (std::fflush(stdout) == 0 && !std::ferror(stdout)) return true;
    const int reason = errno;
    Write(stderr, u"Nie można wypisać wyniku: "_s + FromCp1250(WithFullStop(SystemErrorText(reason))));
    return false;
}

QString DecodeArgument(const char* bytes) {
    return FileNameFromBytes(bytes);
}

std::filesystem::path ToPath(const QString& name) {
    return FileNamePath(name);
}

} // namespace roz::cli
