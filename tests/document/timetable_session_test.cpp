// The open timetable without any window: its file read and written with the questions that go
// with them, the lock that another editor sees, the watch over the file.
#include <QCoreApplication>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <deque>

#include "document/timetable_session.h"
#include "file/timetable_writer.h"
#include "recovery/file_watch.h"
#include "recovery/recovery_store.h"

using namespace Qt::StringLiterals;

namespace roz {
namespace {

// Answers the questions from a queue (Yes when it is empty) and records what was asked or told.
class QueuedQuestions : public SessionQuestions {
  public:
    // Tests load this before the step they check. Answers are used in the order the session asks,
    // so {true, false} answers the first question Yes and the second No.
    std::deque<bool> Answers;
    // Keeps the text of each question in the order asked. Tests clear it before the step they
    // check, so questions from the earlier Open do not count.
    QStringList Asked;
    // Collects the texts passed to Message, which wait for no answer, such as the notice that the
    // file was removed.
    QStringList Told;
    void Message(const QString& text) override { Told << text; }
    // The second argument is ignored: only the question's text is recorded and compared.
    bool Question(const QString& text, const QString&) override {
        Asked << text;
        if (Answers.empty()) return true;
        const bool answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
};

// Builds the text of a timetable with an empty header and one ROJ train with the given number.
// Files are then told apart by that number: "1" at setup, "2" or "7" for another program's change,
// and "3" to "5" for the session's own saves.
std::string FileText(const std::string& number) {
    TTrain train;
    train.Category = "ROJ";
    train.Number = number;
    return BuildTimetableText({TimetableHeader{}, TrainVector{train}});
}

// Truncating makes a shorter text replace a longer one whole. A failed ASSERT here returns only
// from this helper, not from the test.
void WriteText(const QString& path, const std::string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text.data(), qint64(text.size())), qint64(text.size()));
}

// Gives an empty array when the file cannot be opened, so a missing file matches no timetable
// text.
QByteArray ReadBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

class TimetableSessionTest : public ::testing::Test {
  protected:
    // Each test starts with rozklad.roz holding train "1" in a fresh temporary folder.
    void SetUp() override {
        ASSERT_TRUE(folder.isValid());
        file = folder.filePath(u"rozklad.roz"_s);
        WriteText(file, FileText("1"));
    }
    // ReadFile runs, and may throw, before Take is entered, so a file that cannot be read never
    // reaches the session.
    void Open(TimetableSession& session) { session.Take(TimetableSession::ReadFile(file), file); }

