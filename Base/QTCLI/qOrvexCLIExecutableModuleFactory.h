#ifndef qOrvexCLIExecutableModuleFactory_h
#define qOrvexCLIExecutableModuleFactory_h

#include "qOrvexBaseQTCLIModule.h" // For export macro

#include "ctkAbstractFileBasedFactory.h"

#include <QScopedPointer>

class qOrvexAbstractCoreModule;
class qOrvexCLIExecutableModuleFactoryPrivate;
class qOrvexCLIModule;

/// The path of the Python interpreter that runs ".py" modules ("python-real", "python", then
/// "python3" on the search path); empty when there is none.
QORVEXBASEQTCLI_EXPORT QString findPython();

/// An item of the executable factory: a module program or Python script. Registration runs
/// nothing; instantiation reads the "<name>.xml" file beside it, or else runs it once with
/// "--xml" (as an argument vector, in its own folder, for at most TimeOut milliseconds).
class QORVEXBASEQTCLI_EXPORT qOrvexCLIExecutableModuleFactoryItem
  : public ctkAbstractFactoryFileBasedItem<qOrvexAbstractCoreModule>
{
public:
  /// How long the "--xml" run may take.
  static constexpr int TimeOut = 5000;

  explicit qOrvexCLIExecutableModuleFactoryItem(const QString& newTempDirectory);

  /// Always true: nothing is run when the module is registered.
  bool load() override;
  /// Ends the running children of the module's runs, then deletes the module.
  void uninstantiate() override;

  /// The file's folder, its name up to the first dot, and ".xml".
  QString xmlModuleDescriptionFilePath();

protected:
  qOrvexAbstractCoreModule* instanciator() override;
  /// What the program prints for "--xml", from "<?xml" on; a null string when it fails.
  QString runCLIWithXmlArgument();

private:
  QString TempDirectory;
  qOrvexCLIModule* CLIModule = nullptr;
};

/// Finds command-line modules that are programs (or Python scripts with a "#!" line) and
/// makes a module of type "CommandLineModule" for each; a run starts the program.
class QORVEXBASEQTCLI_EXPORT qOrvexCLIExecutableModuleFactory
  : public ctkAbstractFileBasedFactory<qOrvexAbstractCoreModule>
{
public:
  typedef ctkAbstractFileBasedFactory<qOrvexAbstractCoreModule> Superclass;
  qOrvexCLIExecutableModuleFactory();
  ~qOrvexCLIExecutableModuleFactory() override;

  /// Registers the module files of qOrvexCLIModuleFactoryHelper::modulePaths().
  void registerItems() override;

  /// A regular file, executable or ending in ".py", that qOrvexUtils::isCLIExecutable accepts.
  bool isValidFile(const QFileInfo& file) const override;

  /// The module name of the file ("FooModule" and "Foo" give "Foo").
  QString fileNameToKey(const QString& fileName) const override;

  /// Items created afterwards copy it; the system's temporary directory at first.
  void setTempDirectory(const QString& newTempDirectory);

protected:
  ctkAbstractFactoryItem<qOrvexAbstractCoreModule>* createFactoryFileBasedItem() override;

  QScopedPointer<qOrvexCLIExecutableModuleFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCLIExecutableModuleFactory);
  Q_DISABLE_COPY(qOrvexCLIExecutableModuleFactory);
};

#endif
