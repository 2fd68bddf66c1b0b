#ifndef ctkCoordinatesWidget_h
#define ctkCoordinatesWidget_h

#include "CTKWidgetsExport.h"

#include "ctkDoubleSpinBox.h" // for the DecimalsOptions property type

#include <QWidget>

class ctkCoordinatesWidgetPrivate;
class ctkValueProxy;

/// A row of spin boxes editing a point or vector of `dimension` coordinates.
/// Defaults: dimension 3, the spin box defaults otherwise (2 decimals).
class CTKWIDGETS_EXPORT ctkCoordinatesWidget : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(int dimension READ dimension WRITE setDimension)
  Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
  Q_PROPERTY(
    ctkDoubleSpinBox::DecimalsOptions decimalsOption READ decimalsOption WRITE setDecimalsOption)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(QString coordinates READ coordinatesAsString WRITE setCoordinatesAsString)
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(bool normalized READ isNormalized WRITE setNormalized)

public:
  explicit ctkCoordinatesWidget(QWidget* parent = nullptr);
  ~ctkCoordinatesWidget() override;

  int dimension() const;
  void setDimension(int dimension);

  int decimals() const;
  void setDecimals(int decimals);
  ctkDoubleSpinBox::DecimalsOptions decimalsOption() const;
  void setDecimalsOption(ctkDoubleSpinBox::DecimalsOptions options);
  double singleStep() const;
  void setSingleStep(double step);

  double minimum() const;
  double maximum() const;
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  void setRange(double minimum, double maximum);

  bool isReadOnly() const;
  void setReadOnly(bool readOnly);
  /// On: the coordinates are scaled to unit length after every change.
  bool isNormalized() const;
  void setNormalized(bool normalized);

  /// Reads dimension() values.
  void setCoordinates(double* coordinates);
  void setCoordinates(double x, double y = 0., double z = 0., double w = 0.);
  double const* coordinates() const;
  /// "x,y,z" as used in designer forms.
  QString coordinatesAsString() const;
  void setCoordinatesAsString(const QString& coordinates);
  /// Same as setCoordinatesAsString(), the name designer forms call.
  void setCoordinates(const QString& coordinates);

  void setValueProxy(ctkValueProxy* proxy);
  ctkValueProxy* valueProxy() const;

  /// The spin box of coordinate \a i (null outside 0..dimension-1).
  ctkDoubleSpinBox* spinBox(int i) const;

Q_SIGNALS:
  /// Once per change; the array is valid during the emission only.
  void coordinatesChanged(double* coordinates);
  void coordinatesEditingFinished();

protected Q_SLOTS:
  void onSpinBoxValueChanged(double value);

protected:
  QScopedPointer<ctkCoordinatesWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkCoordinatesWidget);
  Q_DISABLE_COPY(ctkCoordinatesWidget);
};

#endif
