// A Dialogs for the benchmarks of the windows: every question is answered Yes and nothing waits
// on a modal loop.
#pragma once

#include <QString>
#include <optional>

#include "ui/dialogs.h"

namespace roz::bench {

// Answers every question with Yes and keeps nothing: a command never waits on a modal loop.
class SilentDialogs : public Dialogs {
  public:
    void Message(const QString& text) override { LastMessage = text; }
    bool Question(const QString&, const QString&) override { return true; }
    int Choose(const QString&, const QString&, const QStringList&) override { return -1; }
    void Error(const QString& text) override { LastMessage = text; }
    std::optional<int32_t> ChooseColor(int32_t) override { return std::nullopt; }
    std::optional<FileDialogAnswer> OpenFile(const FileDialogRequest&) override {
        if (FileToOpen.isEmpty()) return std::nullopt;
        return FileDialogAnswer{FileToOpen, 1};
    }
    std::optional<FileDialogAnswer> SaveFile(const FileDialogRequest&) override { return std::nullopt; }
    QString LastMessage;
    QString FileToOpen; // what the open dialog answers
};

} // namespace roz::bench
