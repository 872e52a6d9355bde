// File names between the system's bytes and Qt's text.
#include "qtcore/file_names.h"

#include <string>
#include <system_error>

namespace roz {
namespace {

constexpr char16_t kEscapedByte = 0xDC00;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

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

// Each part of the path that shows U+FFFD, replaced by the one entry of its folder whose name
// Qt shows the same way.
std::filesystem::path ResolveReplacedParts(const std::filesystem::path& path) {
    namespace fs = std::filesystem;
    fs::path resolved;
    for (const fs::path& part : path) {
        const std::string bytes = part.string();
        if (bytes.find(kReplacement) == std::string::npos) {
            resolved /= part;
            continue;
        }
        const QString shown = QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
        std::error_code error;
        fs::path found;
        int matches = 0;
        for (const auto& entry : fs::directory_iterator(resolved.empty() ? fs::path(".") : resolved, error)) {
            const std::string name = entry.path().filename().string();
            if (QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size())) == shown) {
                found = entry.path().filename();
                ++matches;
            }
        }
        resolved /= matches == 1 ? found : part;
    }
    return resolved;
}

} // namespace

QString FileNameFromBytes(std::string_view text) {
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

std::filesystem::path FileNamePath(const QString& name) {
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
    if (bytes.find(kReplacement) != std::string::npos) return ResolveReplacedParts(bytes);
    return std::filesystem::path(bytes);
}

bool FileNameExists(const QString& name) {
    std::error_code error;
    return std::filesystem::exists(FileNamePath(name), error);
}

} // namespace roz
