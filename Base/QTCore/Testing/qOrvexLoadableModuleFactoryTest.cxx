/*
 * Takes the loadable-module factory from file-name checks through to live modules, using two
 * prebuilt plug-ins, copies of them under other names, and dummy files. Some slots drive the
 * factory directly; others register it with a factory manager and follow a module through
 * registration, instantiation, loading and unloading. The slots share one application, one Python
 * interpreter and one temporary home folder set up in main(). Settings, attributes and search
 * paths changed by one slot thus reach the next unless they are undone.
 */
#include "qOrvexAbstractCoreModule.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexCorePythonManager.h"
#include "qOrvexLoadableModuleFactory.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexModuleLogic.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QPluginLoader>
#include <QPointer>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The folder comes from a macro defined by the build. It must stay above the two paths below,
// which are built from it: constants in a file are initialized from top to bottom.
const QString ModulesDir = TEST_MODULES_DIR;
const QString SamplePlugin = ModulesDir + "/libqOrvexSampleLoadableModule.so";
const QString NotAModulePlugin = ModulesDir + "/libqOrvexNotAModuleModule.so";

// Usable in the slots because main() hands the manager to the application before the tests run.
qOrvexCorePythonManager* python()
{
  return qOrvexCoreApplication::application()->corePythonManager();
}

/// The value of the Python expression \a expression.
QVariant evaluate(const QString& expression)
{
  return python()->executeString(expression, ctkAbstractPythonManager::EvalInput);
}

// Quotes paths for the scripts below, which splice them into Python source.
QString literal(const QString& text)
{
  return qOrvexCorePythonManager::toPythonStringLiteral(text);
}
} // namespace

class qOrvexLoadableModuleFactoryTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void validFiles_data();
  void validFiles();
  void moduleNames();
  void pluginIsFoundRegisteredAndLoaded();
  void rootObjectOfAnotherKind();
  void unloadablePluginIsIgnored();
  void registerItemsSearchesTheApplicationFolders();
  void pythonWrappersBesideThePlugin();

private:
  QTemporaryDir PythonPackages;
};

void qOrvexLoadableModuleFactoryTest::initTestCase()
{
  // The application's Python package, as the build copies it beside the programs.
  const QString package =
    QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../../bin/Python");
  // Stops here with a clear failure if the package was not copied, rather than at an import in a
  // later slot.
  QVERIFY(QFile::exists(package + "/orvex/util.py"));
  // Inserted at the front, so that this copy of `orvex` is found before any other on the search
  // path.
  python()->executeString(
    QString("import sys\nsys.path.insert(0, %1)\nimport orvex\n").arg(literal(package)));
  QVERIFY(!python()->pythonErrorOccured());
}

// A valid name ends exactly in "Module.so". A version number or "Widgets" after "Module" rules a
// library out, as does the .dll suffix, and a folder is refused even under a valid name.
void qOrvexLoadableModuleFactoryTest::validFiles_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("isFolder");
  QTest::addColumn<bool>("valid");
  QTest::newRow("module library") << "libqOrvexVolumesModule.so" << false << true;
  QTest::newRow("versioned library name") << "libqOrvexVolumesModule.so.5" << false << false;
  QTest::newRow("widgets library") << "libqOrvexVolumesModuleWidgets.so" << false << false;
  QTest::newRow("windows name") << "qOrvexVolumesModule.dll" << false << false;
  QTest::newRow("windows name with lib") << "libqOrvexVolumesModule.dll" << false << false;
  QTest::newRow("folder") << "libqOrvexFolderModule.so" << true << false;
}

void qOrvexLoadableModuleFactoryTest::validFiles()
{
  QFETCH(QString, fileName);
  QFETCH(bool, isFolder);
  QFETCH(bool, valid);
  QTemporaryDir dir;
  const QString path = dir.filePath(fileName);
  if (isFolder)
  {
    QVERIFY(QDir(dir.path()).mkdir(fileName));
  }
  else
  {
    // An empty file is enough: isValidFile() goes by the name and the kind of entry and does not
    // try to load the library.
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
  }
  qOrvexLoadableModuleFactory factory;
  QCOMPARE(factory.isValidFile(QFileInfo(path)), valid);
  // A name alone is not enough: the file must exist.
  QVERIFY(!factory.isValidFile(QFileInfo(dir.filePath("libqOrvexMissingModule.so"))));
}

