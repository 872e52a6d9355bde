// The live checks and their window without the main window: the quiet time, the copy in slices,
// an outdated result dropped while a slow worker runs, and the choice of a train by a double
// click and by Enter.
#include <QListView>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <atomic>

#include "model/conflicts.h"
#include "qtcore/cp1250.h"
#include "qtcore/warnings_sort.h"
#include "ui/live_checks.h"
#include "ui/live_warnings_window.h"

using namespace roz;

namespace {

TTrain Train(const std::string& number, const std::string& track, const std::string& arrival,
             const std::string& departure) {
    TTrain train;
    train.Number = number;
    train.StationTrack = track;
    train.Arrival = arrival;
    train.Departure = departure;
    train.LineTracks = "1";
    return train;
}

// The document the checks read: a list of trains, a header and a route definition.
struct Fake {
    TrainVector Trains;
    TimetableHeader Header;
    std::string Route;
    LiveChecks::Source Source() {
        return {[this]() -> const TrainVector& { return Trains; }, [this] { return Header; },
                [this] { return Route; }};
    }
};

QStringList Texts(const std::vector<Warning>& warnings) {
    QStringList texts;
    for (const Warning& w : warnings)
        texts.append(FromCp1250(w.Text));
    return texts;
}

// Holds the worker's first computation until the test lets it go; later ones run at once.
// Made before the checks, so that it outlives their worker.
struct HeldFirstRun {
    std::atomic<bool> Started = false;
    std::atomic<int> Runs = 0;
    QSemaphore Release;
    void Install(LiveChecks& checks) {
        checks.SetWorkerHook([this] {
            if (Runs++ == 0) {
                Started = true;
                Release.acquire();
            }
        });
    }
};

QStringList Rows(const LiveWarningsModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row)
        rows.append(model.index(row).data().toString());
    return rows;
}

} // namespace

class LiveChecksTest : public QObject {
    Q_OBJECT
  private slots:
    void changesWithinTheQuietTimeAreCheckedOnce() {
        Fake fake;
        LiveChecks checks(fake.Source());
        QSignalSpy updated(&checks, &LiveChecks::Updated);
        for (int i = 0; i < 3; ++i) {
            fake.Trains.push_back(Train("7", "1", "6:0" + std::to_string(i), "6:10"));
            checks.Changed();
            QTest::qWait(20);
        }
        QVERIFY(checks.Pending());
        QVERIFY(updated.wait(2000));
        QTest::qWait(LiveChecks::kQuietMilliseconds + 50);
        QCOMPARE(updated.count(), 1);
        QVERIFY(!checks.Pending());
        QCOMPARE(checks.Result()->Trains, size_t{3});
        // Three trains of one number on one track at once: three pairs of each kind.
        QCOMPARE(checks.Result()->Checks.size(), size_t{3});
        QCOMPARE(checks.Result()->Conflicts.size(), size_t{3});
    }

    void largeTimetablesAreCopiedInSlicesAndCheckedOnTheWorker() {
        Fake fake;
        fake.Route = "Sl,5";
        for (int i = 0; i < 6000; ++i)
            fake.Trains.push_back(
                Train(std::to_string(i % 5000), std::to_string(i % 7), "", std::to_string(i % 24) + ":00"));
        LiveChecks checks(fake.Source());
        checks.SetQuietTime(0);
        QSignalSpy updated(&checks, &LiveChecks::Updated);
        checks.Changed();
        QVERIFY(updated.wait(20000));
        Timetable timetable;
        timetable.Trains = fake.Trains;
        const LiveResult expected = ComputeLiveResult(timetable, fake.Route, SystemDecimalSeparator());
        QCOMPARE(Texts(checks.Result()->Checks), Texts(expected.Checks));
        QCOMPARE(Texts(checks.Result()->Conflicts), Texts(expected.Conflicts));
        QVERIFY(!expected.Conflicts.empty());
    }

    void anOutdatedResultIsNeverShown() {
        Fake fake;
        fake.Trains = {Train("1", "3", "6:08", "6:14"), Train("2", "3", "6:12", "6:18")};
        HeldFirstRun held; // the first computation waits for the test
        LiveChecks checks(fake.Source());
        checks.SetQuietTime(0);
        held.Install(checks);
        QSignalSpy updated(&checks, &LiveChecks::Updated);
        checks.Changed();
        QTRY_VERIFY_WITH_TIMEOUT(held.Started.load(), 5000);
        // The document changes while the slow worker checks the former state.
        fake.Trains[1].StationTrack = "4";
        checks.Changed();
        held.Release.release();
        QVERIFY(updated.wait(5000));
        QCOMPARE(updated.count(), 1);
        QCOMPARE(checks.DroppedResults(), 1);
        QVERIFY(checks.Result()->Conflicts.empty()); // the former state had one conflict
        QVERIFY(!checks.Pending());
    }

