#ifndef qOrvexSubjectHierarchyScriptedPlugin_h
#define qOrvexSubjectHierarchyScriptedPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include "PythonQtObjectPtr.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyScriptedPluginPrivate;

/// A subject-hierarchy plug-in written in Python. `setPythonSource` instantiates the class of a
/// Python file (named after the file's base name, with "SubjectHierarchyPlugin" appended unless
/// it ends so already) with this plug-in as its only argument; the plug-in operations that the
/// class defines are then answered by it. An operation the class lacks, a call that raises and
/// a result of the wrong type (which is logged) all give the base behaviour. Registered with the
/// plug-in handler, the plug-in takes part in elections and menus like a compiled one.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyScriptedPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyScriptedPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyScriptedPlugin() override;

  /// The Python file of a successful `setPythonSource`; empty before.
  Q_INVOKABLE QString pythonSource() const;
  /// Loads the file (once per module: a class already loaded is taken as it is), instantiates
  /// its plug-in class and publishes the instance as an attribute of the Python module "orvex".
  /// False when the interpreter is not running, the path does not end with ".py" or ".pyc", the
  /// file fails to load, lacks the class or the class fails to instantiate; the plug-in is then
  /// left as it was.
  Q_INVOKABLE bool setPythonSource(const QString& newPythonSource);
  /// The Python instance, a new reference for the caller; null before `setPythonSource`.
  Q_INVOKABLE PyObject* self() const;

  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override;
  const QString roleForPlugin() const override;
  const QString helpText() const override;
  QIcon icon(vtkIdType itemID) override;
  QIcon visibilityIcon(int visible) override;
  void editProperties(vtkIdType itemID) override;
  QString displayedItemName(vtkIdType itemID) const override;
  QString tooltip(vtkIdType itemID) const override;
  void setDisplayVisibility(vtkIdType itemID, int visible) override;
  int getDisplayVisibility(vtkIdType itemID) const override;
  QList<QAction*> itemContextMenuActions() const override;
  QList<QAction*> sceneContextMenuActions() const override;
  void showContextMenuActionsForItem(vtkIdType itemID) override;
  QList<QAction*> viewContextMenuActions() const override;
  void showViewContextMenuActionsForItem(vtkIdType itemID, QVariantMap eventData) override;
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID = 0) const override;
  double canReparentItemInsideSubjectHierarchy(vtkIdType itemID,
                                               vtkIdType parentItemID) const override;
  bool reparentItemInsideSubjectHierarchy(vtkIdType itemID, vtkIdType parentItemID) override;

  /// Stores the name: the Python class names its plug-in, through the `name` property too.
  void setName(QString name) override;

protected:
  QScopedPointer<qOrvexSubjectHierarchyScriptedPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyScriptedPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyScriptedPlugin);
};

#endif
