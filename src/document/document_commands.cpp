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

std::size_t TextBytes(const TrainText& text) {
    // Short texts live inside the record.
    return text.size() > TrainText::kShortBytes ? text.size() + 1 : 0;
}

QString Step(const char* name, std::string_view number) {
    return QString::fromUtf8(name) + QLatin1Char(' ') + FromCp1250(number);
}

// A value as the history window names it: long texts cut, an empty one shown as such.
QString Shown(const std::string& value) {
    constexpr int longest = 32;
    QString text = FromCp1250(value);
    if (text.isEmpty()) return QStringLiteral("(puste)");
    if (text.size() > longest) text = text.left(longest - 1) + QChar(0x2026);
    return text;
}

class AddCommand : public DocumentCommand {
  public:
    AddCommand(Document& document, int32_t position, TTrain train)
        : DocumentCommand(document), Position(position), Before(document.CurrentTrain()),
          Train(std::move(train)) {
        setText(Step("Dodaj", Train.Number));
    }
    void redo() override {
        InsertTrain(DocumentEditor::Trains(Doc), Position, Train);
        DocumentEditor::Announce(Doc, TrainsChange(Edit::Inserted, Position, Position, Position));
    }
    void undo() override {
        auto& trains = DocumentEditor::Trains(Doc);
        trains.erase(trains.begin() + Position);
        const bool shown = IsTrainPosition(trains, Before);
        DocumentEditor::Announce(Doc, TrainsChange(Edit::Removed, Position, Position,
                                                   shown ? std::optional(Before) : std::nullopt, &Train));
    }
    std::size_t Bytes() const override { return sizeof(*this) + TrainHeapBytes(Train); }

  private:
    int32_t Position;
    int32_t Before; // the train current before, shown again by undo
    TTrain Train;
};

class UpdateCommand : public DocumentCommand {
  public:
    UpdateCommand(Document& document, int32_t position, TTrain train)
        : DocumentCommand(document), Position(position), Before(document.Trains()[std::size_t(position)]),
          After(std::move(train)) {
        setText(Step("Aktualizuj", After.Number));
    }
    void redo() override {
        DocumentEditor::Trains(Doc)[std::size_t(Position)] = After;
        // The first time the editor already shows what was stored.
        const std::optional<int32_t> show = First ? std::nullopt : std::optional(Position);
        First = false;
        DocumentEditor::Announce(Doc, TrainsChange(Edit::Replaced, Position, Position, show, &Before));
    }
    void undo() override {
        DocumentEditor::Trains(Doc)[std::size_t(Position)] = Before;
        DocumentEditor::Announce(Doc, TrainsChange(Edit::Replaced, Position, Position, Position, &After));
    }
    std::size_t Bytes() const override {
        return sizeof(*this) + TrainHeapBytes(Before) + TrainHeapBytes(After);
    }

  private:
    int32_t Position;
    TTrain Before;
    TTrain After;
    bool First = true;
};

class DeleteCommand : public DocumentCommand {
  public:
    DeleteCommand(Document& document, int32_t position)
        : DocumentCommand(document), Position(position), Train(document.Trains()[std::size_t(position)]) {
        setText(Step("Usuń", Train.Number));
    }
    void redo() override {
        auto& trains = DocumentEditor::Trains(Doc);
        const DeleteResult result = roz::DeleteTrain(trains, Position);
        // With no train left nothing is shown: the editor keeps the deleted train's values.
        DocumentEditor::Announce(Doc, TrainsChange(Edit::Removed, Position, Position, result.Show, &Train));
    }
    void undo() override {
        InsertTrain(DocumentEditor::Trains(Doc), Position, Train);
        DocumentEditor::Announce(Doc, TrainsChange(Edit::Inserted, Position, Position, Position));
    }
    std::size_t Bytes() const override { return sizeof(*this) + TrainHeapBytes(Train); }

  private:
    int32_t Position;
    TTrain Train;
};

