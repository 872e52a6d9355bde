// The C locale without Qt, any other through roz-locale.so.
#include "cli/user_locale.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "cli/modules.h"

namespace roz::cli {
namespace {

// The case folding (QChar::toCaseFolded) of the character of each code page 1250 byte: the
// letters of the upper half fold to their small forms, µ to Greek mu, the undefined bytes stay
// the control characters they map to.
constexpr std::array<char16_t, 256> kFolded = {
    0x0000, 0x0001, 0x0002, 0x0003, 0x0004, 0x0005, 0x0006, 0x0007, //
    0x0008, 0x0009, 0x000A, 0x000B, 0x000C, 0x000D, 0x000E, 0x000F, //
    0x0010, 0x0011, 0x0012, 0x0013, 0x0014, 0x0015, 0x0016, 0x0017, //
    0x0018, 0x0019, 0x001A, 0x001B, 0x001C, 0x001D, 0x001E, 0x001F, //
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027, //
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F, //
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037, //
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F, //
    0x0040, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, //
    0x0078, 0x0079, 0x007A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F, //
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067, //
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F, //
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077, //
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x007F, //
    0x20AC, 0x0081, 0x201A, 0x0083, 0x201E, 0x2026, 0x2020, 0x2021, //
    0x0088, 0x2030, 0x0161, 0x2039, 0x015B, 0x0165, 0x017E, 0x017A, //
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, //
    0x0098, 0x2122, 0x0161, 0x203A, 0x015B, 0x0165, 0x017E, 0x017A, //
    0x00A0, 0x02C7, 0x02D8, 0x0142, 0x00A4, 0x0105, 0x00A6, 0x00A7, //
    0x00A8, 0x00A9, 0x015F, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x017C, //
    0x00B0, 0x00B1, 0x02DB, 0x0142, 0x00B4, 0x03BC, 0x00B6, 0x00B7, //
    0x00B8, 0x0105, 0x015F, 0x00BB, 0x013E, 0x02DD, 0x013E, 0x017C, //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00D7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x00DF, //
    0x0155, 0x00E1, 0x00E2, 0x0103, 0x00E4, 0x013A, 0x0107, 0x00E7, //
    0x010D, 0x00E9, 0x0119, 0x00EB, 0x011B, 0x00ED, 0x00EE, 0x010F, //
    0x0111, 0x0144, 0x0148, 0x00F3, 0x00F4, 0x0151, 0x00F6, 0x00F7, //
    0x0159, 0x016F, 0x00FA, 0x0171, 0x00FC, 0x00FD, 0x0163, 0x02D9, //
};

// The first of the variables that is set and not empty; empty when none is.
std::string_view FirstSet(std::initializer_list<const char*> names) {
    for (const char* name : names)
        if (const char* value = std::getenv(name); value && *value) return value;
    return {};
}

const LocaleServices& ModuleServices() {
    static const LocaleServices* services = reinterpret_cast<LocaleEntry>(
        ModuleEntry(kLocaleModuleName, kLocaleEntryName, "ustawień regionalnych"))();
    return *services;
}

} // namespace

bool IsCLocaleName(std::string_view name) {
    const std::string_view base = name.substr(0, name.find_first_of(".@"));
    return name.empty() || base == "C" || base == "POSIX";
}

bool NumbersUseCLocale() {
    return IsCLocaleName(FirstSet({"LC_ALL", "LC_NUMERIC", "LANG"}));
}

bool CollationUsesCLocale() {
    return IsCLocaleName(FirstSet({"LC_ALL", "LC_MESSAGES", "LANG"}));
}

bool CLocaleLess(std::string_view a, std::string_view b) {
    // Warnings share long beginnings ("Szlak Sl, tor 1: ..."), and equal bytes fold alike: the
    // common beginning is passed over eight bytes at a time, then the characters are folded.
    const std::size_t common = std::min(a.size(), b.size());
    std::size_t i = 0;
    for (; i + 8 <= common; i += 8) {
        std::uint64_t x = 0;
        std::uint64_t y = 0;
        std::memcpy(&x, a.data() + i, 8);
        std::memcpy(&y, b.data() + i, 8);
        if (x != y) {
            // The first byte that differs: the lowest, in the processor's byte order.
            if constexpr (std::endian::native == std::endian::little)
                i += static_cast<std::size_t>(std::countr_zero(x ^ y)) / 8;
            break;
        }
    }
    for (; i < common; ++i) {
        const char16_t x = kFolded[static_cast<unsigned char>(a[i])];
        const char16_t y = kFolded[static_cast<unsigned char>(b[i])];
        if (x != y) return x < y;
    }
    return a.size() < b.size();
}

char UserDecimalSeparator() {
    return NumbersUseCLocale() ? '.' : ModuleServices().decimalSeparator();
}

std::vector<std::string> SortInCLocale(std::vector<std::string> warnings) {
    // Small records are sorted, not the strings: a merge moves each element a dozen times.
    struct Entry {
        std::string_view Text;
        std::size_t Warning;
    };
    std::vector<Entry> entries;
    entries.reserve(warnings.size());
    for (std::size_t i = 0; i < warnings.size(); ++i)
        entries.push_back({warnings[i], i});
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return CLocaleLess(a.Text, b.Text); });
    std::vector<std::string> sorted;
    sorted.reserve(warnings.size());
    for (const Entry& entry : entries)
        sorted.push_back(std::move(warnings[entry.Warning]));
    return sorted;
}

std::vector<std::string> SortWarningsForUser(std::vector<std::string> warnings) {
    if (warnings.size() < 2) return warnings;
    if (CollationUsesCLocale()) return SortInCLocale(std::move(warnings));
    ModuleServices().sortWarnings(warnings);
    return warnings;
}

} // namespace roz::cli
