// The recovery store, writer and file watch in one process: whose file is whose, what is
// written and removed when, and which changes of the watched file are reported.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "file/recovery_format.h"
#include "file/timetable_writer.h"
#include "recovery/file_watch.h"
#include "recovery/recovery_store.h"
#include "recovery/recovery_writer.h"

using namespace Qt::StringLiterals;

namespace roz {
namespace {

std::filesystem::path NativePath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(bytes), bytes.size());
}

TTrain Train(const std::string& number) {
    TTrain train;
    train.Category = "ROJ";
    train.Number = number;
    return train;
}

// A document the writer reads, as the window's document would be.
struct FakeDocument {
    Timetable Data;
    QString FileName = u"/tmp/rozklad.roz"_s;
    RecoveryWriter::Source Source() {
        return {[this]() -> const TrainVector& { return Data.Trains; }, [this] { return Data.Header; },
                [this] { return FileName; }};
    }
};

bool WaitFor(const std::function<bool()>& condition, int ms = 10000) {
    QElapsedTimer clock;
    clock.start();
    while (!condition() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

class Recovery : public ::testing::Test {
  protected:
    void SetUp() override { ASSERT_TRUE(folder_.isValid()); }
    QString Folder() const { return folder_.filePath(u"odzyskiwanie"_s); }
    QStringList RecoveryFiles() const {
        return QDir(Folder()).entryList({u"*.odzysk"_s}, QDir::Files, QDir::Name);
    }
    QTemporaryDir folder_;
};

TEST_F(Recovery, WriterKeepsTheFileCurrentAndASaveRemovesIt) {
    RecoveryStore store(Folder());
    ASSERT_TRUE(store.Locked());
    FakeDocument document;
    RecoveryWriter writer(store, document.Source());
    QSignalSpy written(&writer, &RecoveryWriter::Written);

    document.Data.Trains = {Train("1"), Train("2")};
    document.Data.Header.Author = "Jan";
    writer.DocumentChanged();
    EXPECT_FALSE(QFile::exists(store.OwnFile())); // not at once: changes come in series
    ASSERT_TRUE(WaitFor([&] { return written.count() == 1; }));
    RecoveredDocument back = store.Read(store.OwnFile());
    EXPECT_EQ(back.Document, document.Data);
    EXPECT_EQ(QString::fromLocal8Bit(back.FileName.c_str()), document.FileName);
    EXPECT_FALSE(back.SavedAt.empty());

    // A change while the document is being taken starts the taking again: the file never
    // holds a mixture of two states.
    document.Data.Trains.resize(20000, Train("3"));
    writer.DocumentChanged();
    writer.Flush();
    document.Data.Trains.back().Number = "ostatni";
    writer.DocumentChanged();
    writer.Flush();
    EXPECT_EQ(store.Read(store.OwnFile()).Document, document.Data);

    writer.DocumentSaved();
    writer.Flush();
    EXPECT_FALSE(QFile::exists(store.OwnFile()));
    EXPECT_EQ(RecoveryFiles(), QStringList{}); // no temporary file left either
}

TEST_F(Recovery, TheFileOfARunningEditorIsNeverOffered) {
    auto first = std::make_unique<RecoveryStore>(Folder());
    FakeDocument document;
    document.Data.Trains = {Train("1")};
    {
        RecoveryWriter writer(*first, document.Source());
        writer.DocumentChanged();
        writer.Flush();
    }
    ASSERT_TRUE(QFile::exists(first->OwnFile()));

    RecoveryStore second(Folder());
    EXPECT_NE(second.OwnFile(), first->OwnFile());
    EXPECT_TRUE(second.TakeOrphans().empty());

    // The first editor is gone, its file stays: now it is offered, to one editor only.
    const QString left = first->OwnFile();
    first.reset();
    const std::vector<QString> orphans = second.TakeOrphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_EQ(orphans[0], left);
    RecoveryStore third(Folder());
    EXPECT_TRUE(third.TakeOrphans().empty());

    // "Później" leaves it for the next start; "Odzyskaj" makes it the editor's own file.
    second.Release(left);
    ASSERT_EQ(third.TakeOrphans().size(), 1u);
    third.Adopt(left);
    EXPECT_FALSE(QFile::exists(left));
    EXPECT_EQ(third.Read(third.OwnFile()).Document, document.Data);
    EXPECT_TRUE(second.TakeOrphans().empty()); // third runs and holds it
}

TEST_F(Recovery, DiscardDeletesAndADamagedFileIsReported) {
    {
        RecoveryStore gone(Folder());
        WriteBytes(gone.OwnFile(), "to nie jest plik odzyskiwania");
    }
    RecoveryStore store(Folder());
    const std::vector<QString> orphans = store.TakeOrphans();
    ASSERT_EQ(orphans.size(), 1u);
    EXPECT_THROW(store.Read(orphans[0]), std::runtime_error);
    store.Discard(orphans[0]);
    EXPECT_EQ(RecoveryFiles(), QStringList{});
}

mode_t ModeOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

// Whatever was put under the recovery file's name (a link to another file, a second name of
// one) is replaced, never written through; the file holds the user's work and is the user's
// alone, in a folder that is the user's alone.
TEST_F(Recovery, TheStoreNeverWritesThroughALink) {
    const mode_t previous = ::umask(022);
    const QString victim = folder_.filePath(u"ofiara"_s);
    for (const bool symbolic : {true, false}) {
        SCOPED_TRACE(symbolic ? "a symbolic link" : "a hard link");
        WriteBytes(victim, "victim");
        RecoveryStore store(Folder());
        ASSERT_TRUE(store.Problem().isEmpty());
        EXPECT_EQ(ModeOf(Folder()), 0700u);
        const QByteArray own = QFile::encodeName(store.OwnFile());
        ASSERT_EQ(symbolic ? ::symlink(QFile::encodeName(victim).constData(), own.constData())
                           : ::link(QFile::encodeName(victim).constData(), own.constData()),
                  0);
        FakeDocument document;
        document.Data.Trains = {Train("1")};
        RecoveryWriter writer(store, document.Source());
        writer.DocumentChanged();
        writer.Flush();
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), "victim");
        EXPECT_EQ(store.Read(store.OwnFile()).Document, document.Data);
        struct stat info {};
        ASSERT_EQ(::lstat(own.constData(), &info), 0);
        EXPECT_TRUE(S_ISREG(info.st_mode) && info.st_nlink == 1);
        EXPECT_EQ(info.st_mode & 07777, 0600u);
    }
    ::umask(previous);
}

