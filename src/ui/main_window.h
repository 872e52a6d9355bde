// MainWindow, the main window: the document it owns, the train list, the train editor, the
// bottom row of header fields and commands, and the one guard around every handler.
#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

#include "chart/chart_layout.h"
#include "chart/track_layout.h"
#include "document/document.h"
#include "document/timetable_session.h"
#include "file/file_identity.h"
#include "model/route_definitions.h"
#include "model/train.h"
#include "recovery/file_watch.h"
#include "recovery/recovery_store.h"
#include "recovery/recovery_writer.h"
#include "ui/chart_window.h"
#include "ui/dialogs.h"

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QMenuBar;
class QPushButton;
class QStatusBar;
class QTimer;
class QToolButton;

namespace roz {

class ColorSwatch;
class LiveChecks;
class LiveWarningsWindow;
class ChartWindow;
class TrainGridView;
class TrainListModel;
class DiffWindow;

class MainWindow : public QWidget {
    Q_OBJECT
  public:
    // `routeFile` is szlaki.tmp; empty means the program's own (RouteFileLocation).
    explicit MainWindow(Dialogs& dialogs, const QString& routeFile = {}, QWidget* parent = nullptr);
    ~MainWindow() override;

    // The client area: every control at the place it had before the window had a menu bar,
    // which is above it and adds to the window's height.
    QWidget* Client = nullptr;
    QMenuBar* MenuBar = nullptr;

    // The open timetable (its document, file, lock, watch and recovery file); this window is a
    // view of it. Doc is its document.
    TimetableSession* Session = nullptr;
    Document* Doc = nullptr;
    RouteDefinitions Routes;
    QString RouteFile;   // szlaki.tmp, beside the executable or in the user's data folder
    QString StartFolder; // working folder at start-up, where the file dialogs open
    FileDialogRequest OpenDialog;
    FileDialogRequest SaveDialog;
    // The recovery file of this editor, kept current after every change (main() and the tests
    // that want it turn it on), and the lock of the open file: TimetableSession::EnableRecovery.
    void EnableRecovery(RecoveryStore& store, int delayMs = RecoveryWriter::kDelayMs);
    // At start-up: the recovery files of editors no longer running, each offered with
    // "Odzyskaj", "Odrzuć" and "Później".
    void OfferRecoveries();
    // "Porównaj z plikiem na dysku".
    void CompareWithFileOnDisk();
    DiffWindow* Differences = nullptr;

    // The document's header shown in the five edit boxes of the bottom row.
    void SetHeader(const TimetableHeader& header);
    // False when a box holds a character that code page 1250 cannot, or a value the file could
    // not give back (the user is told).
    bool HeaderStorable();

    // Train list.
    void RefreshTrainGrid();
    void BringRowIntoView();
    bool SelectListRow(int column, int row);

    // Train editor.
    void ShowTrain(int32_t index, bool force);
    // The record's values in the editor's controls.
    void FillEditor(const TTrain& train);
    // The editor as a record that may become a train; nothing (the user is told why) when an
    // entry is missing or a field holds what the file cannot carry.
    std::optional<TTrain> ReadEditor();

    // The follow-up of every change of the document, the same for a command, its undo and its
    // redo: rebuild the list, show the train the change names, redraw a shown chart.
    void DocumentChanged(const DocumentChange& change);
    // Every follower of a change of the document, connected once and called in this order: the
    // live checks and the status bar, the window's own follow-up (DocumentChanged), the marking
    // of the current train in the chart window, the window of differences. The recovery file
    // follows in TimetableSession, on its own.
    void FollowDocument(const DocumentChange& change);

    // Runs a handler; a std::exception ends it and is shown in the application's error box.
    // Returns false when the handler ended with an error.
    template <class Handler> bool Guarded(Handler&& handler) {
        try {
            handler();
            return true;
        } catch (const std::exception& error) {
            ShowError(error);
            return false;
        }
    }

