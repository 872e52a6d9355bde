// Code page 1250 at the boundary between the core's bytes and Qt's QString.
#pragma once

#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace roz {

QString FromCp1250(std::string_view bytes);

// The bytes of the text in code page 1250, or nothing when a character has no byte there.
std::optional<std::string> ToCp1250(const QString& text);

// The first character of the text that code page 1250 cannot hold (empty when all can).
QString FirstCharacterOutsideCp1250(const QString& text);

} // namespace roz
