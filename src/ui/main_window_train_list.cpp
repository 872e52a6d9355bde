// The train list's operations of the main window: rebuild, the user's row choice and
// bringing the selected row into view.
#include <algorithm>

#include "ui/main_window.h"
#include "ui/train_list_model.h"

namespace roz {

void MainWindow::RefreshTrainGrid() {
    const int selected = TrainGrid->SelectedRow();
    const int remembered = selected > 0 ? selected : lastSelectedRow_;
    TrainList->Reset();
    const int rowCount = int(Doc->Trains().size()) + 1;
    if (remembered < rowCount) {
        TrainGrid->SelectRowQuietly(remembered);
        lastSelectedRow_ = remembered;
        return;
    }
    // The selected row fell off the end: the selection moves to the new last row as a move
    // by the user would, which the header row refuses.
    const int last = rowCount - 1;
    if (SelectListRow(0, last)) {
        TrainGrid->SelectRowQuietly(last);
        lastSelectedRow_ = last;
    } else {
        TrainGrid->SelectRowQuietly(0);
        lastSelectedRow_ = 0;
    }
}

bool MainWindow::SelectListRow(int column, int row) {
    (void)column;
    if (row == 0) return false;
    ShowTrain(row - 1, false);
    lastSelectedRow_ = row;
    return true;
}

void MainWindow::BringRowIntoView() {
    const int row = TrainGrid->SelectedRow();
    const int top = TrainGrid->TopRow();
    const int visible = TrainGrid->VisibleRowCount();
    if (top <= row && row <= top + visible) return;
    TrainGrid->SetTopRow(std::max(1, row - visible / 2));
}

} // namespace roz
