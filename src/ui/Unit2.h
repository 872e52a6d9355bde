// The chart window TForm2: the chart picture in a scrolling area, the click that asks for the
// nearest train and the popup menu that asks for the picture to be saved.
#pragma once

#include <QImage>
#include <QPoint>
#include <QWidget>

class QAction;
class QMenu;
class QScrollArea;

namespace roz {

// Shows its picture at its own size from (0, 0), so that a point over it is a chart pixel,
// and reports every mouse button going down or up at that pixel.
class TChartImage : public QWidget {
    Q_OBJECT
  public:
    explicit TChartImage(QWidget* parent = nullptr);

    void SetPicture(const QImage& picture);
    const QImage& Picture() const { return picture_; }

  signals:
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);
    void mouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    QImage picture_;
};

class TForm2 : public QWidget {
    Q_OBJECT
  public:
    // With the main window as parent the chart window stays above it as a tool window;
    // without one it stays above every window.
    explicit TForm2(QWidget* parent = nullptr);

    // Takes the chart's picture, makes the client area 20 pixels wider than it (room for
    // the vertical scroll bar) leaving the height as the user made it, shows and raises.
    void ShowChart(const QImage& picture);
    const QImage& Picture() const { return Image1->Picture(); }

    QScrollArea* ScrollBox1 = nullptr;
    TChartImage* Image1 = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* Zapiszdopliku1 = nullptr;

    static constexpr int kOuterWidth = 306;
    static constexpr int kOuterHeight = 471;

  signals:
    // A button went down over the picture at this chart pixel: the owner of the recorded
    // chart lines picks the nearest train.
    void trainPickRequested(int x, int y);
    // "Zapisz do pliku..." was chosen: the owner asks for a file and writes Picture() there.
    void saveBitmapRequested();
    // Emitted just before PopupMenu1 opens at this screen point.
    void popupMenuOpening(QPoint screenPos);

  public slots:
    void Image1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Image1MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void Zapiszdopliku1Click();

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    void FitOuterSizeAndCentre();

    bool shownBefore_ = false;
};

} // namespace roz
