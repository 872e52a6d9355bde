// "Ostrzeżenia na bieżąco": a non-modal tool window of the main window listing the warnings of
// the eight checks and, below them, the conflicts, kept up to date by LiveChecks. A double click
// or Enter on a warning makes its train current.
#pragma once

#include <QAbstractListModel>
#include <QWidget>
#include <memory>

#include "ui/live_checks.h"

class QLabel;
class QListView;

namespace roz {

// The rows: a heading, the checks, a heading, the conflicts. Texts are read from the result
// as rows are drawn, so that a result of 100 000 lines is shown without converting them.
class LiveWarningsModel : public QAbstractListModel {
    Q_OBJECT
  public:
    explicit LiveWarningsModel(QObject* parent = nullptr);
    void SetResult(std::shared_ptr<const LiveResult> result);
    const LiveResult& Result() const { return *result_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The warning of a row, or null for a heading.
    const Warning* WarningAt(int row) const;
    // The row of the first conflict's heading.
    int ConflictsHeadingRow() const;

  private:
    std::shared_ptr<const LiveResult> result_;
};

class LiveWarningsWindow : public QWidget {
    Q_OBJECT
  public:
    explicit LiveWarningsWindow(LiveChecks& checks, QWidget* parent = nullptr);

    // What a double click or Enter on `row` does: the warning's train, for a pair the first,
    // and the other one when the same pair is chosen again.
    void ChooseRow(int row);

    QListView* WarningList = nullptr;
    QLabel* StateLabel = nullptr; // what the list shows: up to date or being checked
    LiveWarningsModel* Model = nullptr;

  signals:
    // The train at this position is to become current.
    void TrainChosen(int32_t position);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void ShowResult();
    void ShowState();

    LiveChecks& checks_;
    int lastRow_ = -1;
    bool lastWasFirst_ = false;
};

// The status bar's text of the counts: "Ostrzeżenia: 3, konflikty: 2".
QString WarningCountsText(const LiveResult& result);

} // namespace roz