class MoveCommand : public DocumentCommand {
  public:
    MoveCommand(Document& document, int32_t from, int32_t to)
        : DocumentCommand(document), From(from), To(to) {
        setText(Step(to < from ? "Do góry" : "Na dół", document.Trains()[std::size_t(from)].Number));
    }
    void redo() override { Exchange(To); }
    void undo() override { Exchange(From); }
    std::size_t Bytes() const override { return sizeof(*this) + 0; }

  private:
    void Exchange(int32_t show) {
        auto& trains = DocumentEditor::Trains(Doc);
        std::swap(trains[std::size_t(From)], trains[std::size_t(To)]);
        DocumentEditor::Announce(Doc,
                                 TrainsChange(Edit::Replaced, std::min(From, To), std::max(From, To), show));
    }
    int32_t From;
    int32_t To;
};

class SortCommand : public DocumentCommand {
  public:
    SortCommand(Document& document, bool byTime)
        : DocumentCommand(document), ByTime(byTime), Current(document.CurrentTrain()) {
        setText(QString::fromUtf8(byTime ? "Sortuj (T)" : "Sortuj (R)"));
    }
    void redo() override {
        auto& trains = DocumentEditor::Trains(Doc);
        if (!Sorted) {
            const std::vector<std::size_t> order = ByTime ? SortByTime(trains) : SortByRelation(trains);
            Sorted = true;
            bool identity = true;
            for (std::size_t i = 0; i < order.size() && identity; ++i)
                identity = order[i] == i;
            // A sort that moved nothing keeps no order: its undo and redo have nothing to move.
            if (!identity) Order = PackedOrder(order);
        } else if (Order.Size() > 0) {
            std::vector<std::size_t> order = Order.Unpack();
            PermuteTrains(trains, order);
        }
        Announce();
    }
    void undo() override {
        if (Order.Size() > 0) {
            std::vector<std::size_t> inverse = InverseOrder(Order.Unpack());
            PermuteTrains(DocumentEditor::Trains(Doc), inverse);
        }
        Announce();
    }
    std::size_t Bytes() const override { return sizeof(*this) + Order.Bytes(); }

  private:
    // The position shown stays, so the editor shows whichever train the sort put there.
    void Announce() {
        const auto& trains = Doc.Trains();
        const bool shown = IsTrainPosition(trains, Current);
        DocumentEditor::Announce(Doc, TrainsChange(Edit::Reordered, 0, int32_t(trains.size()) - 1,
                                                   shown ? std::optional(Current) : std::nullopt));
    }
    bool ByTime;
    int32_t Current;
    bool Sorted = false;
    PackedOrder Order;
};

class HeaderCommand : public DocumentCommand {
  public:
    HeaderCommand(Document& document, HeaderField field, std::string value)
        : DocumentCommand(document), Field(field), Serial(DocumentEditor::HeaderEditSerial(document)),
          Before(document.HeaderValue(field)), After(std::move(value)) {
        Name();
    }
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand* other) override {
        const auto* next = static_cast<const HeaderCommand*>(other);
        if (next->Field != Field || next->Serial != Serial) return false;
        After = next->After;
        // Typed back to where it started: the step disappears.
        setObsolete(After == Before);
        Name();
        return true;
    }
    void redo() override { Set(After); }
    void undo() override { Set(Before); }
    std::size_t Bytes() const override { return sizeof(*this) + TextBytes(Before) + TextBytes(After); }

  private:
    void Name() {
        setText(HeaderFieldLabel(Field) + QLatin1Char(' ') + Shown(Before) + QStringLiteral(" → ") +
                Shown(After));
    }
    void Set(const std::string& value) {
        DocumentEditor::HeaderValue(Doc, Field) = value;
        DocumentChange change;
        change.What = Scope::Header;
        change.Field = Field;
        DocumentEditor::Announce(Doc, change);
    }
    HeaderField Field;
    int Serial;
    std::string Before;
    std::string After;
};

} // namespace

std::string& DocumentEditor::HeaderValue(Document& document, HeaderField field) {
    return const_cast<std::string&>(document.HeaderValue(field));
}

std::size_t TrainHeapBytes(const TTrain& train) {
    std::size_t bytes = 0;
    for (const TrainToken& token : TrainLineTable())
        if (token.Text) bytes += TextBytes(train.*token.Text);
    return bytes;
}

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
