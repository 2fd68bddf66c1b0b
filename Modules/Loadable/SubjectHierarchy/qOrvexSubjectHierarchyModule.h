#ifndef qOrvexSubjectHierarchyModule_h
#define qOrvexSubjectHierarchyModule_h

#include "qOrvexSubjectHierarchyModuleExport.h"

#include "qOrvexLoadableModule.h"

#include "ctkVTKObject.h"

class qOrvexSubjectHierarchyModulePrivate;
class qOrvexSubjectHierarchyPluginLogic;

/// The hidden module "SubjectHierarchy": the owner of the one subject-hierarchy plug-in logic,
/// which it creates with its module logic, hands to the plug-in handler and keeps on the
/// module's scene; and the source of the "Subject hierarchy" page of the settings dialog.
class Q_ORVEX_SUBJECTHIERARCHY_MODULE_EXPORT qOrvexSubjectHierarchyModule
  : public qOrvexLoadableModule
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexSubjectHierarchyModule(QObject* parent = nullptr);
  ~qOrvexSubjectHierarchyModule() override;

  QString title() const override;
  QStringList categories() const override;
  bool isHidden() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QIcon icon() const override;

  /// The plug-in logic; null until the module logic or the panel was first asked for.
  Q_INVOKABLE qOrvexSubjectHierarchyPluginLogic* pluginLogic() const;

protected:
  /// Adds the settings page to the settings dialog of the GUI application; nothing without it.
  void setup() override;
  /// The panel, given the plug-in logic (made with the module logic when none exists yet).
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  /// A new module logic; the plug-in logic is made and handed to the plug-in handler the first
  /// time only, so that a later call never makes a second one that the handler would refuse.
  vtkKivoAbstractLogic* createLogic() override;

protected Q_SLOTS:
  /// The plug-in logic follows the module's scene.
  void onLogicModified();

protected:
  QScopedPointer<qOrvexSubjectHierarchyModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSubjectHierarchyModule);
  Q_DISABLE_COPY(qOrvexSubjectHierarchyModule);
};

#endif
