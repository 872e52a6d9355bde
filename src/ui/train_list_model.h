// The train list: a table model reading the document's trains, the cell painter shared by the cells and
// the header, and the view that reports the user's row choice before it happens.
#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QTableView>
#include <cstdint>
#include <functional>
#include <vector>

#include "document/document.h"

namespace roz {

// Rows are 15 pixels and every column is followed by a grid line of one pixel, which the
// list draws itself as part of the section before it.
inline constexpr int kGridRowHeight = 15;
inline constexpr int kGridLineWidth = 1;

class TrainListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    TrainListModel(const Document& document, QObject* parent);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // Rebuilds the row count; cell texts are computed when a cell is drawn.
    void Reset();

    // The text and background colour of grid row `row` (0 is the header row).
    struct CellColors {
        QColor Text;
        QColor Background;
    };
    CellColors ColorsOfRow(int row) const;

  private:
    const Document& doc_;
};

// Draws one cell whose rectangle (right and bottom exclusive) is `cell`, with its frame
// reaching one pixel around it; columns 4 and 8 keep their left line inside, doubling it.
void PaintTrainCell(QPainter& painter, const QRect& cell, int column, const QString& text,
                    const TrainListModel::CellColors& colors);

class TrainCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

class TrainGridHeader : public QHeaderView {
    Q_OBJECT
  public:
    explicit TrainGridHeader(QWidget* parent);

  protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
};

// The list's view. SelectCell(row) runs before every move of the selection by the user
// (mouse or keyboard), with the grid row (train position + 1); false refuses the move.
class TrainGridView : public QTableView {
    Q_OBJECT
  public:
    explicit TrainGridView(QWidget* parent);

    std::function<bool(int row)> SelectCell;

    // Selects grid row `row` (0 for none) without scrolling and without SelectCell.
    void SelectRowQuietly(int row);
    // The grid row selected, 0 when no train row is.
    int SelectedRow() const;

    int TopRow() const;          // first train row visible at the top (grid row)
    int VisibleRowCount() const; // train rows fully visible
    void SetTopRow(int row);

    // Width of a column without its grid line.
    int ColumnWidth(int column) const { return columnWidth(column) - kGridLineWidth; }
    void SetColumnWidth(int column, int width) { setColumnWidth(column, width + kGridLineWidth); }

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    // Typing into the list searches nothing: a row reached that way would be selected
    // without being chosen.
    void keyboardSearch(const QString& search) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event) const override;

  private:
    bool AllowRow(int modelRow);
};

} // namespace roz
