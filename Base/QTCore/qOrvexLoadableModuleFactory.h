#ifndef qOrvexLoadableModuleFactory_h
#define qOrvexLoadableModuleFactory_h

#include "qOrvexBaseQTCoreExport.h"

#include "ctkAbstractPluginFactory.h"

#include <QScopedPointer>

class qOrvexAbstractCoreModule;
class qOrvexLoadableModuleFactoryPrivate;

/// The interface identifier that loadable module plug-ins declare.
#define qOrvexLoadableModule_iid                                                                   \
  "org.brenholt-clinic.halvane.modules.loadable.qOrvexLoadableModule/1.0"

/// An item of the loadable-module factory: a plug-in library whose root object is the module.
/// It marks the module with its file and with whether it is installed and built in, and
/// imports the Python wrappers built beside the library.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexLoadableModuleFactoryItem
  : public ctkFactoryPluginItem<qOrvexAbstractCoreModule>
{
public:
  qOrvexLoadableModuleFactoryItem();

protected:
  /// The plug-in's root object when it is a module, else null (another root object is
  /// deleted).
  qOrvexAbstractCoreModule* instanciator() override;
};

/// The factory of loadable modules: compiled modules shipped as Qt plug-in libraries named
/// like "libqOrvexVolumesModule.so" (module "Volumes").
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexLoadableModuleFactory
  : public ctkAbstractPluginFactory<qOrvexAbstractCoreModule>
{
public:
  typedef ctkAbstractPluginFactory<qOrvexAbstractCoreModule> Superclass;
  qOrvexLoadableModuleFactory();
  ~qOrvexLoadableModuleFactory() override;

  /// Registers the loadable modules of the "Modules/AdditionalPaths" setting and of the
  /// application's own module folder.
  void registerItems() override;

  /// A regular file with a library name that matches the loadable-module pattern.
  bool isValidFile(const QFileInfo& file) const override;

  /// The module name of the library file.
  QString fileNameToKey(const QString& fileName) const override;
  static QString extractModuleName(const QString& libraryName);

protected:
  ctkAbstractFactoryItem<qOrvexAbstractCoreModule>* createFactoryFileBasedItem() override;

  QScopedPointer<qOrvexLoadableModuleFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexLoadableModuleFactory);
  Q_DISABLE_COPY(qOrvexLoadableModuleFactory);
};

#endif
