// The chart window: the two views, clicks, zoom, popup menu, size and place on the screen.
#include "ui/chart_window.h"

#include "chart/track_layout.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSettings>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>

namespace roz {
namespace {

// The steps of Ctrl+wheel and Ctrl+plus/minus.
constexpr std::array<double, 13> kZoomSteps = {0.25, 0.33, 0.5, 0.67, 0.75, 0.9, 1.0,
                                               1.25, 1.5,  2.0, 2.5,  3.0,  4.0};

// The editor's settings, where the main window keeps its own.
QSettings Settings() {
    // Each call builds a new QSettings over the same names, so a value written through one is read
    // by the next; nothing is held open between calls.
    return QSettings(QStringLiteral("zevo-rozklad"), QStringLiteral("zevo-rozklad"));
}

// Each view keeps its zoom under a key of its own, so zooming the track diagram leaves the chart's
// stored zoom alone; any view other than Chart takes the tracks key.
QString SettingsKey(ChartWindow::View view) {
    return view == ChartWindow::View::Chart ? QStringLiteral("wykres/powiekszenie")
                                            : QStringLiteral("tory/powiekszenie");
}

// With setWidgetResizable(false) the image keeps its own (zoomed) size and the scroll bars cover
// it, instead of the picture being squeezed into the viewport. Top-left alignment leaves any spare
// viewport room to the right and below, which is where eventFilter catches the right button. The
// box becomes the image's parent.
QScrollArea* MakeScrollBox(const QString& name, TChartImage* image) {
    auto* box = new QScrollArea;
    box->setObjectName(name);
    box->setWidgetResizable(false);
    box->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    box->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The picture follows the thumb while it is dragged, not only when it is let go.
    box->horizontalScrollBar()->setTracking(true);
    box->verticalScrollBar()->setTracking(true);
    box->setWidget(image);
    return box;
}

} // namespace

ChartWindow::ChartWindow(QWidget* parent)
    : QWidget(parent, parent ? Qt::Tool : Qt::Window | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("ChartWindow"));
    setWindowTitle(QStringLiteral("Wykres ruchu"));
    resize(kOuterWidth, kOuterHeight);

    // Both images and boxes exist before the tab bar is wired up, because the currentChanged
    // handler and the final ShowZoom read them through ImageOf and BoxOf.
    ChartImage = new TChartImage;
    ChartImage->setObjectName(QStringLiteral("ChartImage"));
    ChartImage->resize(233, 185);
    ChartBox = MakeScrollBox(QStringLiteral("ChartBox"), ChartImage);
    TracksImage = new TChartImage;
    TracksImage->setObjectName(QStringLiteral("TracksImage"));
    TracksBox = MakeScrollBox(QStringLiteral("TracksBox"), TracksImage);
    // The track names stay in view over the whole day; the scrolled picture cannot move them along.
    TracksImage->SetFrozenColumns(kTrackAxisWidth, kTrackHeaderHeight);
    // Every horizontal scroll value repaints the track image, so its frozen part is painted again
    // for the new offset; qOverload<> picks the argument-free update() among its overloads.
    connect(TracksBox->horizontalScrollBar(), &QScrollBar::valueChanged, TracksImage,
            qOverload<>(&QWidget::update));

