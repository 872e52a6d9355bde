// The chart as the main window drives it: drawing into the chart window, clicks that choose a
// train, the popup menu, saving the picture, and redrawing after every change of the trains.
#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QPushButton>
#include <QTest>

#include "chart/chart.h"
#include "chart/chart_painter.h"
#include "chart/track_layout.h"
#include "chart_fixture.h"
#include "unwritable_folder.h"
#include <QTemporaryDir>

using namespace roz;
using namespace Qt::StringLiterals;

namespace {

// Collects the texts of the fake's "error" entries in the order they were shown, so a test can
// check that exactly one error box came and what it named.
QStringList Errors(const FakeDialogs& fake) {
    QStringList texts;
    for (const auto& asked : fake.Log)
        if (asked.Kind == QLatin1String("error")) texts << asked.Text;
    return texts;
}

std::vector<TChartSegment> FreshSegments(const MainWindow& form) {
    // Draws the chart again from the document's trains and the converted route definition, as the
    // reference that ChartShown.Segments must equal; the definition text must convert, or value()
    // has nothing to give.
    return DrawChart(form.Doc->Trains(), ToCp1250(form.RouteDefinitionEdit->text()).value()).Segments;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // A file that cannot be opened reads as empty, so a later startsWith or compare fails on the
    // content instead of stopping the test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Reads an unsigned little-endian number of size bytes starting at offset at, as the BMP header
// stores its fields.
uint32_t Le(const QByteArray& bytes, int at, int size) {
    uint32_t value = 0;
    // Walks from the highest byte down, shifting the value up by eight bits each time. For the
    // bytes 0x36, 0x01 with size 2: i=1 gives 0x01, then i=0 gives 0x0100 | 0x36 = 0x136, which is
    // 310.
    for (int i = size - 1; i >= 0; --i)
        value = (value << 8) | uint8_t(bytes[at + i]);
    return value;
}

// Lines of the start-up definition: A (40,3630)-(115,3655) over Sl; B across midnight over Ls,
// (115,7220)-(139,7230) then (139,30)-(175,45); C (115,4230)-(175,4255) over Ls; D
// (40,4205)-(115,4230) over Sl, recorded before C because the left sections come first; E
// matches no post and is never drawn.
TrainVector PickTrains() {
    // E is at index 4 and draws nothing, so tests make it current first: a click that chooses no
    // train leaves 4 as the current train.
    return {ComingFrom("A", "Sl", "12:00", "12:05"), LeavingFor("B", "Ls", "23:58", "00:03"),
            LeavingFor("C", "Ls", "14:00", "14:05"), ComingFrom("D", "Sl", "13:55", "14:00"), MakeTrain("E")};
}

// Saves the chart as "wykres" into a folder this user cannot write: the error box names the
// file, and the window's document stays as it was.
void SaveIntoUnwritableFolder(const QString& folder) {
    // Runs with no rights to write into folder. QCOMPARE and QVERIFY return from this void
    // function on the first failed check.
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Click("ChartButton");
    // The fake file dialog answers with a name that has no extension and filter index 1, so the
    // picture is written as "wykres.bmp". The error text must name that full file.
    f.Fake.FileAnswers.push_back(FileDialogAnswer{folder + QStringLiteral("/wykres"), 1});
    f.Chart->ZapiszDoPliku->trigger();
    QCOMPARE(Errors(f.Fake).size(), 1);
    QVERIFY(Errors(f.Fake).front().contains(QStringLiteral("wykres.bmp")));
    // A failed picture save must not touch the document: it is not marked modified and keeps all
    // five trains.
    QVERIFY(!f.Form->Doc->Modified());
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(5));
}

// The box around the lines of one train, as the marking covers them.
QRect MarkedBoundsOf(const std::vector<TChartSegment>& segments, int32_t train) {
    // Starts from a null rect and joins the box of each segment of the train. A train with no
    // segments gives a null rect, like the marking of a train that is not drawn. normalized()
    // keeps boxes right when a line runs right to left or upwards.
    QRect bounds;
    for (const TChartSegment& s : segments)
        if (s.TrainIndex == train) bounds |= QRect(QPoint(s.X1, s.Y1), QPoint(s.X2, s.Y2)).normalized();
    return bounds;
}

// A layout's primitives with their texts: two layouts draw the same when these are equal,
// whatever the order of their Texts.
using DrawnPrimitive =
    std::tuple<ChartPrimitive::Kind, ChartRgb, int32_t, int32_t, int32_t, int32_t, std::string>;
std::vector<DrawnPrimitive> Drawn(const ChartLayout& layout) {
    std::vector<DrawnPrimitive> drawn;
    // Only Text primitives carry an index into layout.Texts. The string itself is put in the
    // tuple, so two layouts whose Texts tables are in another order still compare equal. Other
    // kinds get an empty string.
    for (const ChartPrimitive& p : layout.Primitives)
        drawn.emplace_back(p.Type, p.Color, p.X1, p.Y1, p.X2, p.Y2,
                           p.Type == ChartPrimitive::Kind::Text ? layout.Texts[p.Text] : std::string());
    return drawn;
}

// Sets the departure from the previous station and the arrival here, the two times of the incoming
// run, on a copy that is returned.
TTrain WithTimes(TTrain train, const std::string& departure, const std::string& arrival) {
    train.PrevStationDeparture = departure;
    train.Arrival = arrival;
    return train;
}

} // namespace

