// "Porównaj z plikiem na dysku": the differences between the document and its file, one a
// line; a double click on a train's line makes that train current in the main window.
#pragma once

#include <QWidget>
#include <cstdint>
#include <vector>

#include "file/timetable_diff.h"

class QLabel;
class QListWidget;

namespace roz {

class DiffWindow : public QWidget {
    Q_OBJECT
  public:
    explicit DiffWindow(QWidget* parent = nullptr);

    // Shows the differences from the file (older) to the document (newer).
    void ShowChanges(const QString& fileName, const std::vector<TimetableChange>& changes);

    QListWidget* ListBox1 = nullptr;
    QLabel* Label1 = nullptr;

  signals:
    // The position in the document of the train whose line was double-clicked.
    void TrainChosen(int32_t position);
};

} // namespace roz
