// The timetable being edited: the trains, the header, the current train, the file name and the
// history of changes. Every change is a command on the history; observers learn what changed
// from one signal, the same for a command, its undo and its redo.
#pragma once

#include <QObject>
#include <QString>
#include <QUndoStack>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/header_fields.h"
#include "model/train.h"

namespace roz {

// What one change of the document touched.
struct DocumentChange {
    enum class Scope {
        CurrentTrain, // only which train is current (a selection, no change of the data)
        Trains,       // some trains, see Edit, First and Last
        Header,       // one header value, see Field
        Everything,   // a load: the trains and the whole header
    };
    enum class Edit {
        Replaced,  // positions First to Last hold other records
        Inserted,  // the train at First is new; the ones after it moved down by one
        Removed,   // the train that was at First is gone; the ones after it moved up by one
        Reordered, // any position may hold another train (a sort)
    };
    Scope What = Scope::Everything;
    Edit Trains = Edit::Reordered;
    int32_t First = 0;
    int32_t Last = -1;
    HeaderField Field = HeaderField::Station;
    // The train the change made current, which the editor shows; nothing leaves the editor as
    // it is (a load, "Aktualizuj" itself, removing the last train).
    std::optional<int32_t> Show;
    // Replaced at one position, or Removed: the record that left position First, so that a
    // follower can take back what it made of it. Valid while the signal is delivered.
    const TTrain* Before = nullptr;
};

class Document : public QObject {
    Q_OBJECT
  public:
    explicit Document(QObject* parent = nullptr);
    ~Document() override;

    const TrainVector& Trains() const { return trains_; }
    const TimetableHeader& Header() const { return header_; }
    const std::string& HeaderValue(HeaderField field) const;
    // May be at or past the end of the list (after a load or after deleting the last train).
    int32_t CurrentTrain() const { return current_; }
    const QString& FileName() const { return fileName_; }
    // Unsaved changes: the history is away from the state last loaded or saved.
    bool Modified() const { return !history_.isClean(); }
    QUndoStack& History() { return history_; }

    // Selecting a train is no change of the document: only an existing position is taken.
    void SetCurrentTrain(int32_t position);

    // Replaces the trains and the header by a file's and starts a new, empty history. The
    // current train stays as it was.
    void Load(Timetable timetable, const QString& fileName);
    // A write of the document completed: this state has nothing left to save.
    void MarkSaved(const QString& fileName);

    // The commands; each one is a step of the history. Those returning bool push nothing and
    // return false when there is nothing to do (no current train, the start or end of the list).
    void AddTrain(TTrain train); // after the current train
    bool UpdateTrain(TTrain train);
    bool DeleteTrain();
    bool MoveTrainUp();
    bool MoveTrainDown();
    void SortByRelation(); // always a step, even when nothing moved
    void SortByTime();
    // Typing into one header box is one step until EndHeaderEdit (the box lost the focus).
    void SetHeaderValue(HeaderField field, std::string value);
    void EndHeaderEdit();

    // Heap bytes held by the commands of the history.
    std::size_t HistoryBytes() const;

  signals:
    void Changed(const roz::DocumentChange& change);
    void ModifiedChanged(bool modified);
    void FileNameChanged(const QString& fileName);

  private:
    friend class DocumentEditor;
    void Announce(const DocumentChange& change);

    TrainVector trains_;
    TimetableHeader header_;
    int32_t current_ = 0;
    QString fileName_;
    QUndoStack history_;
    int headerEditSerial_ = 0;
};

// The caption naming a header value for the user: "post.:", "rok:", ...
QString HeaderFieldLabel(HeaderField field);

} // namespace roz