    QTemporaryDir folder;
    QString file;
    // Shared by every session a test makes, so questions from several sessions pile up in one
    // list.
    QueuedQuestions questions;
};

TEST_F(TimetableSessionTest, OpeningGivesTheDocumentItsFileAndThatFileItsIdentity) {
    TimetableSession session(questions);
    Open(session);
    EXPECT_EQ(session.FileName(), file);
    EXPECT_EQ(session.Doc().Trains().size(), 1u);
    EXPECT_EQ(session.Doc().Trains()[0].Number, "1");
    EXPECT_TRUE(session.FileState().Exists);
    EXPECT_FALSE(session.Doc().Modified());
    // A path spelled with an extra "./" still counts as the document's file; another name in the
    // same folder does not.
    EXPECT_TRUE(session.IsDocumentFile(folder.path() + u"/./rozklad.roz"_s));
    EXPECT_FALSE(session.IsDocumentFile(folder.filePath(u"inny.roz"_s)));
    EXPECT_TRUE(questions.Asked.isEmpty());
}

TEST_F(TimetableSessionTest, AFileThatCannotBeReadChangesNothing) {
    TimetableSession session(questions);
    Open(session);
    const QString broken = folder.filePath(u"zly.roz"_s);
    WriteText(broken, "to nie jest rozkład\n");
    EXPECT_THROW(session.Take(TimetableSession::ReadFile(broken), broken), std::exception);
    // The name and the trains still belong to the file opened first.
    EXPECT_EQ(session.FileName(), file);
    EXPECT_EQ(session.Doc().Trains()[0].Number, "1");
}

// Each row: the answers to "Plik istnieje, nadpisać?" and to the question about a file another
// program changed, and whether the save writes.
TEST_F(TimetableSessionTest, ASaveOverAFileChangedElsewhereAsksLastAndNoKeepsThatFile) {
    struct Row {
        std::deque<bool> answers;
        int asked;
        bool written;
    };
    // For {false}, No to overwriting stops after one question and nothing is written. For {true,
    // false}, two questions are asked and nothing is written. For {true, true}, both are Yes and
    // "3" is written.
    for (const Row& row :
         {Row{{false}, 1, false}, Row{{true, false}, 2, false}, Row{{true, true}, 2, true}}) {
        TimetableSession session(questions);
        Open(session);
        // After Open, the content on disk no longer matches what the session read.
        WriteText(file, FileText("2")); // another program
        questions.Asked.clear();
        questions.Answers = row.answers;
        const std::string mine = FileText("3");
        EXPECT_EQ(session.Write(file, mine), row.written);
        ASSERT_EQ(questions.Asked.size(), row.asked);
        EXPECT_EQ(questions.Asked[0], u"Plik istnieje, nadpisać?"_s);
        if (row.asked == 2) {
            EXPECT_EQ(questions.Asked[1],
                      u"Plik rozklad.roz został zmieniony na dysku przez inny program. Nadpisać go?"_s);
        }
        EXPECT_EQ(ReadBytes(file), QByteArray::fromStdString(row.written ? mine : FileText("2")));
        // Puts train "1" back, so the next row's Open starts from the same file.
        WriteText(file, FileText("1"));
    }
}

TEST_F(TimetableSessionTest, ASaveMakesTheWrittenContentTheFilesIdentityAndMarksTheDocumentSaved) {
    TimetableSession session(questions);
    const QString other = folder.filePath(u"nowy.roz"_s);
    // The session has no file yet, and adding a train marks it modified before any save.
    session.Doc().AddTrain(TTrain{});
    ASSERT_TRUE(session.Doc().Modified());
    ASSERT_TRUE(session.Write(other, FileText("4")));
    EXPECT_TRUE(questions.Asked.isEmpty()); // a new file: nothing to ask
    EXPECT_EQ(session.FileName(), other);
    EXPECT_FALSE(session.Doc().Modified());
    // Saved again at once: nobody changed it, so only the existing file is asked about.
    ASSERT_TRUE(session.Write(other, FileText("5")));
    EXPECT_EQ(questions.Asked, QStringList{u"Plik istnieje, nadpisać?"_s});
}

TEST_F(TimetableSessionTest, AFileOpenInAnotherEditorIsOpenedOnlyWhenTheUserSaysSo) {
    // Both stores use one recovery folder and stand for two editors. The 0 is passed as given.
    RecoveryStore firstStore(folder.filePath(u"odzysk"_s));
    RecoveryStore secondStore(folder.filePath(u"odzysk"_s));
    TimetableSession first(questions);
    first.EnableRecovery(firstStore, 0);
    Open(first);
    TimetableSession second(questions);
    second.EnableRecovery(secondStore, 0);
    // The first MayOpen gets No and refuses; the second gets Yes and allows.
    questions.Answers = {false, true};
    EXPECT_FALSE(second.MayOpen(file));
    EXPECT_TRUE(second.MayOpen(file));
    ASSERT_EQ(questions.Asked.size(), 2);
    EXPECT_TRUE(questions.Asked[0].startsWith(u"Plik rozklad.roz jest otwarty w innym oknie edytora."_s));
    // Without recovery there is no lock to see, and nothing to ask.
    TimetableSession third(questions);
    // This session never called EnableRecovery.
    EXPECT_TRUE(third.MayOpen(file));
    EXPECT_EQ(questions.Asked.size(), 2);
}

TEST_F(TimetableSessionTest, TheWatchAsksAboutAChangedFileAndReloadsOnlyOnYes) {
    // Each pass makes a fresh session and restores the file at its end.
    for (const bool yes : {false, true}) {
        TimetableSession session(questions);
        Open(session);
        QSignalSpy changed(&session, &TimetableSession::FileChangedOnDisk);
        QSignalSpy reload(&session, &TimetableSession::ReloadChosen);
        WriteText(file, FileText("7"));
        questions.Asked.clear();
        questions.Answers = {yes};
        ASSERT_NE(session.Watch(), nullptr);
        // The check is run directly, so the change is seen inside the test.
        session.Watch()->CheckNow();
        EXPECT_EQ(changed.count(), 1);
        EXPECT_EQ(
            questions.Asked,
            QStringList{
                u"Plik rozklad.roz został zmieniony na dysku przez inny program. Wczytać nową wersję?"_s});
        // ReloadChosen fires only on Yes, and its first argument is the file's path.
        ASSERT_EQ(reload.count(), yes ? 1 : 0);
        if (yes) {
            EXPECT_EQ(reload[0][0].toString(), file);
        }
        WriteText(file, FileText("1"));
    }
}

TEST_F(TimetableSessionTest, ARemovedFileIsToldAndTheDocumentCountsAsUnsaved) {
    TimetableSession session(questions);
    Open(session);
    ASSERT_TRUE(QFile::remove(file));
    session.Watch()->CheckNow();
    ASSERT_EQ(questions.Told.size(), 1);
    EXPECT_TRUE(questions.Told[0].startsWith(u"Plik rozklad.roz został usunięty lub przeniesiony"_s));
    // After the removal the document counts as modified, so it is treated as unsaved.
    EXPECT_TRUE(session.Doc().Modified());
}

} // namespace
} // namespace roz

int main(int argc, char** argv) {
    // The application object lives for the whole run, before any session or signal spy is made.
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