// Each private slot is one test and builds its own ChartFixture, so no state passes from one test
// to the next.
class ChartCommandsTest : public QObject {
    Q_OBJECT
  private slots:
    void chartCommandShowsThePictureAndKeepsTheLines();
    void aLengthThatIsNoNumberKeepsThePictureAndEmptiesTheLines();
    void aClickChoosesTheTrainOfTheNearestLine();
    void aClickOnTheCurrentTrainKeepsTheEditorAndBringsItsRowIntoView();
    void theRightButtonChoosesTheTrainAndOpensTheMenu();
    void savingThePictureAppliesTheBmpRule();
    void aSaveIntoAMissingFolderShowsTheError();
    void aSaveIntoAnUnwritableFolderKeepsTheFormerFile();
    void everyChangeOfTheTrainsRedrawsOnlyAShownChart();
    void singleTrainChangesRepaintWhatAWholeDrawingGives();
    void aLoadRedrawsOnlyAShownChart();
    void theLinesFollowADelete();
    void aChartErrorInTheFollowUpStillMarksTheChange();
    void theCurrentTrainIsMarkedWheneverItChanges();
    void theTooltipNamesTheTrainUnderTheMouse();
    void vectorExportsWriteTheShownChart();
    void theTrackDiagramSelectsAndExportsToo();
    void theViewMenuOpensTheTrackDiagram();
    void printingDrawsThePagesOfTheShownView();
};

void ChartCommandsTest::chartCommandShowsThePictureAndKeepsTheLines() {
    ChartFixture f;
    f.SetTrains(PickTrains());
    QVERIFY(!f.Chart->isVisible());
    f.Click("ChartButton");
    QVERIFY(f.Chart->isVisible());
    // The picture is fixed in size: 310 wide and 7260 high for a whole day.
    QCOMPARE(f.Chart->Picture().size(), QSize(310, 7260));
    QCOMPARE(f.Chart->width(), 330);
    QCOMPARE(f.Form->ChartShown.Segments, FreshSegments(*f.Form));
    // Five segments: one each for A, C and D, and two for B, cut at midnight. E matches no post
    // and draws none.
    QCOMPARE(f.Form->ChartShown.Segments.size(), std::size_t(5));
    QVERIFY(!f.Form->Doc->Modified());
    QVERIFY(Errors(f.Fake).isEmpty());
}

void ChartCommandsTest::aLengthThatIsNoNumberKeepsThePictureAndEmptiesTheLines() {
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Click("ChartButton");
    // cacheKey tells whether the picture was replaced. It must stay the same when the next command
    // fails.
    const qint64 picture = f.Chart->Picture().cacheKey();

    f.Form->RouteDefinitionEdit->setText(QStringLiteral("Sl,x"));
    f.Click("ChartButton");
    // The bad length is reported once, with the number parser's text, and the stored lines are
    // emptied, not kept.
    QCOMPARE(Errors(f.Fake), QStringList{QStringLiteral("'x' is not a valid integer value.")});
    QCOMPARE(f.Chart->Picture().cacheKey(), picture);
    QVERIFY(f.Form->ChartShown.Segments.empty());
    // With no lines, a click on A's former place finds nothing. The current train stays as it was
    // and the editor stays empty.
    f.ClickChart(70, 3640); // on A's former line
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QCOMPARE(f.Edit("NumberEdit")->text(), QString());

    // A hidden window is not shown by a failed command, nor by a definition it cannot read.
    f.Chart->hide();
    f.Click("ChartButton");
    QVERIFY(!f.Chart->isVisible());
    // The arrow is a character the code page cannot hold. It is reported as a message naming its
    // code point, not as an error box, and the hidden window stays hidden.
    f.Form->RouteDefinitionEdit->setText(QStringLiteral("Sl,5;Ls\u2192,4"));
    f.Click("ChartButton");
    QVERIFY(!f.Chart->isVisible());
    QCOMPARE(f.Chart->Picture().cacheKey(), picture);
    QCOMPARE(f.Fake.Messages().size(), 1);
    QVERIFY(f.Fake.Messages().front().contains(QStringLiteral("U+2192")));
}

