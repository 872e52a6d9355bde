// TForm3, the warnings window: its controls, the two buttons and the modal showing.
#include "ui/Unit3.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace roz {

namespace {

constexpr int kClientWidth = 490;
constexpr int kClientHeight = 337;

} // namespace

TForm3::TForm3(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Form3"));
    // A small title bar with only the close button, and no resizing.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Ostrzeżenia"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setGeometry(0, 0, 490, 297);
    Memo1->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Memo1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    Button1 = new QPushButton(QStringLiteral("Kontynuuj"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setGeometry(160, 304, 81, 25);
    Button2 = new QPushButton(QStringLiteral("Anuluj"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    Button2->setGeometry(248, 304, 81, 25);
    // Enter typed into the memo must not pick a button for the user.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    connect(Button1, &QPushButton::clicked, this, &TForm3::Button1Click);
    connect(Button2, &QPushButton::clicked, this, &TForm3::Button2Click);
    // The title bar's close button and Escape end in reject(), which leaves ContinueSave
    // false: both count as cancelling.
}

void TForm3::SetWarnings(const QStringList& warnings) {
    ContinueSave = false;
    Memo1->setPlainText(warnings.join(QLatin1Char('\n')));
}

bool TForm3::ShowWarnings(const QStringList& warnings) {
    SetWarnings(warnings);
    CentreOnScreen();
    exec();
    return ContinueSave;
}

void TForm3::Button1Click() {
    ContinueSave = true;
    accept();
}

void TForm3::Button2Click() {
    reject();
}

void TForm3::CentreOnScreen() {
    const QScreen* display = screen();
    if (!display) return;
    const QRect area = display->availableGeometry();
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
}

} // namespace roz
