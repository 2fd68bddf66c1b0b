#ifndef ctkRangeWidget_h
#define ctkRangeWidget_h

#include "CTKWidgetsExport.h"

#include <QWidget>

class ctkDoubleRangeSlider;
class ctkDoubleSpinBox;
class ctkRangeWidgetPrivate;
class ctkValueProxy;

/// A range editor: a two-handle slider between a minimum and a maximum spin
/// box, laid out in a QGridLayout (row 0: minimum spin box in column 0, slider
/// in column 1, maximum spin box in column 2; with spinBoxAlignment AlignTop
/// the spin boxes sit on row 0 above the slider on row 1).
/// Defaults: range 0..99, values 0 and 99, 2 decimals, single step 1, tracking on.
class CTKWIDGETS_EXPORT ctkRangeWidget : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(double minimumValue READ minimumValue WRITE setMinimumValue NOTIFY minimumValueChanged)
  Q_PROPERTY(double maximumValue READ maximumValue WRITE setMaximumValue NOTIFY maximumValueChanged)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
  Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
  Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
  Q_PROPERTY(double tickInterval READ tickInterval WRITE setTickInterval)
  Q_PROPERTY(bool tracking READ hasTracking WRITE setTracking)
  Q_PROPERTY(bool symmetricMoves READ symmetricMoves WRITE setSymmetricMoves)
  Q_PROPERTY(Qt::Alignment spinBoxAlignment READ spinBoxAlignment WRITE setSpinBoxAlignment)

public:
  explicit ctkRangeWidget(QWidget* parent = nullptr);
  ~ctkRangeWidget() override;

  double minimum() const;
  double maximum() const;
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  /// Re-clamps the values into the range.
  void setRange(double minimum, double maximum);
  void range(double range[2]) const;

  double minimumValue() const;
  double maximumValue() const;
  void values(double& minimumValue, double& maximumValue) const;

  double singleStep() const;
  void setSingleStep(double step);
  int decimals() const;
  void setDecimals(int decimals);
  QString prefix() const;
  void setPrefix(const QString& prefix);
  QString suffix() const;
  void setSuffix(const QString& suffix);
  double tickInterval() const;
  void setTickInterval(double interval);
  bool hasTracking() const;
  void setTracking(bool enable);
  bool symmetricMoves() const;
  virtual void setSymmetricMoves(bool symmetry);
  Qt::Alignment spinBoxAlignment() const;
  void setSpinBoxAlignment(Qt::Alignment alignment);

  ctkDoubleRangeSlider* slider() const;
  /// Replaces the slider (deleting the old one) in the same grid cell.
  void setSlider(ctkDoubleRangeSlider* slider);
  ctkDoubleSpinBox* minimumSpinBox() const;
  ctkDoubleSpinBox* maximumSpinBox() const;

  /// Display scaling on the spin boxes and the slider; values stay unscaled.
  void setValueProxy(ctkValueProxy* proxy);
  ctkValueProxy* valueProxy() const;

public Q_SLOTS:
  void setMinimumValue(double value);
  void setMaximumValue(double value);
  /// Ordered and clamped; one valuesChanged for the pair.
  void setValues(double minimumValue, double maximumValue);

Q_SIGNALS:
  void valuesChanged(double minimumValue, double maximumValue);
  void minimumValueChanged(double value);
  void maximumValueChanged(double value);
  void rangeChanged(double minimum, double maximum);

protected Q_SLOTS:
  void onSliderValuesChanged(double minimum, double maximum);
  void onSliderPositionsChanged(double minimum, double maximum);
  void onSliderReleased();
  void onMinimumSpinBoxValueChanged(double value);
  void onMaximumSpinBoxValueChanged(double value);
  void onValueProxyModified();

protected:
  QScopedPointer<ctkRangeWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkRangeWidget);
  Q_DISABLE_COPY(ctkRangeWidget);
};

#endif
