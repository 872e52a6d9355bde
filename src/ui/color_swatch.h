// The editor's colour swatch: a 19 x 19 square of the train's colour with a black outline.
#pragma once

#include <QWidget>
#include <cstdint>

namespace roz {

class ColorSwatch : public QWidget {
    Q_OBJECT
  public:
    explicit ColorSwatch(QWidget* parent = nullptr);

    int32_t Color() const { return value_; }
    void SetColor(int32_t value);

  signals:
    void Clicked();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    int32_t value_ = 0;
    bool pressed_ = false;
};

} // namespace roz
