#ifndef qKivoSubjectHierarchyTreeView_h
#define qKivoSubjectHierarchyTreeView_h

#include "qOrvexSubjectHierarchyModuleWidgetsExport.h"

#include <QList>
#include <QScopedPointer>
#include <QStringList>
#include <QTreeView>
#include <QVariant>

#include <ctkVTKObject.h>

#include <vtkType.h> // For vtkIdType

#include <functional>

class QDialog;
class QItemSelection;
class QMenu;
class qKivoSortFilterSubjectHierarchyProxyModel;
class qKivoSubjectHierarchyModel;
class qKivoSubjectHierarchyTreeViewPrivate;
class vtkIdList;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoSubjectHierarchyNode;
class vtkObject;

/// The tree of a scene's subject hierarchy. The view owns its item model and filter proxy, hands
/// its selection to the plug-in handler as the current items (never an empty list: the scene item,
/// or 0 when the "None" row is enabled), colours the rows the selected items reference or are
/// referenced by, and keeps expansion and selection over scene close and batch processing. Its
/// item, scene and visibility menus are built from the actions of the registered plug-ins; the
/// transform column opens the transform menu of the clicked branch.
///
/// Defaults: no root row shown, highlighting and context menus on, "Edit properties..." shown
/// when the owner can edit, no select-role sub-menu, extended selection, description column
/// hidden.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qKivoSubjectHierarchyTreeView
  : public QTreeView
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool showRootItem READ showRootItem WRITE setShowRootItem)
  Q_PROPERTY(
    bool highlightReferencedItems READ highlightReferencedItems WRITE setHighlightReferencedItems)
  Q_PROPERTY(bool contextMenuEnabled READ contextMenuEnabled WRITE setContextMenuEnabled)
  Q_PROPERTY(bool editMenuActionVisible READ editMenuActionVisible WRITE setEditMenuActionVisible)
  Q_PROPERTY(
    bool selectRoleSubMenuVisible READ selectRoleSubMenuVisible WRITE setSelectRoleSubMenuVisible)
  Q_PROPERTY(bool multiSelection READ multiSelection WRITE setMultiSelection)
  Q_PROPERTY(QStringList levelFilter READ levelFilter WRITE setLevelFilter)
  Q_PROPERTY(QString nameFilter READ nameFilter WRITE setNameFilter)
  Q_PROPERTY(QStringList nodeTypes READ nodeTypes WRITE setNodeTypes)
  Q_PROPERTY(QStringList hideChildNodeTypes READ hideChildNodeTypes WRITE setHideChildNodeTypes)
  Q_PROPERTY(
    bool visibilityColumnVisible READ visibilityColumnVisible WRITE setVisibilityColumnVisible)
  Q_PROPERTY(bool idColumnVisible READ idColumnVisible WRITE setIdColumnVisible)
  Q_PROPERTY(bool colorColumnVisible READ colorColumnVisible WRITE setColorColumnVisible)
  Q_PROPERTY(
    bool transformColumnVisible READ transformColumnVisible WRITE setTransformColumnVisible)
  Q_PROPERTY(
    bool descriptionColumnVisible READ descriptionColumnVisible WRITE setDescriptionColumnVisible)
  Q_PROPERTY(bool noneEnabled READ noneEnabled WRITE setNoneEnabled)
  Q_PROPERTY(QString noneDisplay READ noneDisplay WRITE setNoneDisplay)
  Q_PROPERTY(QStringList includeItemAttributeNamesFilter READ includeItemAttributeNamesFilter WRITE
               setIncludeItemAttributeNamesFilter)
  Q_PROPERTY(QStringList includeNodeAttributeNamesFilter READ includeNodeAttributeNamesFilter WRITE
               setIncludeNodeAttributeNamesFilter)
  Q_PROPERTY(QStringList excludeItemAttributeNamesFilter READ excludeItemAttributeNamesFilter WRITE
               setExcludeItemAttributeNamesFilter)
  Q_PROPERTY(QStringList excludeNodeAttributeNamesFilter READ excludeNodeAttributeNamesFilter WRITE
               setExcludeNodeAttributeNamesFilter)
  Q_PROPERTY(QString attributeNameFilter READ attributeNameFilter WRITE setAttributeNameFilter)
  Q_PROPERTY(QString attributeValueFilter READ attributeValueFilter WRITE setAttributeValueFilter)

