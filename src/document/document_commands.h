// The commands of the document's history, each keeping only what it changes: a record before
// and after, a position, or the order a sort applied.
#pragma once

#include <QUndoCommand>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "document/document.h"

namespace roz {

// What the commands may touch in the document.
class DocumentEditor {
  public:
    static TrainVector& Trains(Document& document) { return document.trains_; }
    static std::string& HeaderValue(Document& document, HeaderField field);
    static int HeaderEditSerial(const Document& document) { return document.headerEditSerial_; }
    // Makes the change's train current (when it names one) and tells the observers.
    static void Announce(Document& document, const DocumentChange& change) { document.Announce(change); }
};

class DocumentCommand : public QUndoCommand {
  public:
    explicit DocumentCommand(Document& document) : doc_(document) {}
    // Bytes the command holds, its own object included.
    virtual std::size_t Bytes() const = 0;

  protected:
    Document& doc_;
};

std::unique_ptr<DocumentCommand> MakeAddCommand(Document& document, int32_t position, TTrain train);
std::unique_ptr<DocumentCommand> MakeUpdateCommand(Document& document, int32_t position, TTrain train);
std::unique_ptr<DocumentCommand> MakeDeleteCommand(Document& document, int32_t position);
// Exchanges the trains at `from` and `to` (neighbours); the moved train ends at `to`.
std::unique_ptr<DocumentCommand> MakeMoveCommand(Document& document, int32_t from, int32_t to);
std::unique_ptr<DocumentCommand> MakeSortCommand(Document& document, bool byTime);
std::unique_ptr<DocumentCommand> MakeHeaderCommand(Document& document, HeaderField field, std::string value);

// Heap bytes of one record's texts (short texts live inside the record).
std::size_t TrainHeapBytes(const TTrain& train);

} // namespace roz