void ChartCommandsTest::aClickChoosesTheTrainOfTheNearestLine() {
    const struct {
        const char* what;
        int x;
        int y;
        // The click reaches a line closer than 5 pixels: 4 px above or below A chooses it, 5 px
        // does not. The last case is on A's label, not on a line.
        int train; // -1: nothing chosen
    } cases[] = {
        {"4 px below A", 70, 3644, 0},
        {"4 px above A", 70, 3636, 0},
        {"5 px below A", 70, 3645, -1},
        {"5 px above A", 70, 3635, -1},
        {"A's start point", 40, 3630, 0},
        {"A's end point", 115, 3655, 0},
        {"beside A's start", 39, 3630, -1},
        {"B before midnight", 127, 7225, 1},
        {"B after midnight", 157, 37, 1},
        {"tie of D and C: D's line was drawn first", 115, 4231, 3},
        {"A's label, away from every line", 30, 3627, -1},
    };
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Click("ChartButton");
    for (const auto& c : cases) {
        // E is made current before each case, so a miss leaves train 4 and a hit shows as a
        // change.
        f.Form->ShowTrain(4, true);
        f.ClickChart(c.x, c.y);
        const int expected = c.train < 0 ? 4 : c.train;
        QVERIFY2(f.Form->Doc->CurrentTrain() == expected, c.what);
        // The grid's selected row is one more than the train index, so the chosen train's row is
        // selected too.
        QVERIFY2(f.Form->TrainGrid->SelectedRow() == expected + 1, c.what);
        QVERIFY2(f.Edit("NumberEdit")->text() ==
                     FromCp1250(f.Form->Doc->Trains()[std::size_t(expected)].Number),
                 c.what);
    }
}

void ChartCommandsTest::aClickOnTheCurrentTrainKeepsTheEditorAndBringsItsRowIntoView() {
    ChartFixture f;
    // Eighty trains, two of them drawn. Train 50 is at row 51, which starts out of view once the
    // top row is set to 1.
    TrainVector trains(80, MakeTrain("9"));
    trains[50] = ComingFrom("50", "Sl", "12:00", "12:05");
    trains[60] = ComingFrom("60", "Sl", "13:00", "13:05"); // (40,3930)-(115,3955)
    f.SetTrains(trains);
    f.Click("ChartButton");
    auto* grid = f.Form->TrainGrid;
    auto inView = [grid](int row) {
        return grid->TopRow() <= row && row <= grid->TopRow() + grid->VisibleRowCount();
    };

    f.Form->ShowTrain(50, true);
    grid->SetTopRow(1);
    QVERIFY(!inView(51));
    // Text typed into the editor must survive a click on the train that is already current: the
    // editor is not reloaded.
    f.Edit("NumberEdit")->setText(QStringLiteral("wpisane"));
    f.ClickChart(70, 3640);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 50);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("wpisane"));
    QVERIFY(inView(51));
    // The row is brought to the middle of the view. For example, with 10 visible rows the top row
    // becomes 51 - 5 = 46.
    QCOMPARE(grid->TopRow(), 51 - grid->VisibleRowCount() / 2);

    // Another train's line: the editor shows it and its visible row does not scroll.
    const int top = grid->TopRow();
    // The scroll check holds only if row 61 was already visible after the first click. If it was
    // not, bringing it into view may scroll.
    const bool wasInView = inView(61);
    f.ClickChart(70, 3940);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 60);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("60"));
    QVERIFY(inView(61));
    if (wasInView) QCOMPARE(grid->TopRow(), top);
}

void ChartCommandsTest::theRightButtonChoosesTheTrainAndOpensTheMenu() {
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Click("ChartButton");
    f.Form->ShowTrain(4, true);
    // Pressing the right button already chooses A. The menu opens only on release, so it is closed
    // while the button is held.
    QTest::mousePress(f.Chart->ChartImage, Qt::RightButton, Qt::NoModifier, QPoint(70, 3640));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QVERIFY(!f.Chart->PopupMenu->isVisible());
    QTest::mouseRelease(f.Chart->ChartImage, Qt::RightButton, Qt::NoModifier, QPoint(70, 3640));
    QVERIFY(f.Chart->PopupMenu->isVisible());
    f.Chart->PopupMenu->close();
    // Opening the menu asks nothing and reports nothing: the fake's log stays empty.
    QVERIFY(f.Fake.Log.empty());
}

void ChartCommandsTest::savingThePictureAppliesTheBmpRule() {
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {{"wykres", "wykres.bmp"}, {"Wykres.BMP", "Wykres.BMP"}, {"a.bmp.old", "a.bmp.old"}};
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Click("ChartButton");
    for (const auto& c : cases) {
        QTemporaryDir folder;
        f.Fake.FileAnswers.push_back(FileDialogAnswer{folder.filePath(QString::fromUtf8(c.chosen)), 1});
        f.Chart->ZapiszDoPliku->trigger();
        // Each case gets a fresh folder, so exactly one file in it proves the written name.
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{QString::fromUtf8(c.written)});
        const QByteArray bytes = ReadAll(folder.filePath(QString::fromUtf8(c.written)));
        QVERIFY(bytes.startsWith("BM"));
        // BMP header fields: the width at offset 18 and the height at 22 match the 310 by 7260
        // picture, and 24 bits per pixel at 28.
        QCOMPARE(Le(bytes, 18, 4), 310u);
        QCOMPARE(Le(bytes, 22, 4), 7260u);
        QCOMPARE(Le(bytes, 28, 2), 24u);
        QCOMPARE(f.Fake.FileRequests.back().Filter, QStringLiteral("*.bmp|*.bmp|*.*|*.*"));
    }
    // Cancel writes nothing and says nothing.
    f.Chart->ZapiszDoPliku->trigger();
    QVERIFY(Errors(f.Fake).isEmpty());
    QVERIFY(f.Fake.Messages().isEmpty());
}

