// The commands that draw (chart, tracks) live in a module of their own, roz-chart.so, so that
// the other commands never load Qt Gui, fonts or image formats: at start-up a program linked to
// Qt Gui resolves every symbol of Qt Gui and its libraries, which costs more than reading a
// file of a thousand trains.
#pragma once

#include "cli/arguments.h"

namespace roz::cli {

// The module's file name and the name of the function it exports.
inline constexpr char kPictureModuleName[] = "roz-chart.so";
inline constexpr char kPictureEntryName[] = "RozRunPictureCommand";

// What the module exports: runs `options.command` (chart or tracks) with a QGuiApplication of
// its own and returns the exit status; errors are printed, never thrown.
using PictureEntry = int (*)(int& argc, char** argv, const Options& options);

// Loads the module (beside the program, else where it is installed) and runs the command;
// a missing or broken module is an error with a message.
int RunPictureCommand(int& argc, char** argv, const Options& options);

} // namespace roz::cli
