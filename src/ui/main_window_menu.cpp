// The main window's menu bar: its commands and their shortcuts, the recently opened files, the
// history window and the window title naming the file.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QUndoView>
#include <QVBoxLayout>

#include "model/list_operations.h"
#include "qtcore/cp1250.h"
#include "qtcore/file_names.h"
#include "ui/main_window.h"
#include "ui/train_list_model.h"

namespace roz {

namespace {

// Builds the menu bar's four menus. Nearly every command goes through AddAction, which runs its
// handler inside Guarded. Undo and redo come from the document's QUndoStack instead, so their
// names follow the step on top. The recently opened files are a string list in QSettings under one
// key: it is read each time the submenu opens and written by RememberRecentFile and
// OpenRecentFile. The window title and its modified mark follow the document's FileNameChanged and
// ModifiedChanged signals.
constexpr int kRecentFiles = 8;
// A QSettings key holding a list of paths, newest first, with at most kRecentFiles entries.
const char* const kRecentKey = "OstatnioOtwierane";
// Shown both in the window title and in the About box.
const char* const kProgramTitle = "Edytor rozkładu jazdy dla ZEVO (wersja 2014.05.11)";

// Each call builds a new QSettings object with the same organization and application name, so
// reads and writes all reach one store.
QSettings Settings() {
    return QSettings(QStringLiteral("zevo-rozklad"), QStringLiteral("zevo-rozklad"));
}

} // namespace

// For example, "C:/r/abc.roz" gives "abc.roz[*] – " followed by the program title. An empty name
// gives the program title alone.
QString WindowTitleFor(const QString& fileName) {
    const QString program = QString::fromUtf8(kProgramTitle);
    if (fileName.isEmpty()) return program;
    // "[*]" is where Qt puts the mark of unsaved changes.
    return QFileInfo(fileName).fileName() + QStringLiteral("[*] – ") + program;
}

// With no handler the action is only created and added, and the caller connects it itself, as the
// Quit command does. An empty key list leaves the action with no shortcut.
QAction* MainWindow::AddAction(QMenu* menu, const char* name, const QString& text,
                               const QList<QKeySequence>& keys, void (MainWindow::*handler)()) {
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcuts(keys);
    menu->addAction(action);
    if (handler)
        connect(action, &QAction::triggered, this, [this, handler] { Guarded([&] { (this->*handler)(); }); });
    return action;
}

void MainWindow::BuildMenu() {
    MenuBar = new QMenuBar(this);
    MenuBar->setObjectName(QStringLiteral("MenuBar"));

    QMenu* file = MenuBar->addMenu(QStringLiteral("&Plik"));
    AddAction(file, "Wczytaj", QStringLiteral("&Wczytaj..."), {QKeySequence(Qt::CTRL | Qt::Key_O)},
              &MainWindow::Open);
    recentMenu_ = file->addMenu(QStringLiteral("&Ostatnio otwierane"));
    recentMenu_->setObjectName(QStringLiteral("Ostatniootwierane"));
    // Read when it is opened: the settings cost nothing at start-up.
    connect(recentMenu_, &QMenu::aboutToShow, this, [this] { FillRecentMenu(); });
    file->addSeparator();
    AddAction(file, "Zapisz", QStringLiteral("&Zapisz"), {QKeySequence(Qt::CTRL | Qt::Key_S)},
              &MainWindow::Save);
    AddAction(file, "Zapiszjako", QStringLiteral("Zapisz &jako..."),
              {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S)}, &MainWindow::SaveAs);
    file->addSeparator();
    // Adds "Porównaj z plikiem na dysku" between two separators; its enabled state follows the
    // document's file name.
    AddCompareAction(file);
    file->addSeparator();
    QAction* quit =
        AddAction(file, "Zakoncz", QStringLiteral("Za&kończ"), {QKeySequence(Qt::CTRL | Qt::Key_Q)});
    // Goes through QWidget::close, so the window's close handling runs as it does for the title
    // bar's close button.
    connect(quit, &QAction::triggered, this, &QWidget::close);

