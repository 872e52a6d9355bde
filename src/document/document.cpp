// The document: its data, loading and saving marks, and the commands pushed on its history.
#include "document/document.h"

#include "document/document_commands.h"
#include "model/list_operations.h"

namespace roz {

// The caption is read as Latin-1, so each byte of it becomes the character with the same code.
QString HeaderFieldLabel(HeaderField field) {
    return QString::fromLatin1(HeaderFieldOf(field).Caption);
}

Document::Document(QObject* parent) : QObject(parent) {
    // Modified() and this signal both come from the history's clean state: a push, undo or redo
    // that moves away from the clean index, or back to it, emits the opposite flag.
    connect(&history_, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
}

// The commands refer to the document; they go before its data does.
Document::~Document() {
    // With the signals blocked, clearing the commands sends no ModifiedChanged to observers of a
    // document that is being destroyed.
    history_.blockSignals(true);
    history_.clear();
}

const std::string& Document::HeaderValue(HeaderField field) const {
    // The field's table entry holds a pointer to the member of header_ that stores it, so every
    // field is read through this one line.
    return header_.*HeaderFieldOf(field).Value;
}

void Document::Announce(const DocumentChange& change) {
    // Only an existing position becomes current. A missing Show, or one past the end, leaves
    // current_ unchanged, and the observers are told in either case.
    if (change.Show && IsTrainPosition(trains_, *change.Show)) current_ = *change.Show;
    emit Changed(change);
}

void Document::SetCurrentTrain(int32_t position) {
    // With 5 trains, position 5 returns here without a signal, and so does selecting the train
    // that is already current.
    if (!IsTrainPosition(trains_, position) || position == current_) return;
    current_ = position;
    DocumentChange change;
    change.What = DocumentChange::Scope::CurrentTrain;
    change.First = change.Last = position;
    emit Changed(change);
}

void Document::Load(Timetable timetable, const QString& fileName) {
    // The history refers to the old trains: it goes first, and it starts clean.
    history_.clear();
    history_.setClean(); // clear() leaves an empty history as it was
    trains_ = std::move(timetable.Trains);
    header_ = std::move(timetable.Header);
    // Header commands pushed after the load get a new serial, so none of them merges with an
    // earlier one.
    ++headerEditSerial_;
    DocumentChange change;
    change.What = DocumentChange::Scope::Everything;
    // With an empty timetable, First 0 and Last -1 give an empty range.
    change.Last = int32_t(trains_.size()) - 1;
    emit Changed(change);
    if (fileName_ != fileName) {
        fileName_ = fileName;
        emit FileNameChanged(fileName_);
    }
}

void Document::MarkSaved(const QString& fileName) {
    history_.setClean();
    ++headerEditSerial_; // typing on after a save is a step of its own
    if (fileName_ != fileName) {
        fileName_ = fileName;
        emit FileNameChanged(fileName_);
    }
}

void Document::AddTrain(TTrain train) {
    // AddPosition works out the new train's place from current_. QUndoStack::push runs the
    // command's redo at once and takes ownership of the released pointer.
    history_.push(MakeAddCommand(*this, AddPosition(trains_, current_), std::move(train)).release());
}

bool Document::UpdateTrain(TTrain train) {
    if (!IsTrainPosition(trains_, current_)) return false;
    history_.push(MakeUpdateCommand(*this, current_, std::move(train)).release());
    return true;
}

bool Document::DeleteTrain() {
    if (!IsTrainPosition(trains_, current_)) return false;
    history_.push(MakeDeleteCommand(*this, current_).release());
    return true;
}

bool Document::MoveTrainUp() {
    // Without the first check, the first train would be exchanged with position -1.
    if (current_ <= 0 || !IsTrainPosition(trains_, current_)) return false;
    history_.push(MakeMoveCommand(*this, current_, current_ - 1).release());
    return true;
}

bool Document::MoveTrainDown() {
    // The train below must exist too: with 3 trains and current 2, position 3 is not a train, so
    // nothing is pushed.
    if (!IsTrainPosition(trains_, current_) || !IsTrainPosition(trains_, current_ + 1)) return false;
    history_.push(MakeMoveCommand(*this, current_, current_ + 1).release());
    return true;
}

void Document::SortByRelation() {
    history_.push(MakeSortCommand(*this, false).release());
}

void Document::SortByTime() {
    history_.push(MakeSortCommand(*this, true).release());
}

void Document::SetHeaderValue(HeaderField field, std::string value) {
    // An unchanged value pushes nothing, so a box that gets and loses the focus without typing
    // adds no step.
    if (HeaderValue(field) == value) return;
    history_.push(MakeHeaderCommand(*this, field, std::move(value)).release());
}

void Document::EndHeaderEdit() {
    // Later SetHeaderValue calls carry the new serial, which HeaderCommand::mergeWith compares, so
    // they start a new step.
    ++headerEditSerial_;
}

std::size_t Document::HistoryBytes() const {
    std::size_t bytes = 0;
    // The cast relies on every command on history_ being a DocumentCommand, and every push in this
    // class passes one made by a Make...Command function.
    for (int i = 0; i < history_.count(); ++i)
        bytes += static_cast<const DocumentCommand*>(history_.command(i))->Bytes();
    return bytes;
}

} // namespace roz