    // Tab 0 is the chart and tab 1 the tracks, the same order as the views added to the stacked
    // widget; ShowView, CurrentView and the currentChanged handler all depend on this order.
    ViewTabs = new QTabBar;
    ViewTabs->setObjectName(QStringLiteral("ViewTabs"));
    ViewTabs->addTab(QStringLiteral("Wykres ruchu"));
    ViewTabs->addTab(QStringLiteral("Zajętość torów"));
    ViewTabs->setDrawBase(false);
    ViewTabs->setExpanding(false);
    ViewTabs->setFocusPolicy(Qt::NoFocus);
    ZoomLabel = new QLabel;
    ZoomLabel->setObjectName(QStringLiteral("ZoomLabel"));
    auto* views = new QStackedWidget;
    views->setObjectName(QStringLiteral("Views"));
    views->addWidget(ChartBox);
    views->addWidget(TracksBox);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 4, 0);
    top->addWidget(ViewTabs);
    top->addStretch();
    top->addWidget(ZoomLabel);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addLayout(top);
    layout->addWidget(views, 1);
    // ShowView also arrives here, since it only sets the tab index; choosing the tab already shown
    // emits no currentChanged, so neither the title nor ViewShown is touched then. ShowZoom runs
    // after the switch because each view has its own zoom.
    connect(ViewTabs, &QTabBar::currentChanged, this, [this, views](int index) {
        views->setCurrentIndex(index);
        setWindowTitle(index == 0 ? QStringLiteral("Wykres ruchu") : QStringLiteral("Zajętość torów"));
        ShowZoom();
        emit ViewShown(CurrentView());
    });

    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // An action with a key is also added to the window, and WidgetWithChildrenShortcut makes the
    // key work wherever the focus is inside the window, not only while the menu is open. Actions
    // without a key are reachable only through the menu.
    const auto add = [this](const QString& name, const QString& text, QKeySequence key = {}) {
        QAction* action = PopupMenu->addAction(text);
        action->setObjectName(name);
        if (!key.isEmpty()) {
            action->setShortcut(key);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        return action;
    };
    ZapiszDoPliku = add(QStringLiteral("ZapiszDoPliku"), QStringLiteral("Zapisz do pliku..."));
    ZapiszPng = add(QStringLiteral("ZapiszPng"), QStringLiteral("Zapisz jako PNG..."));
    ZapiszSvg = add(QStringLiteral("ZapiszSvg"), QStringLiteral("Zapisz jako SVG..."));
    ZapiszPdf = add(QStringLiteral("ZapiszPdf"), QStringLiteral("Zapisz jako PDF..."));
    Drukuj = add(QStringLiteral("Drukuj"), QStringLiteral("Drukuj..."), QKeySequence::Print);
    PopupMenu->addSeparator();
    Powieksz = add(QStringLiteral("Powieksz"), QStringLiteral("Powiększ"), QKeySequence::ZoomIn);
    Pomniejsz = add(QStringLiteral("Pomniejsz"), QStringLiteral("Pomniejsz"), QKeySequence::ZoomOut);
    RozmiarRzeczywisty =
        add(QStringLiteral("RozmiarRzeczywisty"), QStringLiteral("Rozmiar rzeczywisty (100 %)"),
            QKeySequence(Qt::CTRL | Qt::Key_0));
    DopasujDoOkna = add(QStringLiteral("DopasujDoOkna"), QStringLiteral("Dopasuj do okna"));
    PopupMenu->addSeparator();
    PokazBiezacyPociag = add(QStringLiteral("PokazBiezacyPociag"), QStringLiteral("Pokaż bieżący pociąg"),
                             QKeySequence(Qt::Key_Space));
    // Ctrl+= too, where plus needs Shift.
    auto* zoomInEquals = new QAction(this);
    zoomInEquals->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Equal));
    zoomInEquals->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    addAction(zoomInEquals);

    // One pair of handlers serves both images, and the captured image tells which sent the event.
    // On the track diagram a press with any button asks for a track pick, and only a right-button
    // release opens the menu.
    for (TChartImage* image : {ChartImage, TracksImage}) {
        connect(image, &TChartImage::MouseDown, this,
                [this, image](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel) {
                    if (image == ChartImage)
                        ChartMouseDown(button, shift, pixel.x(), pixel.y());
                    else
                        emit TrackPickRequested(pixel.x(), pixel.y());
                });
        connect(image, &TChartImage::MouseUp, this,
                [this, image](Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pixel) {
                    if (image == ChartImage)
                        ChartMouseUp(button, shift, pixel.x(), pixel.y());
                    else if (button == Qt::RightButton)
                        OpenMenu(image, pixel);
                });
    }
    // Ctrl+wheel and the right button over the viewports are handled in eventFilter.
    ChartBox->viewport()->installEventFilter(this);
    TracksBox->viewport()->installEventFilter(this);

    connect(ZapiszDoPliku, &QAction::triggered, this, &ChartWindow::SaveChartToFile);
    // The view is read when the action fires, so the export always concerns the view shown at that
    // moment.
    connect(ZapiszPng, &QAction::triggered, this,
            [this] { emit ExportRequested(CurrentView(), ExportFormat::Png); });
    connect(ZapiszSvg, &QAction::triggered, this,
            [this] { emit ExportRequested(CurrentView(), ExportFormat::Svg); });
    connect(ZapiszPdf, &QAction::triggered, this,
            [this] { emit ExportRequested(CurrentView(), ExportFormat::Pdf); });
    connect(Drukuj, &QAction::triggered, this, [this] { emit PrintRequested(CurrentView()); });
    // No anchor is passed, so the keyboard and menu zoom keeps the middle of the view in place.
    connect(Powieksz, &QAction::triggered, this, [this] { ZoomBy(1); });
    connect(zoomInEquals, &QAction::triggered, this, [this] { ZoomBy(1); });
    connect(Pomniejsz, &QAction::triggered, this, [this] { ZoomBy(-1); });
    connect(RozmiarRzeczywisty, &QAction::triggered, this, [this] { SetZoom(1.0); });
    connect(DopasujDoOkna, &QAction::triggered, this, &ChartWindow::FitToWindow);
    connect(PokazBiezacyPociag, &QAction::triggered, this, &ChartWindow::ShowCurrentTrain);
    ShowZoom();
}

