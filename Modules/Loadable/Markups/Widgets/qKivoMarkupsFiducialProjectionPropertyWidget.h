#ifndef qKivoMarkupsFiducialProjectionPropertyWidget_h
#define qKivoMarkupsFiducialProjectionPropertyWidget_h

#include "qOrvexMarkupsModuleWidgetsExport.h"

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

class vtkKivoMarkupsDisplayNode;
class vtkKivoMarkupsNode;
class qKivoMarkupsFiducialProjectionPropertyWidgetPrivate;

/// Edits how the control points of a markups node are projected into slice views: projection on
/// or off, its colour or the points' own colour, outlined drawing behind the slice plane and the
/// projection opacity. Without a display node the widget is disabled.
class Q_ORVEX_MARKUPS_MODULE_WIDGETS_EXPORT qKivoMarkupsFiducialProjectionPropertyWidget
  : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qKivoWidget Superclass;
  explicit qKivoMarkupsFiducialProjectionPropertyWidget(QWidget* parent = nullptr);
  ~qKivoMarkupsFiducialProjectionPropertyWidget() override;

  /// The edited display node, or null.
  vtkKivoMarkupsDisplayNode* kivoMarkupsDisplayNode() const;

public Q_SLOTS:
  /// Edits the markups display node of \a markupsNode (none for null).
  void setKivoMarkupsNode(vtkKivoMarkupsNode* markupsNode);
  /// Edits \a markupsDisplayNode and follows its changes; the same node again does nothing.
  void setKivoMarkupsDisplayNode(vtkKivoMarkupsDisplayNode* markupsDisplayNode);
  /// Fills the controls from the node, writing nothing back.
  void updateWidgetFromDisplayNode();

  void setProjectionVisibility(bool showProjection);
  void setProjectionColor(QColor newColor);
  void setUseFiducialColor(bool useFiducialColor);
  void setOutlinedBehindSlicePlane(bool outlinedBehind);
  void setProjectionOpacity(double opacity);

protected:
  QScopedPointer<qKivoMarkupsFiducialProjectionPropertyWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoMarkupsFiducialProjectionPropertyWidget);
  Q_DISABLE_COPY(qKivoMarkupsFiducialProjectionPropertyWidget);
};

#endif