void ChartCommandsTest::aSaveIntoAMissingFolderShowsTheError() {
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Click("ChartButton");
    QTemporaryDir folder;
    // The subfolder "brak" does not exist. The error names the full file name, and nothing at all,
    // not even a hidden temporary file, is left in the folder.
    f.Fake.FileAnswers.push_back(FileDialogAnswer{folder.filePath(QStringLiteral("brak/wykres")), 1});
    f.Chart->ZapiszDoPliku->trigger();
    QCOMPARE(Errors(f.Fake).size(), 1);
    QVERIFY(Errors(f.Fake).front().contains(QStringLiteral("wykres.bmp")));
    QVERIFY(QDir(folder.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden).isEmpty());
    QVERIFY(!f.Form->Doc->Modified());
}

void ChartCommandsTest::aSaveIntoAnUnwritableFolderKeepsTheFormerFile() {
    // The same function is given to SaveAsUnprivileged below. When RanAsUnprivilegedChild returns
    // true, the test ends here at once.
    if (RanAsUnprivilegedChild(SaveIntoUnwritableFolder)) return;
    QTemporaryDir parent;
    const QString folder = parent.filePath(QStringLiteral("tylko_odczyt"));
    QVERIFY(QDir().mkdir(folder));
    const QString former = folder + QStringLiteral("/wykres.bmp");
    {
        QFile file(former);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A file already stands under the target name, to show that a failed save leaves it as it
        // was.
        file.write("dawny");
    }
    const auto outcome =
        SaveAsUnprivileged(parent.path(), folder, QTest::currentTestFunction(), SaveIntoUnwritableFolder);
    // The outcome says whether the unprivileged run could happen at all. If it could not, the test
    // is skipped with its output as the reason.
    if (outcome.Skipped) QSKIP(outcome.Output.constData());
    QVERIFY2(outcome.Ok, outcome.Output.constData());
    QCOMPARE(ReadAll(former), QByteArray("dawny"));
    // Besides the unchanged content, the folder holds only the former file: nothing was added next
    // to it.
    QCOMPARE(QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
             QStringList{QStringLiteral("wykres.bmp")});
}

void ChartCommandsTest::everyChangeOfTheTrainsRedrawsOnlyAShownChart() {
    const struct {
        const char* button;
        bool asks; // the delete question, answered Yes
    } commands[] = {{"DeleteButton", true},          {"MoveUpButton", false},     {"MoveDownButton", false},
                    {"SortByRelationButton", false}, {"SortByTimeButton", false}, {"AddButton", false},
                    {"UpdateButton", false}};
    for (const auto& command : commands) {
        for (const bool shown : {true, false}) {
            ChartFixture f;
            // The three times are in descending order, so sorting by time really moves trains.
            // Train 1 is made current, so the move, delete and update buttons act on the middle
            // train.
            f.SetTrains({ComingFrom("1", "Sl", "12:20", "12:25"), ComingFrom("2", "Sl", "12:10", "12:15"),
                         ComingFrom("3", "Sl", "12:00", "12:05")});
            f.Form->ShowTrain(1, true);
            f.Click("ChartButton");
            if (!shown) f.Chart->hide();
            const qint64 picture = f.Chart->Picture().cacheKey();
            const auto lines = f.Form->ChartShown.Segments;
            // Only the delete asks its question. A queued Yes lets it go through, so every command
            // changes the document.
            if (command.asks) f.Fake.QuestionAnswers.push_back(true);
            f.Click(command.button);
            QVERIFY2(f.Form->Doc->Modified(), command.button);
            QVERIFY2(f.Chart->isVisible() == shown, command.button);
            // A shown chart gets a new picture and lines equal to a fresh drawing. A hidden one
            // keeps both untouched: its picture and its lines.
            if (shown) {
                QVERIFY2(f.Chart->Picture().cacheKey() != picture, command.button);
                QVERIFY2(f.Form->ChartShown.Segments == FreshSegments(*f.Form), command.button);
            } else {
                QVERIFY2(f.Chart->Picture().cacheKey() == picture, command.button);
                QVERIFY2(f.Form->ChartShown.Segments == lines, command.button);
            }
        }
    }
}

void ChartCommandsTest::aLoadRedrawsOnlyAShownChart() {
    for (const bool shown : {true, false}) {
        ChartFixture f;
        // The fixture starts with no trains. The chart is drawn empty, then hidden or left shown
        // before the file is opened.
        f.Click("ChartButton");
        if (!shown) f.Chart->hide();
        const qint64 picture = f.Chart->Picture().cacheKey();
        f.Fake.FileAnswers.push_back(FileDialogAnswer{QStringLiteral(ROZ_FIXTURES "/file_example.roz"), 1});
        f.Click("OpenButton");
        QVERIFY(!f.Form->Doc->Trains().empty());
        QVERIFY(Errors(f.Fake).isEmpty());
        // The picture changes exactly when the chart is shown. A hidden chart's lines are emptied
        // instead of pointing at the trains that were replaced.
        QCOMPARE(f.Chart->Picture().cacheKey() != picture, shown);
        if (shown)
            QCOMPARE(f.Form->ChartShown.Segments, FreshSegments(*f.Form));
        else
            QVERIFY(f.Form->ChartShown.Segments.empty());
    }
}

