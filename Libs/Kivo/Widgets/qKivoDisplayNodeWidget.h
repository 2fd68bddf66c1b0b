#ifndef qKivoDisplayNodeWidget_h
#define qKivoDisplayNodeWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QWidget>

class vtkKivoDisplayNode;
class vtkKivoNode;
class qKivoDisplayNodeWidgetPrivate;

/// Edits the display properties every display node has: visibility, the views it is shown in,
/// selection, clipping, 3D and slice-intersection visibility, intersection thickness and
/// opacity, and the surface material (representation, colour, lighting, ...) through a property
/// editor. Panels embed it for models and other displayable nodes and hide the rows they do not
/// need. Without a display node the widget is disabled.
class QKIVOWIDGETS_EXPORT qKivoDisplayNodeWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
public:
  typedef QWidget Superclass;
  explicit qKivoDisplayNodeWidget(QWidget* parent = nullptr);
  ~qKivoDisplayNodeWidget() override;

  vtkKivoDisplayNode* kivoDisplayNode() const;

  bool visibility() const;
  bool selected() const;
  bool clipping() const;
  bool threeDVisible() const;
  bool sliceIntersectionVisible() const;
  int sliceIntersectionThickness() const;
  double sliceIntersectionOpacity() const;

public Q_SLOTS:
  void setKivoDisplayNode(vtkKivoDisplayNode* node);
  /// A node that is not a display node counts as null.
  void setKivoDisplayNode(vtkKivoNode* node);
  /// Edits the first display node of a displayable node (null for any other node).
  void setKivoDisplayableNode(vtkKivoNode* node);

  void setVisibility(bool visible);
  void setSelected(bool selected);
  void setClipping(bool clip);
  void setThreeDVisible(bool visible);
  void setSliceIntersectionVisible(bool visible);
  void setSliceIntersectionThickness(int thickness);
  void setSliceIntersectionOpacity(double opacity);

  /// Row switches: each shows or hides its row's field; the label stays, except for the
  /// "Selected" row, whose label goes with it.
  void setVisibilityVisible(bool visible);
  void setSelectedVisible(bool visible);
  void setClippingVisible(bool visible);
  void setThreeDVisibleVisible(bool visible);
  void setSliceIntersectionVisibleVisible(bool visible);
  void setSliceIntersectionThicknessVisible(bool visible);
  void setSliceIntersectionOpacityVisible(bool visible);

protected Q_SLOTS:
  void updateWidgetFromKivo();
  /// Writes the material edited in the property editor to the node, in one modification batch.
  void updateNodeFromProperty();

protected:
  QScopedPointer<qKivoDisplayNodeWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoDisplayNodeWidget);
  Q_DISABLE_COPY(qKivoDisplayNodeWidget);
};

#endif
