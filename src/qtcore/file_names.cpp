// File names between the system's bytes and Qt's text.
#include "qtcore/file_names.h"

#include <stdexcept>
#include <string>
#include <system_error>

#include "model/cp1250.h"

namespace roz {
namespace {

constexpr char16_t kEscapedByte = 0xDC00;
constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD in UTF-8

// Each part of the path that shows U+FFFD, replaced by the one entry of its folder whose name
// Qt shows the same way. A part that no entry or several entries fit stays as it is; the first
// such part and how many fit go to `unfit` when it is given.
struct UnfitPart {
    QString Shown;
    int Matches = 1;
};
std::filesystem::path ResolveReplacedParts(const std::filesystem::path& path, UnfitPart* unfit = nullptr) {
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
        if (matches != 1 && unfit && unfit->Matches == 1) *unfit = {shown, matches};
        resolved /= matches == 1 ? found : part;
    }
    return resolved;
}

} // namespace

QString FileNameFromBytes(std::string_view text) {
    QString decoded;
    for (std::size_t pos = 0; pos < text.size();) {
        const std::size_t length = Utf8SequenceLength(text, pos);
        // A name that holds U+FFFD itself keeps it as its three bytes: only a dialog's U+FFFD
        // stands for bytes to be found in the folder, never a name given by its bytes.
        if (length > 0 && text.substr(pos, length) == kReplacement) {
            for (std::size_t i = 0; i < length; ++i)
                decoded += QChar(kEscapedByte + static_cast<unsigned char>(text[pos + i]));
            pos += length;
        } else if (length > 0) {
            decoded += QString::fromUtf8(text.data() + pos, static_cast<qsizetype>(length));
            pos += length;
        } else {
            decoded += QChar(kEscapedByte + static_cast<unsigned char>(text[pos]));
            ++pos;
        }
    }
    return decoded;
}

namespace {

// The bytes of a name: UTF-8, with U+DC80 to U+DCFF standing alone as the bytes they hold.
std::string NameBytes(const QString& name) {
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
    return bytes;
}

} // namespace

std::filesystem::path FileNamePath(const QString& name) {
    if (name.contains(QChar::ReplacementCharacter)) return ResolveReplacedParts(NameBytes(name));
    return std::filesystem::path(NameBytes(name));
}

QString FileNameFromDialog(const QString& shown) {
    if (!shown.contains(QChar::ReplacementCharacter)) return shown;
    UnfitPart unfit;
    const std::filesystem::path path = ResolveReplacedParts(NameBytes(shown), &unfit);
    if (unfit.Matches == 0)
        throw std::runtime_error(Utf8ToCp1250ForMessage(
            QStringLiteral("W folderze nie ma pliku o nazwie \"%1\".").arg(unfit.Shown).toStdString()));
    if (unfit.Matches > 1)
        throw std::runtime_error(Utf8ToCp1250ForMessage(
            QStringLiteral("Nazwa \"%1\" pasuje do kilku plików folderu (ich nazwy nie są zapisane w UTF-8): "
                           "nie wiadomo, który wybrano. Zmień nazwę pliku.")
                .arg(unfit.Shown)
                .toStdString()));
    return FileNameFromBytes(path.native());
}

bool FileNameExists(const QString& name) {
    std::error_code error;
    return std::filesystem::exists(FileNamePath(name), error);
}

} // namespace roz
