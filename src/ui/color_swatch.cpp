// The colour swatch: painted from its colour value, a click opens the colour dialog.
#include "ui/color_swatch.h"

#include <QMouseEvent>
#include <QPainter>

#include "ui/colors.h"

namespace roz {

ColorSwatch::ColorSwatch(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::SetColor(int32_t value) {
    value_ = value;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRect area = rect();
    painter.fillRect(area, ColorFromValue(value_));
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(area.left(), area.top(), area.right(), area.top());
    painter.drawLine(area.left(), area.bottom(), area.right(), area.bottom());
    painter.drawLine(area.left(), area.top(), area.left(), area.bottom());
    painter.drawLine(area.right(), area.top(), area.right(), area.bottom());
}

void ColorSwatch::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

// A click is a press and a release inside the swatch, as with a button.
void ColorSwatch::mouseReleaseEvent(QMouseEvent* event) {
    const bool click =
        pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click) emit Clicked();
}

} // namespace roz
