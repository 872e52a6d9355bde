// The main window's size as the user left it, kept in the settings between runs.
#pragma once

class QSettings;
class QWidget;

namespace roz {

// Gives the window the size stored in the settings (never below its smallest size, never
// beyond the screen) and centres it again; a maximised window is shown maximised. Without a
// stored size the window keeps its start-up size and place.
void RestoreWindowSize(QWidget& window, QSettings& settings);

// Stores the window's size (its normal size when it is maximised) and whether it is maximised.
void RememberWindowSize(const QWidget& window, QSettings& settings);

} // namespace roz
