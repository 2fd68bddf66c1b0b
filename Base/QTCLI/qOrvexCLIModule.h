#ifndef qOrvexCLIModule_h
#define qOrvexCLIModule_h

#include "qOrvexBaseQTCLIModule.h" // For export macro

#include "qOrvexAbstractModule.h"

#include <string>

class ModuleDescription;
class ModuleLogo;
class qOrvexCLIModulePrivate;
class vtkOrvexCLIModuleLogic;

/// The module of one command-line module: everything the module system and the window ask of
/// a module is read from the module's XML description, whose texts are translated in the
/// context "CLI_<module name>".
///
/// The command-line module factories make it, give it its type ("CommandLineModule" or
/// "SharedObjectModule"), description, temporary directory and entry point. Its logic is a
/// vtkOrvexCLIModuleLogic that runs the module. Other parts of the application recognise
/// command-line modules by this class name.
class QORVEXBASEQTCLI_EXPORT qOrvexCLIModule : public qOrvexAbstractModule
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModule Superclass;
  explicit qOrvexCLIModule(QWidget* parent = nullptr);
  ~qOrvexCLIModule() override;

  QString title() const override;
  QStringList categories() const override;
  int index() const override;
  QStringList contributors() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QStringList associatedNodeTypes() const override;
  QImage logo() const override;

  /// Parses \a xml into the module's description; a text that does not parse is reported
  /// with a warning and leaves what the parser made of it.
  void setXmlModuleDescription(const QString& xml);
  /// The module's own description; changes made through it stay in the module.
  ModuleDescription& moduleDescription();

  void setTempDirectory(const QString& directory);
  QString tempDirectory() const;

  /// The description's target: the executable, or the in-process entry point's address.
  void setEntryPoint(const QString& entryPoint);
  QString entryPoint() const;

  /// The description's type: "CommandLineModule" or "SharedObjectModule".
  void setModuleType(const QString& type);
  QString moduleType() const;

  void setLogo(const ModuleLogo& logo);
  /// A null image for a logo without data.
  static QImage moduleLogoToImage(const ModuleLogo& logo);

  /// The module's logic, created on first use; null when it is no command-line module logic.
  Q_INVOKABLE vtkOrvexCLIModuleLogic* cliModuleLogic();

  /// A text of the description in the module's translation.
  QString translate(const std::string& sourceText) const;

protected:
  void setup() override;
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  vtkKivoAbstractLogic* createLogic() override;

  QScopedPointer<qOrvexCLIModulePrivate> CLIModulePrivate;

private:
  Q_DECLARE_PRIVATE_D(CLIModulePrivate, qOrvexCLIModule);
  Q_DISABLE_COPY(qOrvexCLIModule);
};

#endif