// The key is the file name without its folder, the "libqOrvex" prefix, and "Module" with the
// suffix. So "/a/libqOrvexMarkupsModule.so" gives "Markups". The suffix is not judged here: a
// .dylib name yields a key although the other checks use .so.
void qOrvexLoadableModuleFactoryTest::moduleNames()
{
  qOrvexLoadableModuleFactory factory;
  QCOMPARE(factory.fileNameToKey("libqOrvexVolumesModule.dylib"), QString("Volumes"));
  QCOMPARE(factory.fileNameToKey(SamplePlugin), QString("SampleLoadable"));
  QCOMPARE(qOrvexLoadableModuleFactory::extractModuleName("/a/libqOrvexMarkupsModule.so"),
           QString("Markups"));
  // The test plug-ins declare the loadable-module interface.
  QCOMPARE(QPluginLoader(SamplePlugin).metaData().value("IID").toString(),
           QString(qOrvexLoadableModule_iid));
}

// Follows one module through its whole life in the application's own managers: registered,
// instantiated, loaded, unloaded and made again. The last lines take the factory and search path
// away, so the shared manager is left empty for the slots that follow.
void qOrvexLoadableModuleFactoryTest::pluginIsFoundRegisteredAndLoaded()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexModuleManager* moduleManager = app->moduleManager();
  qOrvexModuleFactoryManager* manager = moduleManager->factoryManager();
  // The pointer is kept after registration because path() is asked of it below and
  // unregisterFactory() needs it at the end.
  auto* factory = new qOrvexLoadableModuleFactory;
  manager->registerFactory(factory);
  manager->addSearchPath(ModulesDir);
  // Connected before anything is loaded, so that it counts each moduleLoaded signal.
  QSignalSpy loadedSpy(moduleManager, SIGNAL(moduleLoaded(QString)));

  manager->registerModules();
  QVERIFY(manager->isRegistered("SampleLoadable"));
  QCOMPARE(factory->path("SampleLoadable"), SamplePlugin);

  // The second plug-in in the folder passes registration and fails only when instantiated. The
  // expected message has to be announced before that happens.
  QTest::ignoreMessage(QtCriticalMsg, "Fail to instantiate module  \"NotAModule\" ");
  manager->instantiateModules();
  QCOMPARE(manager->instantiatedModuleNames(), QStringList({ "SampleLoadable" }));
  for (const QString& name : manager->instantiatedModuleNames())
  {
    // Instantiating does not load. The signal counted below is expected once, for the one module
    // in the list.
    QVERIFY(manager->loadModule(name));
  }
  QCOMPARE(loadedSpy.count(), 1);

  qOrvexAbstractCoreModule* module = moduleManager->module("SampleLoadable");
  QVERIFY(module);
  QCOMPARE(module->metaObject()->className(), "qOrvexSampleLoadableModule");
  QCOMPARE(module->name(), QString("SampleLoadable"));
  QCOMPARE(module->objectName(), QString("SampleLoadableModule"));
  QCOMPARE(module->title(), QString("Sample Loadable"));
  QCOMPARE(module->path(), SamplePlugin);
  // The sample module counts its setup() calls in this property, which makes a repeated setup
  // visible.
  QCOMPARE(module->property("setupCount").toInt(), 1);
  // The plug-in lies outside the application's home directory.
  QVERIFY(!module->isBuiltIn());
  QVERIFY(!module->isInstalled());
  QVERIFY(vtkOrvexModuleLogic::SafeDownCast(module->logic()));
  QCOMPARE(app->moduleLogic("SampleLoadable"), module->logic());
  QCOMPARE(module->kivoScene(), app->kivoScene());

  // Loading again sets nothing up again.
  QVERIFY(manager->loadModule("SampleLoadable"));
  QCOMPARE(module->property("setupCount").toInt(), 1);

  // Unloaded, the plug-in gives a new module when it is instantiated again.
  QPointer<qOrvexAbstractCoreModule> watch = module;
  manager->unloadModule("SampleLoadable");
  QVERIFY(!watch);
  // The item is still registered after unloading, so its name is enough to make and load the
  // module again. A setup count of 1 confirms a fresh object.
  QVERIFY(manager->loadModules(QStringList{ "SampleLoadable" }));
  module = moduleManager->module("SampleLoadable");
  QVERIFY(module);
  QCOMPARE(module->property("setupCount").toInt(), 1);

  // From here on the factory pointer is not used again.
  manager->unregisterFactory(factory);
  manager->setSearchPaths(QStringList());
  QVERIFY(moduleManager->modulesNames().isEmpty());
}