    // Event handlers.
    void FormCreate();
    void FormResize();
    void StationChanged();
    void ChooseSwatchColor();
    void CategoryChosen();
    // Typing into the category list: completes inline to the first item that starts with the
    // typed text; deleting completes nothing.
    void CategoryEdited(const QString& text);
    // Where the typed text of the category list counts (leaving it, "Dodaj", "Aktualizuj"): an
    // item's text selects that item, any other text selects "osobowy".
    void SettleCategory();
    void AddTrain();    // Dodaj
    void UpdateTrain(); // Aktualizuj
    // File commands.
    void Save();   // Zapisz
    void Open();   // Wczytaj...
    void SaveAs(); // Zapisz jako...
    // What "Wczytaj..." does once a file is chosen: the missing file's error, the load, then the
    // file dialogs and the recent files take the name and the filter entry (1: "*.roz", 2: all).
    void OpenTimetable(const QString& fileName, int filterIndex);
    // Replaces the document by the file's; a file that cannot be read changes nothing.
    void LoadTimetable(const QString& fileName);
    // The question before another file replaces unsaved changes; false when they must stay.
    bool AskToSaveBeforeOpening();
    // Checks, warnings, the overwrite question, the write, then szlaki.tmp.
    void SaveTimetable(const QString& fileName);
    // Set when the user cancelled a save in the warnings window.
    bool SaveCancelled = false;
    // The unsaved-changes question; the window stays open unless that save completed.
    void FormClose(bool& allowClose);

    // List commands.
    void DeleteTrain();    // Usuń
    void MoveTrainUp();    // Do góry
    void MoveTrainDown();  // Na dół
    void SortByRelation(); // Sortuj (R)
    void SortByTime();     // Sortuj (T)
    void SearchFirst();    // Szukaj

    // The chart: drawing it into the chart window, a click in it, saving its picture.
    void ShowChart();        // Wykres ruchu
    void ShowTrackDiagram(); // "Zajętość torów": the chart window drawn, its track diagram in front
    // The chart's part of the follow-up of a change: drawn afresh only while its window is shown.
    void RedrawShownChart();
    // The same after a change of single trains: only their runs laid out and painted again,
    // where the chart shown was drawn of the trains before it with the same route definition.
    void UpdateShownChart(const DocumentChange& change);
    // Connects the chart window's click and menu to this window; its showing state decides
    // whether the follow-up of a change redraws the chart.
    void AttachChartWindow(ChartWindow* chart);
    void ChartClicked(int x, int y);
    void TracksClicked(int x, int y);
    void SaveChartToFile();
    // "Zapisz jako PNG/SVG/PDF..." and "Drukuj..." of the chart window, for the view shown.
    void ExportChartView(ChartWindow::View view, ExportFormat format);
    void PrintChartView(ChartWindow::View view);
    // The current train drawn again on top in both views of the chart window.
    void MarkCurrentTrainInChart();
    ChartWindow* Chart = nullptr;
    // What the chart window shows, for the tooltip, the marking and the vector exports; its
    // Segments are the train lines, for finding a train by a click.
    ChartLayout ChartShown;
    // The route definition ChartShown was laid out over, and whether it still follows every
    // change of the trains (the chart window was shown at each).
    std::string ChartDefinition;
    bool ChartFollowsTrains = false;
    TrackLayout TracksShown;
    // The track diagram is made when its view is shown after the trains changed.
    bool TracksStale = true;
    void DrawTracksIfStale();

    Dialogs& Dialog;

    // Menu commands without a button.
    void ShowHistory(); // "Historia zmian", built on first use
    void FocusSearch(); // Ctrl+F
    void SearchNext();  // F3: the next match after the current train
    // "Szukaj" (the first match) or F3 (the next after the current train).
    void Search(bool afterCurrent);
    void ShowShortcuts();
    void ShowAbout();
    // The recently opened files, newest first, at most eight (QSettings).
    QStringList RecentFiles() const;
    void RememberRecentFile(const QString& fileName);
    void OpenRecentFile(const QString& fileName);
    QWidget* HistoryWindow = nullptr;
    QMenu* ViewMenu = nullptr; // "Widok"