void ChartCommandsTest::theLinesFollowADelete() {
    ChartFixture f;
    f.SetTrains({ComingFrom("A", "Sl", "12:00", "12:05"), ComingFrom("B", "Sl", "13:00", "13:05"),
                 ComingFrom("C", "Sl", "14:00", "14:05")});
    f.Click("ChartButton");
    f.Fake.QuestionAnswers.push_back(true);
    // The delete removes A, so C moves from index 2 to 1. The remaining segments are renumbered to
    // match.
    f.Click("DeleteButton");
    QCOMPARE(f.Form->ChartShown.Segments.size(), std::size_t(2));
    QCOMPARE(f.Form->ChartShown.Segments[0].TrainIndex, 0);
    QCOMPARE(f.Form->ChartShown.Segments[1].TrainIndex, 1);
    // The click on C's old line selects index 1, and the editor shows C. A click thus uses the
    // renumbered lines.
    f.ClickChart(70, 4240); // C's line, 14:02
    QCOMPARE(f.Form->Doc->CurrentTrain(), 1);
    QCOMPARE(f.Edit("NumberEdit")->text(), QStringLiteral("C"));
}

// The list has changed even when the chart then refuses the route definition: the change must
// not look saved, and no click may pick from the former lines.
void ChartCommandsTest::aChartErrorInTheFollowUpStillMarksTheChange() {
    ChartFixture f;
    f.SetTrains({ComingFrom("A", "Sl", "12:00", "12:05"), ComingFrom("B", "Sl", "13:00", "13:05")});
    f.Click("ChartButton");
    // The last section "B" has no length, so the redraw after the delete fails.
    f.Form->RouteDefinitionEdit->setText(QStringLiteral("Sl,5;Ls,4;B"));
    f.Fake.QuestionAnswers.push_back(true);
    f.Click("DeleteButton");
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(1));
    QVERIFY(f.Form->Doc->Modified());
    // Even so, the delete stands and the document is marked modified. The failed drawing shows one
    // error and empties the lines.
    QCOMPARE(Errors(f.Fake).size(), 1);
    QVERIFY(f.Form->ChartShown.Segments.empty());
}

void ChartCommandsTest::theCurrentTrainIsMarkedWheneverItChanges() {
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Form->ShowTrain(2, true);
    f.Click("ChartButton");
    // Drawn at once with the chart, then following a click in the chart and one in the list.
    QCOMPARE(f.Chart->ChartImage->MarkedBounds(), QRect(QPoint(115, 4230), QPoint(175, 4255)));
    f.ClickChart(70, 3644);
    QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    QCOMPARE(f.Chart->ChartImage->MarkedBounds(), QRect(QPoint(40, 3630), QPoint(115, 3655)));
    f.Form->ShowTrain(1, false);
    // B's two halves join into one box, from the top of the day at y 30 to near its bottom at y
    // 7230.
    QCOMPARE(f.Chart->ChartImage->MarkedBounds(), QRect(QPoint(115, 30), QPoint(175, 7230))); // both halves
    // A train that is not drawn marks nothing; the picture itself never changes.
    const qint64 picture = f.Chart->Picture().cacheKey();
    f.Form->ShowTrain(4, false);
    QVERIFY(f.Chart->ChartImage->MarkedBounds().isEmpty());
    QCOMPARE(f.Chart->Picture().cacheKey(), picture);
    // A command and its undo move the marking with the current train.
    f.Form->ShowTrain(2, false);
    f.Fake.QuestionAnswers.push_back(true);
    // Deleting C moves D to index 2, where it becomes current. The marking is checked against D's
    // own lines, which no longer sit where C's box was.
    f.Click("DeleteButton"); // Usuń: C goes, D (now at 2) is current
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
    QCOMPARE(f.Chart->ChartImage->MarkedBounds(), MarkedBoundsOf(f.Form->ChartShown.Segments, 2));
    QVERIFY(f.Chart->ChartImage->MarkedBounds() != QRect(QPoint(115, 4230), QPoint(175, 4255)));
    // Undo brings C back at index 2, and the marking returns to C's box.
    f.Form->Doc->History().undo();
    QCOMPARE(f.Form->Doc->Trains().size(), std::size_t(5));
    QCOMPARE(f.Chart->ChartImage->MarkedBounds(), QRect(QPoint(115, 4230), QPoint(175, 4255)));
}

