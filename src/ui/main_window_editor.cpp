// The train editor: showing a train, reading the editor into a record, "Dodaj",
// "Aktualizuj", the colour swatch and the category list.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <algorithm>

#include "model/list_operations.h"
#include "model/train_entry.h"
#include "qtcore/cp1250.h"
#include "ui/color_swatch.h"
#include "ui/editor_table.h"
#include "ui/main_window.h"
#include "ui/train_list_model.h"

namespace roz {

QString OutsideCp1250Message(const QString& label, const QString& character) {
    const char32_t code = character.isEmpty() ? 0 : character.toUcs4().value(0);
    return QStringLiteral("Pole „%1” zawiera znak „%2” (U+%3), którego nie można zapisać w pliku "
                          "rozkładu (strona kodowa 1250). Usuń go lub zastąp innym.")
        .arg(label, character, QStringLiteral("%1").arg(uint(code), 4, 16, QLatin1Char('0')).toUpper());
}

std::optional<QString> UnreadableValueMessage(const QString& label, const std::string& value) {
    const char open = UnpairedQuote(value);
    if (open == 0) return std::nullopt;
    return QStringLiteral("Pole „%1” zawiera znak %2 bez pary. Pliku rozkładu z taką wartością nie "
                          "dałoby się odczytać. Usuń ten znak lub dopisz drugi taki sam.")
        .arg(label, QChar::fromLatin1(open));
}

namespace {

template <class T> T* Find(QGroupBox* group, const char* name) {
    return group->findChild<T*>(QString::fromLatin1(name));
}

// The text a control holds for its field: edit boxes and editable combo boxes alike.
QString ControlText(QGroupBox* group, const EditorControl& control) {
    if (control.Kind == EditorKind::Combo) return Find<QComboBox>(group, control.Name)->currentText();
    return Find<QLineEdit>(group, control.Name)->text();
}

} // namespace

void MainWindow::ShowTrain(int32_t index, bool force) {
    const auto& trains = Doc->Trains();
    if (index < 0 || std::size_t(index) >= trains.size() || (!force && index == Doc->CurrentTrain())) return;
    Doc->SetCurrentTrain(index);
    TrainGrid->SelectRowQuietly(index + 1);
    TrainGrid->viewport()->update(); // the highlight follows the current train
    FillEditor(trains[std::size_t(index)]);
}

void MainWindow::FillEditor(const TTrain& train) {
    Swatch->SetColor(train.Color);
    for (const EditorControl& control : EditorControls()) {
        switch (control.Kind) {
        case EditorKind::Edit:
        case EditorKind::NumberChange:
            Find<QLineEdit>(EditorGroup, control.Name)->setText(FromCp1250(train.*control.Text));
            break;
        case EditorKind::Combo:
            Find<QComboBox>(EditorGroup, control.Name)->setEditText(FromCp1250(train.*control.Text));
            break;
        case EditorKind::Check:
            Find<QCheckBox>(EditorGroup, control.Name)->setChecked(train.*control.Flag);
            break;
        case EditorKind::CategoryList: {
            categoryTyped_.reset();
            const int32_t item = train.*control.Index;
            CategoryList->setCurrentIndex(item >= 0 && item < CategoryList->count() ? item : -1);
            break;
        }
        case EditorKind::Auto:
        case EditorKind::Button:
            break;
        }
    }
    // A leading "-" of NumberChange is the "auto" box; only the first one is taken off.
    NumberChangeAuto->setChecked(false);
    if (!train.NumberChange.empty() && train.NumberChange.front() == '-') {
        NumberChangeEdit->setText(FromCp1250(train.NumberChange.substr(1)));
        NumberChangeAuto->setChecked(true);
    }
    for (QLineEdit* edit : EditorGroup->findChildren<QLineEdit*>())
        edit->setCursorPosition(0);
}

std::optional<TTrain> MainWindow::ReadEditor() {
    TTrain train;
    // Every text goes through code page 1250; a character it lacks would become a wrong byte
    // in the file. The first such field is named, but only after the entries the record
    // requires, which are reported first.
    std::optional<QString> problem;
    for (const EditorControl& control : EditorControls()) {
        switch (control.Kind) {
        case EditorKind::Edit:
        case EditorKind::Combo:
        case EditorKind::NumberChange: {
            const QString text = ControlText(EditorGroup, control);
            const QString label = QString::fromUtf8(control.Label);
            auto value = ToCp1250(text);
            if (!value) {
                if (!problem) problem = OutsideCp1250Message(label, FirstCharacterOutsideCp1250(text));
                value = std::string("?"); // not empty, as the box is not
            } else if (!problem) {
                problem = UnreadableValueMessage(label, *value);
            }
            train.*control.Text = std::move(*value);
            break;
        }
        case EditorKind::Check:
            train.*control.Flag = Find<QCheckBox>(EditorGroup, control.Name)->isChecked();
            break;
        case EditorKind::CategoryList:
            SettleCategory();
            train.*control.Index = CategoryList->currentIndex();
            break;
        case EditorKind::Auto:
        case EditorKind::Button:
            break;
        }
    }
    if (const auto missing = MissingEntryMessage(train)) {
        Dialog.Message(FromCp1250(*missing));
        return std::nullopt;
    }
    if (problem) {
        Dialog.Message(*problem);
        return std::nullopt;
    }
    if (NumberChangeAuto->isChecked()) train.NumberChange = "-" + train.NumberChange;
    if (LineTracksReadAsHeader(train)) {
        Dialog.Message(QStringLiteral("Pole „tory szl.:” nie może zawierać samego słowa „info”: pociąg "
                                      "zostałby odczytany jako nagłówek rozkładu."));
        return std::nullopt;
    }
    train.Color = Swatch->Color();
    return train;
}

void MainWindow::AddTrain() {
    if (auto train = ReadEditor()) Doc->AddTrain(std::move(*train));
}

void MainWindow::UpdateTrain() {
    if (!IsTrainPosition(Doc->Trains(), Doc->CurrentTrain())) {
        Dialog.Message(QStringLiteral("Brak pociągu."));
        return;
    }
    if (auto train = ReadEditor()) Doc->UpdateTrain(std::move(*train));
}

void MainWindow::ChooseSwatchColor() {
    // On Cancel the swatch keeps the colour it had.
    if (const auto chosen = Dialog.ChooseColor(Swatch->Color())) Swatch->SetColor(*chosen);
}

void MainWindow::CategoryChosen() {
    categoryTyped_.reset();
    if (CategoryList->currentIndex() == -1) CategoryList->setCurrentIndex(kStartCategoryIndex);
}

void MainWindow::CategoryEdited(const QString& text) {
    // A shorter text than typed before is a deletion: completing it would put back what the
    // user has just taken away.
    const bool deleting = categoryTyped_ && text.size() <= categoryTyped_->size();
    categoryTyped_ = text;
    QLineEdit* edit = CategoryList->lineEdit();
    int match = -1;
    for (int i = 0; i < CategoryList->count() && !text.isEmpty(); ++i) {
        if (CategoryList->itemText(i).startsWith(text, Qt::CaseInsensitive)) {
            match = i;
            break;
        }
    }
    const QSignalBlocker quiet(CategoryList);
    if (match >= 0 && !deleting) {
        // The completed tail is selected, so that the next key typed replaces it.
        const QString item = CategoryList->itemText(match);
        CategoryList->setCurrentIndex(match);
        edit->setText(item);
        edit->setSelection(item.size(), static_cast<int>(text.size()) - static_cast<int>(item.size()));
        return;
    }
    // Nothing chosen yet: the text stays as typed until it is settled.
    const int cursor = edit->cursorPosition();
    CategoryList->setCurrentIndex(CategoryList->findText(text, Qt::MatchFixedString));
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

void MainWindow::SettleCategory() {
    if (!categoryTyped_) return;
    categoryTyped_.reset();
    const QString text = CategoryList->currentText();
    const int item = CategoryList->findText(text, Qt::MatchFixedString); // letters of any case
    const QSignalBlocker quiet(CategoryList);
    CategoryList->setCurrentIndex(item >= 0 ? item : kStartCategoryIndex);
}

} // namespace roz