public:
  typedef QTreeView Superclass;
  /// Invokable, so that scripts make tree views of their own (see the registration with the
  /// Python layer in the source).
  Q_INVOKABLE qKivoSubjectHierarchyTreeView(QWidget* parent = nullptr);
  ~qKivoSubjectHierarchyTreeView() override;

  Q_INVOKABLE vtkKivoScene* kivoScene() const;
  Q_INVOKABLE vtkKivoSubjectHierarchyNode* subjectHierarchyNode() const;

  /// The first current item; 0 when there is none.
  Q_INVOKABLE vtkIdType currentItem() const;
  /// The current items in selection order.
  Q_INVOKABLE QList<vtkIdType> currentItems() const;
  /// Appends the current items to the list without clearing it.
  Q_INVOKABLE void currentItems(vtkIdList* items) const;
  /// The data node of the current item; null without one.
  Q_INVOKABLE virtual vtkKivoNode* currentNode() const;

  /// The item whose subtree is shown.
  Q_INVOKABLE vtkIdType rootItem() const;
  Q_INVOKABLE qKivoSortFilterSubjectHierarchyProxyModel* sortFilterProxyModel() const;
  Q_INVOKABLE qKivoSubjectHierarchyModel* model() const;
  /// The rows accepted under the root item, plus the root row when it is shown.
  Q_INVOKABLE int displayedItemCount() const;

  bool showRootItem() const;
  bool highlightReferencedItems() const;
  bool contextMenuEnabled() const;
  bool editMenuActionVisible() const;
  bool selectRoleSubMenuVisible() const;
  bool multiSelection() const;

  QStringList levelFilter() const;
  QString nameFilter() const;
  QStringList nodeTypes() const;
  QStringList hideChildNodeTypes() const;
  QStringList includeItemAttributeNamesFilter() const;
  QStringList includeNodeAttributeNamesFilter() const;
  QStringList excludeItemAttributeNamesFilter() const;
  QStringList excludeNodeAttributeNamesFilter() const;
  QString attributeNameFilter() const;
  QString attributeValueFilter() const;

  bool visibilityColumnVisible() const;
  void setVisibilityColumnVisible(bool visible);
  bool idColumnVisible() const;
  void setIdColumnVisible(bool visible);
  bool colorColumnVisible() const;
  void setColorColumnVisible(bool visible);
  bool transformColumnVisible() const;
  void setTransformColumnVisible(bool visible);
  bool descriptionColumnVisible() const;
  void setDescriptionColumnVisible(bool visible);

  bool noneEnabled() const;
  QString noneDisplay() const;

  Q_INVOKABLE void addItemAttributeFilter(QString attributeName,
                                          QVariant attributeValue = QString(), bool include = true);
  Q_INVOKABLE void removeItemAttributeFilter(QString attributeName, QVariant attributeValue,
                                             bool include);
  Q_INVOKABLE void removeItemAttributeFilter(QString attributeName, bool include);
  Q_INVOKABLE void addNodeAttributeFilter(QString attributeName,
                                          QVariant attributeValue = QString(), bool include = true,
                                          QString className = QString());
  Q_INVOKABLE void removeNodeAttributeFilter(QString attributeName, QVariant attributeValue,
                                             bool include, QString className);
  Q_INVOKABLE void removeNodeAttributeFilter(QString attributeName, bool include);
  /// Single legacy filter: the item attribute name and value.
  Q_INVOKABLE void setAttributeFilter(const QString& attributeName,
                                      const QVariant& attributeValue = QVariant());
  Q_INVOKABLE void removeAttributeFilter();

  /// Runs the prepared rename dialog or branch question in place of its exec() and returns what
  /// exec() would have (the dialog code, or the clicked button of a message box); for tests and
  /// scripts that answer without a user. An empty function restores exec().
  using DialogRunner = std::function<int(QDialog*)>;
  void setDialogRunner(DialogRunner runner);
  /// Receives each prepared context menu, with its global position, in place of showing it; the
  /// function may trigger one of its actions. An empty function restores showing the menu.
  using MenuRunner = std::function<void(QMenu*, const QPoint&)>;
  void setMenuRunner(MenuRunner runner);

