// Painting of the framed group box: an etched frame and the caption over its top line.
#include "ui/framed_group_box.h"

#include <QPainter>

namespace roz {

void FramedGroupBox::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int frameTop = fontMetrics().height() / 2;
    const QRect frame(0, frameTop, width() - 2, height() - frameTop - 2);
    // An etched line: dark, with a light one beside it.
    painter.setPen(palette().color(QPalette::Light));
    painter.drawRect(frame.translated(1, 1));
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);

    const QString caption = title();
    const QRect captionArea(8, 0, fontMetrics().horizontalAdvance(caption) + 4, fontMetrics().height());
    painter.fillRect(captionArea, palette().color(QPalette::Window));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(captionArea, Qt::AlignCenter, caption);
}

} // namespace roz
