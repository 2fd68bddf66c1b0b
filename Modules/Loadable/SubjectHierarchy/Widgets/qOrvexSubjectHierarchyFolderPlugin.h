#ifndef qOrvexSubjectHierarchyFolderPlugin_h
#define qOrvexSubjectHierarchyFolderPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <ctkVTKObject.h>

#include <QScopedPointer>

class qKivoSubjectHierarchyTreeView;
class qOrvexSubjectHierarchyFolderPluginPrivate;
class vtkKivoDisplayNode;

/// Owns folder items (and, at lower confidence, every other item with a level), creates folders,
/// and gives a folder colour, visibility and opacity through a folder display node that is made
/// the folder's data node when first needed.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyFolderPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyFolderPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyFolderPlugin() override;

  /// 1.0 for a "Folder" item, 0.5 for an item of any other level, else 0.0.
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  /// "Folder" when the handler's current item is a folder, else "Error!".
  Q_INVOKABLE const QString roleForPlugin() const override;
  QIcon icon(vtkIdType itemID) override;
  QIcon visibilityIcon(int visible) override;
  void editProperties(vtkIdType itemID) override;

  /// Creates the folder display node when absent.
  void setDisplayVisibility(vtkIdType itemID, int visible) override;
  /// 1 when the item has no display node (none is created).
  int getDisplayVisibility(vtkIdType itemID) const override;
  void setDisplayColor(vtkIdType itemID, QColor color,
                       QMap<int, QVariant> terminologyMetaData) override;
  QColor getDisplayColor(vtkIdType itemID, QMap<int, QVariant>& terminologyMetaData) const override;

  QList<QAction*> itemContextMenuActions() const override;
  QList<QAction*> sceneContextMenuActions() const override;
  void showContextMenuActionsForItem(vtkIdType itemID) override;
  QList<QAction*> visibilityContextMenuActions() const override;
  void showVisibilityContextMenuActionsForItem(vtkIdType itemID) override;

  /// 1.0 for a folder display node.
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;
  /// A node carrying the folder marker attribute already belongs to its folder: no item is made.
  bool addNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID) override;

  /// The item's data node when it is a display node, else null.
  vtkKivoDisplayNode* displayNodeForItem(vtkIdType itemID) const;
  /// The item's display node, created as a marked folder display node when the item has no data
  /// node; null when the item has a data node of another kind.
  vtkKivoDisplayNode* createDisplayNodeForItem(vtkIdType itemID);
  bool isApplyColorToBranchEnabledForItem(vtkIdType itemID) const;
  void setApplyColorToBranchEnabledForItem(vtkIdType itemID, bool enabled);
  /// Offers "Show empty folders" in the tree view from now on.
  void emptyFolderCreatedFromTreeView(qKivoSubjectHierarchyTreeView* treeView);
  void updateShowEmptyFoldersAction();

  /// The name of the item attribute that may hold a folder colour: "Color".
  Q_INVOKABLE QString colorItemAttributeName() const { return QStringLiteral("Color"); }
  /// Creates a uniquely named folder under the parent and returns its ID (0 on failure).
  Q_INVOKABLE vtkIdType createFolderUnderItem(vtkIdType parentItemID);

protected Q_SLOTS:
  void createFolderUnderScene();
  void createFolderUnderCurrentNode();
  void onApplyColorToBranchToggled(bool on);
  void onShowEmptyFoldersToggled(bool on);

protected:
  QScopedPointer<qOrvexSubjectHierarchyFolderPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyFolderPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyFolderPlugin);
};

#endif