public Q_SLOTS:
  virtual void setKivoScene(vtkKivoScene* scene);
  /// Selects the item's row only; an item without a row clears the selection.
  virtual void setCurrentItem(vtkIdType itemID);
  /// Selects the rows of the items that have one.
  virtual void setCurrentItems(QList<vtkIdType> items);
  virtual void setCurrentItems(vtkIdList* items);
  virtual void setCurrentNode(vtkKivoNode* node);
  virtual void setRootItem(vtkIdType itemID);
  void setShowRootItem(bool show);

  void renameCurrentItem();
  /// Removes the selected items with their data nodes; the branch of a single selected item goes
  /// with it, for several items the user is asked per item unless children are deleted
  /// automatically.
  void deleteSelectedItems();
  void hideSelectedItems();
  void showSelectedItems();
  void toggleVisibilityOfSelectedItems();
  virtual void editCurrentItem();
  virtual void expandItem(vtkIdType itemID);
  virtual void collapseItem(vtkIdType itemID);
  virtual void selectPluginForCurrentItem();
  virtual void updateSelectPluginActions();
  virtual void setMultiSelection(bool multi);

  void setPluginAllowlist(QStringList allowlist);
  void setPluginBlocklist(QStringList blocklist);
  void disablePlugin(QString plugin);
  /// Deprecated names of setPluginAllowlist and setPluginBlocklist.
  void setPluginWhitelist(QStringList allowlist);
  void setPluginBlacklist(QStringList blocklist);

  /// Shows a tooltip that invites a right-click on an item's name (or, with \a visibility, on its
  /// eye); false when there is no item to point at.
  bool showContextMenuHint(bool visibility = false);

  void setHighlightReferencedItems(bool highlight);
  void setContextMenuEnabled(bool enabled);
  void setEditMenuActionVisible(bool visible);
  void setSelectRoleSubMenuVisible(bool visible);
  void setNoneEnabled(bool enabled);
  void setNoneDisplay(QString displayText);
  void resetColumnSizesToDefault();

  void setLevelFilter(QStringList levelFilter);
  void setNameFilter(QString nameFilter);
  void setNodeTypes(QStringList types);
  void setHideChildNodeTypes(QStringList types);
  void setIncludeItemAttributeNamesFilter(QStringList filter);
  void setIncludeNodeAttributeNamesFilter(QStringList filter);
  void setExcludeItemAttributeNamesFilter(QStringList filter);
  void setExcludeNodeAttributeNamesFilter(QStringList filter);
  void setAttributeNameFilter(QString attributeName);
  void setAttributeValueFilter(QString attributeValue);

Q_SIGNALS:
  void currentItemChanged(vtkIdType itemID);
  void currentItemsChanged(QList<vtkIdType> itemIDs);
  /// A selected item, or the first selected item in the branch of a modified item, was modified.
  void currentItemModified(vtkIdType itemID);

protected Q_SLOTS:
  virtual void onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
  virtual void onItemExpanded(const QModelIndex& expandedItemIndex);
  virtual void onItemCollapsed(const QModelIndex& collapsedItemIndex);
  virtual void updateRootItem();
  virtual void onSubjectHierarchyItemModified(vtkObject* caller, void* callData);
  virtual void onSubjectHierarchyItemTransformModified(vtkObject* caller, void* callData);
  virtual void onKivoSceneStartClose(vtkObject* sceneObject);
  virtual void onKivoSceneEndClose(vtkObject* sceneObject);
  virtual void onKivoSceneStartBatchProcess(vtkObject* sceneObject);
  virtual void onKivoSceneEndBatchProcess(vtkObject* sceneObject);
  void onCustomContextMenu(const QPoint& point);
  virtual void onTransformActionSelected();
  virtual void onTransformInteractionInViewToggled(bool on);
  virtual void onTransformEditProperties();
  virtual void onCreateNewTransform();

protected:
  virtual void setSubjectHierarchyNode(vtkKivoSubjectHierarchyNode* shNode);
  virtual void populateContextMenuForItem(vtkIdType itemID);
  virtual void populateVisibilityContextMenuForItem(vtkIdType itemID);
  virtual void populateTransformContextMenuForItem(vtkIdType itemID);
  /// Toggles the visibility of the row's item for a left click on its eye; true when the press
  /// was on the eye or colour swatch of an enabled cell of a row with an item.
  virtual bool clickDecoration(QMouseEvent* event);

  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void changeEvent(QEvent* event) override;

  QScopedPointer<qKivoSubjectHierarchyTreeViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSubjectHierarchyTreeView);
  Q_DISABLE_COPY(qKivoSubjectHierarchyTreeView);
};

#endif
