#ifndef qOrvexScriptedLoadableModuleFactory_h
#define qOrvexScriptedLoadableModuleFactory_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkAbstractFileBasedFactory.h"

#include <QScopedPointer>

class qOrvexAbstractCoreModule;
class qOrvexScriptedLoadableModuleFactoryPrivate;

/// The item of one scripted module file: it puts the file's folder on Python's module search
/// path and makes the scripted module bound to the file.
class Q_ORVEX_BASE_QTGUI_EXPORT ctkFactoryScriptedItem
  : public ctkAbstractFactoryFileBasedItem<qOrvexAbstractCoreModule>
{
public:
  /// For a module from outside the application (and while Python is enabled), appends the
  /// folder of the file to Python's module search path, so that the module can import the
  /// files beside it; the folder above when the file lies in the intermediate build folder.
  /// Always true.
  bool load() override;
  /// A new qOrvexScriptedLoadableModule bound to the file; null when binding fails.
  qOrvexAbstractCoreModule* instanciator() override;
};

/// The factory of Python scripted modules: each ".py" file (and each ".pyc" file without its
/// ".py" beside it) becomes the module named after the file's base name. Python files that
/// are command-line modules (starting with "#!") are left to the command-line factories.
///
/// Every file it accepts is executed when its module is instantiated: any Python file in a
/// module search path runs at start-up.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexScriptedLoadableModuleFactory
  : public ctkAbstractFileBasedFactory<qOrvexAbstractCoreModule>
{
public:
  typedef ctkAbstractFileBasedFactory<qOrvexAbstractCoreModule> Superclass;
  qOrvexScriptedLoadableModuleFactory();
  ~qOrvexScriptedLoadableModuleFactory() override;

  /// Registers the scripted modules of the "Modules/AdditionalPaths" setting and of the
  /// application's own scripted module folder.
  void registerItems() override;
  bool isValidFile(const QFileInfo& file) const override;

protected:
  ctkAbstractFactoryItem<qOrvexAbstractCoreModule>* createFactoryFileBasedItem() override;

  QScopedPointer<qOrvexScriptedLoadableModuleFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexScriptedLoadableModuleFactory);
  Q_DISABLE_COPY(qOrvexScriptedLoadableModuleFactory);
};

#endif
