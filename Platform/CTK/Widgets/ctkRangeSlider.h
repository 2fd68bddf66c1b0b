#ifndef ctkRangeSlider_h
#define ctkRangeSlider_h

#include "CTKWidgetsExport.h"

#include <QSlider>

class QStyleOptionSlider;
class ctkRangeSliderPrivate;

/// A slider with two handles selecting an integer range. Both handles and the
/// span between them can be dragged; minimumValue <= maximumValue always.
/// Positions follow the handles while they are dragged, values follow the
/// positions when tracking is on (else on release).
class CTKWIDGETS_EXPORT ctkRangeSlider : public QSlider
{
  Q_OBJECT
  Q_PROPERTY(int minimumValue READ minimumValue WRITE setMinimumValue NOTIFY minimumValueChanged)
  Q_PROPERTY(int maximumValue READ maximumValue WRITE setMaximumValue NOTIFY maximumValueChanged)
  Q_PROPERTY(
    int minimumPosition READ minimumPosition WRITE setMinimumPosition NOTIFY minimumPositionChanged)
  Q_PROPERTY(
    int maximumPosition READ maximumPosition WRITE setMaximumPosition NOTIFY maximumPositionChanged)
  Q_PROPERTY(bool symmetricMoves READ symmetricMoves WRITE setSymmetricMoves)
  Q_PROPERTY(QString handleToolTip READ handleToolTip WRITE setHandleToolTip)

public:
  explicit ctkRangeSlider(QWidget* parent = nullptr);
  ctkRangeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~ctkRangeSlider() override;

  int minimumValue() const;
  int maximumValue() const;
  int minimumPosition() const;
  int maximumPosition() const;

  /// Moving one handle moves the other by the same amount the other way.
  bool symmetricMoves() const;
  void setSymmetricMoves(bool symmetry);

  /// Tool tip of a hovered handle; "%1" is replaced by its value.
  QString handleToolTip() const;
  void setHandleToolTip(const QString& toolTip);

  /// Whether the handle is the one being dragged or moved by the keyboard.
  bool isMinimumSliderDown() const;
  bool isMaximumSliderDown() const;

public Q_SLOTS:
  void setMinimumValue(int minimum);
  void setMaximumValue(int maximum);
  /// Clamped into the range and ordered; one valuesChanged for the pair.
  void setValues(int minimum, int maximum);
  void setMinimumPosition(int position);
  void setMaximumPosition(int position);
  void setPositions(int minimum, int maximum);

Q_SIGNALS:
  void valuesChanged(int minimum, int maximum);
  void minimumValueChanged(int minimum);
  void maximumValueChanged(int maximum);
  void positionsChanged(int minimum, int maximum);
  void minimumPositionChanged(int minimum);
  void maximumPositionChanged(int maximum);

protected Q_SLOTS:
  void onRangeChanged(int minimum, int maximum);

protected:
  /// Called before each handle is painted, so subclasses can change its look.
  virtual void initMinimumSliderStyleOption(QStyleOptionSlider* option) const;
  virtual void initMaximumSliderStyleOption(QStyleOptionSlider* option) const;

  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool event(QEvent* event) override;

  QScopedPointer<ctkRangeSliderPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkRangeSlider);
  Q_DISABLE_COPY(ctkRangeSlider);
};

#endif
