// Runs the built roz against small timetables: output, error texts and exit status of each command.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

// Readable failure messages: GoogleTest finds this by argument-dependent lookup.
void PrintTo(const QString& text, std::ostream* stream) {
    *stream << '"' << text.toStdString() << '"';
}

namespace {

const QString kFixtures = QStringLiteral(ROZ_FIXTURES "/cli");

QString Fixture(const QString& name) {
    return kFixtures + u'/' + name;
}

QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    return file.readAll();
}

struct Result {
    int exitCode = -1;
    QString out;
    QString err;
};

// Each test runs its own copy of roz (and of its modules, beside it) in a fresh folder,
// so that the szlaki.tmp beside it is exactly what the test puts there (or nothing).
class Roz : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_TRUE(folder_.isValid());
        executable_ = folder_.filePath(u"roz"_s);
        ASSERT_TRUE(QFile::copy(QStringLiteral(ROZ_EXECUTABLE), executable_));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ROZ_PICTURE_MODULE), folder_.filePath(u"roz-chart.so"_s)));
        ASSERT_TRUE(QFile::copy(QStringLiteral(ROZ_LOCALE_MODULE), folder_.filePath(u"roz-locale.so"_s)));
        environment_ = QProcessEnvironment::systemEnvironment();
        environment_.insert(u"LC_ALL"_s, u"pl_PL.UTF-8"_s);
    }

    void PutRouteFile(const QByteArray& bytes) {
        QFile file(folder_.filePath(u"szlaki.tmp"_s));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QString Temp(const QString& name) const { return folder_.filePath(name); }

    Result Run(const QStringList& arguments) { return Start(executable_, arguments); }

    // A command line of bash with $ROZ naming roz: for closed descriptors and pipes.
    Result RunShell(const QString& script) {
        environment_.insert(u"ROZ"_s, executable_);
        environment_.insert(u"LC_ALL"_s, u"C.UTF-8"_s); // a locale the shell itself knows
        return Start(u"/bin/bash"_s, {u"-c"_s, script});
    }

    Result Start(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        if (!input_.isEmpty()) process.setStandardInputFile(input_);
        if (!workingFolder_.isEmpty()) process.setWorkingDirectory(workingFolder_);
        process.start(program, arguments);
        Result result;
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit) {
            ADD_FAILURE() << "roz did not finish normally: " << arguments.join(u' ').toStdString();
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        result.out = QString::fromUtf8(process.readAllStandardOutput());
        result.err = QString::fromUtf8(process.readAllStandardError());
        return result;
    }

    // Copies fixtures into the scratch folder, where roz then runs, so that they are named
    // there by short names.
    void WorkAmong(const QStringList& fixtures) {
        for (const QString& name : fixtures)
            ASSERT_TRUE(QFile::copy(Fixture(name), Temp(name)));
        workingFolder_ = folder_.path();
    }

    QTemporaryDir folder_;
    QString executable_;
    QProcessEnvironment environment_;
    QString input_;         // standard input's file, or none
    QString workingFolder_; // or the test's own
};

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// Each object of roz's JSON array in short: "file[:line] kind message".
QStringList JsonSummary(const QString& out) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << out.toStdString();
    EXPECT_TRUE(document.isArray()) << out.toStdString();
    QStringList summary;
    for (const QJsonValue& value : document.array()) {
        const QJsonObject object = value.toObject();
        QString line = object[u"file"_s].toString();
        if (object.contains(u"line"_s)) line += u':' + QString::number(object[u"line"_s].toInt());
        line += u' ' + object[u"kind"_s].toString();
        if (object.contains(u"message"_s)) line += u' ' + object[u"message"_s].toString();
        summary << line;
    }
    return summary;
}

QJsonArray JsonOf(const QString& out) {
    return QJsonDocument::fromJson(out.toUtf8()).array();
}

// Every line of `lines` after "name: ", as roz names the file that a line concerns.
QString After(const QString& name, const QString& lines) {
    QString out;
    for (const QString& line : lines.split(u'\n', Qt::SkipEmptyParts))
        out += name + u": "_s + line + u'\n';
    return out;
}

const QString kSortedWarnings =
    u"Brak uporządkowania według godzin przyjazdu i odjazdu\n"
    "Długi czas jazdy pociągu 107 (szlak Sl, czas 12, średnia 6,75)\n"
    "Pociąg 105 - max. wyprzedzenie lub opóźnienie nie powinno przekraczać 360 [min]\n"_s;

// conflicts.roz: station Tw, so the start-up definition "Sl,5;Ls,4,Bk,5"; two trains on track 3
// at once, two on track 4 over midnight, and two meeting head-on over the section of Sl.
const QString kSortedConflicts =
    u"Szlak Sl, tor 1: EC 20 i EC 21 jadą naprzeciw siebie, spotkanie o 7:05\n"
    "Tor 3: ROJ 10014 (6:08–6:14) i TLJ 10021 (6:12–6:18) zajmują tor jednocześnie\n"
    "Tor 4: EC 30 (23:55–0:05) i EC 31 (0:02) zajmują tor jednocześnie\n"_s;

TEST_F(Roz, CheckSortsLikeTheWarningsWindowOrKeepsTheCheckOrder) {
    const Result sorted = Run({u"check"_s, Fixture(u"warnings.roz"_s)});
    EXPECT_EQ(sorted.exitCode, 1);
    EXPECT_EQ(sorted.out, After(Fixture(u"warnings.roz"_s), kSortedWarnings));
    EXPECT_EQ(sorted.err, u""_s);

    const Result unsorted = Run({u"check"_s, u"--unsorted"_s, Fixture(u"warnings.roz"_s)});
    EXPECT_EQ(unsorted.exitCode, 1);
    EXPECT_EQ(unsorted.out,
              After(Fixture(u"warnings.roz"_s),
                    u"Długi czas jazdy pociągu 107 (szlak Sl, czas 12, średnia 6,75)\n"
                    "Pociąg 105 - max. wyprzedzenie lub opóźnienie nie powinno przekraczać 360 [min]\n"
                    "Brak uporządkowania według godzin przyjazdu i odjazdu\n"_s));
}

// The average is written with the separator of the locale of numbers (LC_ALL, else LC_NUMERIC,
// else LANG), the warnings are ordered by the locale of the language (LC_ALL, else LC_MESSAGES,
// else LANG), as the editor's Qt takes them; Qt Core is loaded only when either is not C.
TEST_F(Roz, CheckAverageFollowsTheSystemDecimalSeparator) {
    const struct {
        std::vector<std::pair<QString, QString>> variables;
        QString average;
        bool loadsCore;
    } cases[] = {
        {{}, u"6.75"_s, false},
        {{{u"LC_ALL"_s, u"C"_s}, {u"LANG"_s, u"pl_PL.UTF-8"_s}}, u"6.75"_s, false},
        {{{u"LANG"_s, u"C.UTF-8"_s}}, u"6.75"_s, false},
        {{{u"LANG"_s, u"pl_PL.UTF-8"_s}}, u"6,75"_s, true},
        {{{u"LC_ALL"_s, u"pl_PL.UTF-8"_s}, {u"LC_NUMERIC"_s, u"C"_s}}, u"6,75"_s, true},
        {{{u"LANG"_s, u"pl_PL.UTF-8"_s}, {u"LC_NUMERIC"_s, u"C"_s}, {u"LC_MESSAGES"_s, u"POSIX"_s}},
         u"6.75"_s,
         false},
        {{{u"LANG"_s, u"pl_PL.UTF-8"_s}, {u"LC_NUMERIC"_s, u"C"_s}}, u"6.75"_s, true},
        {{{u"LANG"_s, u"C"_s}, {u"LC_NUMERIC"_s, u"pl_PL.UTF-8"_s}}, u"6,75"_s, true},
        {{{u"LANG"_s, u"en_US.UTF-8"_s}, {u"LC_NUMERIC"_s, u"de_DE.UTF-8"_s}}, u"6,75"_s, true},
        {{{u"LANG"_s, u"de_DE.UTF-8"_s}, {u"LC_MESSAGES"_s, u"C"_s}}, u"6,75"_s, true},
        {{{u"LANG"_s, u"C"_s}, {u"LC_COLLATE"_s, u"pl_PL.UTF-8"_s}}, u"6.75"_s, false},
    };
    for (const auto& c : cases) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const QString& name : environment.keys())
            if (name == u"LANG"_s || name == u"LANGUAGE"_s || name.startsWith(u"LC_"_s))
                environment.remove(name);
        QString shown;
        for (const auto& [name, value] : c.variables) {
            environment.insert(name, value);
            shown += name + u'=' + value + u' ';
        }
        SCOPED_TRACE(shown.toStdString());
        environment.insert(u"LD_DEBUG"_s, u"files"_s);
        environment_ = environment;
        const Result result = Run({u"check"_s, Fixture(u"warnings.roz"_s)});
        EXPECT_EQ(result.exitCode, 1);
        EXPECT_TRUE(result.out.contains(u"(szlak Sl, czas 12, średnia "_s + c.average + u")\n"_s))
            << result.out.toStdString();
        EXPECT_EQ(result.err.contains(u"libQt6Core.so"_s), c.loadsCore);
        // The order is the same in both: the texts differ at their first letters.
        EXPECT_TRUE(result.out.startsWith(Fixture(u"warnings.roz: Brak uporządkowania"_s)))
            << result.out.toStdString();
    }
}

