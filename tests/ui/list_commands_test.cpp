// The commands on the whole list as the window runs them: the delete question, moves at the
// ends, sorts that always mark a change, and the search with its message and scrolling.
#include <QTest>

#include "window_fixture.h"

using namespace roz;

namespace {

// Tests the whole-list commands on a MainWindow through a WindowFixture; the slots are declared in
// the class and defined below it. Numbers turns the document's train numbers, held in CP1250, back
// into text for comparison, and Trains builds trains from numbers alone. The fake dialogs record
// each question and message in Fake.Log and answer questions from QuestionAnswers, so a test
// queues an answer before the click that asks. Each slot builds its own fixture, and the search
// tests reuse one fixture across several cases.
QStringList Numbers(const MainWindow& form) {
    QStringList numbers;
    for (const TTrain& train : form.Doc->Trains())
        numbers << FromCp1250(train.Number);
    return numbers;
}

// Builds trains that differ only in number, in the given order.
TrainVector Trains(std::initializer_list<const char*> numbers) {
    TrainVector trains;
    for (const char* number : numbers)
        trains.push_back(MakeTrain(number));
    return trains;
}

} // namespace

class ListCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void deleteAsksAndOnlyYesDeletes();
    void deleteShowsTheFollowingOrTheNewLastTrain();
    void deletingTheOnlyTrainKeepsTheEditor();
    void movesAtTheEndsChangeNothing();
    void movesCarryTheCurrentTrain();
    void sortsAlwaysMarkAChangeAndShowTheTrainAtTheSamePlace();
    void searchFindsShowsAndScrolls();
    void searchWithoutAnythingToSearchOrFindSaysSoOrNothing();
};

void ListCommandsTest::deleteAsksAndOnlyYesDeletes() {
    WindowFixture f;
    f.Click("DeleteButton"); // no train: no question
    QVERIFY(f.Fake.Log.empty());

    f.SetTrains(Trains({"101", "102", "103"}));
    f.Form->ShowTrain(1, true);
    // A No answer leaves both the list and the change flag as they were.
    f.Fake.QuestionAnswers.push_back(false);
    f.Click("DeleteButton");
    QCOMPARE(f.Fake.Log.size(), std::size_t(1));
    QCOMPARE(f.Fake.Log[0].Kind, QStringLiteral("question"));
    QCOMPARE(f.Fake.Log[0].Text, QStringLiteral("Czy na pewno chcesz usunąć 102?"));
    QCOMPARE(f.Fake.Log[0].Caption, QStringLiteral("Potwierdzenie"));
    QCOMPARE(Numbers(*f.Form), (QStringList{"101", "102", "103"}));
    QVERIFY(!f.Form->Doc->Modified());

    // The current train is still 102, and this time the answer is Yes.
    f.Fake.QuestionAnswers.push_back(true);
    f.Click("DeleteButton");
    QCOMPARE(Numbers(*f.Form), (QStringList{"101", "103"}));
    QVERIFY(f.Form->Doc->Modified());
}

void ListCommandsTest::deleteShowsTheFollowingOrTheNewLastTrain() {
    // Deleting shows the train that moves into the same index. Deleting the last train, index 2,
    // shows the new last train at index 1.
    const struct {
        int current;
        QStringList left;
        int shown;
    } cases[] = {{0, {"102", "103"}, 0}, {1, {"101", "103"}, 1}, {2, {"101", "102"}, 1}};
    for (const auto& c : cases) {
        WindowFixture f;
        f.SetTrains(Trains({"101", "102", "103"}));
        f.Form->ShowTrain(c.current, true);
        f.Edit("TrainNameEdit")->setText(QStringLiteral("wpisane")); // typed, not stored
        f.Fake.QuestionAnswers.push_back(true);
        f.Click("DeleteButton");
        QCOMPARE(Numbers(*f.Form), c.left);
        QCOMPARE(f.Form->Doc->CurrentTrain(), c.shown);
        // Grid rows are one above train indices.
        QCOMPARE(f.Form->TrainGrid->SelectedRow(), c.shown + 1);
        QCOMPARE(f.Edit("NumberEdit")->text(), c.left[c.shown]);
        // The typed name is gone, because the editor is filled again from the train now shown.
        QCOMPARE(f.Edit("TrainNameEdit")->text(), QString());
        QCOMPARE(f.Form->TrainList->rowCount(), 2);
    }
}

