// The commands on the list of trains as a whole: delete, move up and down, the two sorts and
// the search. The model does the work; each handler shows the outcome.
#include <QLineEdit>

#include "model/list_operations.h"
#include "model/text.h"
#include "qtcore/cp1250.h"
#include "ui/main_window.h"

namespace roz {

void MainWindow::DeleteTrain() {
    const auto& trains = Doc->Trains();
    const int32_t current = Doc->CurrentTrain();
    if (!IsTrainPosition(trains, current)) return;
    const QString question = QStringLiteral("Czy na pewno chcesz usunąć ") +
                             FromCp1250(QuotedValue(trains[std::size_t(current)].Number)) +
                             QStringLiteral("?");
    if (!Dialog.Question(question, QStringLiteral("Potwierdzenie"))) return;
    Doc->DeleteTrain();
}

void MainWindow::MoveTrainUp() {
    Doc->MoveTrainUp();
}

void MainWindow::MoveTrainDown() {
    Doc->MoveTrainDown();
}

// The sorts count as a change even when nothing moved; the position shown stays, so the
// editor shows whichever train the sort put there.
void MainWindow::SortByRelation() {
    Doc->SortByRelation();
}

void MainWindow::SortByTime() {
    Doc->SortByTime();
}

void MainWindow::SearchFirst() {
    Search(false);
}

// An empty search box finds nothing; F3 then takes the user to the box to type.
void MainWindow::Search(bool afterCurrent) {
    // A character outside code page 1250 is in no train's number or name.
    const auto bytes = ToCp1250(SearchEdit->text());
    SearchResult result{SearchOutcome::NotFound, -1};
    if (bytes)
        result = afterCurrent ? FindNextTrain(Doc->Trains(), *bytes, Doc->CurrentTrain())
                              : FindTrain(Doc->Trains(), *bytes);
    switch (result.Outcome) {
    case SearchOutcome::NothingToSearch:
        if (afterCurrent) FocusSearch();
        return;
    case SearchOutcome::NotFound:
        Dialog.Message(QStringLiteral("Brak pociągu o pasującym numerze lub nazwie."));
        return;
    case SearchOutcome::Found:
        ShowTrain(result.Position, false);
        BringRowIntoView();
        return;
    }
}

} // namespace roz
