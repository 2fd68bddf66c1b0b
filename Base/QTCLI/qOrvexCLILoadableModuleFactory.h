#ifndef qOrvexCLILoadableModuleFactory_h
#define qOrvexCLILoadableModuleFactory_h

#include "qOrvexBaseQTCLIModule.h" // For export macro

#include "ctkAbstractLibraryFactory.h"

#include <QMutex>
#include <QScopedPointer>

class ModuleDescription;
class ModuleLogo;
class qOrvexAbstractCoreModule;
class qOrvexCLILoadableModuleFactoryPrivate;

/// An item of the shared-library factory: a library exporting "XMLModuleDescription" and
/// "ModuleEntryPoint". With "<name>.xml" beside it the library stays unloaded until a run asks
/// the description for its target; otherwise it is loaded at registration.
class QORVEXBASEQTCLI_EXPORT qOrvexCLILoadableModuleFactoryItem
  : public ctkFactoryLibraryItem<qOrvexAbstractCoreModule>
{
public:
  /// Largest logo side, in pixels, taken from a library.
  static constexpr int MaximumLogoSize = 1024;

  explicit qOrvexCLILoadableModuleFactoryItem(const QString& newTempDirectory);

  /// True without loading anything when the XML file is there; else the library is loaded
  /// and the mandatory symbols resolved.
  bool load() override;

  /// The library's folder joined with its module name and ".xml" (libFooLib.so: Foo.xml).
  QString xmlModuleDescriptionFilePath() const;

  /// The description's target callback: loads the library and resolves the entry point and
  /// logo into \a description.
  static void loadLibraryAndResolveSymbols(void* item, ModuleDescription& description);
  /// Reads the library's logo into \a logo; false when it exports none. Sizes out of bounds
  /// drop the logo with a load warning.
  static bool updateLogo(qOrvexCLILoadableModuleFactoryItem* item, ModuleLogo& logo);

protected:
  qOrvexAbstractCoreModule* instanciator() override;

  /// The text of "XMLModuleDescription"; a null string when the symbol is missing.
  QString resolveXMLModuleDescriptionSymbol();
  /// Sets "orvex:<entry point address>" as \a description's target and its logo; false
  /// without entry point.
  bool resolveSymbols(ModuleDescription& description);

private:
  QString TempDirectory;
  /// Serialises the target callback, which a run calls on its own thread.
  QMutex CallbackMutex;
};

/// Finds command-line modules built as shared libraries ("lib<Name>Lib.so") and makes a
/// module of type "SharedObjectModule" for each; a run calls the entry point in process.
class QORVEXBASEQTCLI_EXPORT qOrvexCLILoadableModuleFactory
  : public ctkAbstractLibraryFactory<qOrvexAbstractCoreModule>
{
public:
  typedef ctkAbstractLibraryFactory<qOrvexAbstractCoreModule> Superclass;
  qOrvexCLILoadableModuleFactory();
  ~qOrvexCLILoadableModuleFactory() override;

  /// Registers the libraries of qOrvexCLIModuleFactoryHelper::modulePaths().
  void registerItems() override;

  /// A regular file with a library name of the form lib<Name>Lib.so.
  bool isValidFile(const QFileInfo& file) const override;

  /// The module name of the library (libFooLib.so gives Foo).
  QString fileNameToKey(const QString& fileName) const override;

  /// Items created afterwards copy it; the system's temporary directory at first.
  void setTempDirectory(const QString& newTempDirectory);

protected:
  ctkAbstractFactoryItem<qOrvexAbstractCoreModule>* createFactoryFileBasedItem() override;

  QScopedPointer<qOrvexCLILoadableModuleFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCLILoadableModuleFactory);
  Q_DISABLE_COPY(qOrvexCLILoadableModuleFactory);
};

#endif
