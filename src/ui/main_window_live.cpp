// The main window's part of the live warnings: the checks follow every change of the document
// and of the route definition box, the window "Ostrzeżenia na bieżąco" (F8) leads to a train,
// and the status bar under the client area counts trains, warnings and conflicts.
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>

#include "qtcore/cp1250.h"
#include "ui/live_checks.h"
#include "ui/live_warnings_window.h"
#include "ui/main_window.h"
#include "ui/train_list_model.h"

namespace roz {

namespace {

// The route definition as the checks read it. A character outside code page 1250 cannot be part
// of any post's name, so it is read as "?", which matches none; the save and the chart refuse
// the definition and say why.
std::string RouteForChecks(const QString& text) {
    if (auto bytes = ToCp1250(text)) return std::move(*bytes);
    std::string bytes;
    for (const char32_t code : text.toUcs4())
        bytes += ToCp1250(QString::fromUcs4(&code, 1)).value_or("?");
    return bytes;
}

} // namespace

void MainWindow::BuildLiveWarnings() {
    Live = new LiveChecks({[this]() -> const TrainVector& { return Doc->Trains(); },
                           [this] { return Doc->Header(); },
                           [this] { return RouteForChecks(RouteDefinitionEdit->text()); }},
                          this);
    LiveWarnings = new LiveWarningsWindow(*Live, this);

    QAction* show = new QAction(QStringLiteral("&Ostrze\u017Cenia na bie\u017C\u0105co"), this);
    show->setObjectName(QStringLiteral("Ostrzezenianabiezaco"));
    show->setShortcut(QKeySequence(Qt::Key_F8));
    ViewMenu->addAction(show);
    connect(show, &QAction::triggered, this, [this] { Guarded([this] { ShowLiveWarnings(); }); });

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    TrainsLabel = new QLabel(StatusBar);
    TrainsLabel->setObjectName(QStringLiteral("TrainsLabel"));
    WarningsButton = new QToolButton(StatusBar);
    WarningsButton->setObjectName(QStringLiteral("WarningsButton"));
    WarningsButton->setAutoRaise(true);
    WarningsButton->setFocusPolicy(Qt::NoFocus);
    WarningsButton->setCursor(Qt::PointingHandCursor);
    WarningsButton->setToolTip(
        QStringLiteral("Poka\u017C okno \u201EOstrze\u017Cenia na bie\u017C\u0105co\u201D (F8)"));
    ModifiedLabel = new QLabel(StatusBar);
    ModifiedLabel->setObjectName(QStringLiteral("ModifiedLabel"));
    StatusBar->addWidget(TrainsLabel);
    StatusBar->addWidget(WarningsButton);
    StatusBar->addPermanentWidget(ModifiedLabel);
    connect(WarningsButton, &QToolButton::clicked, this, [this] { Guarded([this] { ShowLiveWarnings(); }); });

    connect(LiveWarnings, &LiveWarningsWindow::TrainChosen, this,
            [this](int32_t position) { Guarded([&] { LiveWarningChosen(position); }); });
    connect(Doc, &Document::ModifiedChanged, this, [this] { UpdateStatusBar(); });
    connect(RouteDefinitionEdit, &QLineEdit::textChanged, Live, &LiveChecks::Changed);
    connect(Live, &LiveChecks::Updated, this, [this] { UpdateStatusBar(); });
    connect(Live, &LiveChecks::StateChanged, this, [this] { UpdateStatusBar(); });
    UpdateStatusBar();
    // One height from the start, so that the window's start-up size leaves the client area
    // exactly its own.
    StatusBar->setFixedHeight(WarningsButton->sizeHint().height() + 4);
}

void MainWindow::ShowLiveWarnings() {
    if (!LiveWarnings->isVisible() && !liveWarningsPlaced_) {
        // The first time beside the main window, where it hides nothing of it, as far as the
        // screen has room; then wherever the user left it.
        liveWarningsPlaced_ = true;
        const QRect outer = frameGeometry();
        // Not shown yet, it has no frame of its own to measure: the main window's is alike.
        QRect place(outer.topRight() + QPoint(1, 0), LiveWarnings->size() + outer.size() - size());
        if (QScreen* display = screen()) {
            const QRect room = display->availableGeometry();
            if (!room.contains(place)) place.moveTopRight(outer.topLeft() - QPoint(1, 0));
            if (!room.contains(place)) place.moveTopRight(room.topRight());
            if (place.bottom() > room.bottom()) place.moveBottom(room.bottom());
            if (place.top() < room.top()) place.moveTop(room.top());
        }
        LiveWarnings->move(place.topLeft());
    }
    LiveWarnings->show();
    LiveWarnings->raise();
    LiveWarnings->activateWindow();
}

void MainWindow::LiveWarningChosen(int32_t position) {
    // The list shown until a change is checked may name a train that is gone.
    if (position < 0 || std::size_t(position) >= Doc->Trains().size()) return;
    // Shown also when it is current already: after a load the editor may show another record.
    ShowTrain(position, true);
    lastSelectedRow_ = position + 1;
    BringRowIntoView();
}

void MainWindow::UpdateStatusBar() {
    TrainsLabel->setText(QStringLiteral("Poci\u0105gi: %1").arg(Doc->Trains().size()));
    // The counts of the last result, marked while a change waits to be checked.
    const QString counts = WarningCountsText(*Live->Result());
    WarningsButton->setText(Live->Pending() ? counts + QStringLiteral(" \u2026") : counts);
    ModifiedLabel->setText(Doc->Modified() ? QStringLiteral("Niezapisane zmiany") : QString());
}

} // namespace roz
