#ifndef qKivoSceneTransformModel_h
#define qKivoSceneTransformModel_h

#include "qKivoSceneModel.h"

class qKivoSceneTransformModelPrivate;

/// A scene model that shows each transformable node under the transform node
/// that transforms it. Dropping a row onto a transform node's row puts the
/// node under that transform; dropping it onto the scene item removes its
/// transform. A node that cannot follow a non-linear transform refuses one.
class QKIVOWIDGETS_EXPORT qKivoSceneTransformModel : public qKivoSceneModel
{
  Q_OBJECT
public:
  typedef qKivoSceneModel Superclass;
  explicit qKivoSceneTransformModel(QObject* parent = nullptr);
  ~qKivoSceneTransformModel() override;

  /// The node's parent transform node.
  vtkKivoNode* parentNode(vtkKivoNode* node) const override;
  /// The node's position among the nodes of its parent transform, in scene order.
  int nodeIndex(vtkKivoNode* node) const override;
  /// Transformable nodes.
  bool canBeAChild(vtkKivoNode* node) const override;
  /// Transform nodes.
  bool canBeAParent(vtkKivoNode* node) const override;
  bool reparent(vtkKivoNode* node, vtkKivoNode* newParent) override;
  Qt::DropActions supportedDropActions() const override;

private:
  Q_DECLARE_PRIVATE(qKivoSceneTransformModel);
  Q_DISABLE_COPY(qKivoSceneTransformModel);
};

#endif
