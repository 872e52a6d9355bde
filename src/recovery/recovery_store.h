// Where recovery files live and who owns them: one file per running editor in the user's
// application data folder, each guarded by a lock file that the running editor holds; the
// files of editors that are no longer running wait there to be offered.
#pragma once

#include <QLockFile>
#include <QString>
#include <memory>
#include <vector>

#include "file/recovery_format.h"

namespace roz {

class RecoveryStore {
  public:
    // <the user's state folder>/<application name>/odzyskiwanie: ~/.local/state/zevo-rozklad/odzyskiwanie.
    static QString DefaultFolder();

    // Takes a new recovery file name and its lock in `folder` (created when missing, private to
    // the user), after removing the temporary files of recovery writes that were killed. A
    // folder that is a symbolic link or belongs to another user is not used: no recovery file is
    // written or offered, and Problem says why. Nothing is written until Write.
    explicit RecoveryStore(const QString& folder = DefaultFolder());
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore&) = delete;
    RecoveryStore& operator=(const RecoveryStore&) = delete;

    const QString& Folder() const { return folder_; }
    // Why the folder is not used (Polish), or empty.
    const QString& Problem() const { return problem_; }
    // This editor's recovery file; empty when the folder is not used.
    const QString& OwnFile() const { return ownFile_; }
    bool Locked() const { return ownLock_ && ownLock_->isLocked(); }

    // The recovery files of editors that are no longer running, oldest first. Each is locked
    // by this store until Adopt, Discard or Release, so that no other editor offers it too.
    std::vector<QString> TakeOrphans();
    // Reads an orphan; throws std::runtime_error (Polish) when it cannot be read or is damaged
    // (a symbolic link is never followed).
    RecoveredDocument Read(const QString& file) const;
    // The orphan becomes this editor's recovery file (it is its document now).
    void Adopt(const QString& file);
    // The orphan is deleted ("Odrzuć").
    void Discard(const QString& file);
    // The orphan stays for a later start ("Później").
    void Release(const QString& file);

    // A running editor holds a lock for the file it has open, so that a second editor opening
    // it is told. True when another running editor holds the lock of this file now.
    bool OpenElsewhere(const QString& documentFile) const;
    // This editor has the file open now (it holds the lock unless another editor does); the
    // lock of the file it had open before is let go.
    void LockDocument(const QString& documentFile);
    void UnlockDocument();
    // The file open here was locked by another editor: once that one lets it go (closes, opens
    // another file, or stopped without saying so), this editor takes the lock over, so that a
    // third editor is still told. RetryDocumentLock tries once; true when the lock is held now.
    bool WaitsForDocumentLock() const { return !documentLock_ && !documentLockPath_.isEmpty(); }
    bool RetryDocumentLock();

  private:
    bool UseFolder();
    QString LockFileOf(const QString& file) const;
    QString DocumentLockOf(const QString& documentFile) const;

    QString folder_;
    QString problem_;
    QString ownFile_;
    std::unique_ptr<QLockFile> ownLock_;
    std::vector<std::pair<QString, std::unique_ptr<QLockFile>>> orphanLocks_;
    std::unique_ptr<QLockFile> documentLock_;
    QString documentLockPath_;
};

} // namespace roz
