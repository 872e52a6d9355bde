// Reading the files a command names and reporting about them.
#include "cli/report.h"

#include <cerrno>
#include <stdexcept>

#include <unistd.h>

#include "cli/output.h"
#include "file/atomic_file.h"
#include "file/timetable_reader.h"
#include "model/cp1250.h"
#include "model/text.h"

namespace roz::cli {
namespace {

// Reads in 64 KiB chunks until read returns 0 and retries a read interrupted by a signal (EINTR).
// Any other failure throws std::runtime_error carrying the system's text in code page 1250.
std::string ReadStandardInput() {
    std::string bytes;
    char chunk[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(STDIN_FILENO, chunk, sizeof chunk);
        if (got > 0) {
            bytes.append(chunk, static_cast<std::size_t>(got));
        } else if (got == 0) {
            return bytes;
        } else if (errno != EINTR) {
            throw std::runtime_error(Utf8ToCp1250ForMessage("Nie można czytać standardowego wejścia: ") +
                                     SystemErrorText(errno));
        }
    }
}

} // namespace

// Any name other than "-" goes through ToPath, so the argument's bytes are the path.
// headerStations, when given, reaches the reader through ReadOptions.
Timetable LoadNamed(const std::string& name, std::vector<std::string>* headerStations) {
    ReadOptions options;
    options.HeaderStations = headerStations;
    if (name == "-") return ReadTimetable(ReadStandardInput(), options);
    return ReadTimetable(ReadWholeFile(ToPath(name)), options);
}

// With two labels and three files, index 2 gives files[2]. An index past the list of files makes
// at() throw std::out_of_range.
std::string LabelOf(const Options& options, std::size_t index) {
    return index < options.labels.size() ? options.labels[index] : options.files.at(index);
}

void Report::FileError(const std::string& label, const std::exception& error) {
    const auto* format = dynamic_cast<const TimetableFormatError*>(&error);
    // Only TimetableFormatError carries a line. Other errors give 0, which FilePrefix leaves out,
    // giving "a.roz: message".
    const std::size_t line = format ? format->Line() : 0;
    const std::string message = OneLineErrorText(error);
    if (!json_) {
        PrintError(FilePrefix(label, line) + message);
        return;
    }
    JsonObject object;
    object.Text("file", label);
    if (line > 0) object.Number("line", static_cast<std::int64_t>(line));
    array_.Add(object.Text("kind", "error").Text("message", message));
}

void Report::Finish() {
    if (json_) array_.Finish();
}

// A negative or too-large position still makes an object, holding only "position".
JsonObject TrainJson(const TrainVector& trains, std::int32_t position) {
    JsonObject train;
    train.Number("position", position);
    if (position >= 0 && static_cast<std::size_t>(position) < trains.size()) {
        const TTrain& record = trains[static_cast<std::size_t>(position)];
        train.Field("category", record.Category).Field("number", record.Number);
    }
    return train;
}

} // namespace roz::cli