    // A state that changed again before the worker came to it is never checked: the worker
    // lets its copy go and goes on with the newest.
    void aStateOutdatedBeforeItsCheckBeginsIsSkipped() {
        Fake fake;
        fake.Trains = {Train("1", "3", "6:08", "6:14")};
        HeldFirstRun held;
        LiveChecks checks(fake.Source());
        checks.SetQuietTime(0);
        held.Install(checks);
        QSignalSpy updated(&checks, &LiveChecks::Updated);
        checks.Changed();
        QTRY_VERIFY_WITH_TIMEOUT(held.Started.load(), 5000);
        // Two more states while the worker is held: the first of them waits behind it.
        for (const char* track : {"4", "5"}) {
            fake.Trains[0].StationTrack = track;
            const uint64_t generation = checks.Generation();
            checks.Changed();
            QTest::qWait(20); // copied and queued for the worker
            QCOMPARE(checks.Generation(), generation + 1);
        }
        held.Release.release();
        QVERIFY(updated.wait(5000));
        QCOMPARE(held.Runs.load(), 2); // the held one and the newest
        QCOMPARE(checks.DroppedResults(), 1);
        QVERIFY(!checks.Pending());
    }

    void aRouteThatCannotBeDrawnIsSaidInTheConflicts() {
        Fake fake;
        fake.Route = "Sl,x";
        LiveChecks checks(fake.Source());
        checks.SetQuietTime(0);
        QSignalSpy updated(&checks, &LiveChecks::Updated);
        checks.Changed();
        QVERIFY(updated.wait(2000));
        QCOMPARE(Texts(checks.Result()->Conflicts),
                 QStringList{QStringLiteral(
                     "Konflikty torów szlakowych niesprawdzone: 'x' is not a valid integer value.")});
    }

    void windowListsTwoGroupsAndChoosesTrains() {
        Fake fake;
        fake.Trains = {Train("10014", "3", "6:08", "6:14"), Train("10021", "3", "6:12", "6:18"),
                       Train("5", "", "7:00", "")};
        fake.Trains[0].Category = "ROJ";
        fake.Trains[1].Category = "TLJ";
        fake.Trains[2].MaxDelay = "400";
        LiveChecks checks(fake.Source());
        checks.SetQuietTime(0);
        LiveWarningsWindow window(checks);
        QCOMPARE(window.windowTitle(), QStringLiteral("Ostrzeżenia na bieżąco"));
        QVERIFY(window.windowFlags().testFlag(Qt::Tool));
        QVERIFY(!window.isModal());
        QSignalSpy updated(&checks, &LiveChecks::Updated);
        checks.Changed();
        QVERIFY(updated.wait(2000));
        QCOMPARE(Rows(*window.Model),
                 (QStringList{
                     QStringLiteral("Ostrzeżenia przy zapisie: 1"),
                     QStringLiteral(
                         "Pociąg 5 - max. wyprzedzenie lub opóźnienie nie powinno przekraczać 360 [min]"),
                     QStringLiteral("Konflikty torów: 1"),
                     QStringLiteral(
                         "Tor 3: ROJ 10014 (6:08–6:14) i TLJ 10021 (6:12–6:18) zajmują tor jednocześnie"),
                 }));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QSignalSpy chosen(&window, &LiveWarningsWindow::TrainChosen);
        auto doubleClick = [&](int row) {
            const QRect rect = window.WarningList->visualRect(window.Model->index(row));
            // As the desktop delivers it: a click, then the second press as a double click.
            QTest::mouseClick(window.WarningList->viewport(), Qt::LeftButton, {}, rect.center(), 600);
            QTest::mouseDClick(window.WarningList->viewport(), Qt::LeftButton, {}, rect.center());
        };
        doubleClick(3); // the pair: first train, then the other, then the first again
        doubleClick(3);
        doubleClick(3);
        doubleClick(1); // one train
        doubleClick(0); // a heading chooses nothing
        window.WarningList->setCurrentIndex(window.Model->index(3));
        QTest::keyClick(window.WarningList, Qt::Key_Return);
        QList<int32_t> positions;
        for (const QList<QVariant>& call : chosen)
            positions.append(call.at(0).value<int32_t>());
        QCOMPARE(positions, (QList<int32_t>{0, 1, 0, 2, 0}));
    }
};

QTEST_MAIN(LiveChecksTest)
#include "live_checks_test.moc"
