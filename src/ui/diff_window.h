// "Porównaj z plikiem na dysku": the differences between the document and its file, one a
// line; a double click on a train's line makes that train current in the main window.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "file/timetable_diff.h"

class QLabel;
class QListWidget;
class QPushButton;

namespace roz {

class DiffWindow : public QWidget {
    Q_OBJECT
  public:
    explicit DiffWindow(QWidget* parent = nullptr);

    // Shows the differences from the file (older) to the document (newer).
    void ShowChanges(const QString& fileName, const std::vector<TimetableChange>& changes);
    // The document changed after the comparison: its lines stay for reading, but the positions
    // they name may be others' now, so a double click no longer selects.
    void MarkOutdated();

    QListWidget* ChangesList = nullptr;
    QLabel* SummaryLabel = nullptr;
    QPushButton* CompareAgainButton = nullptr; // "Porównaj ponownie"

  signals:
    // The position in the document of the train whose line was double-clicked.
    void TrainChosen(int32_t position);
    void CompareAgain();

  private:
    bool outdated_ = false;
};

} // namespace roz
