// The commands of the history: "Dodaj", "Aktualizuj", "Usuń", "Do góry", "Na dół", the two
// sorts and the edit of a header value. Each names its step for the history window.
#include "document/document_commands.h"

#include "document/packed_order.h"
#include "file/tokens.h"
#include "model/list_operations.h"
#include "qtcore/cp1250.h"

namespace roz {

namespace {

using Scope = DocumentChange::Scope;
using Edit = DocumentChange::Edit;

// Before defaults to null. Callers pass it only for a removal or a one-position replacement,
// pointing at a record the command itself keeps.
DocumentChange TrainsChange(Edit edit, int32_t first, int32_t last, std::optional<int32_t> show,
                            const TTrain* before = nullptr) {
    DocumentChange change;
    change.Before = before;
    change.What = Scope::Trains;
    change.Trains = edit;
    change.First = first;
    change.Last = last;
    change.Show = show;
    return change;
}

// A long text counts one byte more than its length, for the terminating byte: a text one byte over
// kShortBytes counts kShortBytes + 2.
std::size_t TextBytes(const TrainText& text) {
    // Short texts live inside the record.
    return text.size() > TrainText::kShortBytes ? text.size() + 1 : 0;
}

// The step name is UTF-8 (it may hold Polish letters), while the train number is a code page 1250
// byte string. The two are joined with one space, as in "Usuń 1234".
QString Step(const char* name, std::string_view number) {
    return QString::fromUtf8(name) + QLatin1Char(' ') + FromCp1250(number);
}

// A value as the history window names it: long texts cut, an empty one shown as such.
QString Shown(const std::string& value) {
    // QString::size counts UTF-16 units, so a 40-character value becomes its first 31 characters
    // plus the ellipsis character, 32 in all.
    constexpr int longest = 32;
    QString text = FromCp1250(value);
    if (text.isEmpty()) return QStringLiteral("(puste)");
    if (text.size() > longest) text = text.left(longest - 1) + QChar(0x2026);
    return text;
}

class AddCommand : public DocumentCommand {
  public:
    // before_ is read when the command is built, before push runs redo, so it is the position that
    // was current before the insertion.
    AddCommand(Document& document, int32_t position, TTrain train)
        : DocumentCommand(document), position_(position), before_(document.CurrentTrain()),
          train_(std::move(train)) {
        setText(Step("Dodaj", train_.Number));
    }
    void redo() override {
        // A copy is inserted, so the command keeps train_ for later redos and as the Before record
        // of its undo.
        InsertTrain(DocumentEditor::Trains(doc_), position_, train_);
        DocumentEditor::Announce(doc_, TrainsChange(Edit::Inserted, position_, position_, position_));
    }
    void undo() override {
        auto& trains = DocumentEditor::Trains(doc_);
        // QUndoStack undoes in the reverse order of redo, so position_ again holds the train that
        // redo inserted.
        trains.erase(trains.begin() + position_);
        // After the erase, before_ may name no train, for example when it was at or past the end.
        // Then nothing is shown and current_ keeps its value.
        const bool shown = IsTrainPosition(trains, before_);
        DocumentEditor::Announce(doc_, TrainsChange(Edit::Removed, position_, position_,
                                                    shown ? std::optional(before_) : std::nullopt, &train_));
    }
    std::size_t Bytes() const override { return sizeof(*this) + TrainHeapBytes(train_); }

  private:
    int32_t position_;
    int32_t before_; // the train current before, shown again by undo
    TTrain train_;
};

class UpdateCommand : public DocumentCommand {
  public:
    UpdateCommand(Document& document, int32_t position, TTrain train)
        : DocumentCommand(document), position_(position), before_(document.Trains()[std::size_t(position)]),
          after_(std::move(train)) {
        setText(Step("Aktualizuj", after_.Number));
    }
    void redo() override {
        DocumentEditor::Trains(doc_)[std::size_t(position_)] = after_;
        // The first time the editor already shows what was stored.
        const std::optional<int32_t> show = first_ ? std::nullopt : std::optional(position_);
        // Clearing the flag makes every later redo, after an undo, show position_, because the
        // editor then holds the before_ values.
        first_ = false;
        DocumentEditor::Announce(doc_, TrainsChange(Edit::Replaced, position_, position_, show, &before_));
    }
    void undo() override {
        // On undo, the record that leaves the position is after_, so after_ is passed as Before.
        // Redo passes before_.
        DocumentEditor::Trains(doc_)[std::size_t(position_)] = before_;
        DocumentEditor::Announce(doc_,
                                 TrainsChange(Edit::Replaced, position_, position_, position_, &after_));
    }
    std::size_t Bytes() const override {
        return sizeof(*this) + TrainHeapBytes(before_) + TrainHeapBytes(after_);
    }