// A folder that is a link, or of another user, is not used: nothing is written there nor
// offered from there, and the store says why. A folder of the user open to others is made
// private.
TEST_F(Recovery, OnlyAPrivateFolderOfTheUserIsUsed) {
    const QString elsewhere = folder_.filePath(u"gdzie indziej"_s);
    ASSERT_TRUE(QDir().mkpath(elsewhere));
    ASSERT_EQ(::symlink(QFile::encodeName(elsewhere).constData(), QFile::encodeName(Folder()).constData()),
              0);
    {
        RecoveryStore store(Folder());
        EXPECT_FALSE(store.Problem().isEmpty());
        EXPECT_TRUE(store.Problem().contains(Folder())) << store.Problem().toStdString();
        EXPECT_TRUE(store.OwnFile().isEmpty());
        FakeDocument document;
        document.Data.Trains = {Train("1")};
        RecoveryWriter writer(store, document.Source());
        writer.DocumentChanged();
        writer.Flush();
        EXPECT_TRUE(store.TakeOrphans().empty());
    }
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{});

    ASSERT_TRUE(QFile::remove(Folder()));
    ASSERT_TRUE(QDir().mkpath(Folder()));
    ASSERT_EQ(::chmod(QFile::encodeName(Folder()).constData(), 0755), 0);
    {
        RecoveryStore store(Folder());
        EXPECT_TRUE(store.Problem().isEmpty());
        EXPECT_EQ(ModeOf(Folder()), 0700u);
    }
    if (::geteuid() == 0) {
        ASSERT_EQ(::chown(QFile::encodeName(Folder()).constData(), 65534, 65534), 0);
        RecoveryStore store(Folder());
        EXPECT_FALSE(store.Problem().isEmpty());
        EXPECT_TRUE(store.OwnFile().isEmpty());
    }
}

