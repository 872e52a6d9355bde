// The watch follows both the file and its folder: a rename over the file replaces the inode the
// file watch was following, and only the folder's change tells that a new one took its place.
#include "recovery/file_watch.h"

#include <QFile>
#include <QFileInfo>
#include <filesystem>

namespace roz {

namespace {

// Writers that save in several steps get this long to finish before the file is read.
constexpr int kSettleMs = 200;

std::filesystem::path NativePath(const QString& file) {
    return std::filesystem::path(QFile::encodeName(file).toStdString());
}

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
    const FileIdentity now = CurrentIdentity(NativePath(file_));
    if (!now.Exists) {
        if (!QFileInfo::exists(file_) && !removedReported_ && known_.Exists) {
            removedReported_ = true;
            emit Removed();
        }
        return;
    }
    removedReported_ = false;
    if (now.Size == known_.Size && now.Hash == known_.Hash && known_.Exists) return;
    known_ = now;
    emit ChangedOnDisk(now);
}

} // namespace roz
