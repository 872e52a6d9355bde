// Code page 1250 to and from QString through the model's table of the upper 128 bytes.
#include "qtcore/cp1250.h"

#include "model/cp1250.h"

namespace roz {
QString FromCp1250(std::string_view bytes) {
    QString text(static_cast<qsizetype>(bytes.size()), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes)
        *out++ = QChar(Cp1250ToUnicode(static_cast<unsigned char>(c)));
    return text;
}

std::optional<std::string> ToCp1250(const QString& text) {
    std::string bytes;
    bytes.reserve(static_cast<std::size_t>(text.size()));
    for (const QChar ch : text) {
        const int b = UnicodeToCp1250(ch.unicode());
        if (b < 0) return std::nullopt;
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

QString FirstCharacterOutsideCp1250(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (UnicodeToCp1250(text[i].unicode()) >= 0) continue;
        // A character beyond the first plane is a surrogate pair; name it whole.
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return text.mid(i, 2);
        return text.mid(i, 1);
    }
    return {};
}

} // namespace roz
