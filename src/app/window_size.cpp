// Storing and restoring the main window's size through QSettings.
#include "app/window_size.h"

#include <QScreen>
#include <QSettings>
#include <QWidget>

namespace roz {

namespace {

// Both keys sit under the "MainWindow" group of the settings file, so the size and the maximised
// flag are read and written together.
const QString kSize = QStringLiteral("MainWindow/size");
const QString kMaximized = QStringLiteral("MainWindow/maximized");

} // namespace

void RestoreWindowSize(QWidget& window, QSettings& settings) {
    // The maximised state is set first; the size below then becomes the window's normal size,
    // which is what RememberWindowSize stores for a maximised window.
    if (settings.value(kMaximized, false).toBool())
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
    const QSize stored = settings.value(kSize).toSize();
    if (!stored.isValid() || stored == window.size()) return;
    QSize size = stored.expandedTo(window.minimumSize());
    QScreen* screen = window.screen();
    // The minimum wins over the screen: with a minimum of 800x600 and 1024x500 free, the window
    // gets 800x600.
    if (screen) size = size.boundedTo(screen->availableGeometry().size()).expandedTo(window.minimumSize());
    window.resize(size);
    if (screen)
        window.move(screen->availableGeometry().center() - QPoint(size.width() / 2, size.height() / 2));
}

void RememberWindowSize(const QWidget& window, QSettings& settings) {
    const bool maximized = window.isMaximized();
    // A maximised window's own size is the screen's, so its normal geometry is stored instead.
    settings.setValue(kSize, maximized ? window.normalGeometry().size() : window.size());
    settings.setValue(kMaximized, maximized);
}

} // namespace roz
