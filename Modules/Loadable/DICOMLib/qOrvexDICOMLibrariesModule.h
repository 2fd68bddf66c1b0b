#ifndef qOrvexDICOMLibrariesModule_h
#define qOrvexDICOMLibrariesModule_h

#include "qOrvexDICOMLibrariesModuleExport.h"

#include "qOrvexLoadableModule.h"

/// The hidden module "DICOMLibraries": it has neither panel nor logic. Loading it brings the DICOM
/// libraries into the program — the loadables and exportables with their tag editor and export
/// dialog, and the subject-hierarchy plug-in of patients and studies — so that the scripted DICOM
/// module and its plug-ins reach their classes from Python.
class Q_ORVEX_DICOMLIBRARIES_MODULE_EXPORT qOrvexDICOMLibrariesModule : public qOrvexLoadableModule
{
  Q_OBJECT
  Q_PLUGIN_METADATA(IID "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0")

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexDICOMLibrariesModule(QObject* parent = nullptr);
  ~qOrvexDICOMLibrariesModule() override;

  QString title() const override;
  QStringList categories() const override;
  bool isHidden() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;

protected:
  /// Registers the libraries' classes with the interpreter, when one runs.
  void setup() override;
  /// None: the module has no panel.
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  /// None: the module has no logic.
  vtkKivoAbstractLogic* createLogic() override;

private:
  Q_DISABLE_COPY(qOrvexDICOMLibrariesModule);
};

#endif
