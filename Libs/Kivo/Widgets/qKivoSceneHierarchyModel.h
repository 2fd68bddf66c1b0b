#ifndef qKivoSceneHierarchyModel_h
#define qKivoSceneHierarchyModel_h

#include "qKivoSceneModel.h"

class qKivoSceneHierarchyModelPrivate;

/// A scene model that nests hierarchy nodes under their parent hierarchy
/// nodes; a node with an associated hierarchy node sits right after that
/// hierarchy node's row, under the same parent. Dropping a row onto a
/// hierarchy node's row makes the node (through its hierarchy node, created
/// hidden when it has none) a child of that hierarchy node.
///
/// The optional expand column (default -1) shows a displayable hierarchy
/// node's expanded flag as a check box: checked while it is collapsed.
class QKIVOWIDGETS_EXPORT qKivoSceneHierarchyModel : public qKivoSceneModel
{
  Q_OBJECT
  Q_PROPERTY(int expandColumn READ expandColumn WRITE setExpandColumn)
public:
  typedef qKivoSceneModel Superclass;
  explicit qKivoSceneHierarchyModel(QObject* parent = nullptr);
  ~qKivoSceneHierarchyModel() override;

  int expandColumn() const;
  void setExpandColumn(int column);

  vtkKivoNode* parentNode(vtkKivoNode* node) const override;
  int nodeIndex(vtkKivoNode* node) const override;
  /// Every node.
  bool canBeAChild(vtkKivoNode* node) const override;
  /// Hierarchy nodes.
  bool canBeAParent(vtkKivoNode* node) const override;
  bool reparent(vtkKivoNode* node, vtkKivoNode* newParent) override;
  void observeNode(vtkKivoNode* node) override;
  Qt::DropActions supportedDropActions() const override;

protected:
  qKivoSceneHierarchyModel(qKivoSceneHierarchyModelPrivate* pimpl, QObject* parent);

  /// Inserts the nodes in the order of their positions, so that each row
  /// lands at its place whatever the scene order.
  void populateScene() override;
  Qt::ItemFlags nodeFlags(vtkKivoNode* node, int column) const override;
  void updateItemDataFromNode(QStandardItem* item, vtkKivoNode* node, int column) override;
  void updateNodeFromItemData(vtkKivoNode* node, QStandardItem* item) override;
  int maxColumnId() const override;

private:
  Q_DECLARE_PRIVATE(qKivoSceneHierarchyModel);
  Q_DISABLE_COPY(qKivoSceneHierarchyModel);
};

#endif