  private:
    int32_t position_;
    TTrain before_;
    TTrain after_;
    bool first_ = true;
};

class DeleteCommand : public DocumentCommand {
  public:
    DeleteCommand(Document& document, int32_t position)
        : DocumentCommand(document), position_(position), train_(document.Trains()[std::size_t(position)]) {
        setText(Step("Usuń", train_.Number));
    }
    void redo() override {
        auto& trains = DocumentEditor::Trains(doc_);
        const DeleteResult result = roz::DeleteTrain(trains, position_);
        // With no train left nothing is shown: the editor keeps the deleted train's values.
        DocumentEditor::Announce(doc_,
                                 TrainsChange(Edit::Removed, position_, position_, result.Show, &train_));
    }
    void undo() override {
        InsertTrain(DocumentEditor::Trains(doc_), position_, train_);
        DocumentEditor::Announce(doc_, TrainsChange(Edit::Inserted, position_, position_, position_));
    }
    std::size_t Bytes() const override { return sizeof(*this) + TrainHeapBytes(train_); }

  private:
    int32_t position_;
    TTrain train_;
};

class MoveCommand : public DocumentCommand {
  public:
    MoveCommand(Document& document, int32_t from, int32_t to)
        : DocumentCommand(document), from_(from), to_(to) {
        // The text names the train at `from` as the command is built, which is the train that
        // moves: "Do góry" when it goes to a lower position.
        setText(Step(to < from ? "Do góry" : "Na dół", document.Trains()[std::size_t(from)].Number));
    }
    void redo() override { Exchange(to_); }
    void undo() override { Exchange(from_); }
    std::size_t Bytes() const override { return sizeof(*this) + 0; }

  private:
    // A swap is its own inverse, so redo and undo run the same exchange and differ only in the
    // position shown: to_ where the train went, from_ where it came back. Moving 4 to 3 reports
    // First 3 and Last 4.
    void Exchange(int32_t show) {
        auto& trains = DocumentEditor::Trains(doc_);
        std::swap(trains[std::size_t(from_)], trains[std::size_t(to_)]);
        DocumentEditor::Announce(
            doc_, TrainsChange(Edit::Replaced, std::min(from_, to_), std::max(from_, to_), show));
    }
    int32_t from_;
    int32_t to_;
};

class SortCommand : public DocumentCommand {
  public:
    SortCommand(Document& document, bool byTime)
        : DocumentCommand(document), byTime_(byTime), current_(document.CurrentTrain()) {
        setText(QString::fromUtf8(byTime ? "Sortuj (T)" : "Sortuj (R)"));
    }
    void redo() override {
        auto& trains = DocumentEditor::Trains(doc_);
        if (!sorted_) {
            // Only the first redo sorts. It sorts the trains in place and keeps the order
            // returned, instead of copies of the records.
            const std::vector<std::size_t> order = byTime_ ? SortByTime(trains) : SortByRelation(trains);
            sorted_ = true;
            bool identity = true;
            for (std::size_t i = 0; i < order.size() && identity; ++i)
                identity = order[i] == i;
            // A sort that moved nothing keeps no order: its undo and redo have nothing to move.
            if (!identity) order_ = PackedOrder(order);
        } else if (order_.Size() > 0) {
            std::vector<std::size_t> order = order_.Unpack();
            PermuteTrains(trains, order);
        }
        Announce();
    }
    void undo() override {
        if (order_.Size() > 0) {
            std::vector<std::size_t> inverse = InverseOrder(order_.Unpack());
            PermuteTrains(DocumentEditor::Trains(doc_), inverse);
        }
        Announce();
    }
    std::size_t Bytes() const override { return sizeof(*this) + order_.Bytes(); }

