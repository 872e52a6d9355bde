// The Qt side of the dialogs seam: message boxes, colour dialog and file dialogs.
#include <QColorDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStringList>
#include <algorithm>
#include <vector>

#include "qtcore/file_names.h"
#include "ui/colors.h"
#include "ui/dialogs.h"
#include "ui/save_warnings_window.h"

namespace roz {

QString ApplicationTitle() {
    return QStringLiteral("Edytor rozkładu jazdy dla ZEVO");
}

namespace {

// "desc|pattern|desc|pattern" as Qt's name filters. "*.*" means every file here, as it
// does on the system the format comes from, so it becomes "*".
QStringList NameFilters(const QString& filter) {
    const QStringList parts = filter.split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts[i + 1];
        if (pattern == QLatin1String("*.*")) pattern = QStringLiteral("*");
        QString description = parts[i];
        // Qt reads the patterns from the parentheses; a description that already names
        // the same patterns would otherwise list them twice.
        if (!description.contains(QLatin1Char('('))) description += QStringLiteral(" (%1)").arg(pattern);
        filters << description;
    }
    return filters;
}

std::optional<FileDialogAnswer> RunFileDialog(QWidget* parent, const FileDialogRequest& request,
                                              QFileDialog::AcceptMode mode) {
    QFileDialog dialog(parent);
    dialog.setAcceptMode(mode);
    // Neither dialog insists that the file exists; the commands check that themselves.
    dialog.setFileMode(QFileDialog::AnyFile);
    // The commands ask about overwriting themselves.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QStringList filters = NameFilters(request.Filter);
    dialog.setNameFilters(filters);
    if (request.FilterIndex >= 1 && request.FilterIndex <= filters.size())
        dialog.selectNameFilter(filters[request.FilterIndex - 1]);
    dialog.setDirectory(request.Folder);
    if (!request.FileName.isEmpty()) dialog.selectFile(request.FileName);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    const int index = int(filters.indexOf(dialog.selectedNameFilter()));
    return FileDialogAnswer{FileNameFromDialog(dialog.selectedFiles().first()), index < 0 ? 1 : index + 1};
}

} // namespace

void QtDialogs::Message(const QString& text) {
    QMessageBox box(QMessageBox::NoIcon, ApplicationTitle(), text, QMessageBox::Ok, parent_);
    box.exec();
}

bool QtDialogs::Question(const QString& text, const QString& caption) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No, parent_);
    box.setDefaultButton(QMessageBox::Yes);
    return box.exec() == QMessageBox::Yes;
}

int QtDialogs::Choose(const QString& text, const QString& caption, const QStringList& buttons) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::NoButton, parent_);
    std::vector<QAbstractButton*> added;
    for (const QString& label : buttons)
        added.push_back(
            box.addButton(label, added.empty() ? QMessageBox::AcceptRole : QMessageBox::RejectRole));
    if (!added.empty()) box.setDefaultButton(static_cast<QPushButton*>(added.front()));
    // Closing the box is the last button's answer ("Później"): nothing is decided.
    if (!added.empty()) box.setEscapeButton(added.back());
    box.exec();
    const auto chosen = std::find(added.begin(), added.end(), box.clickedButton());
    return chosen == added.end() ? -1 : static_cast<int>(chosen - added.begin());
}

void QtDialogs::Error(const QString& text) {
    QMessageBox box(QMessageBox::Critical, ApplicationTitle(), text, QMessageBox::Ok, parent_);
    box.exec();
}

std::optional<int32_t> QtDialogs::ChooseColor(int32_t initial) {
    QColorDialog dialog(ColorFromValue(initial), parent_);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return ValueFromColor(dialog.selectedColor());
}

std::optional<FileDialogAnswer> QtDialogs::OpenFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptOpen);
}

std::optional<FileDialogAnswer> QtDialogs::SaveFile(const FileDialogRequest& request) {
    return RunFileDialog(parent_, request, QFileDialog::AcceptSave);
}

bool QtDialogs::Print(const std::function<void(QPrinter&)>& print) {
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, parent_);
    if (dialog.exec() != QDialog::Accepted) return false;
    print(printer);
    return true;
}

bool QtDialogs::ShowWarnings(const QStringList& warnings) {
    if (warningsWindow_) return warningsWindow_->ShowWarnings(warnings);
    SaveWarningsWindow window;
    return window.ShowWarnings(warnings);
}

} // namespace roz