void ListCommandsTest::deletingTheOnlyTrainKeepsTheEditor() {
    WindowFixture f;
    f.SetTrains(Trains({"7"}));
    f.Form->ShowTrain(0, true);
    f.Fake.QuestionAnswers.push_back(true);
    f.Click("DeleteButton");
    QVERIFY(f.Form->Doc->Trains().empty());
    // With no train left, the current index stays 0 and the editor still shows the deleted train
    // 7.
    QCOMPARE(f.Form->TrainList->rowCount(), 0);
    QVERIFY(f.Form->Doc->Modified());
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("7"));
    QVERIFY(f.Fake.Messages().isEmpty());
    f.Click("DeleteButton"); // nothing left to delete: no question
    // The log still holds only the first question.
    QCOMPARE(f.Fake.Log.size(), std::size_t(1));
}

void ListCommandsTest::movesAtTheEndsChangeNothing() {
    WindowFixture f;
    f.SetTrains(Trains({"101", "102"}));
    f.Form->ShowTrain(0, true);
    // Moving up at the first train and down at the last leave both the list and the flag alone.
    // The current index stays at 1, the last train shown.
    f.Click("MoveUpButton");
    f.Form->ShowTrain(1, true);
    f.Click("MoveDownButton");
    QCOMPARE(Numbers(*f.Form), (QStringList{"101", "102"}));
    QVERIFY(!f.Form->Doc->Modified());
    QCOMPARE(f.Form->Doc->CurrentTrain(), 1);

    // With an empty list, neither move marks a change.
    f.SetTrains({});
    f.Click("MoveUpButton");
    f.Click("MoveDownButton");
    QVERIFY(!f.Form->Doc->Modified());
}

void ListCommandsTest::movesCarryTheCurrentTrain() {
    WindowFixture f;
    f.SetTrains(Trains({"101", "102", "103"}));
    f.Form->ShowTrain(1, true);
    // 102 moves up and stays current, now at index 0 and grid row 1.
    f.Click("MoveUpButton");
    QCOMPARE(Numbers(*f.Form), (QStringList{"102", "101", "103"}));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QCOMPARE(f.Form->TrainGrid->SelectedRow(), 1);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("102"));
    QVERIFY(f.Form->Doc->Modified());

    f.SetModified(false);
    // The two moves carry 102 from index 0 to index 2: first 101, 102, 103, then 101, 103, 102.
    f.Click("MoveDownButton");
    f.Click("MoveDownButton");
    QCOMPARE(Numbers(*f.Form), (QStringList{"101", "103", "102"}));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("102"));
    QVERIFY(f.Form->Doc->Modified());
}

void ListCommandsTest::sortsAlwaysMarkAChangeAndShowTheTrainAtTheSamePlace() {
    for (const char* button : {"SortByRelationButton", "SortByTimeButton"}) {
        WindowFixture f;
        f.Click(button); // an empty list
        QVERIFY2(f.Form->Doc->Modified(), button);

        // Times decide both sorts here: the relation keys are equal.
        f.SetTrains({MakeTrain("1", "12:00"), MakeTrain("2", "bez"), MakeTrain("3", "08:00")});
        f.Form->ShowTrain(0, true);
        f.SetModified(false);
        f.Click(button);
        // The train without a time (bez) sorts first, then 08:00, then 12:00. The current index
        // stays 0 and now shows train 2.
        QVERIFY2(Numbers(*f.Form) == (QStringList{"2", "3", "1"}), button);
        QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
        QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("2"));
        QVERIFY2(f.Form->Doc->Modified(), button);

        f.SetModified(false);
        f.Click(button); // already in order
        QVERIFY2(f.Form->Doc->Modified(), button);
    }
}

