// Watches the document's file for changes by other programs: written in place, replaced by a
// rename (the usual atomic save, which a plain file watch loses track of), or deleted.
#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QTimer>

#include "file/file_identity.h"

namespace roz {

class FileWatch : public QObject {
    Q_OBJECT
  public:
    explicit FileWatch(QObject* parent = nullptr);

    // Watches `file`, whose content is `identity` now (as loaded or saved); an empty name
    // stops watching.
    void Watch(const QString& file, const FileIdentity& identity);
    // The content the editor now knows the file to hold (after a save, or after the user was
    // asked about this version): no signal for it.
    void Acknowledge(const FileIdentity& identity) { known_ = identity; }
    const QString& File() const { return file_; }

    // Checks at once (tests; the watcher's own signals end here too after a short pause that
    // lets a writer finish).
    void CheckNow();

  signals:
    // The file holds content the editor has not seen; `identity` is that content.
    void ChangedOnDisk(const roz::FileIdentity& identity);
    // The file is gone (deleted or moved away).
    void Removed();

  private:
    void Rewatch();

    QFileSystemWatcher watcher_;
    QTimer settle_;
    QString file_;
    FileIdentity known_;
    bool removedReported_ = false;
};

} // namespace roz
