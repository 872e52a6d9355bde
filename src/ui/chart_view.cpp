// The zoomable chart picture: scaled drawing, the marking of the current train, the tooltip.
#include "ui/chart_view.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <algorithm>
#include <cmath>

namespace roz {

TChartImage::TChartImage(QWidget* parent) : QWidget(parent) {
    // The image has no menu of its own: the right button is handled on release.
    setContextMenuPolicy(Qt::PreventContextMenu);
}

// Dropping the reduced copy makes the next painting below 100 % build it from the new picture;
// Resize then sizes the widget to the new picture times the zoom.
void TChartImage::SetPicture(const QImage& picture) {
    picture_ = picture;
    reduced_ = QImage();
    Resize();
    update();
}

// A null picture or an empty list of changed rectangles leaves the view as it is.
void TChartImage::ChangePicture(const std::function<std::vector<QRect>(QImage&)>& paint) {
    if (picture_.isNull()) return;
    const std::vector<QRect> changed = paint(picture_);
    if (changed.empty()) return;
    // Below 100 % the reduced picture is made again from the whole one at the next painting.
    if (zoom_ < 1.0) {
        reduced_ = QImage();
        update();
        return;
    }
    // Each changed rectangle in picture pixels becomes a widget rectangle widened to whole pixels:
    // at zoom 2 a rectangle at (3, 4) of 5 × 2 repaints (6, 8) of 10 × 4.
    for (const QRect& rect : changed)
        update(QRectF(PositionOf(rect.topLeft()), QSizeF(rect.size()) * zoom_).toAlignedRect());
}

// The comparison is exact: only a different value resizes and repaints.
void TChartImage::SetZoom(double zoom) {
    if (zoom == zoom_) return;
    zoom_ = zoom;
    Resize();
    update();
}

void TChartImage::Resize() {
    if (picture_.isNull()) return;
    // Rounded to the nearest pixel and never below 1: a picture 233 wide at zoom 0.25 gives a
    // widget 58 wide.
    resize(std::max(1, static_cast<int>(std::lround(picture_.width() * zoom_))),
           std::max(1, static_cast<int>(std::lround(picture_.height() * zoom_))));
}

// Flooring maps every position inside a magnified pixel to that pixel: at zoom 2, x = 7.9 gives
// pixel 3.
QPoint TChartImage::PixelAt(QPointF position) const {
    return {static_cast<int>(std::floor(position.x() / zoom_)),
            static_cast<int>(std::floor(position.y() / zoom_))};
}

QPointF TChartImage::PositionOf(QPointF pixel) const {
    return pixel * zoom_;
}

void TChartImage::SetMarked(std::vector<QLine> lines, std::vector<QRect> boxes, QRgb color) {
    markedLines_ = std::move(lines);
    markedBoxes_ = std::move(boxes);
    markedColor_ = color;
    update();
}

void TChartImage::SetFrozenColumns(int width, int top) {
    frozenColumns_ = std::max(0, width);
    frozenTop_ = std::max(0, top);
    update();
}

QRect TChartImage::MarkedBounds() const {
    QRect bounds;
    // A line counts as the rectangle between its ends, normalized so that ends in either order
    // give the same bounds; joining with the first, null rectangle gives the other rectangle.
    for (const QLine& line : markedLines_)
        bounds |= QRect(line.p1(), line.p2()).normalized();
    for (const QRect& box : markedBoxes_)
        bounds |= box;
    return bounds;
}

bool TChartImage::event(QEvent* event) {
    // With no HoverText, under the frozen names or with empty text, any tooltip shown is hidden;
    // the event counts as handled either way.
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text =
            HoverText && !UnderFrozenColumns(help->pos()) ? HoverText(PixelAt(help->pos())) : QString();
        if (text.isEmpty())
            QToolTip::hideText();
        else
            QToolTip::showText(help->globalPos(), text, this);
        return true;
    }
    return QWidget::event(event);
}

