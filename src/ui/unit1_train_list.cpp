// The train list's operations of the main window: rebuild, the user's row choice and
// bringing the selected row into view.
#include <algorithm>

#include "ui/Unit1.h"
#include "ui/train_list_model.h"

namespace roz {

void TForm1::RefreshTrainGrid() {
    const int selected = StringGrid1->SelectedRow();
    const int remembered = selected > 0 ? selected : LastSelectedRow;
    TrainList->Reset();
    const int rowCount = int(Doc->Trains().size()) + 1;
    if (remembered < rowCount) {
        StringGrid1->SelectRowQuietly(remembered);
        LastSelectedRow = remembered;
        return;
    }
    // The selected row fell off the end: the selection moves to the new last row as a move
    // by the user would, which the header row refuses.
    const int last = rowCount - 1;
    if (StringGrid1SelectCell(0, last)) {
        StringGrid1->SelectRowQuietly(last);
        LastSelectedRow = last;
    } else {
        StringGrid1->SelectRowQuietly(0);
        LastSelectedRow = 0;
    }
}

bool TForm1::StringGrid1SelectCell(int column, int row) {
    (void)column;
    if (row == 0) return false;
    ShowTrain(row - 1, false);
    LastSelectedRow = row;
    return true;
}

void TForm1::BringRowIntoView() {
    const int row = StringGrid1->SelectedRow();
    const int top = StringGrid1->TopRow();
    const int visible = StringGrid1->VisibleRowCount();
    if (top <= row && row <= top + visible) return;
    StringGrid1->SetTopRow(std::max(1, row - visible / 2));
}

} // namespace roz
