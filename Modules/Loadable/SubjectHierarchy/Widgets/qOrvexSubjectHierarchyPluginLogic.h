#ifndef qOrvexSubjectHierarchyPluginLogic_h
#define qOrvexSubjectHierarchyPluginLogic_h

#include "qOrvexSubjectHierarchyModuleWidgetsExport.h"

#include "qOrvexObject.h"

#include "ctkVTKObject.h"

#include <QObject>
#include <QScopedPointer>
#include <QStringList>

#include <vtkType.h> // For vtkIdType

#include <functional>

class QAction;
class QMenu;
class qOrvexSubjectHierarchyAbstractPlugin;
class qOrvexSubjectHierarchyPluginLogicPrivate;
class vtkKivoNode;
class vtkKivoScene;
class vtkObject;

/// Keeps the subject hierarchy in step with the scene: every node added gets an item from the
/// plug-in that claims it most confidently, an item goes with its data node, and after import,
/// batch processing, closing, restoring and the removal of the hierarchy node itself the
/// hierarchy is completed. It also hosts the view context menu, which gathers the view actions
/// of every plug-in for the node right-clicked in a slice or 3D view (or for the scene item).
///
/// One instance exists, created by the Subject Hierarchy module and handed to the plug-in
/// handler; it registers the built-in plug-ins when it is constructed.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyPluginLogic
  : public QObject
  , public virtual qOrvexObject
{
  Q_OBJECT
  QVTK_OBJECT
  /// Object names of the actions the view menu may show; empty allows all.
  Q_PROPERTY(QStringList allowedViewContextMenuActionNames READ allowedViewContextMenuActionNames
               WRITE setAllowedViewContextMenuActionNames)
  /// Object names of the registered view actions, in registration order.
  Q_PROPERTY(
    QStringList registeredViewContextMenuActionNames READ registeredViewContextMenuActionNames)

public:
  typedef QObject Superclass;
  qOrvexSubjectHierarchyPluginLogic(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyPluginLogic() override;

  /// Hands the scene to the plug-in handler and follows its node and state events and the
  /// application logic's show-view-context-menu event.
  void setKivoScene(vtkKivoScene* scene) override;

  Q_INVOKABLE qOrvexSubjectHierarchyAbstractPlugin* subjectHierarchyPluginByName(
    QString name) const;
  Q_INVOKABLE vtkIdType currentSubjectHierarchyItem() const;
  Q_INVOKABLE void setCurrentSubjectHierarchyItem(vtkIdType itemID);

  /// Gives every supported node of the scene that has none an item (the first candidate adds
  /// it, without asking), and follows the display changes of displayable nodes.
  void addSupportedDataNodesToSubjectHierarchy();
  /// Follows the display changes of a displayable node, so that its display nodes' menu events
  /// open the view menu.
  void observeNode(vtkKivoNode* node);

  /// Appends a view action (no check for duplicates) and rebuilds the view menu.
  void registerViewContextMenuAction(QAction* action);
  QStringList registeredViewContextMenuActionNames() const;
  QStringList allowedViewContextMenuActionNames() const;
  void setAllowedViewContextMenuActionNames(QStringList actionObjectNames);
  /// The item's own allow list, stored joined by ";" in its "allowedViewContextMenuActions".
  Q_INVOKABLE void setAllowedViewContextMenuActionNamesForItem(vtkIdType itemID,
                                                               QStringList actionObjectNames);
  Q_INVOKABLE QStringList allowedViewContextMenuActionNamesForItem(vtkIdType itemID) const;

  /// Fills the menu (cleared first) with the allowed actions ordered by their "section"
  /// position, with a separator wherever position + 0.5, truncated, grows. Without a menu,
  /// returns the same as text: "<text> (<position>)" lines and "------ (<group>)" separators.
  Q_INVOKABLE static QString buildMenuFromActions(QMenu* menu, QList<QAction*> actions,
                                                  QStringList allowedActions = QStringList());

  /// Receives the prepared view menu in place of showing it at the pointer; for tests and
  /// scripts. An empty function restores showing it.
  using ViewMenuRunner = std::function<void(QMenu*)>;
  void setViewMenuRunner(ViewMenuRunner runner);

protected Q_SLOTS:
  void onNodeAdded(vtkObject* scene, vtkObject* nodeObject);
  void onNodeAboutToBeRemoved(vtkObject* scene, vtkObject* nodeObject);
  void onNodeRemoved(vtkObject* scene, vtkObject* nodeObject);
  void onSceneImportEnded(vtkObject* sceneObject);
  void onSceneCloseEnded(vtkObject* sceneObject);
  void onSceneRestoreEnded(vtkObject* sceneObject);
  void onSceneBatchProcessEnded(vtkObject* sceneObject);
  void onDisplayNodeModified(vtkObject* caller, vtkObject* callData);
  /// Prepares the view menu for the item of the clicked node (or the scene item) and shows it.
  void onDisplayMenuEvent(vtkObject* caller, vtkObject* callData);
  /// Opens the editor of the last view menu's item through its owner.
  void editProperties();

protected:
  /// Registers the built-in plug-ins with the handler; called once, last, by the constructor.
  void registerCorePlugins();
  /// Connects the display-modified event of a displayable node unless it is connected.
  void observeDisplayableNode(vtkKivoNode* node);

  QScopedPointer<qOrvexSubjectHierarchyPluginLogicPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyPluginLogic);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyPluginLogic);
};

#endif
