// SaveWarningsWindow, the warnings window: its controls, the two buttons and the modal showing.
#include "ui/save_warnings_window.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

namespace roz {

namespace {

constexpr int kClientWidth = 490;
constexpr int kClientHeight = 337;

} // namespace

SaveWarningsWindow::SaveWarningsWindow(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("SaveWarningsWindow"));
    // A small title bar with only the close button, and no resizing.
    setWindowFlags(Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setWindowTitle(QStringLiteral("Ostrzeżenia"));
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(kClientWidth, kClientHeight);
    setSizeGripEnabled(false);

    WarningsText = new QPlainTextEdit(this);
    WarningsText->setObjectName(QStringLiteral("WarningsText"));
    WarningsText->setGeometry(0, 0, 490, 297);
    WarningsText->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    WarningsText->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    WarningsText->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    ContinueButton = new QPushButton(QStringLiteral("Kontynuuj"), this);
    ContinueButton->setObjectName(QStringLiteral("ContinueButton"));
    ContinueButton->setGeometry(160, 304, 81, 25);
    CancelButton = new QPushButton(QStringLiteral("Anuluj"), this);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setGeometry(248, 304, 81, 25);
    // Enter typed into the memo must not pick a button for the user.
    ContinueButton->setAutoDefault(false);
    CancelButton->setAutoDefault(false);

    connect(ContinueButton, &QPushButton::clicked, this, &SaveWarningsWindow::ContinueClick);
    connect(CancelButton, &QPushButton::clicked, this, &SaveWarningsWindow::CancelClick);
    // The title bar's close button and Escape end in reject(), which leaves ContinueSave
    // false: both count as cancelling.
}

void SaveWarningsWindow::SetWarnings(const QStringList& warnings) {
    ContinueSave = false;
    WarningsText->setPlainText(warnings.join(QLatin1Char('\n')));
}

bool SaveWarningsWindow::ShowWarnings(const QStringList& warnings) {
    SetWarnings(warnings);
    CentreOnScreen();
    exec();
    return ContinueSave;
}

void SaveWarningsWindow::ContinueClick() {
    ContinueSave = true;
    accept();
}

void SaveWarningsWindow::CancelClick() {
    reject();
}

void SaveWarningsWindow::CentreOnScreen() {
    const QScreen* display = screen();
    if (!display) return;
    const QRect area = display->availableGeometry();
    move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
}

} // namespace roz
