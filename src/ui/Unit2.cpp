// The chart window: picture, click, popup menu, size and place on the screen.
#include "ui/Unit2.h"

#include <QAction>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWindow>
#include <cmath>

namespace roz {

namespace {

QPoint PixelOf(const QMouseEvent* event) {
    const QPointF position = event->position();
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

} // namespace

TChartImage::TChartImage(QWidget* parent) : QWidget(parent) {
    // The image has no menu of its own: the right button is handled on release.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

void TChartImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    resize(picture_.size());
    update();
}

void TChartImage::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    const QRect area = event->rect() & picture_.rect();
    painter.drawImage(area.topLeft(), picture_, area);
}

void TChartImage::mousePressEvent(QMouseEvent* event) {
    emit mouseDown(event->button(), event->modifiers(), PixelOf(event));
}

void TChartImage::mouseReleaseEvent(QMouseEvent* event) {
    emit mouseUp(event->button(), event->modifiers(), PixelOf(event));
}

TForm2::TForm2(QWidget* parent) : QWidget(parent, parent ? Qt::Tool : Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Form2"));
    setWindowTitle(QStringLiteral("Wykres ruchu"));
    resize(kOuterWidth, kOuterHeight);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setWidgetResizable(false);
    ScrollBox1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    ScrollBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    ScrollBox1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The picture follows the thumb while it is dragged, not only when it is let go.
    ScrollBox1->horizontalScrollBar()->setTracking(true);
    ScrollBox1->verticalScrollBar()->setTracking(true);

    Image1 = new TChartImage;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->resize(233, 185);
    ScrollBox1->setWidget(Image1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ScrollBox1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Zapiszdopliku1 = PopupMenu1->addAction(QStringLiteral("Zapisz do pliku..."));
    Zapiszdopliku1->setObjectName(QStringLiteral("Zapiszdopliku1"));

    connect(Image1, &TChartImage::mouseDown, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel) {
                Image1MouseDown(button, shift, pixel.x(), pixel.y());
            });
    connect(Image1, &TChartImage::mouseUp, this,
            [this](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel) {
                Image1MouseUp(button, shift, pixel.x(), pixel.y());
            });
    connect(Zapiszdopliku1, &QAction::triggered, this, &TForm2::Zapiszdopliku1Click);
}

void TForm2::ShowChart(const QImage& picture) {
    Image1->SetPicture(picture);
    resize(picture.width() + 20, height());
    show();
    raise();
}

void TForm2::Image1MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    emit trainPickRequested(x, y);
}

void TForm2::Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::RightButton) return;
    const QPoint screenPos = Image1->mapToGlobal(QPoint(x, y));
    emit popupMenuOpening(screenPos);
    // Not exec(): the menu must not hold a modal loop inside the mouse handler.
    PopupMenu1->popup(screenPos);
}

void TForm2::Zapiszdopliku1Click() {
    emit saveBitmapRequested();
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (shownBefore_) return;
    shownBefore_ = true;
    FitOuterSizeAndCentre();
}

// The starting size is meant with the frame; the frame is known only where the platform has
// reported it by now, otherwise the client area takes the whole size.
void TForm2::FitOuterSizeAndCentre() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int frameHeight = frame.top() + frame.bottom();
    if (frameHeight > 0 && height() == kOuterHeight) resize(width(), kOuterHeight - frameHeight);
    const QScreen* where = screen();
    if (!where) return;
    const QRect available = where->availableGeometry();
    const QSize outer = size().grownBy(frame);
    move(available.left() + (available.width() - outer.width()) / 2,
         available.top() + (available.height() - outer.height()) / 2);
}

} // namespace roz