    // The live warnings: the checks run again after every change of the document and of the
    // route definition box; the window "Ostrzeżenia na bieżąco" (F8) leads to a train, and the
    // status bar under the client area counts the trains, the warnings and the conflicts.
    void ShowLiveWarnings();
    void UpdateStatusBar();
    // What a double click on a warning does: the train becomes current as by a click in the
    // list, which scrolls to it.
    void LiveWarningChosen(int32_t position);
    LiveChecks* Live = nullptr;
    LiveWarningsWindow* LiveWarnings = nullptr;
    QStatusBar* StatusBar = nullptr;
    QLabel* TrainsLabel = nullptr;
    QToolButton* WarningsButton = nullptr; // the counts; a click opens the window
    QLabel* ModifiedLabel = nullptr;

    // Controls used beyond the editor's table.
    TrainGridView* TrainGrid = nullptr;
    TrainListModel* TrainList = nullptr;
    QGroupBox* EditorGroup = nullptr;
    ColorSwatch* Swatch = nullptr;
    QComboBox* CategoryList = nullptr;
    QLineEdit* NumberChangeEdit = nullptr;
    QCheckBox* NumberChangeAuto = nullptr;
    QLineEdit* StationEdit = nullptr;
    QLineEdit* YearEdit = nullptr;
    QLineEdit* WeekStartDateEdit = nullptr;
    QLineEdit* AuthorEdit = nullptr;
    QLineEdit* DescriptionEdit = nullptr;
    QLineEdit* SearchEdit = nullptr;
    QLineEdit* RouteDefinitionEdit = nullptr;
    QPushButton* SearchButton = nullptr;
    QPushButton* ChartButton = nullptr;
    QPushButton* OpenButton = nullptr;
    QPushButton* SaveButton = nullptr;
    QPushButton* SaveAsButton = nullptr;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

  private:
    // The safety side's steps (main_window_safety.cpp).
    void TakeRecoveredDocument(Timetable document, const QString& fileName, const FileIdentity& fileState);
    void AddCompareAction(QMenu* menu);
    void BuildWindow();
    void BuildMenu();
    void BuildLiveWarnings();
    bool liveWarningsPlaced_ = false;
    void FillRecentMenu();
    QAction* AddAction(QMenu* menu, const char* name, const QString& text, const QList<QKeySequence>& keys,
                       void (MainWindow::*handler)() = nullptr);
    QMenu* recentMenu_ = nullptr;
    void BuildEditor();
    void ConnectHandlers();
    void ConnectHeaderEdits();
    QLineEdit* HeaderBox(HeaderField field) const;
    void ShowError(const std::exception& error);

    // Bottom-row widgets with their start-up tops; FormResize moves them with the list.
    std::vector<std::pair<QWidget*, int>> followList_;
    // The list's selected row kept across a rebuild of its model; 1 until a train is chosen.
    int lastSelectedRow_ = 1;
    // Set while the header boxes show the document, whose own changes are no edits.
    bool showingHeader_ = false;
    // What the user typed into the category list since it last settled, completion excluded;
    // nothing when it was not typed into.
    std::optional<QString> categoryTyped_;
};

// The client size at start-up and the smallest one.
inline constexpr int kStartClientWidth = 553;
inline constexpr int kStartClientHeight = 689;
inline constexpr int kMinClientHeight = 473;

// The window title: the file's name with the mark of unsaved changes, then the program's title;
// the program's title alone while no file is open.
QString WindowTitleFor(const QString& fileName);

// The message for a field holding a character that code page 1250 cannot store.
QString OutsideCp1250Message(const QString& label, const QString& character);
// The message for a value the timetable file could not give back, nothing when it can: a quote
// left open makes the reader run on to the next such quote of the line.
std::optional<QString> UnreadableValueMessage(const QString& label, const std::string& value);

} // namespace roz
