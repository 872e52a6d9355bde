// Building the main window's controls: the bottom row, the train list, the editor group
// with its labels, the tab order.
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <limits>

#include "model/list_operations.h"
#include "model/train_entry.h"
#include "ui/color_swatch.h"
#include "ui/editor_table.h"
#include "ui/framed_group_box.h"
#include "ui/main_window.h"
#include "ui/single_line.h"
#include "ui/train_list_model.h"

namespace roz {

namespace {

// Builds the main window's widgets at fixed pixel positions. BuildWindow creates the bottom row of
// header boxes and buttons, the editor group and the train grid bound to a TrainListModel over the
// document. It then places the labels from the two tables below and sets the tab order.
// BuildEditor, called from BuildWindow, creates one widget per EditorControls() entry inside the
// editor group and fills them from the start-up train. The tab order finds the editor's widgets by
// the object names BuildEditor gave them, so the two must use the same Name values.
constexpr int kEditHeight = 21;
constexpr int kButtonHeight = 25;

// Labels are placed by their left edge, or by their right edge when `right` is set, so that
// a label ends just before the box it names whatever the font's widths.
struct LabelPlace {
    // UTF-8 text, passed to QString::fromUtf8; a "\n" makes a two-line label.
    const char* Text;
    // The left edge, or the right edge when Right is set, in the parent's coordinates.
    int X;
    // Always the top edge, since every label is aligned to the top.
    int Y;
    bool Right = false;
};

// Placed on the client area and numbered from 1 in this order; the editor's labels continue the
// same count.
constexpr LabelPlace kWindowLabels[] = {
    {"post.:", 8, 635},        {"rok:", 72, 635},    {"dom. data", 136, 627},
    {"pocz. tyg.:", 136, 640}, {"autor:", 264, 635}, {"opis:", 406, 635},
};

// Coordinates inside the editor group. Right-placed entries that share an X, such as the ones at
// 61, end on one vertical line, so their boxes can start just after it.
constexpr LabelPlace kEditorLabels[] = {
    {"rodzaj:", 32, 17},
    {"numer:", 88, 17},
    {"nazwa:", 155, 17},
    {"pokaż w:", 250, 9},
    {"odj. s.:", 312, 17},
    {"przyj.:", 352, 17},
    {"tor stc.:", 400, 17},
    {"odj.:", 448, 17},
    {"przyj. s.:", 488, 17},
    {"relacja:", 61, 59, true},
    {"-", 227, 59},
    {"postój\nzam.:", 485, 52, true},
    {"opis przy\nzapowiad.:", 61, 77, true},
    {"ładunek:", 325, 83, true},
    {"typ p.:", 485, 83, true},
    {"info. dod.:", 61, 107, true},
    {"uwagi\neksploat.:", 325, 101, true},
    {"kursuje:", 8, 129},
    {"typ pociągu:", 64, 129},
    {"rodzaj rozkładu jazdy:", 200, 129},
    {"prawdopodobieństwo [%]", 345, 129},
    {"prz. skrajnia:", 405, 147, true},
    {"TWR:", 485, 147, true},
    {"jazda z:", 61, 175, true},
    {"jazda do:", 375, 175, true},
    {"prawdopodobieństwo [%]", 118, 189},
    {"max. wyp./\nop. [min]", 245, 201},
    {"skład przechodzi z (tylko\ndla przyjeżdżających):", 301, 197},
    {"zmiana nr:", 432, 196},
    {"odj.post.z.:", 61, 207, true},
    {"przyjazdu:", 194, 207, true},
    {"dni wypr.:", 61, 231, true},
    {"wyprzedzenia:", 194, 231, true},
    {"numer:", 375, 231, true},
    {"ident. W4:", 485, 231, true},
    {"tory szl.:", 61, 255, true},
    {"opóźnienia:", 194, 255, true},
    {"zwłoka [min]:", 375, 255, true},
    {"sem. wyj.:", 485, 255, true},
    {"Vwyj:", 61, 279, true},
    {"skład:", 152, 279, true},
    {"sygnał wj.:", 485, 279, true},
};

// adjustSize comes before the move so the width is known. For example, a right-placed label at X
// 61 whose text measures 40 px ends up with its left edge at 21. The object name becomes "Label"
// plus the number.
QLabel* MakeLabel(QWidget* parent, const LabelPlace& place, int number) {
    auto* label = new QLabel(QString::fromUtf8(place.Text), parent);
    label->setObjectName(QStringLiteral("Label%1").arg(number));
    label->setAlignment((place.Right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignTop);
    label->adjustSize();
    label->move(place.Right ? place.X - label->width() : place.X, place.Y);
    return label;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const char* text, QRect geometry) {
    auto* edit = new QLineEdit(QString::fromUtf8(text), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setGeometry(geometry);
    // Qt's default limit of 32767 characters would cut a long field read from a file.
    edit->setMaxLength(std::numeric_limits<int>::max());
    // The validator is parented to the box, so it is deleted with it.
    edit->setValidator(new SingleLineValidator(edit));
    // Puts the cursor at the start, so the start of a long initial text is the part that shows.
    edit->setCursorPosition(0);
    return edit;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* button = new QPushButton(QString::fromUtf8(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(geometry);
    // Keeps the button from becoming the default button when it gets the focus.
    button->setAutoDefault(false);
    return button;
}

} // namespace

// Needs Client and Doc to exist. The header boxes must exist before SetHeader fills them, and
// EditorGroup must exist before BuildEditor.
void MainWindow::BuildWindow() {
    // The bottom row, in tab order.
    StationEdit = MakeEdit(Client, "StationEdit", "", QRect(40, 632, 25, kEditHeight));
    YearEdit = MakeEdit(Client, "YearEdit", "", QRect(96, 632, 33, kEditHeight));
    WeekStartDateEdit = MakeEdit(Client, "WeekStartDateEdit", "", QRect(192, 632, 65, kEditHeight));
    AuthorEdit = MakeEdit(Client, "AuthorEdit", "", QRect(296, 632, 105, kEditHeight));
    DescriptionEdit = MakeEdit(Client, "DescriptionEdit", "", QRect(432, 632, 113, kEditHeight));
    SearchEdit = MakeEdit(Client, "SearchEdit", kSearchPrompt.data(), QRect(8, 656, 57, kEditHeight));
    SearchButton = MakeButton(Client, "SearchButton", "Szukaj", QRect(64, 656, 65, kButtonHeight));
    RouteDefinitionEdit = MakeEdit(Client, "RouteDefinitionEdit", kStartRouteDefinition.data(),
                                   QRect(136, 656, 89, kEditHeight));
    ChartButton = MakeButton(Client, "ChartButton", "Wykres ruchu", QRect(224, 656, 81, kButtonHeight));
    OpenButton = MakeButton(Client, "OpenButton", "Wczytaj...", QRect(320, 656, 73, kButtonHeight));
    SaveButton = MakeButton(Client, "SaveButton", "Zapisz", QRect(400, 656, 73, kButtonHeight));
    SaveAsButton = MakeButton(Client, "SaveAsButton", "Zapisz jako...", QRect(472, 656, 73, kButtonHeight));
    // The header boxes start with the document's header; typing goes on after the text.
    SetHeader(Doc->Header());
    // end(false) moves the cursor to the end without selecting anything.
    for (QLineEdit* box : {StationEdit, YearEdit, WeekStartDateEdit, AuthorEdit, DescriptionEdit})
        box->end(false);

    EditorGroup = new FramedGroupBox(QStringLiteral("Parametry pociągu"), Client);
    EditorGroup->setObjectName(QStringLiteral("EditorGroup"));
    EditorGroup->setGeometry(8, 288, 537, 337);

    TrainGrid = new TrainGridView(Client);
    TrainGrid->setObjectName(QStringLiteral("TrainGrid"));
    TrainGrid->setGeometry(8, 8, 537, 273);
    // The model is parented to the window and reads the document it is given.
    TrainList = new TrainListModel(*Doc, this);
    TrainGrid->setModel(TrainList);

    // The window labels take the first numbers; the editor labels continue from where they stop.
    int labelNumber = 1;
    for (const LabelPlace& place : kWindowLabels) {
        QLabel* label = MakeLabel(Client, place, labelNumber++);
        // Each label is paired with the y it was just moved to.
        followList_.emplace_back(label, label->y());
    }
    // The train grid is not recorded here. The editor's own widgets and labels are not recorded
    // either; they are children of EditorGroup and move with it.
    for (QWidget* widget : std::initializer_list<QWidget*>{
             StationEdit, YearEdit, WeekStartDateEdit, AuthorEdit, DescriptionEdit, SearchEdit, SearchButton,
             RouteDefinitionEdit, ChartButton, OpenButton, SaveButton, SaveAsButton, EditorGroup})
        followList_.emplace_back(widget, widget->y());

    // Runs before the editor labels are made; the labels are children of the same group.
    BuildEditor();
    for (const LabelPlace& place : kEditorLabels)
        MakeLabel(EditorGroup, place, labelNumber++);

    // Tab order: the bottom row, then the editor in its table's order, then the list.
    QWidget* previous = nullptr;
    // The first call only records the widget. Each later call links the previous widget to the new
    // one, so the order of the calls becomes the tab order.
    auto chain = [&previous](QWidget* next) {
        if (previous) setTabOrder(previous, next);
        previous = next;
    };
    for (QWidget* widget : std::initializer_list<QWidget*>{
             StationEdit, YearEdit, WeekStartDateEdit, AuthorEdit, DescriptionEdit, SearchEdit, SearchButton,
             RouteDefinitionEdit, ChartButton, OpenButton, SaveButton, SaveAsButton})
        chain(widget);
    // Each editor widget is found by the object name BuildEditor set from the same Name. The
    // swatch is not an entry, so it stays out of the chain.
    for (const EditorControl& control : EditorControls())
        chain(EditorGroup->findChild<QWidget*>(QString::fromLatin1(control.Name)));
    // The list comes last, after the editor's final control.
    chain(TrainGrid);
}

void MainWindow::BuildEditor() {
    for (const EditorControl& control : EditorControls()) {
        const QString name = QString::fromLatin1(control.Name);
        QWidget* widget = nullptr;
        // Edit and NumberChange become line edits; Combo and CategoryList become editable combo
        // boxes; Check and Auto become check boxes; Button becomes a push button.
        switch (control.Kind) {
        case EditorKind::Edit:
        case EditorKind::NumberChange:
            widget = MakeEdit(EditorGroup, control.Name, "", control.Geometry);
            break;
        case EditorKind::Combo:
        case EditorKind::CategoryList: {
            auto* combo = new QComboBox(EditorGroup);
            combo->setEditable(true);
            // With NoInsert, Enter does not add the typed text as a new item.
            combo->setInsertPolicy(QComboBox::NoInsert);
            // What is typed is stored exactly; no completion may change it.
            combo->setCompleter(nullptr);
            // The line edit exists because the combo was made editable. It gets the same unlimited
            // length as MakeEdit's boxes.
            combo->lineEdit()->setMaxLength(std::numeric_limits<int>::max());
            combo->setValidator(new SingleLineValidator(combo));
            for (const char* item : control.Items)
                combo->addItem(QString::fromUtf8(item));
            // Longer item lists scroll in the drop-down.
            combo->setMaxVisibleItems(8);
            // Enter would otherwise swap a typed text for an item that differs in case.
            if (control.Kind != EditorKind::CategoryList) combo->setDuplicatesEnabled(true);
            widget = combo;
            break;
        }
        case EditorKind::Check:
        case EditorKind::Auto: {
            auto* check = new QCheckBox(QString::fromUtf8(control.Caption), EditorGroup);
            widget = check;
            break;
        }
        case EditorKind::Button:
            widget = MakeButton(EditorGroup, control.Name, control.Caption, control.Geometry);
            break;
        }
        // Done for every kind, because combos and check boxes were created without a name or
        // geometry.
        widget->setObjectName(name);
        widget->setGeometry(control.Geometry);
    }
    // The swatch is not a table entry; it has its own geometry constant.
    Swatch = new ColorSwatch(EditorGroup);
    Swatch->setObjectName(QStringLiteral("Swatch"));
    Swatch->setGeometry(kSwatchGeometry);

    // These members are found by fixed names. findChild gives nullptr if the table has no control
    // of that name and type.
    CategoryList = EditorGroup->findChild<QComboBox*>(QStringLiteral("CategoryList"));
    NumberChangeEdit = EditorGroup->findChild<QLineEdit*>(QStringLiteral("NumberChangeEdit"));
    NumberChangeAuto = EditorGroup->findChild<QCheckBox*>(QStringLiteral("NumberChangeAuto"));
    // The editor is filled before the loop below, so the cursor goes after the text just filled
    // in.
    FillEditor(StartUpTrain());
    // At start-up typing goes on after the text, as in a box just filled.
    for (QLineEdit* edit : EditorGroup->findChildren<QLineEdit*>())
        edit->end(false);
}

} // namespace roz
