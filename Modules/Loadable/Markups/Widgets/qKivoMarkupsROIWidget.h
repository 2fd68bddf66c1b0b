#ifndef qKivoMarkupsROIWidget_h
#define qKivoMarkupsROIWidget_h

#include "qKivoMarkupsAbstractOptionsWidget.h"

class vtkKivoMarkupsROINode;
class qKivoMarkupsROIWidgetPrivate;

/// Options of region-of-interest markups: the box as three ranges along the L-R, P-A and I-S
/// axes, the ROI type, the inside-out flag, and whether the box and its interaction handles are
/// shown. The ranges' limits widen to hold the box and never narrow.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsROIWidget
  : public qKivoMarkupsAbstractOptionsWidget
{
  Q_OBJECT

public:
  typedef qKivoMarkupsAbstractOptionsWidget Superclass;
  using Superclass::setKivoMarkupsNode;
  explicit qKivoMarkupsROIWidget(QWidget* parent = nullptr);
  ~qKivoMarkupsROIWidget() override;

  /// Builds the form; the constructor calls it.
  void setup();

  /// The edited node when it is an ROI node, else null.
  vtkKivoMarkupsROINode* kivoROINode() const;
  /// The ROI node's inside-out flag; false without an ROI node.
  bool insideOut();

  /// The range limits of all three axes, or of each.
  void setExtent(double min, double max);
  void setExtent(double minLR, double maxLR, double minPA, double maxPA, double minIS,
                 double maxIS);

  QString className() const override { return "qKivoMarkupsROIWidget"; }
  bool canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const override;
  qKivoMarkupsAbstractOptionsWidget* createInstance() const override
  {
    return new qKivoMarkupsROIWidget();
  }

public Q_SLOTS:
  /// Keeps any markups node and follows it and its display nodes; only an ROI node is edited.
  void setKivoMarkupsNode(vtkKivoMarkupsNode* node) override;
  void updateWidgetFromKivo() override;

  /// Shows or hides the box in every display node of the node.
  void setDisplayClippingBox(bool visible);
  /// Shows or hides the box's interaction handles (making the display nodes when missing).
  void setInteractiveMode(bool interactive);
  void setInsideOut(bool insideOut);
  /// Writes the box from the three ranges in one modification.
  void updateROI();
  void onKivoDisplayNodeModified();
  void onROITypeParameterChanged();

protected:
  QScopedPointer<qKivoMarkupsROIWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsROIWidget);
  Q_DISABLE_COPY(qKivoMarkupsROIWidget);
};

#endif