void TChartImage::paintEvent(QPaintEvent* event) {
    if (picture_.isNull()) return;
    QPainter painter(this);
    const QRect area = event->rect() & rect();
    if (zoom_ == 1.0) {
        painter.drawImage(area.topLeft(), picture_, area & picture_.rect());
    } else if (zoom_ < 1.0) {
        // The reduced copy is made again when it is missing, made at another zoom, or made from a
        // picture with another cache key.
        if (reduced_.isNull() || reducedZoom_ != zoom_ || reducedKey_ != picture_.cacheKey()) {
            reduced_ = picture_.scaled(size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
            reducedZoom_ = zoom_;
            reducedKey_ = picture_.cacheKey();
        }
        // The reduced copy has the widget's size, so the painted area is taken from it one to one.
        painter.drawImage(area.topLeft(), reduced_, area);
    } else {
        // Each picture pixel as a square: only the pixels in view are taken.
        const QRect source = QRect(PixelAt(area.topLeft()), PixelAt(area.bottomRight())) & picture_.rect();
        const QRectF target(PositionOf(source.topLeft()), QSizeF(source.size()) * zoom_);
        painter.drawImage(target, picture_, source);
    }
    if (!markedLines_.empty() || !markedBoxes_.empty()) PaintMarking(painter);
    // Over the marking: a bar scrolled under the names goes under them.
    const QRect visible = visibleRegion().boundingRect();
    // Only when the view is scrolled sideways; rows start at the later of frozenTop_ and the first
    // visible row and end one row past the last visible one.
    if (frozenColumns_ > 0 && visible.left() > 0) {
        const int top = std::max(frozenTop_, PixelAt(visible.topLeft()).y());
        const QRect source =
            QRect(QPoint(0, top), QPoint(frozenColumns_ - 1, PixelAt(visible.bottomRight()).y() + 1)) &
            picture_.rect();
        // Smoothing only below 100 %, so enlarged names keep sharp square pixels.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, zoom_ < 1.0);
        painter.drawImage(
            QRectF(QPointF(visible.left(), PositionOf(source.topLeft()).y()), QSizeF(source.size()) * zoom_),
            picture_, source);
    }
}

void TChartImage::PaintMarking(QPainter& painter) const {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    const QColor color = QColor::fromRgb(markedColor_);
    painter.setPen(QPen(color, std::max(3.0, 3.0 * zoom_), Qt::SolidLine, Qt::RoundCap));
    for (const QLine& line : markedLines_)
        painter.drawLine(PositionOf(QPointF(line.p1()) + QPointF(0.5, 0.5)),
                         PositionOf(QPointF(line.p2()) + QPointF(0.5, 0.5)));
    painter.setPen(QPen(color, std::max(3.0, 2.0 * zoom_)));
    painter.setBrush(Qt::NoBrush);
    for (const QRect& box : markedBoxes_)
        painter.drawRect(
            QRectF(PositionOf(box.topLeft()), QSizeF(box.size()) * zoom_).adjusted(-1, -1, 1, 1));
    painter.restore();
}

bool TChartImage::UnderFrozenColumns(QPointF position) const {
    const int left = visibleRegion().boundingRect().left();
    // The frozen strip is frozenColumns_ × zoom_ widget pixels wide from the visible left edge:
    // with 100 columns at zoom 0.5 and the view scrolled to 300, x from 300 to below 350 lies
    // under it.
    return frozenColumns_ > 0 && left > 0 && position.x() < left + frozenColumns_ * zoom_ &&
           position.y() >= frozenTop_ * zoom_;
}

void TChartImage::mousePressEvent(QMouseEvent* event) {
    // The names drawn over the scrolled picture hide what lies there: nothing to pick.
    if (UnderFrozenColumns(event->position())) return;
    emit MouseDown(event->button(), event->modifiers(), PixelAt(event->position()));
}

void TChartImage::mouseReleaseEvent(QMouseEvent* event) {
    // Unlike a press, a release is reported even over the frozen names.
    emit MouseUp(event->button(), event->modifiers(), PixelAt(event->position()));
}

} // namespace roz
