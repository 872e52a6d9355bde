// What a command says about the files it was given: plain lines that begin with the file's name
// ("rozklad.roz: ...", "rozklad.roz:3: ..."), or one JSON array of objects (--format json).
// Standard library only, shared by roz and its modules.
#pragma once

#include <exception>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/json.h"
#include "model/train.h"

namespace roz::cli {

// The timetable a name on the command line gives: "-" is standard input (read once, whole).
// A malformed line throws TimetableFormatError; a file that cannot be read, std::runtime_error.
Timetable LoadNamed(const std::string& name, std::vector<std::string>* headerStations = nullptr);

// How the output names the index-th file of the command line: its --label (the first label
// names the first file, and so on), else the name as given.
std::string LabelOf(const Options& options, std::size_t index);

class Report {
  public:
    explicit Report(const Options& options) : json_(options.json) {}

    bool Json() const { return json_; }
    JsonArray& Array() { return array_; }

    // A file that could not be read or worked on: "name:line: message" on standard error (the
    // line when the reader names one), or an object of kind "error".
    void FileError(const std::string& label, const std::exception& error);

    // Closes the JSON array; nothing in the plain form.
    void Finish();

  private:
    bool json_;
    JsonArray array_;
};

// A train as JSON names it: its position in the file's list (from 0), category and number.
JsonObject TrainJson(const TrainVector& trains, std::int32_t position);

} // namespace roz::cli
