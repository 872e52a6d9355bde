// A group box whose frame runs through the middle of its caption, leaving its whole area
// to controls placed from its top edge.
#pragma once

#include <QGroupBox>

namespace roz {

class FramedGroupBox : public QGroupBox {
    Q_OBJECT
  public:
    using QGroupBox::QGroupBox;

  protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace roz