void qOrvexLoadableModuleFactoryTest::rootObjectOfAnotherKind()
{
  qOrvexLoadableModuleFactory factory;
  QCOMPARE(factory.registerFileItem(QFileInfo(NotAModulePlugin)), QString("NotAModule"));
  QPluginLoader loader(NotAModulePlugin);
  // Loaders of the same library share one root object, so this is the very object that the factory
  // will be given below.
  QPointer<QObject> root = loader.instance();
  QVERIFY(root);
  // Instantiation yields null because the root object is not a module. The QPointer then shows
  // that the object did not outlive the refusal.
  QVERIFY(!factory.instantiate("NotAModule"));
  // The root object that is not a module is deleted.
  QVERIFY(!root);
}

// The file has a valid name, so it gets past the name check and fails when its library is loaded.
// It must then be reported as ignored under the key "Broken" and never announced as registered.
void qOrvexLoadableModuleFactoryTest::unloadablePluginIsIgnored()
{
  QTemporaryDir dir;
  QFile broken(dir.filePath("libqOrvexBrokenModule.so"));
  QVERIFY(broken.open(QIODevice::WriteOnly));
  broken.write("not a library");
  // Closed so that the text is on disk before the manager opens the file.
  broken.close();

  qOrvexModuleFactoryManager manager;
  manager.registerFactory(new qOrvexLoadableModuleFactory);
  // Both spies are attached before registerModules(), which is when the signals are sent.
  QSignalSpy registeredSpy(&manager, SIGNAL(moduleRegistered(QString)));
  QSignalSpy ignoredSpy(&manager, SIGNAL(moduleIgnored(QString)));
  manager.registerModules(dir.path());
  QCOMPARE(registeredSpy.count(), 0);
  QCOMPARE(ignoredSpy.count(), 1);
  QCOMPARE(manager.ignoredModuleNames(), QStringList({ "Broken" }));
}

// Covers the two places searched without being told: the application's own module folder under its
// home, and the folders listed in the user's settings.
void qOrvexLoadableModuleFactoryTest::registerItemsSearchesTheApplicationFolders()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  const QDir home(app->orvexHome());
  QVERIFY(home.mkpath("lib/Halvane-5.5/qt-loadable-modules"));
  QVERIFY(home.mkpath("extra"));
  const QString builtIn = home.filePath("lib/Halvane-5.5/qt-loadable-modules/"
                                        "libqOrvexBuiltInSampleModule.so");
  // The same library serves for both modules. Keys come from the file names, so the copies
  // register as "BuiltInSample" and "ExtraSample".
  QVERIFY(QFile::copy(SamplePlugin, builtIn));
  QVERIFY(QFile::copy(SamplePlugin, home.filePath("extra/libqOrvexExtraSampleModule.so")));
  // A relative entry, which is resolved against the home folder: the library is found in
  // `<home>/extra`.
  app->revisionUserSettings()->setValue("Modules/AdditionalPaths", QStringList{ "extra" });

  qOrvexLoadableModuleFactory factory;
  factory.registerItems();
  QCOMPARE(factory.itemKeys(), QStringList({ "BuiltInSample", "ExtraSample" }));
  qOrvexAbstractCoreModule* module = factory.instantiate("BuiltInSample");
  QVERIFY(module);
  QCOMPARE(module->path(), builtIn);
  // Inside the home directory of an installed tree (no build-tree marker there).
  QVERIFY(module->isBuiltIn());
  QVERIFY(module->isInstalled());
  // Removed so that the extra folder does not affect slots that run later.
  app->revisionUserSettings()->remove("Modules/AdditionalPaths");
}

