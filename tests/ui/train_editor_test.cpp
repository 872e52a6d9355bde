// The train editor: ShowTrain with its guard, "Dodaj" and "Aktualizuj", the validation,
// "auto", the category list, the colour swatch and characters outside code page 1250.
#include <QClipboard>
#include <QGuiApplication>
#include <QTest>

#include "ui/color_swatch.h"
#include "ui/editor_table.h"
#include "window_fixture.h"

using namespace roz;

namespace {

// A train in which every text field holds its own value, so that a field read from or
// shown in the wrong control cannot go unnoticed.
TTrain DistinctTrain() {
    TTrain train;
    // Each control bound to a text field gets "v" and a running count, so v1, v2 and on in the
    // order of EditorControls; the assignments after the loop then overwrite the fields that the
    // checks need in a particular form.
    int n = 0;
    for (const EditorControl& control : EditorControls())
        if (control.Text) train.*control.Text = "v" + std::to_string(++n);
    train.Category = "EC";
    train.Number = "4711";
    train.Arrival = "7:05";
    train.Departure = "7:07";
    train.NextStationArrival = "7:20";
    train.RelationFrom = "Krak\xF3w"; // code page 1250 bytes
    train.TrainName = "\xA3\xF3"
                      "d\x9F"; // "Łódź"
    // A leading minus comes back in the editor as a ticked auto box with "12" in the edit, as the
    // first test checks.
    train.NumberChange = "-12";
    train.FromPostToKm = true;
    train.ShowInExtract = true;
    train.ShowInSwdr = false;
    train.Accounted = true;
    // Category 2 selects list item 2 when the train is shown.
    train.ChartCategory = 2;
    // Read back unchanged from the swatch when the train is shown.
    train.Color = 0x00336699;
    train.ExtraInfo = std::string(40000, 'x'); // beyond a line edit's default limit
    train.TimetableKind = std::string(40000, 'k');
    return train;
}

} // namespace

// QtTest runs each private slot as one test case; every slot builds its own WindowFixture, so no
// window, document or fake state passes from one case to the next.
class TrainEditorTest : public QObject {
    Q_OBJECT
  private slots:
    void showTrainFillsEveryControl();
    void showTrainGuardAndForce();
    void addPlacesTheTrainAfterTheCurrentOne();
    void addTwiceAddsTwoEqualTrains();
    void addStoresTheStartUpValues();
    void updateOverwritesTheCurrentTrain();
    void updateWithoutTrainSaysSo();
    void validationMessagesInOrder();
    void autoBoxAndNumberChange();
    void categoryList();
    void categoryListCompletesWhileTyping();
    void swatchAndColourDialog();
    void polishLettersAreStoredAsTheirBytes();
    void comboBoxesStoreTypedTextExactly();
    void characterOutsideCodePageIsRefused();
    void pastedLineBreakEndsThePaste();
    void valuesTheFileCouldNotGiveBackAreRefused();
};

void TrainEditorTest::showTrainFillsEveryControl() {
    WindowFixture f;
    const TTrain train = DistinctTrain();
    // A plain train goes first so that the train under test is not the first row and a wrong index
    // shows up.
    f.SetTrains({MakeTrain("1"), train});
    // Train 1 is not the current train, so even the unforced call fills the editor.
    f.Form->ShowTrain(1, false);
    // A few bindings by hand, the rest by the round trip below.
    QCOMPARE(f.Edit("DepartureEdit")->text(), QStringLiteral("7:07")); // "odj.:" is Departure
    QCOMPARE(f.Edit("NextStationArrivalEdit")->text(),
             QStringLiteral("7:20")); // "przyj. s.:" is NextStationArrival
    QCOMPARE(f.Edit("TrainNameEdit")->text(), QStringLiteral("Łódź"));
    // The stored "-12" is split into the ticked auto box and the digits without their minus.
    QCOMPARE(f.Edit("NumberChangeEdit")->text(), QStringLiteral("12"));
    QVERIFY(f.Check("NumberChangeAuto")->isChecked());
    QVERIFY(f.Check("FromPostToKmCheck")->isChecked());
    QVERIFY(f.Check("ShowInExtractCheck")->isChecked());
    QVERIFY(!f.Check("ShowInSwdrCheck")->isChecked());
    QCOMPARE(f.Combo("CategoryList")->currentIndex(), 2);
    QCOMPARE(f.Form->Swatch->Color(), 0x00336699);
    // ReadEditor gives back a train only when every control reads back cleanly; equality with the
    // original shows that each control is bound to its own field and that the 40000-character
    // fields come back whole.
    const auto read = f.Form->ReadEditor();
    QVERIFY(read.has_value());
    QVERIFY(*read == train);
    // The grid counts the header as row 0, so train 1 is selected in row 2.
    QCOMPARE(f.Form->Doc->CurrentTrain(), 1);
    QCOMPARE(f.Form->TrainGrid->SelectedRow(), 2);
    // Showing a train reads nothing into the document, so it stays unmodified.
    QVERIFY(!f.Form->Doc->Modified());
}

void TrainEditorTest::showTrainGuardAndForce() {
    WindowFixture f;
    f.SetTrains({MakeTrain("1"), MakeTrain("2")});
    f.Form->ShowTrain(0, true);
    f.Edit("NumberEdit")->setText(QStringLiteral("typed"));
    f.Form->ShowTrain(0, false); // the current train again: the typing stays
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("typed"));
    // -1, one past the end of the two trains, and a far index: each is ignored even when forced,
    // so neither the current train nor the typing changes.
    for (const int outside : {-1, 2, 1000}) {
        f.Form->ShowTrain(outside, true);
        QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
        QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("typed"));
    }
    // Forcing the current train again replaces the typing with the stored number.
    f.Form->ShowTrain(0, true);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("1"));
    f.Form->ShowTrain(1, false);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("2"));
    QCOMPARE(f.Form->TrainGrid->SelectedRow(), 2);
    // None of the calls above raised a message through the fake.
    QVERIFY(f.Fake.Log.empty());
}

void TrainEditorTest::addPlacesTheTrainAfterTheCurrentOne() {
    // Each case gives the list length, the current train and the index the new train must get:
    // with 5 trains and train 2 current, the new one lands at 3 and trains 3 and 4 move to 4 and
    // 5; into an empty list it lands at 0.
    const struct {
        int count;
        int current;
        int expected;
    } cases[] = {{0, 0, 0}, {5, 2, 3}, {5, 4, 5}, {1, 0, 1}};
    for (const auto& c : cases) {
        WindowFixture f;
        TrainVector trains;
        for (int i = 0; i < c.count; ++i)
            trains.push_back(MakeTrain(std::to_string(i)));
        f.SetTrains(trains);
        f.Form->ShowTrain(c.current, true);
        f.FillValidTrain("new");
        f.Click("AddButton");
        QCOMPARE(int(f.Form->Doc->Trains().size()), c.count + 1);
        QCOMPARE(f.Form->Doc->Trains()[std::size_t(c.expected)].Number, std::string("new"));
        for (int i = 0; i < c.count; ++i) // the others keep their order around it
            QCOMPARE(f.Form->Doc->Trains()[std::size_t(i < c.expected ? i : i + 1)].Number,
                     std::to_string(i));
        QCOMPARE(f.Form->Doc->CurrentTrain(), c.expected);
        // The selected grid row is one more than the train index because of the header row.
        QCOMPARE(f.Form->TrainGrid->SelectedRow(), c.expected + 1);
        QCOMPARE(f.Form->TrainGrid->model()->rowCount(), c.count + 1);
        QVERIFY(f.Form->Doc->Modified());
    }
    // The current train beyond the end (a file without trains was opened while train 7 was
    // current): appended.
    WindowFixture f;
    // Train 7 is made current in a list of eight, then the list is replaced by an empty one.
    TrainVector eight;
    for (int i = 0; i < 8; ++i)
        eight.push_back(MakeTrain(std::to_string(i)));
    f.SetTrains(eight);
    f.Form->ShowTrain(7, true);
    f.SetTrains({});
    // Replacing the list does not reset CurrentTrain, so it points past the end.
    QCOMPARE(f.Form->Doc->CurrentTrain(), 7);
    f.FillValidTrain("new");
    // With the current train beyond the end, the new train is appended, here at index 0, and
    // becomes current.
    f.Click("AddButton");
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(1));
    QCOMPARE(f.Form->Doc->Trains()[0].Number, std::string("new"));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
}

void TrainEditorTest::addTwiceAddsTwoEqualTrains() {
    WindowFixture f;
    f.SetTrains({MakeTrain("a"), MakeTrain("b")});
    f.Form->ShowTrain(0, true);
    f.FillValidTrain("n");
    f.Click("AddButton");
    // The second click inserts after the first added train, which is now current: a, n, n, b, with
    // train 2 current.
    f.Click("AddButton");
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(4));
    QCOMPARE(f.Form->Doc->Trains()[1].Number, std::string("n"));
    QVERIFY(f.Form->Doc->Trains()[1] == f.Form->Doc->Trains()[2]);
    QCOMPARE(f.Form->Doc->Trains()[3].Number, std::string("b"));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
}

void TrainEditorTest::addStoresTheStartUpValues() {
    WindowFixture f;
    // No SetTrains: the editor still holds its start-up values and the list is empty.
    f.FillValidTrain("n");
    f.Click("AddButton");
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(1));
    TTrain expected; // the start-up value of every field, with the two typed ones
    expected.Category = "ROPJr";
    expected.Number = "n";
    expected.Arrival = "10:00";
    expected.TrainType = "Sta\xB3"
                         "ego kursowania";
    expected.TimetableKind = "Roczny";
    expected.OutOfGaugeChance = "0";
    expected.DangerousGoodsChance = "0";
    expected.LineTracks = "1";
    expected.DispatchDays = "1-5";
    expected.RunningDaysCode = "D";
    expected.StopType = "ph";
    expected.ArrivalChance = "100";
    expected.EarlyChance = "2";
    expected.DelayChance = "10";
    expected.MaxEarly = "5";
    expected.MaxDelay = "120";
    // Category 4 is also the item that typed text matching no item settles on.
    expected.ChartCategory = 4;
    expected.Consist = "EN57,13,2";
    QVERIFY(f.Form->Doc->Trains()[0] == expected);
}

void TrainEditorTest::updateOverwritesTheCurrentTrain() {
    WindowFixture f;
    f.SetTrains({MakeTrain("1"), DistinctTrain(), MakeTrain("3")});
    f.Form->ShowTrain(1, true);
    f.Edit("NumberEdit")->setText(QStringLiteral(" "));    // a blank counts as filled
    f.Edit("ArrivalEdit")->setText(QStringLiteral("abc")); // any text passes as a time
    // Negative numbers pass into the MaxEarly field unchanged.
    f.Edit("MaxEarlyEdit")->setText(QStringLiteral("-5"));
    // With the auto box unticked, the typed "-12" is stored exactly; with it ticked a minus would
    // be added in front.
    f.Check("NumberChangeAuto")->setChecked(false);
    f.Edit("NumberChangeEdit")->setText(QStringLiteral("-12"));
    f.Click("UpdateButton");
    // None of the odd values above raised a message, so they all passed validation.
    QVERIFY(f.Fake.Log.empty());
    const TTrain& stored = f.Form->Doc->Trains()[1];
    QCOMPARE(stored.Number, std::string(" "));
    QCOMPARE(stored.Arrival, std::string("abc"));
    QCOMPARE(stored.MaxEarly, std::string("-5"));
    QCOMPARE(stored.NumberChange, std::string("-12"));
    QCOMPARE(stored.TrainName, std::string("\xA3\xF3"
                                           "d\x9F")); // kept, shown and read back
    // No ShowTrain: the editor stays as typed.
    QCOMPARE(f.Edit("NumberChangeEdit")->text(), QStringLiteral("-12"));
    QVERIFY(!f.Check("NumberChangeAuto")->isChecked());
    // Update keeps the current index and the list length.
    QCOMPARE(f.Form->Doc->CurrentTrain(), 1);
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(3));
    QVERIFY(f.Form->Doc->Modified());
    // The model's rows are train indexes, unlike SelectedRow; column 4 shows the arrival, so the
    // grid was rebuilt from the stored train.
    QCOMPARE(f.Form->TrainGrid->model()->index(1, 4).data().toString(), QStringLiteral("abc"));

    // Without any change it still rebuilds and marks the document changed.
    f.SetModified(false);
    // A second update with nothing changed still marks the document modified.
    f.Click("UpdateButton");
    QVERIFY(f.Form->Doc->Modified());
}

void TrainEditorTest::updateWithoutTrainSaysSo() {
    WindowFixture f;
    f.Click("UpdateButton"); // empty list, and the editor would fail the validation too
    // Only the missing-train message appears, so the check for a train comes before validation.
    QCOMPARE(f.Fake.Messages(), QStringList{QStringLiteral("Brak pociągu.")});
    // The current train beyond the end: a file without trains opened while train 3 was current.
    f.SetTrains({MakeTrain("0"), MakeTrain("1"), MakeTrain("2"), MakeTrain("3")});
    f.Form->ShowTrain(3, true);
    // As with "Dodaj", CurrentTrain is left at 3 past the end of the now empty list.
    f.SetTrains({});
    f.FillValidTrain("x");
    f.Click("UpdateButton");
    // The first message is from the click before; this click adds just one more.
    QCOMPARE(f.Fake.Messages().size(), 2);
    QCOMPARE(f.Fake.Messages().last(), QStringLiteral("Brak pociągu."));
    QVERIFY(f.Form->Doc->Trains().empty());
    // Nothing was stored and the document stays unmodified.
    QVERIFY(!f.Form->Doc->Modified());
}

void TrainEditorTest::validationMessagesInOrder() {
    // Trace of the rules: the number is checked first, even when a time is given; then at least
    // one of the five times must be filled, and the post mark alone does not count; a post
    // departure time needs the post mark even when another time is filled. A single space counts
    // as filled for all three.
    const struct {
        const char* number;
        const char* times[5]; // PrevStationDepartureEdit, ArrivalEdit, NextStationArrivalEdit, DepartureEdit,
                              // FromPostDepartureEdit
        const char* fromPost;
        const char* message; // empty: accepted
    } cases[] = {
        {"", {"", "", "", "", ""}, "", "Wprowadź numer."},
        {"", {"", "10:00", "", "", ""}, "", "Wprowadź numer."},
        {"1", {"", "", "", "", ""}, "", "Wprowadź godzinę."},
        {"1", {"", "", "", "", ""}, "Ab", "Wprowadź godzinę."},
        {"1", {"", "", "", "", "9:00"}, "", "Wprowadź oznaczenie posterunku."},
        {"1", {"8:00", "", "", "", "9:00"}, "", "Wprowadź oznaczenie posterunku."},
        {"1", {"", "", "", "", "9:00"}, "Ab", ""},
        {"1", {"8:00", "", "", "", ""}, "", ""},
        {"1", {"", "", "8:00", "", ""}, "", ""},
        {"1", {"", "", "", "8:00", ""}, "", ""},
        {" ", {"", "", "", "", " "}, " ", ""},
    };
    // In the same order as the five times in each case.
    const char* timeBoxes[] = {"PrevStationDepartureEdit", "ArrivalEdit", "NextStationArrivalEdit",
                               "DepartureEdit", "FromPostDepartureEdit"};
    // Both buttons run the same validation and must give the same answers.
    for (const char* button : {"AddButton", "UpdateButton"}) {
        for (const auto& c : cases) {
            WindowFixture f;
            f.SetTrains({MakeTrain("old")});
            f.Form->ShowTrain(0, true);
            f.Edit("NumberEdit")->setText(QString::fromUtf8(c.number));
            for (int i = 0; i < 5; ++i)
                f.Edit(timeBoxes[i])->setText(QString::fromUtf8(c.times[i]));
            f.Edit("FromPostEdit")->setText(QString::fromUtf8(c.fromPost));
            f.Click(button);
            const QString message = QString::fromUtf8(c.message);
            // Accepted: no message, and the document is modified.
            if (message.isEmpty()) {
                QVERIFY(f.Fake.Log.empty());
                QVERIFY(f.Form->Doc->Modified());
            } else {
                // Refused: exactly the expected message, and the list, its train and the current
                // index are untouched.
                QCOMPARE(f.Fake.Messages(), QStringList{message});
                QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(1));
                QCOMPARE(f.Form->Doc->Trains()[0].Number, std::string("old"));
                QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
                QVERIFY(!f.Form->Doc->Modified());
            }
        }
    }
}

void TrainEditorTest::autoBoxAndNumberChange() {
    // Traces: ticked "12" stores "-12"; ticked and empty stores "-"; ticked "-12" stores "--12"
    // and is shown again as "-12", one minus being taken off; unticked "-12" is stored as typed
    // but comes back ticked with "12"; unticked "12" and empty stay as they are.
    const struct {
        bool autoTicked;
        const char* typed;
        const char* stored;
        const char* shownBox;
        bool shownAuto;
    } cases[] = {
        {true, "12", "-12", "12", true},    {true, "", "-", "", true},
        {false, "-12", "-12", "12", true},  {false, "12", "12", "12", false},
        {true, "-12", "--12", "-12", true}, {false, "", "", "", false},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        f.FillValidTrain("1");
        f.Check("NumberChangeAuto")->setChecked(c.autoTicked);
        f.Edit("NumberChangeEdit")->setText(QString::fromUtf8(c.typed));
        f.Click("AddButton"); // "Dodaj" shows the stored train again
        // Only one train was added to the fixture's empty list.
        QCOMPARE(f.Form->Doc->Trains().at(0).NumberChange, std::string(c.stored));
        // The box and the check below show the stored train after "Dodaj" has shown it again, not
        // the typing.
        QCOMPARE(f.Edit("NumberChangeEdit")->text(), QString::fromUtf8(c.shownBox));
        QCOMPARE(f.Check("NumberChangeAuto")->isChecked(), c.shownAuto);
    }
}

void TrainEditorTest::categoryList() {
    WindowFixture f;
    TTrain odd = MakeTrain("1");
    // Category 9 has no list item.
    odd.ChartCategory = 9;
    f.SetTrains({MakeTrain("0"), odd});
    f.Form->ShowTrain(1, true);
    auto* list = f.Combo("CategoryList");
    // A category without an item leaves the list with no selection and no text.
    QCOMPARE(list->currentIndex(), -1);
    QCOMPARE(list->currentText(), QString());
    // Reading a list without selection stores -1, so the odd category does not survive an update.
    f.Click("UpdateButton");
    QCOMPARE(f.Form->Doc->Trains()[1].ChartCategory, -1);

    // Typed text that is none of the items stays while typing and becomes "osobowy" when
    // "Aktualizuj" reads it.
    list->setCurrentIndex(-1);
    // TypeText puts the letters into the combo box's line edit.
    TypeText(list->lineEdit(), QStringLiteral("xyz"));
    QCOMPARE(list->currentText(), QStringLiteral("xyz"));
    f.Click("UpdateButton");
    // Text that is no item is stored as category 4, and the list then shows that item.
    QCOMPARE(f.Form->Doc->Trains()[1].ChartCategory, 4);
    QCOMPARE(list->currentText(), QStringLiteral("osobowy"));
    // Choosing item 0 stores category 0.
    list->setCurrentIndex(0);
    f.Click("UpdateButton");
    QCOMPARE(f.Form->Doc->Trains()[1].ChartCategory, 0);
    // ShowTrain leaves a list without selection as it is: no change event.
    f.Form->ShowTrain(0, false);
    TrainVector trains = f.Form->Doc->Trains();
    // A negative category is also without an item.
    trains[1].ChartCategory = -3;
    f.SetTrains(trains);
    f.Form->ShowTrain(1, true);
    // The forced show leaves the list without a selection.
    QCOMPARE(list->currentIndex(), -1);
}

// Typing completes inline to the first item that starts with the typed letters, as a desktop
// combo box with completion does; the completed tail is selected so that typing goes on over it.
void TrainEditorTest::categoryListCompletesWhileTyping() {
    // Completion ignores case ("TOW" becomes "towarowy") and picks the first item that starts with
    // the letters; text no item starts with leaves the index at -1 while typing and is stored as
    // 4.
    const struct {
        const char* typed;
        const char* shown;
        int item;   // while typing
        int stored; // by "Dodaj"
    } cases[] = {
        {"pospieszny", "pospieszny", 5, 5}, {"p", "pospieszny", 5, 5}, {"k", "kwalifikowany", 6, 6},
        {"s", "służbowy/lok.", 3, 3},       {"TOW", "towarowy", 2, 2}, {"ro", "roboczy", 0, 0},
        {"osobx", "osobx", -1, 4},          {"x", "x", -1, 4},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        f.FillValidTrain("1");
        auto* list = f.Combo("CategoryList");
        list->lineEdit()->clear();
        // The typed strings are plain ASCII, so reading them as Latin-1 gives the same letters.
        QTest::keyClicks(list->lineEdit(), QString::fromLatin1(c.typed));
        // The row names the case and what was seen, so a failure message tells which case broke.
        const QByteArray row = QByteArray("typed ") + c.typed + ", shown " + list->currentText().toUtf8() +
                               ", item " + QByteArray::number(list->currentIndex());
        QVERIFY2(list->currentText() == QString::fromUtf8(c.shown) && list->currentIndex() == c.item, row);
        f.Click("AddButton");
        // The list is empty at the start, so exactly one train must be stored.
        QVERIFY2(f.Form->Doc->Trains().size() == 1 && f.Form->Doc->Trains()[0].ChartCategory == c.stored,
                 row);
    }

    WindowFixture f;
    auto* list = f.Combo("CategoryList");
    QLineEdit* edit = list->lineEdit();
    edit->clear();
    // "po" completes to "pospieszny", with the completed tail selected.
    QTest::keyClicks(edit, QStringLiteral("po"));
    QCOMPARE(edit->selectedText(), QStringLiteral("spieszny"));
    // Backspace takes the completion away and completes nothing again.
    QTest::keyClick(edit, Qt::Key_Backspace);
    // Backspace removed only the selected tail, and the two letters left are not completed again.
    QCOMPARE(list->currentText(), QStringLiteral("po"));
    // Leaving the box settles a text that is no item on "osobowy", an item's text on the item.
    QTest::keyClick(edit, Qt::Key_Return);
    // "po" is no item, so Return settles it on item 4.
    QCOMPARE(list->currentIndex(), 4);
    QCOMPARE(list->currentText(), QStringLiteral("osobowy"));
    // Selecting everything makes "zd" replace the whole text; it completes to "zdawczy", which
    // Return then settles on as item 1.
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("zd"));
    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(list->currentIndex(), 1);
    QCOMPARE(list->currentText(), QStringLiteral("zdawczy"));
}

void TrainEditorTest::swatchAndColourDialog() {
    WindowFixture f;
    TTrain red = MakeTrain("1");
    // The lowest byte is red, so 0x0000FF is drawn as pure red.
    red.Color = 0x0000FF;
    f.SetTrains({red});
    f.Form->ShowTrain(0, true);
    // From here on any modification would come from the swatch alone.
    f.SetModified(false);
    auto* swatch = f.Get<ColorSwatch>("Swatch");
    QCOMPARE(swatch->Color(), 0x0000FF);
    // Inside the swatch the fill colour is drawn.
    QCOMPARE(swatch->grab().toImage().pixelColor(9, 9), QColor(255, 0, 0));
    // The corner pixel belongs to the black outline.
    QCOMPARE(swatch->grab().toImage().pixelColor(0, 0), QColor(0, 0, 0)); // outline

    f.Fake.ColorAnswers.push_back(std::nullopt); // Cancel
    QTest::mouseClick(swatch, Qt::LeftButton);
    // The dialog was opened once, with the swatch's colour as its starting colour, and the cancel
    // left that colour in place.
    QCOMPARE(f.Fake.ColorInitials, std::vector<int32_t>{0x0000FF});
    QCOMPARE(swatch->Color(), 0x0000FF);

    f.Fake.ColorAnswers.push_back(0x00FF00); // green chosen
    // The next queued answer, green, is taken by the swatch.
    QTest::mouseClick(swatch, Qt::LeftButton);
    QCOMPARE(swatch->Color(), 0x00FF00);
    QCOMPARE(swatch->grab().toImage().pixelColor(9, 9), QColor(0, 255, 0));
    QCOMPARE(f.Form->Doc->Trains()[0].Color, 0x0000FF); // no train changes by choosing
    QVERIFY(!f.Form->Doc->Modified());

    // Only "Aktualizuj" copies the swatch colour into the train.
    f.Click("UpdateButton");
    QCOMPARE(f.Form->Doc->Trains()[0].Color, 0x00FF00);
}

void TrainEditorTest::polishLettersAreStoredAsTheirBytes() {
    WindowFixture f;
    f.FillValidTrain("1");
    // Besides the letters, the dash, the quotes, the euro sign and the ellipsis also become one
    // byte each, as the stored value below shows.
    TypeText(f.Edit("RelationFromEdit"), QStringLiteral("Łódź Kaliska – „€…”"));
    // The no-break space is stored as one byte too.
    TypeText(f.Edit("CargoEdit"), QStringLiteral("ŻÓŁW\u00A0ąęśćń"));
    // The combo box keeps its start-up text, so the typed letter lands after it.
    TypeText(f.Combo("TrainTypeCombo")->lineEdit(), QStringLiteral("ż"));
    f.Click("AddButton");
    QVERIFY(f.Fake.Log.empty());
    const TTrain& stored = f.Form->Doc->Trains().at(0);
    QCOMPARE(stored.RelationFrom, std::string("\xA3\xF3"
                                              "d\x9F Kaliska \x96 \x84\x80\x85\x94"));
    QCOMPARE(stored.Cargo, std::string("\xAF\xD3\xA3W\xA0\xB9\xEA\x9C\xE6\xF1"));
    QCOMPARE(stored.TrainType, std::string("Sta\xB3"
                                           "ego kursowania\xBF"));
    // The edit still shows the text as typed.
    QCOMPARE(f.Edit("RelationFromEdit")->text(), QStringLiteral("Łódź Kaliska – „€…”"));
}

