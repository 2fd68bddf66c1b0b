#ifndef qOrvexAnnotationsModule_h
#define qOrvexAnnotationsModule_h

#include "qOrvexAnnotationsModuleExport.h"

#include "qOrvexLoadableModule.h"

class qOrvexAnnotationsModulePrivate;

/// The legacy module "Annotations", replaced by Markups. It has no panel (and so is hidden); its
/// logic keeps the annotation node classes known to the scene so that old scenes load, and it
/// owns the application's screenshot dialog, which the IO manager's screenshot action opens by
/// invoking showScreenshotDialog() by name.
class Q_ORVEX_ANNOTATIONS_MODULE_EXPORT qOrvexAnnotationsModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexAnnotationsModule(QObject* parent = nullptr);
  /// Deletes the dialog unless a parent (the main window) took it over.
  ~qOrvexAnnotationsModule() override;

  QString title() const override;
  QStringList categories() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QStringList dependencies() const override;
  QStringList associatedNodeTypes() const override;
  QIcon icon() const override;

public Q_SLOTS:
  /// Opens the snapshot dialog (window-modal, returning at once), made on the first call as a
  /// child of the main window, and reset for a new capture. Without a module logic nothing
  /// opens.
  void showScreenshotDialog();

protected:
  void setup() override;
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  vtkKivoAbstractLogic* createLogic() override;

  QScopedPointer<qOrvexAnnotationsModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexAnnotationsModule);
  Q_DISABLE_COPY(qOrvexAnnotationsModule);
};

#endif
