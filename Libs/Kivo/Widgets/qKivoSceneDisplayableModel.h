#ifndef qKivoSceneDisplayableModel_h
#define qKivoSceneDisplayableModel_h

#include "qKivoSceneHierarchyModel.h"

class qKivoSceneDisplayableModelPrivate;

/// A hierarchy model of displayable nodes and displayable hierarchy nodes:
/// the name column also shows the visibility, and optional colour and opacity
/// columns (default -1) show and edit the display node's colour and opacity.
class QKIVOWIDGETS_EXPORT qKivoSceneDisplayableModel : public qKivoSceneHierarchyModel
{
  Q_OBJECT
  Q_PROPERTY(int colorColumn READ colorColumn WRITE setColorColumn)
  Q_PROPERTY(int opacityColumn READ opacityColumn WRITE setOpacityColumn)
public:
  typedef qKivoSceneHierarchyModel Superclass;
  explicit qKivoSceneDisplayableModel(QObject* parent = nullptr);
  ~qKivoSceneDisplayableModel() override;

  int colorColumn() const;
  void setColorColumn(int column);
  int opacityColumn() const;
  void setOpacityColumn(int column);

  /// Only a displayable hierarchy node is a parent.
  vtkKivoNode* parentNode(vtkKivoNode* node) const override;
  /// Displayable nodes and displayable hierarchy nodes.
  bool canBeAChild(vtkKivoNode* node) const override;
  bool canBeAParent(vtkKivoNode* node) const override;
  void observeNode(vtkKivoNode* node) override;

protected:
  qKivoSceneDisplayableModel(qKivoSceneDisplayableModelPrivate* pimpl, QObject* parent);

  Qt::ItemFlags nodeFlags(vtkKivoNode* node, int column) const override;
  void updateItemDataFromNode(QStandardItem* item, vtkKivoNode* node, int column) override;
  void updateNodeFromItemData(vtkKivoNode* node, QStandardItem* item) override;
  int maxColumnId() const override;

private:
  Q_DECLARE_PRIVATE(qKivoSceneDisplayableModel);
  Q_DISABLE_COPY(qKivoSceneDisplayableModel);
};

#endif
