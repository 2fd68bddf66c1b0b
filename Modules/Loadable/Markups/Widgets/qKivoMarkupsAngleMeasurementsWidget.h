#ifndef qKivoMarkupsAngleMeasurementsWidget_h
#define qKivoMarkupsAngleMeasurementsWidget_h

#include "qKivoMarkupsAbstractOptionsWidget.h"

class vtkKivoMarkupsAngleNode;
class qKivoMarkupsAngleMeasurementsWidgetPrivate;

/// Options of angle markups: the measurement mode ("Minimal", "Oriented signed", "Oriented
/// positive") and the rotation axis that orients the angle in the oriented modes.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsAngleMeasurementsWidget
  : public qKivoMarkupsAbstractOptionsWidget
{
  Q_OBJECT

public:
  typedef qKivoMarkupsAbstractOptionsWidget Superclass;
  using Superclass::setKivoMarkupsNode;
  explicit qKivoMarkupsAngleMeasurementsWidget(QWidget* parent = nullptr);
  ~qKivoMarkupsAngleMeasurementsWidget() override;

  /// Builds the form; the constructor calls it.
  void setup();

  QString className() const override { return "qKivoMarkupsAngleMeasurementsWidget"; }
  bool canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const override;
  qKivoMarkupsAbstractOptionsWidget* createInstance() const override
  {
    return new qKivoMarkupsAngleMeasurementsWidget();
  }

public Q_SLOTS:
  /// Keeps an angle node and follows it; any other node, or null, is stored as null and ends
  /// the observation of the previous node.
  void setKivoMarkupsNode(vtkKivoMarkupsNode* node) override;
  void updateWidgetFromKivo() override;
  void onAngleMeasurementModeChanged();
  void onRotationAxisChanged();

protected:
  vtkKivoMarkupsAngleNode* angleNode() const;

  QScopedPointer<qKivoMarkupsAngleMeasurementsWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsAngleMeasurementsWidget);
  Q_DISABLE_COPY(qKivoMarkupsAngleMeasurementsWidget);
};

#endif