void ListCommandsTest::searchFindsShowsAndScrolls() {
    WindowFixture f;
    // All 80 trains are number 9 except three changed ones, so each search text has a single
    // expected match.
    TrainVector trains(80, MakeTrain("9"));
    trains[40].Number = "1234";
    trains[60].Number = "12";
    trains[70].TrainName = "Dwunastka";
    f.SetTrains(trains);
    auto* grid = f.Form->TrainGrid;
    // 12 finds the exact number at 60 rather than 1234 at 40, which contains it, while 123 matches
    // only 1234. Names match without regard to case and by any part.
    const struct {
        const char* text;
        int found;
    } cases[] = {{"12", 60}, {"123", 40}, {"DWUNASTKA", 70}, {"wunast", 70}};
    for (const auto& c : cases) {
        f.Form->ShowTrain(0, true);
        // Before each search the grid scrolls back to the top, so the later scroll can be checked.
        grid->SetTopRow(1);
        f.Edit("SearchEdit")->setText(QString::fromUtf8(c.text));
        f.Click("SearchButton");
        QVERIFY2(f.Form->Doc->CurrentTrain() == c.found, c.text);
        QVERIFY2(grid->SelectedRow() == c.found + 1, c.text);
        // The found row is centred. For example, with 20 visible rows, train 60 is row 61 and the
        // top row becomes 61 − 10 = 51.
        QVERIFY2(grid->TopRow() == c.found + 1 - grid->VisibleRowCount() / 2, c.text);
    }
    QVERIFY(f.Fake.Log.empty());
    QVERIFY(!f.Form->Doc->Modified());

    // The found train already current: the editor keeps what was typed, the row stays in view.
    f.Edit("NumberEdit")->setText(QStringLiteral("wpisane"));
    const int top = grid->TopRow();
    // Searching the same text again finds train 70, which is already current.
    f.Click("SearchButton");
    QCOMPARE(f.Form->Doc->CurrentTrain(), 70);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("wpisane"));
    QCOMPARE(grid->TopRow(), top);

    // Enter in the search box searches as the button does.
    f.Edit("SearchEdit")->clear();
    TypeText(f.Edit("SearchEdit"), QStringLiteral("12"));
    QTest::keyClick(f.Edit("SearchEdit"), Qt::Key_Return);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 60);
    // Train 60 is grid row 61, centred as above.
    QCOMPARE(grid->TopRow(), 61 - grid->VisibleRowCount() / 2);
    QVERIFY(f.Fake.Log.empty());
}

void ListCommandsTest::searchWithoutAnythingToSearchOrFindSaysSoOrNothing() {
    // Every case leaves the current train at 1. Only the cases marked true report that nothing
    // matched. A leading space is not trimmed, so " 12" finds nothing.
    const struct {
        QString text;
        bool message;
    } cases[] = {{QStringLiteral("numer"), false},
                 {QString(), false},
                 {QStringLiteral("Numer"), true},
                 {QStringLiteral(" 12"), true}, // untrimmed
                 {QStringLiteral("\u2192"), true}};
    WindowFixture f;
    f.SetTrains(Trains({"12", "13"}));
    f.Form->ShowTrain(1, true);
    for (const auto& c : cases) {
        // The log is cleared for each case, so Messages holds only the result of this search.
        f.Fake.Log.clear();
        f.Edit("SearchEdit")->setText(c.text);
        f.Click("SearchButton");
        const QStringList expected =
            c.message ? QStringList{QStringLiteral("Brak pociągu o pasującym numerze lub nazwie.")}
                      : QStringList{};
        QCOMPARE(f.Fake.Messages(), expected);
        QCOMPARE(f.Form->Doc->CurrentTrain(), 1);
    }
    // No search case marks a change.
    QVERIFY(!f.Form->Doc->Modified());
}

QTEST_MAIN(ListCommandsTest)
#include "list_commands_test.moc"