// The route box right after start-up holds "Sl,5;Ls,4,Bk,5"; opening a file changes it only when
// the file's station differs from "Tw" and szlaki.tmp beside roz has an entry for it. --route
// overrides all of that.
TEST_F(Roz, CheckTakesTheRouteDefinitionTheEditorWouldShow) {
    const QString warnings = Fixture(u"warnings.roz"_s); // station Ab, trains from Sl
    const QString clean = Fixture(u"clean.roz"_s);       // station Tw, a train to Sl
    const QString notOnChart = u"Nie znaleziono skrótu na wykresie ruchu - %1 jazda z Sl\n"_s;
    const QString withoutSl =
        u"Brak uporządkowania według godzin przyjazdu i odjazdu\n"
        "Długi czas jazdy pociągu 107 (szlak Sl, czas 12, średnia 6,75)\n"_s +
        notOnChart.arg(101) + notOnChart.arg(103) + notOnChart.arg(105) + notOnChart.arg(107) +
        u"Pociąg 105 - max. wyprzedzenie lub opóźnienie nie powinno przekraczać 360 [min]\n"_s;

    EXPECT_EQ(Run({u"check"_s, u"--route"_s, u"Xy,3"_s, warnings}).out, After(warnings, withoutSl));
    EXPECT_EQ(Run({u"check"_s, u"--route="_s, warnings}).out, After(warnings, kSortedWarnings));

    PutRouteFile("Tw Xy,3\r\nAb Xy,3\r\nab Sl,5\r\n");
    EXPECT_EQ(Run({u"check"_s, warnings}).out, After(warnings, withoutSl));
    EXPECT_EQ(Run({u"check"_s, u"--route"_s, u"Sl,5"_s, warnings}).out, After(warnings, kSortedWarnings));
    // The station Tw is no change of the station box: its start-up text stays.
    const Result tw = Run({u"check"_s, clean});
    EXPECT_EQ(tw.exitCode, 0);
    EXPECT_EQ(tw.out, u""_s);

    // No entry for Ab: the start-up text stays, whatever the entry for Tw says.
    PutRouteFile("Tw Xy,3\r\nKr Xy,3\r\n");
    EXPECT_EQ(Run({u"check"_s, warnings}).out, After(warnings, kSortedWarnings));

    // Several header lines: the station box passes through each one, so a later station without
    // an entry keeps the definition an earlier one found, as the route box does.
    PutRouteFile("Tw Sl,5\r\nAb Xy,3\r\n");
    QFile original(warnings);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly));
    QFile twoHeaders(Temp(u"dwa.roz"_s));
    ASSERT_TRUE(twoHeaders.open(QIODevice::WriteOnly));
    twoHeaders.write(original.readAll() + "info Zz 2014 none none\r\n");
    twoHeaders.close();
    EXPECT_EQ(Run({u"check"_s, Temp(u"dwa.roz"_s)}).out, After(Temp(u"dwa.roz"_s), withoutSl));
}

