#ifndef ctkDoubleRangeSlider_h
#define ctkDoubleRangeSlider_h

#include "CTKWidgetsExport.h"

#include <QSlider>
#include <QWidget>

class ctkDoubleRangeSliderPrivate;
class ctkRangeSlider;

/// A two-handle slider over doubles, wrapping a ctkRangeSlider. Values set
/// from code are kept exactly (clamped, minimumValue <= maximumValue).
/// Defaults: range 0..99, values 0 and 99, single step 1, horizontal, tracking on.
class CTKWIDGETS_EXPORT ctkDoubleRangeSlider : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(double minimumValue READ minimumValue WRITE setMinimumValue NOTIFY minimumValueChanged)
  Q_PROPERTY(double maximumValue READ maximumValue WRITE setMaximumValue NOTIFY maximumValueChanged)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(double tickInterval READ tickInterval WRITE setTickInterval)
  Q_PROPERTY(QSlider::TickPosition tickPosition READ tickPosition WRITE setTickPosition)
  Q_PROPERTY(Qt::Orientation orientation READ orientation WRITE setOrientation)
  Q_PROPERTY(bool symmetricMoves READ symmetricMoves WRITE setSymmetricMoves)
  Q_PROPERTY(bool tracking READ hasTracking WRITE setTracking)

public:
  explicit ctkDoubleRangeSlider(QWidget* parent = nullptr);
  ctkDoubleRangeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~ctkDoubleRangeSlider() override;

  double minimum() const;
  double maximum() const;
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  /// Re-clamps the values.
  void setRange(double minimum, double maximum);

  double minimumValue() const;
  double maximumValue() const;
  /// The handle positions (equal to the values unless a handle is being
  /// dragged with tracking off).
  double minimumPosition() const;
  double maximumPosition() const;

  double singleStep() const;
  void setSingleStep(double step);
  double tickInterval() const;
  void setTickInterval(double interval);
  QSlider::TickPosition tickPosition() const;
  void setTickPosition(QSlider::TickPosition position);
  Qt::Orientation orientation() const;
  bool symmetricMoves() const;
  void setSymmetricMoves(bool symmetry);
  bool hasTracking() const;
  void setTracking(bool enable);

  ctkRangeSlider* slider() const;
  /// Replaces the inner slider (deleting the old one); the current range,
  /// values and settings are applied to the new one.
  void setSlider(ctkRangeSlider* slider);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public Q_SLOTS:
  void setMinimumValue(double minimum);
  void setMaximumValue(double maximum);
  /// Clamped and ordered; one valuesChanged for the pair.
  void setValues(double minimum, double maximum);
  void setOrientation(Qt::Orientation orientation);

Q_SIGNALS:
  void valuesChanged(double minimum, double maximum);
  void minimumValueChanged(double minimum);
  void maximumValueChanged(double maximum);
  void rangeChanged(double minimum, double maximum);
  /// The handles moved (while dragging, also with tracking off).
  void positionsChanged(double minimum, double maximum);
  void sliderPressed();
  void sliderReleased();

protected Q_SLOTS:
  void onValuesChanged(int minimum, int maximum);
  void onPositionsChanged(int minimum, int maximum);

protected:
  QScopedPointer<ctkDoubleRangeSliderPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDoubleRangeSlider);
  Q_DISABLE_COPY(ctkDoubleRangeSlider);
};

#endif
