// Tests of the document's commands and history: undo and redo give back the same file bytes,
// the clean state follows the history, steps are named, and the history keeps no copies.
#include "document/document.h"

#include <gtest/gtest.h>

#include <functional>

#include "file/timetable_writer.h"
#include "qtcore/cp1250.h"

namespace roz {
namespace {

// Only the number, arrival, category and "from" relation are set; every other field keeps its
// default, so trains differ in the written bytes only through these.
TTrain Train(const std::string& number, const std::string& arrival, const std::string& relation = "") {
    TTrain train;
    train.Number = number;
    train.Arrival = arrival;
    train.Category = "ROJ";
    train.RelationFrom = relation;
    return train;
}

// Arrivals 10, 8, 9, 7 and relations B, A, C, A are out of order both ways, so each sort moves
// trains. The current indices in Commands() point into this order: index 2 is train "3".
Timetable Sample() {
    Timetable timetable;
    timetable.Header.Station = "Kr";
    timetable.Trains = {Train("1", "10:00", "B"), Train("2", "8:00", "A"), Train("3", "9:00", "C"),
                        Train("4", "7:00", "A")};
    return timetable;
}

// Documents are compared as the bytes the writer would save, so undo must restore every written
// field, not just the train list.
std::string Bytes(const Document& document) {
    return BuildTimetableText({document.Header(), document.Trains()});
}

struct Command {
    const char* name; // the step as the history names it
    int32_t current;  // the current train before the command
    std::function<void(Document&)> run;
};

const std::vector<Command>& Commands() {
    // Built once and kept, because the second test picks commands by their index in this list.
    static const std::vector<Command> commands = {
        {"Dodaj 9", 1, [](Document& d) { d.AddTrain(Train("9", "6:00")); }},
        {"Aktualizuj 7", 2, [](Document& d) { d.UpdateTrain(Train("7", "11:00")); }},
        {"Usuń 3", 2, [](Document& d) { d.DeleteTrain(); }},
        {"Usuń 4", 3, [](Document& d) { d.DeleteTrain(); }},
        {"Do góry 3", 2, [](Document& d) { d.MoveTrainUp(); }},
        {"Na dół 1", 0, [](Document& d) { d.MoveTrainDown(); }},
        {"Sortuj (R)", 1, [](Document& d) { d.SortByRelation(); }},
        {"Sortuj (T)", 3, [](Document& d) { d.SortByTime(); }},
        {"post.: Kr → Ab", 0, [](Document& d) { d.SetHeaderValue(HeaderField::Station, "Ab"); }},
        {"opis: (puste) → \xc5\x81\xc3\xb3"
         "d\xc5\xba",
         0,
         [](Document& d) {
             // The value is passed as raw bytes that differ from the UTF-8 of the expected step
             // name, so that name only matches if the history text is converted from the value.
             d.SetHeaderValue(HeaderField::Description, "\xa3\xf3"
                                                        "d\x9f");
         }},
    };
    return commands;
}

TEST(DocumentHistory, UndoThenRedoOfEveryCommandGivesTheSameBytes) {
    for (const Command& command : Commands()) {
        SCOPED_TRACE(command.name);
        Document document;
        document.Load(Sample(), QStringLiteral("a.roz"));
        // Set before taking the bytes, because the train commands act on the current train.
        document.SetCurrentTrain(command.current);
        const std::string before = Bytes(document);
        command.run(document);
        const std::string after = Bytes(document);
        // Each command must push exactly one step, named as listed.
        ASSERT_EQ(document.History().count(), 1);
        EXPECT_EQ(document.History().text(0), QString::fromUtf8(command.name));
        EXPECT_TRUE(document.Modified());
        // Undo returns to the state that Load made clean, so Modified must go false again.
        document.History().undo();
        EXPECT_EQ(Bytes(document), before);
        EXPECT_FALSE(document.Modified());
        document.History().redo();
        EXPECT_EQ(Bytes(document), after);
        EXPECT_TRUE(document.Modified());
    }
}

TEST(DocumentHistory, UndoAndRedoShowTheTrainTheCommandTouched) {
    struct Row {
        int command; // index into Commands()
        std::optional<int32_t> afterRedo;
        std::optional<int32_t> afterUndo;
    };
    // "Aktualizuj" itself shows nothing (the editor holds it already), its redo does.
    const Row rows[] = {{0, 2, 1}, {1, 2, 2}, {2, 2, 2}, {4, 1, 2}, {5, 1, 0}, {6, 1, 1}};
    // For example, row {0, 2, 1] means that adding from current 1 shows the new train at 2 after
    // redo and 1 after undo. Commands 3 and 7 to 9 are not checked here.
    for (const Row& row : rows) {
        const Command& command = Commands()[std::size_t(row.command)];
        SCOPED_TRACE(command.name);
        Document document;
        document.Load(Sample(), QString());
        document.SetCurrentTrain(command.current);
        std::vector<DocumentChange> seen;
        QObject::connect(&document, &Document::Changed, [&](const DocumentChange& c) { seen.push_back(c); });
        command.run(document);
        document.History().undo();
        document.History().redo();
        // There is one Changed each for the command, the undo and the redo, so seen[1] is the
        // undo's and seen[2] the redo's.
        ASSERT_EQ(seen.size(), 3u);
        EXPECT_EQ(seen[1].Show, row.afterUndo);
        EXPECT_EQ(seen[2].Show, row.afterRedo);
        // The redo also makes the train it shows the current one.
        EXPECT_EQ(document.CurrentTrain(), row.afterRedo);
    }
}

TEST(DocumentHistory, TypingIntoOneHeaderBoxIsOneStepUntilItIsLeft) {
    Document document;
    // Three edits of the same field without EndHeaderEdit merge into one step, named from the
    // value before the first edit and the last value typed.
    for (const char* typed : {"K", "Kr", "Krz"})
        document.SetHeaderValue(HeaderField::Station, typed);
    ASSERT_EQ(document.History().count(), 1);
    EXPECT_EQ(document.History().text(0), QStringLiteral("post.: Tw → Krz"));
    // Closes the merging; without it "Kra" would join the first step and the count would stay 1.
    document.EndHeaderEdit();
    document.SetHeaderValue(HeaderField::Station, "Kra");
    EXPECT_EQ(document.History().count(), 2);
    // A different field starts its own step even without EndHeaderEdit.
    document.SetHeaderValue(HeaderField::Year, "2015");
    EXPECT_EQ(document.History().count(), 3);
    // Typed back to what it was: the step is gone.
    document.EndHeaderEdit();
    document.SetHeaderValue(HeaderField::Author, "x");
    document.SetHeaderValue(HeaderField::Author, "");
    EXPECT_EQ(document.History().count(), 3);
    // Undoes all three steps back to the default header, which is the clean state of a new
    // document.
    document.History().setIndex(0);
    EXPECT_EQ(document.Header(), TimetableHeader{});
    EXPECT_FALSE(document.Modified());
}

TEST(DocumentHistory, CleanStateFollowsSavesLoadsAndUndo) {
    Document document;
    document.Load(Sample(), QStringLiteral("a.roz"));
    document.SetCurrentTrain(0);
    document.SortByTime();
    // Moves the clean point to the sort step and takes the new file name.
    document.MarkSaved(QStringLiteral("b.roz"));
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(document.FileName(), QStringLiteral("b.roz"));
    document.MoveTrainDown();
    EXPECT_TRUE(document.Modified());
    document.History().undo();
    EXPECT_FALSE(document.Modified());
    document.History().undo(); // before the save: changed again against the file
    EXPECT_TRUE(document.Modified());
    // Load clears the history and makes the loaded trains the clean state.
    document.Load(Sample(), QStringLiteral("c.roz"));
    EXPECT_FALSE(document.Modified());
    EXPECT_EQ(document.History().count(), 0);
}

TEST(DocumentHistory, ASortKeepsItsOrderNotTheTrains) {
    Timetable big;
    for (int i = 0; i < 20000; ++i)
        big.Trains.push_back(Train(std::string(40, char('a' + i % 26)) + std::to_string(i),
                                   std::to_string(23 - i % 24) + ":00", std::string(30, 'r')));
    Document document;
    document.Load(std::move(big), QString());
    // Alternates five SortByRelation (even i) with five SortByTime. At 20000 × 15 bits, or 37,500
    // bytes per sort, ten sorts come to 375,000 bytes, under the 400,000 limit below.
    for (int i = 0; i < 10; ++i)
        i % 2 ? document.SortByTime() : document.SortByRelation();
    // Twenty thousand positions packed into 15 bits each, about 37 kB per sort; a copy of the
    // trains would be well over 2 MB.
    EXPECT_LT(document.HistoryBytes(), 10u * 40000u);
}

} // namespace
} // namespace roz
