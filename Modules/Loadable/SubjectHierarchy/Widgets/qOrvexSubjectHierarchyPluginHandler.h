#ifndef qOrvexSubjectHierarchyPluginHandler_h
#define qOrvexSubjectHierarchyPluginHandler_h

#include "qOrvexSubjectHierarchyModuleWidgetsExport.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <vtkSmartPointer.h>
#include <vtkType.h> // For vtkIdType
#include <vtkWeakPointer.h>

#include <functional>

class QInputDialog;
class qKivoSubjectHierarchyTreeView;
class qOrvexSubjectHierarchyAbstractPlugin;
class qOrvexSubjectHierarchyDefaultPlugin;
class qOrvexSubjectHierarchyPluginLogic;
class vtkCallbackCommand;
class vtkIdList;
class vtkKivoAbstractViewNode;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoSubjectHierarchyNode;
class vtkObject;

/// The process-wide registry of subject-hierarchy plug-ins. It owns every registered plug-in and
/// the fallback plug-in "Default", elects by confidence the plug-in that owns an item (asking the
/// user on a tie), stores the owner's name on the item, observes the scene's subject-hierarchy
/// node so that new items get owners and show-in-view requests are served, and holds the current
/// item selection, the tree view that last opened a menu, the plug-in logic and five settings
/// (defaults: false, true, false, false, true).
///
/// Created by the first instance() call; deleted while the application object still exists (or
/// at program exit when none was ever created).
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyPluginHandler
  : public QObject
{
  Q_OBJECT
  Q_PROPERTY(bool autoDeleteSubjectHierarchyChildren READ autoDeleteSubjectHierarchyChildren WRITE
               setAutoDeleteSubjectHierarchyChildren)
  Q_PROPERTY(
    bool displayPatientIDInSubjectHierarchyItemName READ displayPatientIDInSubjectHierarchyItemName
      WRITE setDisplayPatientIDInSubjectHierarchyItemName)
  Q_PROPERTY(bool displayPatientBirthDateInSubjectHierarchyItemName READ
               displayPatientBirthDateInSubjectHierarchyItemName WRITE
                 setDisplayPatientBirthDateInSubjectHierarchyItemName)
  Q_PROPERTY(
    bool displayStudyIDInSubjectHierarchyItemName READ displayStudyIDInSubjectHierarchyItemName
      WRITE setDisplayStudyIDInSubjectHierarchyItemName)
  Q_PROPERTY(
    bool displayStudyDateInSubjectHierarchyItemName READ displayStudyDateInSubjectHierarchyItemName
      WRITE setDisplayStudyDateInSubjectHierarchyItemName)

public:
  typedef QObject Superclass;
  ~qOrvexSubjectHierarchyPluginHandler() override;

  /// The singleton, created on the first call.
  Q_INVOKABLE static qOrvexSubjectHierarchyPluginHandler* instance();
  /// Deletes the singleton, if any; the next instance() call builds a new, empty one.
  static void cleanup();

  /// The observed scene's subject-hierarchy node; null without scene.
  Q_INVOKABLE vtkKivoSubjectHierarchyNode* subjectHierarchyNode() const;
  Q_INVOKABLE vtkKivoScene* kivoScene() const;
  /// Starts observing \a scene (node removal) and its subject-hierarchy node.
  void setKivoScene(vtkKivoScene* scene);
  /// Observes the node's item-added, owner-search and show-in-view events.
  void observeSubjectHierarchyNode(vtkKivoSubjectHierarchyNode* node);

  Q_INVOKABLE qOrvexSubjectHierarchyPluginLogic* pluginLogic();
  /// Set once; a different logic later is refused. Hands the logic the view actions of the
  /// plug-ins registered so far.
  Q_INVOKABLE void setPluginLogic(qOrvexSubjectHierarchyPluginLogic* pluginLogic);

  Q_INVOKABLE void setCurrentItem(vtkIdType itemID);
  /// The single current item; 0 when none or several are current.
  Q_INVOKABLE vtkIdType currentItem();
  Q_INVOKABLE void setCurrentItems(QList<vtkIdType> items);
  Q_INVOKABLE QList<vtkIdType> currentItems();
  /// Appends the current items to the list without clearing it.
  Q_INVOKABLE void currentItems(vtkIdList* selectedItems);
  /// The tree view that last opened a context menu; not owned, null once it is destroyed.
  Q_INVOKABLE void setCurrentTreeView(qKivoSubjectHierarchyTreeView* treeView);
  Q_INVOKABLE qKivoSubjectHierarchyTreeView* currentTreeView() const;

  Q_INVOKABLE bool autoDeleteSubjectHierarchyChildren() const;
  Q_INVOKABLE void setAutoDeleteSubjectHierarchyChildren(bool flag);
  Q_INVOKABLE bool displayPatientIDInSubjectHierarchyItemName() const;
  Q_INVOKABLE void setDisplayPatientIDInSubjectHierarchyItemName(bool on);
  Q_INVOKABLE bool displayPatientBirthDateInSubjectHierarchyItemName() const;
  Q_INVOKABLE void setDisplayPatientBirthDateInSubjectHierarchyItemName(bool on);
  Q_INVOKABLE bool displayStudyIDInSubjectHierarchyItemName() const;
  Q_INVOKABLE void setDisplayStudyIDInSubjectHierarchyItemName(bool on);
  Q_INVOKABLE bool displayStudyDateInSubjectHierarchyItemName() const;
  Q_INVOKABLE void setDisplayStudyDateInSubjectHierarchyItemName(bool on);

  /// Takes over the plug-in when it has a name no registered plug-in has (case-sensitive); the
  /// registration order is the tie order of every election.
  Q_INVOKABLE bool registerPlugin(qOrvexSubjectHierarchyAbstractPlugin* plugin);
  Q_INVOKABLE QList<qOrvexSubjectHierarchyAbstractPlugin*> registeredPlugins() const;
  Q_INVOKABLE qOrvexSubjectHierarchyDefaultPlugin* defaultPlugin();
  /// The registered plug-ins, then the default plug-in.
  Q_INVOKABLE QList<qOrvexSubjectHierarchyAbstractPlugin*> allPlugins() const;
  /// "Default" gives the default plug-in; an empty name gives null silently.
  Q_INVOKABLE qOrvexSubjectHierarchyAbstractPlugin* pluginByName(QString name) const;
  /// The plug-in named by the owner name stored on the item.
  Q_INVOKABLE qOrvexSubjectHierarchyAbstractPlugin* getOwnerPluginForSubjectHierarchyItem(
    vtkIdType itemID);
  /// Shows the items and all their descendants, each once, through their owners.
  Q_INVOKABLE void showItemsInView(vtkIdList* itemIDsToShow, vtkKivoAbstractViewNode* viewNode);
  /// Text listing of the item, scene, visibility and view actions of the registered plug-ins.
  Q_INVOKABLE QString dumpContextMenuActions();

  /// The plug-ins that answered the highest positive confidence, in registration order.
  QList<qOrvexSubjectHierarchyAbstractPlugin*> pluginsForAddingNodeToSubjectHierarchy(
    vtkKivoNode* node, vtkIdType parentItemID = 0);
  QList<qOrvexSubjectHierarchyAbstractPlugin*> pluginsForReparentingItemInSubjectHierarchy(
    vtkIdType itemID, vtkIdType parentItemID);
  /// The elected owner: the only candidate, the user's choice on a tie, "Default" without one.
  qOrvexSubjectHierarchyAbstractPlugin* findOwnerPluginForSubjectHierarchyItem(vtkIdType itemID);
  /// Elects the owner and stores its name on the item.
  qOrvexSubjectHierarchyAbstractPlugin* findAndSetOwnerPluginForSubjectHierarchyItem(
    vtkIdType itemID);
  /// Lets the user choose among tied candidates; the first candidate, with a warning, when the
  /// choice fails, no GUI application runs or another choice is still open.
  qOrvexSubjectHierarchyAbstractPlugin* selectPluginFromDialog(
    QString textToDisplay, QList<qOrvexSubjectHierarchyAbstractPlugin*> candidatePlugins);

  /// Runs the prepared selection dialog in place of its exec() and returns the dialog result;
  /// for tests and scripts that answer without a user. An empty function restores exec().
  using SelectionDialogRunner = std::function<int(QInputDialog*)>;
  void setSelectionDialogRunner(SelectionDialogRunner runner);

  static void onSubjectHierarchyNodeEvent(vtkObject* caller, unsigned long event, void* clientData,
                                          void* callData);

  /// UTC time of the last successful registration; null until then.
  QDateTime LastPluginRegistrationTime;

protected:
  qOrvexSubjectHierarchyPluginHandler(QObject* parent = nullptr);

  /// The election among the registered plug-ins of the answers of \a confidence.
  QList<qOrvexSubjectHierarchyAbstractPlugin*> electCandidates(
    const std::function<double(qOrvexSubjectHierarchyAbstractPlugin*)>& confidence) const;
  /// Stops observing the scene and its subject-hierarchy node.
  void stopObserving();
  void observeScene(vtkKivoScene* scene);

  bool setting(const char* key, bool defaultValue) const;
  void setSetting(const char* key, bool value);

protected:
  QList<qOrvexSubjectHierarchyAbstractPlugin*> m_RegisteredPlugins;
  qOrvexSubjectHierarchyDefaultPlugin* m_DefaultPlugin = nullptr;
  QList<vtkIdType> m_CurrentItems;
  /// Guarded: a view may go before the handler.
  QPointer<qKivoSubjectHierarchyTreeView> m_CurrentTreeView;
  vtkWeakPointer<vtkKivoScene> m_Scene;
  vtkWeakPointer<vtkKivoSubjectHierarchyNode> m_ObservedSubjectHierarchyNode;
  QPointer<qOrvexSubjectHierarchyPluginLogic> m_PluginLogic;
  vtkSmartPointer<vtkCallbackCommand> m_CallBack;
  SelectionDialogRunner m_SelectionDialogRunner;
  bool m_SelectionDialogOpen = false;

  static qOrvexSubjectHierarchyPluginHandler* m_Instance;

private:
  Q_DISABLE_COPY(qOrvexSubjectHierarchyPluginHandler);
};

#endif
