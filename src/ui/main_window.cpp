// MainWindow: creation, the resize rule, the follow-up of every change, the error guard and the
// wiring of the handlers.
#include "ui/main_window.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QVBoxLayout>

#include "file/route_file.h"
#include "model/row_texts.h"
#include "model/text.h"
#include "qtcore/cp1250.h"
#include "qtcore/file_names.h"
#include "qtcore/route_file_location.h"
#include "ui/chart_window.h"
#include "ui/color_swatch.h"
#include "ui/diff_window.h"
#include "ui/live_checks.h"
#include "ui/live_warnings_window.h"
#include "ui/train_list_model.h"

namespace roz {

namespace {

// The list's height at the start-up size; the rows below it keep their distance to it.
constexpr int kStartListHeight = 273;
const char* const kTimetableFilter = "Rozkład jazdy dla ZEVO (*.roz)|*.roz|*.*|*.*";

// "MS Sans Serif" 8 pt is 11 pixels high; Liberation Sans at that pixel size keeps every
// caption within the sizes the layout gives it.
QFont WindowFont() {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

} // namespace

MainWindow::MainWindow(Dialogs& dialogs, const QString& routeFile, QWidget* parent)
    : QWidget(parent), Dialog(dialogs) {
    setObjectName(QStringLiteral("MainWindow"));
    setWindowTitle(WindowTitleFor(QString()));
    setFont(WindowFont());
    RouteFile = routeFile.isEmpty() ? RouteFileLocation() : routeFile;
    Session = new TimetableSession(dialogs, this);
    Doc = &Session->Doc();
    Client = new QWidget(this);
    Client->setObjectName(QStringLiteral("ClientArea"));
    BuildWindow();
    BuildMenu();
    BuildLiveWarnings();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(MenuBar);
    layout->addWidget(Client);
    layout->addWidget(StatusBar); // under the client area, adding to the window's height
    Client->setMinimumSize(kStartClientWidth, kMinClientHeight);
    Client->installEventFilter(this);
    const int barsHeight = MenuBar->sizeHint().height() + StatusBar->height();
    resize(kStartClientWidth, kStartClientHeight + barsHeight);
    Guarded([this] { FormCreate(); });
    ConnectHandlers();
    if (QScreen* display = screen()) {
        // Centred by the outer size, frame and title bar included.
        const QSize outer(kStartClientWidth + 8, kStartClientHeight + barsHeight + 27);
        move(display->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
    StationEdit->setFocus();
}

// The list's model and view read the document, which is gone before QWidget deletes the
// children; no view may hear of the document's last changes.
MainWindow::~MainWindow() {
    Doc->disconnect(this);
    delete LiveWarnings;
    delete Live;
    delete TrainGrid;
    delete TrainList;
    delete Session;
}

void MainWindow::FormCreate() {
    // The date settings (separator ".", day, month, year) are fixed in the core's date
    // reading, so there is nothing to apply here.
    LoadRouteDefinitions(Routes, FileNamePath(RouteFile), ToCp1250(StationEdit->text()).value_or(""),
                         ToCp1250(RouteDefinitionEdit->text()).value_or(""));
    Swatch->SetColor(0);
    const auto& widths = TrainListColumnWidths();
    for (int column = 0; column < kTrainListColumns; ++column)
        TrainGrid->SetColumnWidth(column, widths[std::size_t(column)]);
    StartFolder = QDir::currentPath();
    OpenDialog = {StartFolder, QStringLiteral("rozklad.roz"), QString::fromUtf8(kTimetableFilter), 1};
    SaveDialog = {StartFolder, QString(), QString::fromUtf8(kTimetableFilter), 1};
}

void MainWindow::FormResize() {
    const int listHeight = Client->height() - 416;
    TrainGrid->setGeometry(8, 8, Client->width() - 16, listHeight);
    // The last column follows the list's client width through the header's stretch.
    for (const auto& [widget, startTop] : followList_)
        widget->move(widget->x(), listHeight + startTop - kStartListHeight);
}

// The resize rule follows the client area, which the layout sizes below the menu bar.
bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Client && event->type() == QEvent::Resize) Guarded([this] { FormResize(); });
    return QWidget::eventFilter(watched, event);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    bool allowClose = true;
    if (!Guarded([&] { FormClose(allowClose); })) allowClose = false;
    if (allowClose) Session->FinishOnClose();
    event->setAccepted(allowClose);
}

void MainWindow::ShowError(const std::exception& error) {
    Dialog.Error(FromCp1250(WithFullStop(error.what())));
}

void MainWindow::FollowDocument(const DocumentChange& change) {
    const bool dataChanged = change.What != DocumentChange::Scope::CurrentTrain;
    // The live checks start over (a choice of the current train changes nothing they read).
    if (dataChanged) Live->Changed();
    UpdateStatusBar();
    DocumentChanged(change);
    // After the window's own follow-up, which redraws a shown chart: every change of the current
    // train (a click, a command, an undo) moves the marking, and nothing else is drawn.
    if (Chart) MarkCurrentTrainInChart();
    // A comparison shown was made with the document as it was.
    if (Differences && dataChanged) Differences->MarkOutdated();
}

void MainWindow::DocumentChanged(const DocumentChange& change) {
    // Runs inside the history's push, undo and redo, which an exception must never cross: an
    // error (a route definition the chart refuses) is shown here and the change stands.
    Guarded([&] {
        switch (change.What) {
        case DocumentChange::Scope::CurrentTrain:
            return; // ShowTrain did what the window shows of it
        case DocumentChange::Scope::Header: {
            QLineEdit* box = HeaderBox(change.Field);
            const QString text = FromCp1250(Doc->HeaderValue(change.Field));
            if (box->text() == text) return; // the user's own typing
            showingHeader_ = true;
            box->setText(text); // the station box looks its route definition up again
            box->setCursorPosition(0);
            showingHeader_ = false;
            return;
        }
        case DocumentChange::Scope::Everything:
            SetHeader(Doc->Header());
            RefreshTrainGrid();
            break;
        case DocumentChange::Scope::Trains:
            RefreshTrainGrid();
            if (change.Show) ShowTrain(*change.Show, true);
            UpdateShownChart(change);
            return;
        }
        RedrawShownChart();
    });
}

QLineEdit* MainWindow::HeaderBox(HeaderField field) const {
    switch (field) {
    case HeaderField::Station:
        return StationEdit;
    case HeaderField::Year:
        return YearEdit;
    case HeaderField::WeekStartDate:
        return WeekStartDateEdit;
    case HeaderField::Author:
        return AuthorEdit;
    case HeaderField::Description:
        break;
    }
    return DescriptionEdit;
}

void MainWindow::StationChanged() {
    const auto station = ToCp1250(StationEdit->text());
    if (!station) return; // a character no station of the list can hold matches none
    if (const auto found = LookupRouteDefinition(*station, Routes.Entries)) {
        RouteDefinitionEdit->setText(FromCp1250(*found));
        RouteDefinitionEdit->setCursorPosition(0); // a long definition is seen from its start
    }
}

void MainWindow::SetHeader(const TimetableHeader& header) {
    showingHeader_ = true;
    StationEdit->setText(FromCp1250(header.Station));
    YearEdit->setText(FromCp1250(header.Year));
    WeekStartDateEdit->setText(FromCp1250(header.WeekStartDate));
    AuthorEdit->setText(FromCp1250(header.Author));
    DescriptionEdit->setText(FromCp1250(header.Description));
    // Seen from their start, as the editor's boxes are when a train is shown.
    for (QLineEdit* box : {StationEdit, YearEdit, WeekStartDateEdit, AuthorEdit, DescriptionEdit})
        box->setCursorPosition(0);
    showingHeader_ = false;
}

bool MainWindow::HeaderStorable() {
    for (const HeaderFieldRow& field : kHeaderFields) {
        const QLineEdit* box = HeaderBox(field.Field);
        const QString label = QString::fromLatin1(field.Caption);
        const auto bytes = ToCp1250(box->text());
        if (!bytes) {
            Dialog.Message(OutsideCp1250Message(label, FirstCharacterOutsideCp1250(box->text())));
            return false;
        }
        if (const auto unreadable = UnreadableValueMessage(label, *bytes)) {
            Dialog.Message(*unreadable);
            return false;
        }
    }
    return true;
}

void MainWindow::ConnectHandlers() {
    auto onClick = [this](QPushButton* button, void (MainWindow::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    auto editorButton = [this](const char* name) {
        return EditorGroup->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    onClick(editorButton("AddButton"), &MainWindow::AddTrain);
    onClick(editorButton("UpdateButton"), &MainWindow::UpdateTrain);
    onClick(editorButton("DeleteButton"), &MainWindow::DeleteTrain);
    onClick(editorButton("MoveUpButton"), &MainWindow::MoveTrainUp);
    onClick(editorButton("MoveDownButton"), &MainWindow::MoveTrainDown);
    onClick(editorButton("SortByRelationButton"), &MainWindow::SortByRelation);
    onClick(editorButton("SortByTimeButton"), &MainWindow::SortByTime);
    onClick(SaveButton, &MainWindow::Save);
    onClick(OpenButton, &MainWindow::Open);
    onClick(ChartButton, &MainWindow::ShowChart);
    onClick(SaveAsButton, &MainWindow::SaveAs);
    onClick(SearchButton, &MainWindow::SearchFirst);
    ConnectHeaderEdits();
    connect(Doc, &Document::Changed, this, &MainWindow::FollowDocument);
    // Another program changed the open file: a comparison made before no longer holds, and the
    // user may have chosen to load the new version.
    connect(Session, &TimetableSession::FileChangedOnDisk, this, [this] {
        if (Differences) Differences->MarkOutdated();
    });
    connect(Session, &TimetableSession::ReloadChosen, this,
            [this](const QString& fileName) { Guarded([&] { LoadTimetable(fileName); }); });
    // Enter in the search box is the natural end of typing a number; it searches as the button.
    connect(SearchEdit, &QLineEdit::returnPressed, this, [this] { Guarded([this] { SearchFirst(); }); });

    connect(StationEdit, &QLineEdit::textChanged, this, [this] { Guarded([this] { StationChanged(); }); });
    connect(Swatch, &ColorSwatch::Clicked, this, [this] { Guarded([this] { ChooseSwatchColor(); }); });
    // Only the user's changes reach the category handler; ShowTrain's do not.
    connect(CategoryList, &QComboBox::activated, this, [this] { Guarded([this] { CategoryChosen(); }); });
    connect(CategoryList->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { Guarded([&] { CategoryEdited(text); }); });
    connect(CategoryList->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Guarded([this] { SettleCategory(); }); });
    TrainGrid->SelectCell = [this](int row) {
        bool allow = false;
        Guarded([&] { allow = SelectListRow(0, row); });
        return allow;
    };
}

} // namespace roz