void ChartWindow::ShowChart(const QImage& picture) {
    ChartImage->SetPicture(picture);
    // The width follows the picture's own pixel width, whatever the zoom of the chart view.
    resize(picture.width() + 20, height());
    show();
    raise();
}

void ChartWindow::SetTracksPicture(const QImage& picture) {
    // Unlike ShowChart, this neither shows nor resizes the window.
    TracksImage->SetPicture(picture);
}

void ChartWindow::ShowView(View view) {
    ViewTabs->setCurrentIndex(view == View::Chart ? 0 : 1);
}

ChartWindow::View ChartWindow::CurrentView() const {
    return ViewTabs->currentIndex() == 1 ? View::Tracks : View::Chart;
}

void ChartWindow::RestoreZoom() {
    // Missing keys read as 1.0. A stored value that is not finite or is zero or below is skipped,
    // leaving that view's zoom as it was; anything else is clamped, so a stored 1000 becomes
    // kChartZoomMax. The scroll position is not adjusted and nothing is written back.
    if (!RememberZoom) return;
    const QSettings settings = Settings();
    for (const View view : {View::Chart, View::Tracks}) {
        const double zoom = settings.value(SettingsKey(view), 1.0).toDouble();
        if (std::isfinite(zoom) && zoom > 0.0) ImageOf(view)->SetZoom(std::clamp(zoom, 0.01, kChartZoomMax));
    }
    ShowZoom();
}

