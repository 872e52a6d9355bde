// A train's colour value (red in the lowest byte, then green, then blue) and QColor.
#pragma once

#include <QColor>
#include <cstdint>

namespace roz {

inline QColor ColorFromValue(int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

inline int32_t ValueFromColor(const QColor& color) {
    return static_cast<int32_t>(uint32_t(color.red()) | uint32_t(color.green()) << 8 |
                                uint32_t(color.blue()) << 16);
}

} // namespace roz
