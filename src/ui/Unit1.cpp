// TForm1: creation, the resize rule, the follow-up of every change, the error guard and the
// wiring of the handlers.
#include "ui/Unit1.h"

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
#include "ui/Unit2.h"
#include "ui/color_swatch.h"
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

TForm1::TForm1(Dialogs& dialogs, const QString& routeFile, QWidget* parent)
    : QWidget(parent), Dialog(dialogs) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(WindowTitleFor(QString()));
    setFont(WindowFont());
    RouteFile = routeFile.isEmpty() ? RouteFileLocation() : routeFile;
    Doc = new Document(this);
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
    layout->addWidget(StatusBar1); // under the client area, adding to the window's height
    Client->setMinimumSize(kStartClientWidth, kMinClientHeight);
    Client->installEventFilter(this);
    const int barsHeight = MenuBar->sizeHint().height() + StatusBar1->height();
    resize(kStartClientWidth, kStartClientHeight + barsHeight);
    Guarded([this] { FormCreate(); });
    ConnectHandlers();
    if (QScreen* display = screen()) {
        // Centred by the outer size, frame and title bar included.
        const QSize outer(kStartClientWidth + 8, kStartClientHeight + barsHeight + 27);
        move(display->availableGeometry().center() - QPoint(outer.width() / 2, outer.height() / 2));
    }
    Edit42->setFocus();
}

// The list's model and view read the document, which is gone before QWidget deletes the
// children; no view may hear of the document's last changes.
TForm1::~TForm1() {
    Doc->disconnect(this);
    delete LiveWarnings;
    delete Live;
    delete StringGrid1;
    delete TrainList;
    delete Doc;
}

void TForm1::FormCreate() {
    // The date settings (separator ".", day, month, year) are fixed in the core's date
    // reading, so there is nothing to apply here.
    LoadRouteDefinitions(Routes, FileNamePath(RouteFile), ToCp1250(Edit42->text()).value_or(""),
                         ToCp1250(Edit22->text()).value_or(""));
    Image1->SetColor(0);
    const auto& widths = TrainListColumnWidths();
    for (int column = 0; column < kTrainListColumns; ++column)
        StringGrid1->SetColumnWidth(column, widths[std::size_t(column)]);
    StartFolder = QDir::currentPath();
    OpenDialog1 = {StartFolder, QStringLiteral("rozklad.roz"), QString::fromUtf8(kTimetableFilter), 1};
    SaveDialog1 = {StartFolder, QString(), QString::fromUtf8(kTimetableFilter), 1};
}

void TForm1::FormResize() {
    const int listHeight = Client->height() - 416;
    StringGrid1->setGeometry(8, 8, Client->width() - 16, listHeight);
    // The last column follows the list's client width through the header's stretch.
    for (const auto& [widget, startTop] : FollowList)
        widget->move(widget->x(), listHeight + startTop - kStartListHeight);
}

// The resize rule follows the client area, which the layout sizes below the menu bar.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Client && event->type() == QEvent::Resize) Guarded([this] { FormResize(); });
    return QWidget::eventFilter(watched, event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    bool allowClose = true;
    if (!Guarded([&] { FormClose(allowClose); })) allowClose = false;
    if (allowClose) FinishRecoveryOnClose();
    event->setAccepted(allowClose);
}

void TForm1::ShowError(const std::exception& error) {
    Dialog.Error(FromCp1250(WithFullStop(error.what())));
}

void TForm1::DocumentChanged(const DocumentChange& change) {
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
            ShowingHeader = true;
            box->setText(text); // the station box looks its route definition up again
            box->setCursorPosition(0);
            ShowingHeader = false;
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

QLineEdit* TForm1::HeaderBox(HeaderField field) const {
    switch (field) {
    case HeaderField::Station:
        return Edit42;
    case HeaderField::Year:
        return Edit39;
    case HeaderField::WeekStartDate:
        return Edit43;
    case HeaderField::Author:
        return Edit40;
    case HeaderField::Description:
        break;
    }
    return Edit41;
}

void TForm1::Edit42Change() {
    const auto station = ToCp1250(Edit42->text());
    if (!station) return; // a character no station of the list can hold matches none
    if (const auto found = LookupRouteDefinition(*station, Routes.Entries)) {
        Edit22->setText(FromCp1250(*found));
        Edit22->setCursorPosition(0); // a long definition is seen from its start
    }
}

void TForm1::SetHeader(const TimetableHeader& header) {
    ShowingHeader = true;
    Edit42->setText(FromCp1250(header.Station));
    Edit39->setText(FromCp1250(header.Year));
    Edit43->setText(FromCp1250(header.WeekStartDate));
    Edit40->setText(FromCp1250(header.Author));
    Edit41->setText(FromCp1250(header.Description));
    // Seen from their start, as the editor's boxes are when a train is shown.
    for (QLineEdit* box : {Edit42, Edit39, Edit43, Edit40, Edit41})
        box->setCursorPosition(0);
    ShowingHeader = false;
}

bool TForm1::HeaderStorable() {
    const std::pair<QLineEdit*, const char*> boxes[] = {{Edit42, "post.:"},
                                                        {Edit39, "rok:"},
                                                        {Edit43, "dom. data pocz. tyg.:"},
                                                        {Edit40, "autor:"},
                                                        {Edit41, "opis:"}};
    for (const auto& [box, label] : boxes) {
        const auto bytes = ToCp1250(box->text());
        if (!bytes) {
            Dialog.Message(
                OutsideCp1250Message(QString::fromUtf8(label), FirstCharacterOutsideCp1250(box->text())));
            return false;
        }
        if (const auto unreadable = UnreadableValueMessage(QString::fromUtf8(label), *bytes)) {
            Dialog.Message(*unreadable);
            return false;
        }
    }
    return true;
}

void TForm1::ConnectHandlers() {
    auto onClick = [this](QPushButton* button, void (TForm1::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Guarded([&] { (this->*handler)(); }); });
    };
    auto editorButton = [this](const char* name) {
        return GroupBox1->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    onClick(editorButton("Button1"), &TForm1::Button1Click);
    onClick(editorButton("Button2"), &TForm1::Button2Click);
    onClick(editorButton("Button3"), &TForm1::Button3Click);
    onClick(editorButton("Button7"), &TForm1::Button7Click);
    onClick(editorButton("Button8"), &TForm1::Button8Click);
    onClick(editorButton("Button9"), &TForm1::Button9Click);
    onClick(editorButton("Button10"), &TForm1::Button10Click);
    onClick(Button4, &TForm1::Button4Click);
    onClick(Button5, &TForm1::Button5Click);
    onClick(Button6, &TForm1::Button6Click);
    onClick(Button11, &TForm1::Button11Click);
    onClick(Button12, &TForm1::Button12Click);
    ConnectHeaderEdits();
    connect(Doc, &Document::Changed, this, &TForm1::DocumentChanged);
    // Enter in the search box is the natural end of typing a number; it searches as the button.
    connect(Edit24, &QLineEdit::returnPressed, this, [this] { Guarded([this] { Button12Click(); }); });

    connect(Edit42, &QLineEdit::textChanged, this, [this] { Guarded([this] { Edit42Change(); }); });
    connect(Image1, &ColorSwatch::clicked, this, [this] { Guarded([this] { Image1Click(); }); });
    // Only the user's changes reach the category handler; ShowTrain's do not.
    connect(ComboBox1, &QComboBox::activated, this, [this] { Guarded([this] { ComboBox1Change(); }); });
    connect(ComboBox1->lineEdit(), &QLineEdit::textEdited, this,
            [this](const QString& text) { Guarded([&] { ComboBox1Edited(text); }); });
    connect(ComboBox1->lineEdit(), &QLineEdit::editingFinished, this,
            [this] { Guarded([this] { SettleCategory(); }); });
    StringGrid1->SelectCell = [this](int row) {
        bool allow = false;
        Guarded([&] { allow = StringGrid1SelectCell(0, row); });
        return allow;
    };
}

} // namespace roz