void ChartWindow::SetZoom(double zoom, std::optional<QPoint> anchor) {
    const View view = CurrentView();
    TChartImage* image = ImageOf(view);
    QScrollArea* box = BoxOf(view);
    // The clamp comes before the anchor arithmetic, so the scroll target is computed for the zoom
    // the image really gets.
    zoom = std::clamp(zoom, 0.01, kChartZoomMax);
    const QPoint at = anchor.value_or(QPoint(box->viewport()->width() / 2, box->viewport()->height() / 2));
    // The picture point under the anchor, before and after.
    const QPointF scroll(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
    // Worked example: scroll (100, 0), anchor (200, 150) and old zoom 1 give picture point (300,
    // 150). At zoom 2 the target becomes (600 − 200, 300 − 150) = (400, 150), which keeps that
    // point under the anchor. QScrollBar::setValue clamps any target outside its range.
    const QPointF point = (scroll + at) / image->Zoom();
    image->SetZoom(zoom);
    const QPointF target = point * zoom - QPointF(at);
    box->horizontalScrollBar()->setValue(static_cast<int>(std::lround(target.x())));
    box->verticalScrollBar()->setValue(static_cast<int>(std::lround(target.y())));
    // Only the clamped value is stored, under the key of the view shown.
    if (RememberZoom) Settings().setValue(SettingsKey(view), zoom);
    ShowZoom();
}

// ZoomBy moves one table step at a time, with 1e-9 of slack so a zoom equal to a step counts as on
// it. Going up from 0.8, upper_bound(0.800000001) gives 0.9. Going down from 1.0,
// lower_bound(0.999999999) finds 1.0, and the step before it gives 0.9. A fitted 0.2 going down
// hits the front and stays 0.2; going up it becomes 0.25.
void ChartWindow::ZoomBy(int steps, std::optional<QPoint> anchor) {
    const double zoom = ImageOf(CurrentView())->Zoom();
    double next = zoom;
    for (; steps > 0; --steps) {
        const auto* step = std::upper_bound(kZoomSteps.begin(), kZoomSteps.end(), next + 1e-9);
        next = step == kZoomSteps.end() ? kZoomSteps.back() : *step;
    }
    for (; steps < 0; ++steps) {
        // A fitted zoom below the smallest step stays as it is.
        const auto* step = std::lower_bound(kZoomSteps.begin(), kZoomSteps.end(), next - 1e-9);
        next = step == kZoomSteps.begin() ? std::min(next, kZoomSteps.front()) : *(step - 1);
    }
    // When nothing changes, as with zooming in at 4.0, SetZoom is skipped, so neither the scroll
    // position nor the settings are touched.
    if (next != zoom) SetZoom(next, anchor);
}

void ChartWindow::FitToWindow() {
    const View view = CurrentView();
    const QImage& picture = ImageOf(view)->Picture();
    // Without a picture the zoom stays as it is.
    if (picture.isNull()) return;
    // The whole height in view; the width may then need the horizontal scroll bar.
    const int room = BoxOf(view)->viewport()->height();
    // Example: a 400-pixel-high viewport and an 800-pixel picture give zoom 0.5. Anchor (0, 0)
    // keeps the picture point at the viewport's top-left corner in place.
    SetZoom(std::min(kChartZoomMax, std::max(0.01, room / static_cast<double>(picture.height()))),
            QPoint(0, 0));
}

void ChartWindow::ShowCurrentTrain() {
    const View view = CurrentView();
    TChartImage* image = ImageOf(view);
    const QRect marked = image->MarkedBounds();
    // Nothing is scrolled when no train is marked.
    if (marked.isEmpty()) return;
    const QPointF centre = image->PositionOf(QPointF(marked.center()));
    // PositionOf turns the centre of the marked area into a position on the image widget. Margins
    // of half the viewport make ensureVisible bring that point to the middle, unless the picture's
    // edge stops the scroll.
    BoxOf(view)->ensureVisible(static_cast<int>(centre.x()), static_cast<int>(centre.y()),
                               BoxOf(view)->viewport()->width() / 2, BoxOf(view)->viewport()->height() / 2);
}

void ChartWindow::ShowZoom() {
    // The label shows whole percent, so 0.33 reads "33 %" and 0.67 reads "67 %".
    ZoomLabel->setText(QStringLiteral("%1 %").arg(std::lround(ImageOf(CurrentView())->Zoom() * 100)));
}

bool ChartWindow::eventFilter(QObject* watched, QEvent* event) {
    const bool viewport = watched == ChartBox->viewport() || watched == TracksBox->viewport();
    // Beside or below a picture smaller than the window, the right button opens the menu too.
    if (event->type() == QEvent::MouseButtonRelease && viewport &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        OpenMenuAt(static_cast<QMouseEvent*>(event)->globalPosition().toPoint());
        // Returning true keeps the release away from the scroll area.
        return true;
    }
    // Each Ctrl+wheel event is one zoom step whatever the size of its delta, anchored at the wheel
    // position, which is in viewport coordinates as SetZoom expects. The event is consumed even
    // with no vertical delta, so Ctrl never scrolls; a wheel without Ctrl scrolls as usual.
    if (event->type() == QEvent::Wheel && viewport) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        if (wheel->modifiers() & Qt::ControlModifier) {
            const int delta = wheel->angleDelta().y();
            if (delta != 0) ZoomBy(delta > 0 ? 1 : -1, wheel->position().toPoint());
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChartWindow::ChartMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
    // A press with any button and any modifiers asks for the nearest train.
    emit TrainPickRequested(x, y);
}

void ChartWindow::ChartMouseUp(Qt::MouseButton button, Qt::KeyboardModifiers, int x, int y) {
    if (button != Qt::RightButton) return;
    OpenMenu(ChartImage, QPoint(x, y));
}

void ChartWindow::OpenMenu(TChartImage* image, QPoint pixel) {
    // The chart pixel is first turned into a position on the image widget, then into a screen
    // position.
    OpenMenuAt(image->mapToGlobal(image->PositionOf(QPointF(pixel)).toPoint()));
}

void ChartWindow::OpenMenuAt(QPoint screenPos) {
    // The bitmap of old is the chart's alone.
    ZapiszDoPliku->setEnabled(CurrentView() == View::Chart);
    // The signal is emitted before popup(), so receivers with direct connections run while the
    // menu is still closed.
    emit PopupMenuOpening(screenPos);
    // Not exec(): the menu must not hold a modal loop inside the mouse handler.
    PopupMenu->popup(screenPos);
}

void ChartWindow::SaveChartToFile() {
    emit SaveBitmapRequested();
}

void ChartWindow::showEvent(QShowEvent* event) {
    // The base handler runs first, so the platform window exists for frameMargins.
    QWidget::showEvent(event);
    // Only the first showing sizes and centres the window; later showings keep the size and place
    // the user left.
    if (shownBefore_) return;
    shownBefore_ = true;
    FitOuterSizeAndCentre();
}

// The starting size is meant with the frame; the frame is known only where the platform has
// reported it by now, otherwise the client area takes the whole size.
void ChartWindow::FitOuterSizeAndCentre() {
    const QMargins frame = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    const int frameHeight = frame.top() + frame.bottom();
    // The height is cut only while it is still kOuterHeight, for example from 471 to 433 with a
    // 30-pixel top and an 8-pixel bottom frame. ShowChart leaves the height alone, so it does not
    // block this.
    if (frameHeight > 0 && height() == kOuterHeight) resize(width(), kOuterHeight - frameHeight);
    const QScreen* where = screen();
    // Without a screen the window keeps its size and is not moved.
    if (!where) return;
    const QRect available = where->availableGeometry();
    const QSize outer = size().grownBy(frame);
    // Example: an available area of 1920 × 1040 at (0, 0) and an outer size of 326 × 471 place the
    // window at (797, 284).
    move(available.left() + (available.width() - outer.width()) / 2,
         available.top() + (available.height() - outer.height()) / 2);
}

} // namespace roz
