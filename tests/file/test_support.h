// Helpers of the file tests: Polish text as code page 1250, scratch folders, file contents.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

namespace roz::test {

// The UTF-8 text with its Polish letters as code page 1250 bytes (other bytes are ASCII).
inline std::string Cp(std::string_view utf8) {
    // Each of the eighteen Polish letters, nine small and nine capital, is paired with its one
    // code page 1250 byte, and each UTF-8 form here is two bytes long.
    static const struct {
        const char* Utf8;
        char Byte;
    } letters[] = {{"ą", '\xB9'}, {"ć", '\xE6'}, {"ę", '\xEA'}, {"ł", '\xB3'}, {"ń", '\xF1'}, {"ó", '\xF3'},
                   {"ś", '\x9C'}, {"ź", '\x9F'}, {"ż", '\xBF'}, {"Ą", '\xA5'}, {"Ć", '\xC6'}, {"Ę", '\xCA'},
                   {"Ł", '\xA3'}, {"Ń", '\xD1'}, {"Ó", '\xD3'}, {"Ś", '\x8C'}, {"Ź", '\x8F'}, {"Ż", '\xAF'}};
    std::string out;
    // The scan tries every listed letter as a prefix at the current position and consumes the
    // whole letter on a match, so "zó" gives 'z' and then the byte for ó. Any other byte is copied
    // unchanged. A byte of 0x80 or more that starts no listed letter, such as each of the two
    // bytes of "é", adds one expectation failure and is still copied.
    for (size_t i = 0; i < utf8.size();) {
        bool matched = false;
        for (const auto& letter : letters) {
            std::string_view u(letter.Utf8);
            if (utf8.substr(i, u.size()) == u) {
                out += letter.Byte;
                i += u.size();
                matched = true;
                break;
            }
        }
        if (!matched) {
            // EXPECT rather than ASSERT, so a stray letter marks the test failed but the
            // conversion still returns a full string.
            EXPECT_LT(static_cast<unsigned char>(utf8[i]), 0x80) << "letter without a cp1250 mapping";
            out += utf8[i++];
        }
    }
    return out;
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    // A missing or unreadable file leaves the stream failed and the iterator range empty, so the
    // result is an empty string. Callers check for emptiness for this reason.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    // The file is created or truncated. Binary mode writes "\r\n" and code page 1250 bytes exactly
    // as given.
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::filesystem::path Fixture(std::string_view name) {
    // ROZ_FIXTURES must be defined by the build as the fixtures folder, and the name is joined
    // under it.
    return std::filesystem::path(ROZ_FIXTURES) / name;
}

// A fresh folder for one test, removed afterwards.
class ScratchFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        // mkdtemp replaces the XXXXXX in the buffer itself, so the string's own data is passed and
        // then read back as the folder's path. A null result ends SetUp through ASSERT and fails
        // the test.
        std::string pattern = (std::filesystem::temp_directory_path() / "roz-file-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        // The folder is set to rwxr-xr-x whatever mode mkdtemp gave it.
        std::filesystem::permissions(dir_, std::filesystem::perms(0755));
    }
    void TearDown() override {
        std::error_code error;
        // Owner permissions are restored first so that remove_all can enter and empty the folder
        // even if a test took them away. The error_code overloads keep a failure in TearDown from
        // throwing.
        std::filesystem::permissions(dir_, std::filesystem::perms::owner_all, error);
        std::filesystem::remove_all(dir_, error);
    }
    // Names of everything in the folder, sorted, to see stray files.
    std::vector<std::string> FolderNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(dir_))
            names.push_back(entry.path().filename().string());
        // Sorting makes the result independent of directory order, so it can be compared with a
        // literal vector.
        std::sort(names.begin(), names.end());
        return names;
    }
    std::filesystem::path dir_;
};

} // namespace roz::test
