#ifndef qKivoMarkupsPlaneWidget_h
#define qKivoMarkupsPlaneWidget_h

#include "qKivoMarkupsAbstractOptionsWidget.h"

class vtkKivoMarkupsPlaneNode;
class qKivoMarkupsPlaneWidgetPrivate;

/// Options of plane markups: how the plane is defined ("Three points", "Point normal",
/// "Plane fit"), its size mode, size and bounds (editable outside the automatic size mode), and
/// the visibility and opacity of its normal. Disabled and hidden unless a plane node is edited.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsPlaneWidget
  : public qKivoMarkupsAbstractOptionsWidget
{
  Q_OBJECT

public:
  typedef qKivoMarkupsAbstractOptionsWidget Superclass;
  using Superclass::setKivoMarkupsNode;
  explicit qKivoMarkupsPlaneWidget(QWidget* parent = nullptr);
  ~qKivoMarkupsPlaneWidget() override;

  /// Builds the form; the constructor calls it.
  void setup();

  /// The edited node when it is a plane node, else null.
  vtkKivoMarkupsPlaneNode* kivoPlaneNode() const;

  QString className() const override { return "qKivoMarkupsPlaneWidget"; }
  bool canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const override;
  qKivoMarkupsAbstractOptionsWidget* createInstance() const override
  {
    return new qKivoMarkupsPlaneWidget();
  }

public Q_SLOTS:
  /// Keeps any markups node and follows it; only a plane node is edited.
  void setKivoMarkupsNode(vtkKivoMarkupsNode* node) override;
  void updateWidgetFromKivo() override;

  void onPlaneTypeIndexChanged();
  void onPlaneSizeModeIndexChanged();
  void onPlaneSizeSpinBoxChanged();
  /// Writes the bounds in order: the smaller of each pair as the minimum.
  void onPlaneBoundsSpinBoxChanged();
  void onNormalVisibilityCheckBoxChanged();
  void onNormalOpacitySliderChanged();

protected:
  QScopedPointer<qKivoMarkupsPlaneWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsPlaneWidget);
  Q_DISABLE_COPY(qKivoMarkupsPlaneWidget);
};

#endif
