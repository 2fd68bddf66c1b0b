#ifndef qOrvexSubjectHierarchyRegisterPlugin_h
#define qOrvexSubjectHierarchyRegisterPlugin_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"

#include <QScopedPointer>

class qOrvexSubjectHierarchyRegisterPluginPrivate;

/// Prepares a registration between two volumes picked in two steps from the item menu: "Register
/// this..." remembers the moving volume, then another volume offers the methods. The image-based
/// methods prepare a run of the image registration command-line module (parameters and output
/// transform) and show it in that module's panel; the landmark method fills and confirms the
/// volume selection of the "LandmarkRegistration" module. Owns no items; volumes are told from
/// other items by the "Volumes" plug-in.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_WIDGETS_EXPORT qOrvexSubjectHierarchyRegisterPlugin
  : public qOrvexSubjectHierarchyAbstractPlugin
{
  Q_OBJECT

public:
  typedef qOrvexSubjectHierarchyAbstractPlugin Superclass;
  qOrvexSubjectHierarchyRegisterPlugin(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyRegisterPlugin() override;

  /// "Register this...", "Register <moving> to this using..." with the methods, and the cancel
  /// action.
  QList<QAction*> itemContextMenuActions() const override;
  /// For volume items: the first step when no registration is pending, the cancel action on the
  /// remembered volume, and the methods on any other volume.
  void showContextMenuActionsForItem(vtkIdType itemID) override;

  ///@{
  /// The image registration command-line module the image-based methods prepare: its module
  /// name, its title (also its registered description) and the toolkit word that starts the
  /// names of the prepared runs.
  Q_INVOKABLE static QString imageRegistrationModuleName();
  Q_INVOKABLE static QString imageRegistrationModuleTitle();
  Q_INVOKABLE static QString imageRegistrationToolkitWord();
  ///@}

protected Q_SLOTS:
  /// Remembers the current item as the volume to move.
  void registerCurrentItemTo();
  void registerImageBasedRigid();
  void registerImageBasedBSpline();
  void registerInteractiveLandmark();
  /// Forgets the remembered volume.
  void cancel();

protected:
  /// The item remembered by the first step; 0 while no registration is pending.
  vtkIdType m_RegisterFromItem = 0;

  QScopedPointer<qOrvexSubjectHierarchyRegisterPluginPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyRegisterPlugin);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyRegisterPlugin);
};

#endif
