// The window of differences: a caption naming the file and a list of lines.
#include "ui/diff_window.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "qtcore/change_text.h"

using namespace Qt::StringLiterals;

namespace roz {

namespace {
// Holds the train's position in the document, set only on lines that name a train; other lines
// ignore choosing.
constexpr int kPositionRole = Qt::UserRole + 1;
}

DiffWindow::DiffWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
    setObjectName(u"DiffWindow"_s);
    setWindowTitle(u"Porównanie z plikiem na dysku"_s);
    resize(640, 420);
    auto* layout = new QVBoxLayout(this);
    SummaryLabel = new QLabel(this);
    SummaryLabel->setObjectName(u"SummaryLabel"_s);
    SummaryLabel->setWordWrap(true);
    ChangesList = new QListWidget(this);
    ChangesList->setObjectName(u"ChangesList"_s);
    ChangesList->setUniformItemSizes(true); // thousands of lines stay quick
    CompareAgainButton = new QPushButton(u"Porównaj &ponownie"_s, this);
    CompareAgainButton->setObjectName(u"CompareAgainButton"_s);
    connect(CompareAgainButton, &QPushButton::clicked, this, &DiffWindow::CompareAgain);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(CompareAgainButton);
    layout->addWidget(SummaryLabel);
    layout->addWidget(ChangesList, 1);
    layout->addLayout(buttons);
    // A double click, or Enter on the line.
    auto choose = [this](QListWidgetItem* item) {
        // A line without a position, or any line once the comparison is outdated, emits nothing.
        const QVariant position = item->data(kPositionRole);
        if (position.isValid() && !outdated_) emit TrainChosen(position.toInt());
    };
    connect(ChangesList, &QListWidget::itemDoubleClicked, this, choose);
    connect(ChangesList, &QListWidget::itemActivated, this, choose);
}

void DiffWindow::ShowChanges(const QString& fileName, const std::vector<TimetableChange>& changes) {
    // Only the file name is shown, without its folder.
    const QString name = QFileInfo(fileName).fileName();
    // A new comparison clears the outdated state, so lines can be chosen again.
    outdated_ = false;
    SummaryLabel->setText(
        changes.empty() ? u"Rozkład nie różni się od pliku %1 na dysku."_s.arg(name)
                        : u"Zmiany od pliku %1 na dysku do rozkładu w edytorze (%2). Dwukrotne kliknięcie "
                          "wybiera pociąg."_s.arg(name)
                              .arg(changes.size()));
    ChangesList->clear();
    for (const TimetableChange& change : changes) {
        auto* item = new QListWidgetItem(ChangeText(change), ChangesList);
        // Removed trains and negative positions get no position role, since such a line has no
        // train in the current document to select.
        if (change.NewPosition >= 0 && change.Kind != ChangeKind::Removed)
            item->setData(kPositionRole, static_cast<int>(change.NewPosition));
    }
}

void DiffWindow::MarkOutdated() {
    // A second call changes nothing. The lines stay in the list, and choosing is blocked by
    // outdated_.
    if (outdated_) return;
    outdated_ = true;
    SummaryLabel->setText(
        u"Rozkład zmienił się od tego porównania. „Porównaj ponownie” pokaże zmiany na nowo."_s);
}

} // namespace roz