void TrainEditorTest::comboBoxesStoreTypedTextExactly() {
    WindowFixture f;
    f.FillValidTrain("1");
    auto* stopType = f.Combo("StopTypeCombo");
    // The start-up text is cleared, so only the typed letters remain.
    stopType->lineEdit()->clear();
    TypeText(stopType->lineEdit(), QStringLiteral("PH"));
    // Return does not turn "PH" into an item with another case.
    QTest::keyClick(stopType->lineEdit(), Qt::Key_Return);
    auto* kind = f.Combo("TimetableKindCombo");
    kind->lineEdit()->clear();
    // The trailing space is kept and does not match the item.
    TypeText(kind->lineEdit(), QStringLiteral("roczny "));
    QTest::keyClick(kind->lineEdit(), Qt::Key_Return);
    // Both combo texts are stored as typed, with no matching against the items.
    f.Click("AddButton");
    QCOMPARE(f.Form->Doc->Trains().at(0).StopType, std::string("PH"));
    QCOMPARE(f.Form->Doc->Trains().at(0).TimetableKind, std::string("roczny "));
    QCOMPARE(stopType->count(), 6); // nothing typed becomes an item
}

void TrainEditorTest::characterOutsideCodePageIsRefused() {
    // Each case names the control, the typed text, the label the message must quote and the
    // character it must name; the zero-width joiner is refused like the visible characters.
    const struct {
        const char* control;
        const char* typed;
        const char* label;
        const char* character;
    } cases[] = {
        {"TrainNameEdit", "Express 😀", "nazwa:", "😀"},
        {"RelationFromEdit", "Москва", "relacja:", "М"},
        {"OperatingRemarksEdit", "a\u200Db", "uwagi eksploat.:", "\u200D"},
        {"NumberChangeEdit", "ñ", "zmiana nr:", "ñ"},
    };
    // Both buttons read the controls the same way and must refuse alike.
    for (const char* button : {"AddButton", "UpdateButton"}) {
        for (const auto& c : cases) {
            WindowFixture f;
            f.SetTrains({MakeTrain("old")});
            f.Form->ShowTrain(0, true);
            f.FillValidTrain("new");
            auto* box = f.Edit(c.control);
            box->clear();
            TypeText(box, QString::fromUtf8(c.typed));
            // The edit takes the character while typing; only reading it for a train refuses it.
            QCOMPARE(box->text(), QString::fromUtf8(c.typed));
            f.Click(button);
            const QStringList messages = f.Fake.Messages();
            // One message, naming the control by its label in quotes and the character.
            QCOMPARE(messages.size(), 1);
            QVERIFY2(messages[0].contains(QStringLiteral("„%1”").arg(QString::fromUtf8(c.label))),
                     qPrintable(messages[0]));
            QVERIFY2(messages[0].contains(QString::fromUtf8(c.character)), qPrintable(messages[0]));
            QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(1));
            QCOMPARE(f.Form->Doc->Trains()[0].Number, std::string("old"));
            QVERIFY(!f.Form->Doc->Modified());
            QCOMPARE(box->text(), QString::fromUtf8(c.typed)); // the typing is left to mend
        }
    }
    // Combo boxes are read the same way.
    WindowFixture f;
    f.FillValidTrain("1");
    // Cleared first, so the Cyrillic letter is the whole text.
    auto* stopType = f.Combo("StopTypeCombo");
    stopType->lineEdit()->clear();
    TypeText(stopType->lineEdit(), QStringLiteral("ф"));
    f.Click("AddButton");
    QCOMPARE(f.Fake.Messages().size(), 1);
    // The message quotes the combo box's label.
    QVERIFY(f.Fake.Messages()[0].contains(QStringLiteral("„typ p.:”")));
    QVERIFY(f.Form->Doc->Trains().empty());
}

// A line break inside a field would split its train line in the saved file, which could then
// not be read back. Like a single-line box of the system, a paste ends at its first line
// break; a copied spreadsheet cell brings one at its end.
void TrainEditorTest::pastedLineBreakEndsThePaste() {
    // Traces: after "ab", "cd\r\nef" leaves "abcd"; a paste that starts with a line break adds
    // nothing; a lone carriage return ends the paste like a line feed.
    const struct {
        const char* control;
        const char* before; // cursor at its end
        const char* pasted;
        const char* after;
    } cases[] = {
        {"TrainNameEdit", "", "Kraków\n", "Kraków"},
        {"TrainNameEdit", "ab", "cd\r\nef", "abcd"},
        {"RelationFromEdit", "", "\nx", ""},
        {"StationEdit", "T", "w\r", "Tw"},
        {"RouteDefinitionEdit", "Sl,5", ";Ls,4\nBk,5", "Sl,5;Ls,4"},
    };
    for (const auto& c : cases) {
        WindowFixture f;
        auto* box = f.Edit(c.control);
        box->setText(QString::fromUtf8(c.before));
        // Focus and the cursor at the end put the paste after the existing text.
        box->setFocus();
        box->end(false);
        // The system clipboard is set directly, so the paste goes through the box's own paste
        // handling.
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        box->paste();
        // The control's name is the failure message, so a failure shows which box broke.
        QVERIFY2(box->text() == QString::fromUtf8(c.after), c.control);
    }
    // The editable combo boxes store their text too.
    WindowFixture f;
    // Cleared first, so the pasted text is the whole value.
    auto* kind = f.Combo("TimetableKindCombo")->lineEdit();
    kind->clear();
    QGuiApplication::clipboard()->setText(QStringLiteral("Dodatkowy\nRoczny"));
    kind->setFocus();
    kind->paste();
    // Filling the editor after the paste leaves the timetable kind as pasted.
    f.FillValidTrain("1");
    f.Click("AddButton");
    // Only the text before the line break was kept and stored.
    QCOMPARE(f.Form->Doc->Trains().at(0).TimetableKind, std::string("Dodatkowy"));
}

