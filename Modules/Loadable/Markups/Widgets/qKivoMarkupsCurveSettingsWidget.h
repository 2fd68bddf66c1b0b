#ifndef qKivoMarkupsCurveSettingsWidget_h
#define qKivoMarkupsCurveSettingsWidget_h

#include "qKivoMarkupsAbstractOptionsWidget.h"

class vtkKivoMarkupsCurveNode;
class qKivoMarkupsCurveSettingsWidgetPrivate;

/// Options of open and closed curves: the interpolation, the surface model a "Shortest distance
/// on surface" curve follows with its cost and weighting functions, the maximum projection
/// distance onto the surface, and resampling to a number of evenly spaced points (in place or
/// into another curve node). It does not observe the node: its host refreshes it.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsCurveSettingsWidget
  : public qKivoMarkupsAbstractOptionsWidget
{
  Q_OBJECT

public:
  typedef qKivoMarkupsAbstractOptionsWidget Superclass;
  using Superclass::setKivoMarkupsNode;
  explicit qKivoMarkupsCurveSettingsWidget(QWidget* parent = nullptr);
  ~qKivoMarkupsCurveSettingsWidget() override;

  /// Builds the form; the constructor calls it.
  void setup();

  QString className() const override { return "qKivoMarkupsCurveSettingsWidget"; }
  bool canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const override;
  qKivoMarkupsAbstractOptionsWidget* createInstance() const override
  {
    return new qKivoMarkupsCurveSettingsWidget();
  }

public Q_SLOTS:
  /// Keeps a curve node (open or closed), else null; enabled exactly with a curve.
  void setKivoMarkupsNode(vtkKivoMarkupsNode* node) override;
  /// Also gives the scene to the model and output selectors.
  void setKivoScene(vtkKivoScene* scene) override;
  void updateWidgetFromKivo() override;

  /// Writes curve type, surface model, cost function and weighting function in one modification.
  void onCurveTypeParameterChanged();
  void onProjectCurveMaximumSearchRadiusChanged();
  /// Resamples the curve (or a copy of it in the output node) to the number of points asked.
  void onApplyCurveResamplingPushButtonClicked();

protected:
  vtkKivoMarkupsCurveNode* curveNode() const;

  QScopedPointer<qKivoMarkupsCurveSettingsWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsCurveSettingsWidget);
  Q_DISABLE_COPY(qKivoMarkupsCurveSettingsWidget);
};

#endif