// Every line that concerns a file starts with its name as given ("PLIK: ", "PLIK:WIERSZ: " for
// a line of the file), for one file as for several; JSON holds the same in an array of objects.
TEST_F(Roz, OneOutputFormForOneFileAndForManyPlainAndJson) {
    WorkAmong({u"clean.roz"_s, u"warnings.roz"_s, u"bad_integer.roz"_s, u"conflicts.roz"_s, u"diff_old.roz"_s,
               u"diff_new.roz"_s});
    const QString brokenError = u"bad_integer.roz:3: 'x' is not a valid integer value."_s;
    const QStringList warnings = kSortedWarnings.split(u'\n', Qt::SkipEmptyParts);
    const QStringList conflicts = kSortedConflicts.split(u'\n', Qt::SkipEmptyParts);
    const auto json = [](const QString& prefix, const QStringList& messages) {
        QStringList lines;
        for (const QString& message : messages)
            lines << prefix + message;
        return lines;
    };
    const struct {
        QStringList arguments;
        int exitCode;
        QString out;
        QString err;
        QStringList json; // "file[:line] kind message" of each object
    } cases[] = {
        {{u"check"_s, u"clean.roz"_s}, 0, u""_s, u""_s, {}},
        {{u"check"_s, u"warnings.roz"_s},
         1,
         After(u"warnings.roz"_s, kSortedWarnings),
         u""_s,
         json(u"warnings.roz warning "_s, warnings)},
        {{u"check"_s, u"bad_integer.roz"_s},
         2,
         u""_s,
         brokenError + u'\n',
         {u"bad_integer.roz:3 error "_s + brokenError.mid(19)}},
        {{u"check"_s, u"bad_integer.roz"_s, u"warnings.roz"_s, u"clean.roz"_s},
         2,
         After(u"warnings.roz"_s, kSortedWarnings),
         brokenError + u'\n',
         QStringList{u"bad_integer.roz:3 error "_s + brokenError.mid(19)} +
             json(u"warnings.roz warning "_s, warnings)},
        {{u"conflicts"_s, u"conflicts.roz"_s},
         1,
         After(u"conflicts.roz"_s, kSortedConflicts),
         u""_s,
         {u"conflicts.roz line-track "_s + conflicts[0], u"conflicts.roz station-track "_s + conflicts[1],
          u"conflicts.roz station-track "_s + conflicts[2]}},
        {{u"conflicts"_s, u"clean.roz"_s, u"conflicts.roz"_s, u"nie_ma.roz"_s},
         2,
         After(u"conflicts.roz"_s, kSortedConflicts),
         u"nie_ma.roz: Nie można otworzyć pliku \"nie_ma.roz\": nie ma takiego pliku ani folderu.\n"_s,
         {u"conflicts.roz line-track "_s + conflicts[0], u"conflicts.roz station-track "_s + conflicts[1],
          u"conflicts.roz station-track "_s + conflicts[2],
          u"nie_ma.roz error Nie można otworzyć pliku \"nie_ma.roz\": nie ma takiego pliku ani folderu."_s}},
        {{u"list"_s, u"bad_integer.roz"_s},
         2,
         u""_s,
         brokenError + u'\n',
         {u"bad_integer.roz:3 error "_s + brokenError.mid(19)}},
        {{u"tracks"_s, u"bad_integer.roz"_s},
         2,
         u""_s,
         brokenError + u'\n',
         {u"bad_integer.roz:3 error "_s + brokenError.mid(19)}},
        {{u"diff"_s, u"bad_integer.roz"_s, u"clean.roz"_s},
         2,
         u""_s,
         brokenError + u'\n',
         {u"bad_integer.roz:3 error "_s + brokenError.mid(19)}},
        {{u"diff"_s, u"diff_old.roz"_s, u"diff_new.roz"_s},
         1,
         u"diff_new.roz: rok: 2014 → 2015\n"
         "diff_new.roz: autor: (puste) → Jan Kowalski\n"
         "diff_new.roz: EIC 1235: odj.: 10:05 → 10:07\n"
         "diff_new.roz: EIC 1235: ładunek: węgiel → koks\n"
         "diff_new.roz: ROJ 1234: usunięty (był na pozycji 2)\n"
         "diff_new.roz: TMS 123a: przesunięty z pozycji 3 na 6\n"
         "diff_new.roz: ROJ 80: dodany (pozycja 7)\n"_s,
         u""_s,
         {u"diff_new.roz header rok: 2014 → 2015"_s, u"diff_new.roz header autor: (puste) → Jan Kowalski"_s,
          u"diff_new.roz changed EIC 1235: odj.: 10:05 → 10:07"_s,
          u"diff_new.roz changed EIC 1235: ładunek: węgiel → koks"_s,
          u"diff_new.roz removed ROJ 1234: usunięty (był na pozycji 2)"_s,
          u"diff_new.roz moved TMS 123a: przesunięty z pozycji 3 na 6"_s,
          u"diff_new.roz added ROJ 80: dodany (pozycja 7)"_s}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Result plain = Run(c.arguments);
        EXPECT_EQ(plain.exitCode, c.exitCode);
        EXPECT_EQ(plain.out, c.out);
        EXPECT_EQ(plain.err, c.err);
        QStringList arguments = c.arguments;
        arguments.insert(1, u"--format=json"_s);
        const Result structured = Run(arguments);
        EXPECT_EQ(structured.exitCode, c.exitCode);
        EXPECT_EQ(structured.err, u""_s);
        EXPECT_EQ(JsonSummary(structured.out), c.json) << structured.out.toStdString();
    }
}

// The objects name the trains (position from 0, category, number) and what the message quotes.
TEST_F(Roz, JsonNamesTheTrainsAndWhatTheMessagesQuote) {
    WorkAmong({u"conflicts.roz"_s, u"diff_old.roz"_s, u"diff_new.roz"_s, u"tracks.roz"_s, u"stops.roz"_s,
               u"warnings.roz"_s});
    const QJsonArray conflicts =
        JsonOf(Run({u"conflicts"_s, u"--format"_s, u"json"_s, u"conflicts.roz"_s}).out);
    ASSERT_EQ(conflicts.size(), 3);
    const QJsonObject station = conflicts[1].toObject();
    EXPECT_EQ(station[u"track"_s].toString(), u"3"_s);
    EXPECT_EQ(station[u"train"_s][u"category"_s].toString(), u"ROJ"_s);
    EXPECT_EQ(station[u"train"_s][u"number"_s].toString(), u"10014"_s);
    EXPECT_EQ(station[u"other_train"_s][u"number"_s].toString(), u"10021"_s);
    EXPECT_EQ(conflicts[0].toObject()[u"track"_s].toString(), u"1"_s);

    const QJsonArray warnings = JsonOf(Run({u"check"_s, u"--format"_s, u"json"_s, u"warnings.roz"_s}).out);
    ASSERT_EQ(warnings.size(), 3);
    EXPECT_EQ(warnings[1].toObject()[u"train"_s][u"number"_s].toString(), u"107"_s);
    EXPECT_EQ(warnings[2].toObject()[u"train"_s][u"number"_s].toString(), u"105"_s);
    EXPECT_EQ(warnings[2].toObject()[u"train"_s][u"position"_s].toInt(),
              warnings[2].toObject()[u"train"_s][u"position"_s].toInt(-1)); // a number

    const QJsonArray diff =
        JsonOf(Run({u"diff"_s, u"--format"_s, u"json"_s, u"diff_old.roz"_s, u"diff_new.roz"_s}).out);
    ASSERT_EQ(diff.size(), 7);
    const QJsonObject cargo = diff[3].toObject();
    EXPECT_EQ(cargo[u"field"_s].toString(), u"ładunek:"_s);
    EXPECT_EQ(cargo[u"old"_s].toString(), u"węgiel"_s);
    EXPECT_EQ(cargo[u"new"_s].toString(), u"koks"_s);
    EXPECT_EQ(cargo[u"train"_s][u"number"_s].toString(), u"1235"_s);
    EXPECT_EQ(cargo[u"old_file"_s].toString(), u"diff_old.roz"_s);
    const QJsonObject moved = diff[5].toObject();
    EXPECT_EQ(moved[u"old_position"_s].toInt(), 2);
    EXPECT_EQ(moved[u"new_position"_s].toInt(), 5);

    const QJsonArray stays = JsonOf(Run({u"tracks"_s, u"--format"_s, u"json"_s, u"tracks.roz"_s}).out);
    ASSERT_EQ(stays.size(), 7);
    EXPECT_EQ(stays[3].toObject()[u"kind"_s].toString(), u"stay"_s);
    EXPECT_EQ(stays[3].toObject()[u"track"_s].toString(), u"2"_s);
    EXPECT_EQ(stays[3].toObject()[u"train"_s][u"number"_s].toString(), u"103"_s);
    EXPECT_EQ(stays[3].toObject()[u"from"_s].toString(), u"12:00"_s);
    const QJsonObject overlap = stays[6].toObject();
    EXPECT_EQ(overlap[u"kind"_s].toString(), u"conflict"_s);
    EXPECT_EQ(overlap[u"other_train"_s][u"position"_s].toInt(), 1);
    EXPECT_EQ(overlap[u"to"_s].toString(), u"00:10"_s);

    const QJsonArray list = JsonOf(Run({u"list"_s, u"--format"_s, u"json"_s, u"stops.roz"_s}).out);
    ASSERT_EQ(list.size(), 7);
    const QJsonObject first = list[0].toObject();
    EXPECT_EQ(first[u"kind"_s].toString(), u"train"_s);
    EXPECT_EQ(first[u"train"_s][u"position"_s].toInt(), 0);
    EXPECT_EQ(first[u"cells"_s][u"relacja, uwagi"_s].toString(),
              u"Kraków Gł. - Gdynia (Żuławy; ładunek: węgiel)"_s);
    EXPECT_EQ(first[u"cells"_s][u"odj."_s].toString(), u"10:05"_s);
}

TEST_F(Roz, ListPrintsTheTrainListRows) {
    const Result result = Run({u"list"_s, Fixture(u"stops.roz"_s)});
    EXPECT_EQ(result.exitCode, 0);
    EXPECT_EQ(result.err, u""_s);
    EXPECT_EQ(result.out,
              u"rodzaj\tnieparz.\tparz.\todj.s.\tprz.\ttor\tpost.\todj.\tprz.s.\trelacja, uwagi\n"
              "EIC\t1235\t\t9:55\t10:00\t1\t5\t10:05\t10:20\tKraków Gł. - Gdynia (Żuławy; ładunek: węgiel)\n"
              "ROJ\t\t1234\t\t23:58\t\t5\t0:03\t\tA - B (x y; uwaga)\n"
              "TMS\t\t123a\t\t10:00\t\t\t10:05\t\t - \n"
              "PW\t\t\t\t10:01\t\t\t10:00\t\t - \n"
              "ROJ\t77\t\t\t10:00\t\t2,30\t10:00\t\t - \n"
              "ROJ\t\t78\t\t\t\t2,6\t\t\t - \n"
              "ROJ\t79\t\t\t10:00\t\t1438\t9:58\t\t - \n"_s);
}

TEST_F(Roz, ReaderErrorsAreShownAsTheErrorBoxShowsThem) {
    const struct {
        const char* file;
        QString message;
    } cases[] = {
        {"bad_integer.roz", u":3: 'x' is not a valid integer value.\n"_s},
        {"short_line.roz", u":2: List index out of bounds (15)\n"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (const QString& command : {u"list"_s, u"check"_s}) {
            const Result result = Run({command, Fixture(QString::fromLatin1(c.file))});
            EXPECT_EQ(result.exitCode, 2);
            EXPECT_EQ(result.out, u""_s);
            EXPECT_EQ(result.err, Fixture(QString::fromLatin1(c.file)) + c.message);
        }
    }
}

TEST_F(Roz, ChartSegmentsIncludeARunAcrossMidnight) {
    environment_.remove(u"QT_QPA_PLATFORM"_s); // roz picks the display-less platform itself
    environment_.remove(u"DISPLAY"_s);
    environment_.remove(u"WAYLAND_DISPLAY"_s);
    const Result result = Run({u"chart"_s, u"--segments"_s, Fixture(u"chart.roz"_s)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"40 3630 115 3655 0\n"
                          "77 3640 115 3655 2\n"
                          "115 7220 139 7230 1\n"
                          "139 30 175 45 1\n"_s);

    const Result onlyRight =
        Run({u"chart"_s, u"--segments"_s, u"--route"_s, u";Ls,4"_s, Fixture(u"chart.roz"_s)});
    EXPECT_EQ(onlyRight.out, u"40 7220 64 7230 1\n64 30 100 45 1\n"_s);
}

TEST_F(Roz, ChartWithALengthThatIsNoIntegerWritesNothing) {
    const QString image = Temp(u"wykres"_s);
    const Result result =
        Run({u"chart"_s, u"--segments"_s, u"-o"_s, image, u"--route"_s, u"Sl,x"_s, Fixture(u"chart.roz"_s)});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, u""_s);
    EXPECT_EQ(result.err, u"Opcja --route: 'x' is not a valid integer value.\n"_s);
    EXPECT_FALSE(QFile::exists(image + u".bmp"_s));
}

int LittleEndian(const QByteArray& bytes, int offset, int size) {
    int value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value * 256 + static_cast<unsigned char>(bytes[offset + i]);
    return value;
}

TEST_F(Roz, ChartImageIsA24BitBitmapNamedByTheBmpRule) {
    const struct {
        QString chosen;
        QString written;
    } cases[] = {
        {u"wykres"_s, u"wykres.bmp"_s},
        {u"Wykres.BMP"_s, u"Wykres.BMP"_s},
        {u"a.bmp.old"_s, u"a.bmp.old"_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen.toStdString());
        const Result result = Run({u"chart"_s, u"-o"_s, Temp(c.chosen), Fixture(u"chart.roz"_s)});
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, u""_s);
        const QByteArray bmp = ReadBytes(Temp(c.written));
        ASSERT_GT(bmp.size(), 54);
        EXPECT_EQ(bmp.left(2), "BM");
        EXPECT_EQ(LittleEndian(bmp, 18, 4), 310);  // width of "Sl,5;Ls,4,Bk,5"
        EXPECT_EQ(LittleEndian(bmp, 22, 4), 7260); // height, rows stored bottom-up
        EXPECT_EQ(LittleEndian(bmp, 28, 2), 24);
    }
}

// A name that can only be a folder is refused; it never becomes the hidden file "dir/.bmp".
TEST_F(Roz, ChartImageNamedAsAFolderIsRefused) {
    ASSERT_TRUE(QDir(folder_.path()).mkdir(u"obrazy"_s));
    for (const QString& chosen : {Temp(u"obrazy/"_s), Temp(u"obrazy/."_s), Temp(u"obrazy/.."_s)}) {
        SCOPED_TRACE(chosen.toStdString());
        const Result result = Run({u"chart"_s, u"-o"_s, chosen, Fixture(u"chart.roz"_s)});
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, u""_s);
        EXPECT_EQ(result.err, u"Nie można zapisać pliku \"%1\": to jest folder, a nie plik.\n"_s.arg(chosen));
        EXPECT_TRUE(QDir(Temp(u"obrazy"_s)).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        EXPECT_FALSE(QFile::exists(Temp(u"..bmp"_s)));
    }
}

TEST_F(Roz, ChartAndTracksWriteEveryFormatNamedByItsExtensionRule) {
    const struct {
        QString command;
        QString format;
        QString chosen;
        QString written;
        QByteArray start;
    } cases[] = {
        {u"chart"_s, u"png"_s, u"wykres"_s, u"wykres.png"_s, "\x89PNG"},
        {u"chart"_s, u"SVG"_s, u"wykres"_s, u"wykres.svg"_s, "<?xml"},
        {u"chart"_s, u"pdf"_s, u"Wykres.PDF"_s, u"Wykres.PDF"_s, "%PDF-"},
        {u"chart"_s, u"bmp"_s, u"w2"_s, u"w2.bmp"_s, "BM"},
        {u"tracks"_s, u""_s, u"tory"_s, u"tory.png"_s, "\x89PNG"},
        {u"tracks"_s, u"svg"_s, u"tory"_s, u"tory.svg"_s, "<?xml"},
        {u"tracks"_s, u"pdf"_s, u"tory"_s, u"tory.pdf"_s, "%PDF-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.command + u' ' + c.format).toStdString());
        QStringList arguments{c.command, u"-o"_s, Temp(c.chosen)};
        if (!c.format.isEmpty()) arguments << u"--format"_s << c.format;
        const Result result = Run(arguments << Fixture(u"tracks.roz"_s));
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, u""_s);
        EXPECT_TRUE(ReadBytes(Temp(c.written)).startsWith(c.start));
    }
    // Nothing but the files asked for: no temporary file stays beside them.
    EXPECT_EQ(QDir(Temp(u""_s)).entryList(QDir::Files).size(), qsizetype{10}); // roz, its modules, 7 pictures
}

TEST_F(Roz, PicturesAreWrittenWholeOrNotAtAll) {
    const QString existing = Temp(u"wykres.svg"_s);
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("poprzedni");
    }
    // A failing chart leaves the former file; a folder that does not exist is an error.
    const Result bad = Run({u"chart"_s, u"--format"_s, u"svg"_s, u"-o"_s, existing, u"--route"_s, u"Sl,x"_s,
                            Fixture(u"chart.roz"_s)});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_EQ(ReadBytes(existing), "poprzedni");
    const Result noFolder = Run({u"tracks"_s, u"-o"_s, Temp(u"brak/tory.png"_s), Fixture(u"tracks.roz"_s)});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_FALSE(noFolder.err.isEmpty());
    // A good one replaces it.
    const Result good =
        Run({u"chart"_s, u"--format"_s, u"svg"_s, u"-o"_s, existing, Fixture(u"chart.roz"_s)});
    EXPECT_EQ(good.exitCode, 0) << good.err.toStdString();
    EXPECT_TRUE(ReadBytes(existing).startsWith("<?xml"));
}

