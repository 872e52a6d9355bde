// TForm3, the warnings window shown before a save; created hidden at start-up.
#pragma once

#include <QWidget>

namespace roz {

class TForm3 : public QWidget {
    Q_OBJECT
  public:
    explicit TForm3(QWidget* parent = nullptr);
};

} // namespace roz
