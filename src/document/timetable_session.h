// The open timetable as one object below the windows: the document, the file it came from (its
// name and its identity on disk, each kept here only), reading and writing that file with the
// questions that go with it, the lock that tells a second editor the file is open here, the
// watch over the file and the recovery file kept after every change. The main window is a view
// of it; the tests drive it without widgets.
#pragma once

#include <QObject>
#include <QString>
#include <string>
#include <vector>

#include "document/document.h"
#include "file/file_identity.h"
#include "model/train.h"
#include "recovery/recovery_writer.h"

class QTimer;

namespace roz {

class FileWatch;
class RecoveryStore;

// What the open timetable asks or tells the user; the editor answers through its dialogs.
class SessionQuestions {
  public:
    virtual ~SessionQuestions() = default;
    // A plain message box with an OK button.
    virtual void Message(const QString& text) = 0;
    // A question with the buttons Yes and No; true only for Yes.
    virtual bool Question(const QString& text, const QString& caption) = 0;
};

// A timetable file read whole, not yet taken by the document.
struct LoadedFile {
    Timetable Content;
    FileIdentity Identity;
    // The stations its header lines passed through, in order (the route box looks them up).
    std::vector<std::string> Stations;
};

class TimetableSession : public QObject {
    Q_OBJECT
  public:
    explicit TimetableSession(SessionQuestions& questions, QObject* parent = nullptr);
    ~TimetableSession() override;

    Document& Doc() { return *doc_; }
    const Document& Doc() const { return *doc_; }
    // The file the document was loaded from or last saved to; empty for a new document.
    const QString& FileName() const { return doc_->FileName(); }
    // That file as it was loaded or last saved: a save over it asks first when another program
    // has changed it since.
    const FileIdentity& FileState() const { return fileState_; }
    // Whether the name is the file the document was loaded from or last saved to.
    bool IsDocumentFile(const QString& fileName) const;

    // Reads the file whole; throws (with the message the user must see) when it cannot.
    static LoadedFile ReadFile(const QString& fileName);
    // Replaces the document by a file read whole and follows that file.
    void Take(LoadedFile read, const QString& fileName);
    // False when another editor holds the file and the user chose not to open it anyway.
    bool MayOpen(const QString& fileName);
    // The write of a save, once the checks passed: the question before overwriting an existing
    // file, then the one about a file another program changed since it was loaded, then the
    // atomic write. False when the user declined; throws when the write fails.
    bool Write(const QString& fileName, const std::string& text);

    // The recovery file kept current after every change (main() and the tests that want it turn
    // it on); the document's file gets its lock from then on.
    void EnableRecovery(RecoveryStore& store, int delayMs = RecoveryWriter::kDelayMs);
    RecoveryStore* Recovery() const { return recovery_; }
    RecoveryWriter* Writer() const { return writer_; }
    FileWatch* Watch() const { return watch_; }
    // A recovered document becomes this one: unsaved, as it was when its editor stopped, with
    // the file as that editor knew it.
    void TakeRecovered(Timetable document, const QString& fileName, const FileIdentity& fileState);
    // Closing: without unsaved changes there is nothing to recover; with changes the user chose
    // not to save, the recovery file stays, up to date, for the next start.
    void FinishOnClose();

  signals:
    // Another program changed the file and the user chose to load its new version.
    void ReloadChosen(const QString& fileName);
    // Another program changed the file (whatever the user answers): a comparison made before
    // no longer holds.
    void FileChangedOnDisk();

  private:
    void FollowFile();
    void AskAboutChangedFile();
    void TellRemovedFile();

    SessionQuestions& questions_;
    Document* doc_ = nullptr;
    FileIdentity fileState_;
    RecoveryStore* recovery_ = nullptr;
    RecoveryWriter* writer_ = nullptr;
    FileWatch* watch_ = nullptr;
    // While another editor holds the lock of the open file: tries every few seconds to take it.
    QTimer* lockRetry_ = nullptr;
    bool askingAboutFile_ = false;
    bool takingRecovered_ = false;
};

} // namespace roz