// roz itself links no Qt: a command loads Qt Gui only to draw, and Qt Core only to ask a locale
// other than C for the separator and the order of warnings it has to write; each costs more
// than reading a file of a thousand trains. The dynamic loader names what it loads.
TEST_F(Roz, CommandsLoadQtOnlyForWhatTheyNeed) {
    const QString clean = Fixture(u"clean.roz"_s);       // no warnings, no conflicts
    const QString drawn = Fixture(u"tracks.roz"_s);      // warnings and a conflict
    const QString warnings = Fixture(u"warnings.roz"_s); // three warnings, one with an average
    const struct {
        QStringList arguments;
        const char* locale;
        bool loadsCore;
        bool loadsGui;
    } cases[] = {
        {{u"check"_s, clean}, "pl_PL.UTF-8", false, false},
        {{u"conflicts"_s, clean}, "pl_PL.UTF-8", false, false},
        {{u"conflicts"_s, u"--unsorted"_s, drawn}, "pl_PL.UTF-8", false, false},
        {{u"conflicts"_s, drawn}, "C.UTF-8", false, false},
        {{u"list"_s, drawn}, "pl_PL.UTF-8", false, false},
        {{u"resave"_s, drawn, Temp(u"wynik.roz"_s)}, "pl_PL.UTF-8", false, false},
        {{u"diff"_s, drawn, warnings}, "pl_PL.UTF-8", false, false},
        {{u"--version"_s}, "pl_PL.UTF-8", false, false},
        {{u"check"_s, warnings}, "C.UTF-8", false, false},
        {{u"check"_s, warnings}, "POSIX", false, false},
        {{u"check"_s, warnings}, "pl_PL.UTF-8", true, false},
        {{u"check"_s, u"--unsorted"_s, warnings}, "pl_PL.UTF-8", true, false},
        {{u"tracks"_s, drawn}, "C", true, true},
        {{u"chart"_s, u"--segments"_s, drawn}, "C", true, true},
    };
    environment_.insert(u"LD_DEBUG"_s, u"files"_s);
    for (const auto& c : cases) {
        SCOPED_TRACE((c.arguments.join(u' ') + u" LC_ALL="_s + QLatin1String(c.locale)).toStdString());
        environment_.insert(u"LC_ALL"_s, QLatin1String(c.locale));
        const Result result = Run(c.arguments);
        EXPECT_LE(result.exitCode, 1);
        EXPECT_TRUE(result.err.contains(u"libc.so"_s)); // the loader did report
        EXPECT_EQ(result.err.contains(u"libQt6Core.so"_s), c.loadsCore);
        EXPECT_EQ(result.err.contains(u"libQt6Gui.so"_s), c.loadsGui);
    }
}

