// roz's lines of fields: escaped and converted in one pass, byte for byte what escaping each
// field and then converting the line from code page 1250 gives.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "cli/output.h"
#include "model/cp1250.h"

namespace roz::cli {
namespace {

std::string FieldsLine(const std::vector<std::string>& fields) {
    std::string line = "prefix: ";
    AppendFieldsLine(line, fields);
    return line;
}

// Each field escaped, the fields joined by tabs, the line converted.
std::string ExpectedLine(const std::vector<std::string>& fields) {
    std::string joined;
    for (std::size_t k = 0; k < fields.size(); ++k)
        joined += (k > 0 ? "\t" : "") + EscapeField(fields[k]);
    return "prefix: " + Cp1250ToUtf8(joined);
}

TEST(FieldsLine, EscapesAndConvertsAsEachStepAlone) {
    for (int b = 0; b < 256; ++b) {
        const std::vector<std::string> fields = {std::string(1, static_cast<char>(b)),
                                                 "x" + std::string(3, static_cast<char>(b)) + "y"};
        ASSERT_EQ(FieldsLine(fields), ExpectedLine(fields)) << b;
    }
    const std::vector<std::vector<std::string>> cases = {
        {},
        {""},
        {"", "", ""},
        {"ROJ 10014", "Kr\xB9kowa"},
        {"Tab\there\\\x7f", "\x1b[2J\x1b]0;x\x07", "\r\n"},
        {"\xA3\xF3\x64\x9F", "\x81\x83\x88\x90\x98"}, // Łódź and the undefined bytes
    };
    for (const std::vector<std::string>& fields : cases)
        EXPECT_EQ(FieldsLine(fields), ExpectedLine(fields));
    // Long plain runs go eight bytes at a time: every byte that is not plain, at every place
    // within and around such a run, and runs of every length about eight.
    for (const char odd : {'\x00', '\x1f', '\\', '\x7f', '\x80', '\xb9', '\xff'}) {
        for (std::size_t length = 0; length <= 26; ++length) {
            const std::string plain = std::string("Szlak Bk, tor 1: EIJ 100134 i ").substr(0, length);
            ASSERT_EQ(FieldsLine({plain, plain + "~ "}), ExpectedLine({plain, plain + "~ "}));
            for (std::size_t at = 0; at < length; ++at) {
                std::string field = plain;
                field[at] = odd;
                ASSERT_EQ(FieldsLine({field, field}), ExpectedLine({field, field})) << at << ' ' << length;
                field[length - 1 - (at * 5) % length] = odd;
                ASSERT_EQ(FieldsLine({field}), ExpectedLine({field})) << at << ' ' << length;
            }
        }
    }
    std::mt19937 random(19);
    for (int i = 0; i < 2000; ++i) {
        std::vector<std::string> fields(random() % 4);
        for (std::string& field : fields) {
            field.resize(random() % 40);
            for (char& c : field)
                c = static_cast<char>(random() % 3 ? 'a' + random() % 26 : random() % 256);
        }
        ASSERT_EQ(FieldsLine(fields), ExpectedLine(fields));
    }
}

} // namespace
} // namespace roz::cli
