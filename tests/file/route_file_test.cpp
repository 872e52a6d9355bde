// szlaki.tmp: loading with its fallbacks, remembering after a save and the silent write rules.
#include "file/route_file.h"

#include <gtest/gtest.h>

#include "test_support.h"

namespace roz {
namespace {

// The start pair that every load gets: it becomes the only entry whenever the file gives no usable
// line.
const char* const kStartStation = "Tw";
const char* const kStartDefinition = "Sl,5;Ls,4,Bk,5";

// Each test gets its own scratch folder, with file_ pointed into it by SetUp; Loaded() reads into
// a fresh RouteDefinitions each time.
class RouteFile : public test::ScratchFolder {
  protected:
    RouteDefinitions Loaded() {
        RouteDefinitions routes;
        LoadRouteDefinitions(routes, file_, kStartStation, kStartDefinition);
        return routes;
    }
    std::filesystem::path file_ = "unset";
    void SetUp() override {
        ScratchFolder::SetUp();
        file_ = dir_ / "szlaki.tmp";
    }
};

using Pairs = std::vector<RouteDefinition>;

// The entries and the false flag set beforehand show that loading replaces both, not merges into
// them.
TEST_F(RouteFile, LoadFallsBackToTheStartEntry) {
    RouteDefinitions routes{{{"X", "Y"}}, false};
    LoadRouteDefinitions(routes, file_, "T w", "Sl, 5"); // no file; spaces kept as passed
    EXPECT_EQ(routes.Entries, (Pairs{{"T w", "Sl, 5"}}));
    EXPECT_TRUE(routes.RouteFileWritable);

    // Neither line is usable here: the lone station has no definition and the other starts with a
    // blank, so the start pair is used.
    test::WriteBytes(file_, "Tw\r\n Tw Sl,5\r\n\r\n");
    EXPECT_EQ(Loaded().Entries, (Pairs{{"Tw", "Sl,5;Ls,4,Bk,5"}}));

    std::filesystem::remove(file_);
    std::filesystem::create_directory(file_); // cannot be read: counts as missing
    EXPECT_EQ(Loaded().Entries, (Pairs{{"Tw", "Sl,5;Ls,4,Bk,5"}}));
}

TEST_F(RouteFile, LoadReadsEveryUsableLine) {
    // Lone CR, lone LF and CR LF each end a line, two spaces between the fields are accepted,
    // spaces inside a definition are dropped, and the non-ASCII byte is kept as it is.
    test::WriteBytes(file_, "Tw\r\n Tw Sl,5\r\n\r\nTw  Sl,5\rAb Tw,3\nAb Tw,4 ;X y,1\r\nKr\xB3 Ab,2");
    EXPECT_EQ(Loaded().Entries,
              (Pairs{{"Tw", "Sl,5"}, {"Ab", "Tw,3"}, {"Ab", "Tw,4;Xy,1"}, {"Kr\xB3", "Ab,2"}}));
}

TEST_F(RouteFile, FirstStartSavesOnlyANewPair) {
    RouteDefinitions routes = Loaded();
    SaveRouteDefinitions(routes, file_, "Tw", "Sl,5;Ls,4,Bk,5");
    EXPECT_EQ(routes.Entries.size(), 1u);
    EXPECT_FALSE(std::filesystem::exists(file_)); // a single entry is never written

    // The blank before Ab and the spaces in the definition are removed before the pair is stored,
    // and no other file is left beside szlaki.tmp.
    SaveRouteDefinitions(routes, file_, " Ab", "Tw, 3 ; Xy,7");
    EXPECT_EQ(routes.Entries, (Pairs{{"Tw", "Sl,5;Ls,4,Bk,5"}, {"Ab", "Tw,3;Xy,7"}}));
    EXPECT_EQ(test::ReadBytes(file_), "Tw Sl,5;Ls,4,Bk,5\r\nAb Tw,3;Xy,7\r\n");
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"szlaki.tmp"});

    // Saving the same pair again appends nothing; the file is rewritten the same.
    SaveRouteDefinitions(routes, file_, "Ab", "Tw,3;Xy,7");
    EXPECT_EQ(routes.Entries.size(), 2u);
    EXPECT_EQ(Loaded().Entries, routes.Entries);
}

TEST_F(RouteFile, ChangedDefinitionOfTheFirstStationIsRemembered) {
    RouteDefinitions routes = Loaded();
    SaveRouteDefinitions(routes, file_, "Tw", "Sl,6;Ls,4,Bk,5");
    // A new definition for a known station is appended, and the lookup below returns the later
    // one.
    EXPECT_EQ(routes.Entries, (Pairs{{"Tw", "Sl,5;Ls,4,Bk,5"}, {"Tw", "Sl,6;Ls,4,Bk,5"}}));
    EXPECT_EQ(Loaded().Entries, routes.Entries);
    EXPECT_EQ(LookupRouteDefinition("Tw", Loaded().Entries), "Sl,6;Ls,4,Bk,5");
}

TEST_F(RouteFile, FailedWriteIsSilentAndFinal) {
    const auto folder = dir_ / "later";
    file_ = folder / "szlaki.tmp"; // its folder does not exist yet
    RouteDefinitions routes = Loaded();
    SaveRouteDefinitions(routes, file_, "Ab", "Tw,3");
    // The start entry plus Ab are still both kept in memory, even though the write failed.
    EXPECT_FALSE(routes.RouteFileWritable);
    EXPECT_EQ(routes.Entries.size(), 2u);

    std::filesystem::create_directory(folder);
    // Once the flag is false, creating the folder does not bring back writing; only a new load
    // resets it.
    SaveRouteDefinitions(routes, file_, "Cd", "Tw,4");
    EXPECT_EQ(routes.Entries.size(), 3u); // remembered in memory only
    EXPECT_FALSE(std::filesystem::exists(file_));

    LoadRouteDefinitions(routes, file_, kStartStation, kStartDefinition); // a new run
    EXPECT_TRUE(routes.RouteFileWritable);
}

TEST_F(RouteFile, FailedWriteKeepsTheFormerFile) {
    std::filesystem::create_directory(file_); // a folder where the file should be
    RouteDefinitions routes{{{"Tw", "Sl,5"}, {"Ab", "Tw,3"}}, true};
    // The write fails because a folder stands at the path, and that folder is left as it was.
    SaveRouteDefinitions(routes, file_, "Cd", "Tw,4");
    EXPECT_FALSE(routes.RouteFileWritable);
    EXPECT_TRUE(std::filesystem::is_directory(file_));
    EXPECT_EQ(FolderNames(), std::vector<std::string>{"szlaki.tmp"});
}

} // namespace
} // namespace roz