TEST_F(Roz, ACopyWithoutTheModuleThatDrawsSaysSoAndStillChecks) {
    ASSERT_TRUE(QFile::remove(Temp(u"roz-chart.so"_s)));
    for (const QString& command : {u"chart"_s, u"tracks"_s}) {
        QStringList arguments{command, Fixture(u"tracks.roz"_s)};
        if (command == u"chart"_s) arguments.insert(1, u"--segments"_s);
        const Result result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, u""_s);
        EXPECT_EQ(result.err, u"Nie można wczytać modułu rysunków roz-chart.so: brak pliku.\n"_s);
    }
    // A file of that name that is no module is named.
    {
        QFile fake(Temp(u"roz-chart.so"_s));
        ASSERT_TRUE(fake.open(QIODevice::WriteOnly));
        fake.write("nie moduł");
    }
    const Result broken = Run({u"tracks"_s, Fixture(u"tracks.roz"_s)});
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_TRUE(broken.err.startsWith(u"Nie można wczytać modułu rysunków roz-chart.so: "_s))
        << broken.err.toStdString();
    EXPECT_TRUE(broken.err.contains(Temp(u"roz-chart.so"_s))) << broken.err.toStdString();
    EXPECT_EQ(Run({u"list"_s, Fixture(u"tracks.roz"_s)}).exitCode, 0);
}

// Without roz-locale.so a file with warnings can be written only under the C locale; otherwise
// the run names the missing module and prints no warning in an order or a form it cannot vouch for.
TEST_F(Roz, ACopyWithoutTheLocaleModuleChecksUnderCAndSaysSoOtherwise) {
    ASSERT_TRUE(QFile::remove(Temp(u"roz-locale.so"_s)));
    const struct {
        const char* locale;
        QStringList arguments;
        int exitCode;
        bool printsWarnings;
        QString err;
    } cases[] = {
        {"C.UTF-8", {u"check"_s, Fixture(u"warnings.roz"_s)}, 1, true, u""_s},
        {"pl_PL.UTF-8", {u"check"_s, Fixture(u"clean.roz"_s)}, 0, false, u""_s},
        {"pl_PL.UTF-8",
         {u"check"_s, Fixture(u"clean.roz"_s), Fixture(u"warnings.roz"_s)},
         2,
         false,
         u"Nie można wczytać modułu ustawień regionalnych roz-locale.so: brak pliku.\n"_s},
        {"pl_PL.UTF-8", {u"list"_s, Fixture(u"warnings.roz"_s)}, 0, true, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE((c.arguments.join(u' ') + u" LC_ALL="_s + QLatin1String(c.locale)).toStdString());
        environment_.insert(u"LC_ALL"_s, QLatin1String(c.locale));
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(!result.out.isEmpty(), c.printsWarnings) << result.out.toStdString();
        EXPECT_EQ(result.err, c.err);
    }
}

TEST_F(Roz, TracksListsTheStaysAndTheirConflicts) {
    const Result result = Run({u"tracks"_s, Fixture(u"tracks.roz"_s)});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u"1\t101\t0\t00:00\t00:10\n"
                          "1\t102\t1\t00:05\t00:20\n"
                          "1\t101\t0\t23:50\t24:00\n"
                          "2\t103\t2\t12:00\t12:30\n"
                          "2\t106\t5\t12:40\t12:50\n"
                          "10\t104\t3\t06:00\t06:02\n"
                          "konflikt\t1\t0\t1\t00:05\t00:10\n"_s);
}

TEST_F(Roz, ResaveNormalisesSpacingAndMaxEarly) {
    const QString output = Temp(u"wynik.roz"_s);
    const Result result = Run({u"resave"_s, Fixture(u"spacing.roz"_s), output});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, u""_s);
    EXPECT_EQ(ReadBytes(output), ReadBytes(Fixture(u"spacing_resaved.roz"_s)));

    // Resaving the result again changes nothing.
    const QString again = Temp(u"znowu.roz"_s);
    EXPECT_EQ(Run({u"resave"_s, output, again}).exitCode, 0);
    EXPECT_EQ(ReadBytes(again), ReadBytes(output));
}

TEST_F(Roz, ResaveOfABrokenFileLeavesTheOutputAlone) {
    const QString output = Temp(u"wynik.roz"_s);
    {
        QFile file(output);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("poprzednia zawartość");
    }
    const Result result = Run({u"resave"_s, Fixture(u"short_line.roz"_s), output});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.err, Fixture(u"short_line.roz"_s) + u":2: List index out of bounds (15)\n"_s);
    EXPECT_EQ(ReadBytes(output), QByteArray("poprzednia zawartość"));
    EXPECT_EQ(QDir(folder_.path()).entryList(QDir::Files | QDir::Hidden).size(),
              4); // roz, modules, wynik.roz

    const Result noFolder = Run({u"resave"_s, Fixture(u"clean.roz"_s), Temp(u"brak/wynik.roz"_s)});
    EXPECT_EQ(noFolder.exitCode, 2);
    EXPECT_FALSE(noFolder.err.isEmpty());
}

// Timetables copied from Windows keep their names in code page 1250, bytes that are no UTF-8;
// the shell passes them to roz unchanged, and roz must open and write exactly those files.
TEST_F(Roz, FileNamesThatAreNoUtf8AreOpenedAndWritten) {
    // "rozkład" and "wyjście" in code page 1250 (ł 0xB3, ś 0x9C), written as octal escapes.
    const QByteArray input = QFile::encodeName(folder_.path()) + "/rozk\263ad.roz";
    const QByteArray output = QFile::encodeName(folder_.path()) + "/wyj\234cie.roz";
    const QByteArray chart = QFile::encodeName(folder_.path()) + "/wykres \263\271cz.bmp";
    // QTemporaryDir cannot remove names that are no text: they go by their bytes.
    struct Remove {
        std::vector<std::string> paths;
        ~Remove() {
            for (const std::string& path : paths)
                std::filesystem::remove(path);
        }
    } remove{{input.toStdString(), output.toStdString(), chart.toStdString()}};
    {
        std::ofstream file(input.toStdString(), std::ios::binary);
        const QByteArray bytes = ReadBytes(Fixture(u"spacing_resaved.roz"_s));
        file.write(bytes.constData(), bytes.size());
    }
    // The names go through the shell's positional parameters, which QProcess cannot fill with
    // bytes that are no text.
    auto runThroughShell = [&](const QByteArray& command) {
        QProcess process;
        process.setProcessEnvironment(environment_);
        process.start(u"/bin/sh"_s, {u"-c"_s, QString::fromLatin1("exec \"$0\" " + command), executable_});
        EXPECT_TRUE(process.waitForFinished(60000));
        return std::pair{process.exitCode(), QString::fromUtf8(process.readAllStandardError())};
    };
    // Bytes above 127 are written as printf's octal escapes: the script itself stays ASCII.
    auto shellWord = [](const QByteArray& bytes) {
        QByteArray format;
        for (const char c : bytes) {
            const auto byte = static_cast<unsigned char>(c);
            format += byte < 0x80 && c != '%' && c != '\\' && c != '\''
                          ? QByteArray(1, c)
                          : "\\" + QByteArray::number(byte, 8).rightJustified(3, '0');
        }
        return "\"$(printf '" + format + "')\"";
    };
    const QByteArray in = shellWord(input);
    const QByteArray out = shellWord(output);
    const auto [listed, listError] = runThroughShell("list " + in + " >/dev/null");
    EXPECT_EQ(listed, 0) << listError.toStdString();
    const auto [resaved, resaveError] = runThroughShell("resave " + in + " " + out);
    EXPECT_EQ(resaved, 0) << resaveError.toStdString();
    std::ifstream written(output.toStdString(), std::ios::binary);
    ASSERT_TRUE(written.good());
    const std::string bytes{std::istreambuf_iterator<char>(written), {}};
    EXPECT_EQ(QByteArray::fromStdString(bytes), ReadBytes(Fixture(u"spacing_resaved.roz"_s)));
    const auto [charted, chartError] = runThroughShell("chart -o " + shellWord(chart) + " " + in);
    EXPECT_EQ(charted, 0) << chartError.toStdString();
    EXPECT_TRUE(std::filesystem::is_regular_file(chart.toStdString())) << "no file of the name's own bytes";
    // Nothing written under another name: the folder holds roz, its module and the three files.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path().toStdString()))
        names.insert(entry.path().string());
    const std::set<std::string> expected = {executable_.toStdString(),
                                            Temp(u"roz-chart.so"_s).toStdString(),
                                            Temp(u"roz-locale.so"_s).toStdString(),
                                            input.toStdString(),
                                            output.toStdString(),
                                            chart.toStdString()};
    EXPECT_EQ(names, expected);
}

