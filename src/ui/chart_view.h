// A chart picture shown at a zoom: drawn scaled from the picture, with the current train
// marked on top and a tooltip for what lies under the mouse; mouse positions are reported in
// picture pixels at every zoom.
#pragma once

#include <QImage>
#include <QLine>
#include <QPoint>
#include <QRect>
#include <QWidget>
#include <functional>
#include <vector>

class QPainter;

namespace roz {

inline constexpr double kChartZoomMin = 0.25;
inline constexpr double kChartZoomMax = 4.0;

class TChartImage : public QWidget {
    Q_OBJECT
  public:
    explicit TChartImage(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    // Lets `paint` change the picture in place (of the same size) and shows again the picture's
    // rectangles it returns.
    void ChangePicture(const std::function<std::vector<QRect>(QImage&)>& paint);
    const QImage& Picture() const { return picture_; }

    // Picture pixels per screen pixel; the widget takes the picture's size times the zoom.
    void SetZoom(double zoom);
    double Zoom() const { return zoom_; }
    // A widget position (as the mouse gives it) as a picture pixel, and back.
    QPoint PixelAt(QPointF position) const;
    QPointF PositionOf(QPointF pixel) const;

    // The current train drawn again on top: its lines (picture pixels) wider in its colour,
    // or its bars framed. Empty: nothing marked.
    void SetMarked(std::vector<QLine> lines, std::vector<QRect> boxes, QRgb color);
    // The picture pixels the marking covers; empty when nothing is marked.
    QRect MarkedBounds() const;

    // The picture's columns left of `width` (picture pixels), below its first `top` rows, stay
    // at the left edge of the view while it is scrolled sideways: the track names of the track
    // diagram, without the hours above them. Width 0: none.
    void SetFrozenColumns(int width, int top = 0);

    // The tooltip text for a picture pixel; empty for none.
    std::function<QString(QPoint pixel)> HoverText;

  signals:
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);

  protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void Resize();
    void PaintMarking(QPainter& painter) const;
    bool UnderFrozenColumns(QPointF position) const;

    QImage picture_;
    double zoom_ = 1.0;
    // The picture reduced once per zoom below 100 %, averaging its pixels so that thin lines
    // stay visible; made on the first painting at that zoom.
    QImage reduced_;
    double reducedZoom_ = 0.0;
    qint64 reducedKey_ = 0;
    std::vector<QLine> markedLines_;
    std::vector<QRect> markedBoxes_;
    QRgb markedColor_ = 0;
    int frozenColumns_ = 0;
    int frozenTop_ = 0;
};

} // namespace roz
