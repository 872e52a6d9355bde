// The live warnings window: its list model with two headed groups, the choice of a train by a
// double click or Enter, and the line that says whether the list is up to date.
#include "ui/live_warnings_window.h"

#include <QFont>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPalette>
#include <QVBoxLayout>

#include "qtcore/cp1250.h"

namespace roz {

namespace {

// Builds a group's heading line: a count of zero reads "brak", so 3 checks give "group: 3" and
// none give "group: brak".
QString Heading(const QString& group, size_t count) {
    return count == 0 ? group + QStringLiteral(": brak") : group + QStringLiteral(": %1").arg(count);
}

} // namespace

// Starts from an empty result so that rowCount and data work before the first SetResult, with just
// the two heading rows; the result must never be null, as every method reads through it.
LiveWarningsModel::LiveWarningsModel(QObject* parent)
    : QAbstractListModel(parent), result_(std::make_shared<LiveResult>()) {}

// A full reset rather than row changes: the views drop their indexes, so ShowResult puts the
// current row back itself.
void LiveWarningsModel::SetResult(std::shared_ptr<const LiveResult> result) {
    beginResetModel();
    result_ = std::move(result);
    endResetModel();
}

int LiveWarningsModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) return 0;
    // Both headings are always present, so an empty result still has 2 rows; 3 checks and 2
    // conflicts give 7 rows: 0 heading, 1–3 checks, 4 heading, 5–6 conflicts.
    return static_cast<int>(2 + result_->Checks.size() + result_->Conflicts.size());
}

int LiveWarningsModel::ConflictsHeadingRow() const {
    return static_cast<int>(1 + result_->Checks.size());
}

// With 3 checks the conflicts heading is row 4: row 2 gives Checks[1], row 6 gives Conflicts[1],
// and rows 0 and 4, negative rows and rows past the end give null.
const Warning* LiveWarningsModel::WarningAt(int row) const {
    const int conflicts = ConflictsHeadingRow();
    if (row > 0 && row < conflicts) return &result_->Checks[static_cast<size_t>(row - 1)];
    if (row > conflicts && row < rowCount())
        return &result_->Conflicts[static_cast<size_t>(row - conflicts - 1)];
    return nullptr;
}

QVariant LiveWarningsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    const int row = index.row();
    const Warning* warning = WarningAt(row);
    // The tooltip repeats the text so that a line cut short by the elided view can be read whole;
    // any row without a warning other than row 0 is the conflicts heading.
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole) {
        if (warning) return FromCp1250(warning->Text);
        if (row == 0) return Heading(QStringLiteral("Ostrze\u017Cenia przy zapisie"), result_->Checks.size());
        return Heading(QStringLiteral("Konflikty tor\u00F3w"), result_->Conflicts.size());
    }
    if (!warning && role == Qt::FontRole) {
        QFont font = QGuiApplication::font();
        font.setBold(true);
        return font;
    }
    if (!warning && role == Qt::BackgroundRole) return QGuiApplication::palette().brush(QPalette::Button);
    return {};
}

Qt::ItemFlags LiveWarningsModel::flags(const QModelIndex& index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Headings are enabled but not selectable, so a selection lands on warnings only.
    return WarningAt(index.row()) ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
}

QString WarningCountsText(const LiveResult& result) {
    return QStringLiteral("Ostrze\u017Cenia: %1, konflikty: %2")
        .arg(result.Checks.size())
        .arg(result.Conflicts.size());
}

LiveWarningsWindow::LiveWarningsWindow(LiveChecks& checks, QWidget* parent)
    : QWidget(parent, Qt::Tool), checks_(checks) {
    setObjectName(QStringLiteral("LiveWarnings"));
    setWindowTitle(QStringLiteral("Ostrze\u017Cenia na bie\u017C\u0105co"));
    resize(520, 300);

    Model = new LiveWarningsModel(this);
    WarningList = new QListView(this);
    WarningList->setObjectName(QStringLiteral("WarningList"));
    WarningList->setModel(Model);
    // One height for every row keeps a list of 100 000 warnings as quick as a short one.
    WarningList->setUniformItemSizes(true);
    // Laid out in batches, each in an event of its own: at 200 000 lines one layout of them all
    // would hold the editor up for longer than an event may take.
    WarningList->setLayoutMode(QListView::Batched);
    WarningList->setBatchSize(5000);
    WarningList->setSelectionMode(QAbstractItemView::SingleSelection);
    WarningList->setEditTriggers(QAbstractItemView::NoEditTriggers);
    WarningList->setTextElideMode(Qt::ElideRight);
    WarningList->installEventFilter(this);
    StateLabel = new QLabel(this);
    StateLabel->setObjectName(QStringLiteral("StateLabel"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->setSpacing(4);
    layout->addWidget(WarningList);
    layout->addWidget(StateLabel);

    connect(WarningList, &QListView::doubleClicked, this,
            [this](const QModelIndex& index) { ChooseRow(index.row()); });
    connect(&checks_, &LiveChecks::Updated, this, &LiveWarningsWindow::ShowResult);
    connect(&checks_, &LiveChecks::StateChanged, this, &LiveWarningsWindow::ShowState);
    ShowResult();
}

void LiveWarningsWindow::ShowResult() {
    // The same warning stays selected when it is still there, as far as its row allows.
    const int row = WarningList->currentIndex().row();
    Model->SetResult(checks_.Result());
    // The row is kept only when it is still a warning in the new result; it may now hold a
    // different warning than before.
    if (row >= 0 && row < Model->rowCount() && Model->WarningAt(row))
        WarningList->setCurrentIndex(Model->index(row));
    // A new result restarts the switching between a pair's trains, so the next choice gives the
    // first train again.
    lastRow_ = -1;
    ShowState();
}

void LiveWarningsWindow::ShowState() {
    // The train count shown is that of the result on screen, not of the document as it is now.
    StateLabel->setText(checks_.Pending()
                            ? QStringLiteral("Sprawdzanie zmian\u2026")
                            : QStringLiteral("Stan aktualny, poci\u0105gi: %1").arg(Model->Result().Trains));
}

void LiveWarningsWindow::ChooseRow(int row) {
    const Warning* warning = Model->WarningAt(row);
    // A warning naming no train emits nothing and leaves the remembered row as it was.
    if (!warning || warning->First == kNoTrain) return;
    // For a pair on one row: the first choice gives First, the second gives Second, and the third
    // gives First again, since lastWasFirst_ is then false; a warning with no Second always gives
    // First.
    const bool first = !(row == lastRow_ && lastWasFirst_ && warning->Second != kNoTrain);
    lastRow_ = row;
    lastWasFirst_ = first;
    emit TrainChosen(first ? warning->First : warning->Second);
}

bool LiveWarningsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == WarningList && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            // With no current row the row is -1, WarningAt gives null and nothing is chosen, yet
            // the key is still consumed.
            ChooseRow(WarningList->currentIndex().row());
            return true;
        }
    }
    // Every other event goes on to the list as usual.
    return QWidget::eventFilter(watched, event);
}

} // namespace roz
