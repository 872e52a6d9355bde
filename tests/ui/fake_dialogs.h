// A Dialogs that answers from queues and records every question, for the window tests.
#pragma once

#include <QPrinter>
#include <QString>
#include <deque>
#include <vector>

#include "ui/dialogs.h"

namespace roz {

class FakeDialogs : public Dialogs {
  public:
    struct Asked {
        QString Kind; // "message", "question", "error", "color", "open", "save", "warnings"
        QString Text;
        QString Caption;
    };
    std::vector<Asked> Log;

    std::deque<bool> QuestionAnswers;
    std::deque<std::optional<int32_t>> ColorAnswers;
    std::deque<std::optional<FileDialogAnswer>> FileAnswers;
    std::vector<int32_t> ColorInitials;
    std::vector<FileDialogRequest> FileRequests;

    // Texts of the plain messages shown, in order.
    QStringList Messages() const {
        QStringList texts;
        for (const Asked& asked : Log)
            if (asked.Kind == QLatin1String("message")) texts << asked.Text;
        return texts;
    }

    void Message(const QString& text) override { Log.push_back({"message", text, {}}); }
    bool Question(const QString& text, const QString& caption) override {
        Log.push_back({"question", text, caption});
        return Next(QuestionAnswers, false);
    }
    void Error(const QString& text) override { Log.push_back({"error", text, {}}); }
    // Answers of the questions with buttons of their own (an index; empty: closed) and the
    // buttons each offered.
    std::deque<int> ChoiceAnswers;
    std::vector<QStringList> ChoiceButtons;
    int Choose(const QString& text, const QString& caption, const QStringList& buttons) override {
        Log.push_back({"choice", text, caption});
        ChoiceButtons.push_back(buttons);
        return Next(ChoiceAnswers, -1);
    }
    std::optional<int32_t> ChooseColor(int32_t initial) override {
        Log.push_back({"color", {}, {}});
        ColorInitials.push_back(initial);
        return Next(ColorAnswers, std::optional<int32_t>{});
    }
    std::optional<FileDialogAnswer> OpenFile(const FileDialogRequest& request) override {
        Log.push_back({"open", request.FileName, {}});
        FileRequests.push_back(request);
        return Next(FileAnswers, std::optional<FileDialogAnswer>{});
    }
    std::optional<FileDialogAnswer> SaveFile(const FileDialogRequest& request) override {
        Log.push_back({"save", request.FileName, {}});
        FileRequests.push_back(request);
        return Next(FileAnswers, std::optional<FileDialogAnswer>{});
    }

    // Answers of the warnings window (true is "Kontynuuj") and the lists it was shown.
    std::deque<bool> WarningsAnswers;
    std::vector<QStringList> WarningsShown;
    bool ShowWarnings(const QStringList& warnings) override {
        Log.push_back({"warnings", warnings.join(QLatin1Char('\n')), {}});
        WarningsShown.push_back(warnings);
        return Next(WarningsAnswers, false);
    }

    // The print dialog: each answer true prints into a PDF file of PrintFile's name (the printer
    // the user set up), false cancels; an empty queue cancels.
    std::deque<bool> PrintAnswers;
    QString PrintFile;
    bool Print(const std::function<void(QPrinter&)>& print) override {
        Log.push_back({"print", {}, {}});
        if (!Next(PrintAnswers, false)) return false;
        QPrinter printer(QPrinter::HighResolution);
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(PrintFile);
        print(printer);
        return true;
    }

  private:
    // An empty queue answers like a user who cancels.
    template <class T> static T Next(std::deque<T>& queue, T fallback) {
        if (!queue.empty()) {
            fallback = std::move(queue.front());
            queue.pop_front();
        }
        return fallback;
    }
};

} // namespace roz