void ChartCommandsTest::theTooltipNamesTheTrainUnderTheMouse() {
    ChartFixture f;
    TrainVector trains = PickTrains();
    trains[0].Category = "ROJ";
    trains[0].TrainName = "Orze\xB3";       // code page 1250
    // The name already carries quotes of its own. The expected tooltip shows it in single
    // typographic quotes, so the text's own quotes are not added a second time.
    trains[1].TrainName = "\"Karkonosze\""; // in quotes of its own, as names mostly are
    f.SetTrains(trains);
    f.Click("ChartButton");
    const struct {
        QPoint at;
        QString text;
    } cases[] = {
        {{70, 3644}, u"ROJ A „Orzeł”\nTw: przyj. 12:05, odj. —\nSl: odj. 12:00"_s},
        {{127, 7225}, u"ROJ B „Karkonosze”\nTw: przyj. —, odj. 23:58\nLs: przyj. 00:03"_s},
        {{157, 37}, u"ROJ B „Karkonosze”\nTw: przyj. —, odj. 23:58\nLs: przyj. 00:03"_s},
        {{70, 3645}, QString()}, // as far as a click reaches, not further
        {{30, 3627}, QString()},
    };
    for (const auto& c : cases)
        QCOMPARE(f.Chart->ChartImage->HoverText(c.at), c.text);
    // At another zoom the tooltip and the click ask at the chart pixel under the mouse.
    for (const double zoom : {0.25, 0.5, 2.0, 4.0}) {
        f.Chart->SetZoom(zoom);
        // (77, 3642) lies on A's line: the line rises 25 over 75, so at x=77 it is at 3630 + 37/3,
        // about 3642.3. PositionOf turns that chart pixel into a widget point at the current zoom,
        // and PixelAt turns it back.
        const QPoint onA = f.Chart->ChartImage->PositionOf(QPointF(77, 3642)).toPoint();
        QCOMPARE(f.Chart->ChartImage->HoverText(f.Chart->ChartImage->PixelAt(onA)), cases[0].text);
        // E is made current first, so choosing A again proves the zoomed click hit A.
        f.Form->ShowTrain(4, true);
        QTest::mouseClick(f.Chart->ChartImage, Qt::LeftButton, {}, onA);
        QCOMPARE(f.Form->Doc->CurrentTrain(), 0);
    }
}

void ChartCommandsTest::vectorExportsWriteTheShownChart() {
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Click("ChartButton");
    QTemporaryDir folder;
    const struct {
        QAction* action;
        QString chosen;
        int filterIndex;
        QString written;
        QByteArray start;
    } cases[] = {
        {f.Chart->ZapiszPng, u"wykres"_s, 1, u"wykres.png"_s, "\x89PNG"},
        {f.Chart->ZapiszSvg, u"wykres"_s, 1, u"wykres.svg"_s, "<?xml"},
        {f.Chart->ZapiszPdf, u"a4"_s, 1, u"a4.pdf"_s, "%PDF-"},
        {f.Chart->ZapiszPdf, u"jedna.PDF"_s, 3, u"jedna.PDF"_s, "%PDF-"},
    };
    for (const auto& c : cases) {
        f.Fake.FileAnswers.push_back(FileDialogAnswer{folder.filePath(c.chosen), c.filterIndex});
        c.action->trigger();
        QVERIFY2(ReadAll(folder.filePath(c.written)).startsWith(c.start), qPrintable(c.written));
    }
    QVERIFY(Errors(f.Fake).isEmpty());
    // FileRequests records the last request; for PDF its filter list starts with the A4 choice.
    QVERIFY(f.Fake.FileRequests.back().Filter.startsWith(u"PDF, strony A4"_s));
    // One page for the whole day, several A4 pages.
    QVERIFY(ReadAll(folder.filePath(u"a4.pdf"_s)).count("/Type /Page\n") > 1);
    QCOMPARE(ReadAll(folder.filePath(u"jedna.PDF"_s)).count("/Type /Page\n"), 1);
    // An existing file is replaced only after the question.
    f.Fake.FileAnswers.push_back(FileDialogAnswer{folder.filePath(u"wykres.svg"_s), 1});
    f.Fake.QuestionAnswers.push_back(false);
    // The existing file is cut to 3 bytes and the replace question is answered No. A size of 3
    // afterwards shows nothing was written.
    QFile::resize(folder.filePath(u"wykres.svg"_s), 3);
    f.Chart->ZapiszSvg->trigger();
    QCOMPARE(ReadAll(folder.filePath(u"wykres.svg"_s)).size(), 3);
}

