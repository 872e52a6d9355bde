// Noticing that another program changed the file: every way a file is changed on disk, and
// the ways that leave its content as it was.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "file/file_identity.h"
#include "file/timetable_reader.h"
#include "test_support.h"

namespace roz {
namespace {

using test::ScratchFolder;
using test::WriteBytes;

class FileIdentityTest : public ScratchFolder {};

// Each case changes the loaded file one way, and Changed says whether ChangedOnDisk must report
// it: only a change of content counts, not a new time stamp or a new file with the same bytes.
TEST_F(FileIdentityTest, TellsContentChangesFromTouchesAndCopies) {
    const std::string original = "info Tw 2014 none none\r\n";
    const struct {
        const char* Name;
        std::function<void(const std::filesystem::path& file, const std::filesystem::path& dir)> Change;
        bool Changed;
    } cases[] = {
        {"nothing happened", [](auto&, auto&) {}, false},
        {"rewritten in place, same size", [](auto& f, auto&) { WriteBytes(f, "info Kr 2014 none none\r\n"); },
         true},
        {"rewritten in place, longer", [](auto& f, auto&) { WriteBytes(f, "info Tw 2015 Jan none\r\n\r\n"); },
         true},
        {"rewritten with the same bytes (a touch)",
         [&](auto& f, auto&) {
             WriteBytes(f, original);
             // The bytes stay as loaded while the time stamp moves an hour ahead, and this must
             // not count as a change.
             std::filesystem::last_write_time(f, std::filesystem::file_time_type::clock::now() +
                                                     std::chrono::hours(1));
         },
         false},
        {"replaced by rename, other content",
         [](auto& f, auto& d) {
             WriteBytes(d / "new.tmp", "info Tw 2020 none none\r\n");
             std::filesystem::rename(d / "new.tmp", f);
         },
         true},
        {"replaced by rename, same content",
         [&](auto& f, auto& d) {
             WriteBytes(d / "new.tmp", original);
             std::filesystem::rename(d / "new.tmp", f);
         },
         false},
        {"deleted: nothing to lose", [](auto& f, auto&) { std::filesystem::remove(f); }, false},
    };
    // Every case starts again from the original file, so a change from an earlier case, such as a
    // deletion, does not carry over.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        const auto file = dir_ / "rozklad.roz";
        WriteBytes(file, original);
        FileIdentity identity;
        // Loading records what was read: the file exists, its size is 24 bytes, and the hash of
        // its content.
        LoadTimetableFile(file, identity);
        EXPECT_TRUE(identity.Exists);
        EXPECT_EQ(identity.Size, original.size());
        EXPECT_EQ(identity.Hash, ContentHash(original));
        c.Change(file, dir_);
        EXPECT_EQ(ChangedOnDisk(identity, file), c.Changed);
    }
}

TEST_F(FileIdentityTest, AFileNeverLoadedHasNothingToCompare) {
    const auto file = dir_ / "nowy.roz";
    // A default identity has nothing recorded, so neither a missing file nor a present one counts
    // as changed.
    EXPECT_FALSE(ChangedOnDisk(FileIdentity{}, file));
    WriteBytes(file, "info Tw 2014 none none\r\n");
    EXPECT_FALSE(ChangedOnDisk(FileIdentity{}, file));
    EXPECT_FALSE(CurrentIdentity(dir_ / "brak.roz").Exists);
    // The identity read from disk must equal the one built from the same known bytes.
    EXPECT_EQ(CurrentIdentity(file), IdentityOfContent(file, "info Tw 2014 none none\r\n"));
}

} // namespace
} // namespace roz
