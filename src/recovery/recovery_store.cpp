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

#include <sys/stat.h>
#include <unistd.h>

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
    if (!UseFolder()) return;
    // What a recovery write killed before its rename left is no editor's work: the whole
    // document is in the recovery file beside it, or was never kept.
    RemoveLeftTemporaryFiles(FileNamePath(folder_),
                             [](std::string_view target) { return target.ends_with(kSuffix); });
    // A fresh name each start: the lock is what tells whose file it is.
    for (int attempt = 0; attempt < 8 && !Locked(); ++attempt) {
        ownFile_ = QDir(folder_).filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) + kSuffix);
        ownLock_ = TryLock(LockFileOf(ownFile_));
    }
}

// The folder holds the user's work: created private, and used only when it is the user's own
// folder and not a link that could lead the writes elsewhere.
bool RecoveryStore::UseFolder() {
    const std::filesystem::path path = FileNamePath(folder_);
    std::error_code ignored;
    std::filesystem::create_directories(path.parent_path(), ignored);
    ::mkdir(path.c_str(), 0700);
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid() ||
        ((info.st_mode & 077) != 0 && ::chmod(path.c_str(), 0700) != 0)) {
        problem_ = u"Praca nie b\u0119dzie chroniona na wypadek awarii: folder plik\u00F3w odzyskiwania "
                   u"\u201E%1\u201D nie jest prywatnym folderem u\u017Cytkownika."_s.arg(folder_);
        return false;
    }
    return true;
}

RecoveryStore::~RecoveryStore() {
    for (auto& [file, lock] : orphanLocks_)
        lock->unlock();
}

QString RecoveryStore::LockFileOf(const QString& file) const {
    return file + u".lock"_s;
}

std::vector<QString> RecoveryStore::TakeOrphans() {
    std::vector<QString> orphans;
    if (!problem_.isEmpty()) return orphans;
    const QFileInfoList entries = QDir(folder_).entryInfoList(
        {u"*"_s + kSuffix}, QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDir::Time | QDir::Reversed);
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
    return ParseRecoveryText(ReadWholeFileNotLinked(FileNamePath(file)));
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