// At start the store removes the temporary files of recovery writes that were killed before
// their rename, and nothing else: not one whose write still runs, nor the files of others.
TEST_F(Recovery, TemporaryFilesOfKilledWritesAreRemovedAtStart) {
    ASSERT_TRUE(QDir().mkpath(Folder()));
    const QString prefix = Folder() + u"/.0b0e4a3c-5d2f-4e21-9a6b-3f1c2d4e5f60.odzysk."_s;
    const QStringList left = {prefix.section(u'/', -1) + u"abcd1234"_s};
    const QStringList kept = {prefix.section(u'/', -1) + u"heldbyme"_s, u".rozklad.roz.abcd1234"_s,
                              u"0b0e4a3c-5d2f-4e21-9a6b-3f1c2d4e5f60.odzysk"_s};
    for (const QString& name : left + kept)
        WriteBytes(QDir(Folder()).filePath(name), "x");
    const int held = ::open(QFile::encodeName(prefix + u"heldbyme"_s).constData(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX | LOCK_NB), 0);
    RecoveryStore store(Folder());
    ::close(held);
    for (const QString& name : left)
        EXPECT_FALSE(QFile::exists(QDir(Folder()).filePath(name))) << name.toStdString();
    for (const QString& name : kept)
        EXPECT_TRUE(QFile::exists(QDir(Folder()).filePath(name))) << name.toStdString();
}

// A link among the recovery files is never offered nor read through.
TEST_F(Recovery, ALinkIsNeverOffered) {
    const QString victim = folder_.filePath(u"ofiara.odzysk"_s);
    QString link;
    {
        RecoveryStore gone(Folder());
        link = gone.OwnFile();
        FakeDocument document;
        RecoveryWriter writer(gone, document.Source());
        writer.DocumentChanged();
        writer.Flush();
        ASSERT_TRUE(QFile::rename(gone.OwnFile(), victim));
        ASSERT_TRUE(QFile::link(victim, gone.OwnFile()));
    }
    RecoveryStore store(Folder());
    EXPECT_TRUE(store.TakeOrphans().empty());
    EXPECT_THROW(store.Read(link), std::runtime_error);
}

TEST_F(Recovery, AnOpenDocumentIsLockedForOtherEditors) {
    const QString file = folder_.filePath(u"rozklad.roz"_s);
    WriteBytes(file, "info Tw 2014 none none\r\n");
    RecoveryStore first(Folder());
    RecoveryStore second(Folder());
    EXPECT_FALSE(second.OpenElsewhere(file));
    first.LockDocument(file);
    EXPECT_TRUE(second.OpenElsewhere(file));
    // Another spelling of the same file is the same file.
    EXPECT_TRUE(second.OpenElsewhere(folder_.path() + u"/./rozklad.roz"_s));
    first.UnlockDocument();
    EXPECT_FALSE(second.OpenElsewhere(file));
}