    QMenu* edit = MenuBar->addMenu(QStringLiteral("&Edycja"));
    QUndoStack& history = Doc->History();
    // The step's name follows: "Cofnij Usuń 64012".
    QAction* undo = history.createUndoAction(this, QStringLiteral("&Cofnij"));
    undo->setObjectName(QStringLiteral("Cofnij"));
    // setShortcuts replaces whatever keys the stack's action came with.
    undo->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Z)});
    edit->addAction(undo);
    QAction* redo = history.createRedoAction(this, QStringLiteral("&Ponów"));
    redo->setObjectName(QStringLiteral("Ponow"));
    redo->setShortcuts({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    edit->addAction(redo);
    AddAction(edit, "Historiazmian", QStringLiteral("&Historia zmian"), {}, &MainWindow::ShowHistory);
    edit->addSeparator();
    // These three act on the list's current train; their keys work while the list has the focus,
    // where Delete and Alt+arrows do not mean typing.
    for (QAction* action : {AddAction(edit, "Usun", QStringLiteral("&Usuń pociąg"),
                                      {QKeySequence(Qt::Key_Delete)}, &MainWindow::DeleteTrain),
                            AddAction(edit, "Dogory", QStringLiteral("Do &góry"),
                                      {QKeySequence(Qt::ALT | Qt::Key_Up)}, &MainWindow::MoveTrainUp),
                            AddAction(edit, "Nadol", QStringLiteral("Na &dół"),
                                      {QKeySequence(Qt::ALT | Qt::Key_Down)}, &MainWindow::MoveTrainDown)}) {
        // With this context and the action added to the grid, the key fires only while the focus
        // is in the grid or one of its children. The menu entry still works from anywhere.
        action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        TrainGrid->addAction(action);
    }
    edit->addSeparator();
    AddAction(edit, "Szukaj", QStringLiteral("&Szukaj"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
              &MainWindow::FocusSearch);
    AddAction(edit, "Szukajdalej", QStringLiteral("Szukaj &dalej"), {QKeySequence(Qt::Key_F3)},
              &MainWindow::SearchNext);

    // ViewMenu is kept in a member so BuildLiveWarnings can add its F8 action there; BuildMenu has
    // to run first.
    QMenu* view = ViewMenu = MenuBar->addMenu(QStringLiteral("&Widok"));
    AddAction(view, "Wykresruchu", QStringLiteral("&Wykres ruchu"), {}, &MainWindow::ShowChart);
    AddAction(view, "Zajetosctorow", QStringLiteral("&Zajętość torów"), {}, &MainWindow::ShowTrackDiagram);

    QMenu* help = MenuBar->addMenu(QStringLiteral("P&omoc"));
    AddAction(help, "Skrotyklawiszowe", QStringLiteral("&Skróty klawiszowe"), {}, &MainWindow::ShowShortcuts);
    AddAction(help, "Oprogramie", QStringLiteral("&O programie"), {}, &MainWindow::ShowAbout);

    // Without a file the title is the program's alone, with no place for the mark.
    connect(Doc, &Document::ModifiedChanged, this, [this](bool modified) {
        if (!Doc->FileName().isEmpty()) setWindowModified(modified);
    });
    connect(Doc, &Document::FileNameChanged, this, [this](const QString& name) {
        setWindowTitle(WindowTitleFor(name));
        // On a new name the mark is worked out again from the document's state, and an empty name
        // clears it.
        setWindowModified(!name.isEmpty() && Doc->Modified());
    });
}

// Created once with the window as parent, as a tool window. Later calls only show it and bring it
// to the front, with its last size and position.
void MainWindow::ShowHistory() {
    if (!HistoryWindow) {
        // Built on first use: nothing of it costs the start-up.
        HistoryWindow = new QWidget(this, Qt::Tool);
        HistoryWindow->setObjectName(QStringLiteral("HistoryWindow"));
        HistoryWindow->setWindowTitle(QStringLiteral("Historia zmian"));
        auto* steps = new QUndoView(&Doc->History(), HistoryWindow);
        steps->setObjectName(QStringLiteral("HistoryView"));
        // The entry above the first step, standing for the state before any change.
        steps->setEmptyLabel(QStringLiteral("(stan po wczytaniu)"));
        auto* layout = new QVBoxLayout(HistoryWindow);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(steps);
        HistoryWindow->resize(260, 320);
    }
    HistoryWindow->show();
    HistoryWindow->raise();
}

void MainWindow::FocusSearch() {
    SearchEdit->setFocus(Qt::ShortcutFocusReason);
    // Selecting everything lets a new search replace the old text as it is typed.
    SearchEdit->selectAll();
}

void MainWindow::SearchNext() {
    // Searches from the train after the current one.
    Search(true);
}

// A fixed text: it has to be changed by hand whenever a shortcut in BuildMenu changes.
void MainWindow::ShowShortcuts() {
    Dialog.Message(QStringLiteral("Ctrl+O – Wczytaj...\n"
                                  "Ctrl+S – Zapisz\n"
                                  "Ctrl+Shift+S – Zapisz jako...\n"
                                  "Ctrl+Q – Zakończ\n"
                                  "Ctrl+Z – Cofnij (w polu tekstowym: cofnij pisanie w tym polu)\n"
                                  "Ctrl+Shift+Z, Ctrl+Y – Ponów\n"
                                  "Ctrl+F – pole szukania\n"
                                  "F3 – następny pasujący pociąg po bieżącym\n"
                                  "Delete (na liście) – Usuń\n"
                                  "Alt+↑, Alt+↓ (na liście) – Do góry, Na dół"));
}

void MainWindow::ShowAbout() {
    // The program's own version, and apart from it the edition whose window and files it keeps.
    Dialog.Message(QStringLiteral("zevo-rozklad, wersja %1\n\nOkno i pliki .roz jak w: %2\n\nQt %3")
                       .arg(QCoreApplication::applicationVersion(), QString::fromUtf8(kProgramTitle),
                            QString::fromLatin1(qVersion())));
}

// Empty when the key has never been written.
QStringList MainWindow::RecentFiles() const {
    return Settings().value(QString::fromLatin1(kRecentKey)).toStringList();
}

// The path is made absolute first, so an earlier copy of the same file is removed before it goes
// to the front. For example, [a, b, c] with b opened gives [b, a, c]; a ninth entry drops the
// oldest.
void MainWindow::RememberRecentFile(const QString& fileName) {
    QStringList files = RecentFiles();
    const QString path = QFileInfo(fileName).absoluteFilePath();
    files.removeAll(path);
    files.prepend(path);
    while (files.size() > kRecentFiles)
        files.removeLast();
    Settings().setValue(QString::fromLatin1(kRecentKey), files);
}

// Rebuilt each time the submenu opens, so it always shows what the settings hold.
void MainWindow::FillRecentMenu() {
    recentMenu_->clear();
    const QStringList files = RecentFiles();
    if (files.isEmpty()) {
        // A disabled placeholder, so the submenu never opens empty.
        recentMenu_->addAction(QStringLiteral("(brak)"))->setEnabled(false);
        return;
    }
    for (int i = 0; i < files.size(); ++i) {
        // "&" in a name would be taken for a mnemonic.
        QString shown = files[i];
        shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
        // The numbers 1 to 8 serve as the mnemonics.
        QAction* action = recentMenu_->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(shown));
        // Copied for the lambda, which runs after this loop has finished.
        const QString file = files[i];
        connect(action, &QAction::triggered, this, [this, file] { Guarded([&] { OpenRecentFile(file); }); });
    }
}

void MainWindow::OpenRecentFile(const QString& fileName) {
    // If the user cancels the question about saving, nothing changes, not even the list.
    if (!AskToSaveBeforeOpening()) return;
    if (!FileNameExists(fileName)) {
        QStringList files = RecentFiles();
        // Removes exactly the string stored in the list, then tells the user.
        files.removeAll(fileName);
        Settings().setValue(QString::fromLatin1(kRecentKey), files);
        Dialog.Message(QStringLiteral("Nie znaleziono pliku „%1”. Usunięto go z listy ostatnio otwieranych.")
                           .arg(fileName));
        return;
    }
    // Opens with the filter index the open dialog last used.
    OpenTimetable(fileName, OpenDialog.FilterIndex);
}

} // namespace roz
