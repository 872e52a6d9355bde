// The train list's model, its cell painter, its header and its view.
#include "ui/train_list_model.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

#include "model/row_texts.h"
#include "qtcore/cp1250.h"
#include "ui/colors.h"

namespace roz {

namespace {
// Supplies the train list's rows from the document's trains and paints every cell and header
// section with one routine, PaintTrainCell. The model counts train positions from 0, while the
// grid rows used by ColorsOfRow, SelectRowQuietly, SelectedRow, TopRow and SelectCell count from
// 1, with 0 standing for the header row; each crossing adds or subtracts one. The view passes each
// selection move the user makes by press, drag or cursor key through AllowRow before QTableView
// carries it out, so a refused row leaves the selection where it was. Row counts are read live
// from the document, and Reset tells attached views that the count changed.
const QColor kHighlight(255, 224, 0);
const QColor kWhite(255, 255, 255);
const QColor kNotShownBackground(224, 224, 224);
const QColor kNotShownText(128, 128, 128);
} // namespace

// Only a reference is kept, so the document must outlive the model.
TrainListModel::TrainListModel(const Document& document, QObject* parent)
    : QAbstractTableModel(parent), doc_(document) {}

int TrainListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(doc_.Trains().size());
}

int TrainListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kTrainListColumns;
}

QVariant TrainListModel::data(const QModelIndex& index, int role) const {
    // A row past the end of the trains gives an empty value, as can happen when the document
    // shrank before Reset ran.
    if (role != Qt::DisplayRole || !index.isValid() || index.row() >= int(doc_.Trains().size())) return {};
    return FromCp1250(TrainCellText(doc_.Trains()[std::size_t(index.row())], index.column()));
}

QVariant TrainListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (role != Qt::DisplayRole || orientation != Qt::Horizontal || section < 0 ||
        section >= kTrainListColumns)
        return QAbstractTableModel::headerData(section, orientation, role);
    // Headers other than horizontal display text fall to the base class above.
    return FromCp1250(TrainListHeaders()[std::size_t(section)]);
}

Qt::ItemFlags TrainListModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

void TrainListModel::Reset() {
    beginResetModel();
    endResetModel();
}

TrainListModel::CellColors TrainListModel::ColorsOfRow(int row) const {
    // Grid row 3 is train position 2 and is current when CurrentTrain() returns 2; row 0, or one
    // past the trains, gets no train, and row 0 counts as current only when CurrentTrain() returns
    // -1.
    const TTrain* train = row >= 1 && std::size_t(row - 1) < doc_.Trains().size()
                              ? &doc_.Trains()[std::size_t(row - 1)]
                              : nullptr;
    const bool current = row - 1 == doc_.CurrentTrain();
    // A row without a train, or a train shown in the extract, uses its own colour (black without a
    // train); other trains are grey on light grey, with the highlight still winning.
    if (!train || train->ShowInExtract)
        return {train ? ColorFromValue(train->Color) : QColor(Qt::black), current ? kHighlight : kWhite};
    return {kNotShownText, current ? kHighlight : kNotShownBackground};
}

void PaintTrainCell(QPainter& painter, const QRect& cell, int column, const QString& text,
                    const TrainListModel::CellColors& colors) {
    // Frame corners, right and bottom exclusive; the outline runs on its inner edge.
    const int x1 = column == 4 || column == 8 ? cell.left() : cell.left() - 1;
    const int y1 = cell.top() - 1;
    const int x2 = cell.left() + cell.width() + 1;
    const int y2 = cell.top() + cell.height() + 1;
    const QRect frame(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1));

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setClipRect(frame);
    painter.fillRect(frame, colors.Background);
    painter.setPen(colors.Text);
    // The text starts 4 pixels in from the cell's left and 1 down from its top.
    painter.drawText(QRect(cell.left() + 4, cell.top() + 1, x2 - cell.left() - 4, y2 - cell.top() - 1),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    // The outline comes last so that text reaching the edges does not cover it.
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(x1, y1, x2 - 1, y1);
    painter.drawLine(x1, y2 - 1, x2 - 1, y2 - 1);
    painter.drawLine(x1, y1, x1, y2 - 1);
    painter.drawLine(x2 - 1, y1, x2 - 1, y2 - 1);
    painter.restore();
}

void TrainCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const auto* model = qobject_cast<const TrainListModel*>(index.model());
    if (!model) return;
    // The last pixel of the section in each direction is the grid line, so the cell's frame edge
    // at x2 - 1 falls on it.
    const QRect cell = option.rect.adjusted(0, 0, -kGridLineWidth, -kGridLineWidth);
    PaintTrainCell(*painter, cell, index.column(), index.data().toString(),
                   model->ColorsOfRow(index.row() + 1));
}

TrainGridHeader::TrainGridHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {
    setSectionsClickable(false);
    setSectionsMovable(false);
    setHighlightSections(false);
    // The header is exactly one grid row high, so it is painted as row 0 of the same grid.
    setFixedHeight(kGridRowHeight + kGridLineWidth);
}

void TrainGridHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const {
    const auto* trains = qobject_cast<const TrainListModel*>(model());
    if (!trains) return;
    const QRect cell = rect.adjusted(0, 0, -kGridLineWidth, -kGridLineWidth);
    PaintTrainCell(*painter, cell, logicalIndex,
                   trains->headerData(logicalIndex, Qt::Horizontal, Qt::DisplayRole).toString(),
                   trains->ColorsOfRow(0));
}

TrainGridView::TrainGridView(QWidget* parent) : QTableView(parent) {
    setHorizontalHeader(new TrainGridHeader(this));
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setMinimumSectionSize(1);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    // Each row is its 15 pixels plus the grid line, 16 in all, fixed so VisibleRowCount can divide
    // by it.
    verticalHeader()->setDefaultSectionSize(kGridRowHeight + kGridLineWidth);
    setShowGrid(false);
    setItemDelegate(new TrainCellDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Scrolling by whole rows makes the scroll bar's value the position of the top train, which
    // TopRow and SetTopRow rely on.
    setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setTabKeyNavigation(false);
    verticalScrollBar()->setTracking(true);
}

bool TrainGridView::AllowRow(int modelRow) {
    // Without a SelectCell callback every row is allowed.
    return !SelectCell || SelectCell(modelRow + 1);
}

void TrainGridView::SelectRowQuietly(int row) {
    if (!model() || !selectionModel()) return;
    const bool scroll = hasAutoScroll();
    setAutoScroll(false); // a selection set by the program never scrolls
    // Grid row 1 selects model row 0; row 0 or a row past the trains clears the selection.
    if (row >= 1 && row <= model()->rowCount())
        selectionModel()->setCurrentIndex(model()->index(row - 1, 0),
                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    else
        selectionModel()->clear();
    // The earlier auto-scroll setting comes back after the quiet selection.
    setAutoScroll(scroll);
}

int TrainGridView::SelectedRow() const {
    if (!selectionModel()) return 0;
    const QModelIndex current = selectionModel()->currentIndex();
    // A current index alone is not enough: after a clear it can remain while its row is not
    // selected, which gives 0.
    return current.isValid() && selectionModel()->isRowSelected(current.row(), {}) ? current.row() + 1 : 0;
}

int TrainGridView::TopRow() const {
    // A scroll value of 0 means grid row 1 is at the top.
    return verticalScrollBar()->value() + 1;
}

int TrainGridView::VisibleRowCount() const {
    // Example: a 170-pixel viewport gives 170 / 16 = 10 rows; the partly visible eleventh is not
    // counted.
    return viewport()->height() / (kGridRowHeight + kGridLineWidth);
}

void TrainGridView::SetTopRow(int row) {
    // Rows below 1 are treated as 1, so the scroll value never goes negative.
    verticalScrollBar()->setValue(std::max(1, row) - 1);
}

void TrainGridView::mousePressEvent(QMouseEvent* event) {
    // Only the left button chooses a row; the others just give the list the focus.
    if (event->button() != Qt::LeftButton) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    const QModelIndex index = indexAt(event->position().toPoint());
    // A refused row keeps the press from QTableView, so the selection and current row stay as they
    // were.
    if (index.isValid() && !AllowRow(index.row())) return;
    QTableView::mousePressEvent(event);
}

void TrainGridView::mouseMoveEvent(QMouseEvent* event) {
    // Dragging with the button held moves the selection like a click on each row passed.
    const QModelIndex index = indexAt(event->position().toPoint());
    // SelectCell is asked only when the pointer enters a row other than the current one, not again
    // on every move within it.
    if ((event->buttons() & Qt::LeftButton) && index.isValid() && index.row() != currentIndex().row() &&
        !AllowRow(index.row()))
        return;
    QTableView::mouseMoveEvent(event);
}

QModelIndex TrainGridView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    // Whole rows are selected, so Home and End go to the first and the last train rather
    // than to the first and last column of the same row.
    if (cursorAction == MoveHome || cursorAction == MoveEnd) modifiers |= Qt::ControlModifier;
    const QModelIndex next = QTableView::moveCursor(cursorAction, modifiers);
    // A refused row leaves the cursor on the current index, so the keyboard move does nothing.
    if (next.isValid() && !AllowRow(next.row())) return currentIndex();
    return next;
}

// One whole row is always selected, also after a move with Ctrl held or a Ctrl click.
QItemSelectionModel::SelectionFlags TrainGridView::selectionCommand(const QModelIndex& index,
                                                                    const QEvent*) const {
    // A press outside any row changes no selection.
    if (!index.isValid()) return QItemSelectionModel::NoUpdate;
    return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
}

void TrainGridView::keyboardSearch(const QString&) {}

void TrainGridView::keyPressEvent(QKeyEvent* event) {
    // The base class moves the cursor first; only then is the new current row known to scroll to.
    QTableView::keyPressEvent(event);
    // A row reached by keyboard stays in view even past the visible rows.
    if (currentIndex().isValid()) scrollTo(currentIndex());
}

} // namespace roz