// An editor that opened a file another one held takes the lock over once it is let go, so
// that a third editor is still told; letting it go itself ends the waiting.
TEST_F(Recovery, TheLockOfAFileOpenInTwoEditorsPassesToTheOneThatStays) {
    const QString file = folder_.filePath(u"rozklad.roz"_s);
    WriteBytes(file, "info Tw 2014 none none\r\n");
    RecoveryStore third(Folder());
    auto first = std::make_unique<RecoveryStore>(Folder());
    RecoveryStore second(Folder());
    first->LockDocument(file);
    second.LockDocument(file); // opened anyway
    EXPECT_TRUE(second.WaitsForDocumentLock());
    EXPECT_FALSE(second.RetryDocumentLock());
    first.reset(); // the first editor is closed
    EXPECT_TRUE(second.RetryDocumentLock());
    EXPECT_FALSE(second.WaitsForDocumentLock());
    EXPECT_TRUE(third.OpenElsewhere(file));
    second.UnlockDocument();
    EXPECT_FALSE(second.WaitsForDocumentLock());
    EXPECT_FALSE(second.RetryDocumentLock());
    EXPECT_FALSE(third.OpenElsewhere(file));
}

TEST_F(Recovery, WatchReportsEachNewContentOnceAndADeletion) {
    const QString file = folder_.filePath(u"rozklad.roz"_s);
    WriteBytes(file, "info Tw 2014 none none\r\n");
    FileWatch watch;
    watch.Watch(file, CurrentIdentity(NativePath(file)));
    QSignalSpy changed(&watch, &FileWatch::ChangedOnDisk);
    QSignalSpy removed(&watch, &FileWatch::Removed);

    // The same bytes again: nothing.
    WriteBytes(file, "info Tw 2014 none none\r\n");
    watch.CheckNow();
    EXPECT_EQ(changed.count(), 0);

    // Rewritten in place: noticed by the watch itself.
    WriteBytes(file, "info Kr 2014 none none\r\n");
    ASSERT_TRUE(WaitFor([&] { return changed.count() == 1; }));

    // Replaced by a rename, as editors save: the watch follows the new file.
    WriteBytes(file + u".tmp"_s, "info Ab 2014 none none\r\n");
    ASSERT_EQ(
        std::rename(QFile::encodeName(file + u".tmp"_s).constData(), QFile::encodeName(file).constData()), 0);
    ASSERT_TRUE(WaitFor([&] { return changed.count() == 2; }));
    WriteBytes(file, "info Xy 2014 none none\r\n");
    ASSERT_TRUE(WaitFor([&] { return changed.count() == 3; }));
    watch.CheckNow();
    EXPECT_EQ(changed.count(), 3); // each content once

    // What the editor saved itself is acknowledged and not reported.
    WriteBytes(file, "info Zz 2014 none none\r\n");
    watch.Acknowledge(CurrentIdentity(NativePath(file)));
    watch.CheckNow();
    EXPECT_EQ(changed.count(), 3);

    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(WaitFor([&] { return removed.count() == 1; }));
    EXPECT_EQ(changed.count(), 3);
}

// File times are coarse: a second write of the same size in the same tick keeps size, time and
// inode, and only the content tells.
TEST_F(Recovery, WatchReadsAFileWhoseTimeIsRecentEvenWithTheSameStat) {
    const QString file = folder_.filePath(u"rozklad.roz"_s);
    WriteBytes(file, "info Tw 2014 none none\r\n");
    FileWatch watch;
    const FileIdentity first = CurrentIdentity(NativePath(file));
    watch.Watch(file, first);
    QSignalSpy changed(&watch, &FileWatch::ChangedOnDisk);
    // Sets the modification time to the nanosecond, as one tick of the clock leaves it.
    const auto keepTime = [&](int64_t ns) {
        const timespec times[2] = {
            {0, UTIME_OMIT}, {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    };
    const int64_t firstTime = first.ModifiedNs;

    WriteBytes(file, "info Kr 2014 none none\r\n");
    keepTime(firstTime);
    watch.CheckNow();
    ASSERT_EQ(changed.count(), 1);

    // Touched to an old time: read once more, the same content, nothing reported.
    keepTime(firstTime - int64_t(3600) * 1000000000);
    watch.CheckNow();
    watch.CheckNow();
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
} // namespace roz

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
