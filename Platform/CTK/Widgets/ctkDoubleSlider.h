#ifndef ctkDoubleSlider_h
#define ctkDoubleSlider_h

#include "CTKWidgetsExport.h"

#include <QSlider>
#include <QWidget>

class ctkDoubleSliderPrivate;

/// A slider over doubles. The handle moves on the grid of the single step,
/// but a value set from code is kept exactly as set (only clamped).
/// Defaults: range 0..99, single step 1, page step 10, horizontal, tracking on.
class CTKWIDGETS_EXPORT ctkDoubleSlider : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
  Q_PROPERTY(double sliderPosition READ sliderPosition WRITE setSliderPosition)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(double pageStep READ pageStep WRITE setPageStep)
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
  Q_PROPERTY(bool tracking READ hasTracking WRITE setTracking)
  Q_PROPERTY(double tickInterval READ tickInterval WRITE setTickInterval)
  Q_PROPERTY(QSlider::TickPosition tickPosition READ tickPosition WRITE setTickPosition)
  Q_PROPERTY(bool invertedAppearance READ invertedAppearance WRITE setInvertedAppearance)
  Q_PROPERTY(bool invertedControls READ invertedControls WRITE setInvertedControls)

public:
  explicit ctkDoubleSlider(QWidget* parent = nullptr);
  ctkDoubleSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~ctkDoubleSlider() override;

  double value() const;
  /// The value under the handle while it is dragged (equal to value() otherwise).
  double sliderPosition() const;
  void setSliderPosition(double position);
  bool isSliderDown() const;

  double minimum() const;
  double maximum() const;
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  /// Re-clamps the value (valueChanged is emitted when it moves).
  void setRange(double minimum, double maximum);

  double singleStep() const;
  void setSingleStep(double step);
  double pageStep() const;
  void setPageStep(double step);

  Qt::Orientation orientation() const;
  bool hasTracking() const;
  void setTracking(bool enable);
  double tickInterval() const;
  void setTickInterval(double interval);
  QSlider::TickPosition tickPosition() const;
  void setTickPosition(QSlider::TickPosition position);
  bool invertedAppearance() const;
  void setInvertedAppearance(bool inverted);
  bool invertedControls() const;
  void setInvertedControls(bool inverted);

  /// The Qt slider inside, working on integer positions.
  QSlider* slider() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public Q_SLOTS:
  void setValue(double value);
  void setOrientation(Qt::Orientation orientation);
  void triggerAction(QAbstractSlider::SliderAction action);

Q_SIGNALS:
  /// With tracking on also while dragging; with tracking off once on release.
  void valueChanged(double value);
  void sliderMoved(double position);
  void sliderPressed();
  void sliderReleased();
  void rangeChanged(double minimum, double maximum);

protected Q_SLOTS:
  void onSliderValueChanged(int position);
  void onSliderMoved(int position);

protected:
  QScopedPointer<ctkDoubleSliderPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDoubleSlider);
  Q_DISABLE_COPY(ctkDoubleSlider);
};

#endif