// Instantiates plug-ins under four conditions: outside the application's tree, with Python
// disabled, inside the tree, and with a wrapper that fails to import. In each case the module must
// be made; what differs is the effect on sys.path and on the `orvex` package.
void qOrvexLoadableModuleFactoryTest::pythonWrappersBesideThePlugin()
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexLoadableModuleFactory factory;
  QCOMPARE(factory.registerFileItem(QFileInfo(SamplePlugin)), QString("SampleLoadable"));
  // Undoes what an earlier instantiation left in Python, so that the next checks cannot pass on
  // old results. The loop is needed because remove() drops one occurrence at a time, and both %1
  // marks are replaced by the same path.
  const QString forget = "import orvex, sys\n"
                         "for name in ('vtkOrvexSampleLoadableLogic', 'qOrvexSampleLoadableWidget',"
                         " 'vtkOrvexEmbeddedSampleLogic'):\n"
                         "    orvex.__dict__.pop(name, None)\n"
                         "while %1 in sys.path: sys.path.remove(%1)\n";
  python()->executeString(forget.arg(literal(ModulesDir)));

  // A plug-in outside the application tree: its folder joins the module search path, and the
  // wrappers beside it reach the package.
  QVERIFY(factory.instantiate("SampleLoadable"));
  QVERIFY(evaluate(literal(ModulesDir) + " in __import__('sys').path").toBool());
  QVERIFY(evaluate("__import__('orvex').vtkOrvexSampleLoadableLogic().IsA('vtkObject')").toBool());
  QVERIFY(evaluate("issubclass(__import__('orvex').qOrvexSampleLoadableWidget, "
                   "__import__('PythonQt').QObjectWrapper)")
            .toBool());
  // The key must be free again, so that the next instantiate() makes a new module and runs the
  // Python step anew.
  factory.uninstantiate("SampleLoadable");

  // Python disabled: nothing runs.
  python()->executeString(forget.arg(literal(ModulesDir)));
  // The attribute belongs to the whole application, so it is turned off again as soon as the
  // module is made, before evaluate() needs Python.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  QVERIFY(factory.instantiate("SampleLoadable"));
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute, false);
  // The name was removed by the script above, so its absence shows that instantiation did not
  // import the wrappers.
  QVERIFY(!evaluate("hasattr(__import__('orvex'), 'vtkOrvexSampleLoadableLogic')").toBool());
  factory.uninstantiate("SampleLoadable");

  // A plug-in of the application's own tree is not added to the search path; its wrappers come
  // all the same.
  const QDir home(app->orvexHome());
  QVERIFY(home.mkpath("lib/Halvane-5.5/embedded"));
  const QString embeddedDir = home.filePath("lib/Halvane-5.5/embedded");
  QVERIFY(QFile::copy(SamplePlugin, embeddedDir + "/libqOrvexEmbeddedSampleModule.so"));
  // A plain Python file takes the place of a compiled wrapper. The import goes by its name, built
  // from the module's key, and the class inside must then appear in the `orvex` package.
  QFile wrapper(embeddedDir + "/vtkOrvexEmbeddedSampleModuleLogicPython.py");
  QVERIFY(wrapper.open(QIODevice::WriteOnly));
  wrapper.write("from vtkmodules.vtkCommonCore import vtkObject\n"
                "class vtkOrvexEmbeddedSampleLogic(vtkObject):\n    pass\n");
  wrapper.close();
  QCOMPARE(factory.registerFileItem(QFileInfo(embeddedDir + "/libqOrvexEmbeddedSampleModule.so")),
           QString("EmbeddedSample"));
  QVERIFY(factory.instantiate("EmbeddedSample"));
  // Read together with the next check: the folder stays off the search path, yet the wrapper class
  // has arrived.
  QVERIFY(!evaluate(literal(embeddedDir) + " in __import__('sys').path").toBool());
  QVERIFY(evaluate("hasattr(__import__('orvex'), 'vtkOrvexEmbeddedSampleLogic')").toBool());

  // Wrappers that fail to import are reported; the module is still made.
  factory.uninstantiate("EmbeddedSample");
  // Fails on import by design. It lies beside the working logic wrapper from the previous step.
  QFile broken(embeddedDir + "/qOrvexEmbeddedSampleModuleWidgetsPythonQt.py");
  QVERIFY(broken.open(QIODevice::WriteOnly));
  broken.write("raise ImportError('no wrappers here')\n");
  broken.close();
  // The expected warning is compared as exact text and has to be registered before instantiate()
  // sends it.
  QTest::ignoreMessage(QtWarningMsg, "qOrvexLoadableModule::setup - Failed to instantiate module "
                                     "\"NA\" python extensions");
  QVERIFY(factory.instantiate("EmbeddedSample"));
  // The failed import leaves the manager's error flag raised; it is cleared so that the error does
  // not outlast this slot.
  python()->resetErrorFlag();
}

int main(int argc, char* argv[])
{
  // Declared first so that the folder is removed after the application is gone. The variable is
  // set before the application is constructed, as its home is taken from there.
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  app.setCorePythonManager(new qOrvexCorePythonManager);
  // The result is not needed: the call has the interpreter ready before the first slot runs a
  // script.
  app.corePythonManager()->mainContext();
  qOrvexLoadableModuleFactoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexLoadableModuleFactoryTest.moc"
