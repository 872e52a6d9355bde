// The watch follows both the file and its folder: a rename over the file replaces the inode the
// file watch was following, and only the folder's change tells that a new one took its place.
#include "recovery/file_watch.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <filesystem>

#include "qtcore/file_names.h"

namespace roz {

namespace {

// Writers that save in several steps get this long to finish before the file is read.
constexpr int kSettleMs = 200;
// How old a file's time must be before an equal size, time and inode mean equal content.
constexpr int64_t kSettledNs = 2'000'000'000;

} // namespace

FileWatch::FileWatch(QObject* parent) : QObject(parent) {
    settle_.setSingleShot(true);
    settle_.setInterval(kSettleMs);
    connect(&settle_, &QTimer::timeout, this, &FileWatch::CheckNow);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { settle_.start(); });
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { settle_.start(); });
}

void FileWatch::Watch(const QString& file, const FileIdentity& identity) {
    if (!watcher_.files().isEmpty()) watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty()) watcher_.removePaths(watcher_.directories());
    settle_.stop();
    file_ = file;
    known_ = identity;
    removedReported_ = false;
    if (file_.isEmpty()) return;
    watcher_.addPath(QFileInfo(file_).absolutePath());
    Rewatch();
}

void FileWatch::Rewatch() {
    if (!file_.isEmpty() && watcher_.files().isEmpty() && QFileInfo::exists(file_)) watcher_.addPath(file_);
}

void FileWatch::CheckNow() {
    if (file_.isEmpty()) return;
    Rewatch();
    // Every change in the folder ends here: a file not written since it was last read is not
    // read again (at 100 000 trains that would hold the window for tens of milliseconds). Only
    // a time some seconds old tells that, as file times are coarse: a second write of the same
    // size within the same tick keeps size, time and inode.
    const FileIdentity stat = StatIdentity(FileNamePath(file_));
    const int64_t nowNs = QDateTime::currentMSecsSinceEpoch() * 1000000;
    if (known_.Exists && SameStat(stat, known_) && nowNs - stat.ModifiedNs > kSettledNs) return;
    const FileIdentity now = CurrentIdentity(FileNamePath(file_));
    if (!now.Exists) {
        if (!QFileInfo::exists(file_) && !removedReported_ && known_.Exists) {
            removedReported_ = true;
            emit Removed();
        }
        return;
    }
    removedReported_ = false;
    const bool sameContent = known_.Exists && now.Size == known_.Size && now.Hash == known_.Hash;
    known_ = now; // a touch or a copy of the same bytes: remembered, so it is not read again
    if (!sameContent) emit ChangedOnDisk(now);
}

} // namespace roz
