#ifndef qKivoClipNodeWidget_h
#define qKivoClipNodeWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKObject.h>

#include <QWidget>

#include <vtkKivoClipModelsNode.h> // For ClippingMethodType

class vtkKivoNode;
class qKivoClipNodeWidgetPrivate;

/// Edits how the slice planes clip models: per plane (red, yellow, green) whether it clips and
/// which side is kept, whether the kept spaces combine as union or intersection, and whether
/// only whole cells are kept. Every change is written straight into the node; showing a node
/// writes nothing.
/// Encodings: clip type 0 intersection, 1 union; slice clip state 0 off, 1 positive space,
/// 2 negative space; clipping method 1 whole cells, 0 straight cuts.
/// Defaults: "Union" checked, all planes off with no side chosen, whole cells off, no node
/// (disabled).
class QKIVOWIDGETS_EXPORT qKivoClipNodeWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef QWidget Superclass;
  explicit qKivoClipNodeWidget(QWidget* parent = nullptr);
  ~qKivoClipNodeWidget() override;

  vtkKivoClipModelsNode* kivoClipNode() const;

  ///@{
  /// What the controls show, in the node's encoding.
  int clipType() const;
  int redSliceClipState() const;
  int yellowSliceClipState() const;
  int greenSliceClipState() const;
  vtkKivoClipModelsNode::ClippingMethodType clippingMethod() const;
  ///@}

  ///@{
  /// Write the node (nothing without one); the controls follow the node.
  void setClipType(int type);
  void setRedSliceClipState(int state);
  void setYellowSliceClipState(int state);
  void setGreenSliceClipState(int state);
  void setClippingMethod(vtkKivoClipModelsNode::ClippingMethodType method);
  ///@}

public Q_SLOTS:
  /// Shows \a clipNode and keeps it alive while shown; enabled exactly when it is set.
  void setKivoClipNode(vtkKivoClipModelsNode* clipNode);
  /// Null for a node that is not a clip models node.
  void setKivoClipNode(vtkKivoNode* node);

protected Q_SLOTS:
  void updateWidgetFromKivo();
  void updateNodeClipType();
  void updateNodeRedClipState();
  void updateNodeYellowClipState();
  void updateNodeGreenClipState();
  void updateNodeClippingMethod();

protected:
  QScopedPointer<qKivoClipNodeWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoClipNodeWidget);
  Q_DISABLE_COPY(qKivoClipNodeWidget);
};

#endif
