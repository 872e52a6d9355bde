// The one seam through which the main window shows messages, asks questions and opens the
// colour and file dialogs; the editor uses QtDialogs, the tests a queued fake.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <optional>

#include "document/timetable_session.h"

class QPrinter;
class QWidget;

namespace roz {

class SaveWarningsWindow;

// Caption of the plain message boxes and of the application's error box.
QString ApplicationTitle();

// What a file dialog starts with: folder, file name, a two-entry filter in the form
// "description|pattern|description|pattern" and the selected entry (1-based).
struct FileDialogRequest {
    QString Folder;
    QString FileName;
    QString Filter;
    int FilterIndex = 1;
};

// What the user confirmed in a file dialog.
struct FileDialogAnswer {
    QString FileName;
    int FilterIndex = 1;
};

// Beside the open timetable's questions and messages (Message: a plain box with an OK button
// for wrong input and results; Question: Yes and No with the question icon, true only for Yes).
class Dialogs : public SessionQuestions {
  public:
    // The application's error box: error icon, OK button, the application's title.
    virtual void Error(const QString& text) = 0;

    // The colour dialog started from `initial` (red in the lowest byte); nothing on Cancel.
    virtual std::optional<int32_t> ChooseColor(int32_t initial) = 0;

    virtual std::optional<FileDialogAnswer> OpenFile(const FileDialogRequest& request) = 0;
    virtual std::optional<FileDialogAnswer> SaveFile(const FileDialogRequest& request) = 0;

    // A question with buttons of its own ("Odzyskaj", "Odrzuć", "Później"): the index of the
    // button chosen, -1 when the box was closed without one.
    virtual int Choose(const QString& text, const QString& caption, const QStringList& buttons) = 0;

    // Qt's print dialog; `print` then draws onto the printer as the user set it up. False when
    // the user cancels, and in a seam that cannot print.
    virtual bool Print(const std::function<void(QPrinter&)>& print) {
        (void)print;
        return false;
    }
    // The warnings window, modal, with the sorted warnings; true only for "Kontynuuj".
    // A seam that cannot show the window lets nothing be written.
    virtual bool ShowWarnings(const QStringList& warnings) {
        (void)warnings;
        return false;
    }
};

// The dialogs of Qt, in Polish once the application has loaded Qt's Polish translation.
class QtDialogs : public Dialogs {
  public:
    explicit QtDialogs(QWidget* parent = nullptr) : parent_(parent) {}
    void SetParent(QWidget* parent) { parent_ = parent; }
    // The warnings window created at start-up; without one a window is made for each showing.
    void SetWarningsWindow(SaveWarningsWindow* form) { warningsWindow_ = form; }

    void Message(const QString& text) override;
    bool Question(const QString& text, const QString& caption) override;
    int Choose(const QString& text, const QString& caption, const QStringList& buttons) override;
    void Error(const QString& text) override;
    std::optional<int32_t> ChooseColor(int32_t initial) override;
    std::optional<FileDialogAnswer> OpenFile(const FileDialogRequest& request) override;
    std::optional<FileDialogAnswer> SaveFile(const FileDialogRequest& request) override;
    bool ShowWarnings(const QStringList& warnings) override;
    bool Print(const std::function<void(QPrinter&)>& print) override;

  private:
    QWidget* parent_;
    SaveWarningsWindow* warningsWindow_ = nullptr;
};

} // namespace roz
