// ChartWindow, the chart window: the chart picture and the station track diagram in a scrolling area
// at a zoom, the click that asks for the nearest train, the tooltip, the marking of the current
// train and the popup menu that asks for the picture to be saved or printed.
#pragma once

#include "chart/chart_export.h"
#include "ui/chart_view.h"

#include <QImage>
#include <QPoint>
#include <QWidget>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;

namespace roz {

class ChartWindow : public QWidget {
    Q_OBJECT
  public:
    // With the main window as parent the chart window stays above it as a tool window;
    // without one it stays above every window.
    explicit ChartWindow(QWidget* parent = nullptr);

    // Takes the chart's picture, makes the client area 20 pixels wider than it (room for
    // the vertical scroll bar) leaving the height as the user made it, shows and raises.
    void ShowChart(const QImage& picture);
    const QImage& Picture() const { return ChartImage->Picture(); }

    // The two views: the chart and the station track diagram.
    enum class View { Chart, Tracks };
    Q_ENUM(View)
    void SetTracksPicture(const QImage& picture);
    void ShowView(View view);
    View CurrentView() const;
    TChartImage* ImageOf(View view) const { return view == View::Chart ? ChartImage : TracksImage; }

    // Zoom of the shown view, kept for each view; the point at `anchor` (viewport
    // position) stays where it is. Without an anchor the middle of the view stays.
    void SetZoom(double zoom, std::optional<QPoint> anchor = std::nullopt);
    void ZoomBy(int steps, std::optional<QPoint> anchor = std::nullopt);
    // The whole day in the height of the window.
    void FitToWindow();
    // Scrolls the marked current train into the middle of the view.
    void ShowCurrentTrain();

    QScrollArea* ChartBox = nullptr;
    TChartImage* ChartImage = nullptr;
    QScrollArea* TracksBox = nullptr;
    TChartImage* TracksImage = nullptr;
    QTabBar* ViewTabs = nullptr;
    QLabel* ZoomLabel = nullptr;
    QMenu* PopupMenu = nullptr;
    QAction* ZapiszDoPliku = nullptr;
    QAction* ZapiszPng = nullptr;
    QAction* ZapiszSvg = nullptr;
    QAction* ZapiszPdf = nullptr;
    QAction* Drukuj = nullptr;
    QAction* Powieksz = nullptr;
    QAction* Pomniejsz = nullptr;
    QAction* RozmiarRzeczywisty = nullptr;
    QAction* DopasujDoOkna = nullptr;
    QAction* PokazBiezacyPociag = nullptr;

    // Zoom kept in the user's settings (the editor sets it; tests leave the settings alone).
    bool RememberZoom = false;
    void RestoreZoom();

    static constexpr int kOuterWidth = 306;
    static constexpr int kOuterHeight = 471;

  signals:
    // A button went down over the picture at this chart pixel: the owner of the recorded
    // chart lines picks the nearest train.
    void TrainPickRequested(int x, int y);
    // The same over the track diagram.
    void TrackPickRequested(int x, int y);
    // "Zapisz do pliku..." was chosen: the owner asks for a file and writes Picture() there.
    void SaveBitmapRequested();
    // "Zapisz jako PNG/SVG/PDF..." or "Drukuj..." for the shown view.
    void ExportRequested(View view, ExportFormat format);
    void PrintRequested(View view);
    // The view was brought to the front (its tab chosen or ShowView).
    void ViewShown(View view);
    // Emitted just before PopupMenu opens at this screen point.
    void PopupMenuOpening(QPoint screenPos);

  public slots:
    void ChartMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void ChartMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    void SaveChartToFile();

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void FitOuterSizeAndCentre();
    QScrollArea* BoxOf(View view) const { return view == View::Chart ? ChartBox : TracksBox; }
    void ShowZoom();
    void OpenMenu(TChartImage* image, QPoint pixel);
    void OpenMenuAt(QPoint screenPos);

    bool shownBefore_ = false;
};

} // namespace roz
