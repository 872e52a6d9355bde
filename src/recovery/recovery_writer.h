// Keeps the recovery file current: at most about two seconds after a change of the document
// it is taken in slices on the window's thread (no slice longer than a few milliseconds) and
// written atomically on a worker thread; a save, a load or a clean close removes it.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

#include "file/file_identity.h"
#include "model/train.h"
#include "recovery/recovery_store.h"

namespace roz {

class RecoveryWriter : public QObject {
    Q_OBJECT
  public:
    // What the writer reads of the document, always on the window's thread.
    struct Source {
        std::function<const TrainVector&()> Trains;
        std::function<TimetableHeader()> Header;
        std::function<QString()> FileName;
        // The file as loaded or last saved; none given, nothing is known of it.
        std::function<FileIdentity()> FileState = {};
    };

    // How long after the first of a series of changes the document is taken.
    static constexpr int kDelayMs = 1000;
    // The longest a slice of taking the document may run on the window's thread.
    static constexpr int kSliceMs = 4;

    RecoveryWriter(RecoveryStore& store, Source source, int delayMs = kDelayMs, QObject* parent = nullptr);
    ~RecoveryWriter() override; // waits for a write under way

    // The document changed: a recovery file is due.
    void DocumentChanged();
    // The document is in its file now (saved or loaded), or the window closes without unsaved
    // changes: no recovery file.
    void DocumentSaved();
    // Waits until nothing is due or under way (for a closing window and for tests).
    void Flush();

  signals:
    // A recovery file was written (on the window's thread, after the worker finished).
    void Written();

  private:
    void StartTaking();
    void TakeSlice();
    void Enqueue(std::function<void()> task);

    RecoveryStore& store_;
    Source source_;
    QTimer delay_;
    QTimer slice_;
    QThreadPool worker_; // one thread: writes and removals stay in order

    bool taking_ = false;
    bool restart_ = false;
    size_t taken_ = 0;
    std::string text_;
};

} // namespace roz
