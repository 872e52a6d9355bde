// The warnings window's frame: caption, tool-window frame and inner size.
#include "ui/Unit3.h"

namespace roz {

TForm3::TForm3(QWidget* parent) : QWidget(parent, Qt::Tool) {
    setObjectName(QStringLiteral("Form3"));
    setWindowTitle(QStringLiteral("Ostrzeżenia"));
    setFixedSize(490, 337);
}

} // namespace roz