// A quote that is not closed within its value makes the reader take everything up to the next
// such quote in the line as one value, and a train whose "tory szl.:" is "info" is read as a
// header line: either way the saved file would not give the timetable back.
void TrainEditorTest::valuesTheFileCouldNotGiveBackAreRefused() {
    // Traces: one apostrophe ("Rock'n roll", "'", "x'") or one double quote ("12\"") is refused,
    // while two apostrophes ("O'Brien's"), a quoted value ("\"Ex\"") or a double quote inside
    // apostrophes pass; "info" is refused only in exactly that case and spelling.
    const struct {
        const char* control;
        const char* typed;
        bool refused;
    } cases[] = {
        {"TrainNameEdit", "Rock'n roll", true},    {"TrainNameEdit", "O'Brien's", false},
        {"TrainNameEdit", "\"Ex\"", false},        {"OperatingRemarksEdit", "12\"", true},
        {"OperatingRemarksEdit", "'a\"b'", false}, {"ExtraInfoEdit", "\"a'b", true},
        {"NumberChangeEdit", "'", true},           {"TrainTypeCombo", "x'", true},
        {"LineTracksEdit", "info", true},          {"LineTracksEdit", "Info", false},
        {"LineTracksEdit", "info2", false},
    };
    for (const char* button : {"AddButton", "UpdateButton"}) {
        for (const auto& c : cases) {
            WindowFixture f;
            f.SetTrains({MakeTrain("1")});
            f.Form->ShowTrain(0, true);
            // Cleared so that Modified after the click shows what the click alone did.
            f.SetModified(false);
            QWidget* control = f.Get(c.control);
            const QString typed = QString::fromUtf8(c.typed);
            // Combo boxes take the text through their edit text, line edits through setText.
            if (auto* combo = qobject_cast<QComboBox*>(control))
                combo->setEditText(typed);
            else
                qobject_cast<QLineEdit*>(control)->setText(typed);
            f.Click(button);
            const QString what = QStringLiteral("%1 %2 %3").arg(button, c.control, typed);
            QVERIFY2(f.Fake.Messages().size() == (c.refused ? 1 : 0), qPrintable(what));
            QVERIFY2(f.Form->Doc->Modified() == !c.refused, qPrintable(what));
            // A refusal keeps one train; an accepted "Aktualizuj" overwrites it and still leaves
            // one, and an accepted "Dodaj" makes two.
            QVERIFY2(f.Form->Doc->Trains().size() ==
                         (c.refused || button == std::string("UpdateButton") ? 1u : 2u),
                     qPrintable(what));
            // A refusal leaves the train equal to a fresh MakeTrain("1").
            if (c.refused) QVERIFY2(f.Form->Doc->Trains()[0] == MakeTrain("1"), qPrintable(what));
        }
    }
    // The header line is read the same way.
    WindowFixture f;
    // One apostrophe in the author name, with no train in the list.
    f.Edit("AuthorEdit")->setText(QStringLiteral("D'Artagnan"));
    const QString file = f.Folder.filePath(QStringLiteral("plan.roz"));
    // Saving checks the header values as well and refuses with a message that names the field.
    f.Form->SaveTimetable(file);
    QCOMPARE(f.Fake.Messages().size(), 1);
    QVERIFY(f.Fake.Messages()[0].contains(QStringLiteral("autor:")));
    // Refusing writes no file.
    QVERIFY(!QFile::exists(file));
}

// QTEST_MAIN creates the application object and runs every slot of the test class.
QTEST_MAIN(TrainEditorTest)
#include "train_editor_test.moc"