// A field holding control characters or backslashes is printed with escapes: one train is one
// line of exactly ten cells, and nothing reaches the terminal as a control sequence.
TEST_F(Roz, ListAndCheckEscapeControlCharactersAndBackslashes) {
    QByteArray line = ReadBytes(Fixture(u"bad_integer.roz"_s)).split('\n').value(1).trimmed();
    QList<QByteArray> tokens = line.split(' ');
    ASSERT_GE(tokens.size(), 47);
    tokens[8] = "400";                   // MaxEarly past 360: a warning naming the train
    tokens[10] = "12\x1b[2J\x1b]0;x\a3"; // Number: clears the screen, retitles the window
    tokens[11] = "4";
    tokens[23] = "Tab\there\\\x7f"; // TrainName
    tokens[29] = "RO\x01J";         // Category (a CR would end the line)
    const QString file = Temp(u"sterujace.roz"_s);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("info Tw 2014 none none\r\n" + tokens.join(' ') + "\r\n");
    }
    const Result list = Run({u"list"_s, file});
    EXPECT_EQ(list.exitCode, 0) << list.err.toStdString();
    const QStringList rows = list.out.split(u'\n');
    ASSERT_EQ(rows.size(), 3); // headings, one train, the end of the last line
    EXPECT_EQ(rows[1].count(u'\t'), 9) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains(u"12\\x1b[2J\\x1b]0;x\\x073"_s)) << rows[1].toStdString();
    EXPECT_TRUE(rows[1].contains(u"RO\\x01J"_s)) << rows[1].toStdString();
    for (const QChar c : list.out)
        EXPECT_TRUE(c >= u' ' || c == u'\t' || c == u'\n') << int(c.unicode());

    const Result check = Run({u"check"_s, u"--route"_s, u"Sl,5"_s, file});
    EXPECT_EQ(check.exitCode, 1);
    EXPECT_TRUE(check.out.contains(u"Pociąg 12\\x1b[2J\\x1b]0;x\\x073 - max."_s)) << check.out.toStdString();
    for (const QChar c : check.out)
        EXPECT_TRUE(c >= u' ' || c == u'\n') << int(c.unicode());

    // The other commands that print fields escape them the same way.
    const Result tracks = Run({u"tracks"_s, file});
    EXPECT_EQ(tracks.exitCode, 0) << tracks.err.toStdString();
    const Result diff = Run({u"diff"_s, Fixture(u"clean.roz"_s), file});
    EXPECT_EQ(diff.exitCode, 1) << diff.err.toStdString();
    EXPECT_TRUE(diff.out.contains(u"12\\x1b[2J\\x1b]0;x\\x073"_s)) << diff.out.toStdString();
    for (const Result* printed : {&tracks, &diff})
        for (const QChar c : printed->out)
            EXPECT_TRUE(c >= u' ' || c == u'\t' || c == u'\n') << int(c.unicode());

    // Help says so.
    for (const QString& command : {u"list"_s, u"check"_s})
        EXPECT_TRUE(Run({command, u"--help"_s}).out.contains(u"\\x1b"_s)) << command.toStdString();
}

// A malformed line is named by the file and its number; a megabyte token is shown by its first
// 60 characters, so that neither the terminal nor the editor's box gets the whole of it.
TEST_F(Roz, MalformedFileNamesTheLineAndShortensTheValue) {
    QByteArray line = ReadBytes(Fixture(u"bad_integer.roz"_s)).split('\n').value(2).trimmed();
    const QByteArray good = ReadBytes(Fixture(u"bad_integer.roz"_s)).split('\n').value(1).trimmed();
    line.replace(" x ", " " + QByteArray(1 << 20, '7') + "\x1b ");
    const QString file = Temp(u"zły.roz"_s);
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write("info Tw 2014 none none\n\n" + good + "\r" + good + "\r\n" + line + "\r\n");
    }
    const Result result = Run({u"list"_s, file});
    EXPECT_EQ(result.exitCode, 2);
    EXPECT_EQ(result.out, u""_s);
    EXPECT_EQ(result.err, file + u":5: '"_s + QString(60, u'7') + u"…' is not a valid integer value.\n"_s);

    const Result shortOne = Run({u"nie-komenda-"_s + QString(100, u'a')});
    EXPECT_EQ(shortOne.err,
              u"Nieznana komenda: nie-komenda-"_s + QString(48, u'a') + u"…\nPomoc: roz --help\n"_s);
}

// diff_new.roz is diff_old.roz with a new year and author, one train edited, one removed,
// one moved to the end and one added.
TEST_F(Roz, DiffPrintsOneDifferenceALineAndExitsByTheResult) {
    const QString before = Fixture(u"diff_old.roz"_s);
    const QString after = Fixture(u"diff_new.roz"_s);
    const Result changed = Run({u"diff"_s, before, after});
    EXPECT_EQ(changed.exitCode, 1);
    EXPECT_EQ(changed.err, u""_s);
    EXPECT_EQ(changed.out, After(after, u"rok: 2014 → 2015\n"
                                        "autor: (puste) → Jan Kowalski\n"
                                        "EIC 1235: odj.: 10:05 → 10:07\n"
                                        "EIC 1235: ładunek: węgiel → koks\n"
                                        "ROJ 1234: usunięty (był na pozycji 2)\n"
                                        "TMS 123a: przesunięty z pozycji 3 na 6\n"
                                        "ROJ 80: dodany (pozycja 7)\n"_s));

    // Another spelling of the same timetable (spacing, MaxEarly's sign) is no difference.
    const Result same = Run({u"diff"_s, Fixture(u"spacing.roz"_s), Fixture(u"spacing_resaved.roz"_s)});
    EXPECT_EQ(same.exitCode, 0);
    EXPECT_EQ(same.out, u""_s);
    EXPECT_EQ(same.err, u""_s);

    // git difftool names a new file's other side /dev/null.
    const Result added = Run({u"diff"_s, u"/dev/null"_s, Fixture(u"clean.roz"_s)});
    EXPECT_EQ(added.exitCode, 1);
    EXPECT_EQ(added.out, After(Fixture(u"clean.roz"_s), u"rok: (puste) → 2014\n"
                                                        "dom. data pocz. tyg.: dd.mm.rrrr → 06.01.2014\n"
                                                        "ROJ 12345: dodany (pozycja 1)\n"_s));
    // A deleted file: the lines name the side that is there.
    const Result removed = Run({u"diff"_s, Fixture(u"clean.roz"_s), u"/dev/null"_s});
    EXPECT_TRUE(removed.out.startsWith(Fixture(u"clean.roz: rok: 2014 → (puste)\n"_s)))
        << removed.out.toStdString();
}

TEST_F(Roz, DiffOfAFileThatCannotBeReadNamesItAndPrintsNothing) {
    const QString broken = Fixture(u"bad_integer.roz"_s);
    for (const QStringList& arguments : {QStringList{u"diff"_s, broken, Fixture(u"clean.roz"_s)},
                                         QStringList{u"diff"_s, Fixture(u"clean.roz"_s), broken}}) {
        const Result result = Run(arguments);
        EXPECT_EQ(result.exitCode, 2);
        EXPECT_EQ(result.out, u""_s);
        EXPECT_EQ(result.err, broken + u":3: 'x' is not a valid integer value.\n"_s);
    }
    const Result missing = Run({u"diff"_s, Temp(u"brak.roz"_s), Fixture(u"clean.roz"_s)});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.contains(u"brak.roz"_s)) << missing.err.toStdString();
    const Result one = Run({u"diff"_s, Fixture(u"clean.roz"_s)});
    EXPECT_EQ(one.exitCode, 2);
    EXPECT_EQ(one.err, u"Komenda diff wymaga dwóch plików: STARY i NOWY.\nPomoc: roz --help\n"_s);
}

