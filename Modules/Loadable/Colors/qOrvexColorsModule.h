#ifndef qOrvexColorsModule_h
#define qOrvexColorsModule_h

#include "qOrvexColorsModuleExport.h"

#include "qOrvexLoadableModule.h"

class qOrvexColorsModulePrivate;

/// The module "Colors": it makes the colour logic and hands it to the application logic, where
/// the rest of the application finds it; it registers the colour legend displayable manager with
/// the slice and 3D views, the "ColorTableFile" reader and writer, the colour-legend
/// subject-hierarchy plug-in and a "Labels" page of the scene's colours in every colour dialog.
/// Its panel shows colour tables and edits colour legends.
class Q_ORVEX_COLORS_MODULE_EXPORT qOrvexColorsModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexColorsModule(QObject* parent = nullptr);
  ~qOrvexColorsModule() override;

  QString title() const override;
  QStringList categories() const override;
  bool isHidden() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QStringList associatedNodeTypes() const override;
  QIcon icon() const override;

  /// The ":"-joined user colour folders handed to the colour logic: each of \a paths made
  /// absolute against the application home. A folder whose path holds ":" cannot be told
  /// apart from two folders in that list: it is left out with a warning naming it.
  static QString colorFilePaths(const QStringList& paths);

public Q_SLOTS:
  /// Gives the scene to the colour picker page, then to the module.
  void setKivoScene(vtkKivoScene* scene) override;

protected:
  void setup() override;
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  vtkKivoAbstractLogic* createLogic() override;

  QScopedPointer<qOrvexColorsModulePrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexColorsModule);
  Q_DISABLE_COPY(qOrvexColorsModule);
};

#endif
