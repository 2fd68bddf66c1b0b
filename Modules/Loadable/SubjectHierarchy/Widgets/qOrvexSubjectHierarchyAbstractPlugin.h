#ifndef qOrvexSubjectHierarchyAbstractPlugin_h
#define qOrvexSubjectHierarchyAbstractPlugin_h

#include "qOrvexSubjectHierarchyModuleWidgetsExport.h"

#include <QColor>
#include <QIcon>
#include <QList>
#include <QMap>
#include <QObject>
#include <QVariant>

#include <vtkType.h> // For vtkIdType

class QAction;
class vtkKivoSubjectHierarchyNode;
class qOrvexAbstractModuleWidget;
class vtkIdList;
class vtkKivoAbstractViewNode;
class vtkKivoNode;

/// Base of every subject-hierarchy plug-in. A plug-in says how confident it is that it should
/// own an item, add a node or perform a reparenting (0.0 declines, up to 1.0), presents the items
/// it owns (role, icons, name, tooltip, visibility, colour, property editing), offers context-menu
/// actions for the tree and the views, and adds, reparents and shows items. Every operation has a
/// usable default; the name, set once by the derived constructor, identifies the plug-in and is
/// stored on every item it owns.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyAbstractPlugin
  : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString name READ name WRITE setName)
  Q_PROPERTY(QString helpText READ helpText)

public:
  /// Base values of an action's menu position (see setActionPosition).
  enum ActionSectionType
  {
    SectionTop = -400,
    SectionInteraction = -300,
    SectionComponent = -200,
    SectionNode = -100,
    SectionDefault = 0,
    SectionFolder = 100,
    SectionBottom = 200
  };
  Q_ENUM(ActionSectionType)

  typedef QObject Superclass;
  qOrvexSubjectHierarchyAbstractPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyAbstractPlugin() override;

  /// Confidence that this plug-in should own the item; 0.0 by default.
  Q_INVOKABLE virtual double canOwnSubjectHierarchyItem(vtkIdType itemID) const;
  /// Short role text shown when plug-ins compete for an item; "N/A" by default.
  Q_INVOKABLE virtual const QString roleForPlugin() const;
  /// Rich help text; empty by default.
  Q_INVOKABLE virtual const QString helpText() const;
  /// Icon of an owned item; null by default.
  Q_INVOKABLE virtual QIcon icon(vtkIdType itemID);
  /// Eye icon of a visibility value (0 hidden, 1 visible, 2 partially); null by default.
  Q_INVOKABLE virtual QIcon visibilityIcon(int visible);
  /// Whether a module edits the item's data node.
  Q_INVOKABLE virtual bool canEditProperties(vtkIdType itemID);
  /// Opens the module that edits the item's data node, with the node selected.
  Q_INVOKABLE virtual void editProperties(vtkIdType itemID);
  Q_INVOKABLE virtual QString displayedItemName(vtkIdType itemID) const;
  /// The type name of the item's data node; empty without one.
  Q_INVOKABLE virtual QString tooltip(vtkIdType itemID) const;
  Q_INVOKABLE virtual void setDisplayVisibility(vtkIdType itemID, int visible);
  Q_INVOKABLE virtual int getDisplayVisibility(vtkIdType itemID) const;
  /// Does nothing by default.
  Q_INVOKABLE virtual void setDisplayColor(vtkIdType itemID, QColor color,
                                           QMap<int, QVariant> terminologyMetaData);
  /// Transparent black (valid, alpha 0) by default; the map is left untouched.
  Q_INVOKABLE virtual QColor getDisplayColor(vtkIdType itemID,
                                             QMap<int, QVariant>& terminologyMetaData) const;

  /// Every action the plug-in may show in the tree's item, scene and visibility menus and in
  /// the view menu; the plug-in keeps them. Empty by default.
  Q_INVOKABLE virtual QList<QAction*> itemContextMenuActions() const;
  Q_INVOKABLE virtual QList<QAction*> sceneContextMenuActions() const;
  /// Called after all actions were hidden: makes visible those that apply to the item.
  Q_INVOKABLE virtual void showContextMenuActionsForItem(vtkIdType itemID);
  Q_INVOKABLE virtual QList<QAction*> visibilityContextMenuActions() const;
  Q_INVOKABLE virtual void showVisibilityContextMenuActionsForItem(vtkIdType itemID);
  Q_INVOKABLE virtual QList<QAction*> viewContextMenuActions() const;
  Q_INVOKABLE virtual void showViewContextMenuActionsForItem(vtkIdType itemID,
                                                             QVariantMap eventData);

  /// Confidence that this plug-in should add the node; 0.0 by default.
  Q_INVOKABLE virtual double canAddNodeToSubjectHierarchy(vtkKivoNode* node,
                                                          vtkIdType parentItemID = 0) const;
  /// Creates the node's item under the parent (0: the scene item), owned by this plug-in.
  Q_INVOKABLE virtual bool addNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID);
  /// Confidence that this plug-in should move the item under the parent; 0.0 by default.
  Q_INVOKABLE virtual double canReparentItemInsideSubjectHierarchy(vtkIdType itemID,
                                                                   vtkIdType parentItemID) const;
  /// Moves the item under the parent; true when the item's parent is then the one asked for.
  Q_INVOKABLE virtual bool reparentItemInsideSubjectHierarchy(vtkIdType itemID,
                                                              vtkIdType parentItemID);
  /// Shows the item's displayable data node in the view (all views when null); the list holds
  /// every item being shown, so that a plug-in can act once for a group.
  Q_INVOKABLE virtual bool showItemInView(vtkIdType itemID, vtkKivoAbstractViewNode* viewNode,
                                          vtkIdList* allItemsToShow);

  /// The name; logs a critical message when it is empty.
  virtual QString name() const;
  /// Refuses: the name is set by the derived constructor only.
  virtual void setName(QString name);

  /// Whether the owner name stored on the item is this plug-in's name.
  Q_INVOKABLE bool isThisPluginOwnerOfItem(vtkIdType itemID) const;
  /// Hides every scene, item, visibility and view action of this plug-in.
  Q_INVOKABLE void hideAllContextMenuActions() const;

  /// Makes the named module current and returns its panel; null when there is no such module.
  Q_INVOKABLE static qOrvexAbstractModuleWidget* switchToModule(QString moduleName);

  /// Stores section + weight x 0.01 + weightAdjustment x 0.0001 in the action's "section"
  /// property, by which menus are ordered and split into groups.
  Q_INVOKABLE static void setActionPosition(QAction* action, int section, int weight = 0,
                                            double weightAdjustment = 0.0);

Q_SIGNALS:
  /// Asks the tree views to expand the item.
  void requestExpandItem(vtkIdType itemID);
  /// Asks the tree views to filter their items again.
  void requestInvalidateFilter() const;

protected:
  /// The handler's subject-hierarchy node; null, after the critical message that starts with
  /// \a caller, when the handler has no scene or the scene has none.
  static vtkKivoSubjectHierarchyNode* subjectHierarchyNodeOrLog(const char* caller);

  /// One entry of a plug-in's help text: a bold title paragraph and an indented body paragraph,
  /// both in 9 pt sans-serif black.
  static QString helpTextEntry(const QString& title, const QString& body);

  QString m_Name;

private:
  Q_DISABLE_COPY(qOrvexSubjectHierarchyAbstractPlugin);
};

#endif