void ChartCommandsTest::theTrackDiagramSelectsAndExportsToo() {
    ChartFixture f;
    TrainVector trains = PickTrains();
    trains[2].StationTrack = "3";
    trains[2].Arrival = "13:50";
    trains[3].StationTrack = "3";
    // C is on track 3 from 13:50 until it leaves at 14:00. D arrives on track 3 at 13:58, so the
    // track holds one conflict.
    trains[3].Arrival = "13:58"; // two minutes before C leaves the track
    trains[3].Departure = "14:10";
    f.SetTrains(trains);
    f.Click("ChartButton");
    // The track data are built only when the track view is shown. Showing the view a second time
    // must not add to them.
    QVERIFY(f.Form->TracksShown.Tracks.empty()); // made when its view is shown, not before
    f.Chart->ShowView(ChartWindow::View::Tracks);
    QCOMPARE(f.Form->TracksShown.Tracks, std::vector<std::string>{"3"});
    QCOMPARE(f.Form->TracksShown.Conflicts.size(), std::size_t{1});
    f.Chart->ShowView(ChartWindow::View::Tracks);
    // A point in the middle of the first track's row, whatever its height.
    const int y = TrackRowTop(0) + kTrackRowHeight / 2;
    // 13:52 falls only within C's stay on the track, so the click chooses train 2. The marking
    // starts at C's arrival, 13:50.
    QTest::mouseClick(f.Chart->TracksImage, Qt::LeftButton, {}, QPoint(TrackX(13 * 60 + 52), y));
    QCOMPARE(f.Form->Doc->CurrentTrain(), 2);
    QCOMPARE(f.Chart->TracksImage->MarkedBounds().left(), TrackX(13 * 60 + 50));
    // At 14:05 C has left, so only D is under the mouse.
    QCOMPARE(f.Chart->TracksImage->HoverText(QPoint(TrackX(14 * 60 + 5), y)),
             u"ROJ D\ntor 3: przyj. 13:58, odj. 14:10"_s);
    QTemporaryDir folder;
    f.Fake.FileAnswers.push_back(FileDialogAnswer{folder.filePath(u"tory"_s), 1});
    // The export follows the shown view: with the track diagram in front, the SVG holds the
    // diagram with D's label.
    f.Chart->ZapiszSvg->trigger();
    QVERIFY(ReadAll(folder.filePath(u"tory.svg"_s)).contains(">D<"));
}

void ChartCommandsTest::theViewMenuOpensTheTrackDiagram() {
    ChartFixture f;
    TrainVector trains = PickTrains();
    trains[2].StationTrack = "3";
    f.SetTrains(trains);
    // The menu entry is found by its object name. Triggering it shows the chart window on the
    // track view, with its own title.
    auto* entry = f.Form->findChild<QAction*>(QStringLiteral("Zajetosctorow"));
    QVERIFY(entry);
    QCOMPARE(entry->text(), u"&Zajętość torów"_s);
    entry->trigger();
    QVERIFY(f.Chart->isVisible());
    QCOMPARE(f.Chart->CurrentView(), ChartWindow::View::Tracks);
    QCOMPARE(f.Chart->windowTitle(), u"Zajętość torów"_s);
    QCOMPARE(f.Form->TracksShown.Tracks, std::vector<std::string>{"3"});
    QVERIFY(!f.Chart->TracksImage->Picture().isNull());
    // Again, with the diagram already in front: drawn afresh from the trains.
    f.Form->Doc->SetCurrentTrain(3);
    trains[3].StationTrack = "4";
    f.SetTrains(trains);
    entry->trigger();
    QCOMPARE(f.Form->TracksShown.Tracks, (std::vector<std::string>{"3", "4"}));
}

void ChartCommandsTest::printingDrawsThePagesOfTheShownView() {
    ChartFixture f;
    f.SetTrains(PickTrains());
    f.Click("ChartButton");
    QTemporaryDir folder;
    f.Fake.PrintFile = folder.filePath(u"wydruk.pdf"_s);
    // Cancelled in the print dialog: nothing printed.
    f.Chart->Drukuj->trigger();
    QCOMPARE(f.Fake.Log.back().Kind, u"print"_s);
    QVERIFY(!QFile::exists(f.Fake.PrintFile));
    for (const ChartWindow::View view : {ChartWindow::View::Chart, ChartWindow::View::Tracks}) {
        f.Chart->ShowView(view);
        f.Fake.PrintAnswers.push_back(true);
        f.Chart->Drukuj->trigger();
        const QByteArray printed = ReadAll(f.Fake.PrintFile);
        QVERIFY(printed.startsWith("%PDF-"));
        // Tiled over the printer's pages: the chart's day is taller than one, the diagram wider.
        QVERIFY(printed.count("/Type /Page\n") > 1);
        // The output is removed after each view, so the next view's check reads only its own
        // pages.
        QFile::remove(f.Fake.PrintFile);
    }
    QVERIFY(Errors(f.Fake).isEmpty());
}

