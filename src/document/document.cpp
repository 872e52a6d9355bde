// The document: its data, loading and saving marks, and the commands pushed on its history.
#include "document/document.h"

#include "document/document_commands.h"
#include "model/list_operations.h"

namespace roz {

QString HeaderFieldLabel(HeaderField field) {
    switch (field) {
    case HeaderField::Station:
        return QStringLiteral("post.:");
    case HeaderField::Year:
        return QStringLiteral("rok:");
    case HeaderField::WeekStartDate:
        return QStringLiteral("dom. data pocz. tyg.:");
    case HeaderField::Author:
        return QStringLiteral("autor:");
    case HeaderField::Description:
        return QStringLiteral("opis:");
    }
    return {};
}

Document::Document(QObject* parent) : QObject(parent) {
    connect(&Stack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
}

// The commands refer to the document; they go before its data does.
Document::~Document() {
    Stack.blockSignals(true);
    Stack.clear();
}

const std::string& Document::HeaderValue(HeaderField field) const {
    switch (field) {
    case HeaderField::Station:
        return HeaderValues.Station;
    case HeaderField::Year:
        return HeaderValues.Year;
    case HeaderField::WeekStartDate:
        return HeaderValues.WeekStartDate;
    case HeaderField::Author:
        return HeaderValues.Author;
    case HeaderField::Description:
        break;
    }
    return HeaderValues.Description;
}

void Document::Announce(const DocumentChange& change) {
    if (change.Show && IsTrainPosition(TrainRecords, *change.Show)) Current = *change.Show;
    emit Changed(change);
}

void Document::SetCurrentTrain(int32_t position) {
    if (!IsTrainPosition(TrainRecords, position) || position == Current) return;
    Current = position;
    DocumentChange change;
    change.What = DocumentChange::Scope::CurrentTrain;
    change.First = change.Last = position;
    emit Changed(change);
}

void Document::Load(Timetable timetable, const QString& fileName) {
    // The history refers to the old trains: it goes first, and it starts clean.
    Stack.clear();
    Stack.setClean(); // clear() leaves an empty history as it was
    TrainRecords = std::move(timetable.Trains);
    HeaderValues = std::move(timetable.Header);
    ++HeaderEditSerial;
    DocumentChange change;
    change.What = DocumentChange::Scope::Everything;
    change.Last = int32_t(TrainRecords.size()) - 1;
    emit Changed(change);
    if (File != fileName) {
        File = fileName;
        emit FileNameChanged(File);
    }
}

void Document::MarkSaved(const QString& fileName) {
    Stack.setClean();
    ++HeaderEditSerial; // typing on after a save is a step of its own
    if (File != fileName) {
        File = fileName;
        emit FileNameChanged(File);
    }
}

void Document::AddTrain(TTrain train) {
    Stack.push(MakeAddCommand(*this, AddPosition(TrainRecords, Current), std::move(train)).release());
}

bool Document::UpdateTrain(TTrain train) {
    if (!IsTrainPosition(TrainRecords, Current)) return false;
    Stack.push(MakeUpdateCommand(*this, Current, std::move(train)).release());
    return true;
}

bool Document::DeleteTrain() {
    if (!IsTrainPosition(TrainRecords, Current)) return false;
    Stack.push(MakeDeleteCommand(*this, Current).release());
    return true;
}

bool Document::MoveTrainUp() {
    if (Current <= 0 || !IsTrainPosition(TrainRecords, Current)) return false;
    Stack.push(MakeMoveCommand(*this, Current, Current - 1).release());
    return true;
}

bool Document::MoveTrainDown() {
    if (!IsTrainPosition(TrainRecords, Current) || !IsTrainPosition(TrainRecords, Current + 1)) return false;
    Stack.push(MakeMoveCommand(*this, Current, Current + 1).release());
    return true;
}

void Document::SortByRelation() {
    Stack.push(MakeSortCommand(*this, false).release());
}

void Document::SortByTime() {
    Stack.push(MakeSortCommand(*this, true).release());
}

void Document::SetHeaderValue(HeaderField field, std::string value) {
    if (HeaderValue(field) == value) return;
    Stack.push(MakeHeaderCommand(*this, field, std::move(value)).release());
}

void Document::EndHeaderEdit() {
    ++HeaderEditSerial;
}

std::size_t Document::HistoryBytes() const {
    std::size_t bytes = 0;
    for (int i = 0; i < Stack.count(); ++i)
        bytes += static_cast<const DocumentCommand*>(Stack.command(i))->Bytes();
    return bytes;
}

} // namespace roz