TEST_F(Roz, ConflictsPrintsBothAnalysesSortedAndReturnsOne) {
    const QString conflicts = Fixture(u"conflicts.roz"_s);
    const Result sorted = Run({u"conflicts"_s, conflicts});
    EXPECT_EQ(sorted.exitCode, 1);
    EXPECT_EQ(sorted.out, After(conflicts, kSortedConflicts));
    EXPECT_EQ(sorted.err, u""_s);

    // Station tracks first, then line tracks, each in the order found.
    const Result unsorted = Run({u"conflicts"_s, u"--unsorted"_s, conflicts});
    EXPECT_EQ(unsorted.out,
              After(conflicts,
                    u"Tor 3: ROJ 10014 (6:08–6:14) i TLJ 10021 (6:12–6:18) zajmują tor jednocześnie\n"
                    "Tor 4: EC 30 (23:55–0:05) i EC 31 (0:02) zajmują tor jednocześnie\n"
                    "Szlak Sl, tor 1: EC 20 i EC 21 jadą naprzeciw siebie, spotkanie o 7:05\n"_s));

    // Without the section of Sl the trains never meet on the line.
    const Result elsewhere = Run({u"conflicts"_s, u"--route"_s, u"Kr,5"_s, conflicts});
    EXPECT_EQ(elsewhere.exitCode, 1);
    EXPECT_FALSE(elsewhere.out.contains(u"Szlak"_s)) << elsewhere.out.toStdString();
    // The definition the editor would show after opening the file comes from szlaki.tmp too.
    const Result clean = Run({u"conflicts"_s, Fixture(u"clean.roz"_s)});
    EXPECT_EQ(clean.exitCode, 0);
    EXPECT_EQ(clean.out, u""_s);
}

// "-" reads the timetable from standard input; --label names a file in the output, "-" included.
TEST_F(Roz, StandardInputAndLabels) {
    WorkAmong({u"warnings.roz"_s, u"bad_integer.roz"_s, u"diff_old.roz"_s, u"diff_new.roz"_s});
    input_ = Temp(u"warnings.roz"_s);
    const Result dash = Run({u"check"_s, u"-"_s});
    EXPECT_EQ(dash.exitCode, 1);
    EXPECT_EQ(dash.out, After(u"-"_s, kSortedWarnings));
    const Result labelled = Run({u"check"_s, u"--label"_s, u"rozkłady/staged.roz"_s, u"-"_s});
    EXPECT_EQ(labelled.out, After(u"rozkłady/staged.roz"_s, kSortedWarnings));
    EXPECT_EQ(Run({u"list"_s, u"-"_s}).out, Run({u"list"_s, u"warnings.roz"_s}).out);

    input_ = Temp(u"bad_integer.roz"_s);
    const Result broken = Run({u"check"_s, u"--label=a.roz"_s, u"-"_s});
    EXPECT_EQ(broken.exitCode, 2);
    EXPECT_EQ(broken.err, u"a.roz:3: 'x' is not a valid integer value.\n"_s);

    // Both sides of a difference, the older from standard input.
    input_ = Temp(u"diff_old.roz"_s);
    const Result diff =
        Run({u"diff"_s, u"--label"_s, u"a/r.roz"_s, u"--label"_s, u"b/r.roz"_s, u"-"_s, u"diff_new.roz"_s});
    EXPECT_EQ(diff.exitCode, 1);
    EXPECT_TRUE(diff.out.startsWith(u"b/r.roz: rok: 2014 → 2015\n"_s)) << diff.out.toStdString();
    const Result json =
        Run({u"diff"_s, u"--format"_s, u"json"_s, u"--label"_s, u"a/r.roz"_s, u"-"_s, u"diff_new.roz"_s});
    EXPECT_EQ(JsonOf(json.out)[0].toObject()[u"old_file"_s].toString(), u"a/r.roz"_s);
    EXPECT_EQ(JsonOf(json.out)[0].toObject()[u"file"_s].toString(), u"diff_new.roz"_s);
}

// File names are printed as fields are: control characters, backslashes and bytes that are no
// UTF-8 as escapes, in prefixes and in messages alike, so that no name drives the terminal.
TEST_F(Roz, FileNamesAreEscapedWhereverTheyArePrinted) {
    const QString evil = u"evil\x1b]0;PWNED\x07\x1b[2J\\.roz"_s;
    const QString shown = u"evil\\x1b]0;PWNED\\x07\\x1b[2J\\\\.roz"_s;
    ASSERT_TRUE(QFile::copy(Fixture(u"warnings.roz"_s), Temp(evil)));
    workingFolder_ = folder_.path();
    const Result check = Run({u"check"_s, evil});
    EXPECT_EQ(check.out, After(shown, kSortedWarnings));
    const Result missing = Run({u"diff"_s, evil, u"nope\x1b[5m"_s});
    EXPECT_EQ(missing.exitCode, 2);
    EXPECT_TRUE(missing.err.startsWith(u"nope\\x1b[5m: "_s)) << missing.err.toStdString();
    const Result labelled = Run({u"check"_s, u"--label"_s, u"a\tb\nc"_s, evil});
    EXPECT_TRUE(labelled.out.startsWith(u"a\\tb\\nc: "_s)) << labelled.out.toStdString();
    for (const Result* printed : {&check, &missing, &labelled})
        for (const QString& text : {printed->out, printed->err})
            for (const QChar c : text)
                EXPECT_TRUE(c >= u' ' || c == u'\n') << int(c.unicode());
    // A name in code page 1250 is shown by its bytes, and not as any other name.
    const Result bytes = RunShell(u"\"$ROZ\" check \"$(printf 'z\\271.roz')\""_s);
    EXPECT_EQ(bytes.exitCode, 2);
    EXPECT_TRUE(bytes.err.startsWith(u"z\\xb9.roz: "_s)) << bytes.err.toStdString();
}

// A picture named by bytes that are no UTF-8 and one named with U+FFFD itself are two files:
// a name on the command line is never looked up in its folder as a dialog's name is.
TEST_F(Roz, PictureNamesKeepTheirBytes) {
    WorkAmong({u"chart.roz"_s});
    const Result first = RunShell(u"\"$ROZ\" chart --format png -o \"$(printf 'b\\377.png')\" chart.roz"_s);
    EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
    const Result second =
        RunShell(u"\"$ROZ\" chart --format png -o \"$(printf 'b\\357\\277\\275.png')\" chart.roz"_s);
    EXPECT_EQ(second.exitCode, 0) << second.err.toStdString();
    std::set<std::string> pictures;
    for (const auto& entry : std::filesystem::directory_iterator(folder_.path().toStdString()))
        if (entry.path().extension() == ".png") pictures.insert(entry.path().filename().string());
    EXPECT_EQ(pictures, (std::set<std::string>{"b\xff.png", "b\xef\xbf\xbd.png"}));
}

// A timetable of `trains` copies of one stay on track 2 from 12:00 to 12:30.
QByteArray CrowdedTrack(int trains) {
    const QByteArray good = ReadBytes(Fixture(u"tracks.roz"_s)).split('\n').value(3).trimmed();
    QByteArray text = "info Tw 2014 none none\r\n";
    for (int i = 0; i < trains; ++i)
        text += good + "\r\n";
    return text;
}

