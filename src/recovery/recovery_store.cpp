// Recovery files and their locks. A lock whose process is gone is stale at once (QLockFile
// checks the process id), never by age: a recovery file may be kept for days by a running editor.
#include "recovery/recovery_store.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <algorithm>
#include <filesystem>

#include "file/atomic_file.h"
#include "qtcore/file_names.h"

using namespace Qt::StringLiterals;

namespace roz {

namespace {

constexpr auto kSuffix = ".odzysk";

std::unique_ptr<QLockFile> TryLock(const QString& path) {
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) return nullptr;
    return lock;
}

} // namespace

QString RecoveryStore::DefaultFolder() {
    // The user's state folder, as the XDG rules name it: $XDG_STATE_HOME when it is an absolute
    // path, else ~/.local/state. Qt's own name for it comes only in later versions.
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!QDir::isAbsolutePath(state)) state = QDir::homePath() + u"/.local/state"_s;
    return QDir(state).filePath(QCoreApplication::applicationName() + u"/odzyskiwanie"_s);
}

RecoveryStore::RecoveryStore(const QString& folder) : folder_(folder) {
    QDir().mkpath(folder_);
    QFile::setPermissions(folder_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    // A fresh name each start: the lock is what tells whose file it is.
    for (int attempt = 0; attempt < 8 && !Locked(); ++attempt) {
        ownFile_ = QDir(folder_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix);
        ownLock_ = TryLock(LockFileOf(ownFile_));
    }
}

RecoveryStore::~RecoveryStore() {
    for (auto& [file, lock] : orphanLocks_)
        lock->unlock();
}

QString RecoveryStore::LockFileOf(const QString& file) const {
    return file + u".lock"_s;
}

std::vector<QString> RecoveryStore::TakeOrphans() {
    const QFileInfoList entries = QDir(folder_).entryInfoList({u"*"_s + kSuffix}, QDir::Files | QDir::Hidden,
                                                              QDir::Time | QDir::Reversed);
    std::vector<QString> orphans;
    for (const QFileInfo& entry : entries) {
        const QString file = entry.absoluteFilePath();
        if (file == ownFile_) continue;
        if (std::any_of(orphanLocks_.begin(), orphanLocks_.end(),
                        [&](const auto& held) { return held.first == file; }))
            continue;
        if (auto lock = TryLock(LockFileOf(file))) {
            orphanLocks_.emplace_back(file, std::move(lock));
            orphans.push_back(file);
        }
    }
    return orphans;
}

RecoveredDocument RecoveryStore::Read(const QString& file) const {
    return ParseRecoveryText(ReadWholeFile(FileNamePath(file)));
}

void RecoveryStore::Release(const QString& file) {
    auto held = std::find_if(orphanLocks_.begin(), orphanLocks_.end(),
                             [&](const auto& h) { return h.first == file; });
    if (held == orphanLocks_.end()) return;
    held->second->unlock();
    orphanLocks_.erase(held);
}

void RecoveryStore::Discard(const QString& file) {
    QFile::remove(file);
    Release(file);
}

void RecoveryStore::Adopt(const QString& file) {
    // A rename keeps the recovered document on disk at every moment.
    std::error_code error;
    std::filesystem::rename(FileNamePath(file), FileNamePath(ownFile_), error);
    Release(file);
}

QString RecoveryStore::DocumentLockOf(const QString& documentFile) const {
    const QFileInfo info(documentFile);
    const QString canonical = info.canonicalFilePath();
    const QByteArray key = QFile::encodeName(canonical.isEmpty() ? info.absoluteFilePath() : canonical);
    const QByteArray digest = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return QDir(folder_).filePath(u"otwarty-"_s + QString::fromLatin1(digest) + u".lock"_s);
}

bool RecoveryStore::OpenElsewhere(const QString& documentFile) const {
    const QString path = DocumentLockOf(documentFile);
    if (documentLock_ && documentLockPath_ == path) return false; // this editor's own
    return TryLock(path) == nullptr;
}

void RecoveryStore::LockDocument(const QString& documentFile) {
    const QString path = DocumentLockOf(documentFile);
    if (documentLock_ && documentLockPath_ == path) return;
    UnlockDocument();
    documentLock_ = TryLock(path);
    documentLockPath_ = path;
}

void RecoveryStore::UnlockDocument() {
    documentLock_.reset();
    documentLockPath_.clear();
}

bool RecoveryStore::RetryDocumentLock() {
    if (WaitsForDocumentLock()) documentLock_ = TryLock(documentLockPath_);
    return documentLock_ != nullptr;
}

} // namespace roz