  private:
    // The position shown stays, so the editor shows whichever train the sort put there.
    void Announce() {
        const auto& trains = doc_.Trains();
        const bool shown = IsTrainPosition(trains, current_);
        // The range covers the whole list; an empty list gives First 0 and Last -1.
        DocumentEditor::Announce(doc_, TrainsChange(Edit::Reordered, 0, int32_t(trains.size()) - 1,
                                                    shown ? std::optional(current_) : std::nullopt));
    }
    bool byTime_;
    int32_t current_;
    bool sorted_ = false;
    PackedOrder order_;
};

class HeaderCommand : public DocumentCommand {
  public:
    HeaderCommand(Document& document, HeaderField field, std::string value)
        : DocumentCommand(document), field_(field), serial_(DocumentEditor::HeaderEditSerial(document)),
          before_(document.HeaderValue(field)), after_(std::move(value)) {
        Name();
    }
    // QUndoStack calls mergeWith only when the previous command has the same id, and HeaderCommand
    // is the only command here that returns 1.
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override {
        // The static_cast holds because a command with id 1 can only be a HeaderCommand.
        const auto* next = static_cast<const HeaderCommand*>(other);
        // Only keystrokes in the same box between two EndHeaderEdit calls merge. Typing "ab" into
        // one box pushes two commands with one serial, which merge into one step from before_ to
        // "ab".
        if (next->field_ != field_ || next->serial_ != serial_) return false;
        // before_ stays the value from the first command of the run, and after_ takes the newest
        // value.
        after_ = next->after_;
        // Typed back to where it started: the step disappears.
        setObsolete(after_ == before_);
        // The text is rebuilt, so the history window shows the whole run's values, from the first
        // to the newest.
        Name();
        return true;
    }
    void redo() override { Set(after_); }
    void undo() override { Set(before_); }
    std::size_t Bytes() const override { return sizeof(*this) + TextBytes(before_) + TextBytes(after_); }

  private:
    void Name() {
        setText(HeaderFieldLabel(field_) + QLatin1Char(' ') + Shown(before_) + QStringLiteral(" → ") +
                Shown(after_));
    }
    void Set(const std::string& value) {
        // The reference points into doc_'s header_, so this assignment changes the document. The
        // change carries no Show, so the current train stays as it is.
        DocumentEditor::HeaderValue(doc_, field_) = value;
        DocumentChange change;
        change.What = Scope::Header;
        change.Field = field_;
        DocumentEditor::Announce(doc_, change);
    }
    HeaderField field_;
    int serial_;
    std::string before_;
    std::string after_;
};

} // namespace

std::string& DocumentEditor::HeaderValue(Document& document, HeaderField field) {
    // Document::HeaderValue returns a reference into the Document's own header_, which is not
    // const, so the cast only lifts the const of the accessor.
    return const_cast<std::string&>(document.HeaderValue(field));
}

std::size_t TrainHeapBytes(const TTrain& train) {
    std::size_t bytes = 0;
    // Only the table entries that name a text member count; the others add nothing.
    for (const TrainToken& token : TrainLineTable())
        if (token.Text) bytes += TextBytes(train.*token.Text);
    return bytes;
}

// Each factory returns an owning pointer, which Document releases into QUndoStack::push.
std::unique_ptr<DocumentCommand> MakeAddCommand(Document& document, int32_t position, TTrain train) {
    return std::make_unique<AddCommand>(document, position, std::move(train));
}
std::unique_ptr<DocumentCommand> MakeUpdateCommand(Document& document, int32_t position, TTrain train) {
    return std::make_unique<UpdateCommand>(document, position, std::move(train));
}
std::unique_ptr<DocumentCommand> MakeDeleteCommand(Document& document, int32_t position) {
    return std::make_unique<DeleteCommand>(document, position);
}
std::unique_ptr<DocumentCommand> MakeMoveCommand(Document& document, int32_t from, int32_t to) {
    return std::make_unique<MoveCommand>(document, from, to);
}
std::unique_ptr<DocumentCommand> MakeSortCommand(Document& document, bool byTime) {
    return std::make_unique<SortCommand>(document, byTime);
}
std::unique_ptr<DocumentCommand> MakeHeaderCommand(Document& document, HeaderField field, std::string value) {
    return std::make_unique<HeaderCommand>(document, field, std::move(value));
}

} // namespace roz