// More overlaps than the conflicts name: the rest is left out with a note, as conflicts says it.
TEST_F(Roz, TracksSaysWhenOverlapsBeyondTheBoundAreLeftOut) {
    WriteBytes(Temp(u"tlok.roz"_s), CrowdedTrack(460)); // 105 570 pairs
    workingFolder_ = folder_.path();
    const QString note =
        u"tlok.roz: Konflikty torów stacyjnych - pokazano pierwsze 100000, dalsze pominięto\n"_s;
    const Result listed = Run({u"tracks"_s, u"tlok.roz"_s});
    EXPECT_EQ(listed.exitCode, 0);
    EXPECT_EQ(listed.err, note);
    const Result json = Run({u"tracks"_s, u"--format"_s, u"json"_s, u"tlok.roz"_s});
    EXPECT_EQ(json.err, u""_s);
    const QJsonArray objects = JsonOf(json.out);
    ASSERT_FALSE(objects.isEmpty());
    EXPECT_EQ(objects.last().toObject()[u"kind"_s].toString(), u"note"_s);
    // Below the bound nothing is said.
    WriteBytes(Temp(u"kilka.roz"_s), CrowdedTrack(20));
    EXPECT_EQ(Run({u"tracks"_s, u"kilka.roz"_s}).err, u""_s);
}

// roz started without descriptors 0-2 opens them on /dev/null, so that nothing else takes them;
// a closed standard output is reported. A reader that goes away ends list-like output quietly.
TEST_F(Roz, ClosedDescriptorsAndClosedPipes) {
    WorkAmong({u"tracks.roz"_s, u"clean.roz"_s, u"warnings.roz"_s});
    const QString closed = u"Nie można pisać na standardowe wyjście: jest zamknięte.\n"_s;
    const struct {
        QString script;
        int exitCode;
        QString err;
    } cases[] = {
        {u"exec \"$ROZ\" tracks tracks.roz >&-"_s, 2, closed},
        {u"exec \"$ROZ\" list tracks.roz >&-"_s, 2, closed},
        {u"exec \"$ROZ\" check warnings.roz >&- <&-"_s, 2, closed},
        {u"exec \"$ROZ\" check clean.roz >&-"_s, 0, u""_s}, // nothing to write
        {u"exec \"$ROZ\" tracks tracks.roz <&- 2>&- >/dev/null"_s, 0, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script.toStdString());
        const Result result = RunShell(c.script);
        EXPECT_EQ(result.exitCode, c.exitCode);
        EXPECT_EQ(result.err, c.err);
    }

    // Far more than the pipe holds, so that the reader is gone while roz still writes.
    WriteBytes(Temp(u"duzy.roz"_s), CrowdedTrack(20000));
    const QString note =
        u"duzy.roz: Konflikty torów stacyjnych - pokazano pierwsze 100000, dalsze pominięto\n"_s;
    const std::pair<QString, QString> commands[] = {
        {u"list duzy.roz"_s, u""_s}, {u"list --format json duzy.roz"_s, u""_s}, {u"tracks duzy.roz"_s, note}};
    for (const auto& [command, err] : commands) {
        SCOPED_TRACE(command.toStdString());
        const Result piped =
            RunShell(u"\"$ROZ\" "_s + command + u" | head -n 1 >/dev/null; echo \"${PIPESTATUS[0]}\""_s);
        EXPECT_EQ(piped.out, u"0\n"_s);
        EXPECT_EQ(piped.err, err);
    }
}

TEST_F(Roz, CommandLineMistakesAndHelp) {
    const struct {
        QStringList arguments;
        int exitCode;
        QString outStart; // the beginning of standard output; empty: nothing may be written there
        QString err;      // standard error equals it
    } cases[] = {
        {{u"--help"_s}, 0, u"Użycie: roz KOMENDA"_s, u""_s},
        {{u"--version"_s}, 0, u"roz " ROZ_VERSION "\n"_s, u""_s},
        {{u"check"_s, u"--help"_s},
         0,
         u"Użycie: roz check [--route DEFINICJA] [--unsorted] [--format json] [--label NAZWA]... PLIK..."_s,
         u""_s},
        {{u"resave"_s, u"-h"_s}, 0, u"Użycie: roz resave WEJŚCIE WYJŚCIE"_s, u""_s},
        {{},
         2,
         u""_s,
         u"Podaj komendę: check, conflicts, list, chart, tracks, resave lub diff.\nPomoc: roz --help\n"_s},
        {{u"conflicts"_s, u"--help"_s},
         0,
         u"Użycie: roz conflicts [--route DEFINICJA] [--unsorted] [--format json] [--label NAZWA]... PLIK..."_s,
         u""_s},
        {{u"conflicts"_s},
         2,
         u""_s,
         u"Komenda conflicts wymaga co najmniej jednego pliku.\nPomoc: roz --help\n"_s},
        {{u"conflicts"_s, u"--segments"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcja --segments nie dotyczy komendy conflicts.\nPomoc: roz --help\n"_s},
        {{u"sprawdz"_s}, 2, u""_s, u"Nieznana komenda: sprawdz\nPomoc: roz --help\n"_s},
        {{u"list"_s}, 2, u""_s, u"Komenda list wymaga dokładnie jednego pliku.\nPomoc: roz --help\n"_s},
        {{u"resave"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Komenda resave wymaga dwóch plików: WEJŚCIE i WYJŚCIE.\nPomoc: roz --help\n"_s},
        {{u"list"_s, u"--unsorted"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcja --unsorted nie dotyczy komendy list.\nPomoc: roz --help\n"_s},
        {{u"check"_s, u"--route"_s}, 2, u""_s, u"Opcja --route wymaga wartości.\nPomoc: roz --help\n"_s},
        {{u"check"_s, u"--verbose"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Nieznana opcja: --verbose\nPomoc: roz --help\n"_s},
        {{u"check"_s, u"--route"_s, u"Sl,5;中,3"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Definicja szlaku zawiera znak spoza strony kodowej 1250 (U+4E2D)\n"_s},
        {{u"chart"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Komenda chart wymaga opcji --segments lub -o OBRAZ.\nPomoc: roz --help\n"_s},
        {{u"chart"_s, u"--format"_s, u"jpg"_s, u"-o"_s, u"x"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Nieznany format: jpg (do wyboru: bmp, png, svg, pdf).\nPomoc: roz --help\n"_s},
        {{u"tracks"_s, u"--format"_s, u"svg"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcja --format wymaga opcji -o PLIK.\nPomoc: roz --help\n"_s},
        {{u"chart"_s, u"--pages"_s, u"a4"_s, u"--format"_s, u"svg"_s, u"-o"_s, u"x"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcja --pages dotyczy tylko formatu pdf.\nPomoc: roz --help\n"_s},
        {{u"tracks"_s, u"--segments"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcja --segments nie dotyczy komendy tracks.\nPomoc: roz --help\n"_s},
        {{u"tracks"_s, u"--help"_s}, 0, u"Użycie: roz tracks [-o OBRAZ]"_s, u""_s},
        // A value the chart cannot read is named by its option, before any file is read.
        {{u"conflicts"_s, u"--route"_s, u"Sl,x"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcja --route: 'x' is not a valid integer value.\n"_s},
        {{u"resave"_s, u"a.roz"_s, u""_s}, 2, u""_s, u"Pusta nazwa pliku.\nPomoc: roz --help\n"_s},
        {{u"chart"_s, u"-o"_s, u""_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcja -o: pusta nazwa pliku.\nPomoc: roz --help\n"_s},
        {{u"diff"_s, u"-"_s, u"-"_s},
         2,
         u""_s,
         u"Standardowe wejście (-) można czytać tylko raz.\nPomoc: roz --help\n"_s},
        {{u"check"_s, u"--label"_s, u"a"_s, u"--label"_s, u"b"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcji --label jest więcej niż plików.\nPomoc: roz --help\n"_s},
        {{u"check"_s, u"--format"_s, u"xml"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Nieznany format: xml (do wyboru: tekst, json).\nPomoc: roz --help\n"_s},
        {{u"tracks"_s, u"--format"_s, u"json"_s, u"-o"_s, u"x"_s, u"a.roz"_s},
         2,
         u""_s,
         u"Opcja --format json nie dotyczy obrazu (-o).\nPomoc: roz --help\n"_s},
        {{u"-V"_s}, 0, u"roz " ROZ_VERSION "\n"_s, u""_s},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(u' ').toStdString());
        const Result result = Run(c.arguments);
        EXPECT_EQ(result.exitCode, c.exitCode);
        if (c.outStart.isEmpty())
            EXPECT_EQ(result.out, u""_s); // a mistake writes nothing that a script could take for output
        else
            EXPECT_TRUE(result.out.startsWith(c.outStart)) << result.out.toStdString();
        EXPECT_EQ(result.err, c.err);
    }
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