// A shown chart follows each change of single trains by laying out and painting again only
// those trains; after every step of a series the picture, the primitives in their order and
// the train lines are what a whole new drawing of the trains gives. A sort, or a change of the
// longest run over a section (which moves every half run there), draws the whole chart.
void ChartCommandsTest::singleTrainChangesRepaintWhatAWholeDrawingGives() {
    ChartFixture f;
    // C lies exactly over A, so which of them is painted on top shows in the picture and must
    // match a whole drawing.
    TTrain red = ComingFrom("C", "Sl", "12:00", "12:05"); // over A exactly: which is on top shows
    red.Color = 0x0000FF;
    TTrain both = ComingFrom("77", "Sl", "11:58", "12:02");
    both.ToPost = "Ls";
    both.Departure = "12:04";
    // 77 runs in from Sl and out to Ls. Its 10 minutes from 12:04 to 12:14 is the longest run over
    // Ls.
    both.NextStationArrival = "12:14"; // the longest run over Ls
    f.SetTrains({ComingFrom("A", "Sl", "12:00", "12:05"), LeavingFor("B", "Ls", "23:58", "00:03"), red,
                 ComingFrom("D", "Sl", "12:01", ""), LeavingFor("E", "Bk", "00:00", "00:04"),
                 ComingFrom("F", "Sl", "23:57", "00:00"), ComingFrom("G", "Bk", "12:00", "12:04"), both,
                 MakeTrain("H")});
    f.Click("ChartButton");
    Document& doc = *f.Form->Doc;
    // Makes the train current, changes a copy, and passes it to UpdateTrain, which must accept it.
    const auto update = [&doc](int32_t at, const std::function<void(TTrain&)>& change) {
        doc.SetCurrentTrain(at);
        TTrain train = doc.Trains()[std::size_t(at)];
        change(train);
        QVERIFY(doc.UpdateTrain(train));
    };
    const auto current = [&doc](int32_t at) { doc.SetCurrentTrain(at); };
    // Gives the index of the first train with that number, or the train count when there is none.
    const auto indexOf = [&doc](const std::string& number) {
        const auto& trains = doc.Trains();
        return int32_t(
            std::find_if(trains.begin(), trains.end(), [&](const TTrain& t) { return t.Number == number; }) -
            trains.begin());
    };
    const struct {
        const char* name;
        std::function<void()> step;
        bool whole; // the whole chart drawn again
    } steps[] = {
        {"move C within A's run", [&] { update(2, [](TTrain& t) { t = WithTimes(t, "12:01", "12:04"); }); },
         false},
        {"C back over A", [&] { update(2, [](TTrain& t) { t = WithTimes(t, "12:00", "12:05"); }); }, false},
        {"colour of A", [&] { update(0, [](TTrain& t) { t.Color = 0x00FF00; }); }, false},
        {"number of C, a longer label", [&] { update(2, [](TTrain& t) { t.Number = "C123456"; }); }, false},
        {"category of C, not drawn", [&] { update(2, [](TTrain& t) { t.Category = "TLK"; }); }, false},
        {"B at the bottom edge", [&] { update(1, [](TTrain& t) { t.Departure = "23:59"; }); }, false},
        {"B at the top edge", [&] { update(1, [](TTrain& t) { t.Departure = "00:00"; }); }, false},
        {"E across midnight",
         [&] { update(4, [](TTrain& t) { t.Departure = "23:59", t.NextStationArrival = "00:03"; }); }, false},
        {"C up, over A", [&] { current(2), doc.MoveTrainUp(); }, false},
        {"C up again", [&] { doc.MoveTrainUp(); }, false},
        {"C down", [&] { doc.MoveTrainDown(); }, false},
        {"undo down", [&] { doc.History().undo(); }, false},
        {"redo down", [&] { doc.History().redo(); }, false},
        {"add a copy of the half run D",
         [&] { current(3), doc.AddTrain(ComingFrom("D2", "Sl", "12:02", "")); }, false},
        {"add after the last", [&] { current(8), doc.AddTrain(LeavingFor("Z", "Ls", "12:01", "12:04")); },
         false},
        {"add a train drawn nowhere", [&] { current(0), doc.AddTrain(MakeTrain("X")); }, false},
        {"delete A", [&] { current(0), doc.DeleteTrain(); }, false},
        {"delete the first", [&] { current(0), doc.DeleteTrain(); }, false},
        {"undo the delete", [&] { doc.History().undo(); }, false},
        {"undo the other delete", [&] { doc.History().undo(); }, false},
        {"undo the added X", [&] { doc.History().undo(); }, false},
        {"redo X", [&] { doc.History().redo(); }, false},
        {"both runs of 77 moved",
         [&] {
             update(indexOf("77"), [](TTrain& t) { t.Departure = "12:05", t.NextStationArrival = "12:15"; });
         },
         false},
        {"longest run over Sl longer",
         [&] { update(0, [](TTrain& t) { t = WithTimes(t, "11:00", "12:05"); }); }, true},
        {"undo it", [&] { doc.History().undo(); }, true},
        {"redo it", [&] { doc.History().redo(); }, true},
        {"a shorter run, the longest stays",
         [&] { update(2, [](TTrain& t) { t = WithTimes(t, "11:30", "12:05"); }); }, false},
        {"sort", [&] { doc.SortByTime(); }, true},
        {"delete after the sort", [&] { current(indexOf("D2")), doc.DeleteTrain(); }, false},
    };
    for (const auto& s : steps) {
        const qint64 before = f.Chart->Picture().cacheKey();
        s.step();
        // After every step, the whole fresh drawing is the reference: the same image, the same
        // lines, and the same primitives in the same order.
        const ChartResult fresh =
            DrawChart(doc.Trains(), ToCp1250(f.Form->RouteDefinitionEdit->text()).value());
        QVERIFY2(f.Chart->Picture() == fresh.Image, s.name);
        QVERIFY2(f.Form->ChartShown.Segments == fresh.Segments, s.name);
        QVERIFY2(Drawn(f.Form->ChartShown) == Drawn(fresh.Layout), s.name);
        // A picture drawn anew is another image; one painted over keeps its first key half.
        QVERIFY2(((f.Chart->Picture().cacheKey() >> 32) != (before >> 32)) == s.whole, s.name);
    }
}

// QTEST_MAIN builds the application and runs the private slots. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(ChartCommandsTest)
#include "chart_commands_test.moc"
