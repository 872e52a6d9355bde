// File names between the system's bytes and Qt's text.
#include "qtcore/file_names.h"

#include <string>
#include <system_error>

#include "model/cp1250.h"

namespace roz {
namespace {

constexpr char16_t kEscapedByte = 0xDC00;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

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
