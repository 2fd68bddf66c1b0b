/*
 * Exercises the module factory manager from registration through instantiation and loading to
 * unloading, using stand-alone test factories whose modules are described in memory or found as
 * small files in temporary folders. Most checks build their own manager, feed it factories, call
 * registerModules, then instantiate and load, and compare the resulting name lists, signal counts
 * and setup logs. Loading needs an application logic set first, and it takes modules through their
 * dependencies before the modules themselves. One test works on the manager owned by the running
 * application instead, so it has to remove what it adds. The program entry point creates that
 * application before any test runs.
 */
#include "qOrvexCoreApplication.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexTestModules.h"

#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <vtkNew.h>

#include <QDir>
#include <QFile>
#include <QPointer>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// QVERIFY returns from the function it stands in, so a failed open ends only this helper: the
// failure is recorded, but the calling test goes on without the file. The QFile destructor closes
// and flushes, so the content is on disk when the helper returns and a folder scan can follow at
// once.
void writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// Reduces a spy to the first argument of each emission, in emission order, so one comparison
// checks count, names and order together. It must only be given spies on signals that have at
// least one argument, since first() on an empty list is invalid.
QStringList firstArguments(const QSignalSpy& spy)
{
  QStringList values;
  for (const QList<QVariant>& arguments : spy)
  {
    values << arguments.first().toString();
  }
  return values;
}

qOrvexTestModuleDescription needing(const QStringList& dependencies)
{
  qOrvexTestModuleDescription description;
  description.Dependencies = dependencies;
  return description;
}

// Gives null both when the module is not instantiated and when it is of another type. The callers
// dereference the result directly, so they must make sure the instance exists at that moment.
qOrvexTestModule* testModule(qOrvexAbstractModuleFactoryManager& manager, const QString& name)
{
  return qobject_cast<qOrvexTestModule*>(manager.moduleInstance(name));
}
} // namespace

// Qt Test runs the private slots in the order they are declared. A slot ending in _data is not run
// as a test of its own: it fills the table of rows for the slot with the same base name, which
// then runs once per row. Q_OBJECT in a source file is why the generated .moc is included at the
// end.
class qOrvexModuleFactoryManagerTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void searchPathsAndIgnoreList();
  void registrationAndInstantiation();
  void priorities_data();
  void priorities();
  void takeOverUnloadsTheEarlierModule_data();
  void takeOverUnloadsTheEarlierModule();
  void factoriesAreAskedInRegistrationOrder();
  void ignoredAndRefusedFiles();
  void unregisteringAFactoryForgetsItsModules();
  void dependenciesLoadFirst();
  void missingDependency();
  void dependencyCycle();
  void moduleWithoutTitle();
  void explicitModules();
  void loadingNeedsTheApplicationLogic();
  void loadedModulesFollowTheScene();
  void moduleManager();
  void modulePaths();
};

void qOrvexModuleFactoryManagerTest::searchPathsAndIgnoreList()
{
  qOrvexModuleFactoryManager manager;
  // The empty entry and the second "a" are dropped while first-seen order is kept, so four entries
  // become a, b. Adding b afterwards changes nothing, and c goes to the end.
  manager.setSearchPaths({ "a", "", "b", "a" });
  QCOMPARE(manager.searchPaths(), QStringList({ "a", "b" }));
  manager.addSearchPath("b");
  manager.addSearchPath("c");
  QCOMPARE(manager.property("searchPaths").toStringList(), QStringList({ "a", "b", "c" }));

  QSignalSpy ignoreSpy(&manager, SIGNAL(modulesToIgnoreChanged(QStringList)));
  manager.setModulesToIgnore({ "X", "Y" });
  manager.setModulesToIgnore({ "X", "Y" });
  QCOMPARE(ignoreSpy.count(), 1);
  // Order counts as a difference: X, Y set twice announces once, but Y, X is a new value and
  // brings the count to 2. Adding X, which is already listed, leaves it at 2.
  manager.setModulesToIgnore({ "Y", "X" });
  QCOMPARE(ignoreSpy.count(), 2);
  manager.addModuleToIgnore("X");
  QCOMPARE(ignoreSpy.count(), 2);
  manager.removeModuleToIgnore("X");
  QCOMPARE(manager.modulesToIgnore(), QStringList({ "Y" }));

  QSignalSpy explicitSpy(&manager, SIGNAL(explicitModulesChanged(QStringList)));
  manager.setExplicitModules({ "A" });
  manager.setExplicitModules({ "A" });
  QCOMPARE(explicitSpy.count(), 1);
}

void qOrvexModuleFactoryManagerTest::registrationAndInstantiation()
{
  qOrvexModuleFactoryManager manager;
  auto* factory = new qOrvexTestModuleFactory;
  qOrvexTestModuleDescription volumes;
  volumes.AssociatedNodeTypes = QStringList{ "vtkKivoVolumeNode", "vtkKivoLabelMapNode" };
  factory->addModule("Volumes", volumes);
  factory->addModule("Annotations", needing({ "Volumes" }));
  factory->addModule("cameras", needing({ "Volumes" }));
  manager.registerFactory(factory);
  // Modules of a factory that needs no files are registered even when on the ignore list.
  manager.setModulesToIgnore({ "cameras" });

  QSignalSpy registeredSpy(&manager, SIGNAL(moduleRegistered(QString)));
  QSignalSpy allRegisteredSpy(&manager, SIGNAL(modulesRegistered(QStringList)));
  manager.registerModules();
  // Names come back in case-sensitive order, not in the order they were added: Volumes was added
  // first, yet Annotations precedes it, and lowercase cameras sorts after both.
  QCOMPARE(manager.registeredModuleNames(), QStringList({ "Annotations", "Volumes", "cameras" }));
  QCOMPARE(registeredSpy.count(), 3);
  // One registration pass gives one signal per module and a single closing signal with the list,
  // here 3 and 1. Registering creates no instances, which the next check confirms.
  QCOMPARE(allRegisteredSpy.count(), 1);
  QVERIFY(manager.instantiatedModuleNames().isEmpty());

  QSignalSpy instantiatedSpy(&manager, SIGNAL(moduleInstantiated(QString)));
  manager.instantiateModules();
  QCOMPARE(manager.instantiatedModuleNames(), QStringList({ "Annotations", "Volumes", "cameras" }));
  QCOMPARE(firstArguments(instantiatedSpy), QStringList({ "Annotations", "Volumes", "cameras" }));

  qOrvexAbstractCoreModule* module = manager.moduleInstance("Volumes");
  QVERIFY(module);
  QCOMPARE(module->name(), QString("Volumes"));
  QCOMPARE(module->objectName(), QString("VolumesModule"));
  // The node types of a module become known to the application-wide object, not just to this
  // manager, so this check relies on the application created in main.
  QCOMPARE(qOrvexCoreApplication::application()->modulesAssociatedWithNodeType("vtkKivoVolumeNode"),
           QStringList({ "Volumes" }));
  QCOMPARE(manager.moduleDependees("Volumes"), QStringList({ "Annotations", "cameras" }));
  QCOMPARE(manager.dependentModules("Volumes"), QStringList({ "Annotations", "cameras" }));

  // Instantiating again gives the same module and announces it again, without duplicates.
  QCOMPARE(manager.instantiateModule("Annotations"), manager.moduleInstance("Annotations"));
  // Three signals from instantiateModules plus one from the repeated call make 4.
  QCOMPARE(instantiatedSpy.count(), 4);
  QCOMPARE(manager.moduleDependees("Volumes"), QStringList({ "Annotations", "cameras" }));

  // Registering again registers and announces every item of such a factory again.
  manager.registerModules();
  QCOMPARE(registeredSpy.count(), 6);
  // Although registration is announced anew, 3 + 3 signals, the existing instance is kept, so
  // pointers obtained earlier stay usable.
  QCOMPARE(manager.moduleInstance("Volumes"), module);

  QSignalSpy aboutSpy(&manager, SIGNAL(moduleAboutToBeUninstantiated(QString)));
  manager.uninstantiateModule("Annotations");
  QVERIFY(!manager.isInstantiated("Annotations"));
  QVERIFY(manager.isRegistered("Annotations"));
  // The two queries part ways here. moduleDependees still names Annotations after its instance is
  // gone, whereas dependentModules names only dependents that are currently instantiated, leaving
  // cameras.
  QCOMPARE(manager.moduleDependees("Volumes"), QStringList({ "Annotations", "cameras" }));
  QCOMPARE(manager.dependentModules("Volumes"), QStringList({ "cameras" }));
  // A module that is not instantiated is still announced.
  manager.uninstantiateModule("Annotations");
  QCOMPARE(aboutSpy.count(), 2);
  // An expected message must be declared before the call that prints it, and the test fails if it
  // never arrives. The text has to match exactly, including the doubled spaces around the quoted
  // name.
  QTest::ignoreMessage(QtWarningMsg,
                       "uninstantiateModule failed: module  \"Nothing\"  is not registered");
  manager.uninstantiateModule("Nothing");
  // An unregistered name is rejected before the announcement, so the count stays at the 2 reached
  // by the two calls for Annotations.
  QCOMPARE(aboutSpy.count(), 2);
  QVERIFY(manager.instantiateModule("Annotations"));

  QTest::ignoreMessage(QtCriticalMsg, "Fail to instantiate module  \"Nothing\"  (not registered)");
  QVERIFY(!manager.instantiateModule("Nothing"));

  // With nothing registered the closing signal is still sent once, carrying an empty list, so
  // listeners waiting for the end of instantiation are not left hanging.
  qOrvexModuleFactoryManager empty;
  QSignalSpy emptySpy(&empty, SIGNAL(modulesInstantiated(QStringList)));
  empty.instantiateModules();
  QCOMPARE(emptySpy.count(), 1);
  QVERIFY(emptySpy.first().first().toStringList().isEmpty());
}

// A later factory takes a name over only with a strictly higher priority. With 0 and 0 the tie
// goes to the first; with 0 and 1 the second wins; with 1 and 0 the first stays.
void qOrvexModuleFactoryManagerTest::priorities_data()
{
  QTest::addColumn<int>("firstPriority");
  QTest::addColumn<int>("secondPriority");
  QTest::addColumn<QString>("title");
  QTest::addColumn<bool>("alreadyRegistered");
  QTest::newRow("0 then 0: the first stays") << 0 << 0 << "first" << true;
  QTest::newRow("0 then 1: taken over") << 0 << 1 << "second" << false;
  QTest::newRow("1 then 0: already registered") << 1 << 0 << "first" << true;
}

void qOrvexModuleFactoryManagerTest::priorities()
{
  QFETCH(int, firstPriority);
  QFETCH(int, secondPriority);
  QFETCH(QString, title);
  QFETCH(bool, alreadyRegistered);

  // Two files that map to one module name, each found by its own factory.
  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("one") && QDir(dir.path()).mkpath("two"));
  // The content of each file equals the argument given to its factory, so the title of the
  // resulting module tells which of the two won.
  writeFile(dir.filePath("one/Shared.first"), "first");
  writeFile(dir.filePath("two/Shared.second"), "second");

  qOrvexModuleFactoryManager manager;
  manager.registerFactory(new qOrvexTestFileModuleFactory("first"), firstPriority);
  manager.registerFactory(new qOrvexTestFileModuleFactory("second"), secondPriority);
  manager.setSearchPaths({ dir.filePath("one"), dir.filePath("two") });
  manager.setIsVerbose(true);
  QSignalSpy registeredSpy(&manager, SIGNAL(moduleRegistered(QString)));
  // Only a losing second file is reported as already registered. In the row 0 then 1 no such
  // message is declared, since waiting for it would fail the test.
  if (alreadyRegistered)
  {
    QTest::ignoreMessage(
      QtDebugMsg, QRegularExpression("^ file:  \".*/two/Shared.second\"  already registered$"));
  }
  manager.registerModules();
  QCOMPARE(manager.registeredModuleNames(), QStringList({ "Shared" }));
  // Two files compete for the name, but it is announced once, even when the second factory takes
  // it over. The losing file does not count as ignored either.
  QCOMPARE(registeredSpy.count(), 1);
  QVERIFY(manager.ignoredModuleNames().isEmpty());
  QVERIFY(manager.instantiateModule("Shared"));
  QCOMPARE(manager.moduleInstance("Shared")->title(), title);
}

void qOrvexModuleFactoryManagerTest::takeOverUnloadsTheEarlierModule_data()
{
  QTest::addColumn<QByteArray>("secondContent");
  QTest::addColumn<bool>("takenOver");
  QTest::newRow("taken over") << QByteArray("second") << true;
  QTest::newRow("refused by the new factory") << QByteArray("unloadable") << false;
}

// Loads a module from the first factory, then adds a factory of higher priority and scans again.
// Depending on the second file, the loaded module is either replaced or left exactly as it was.
void qOrvexModuleFactoryManagerTest::takeOverUnloadsTheEarlierModule()
{
  QFETCH(QByteArray, secondContent);
  QFETCH(bool, takenOver);

  QTemporaryDir dir;
  QVERIFY(QDir(dir.path()).mkpath("one") && QDir(dir.path()).mkpath("two"));
  writeFile(dir.filePath("one/Shared.first"), "first");
  writeFile(dir.filePath("two/Shared.second"), secondContent);

  // Locals are destroyed in reverse order, so declaring the logic and the scene before the manager
  // keeps both alive until the manager is gone.
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  vtkNew<vtkKivoScene> scene;
  qOrvexModuleFactoryManager manager;
  manager.setAppLogic(appLogic);
  manager.setKivoScene(scene);
  manager.registerFactory(new qOrvexTestFileModuleFactory("first"), 0);
  manager.setSearchPaths({ dir.filePath("one") });
  manager.registerModules();
  // The module is only registered at this point: loading by a list of names also creates the
  // missing instances, whereas the tests that call loadModule instantiate first.
  QVERIFY(manager.loadModules(QStringList{ "Shared" }));
  // QPointer turns null when its object is deleted, so the later check on it proves that the old
  // module was destroyed and not merely unloaded. A plain pointer would dangle there.
  QPointer<qOrvexAbstractCoreModule> earlier = manager.moduleInstance("Shared");
  QVERIFY(earlier);

  // A factory of higher priority finds the module again after it was loaded.
  QSignalSpy unloadedSpy(&manager, SIGNAL(moduleUnloaded(QString)));
  manager.registerFactory(new qOrvexTestFileModuleFactory("second"), 1);
  manager.addSearchPath(dir.filePath("two"));
  manager.registerModules();
  // A file the new factory refuses must not cost the user the working module: same instance, still
  // loaded, no unload signal. Higher priority alone is not enough for a takeover.
  if (!takenOver)
  {
    QCOMPARE(manager.moduleInstance("Shared"), earlier.data());
    QVERIFY(manager.isLoaded("Shared"));
    QCOMPARE(unloadedSpy.count(), 0);
    return;
  }
  QVERIFY(!earlier);
  QCOMPARE(unloadedSpy.count(), 1);
  QVERIFY(!manager.isLoaded("Shared"));
  // Taking over only changes the registration. No new instance exists until loadModules is called
  // below, so code holding the name must expect null in between.
  QVERIFY(!manager.moduleInstance("Shared"));
  QVERIFY(!appLogic->GetModuleLogic("Shared"));
  QVERIFY(manager.loadModules(QStringList{ "Shared" }));
  QCOMPARE(manager.moduleInstance("Shared")->title(), QString("second"));
}

void qOrvexModuleFactoryManagerTest::factoriesAreAskedInRegistrationOrder()
{
  // Two factories that accept the same file: the one registered first must win, also when it
  // lies after the other in memory.
  QTemporaryDir dir;
  writeFile(dir.filePath("Shared.mod"), "content");
  auto* one = new qOrvexTestFileModuleFactory("mod");
  auto* two = new qOrvexTestFileModuleFactory("mod");
  // The factory at the higher address is registered first. A container ordered by pointer value
  // would then ask the other one first, and the checks below would fail.
  qOrvexTestFileModuleFactory* first = one > two ? one : two;
  qOrvexTestFileModuleFactory* second = one > two ? two : one;

  qOrvexModuleFactoryManager manager;
  manager.registerFactory(first);
  manager.registerFactory(second);
  manager.registerModules(dir.path());
  QCOMPARE(first->itemKeys(), QStringList({ "Shared" }));
  QVERIFY(second->itemKeys().isEmpty());

  // Registering a factory again keeps its place.
  manager.registerFactory(first);
  QTemporaryDir later;
  writeFile(later.filePath("Later.mod"), "content");
  manager.registerModules(later.path());
  // The later file also goes to the first factory. Had the repeated registration moved it behind
  // the second one, Later would be missing from this list.
  QCOMPARE(first->itemKeys(), QStringList({ "Later", "Shared" }));
}

void qOrvexModuleFactoryManagerTest::ignoredAndRefusedFiles()
{
  QTemporaryDir dir;
  writeFile(dir.filePath("Kept.mod"), "kept");
  writeFile(dir.filePath("Skipped.mod"), "skipped");
  writeFile(dir.filePath("Broken.mod"), "unloadable");
  writeFile(dir.filePath("Other.txt"), "not a module");
  QVERIFY(QDir(dir.path()).mkpath("Folder.mod"));

  qOrvexModuleFactoryManager manager;
  manager.registerFactory(new qOrvexTestFileModuleFactory("mod"));
  manager.addModuleToIgnore("Skipped");
  // The same folder reached twice: its files are already registered the second time.
  manager.setSearchPaths({ dir.path(), dir.path() + "/." });
  QSignalSpy registeredSpy(&manager, SIGNAL(moduleRegistered(QString)));
  QSignalSpy ignoredSpy(&manager, SIGNAL(moduleIgnored(QString)));
  manager.registerModules();
  QCOMPARE(manager.registeredModuleNames(), QStringList({ "Kept" }));
  QCOMPARE(firstArguments(registeredSpy), QStringList({ "Kept" }));
  QCOMPARE(manager.ignoredModuleNames(), QStringList({ "Broken", "Skipped" }));
  // Broken, refused by its factory, and Skipped, on the ignore list, are announced once per scan:
  // 2 names times 2 scans. The name list holds each once. The text file and the folder named like
  // a module appear in neither list.
  QCOMPARE(ignoredSpy.count(), 4);
}

void qOrvexModuleFactoryManagerTest::unregisteringAFactoryForgetsItsModules()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  qOrvexModuleFactoryManager manager;
  manager.setAppLogic(appLogic);
  auto* factory = new qOrvexTestModuleFactory;
  factory->addModule("A");
  auto* other = new qOrvexTestModuleFactory;
  other->addModule("B");
  manager.registerFactory(factory);
  manager.registerFactory(other);
  manager.registerModules();
  manager.instantiateModules();
  QVERIFY(manager.loadModule("A"));
  QVERIFY(manager.loadModule("B"));

  QSignalSpy unloadedSpy(&manager, SIGNAL(moduleUnloaded(QString)));
  // Unregistering does the full teardown for modules of that factory only: A is unloaded with its
  // signal, its logic leaves the application logic, and its registration goes. B from the other
  // factory stays loaded.
  manager.unregisterFactory(factory);
  QCOMPARE(firstArguments(unloadedSpy), QStringList({ "A" }));
  QCOMPARE(manager.registeredModuleNames(), QStringList({ "B" }));
  QCOMPARE(manager.loadedModuleNames(), QStringList({ "B" }));
  QVERIFY(!appLogic->GetModuleLogic("A"));
  QVERIFY(!manager.moduleInstance("A"));
  QTest::ignoreMessage(QtCriticalMsg, "Fail to instantiate module  \"A\"  (not registered)");
  QVERIFY(!manager.instantiateModule("A"));
}

void qOrvexModuleFactoryManagerTest::dependenciesLoadFirst()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  QStringList setupLog;
  qOrvexModuleFactoryManager manager;
  manager.setAppLogic(appLogic);
  // The modules write their names into this log when they are set up, so it shows real setup calls
  // independently of the signals. It is declared before the manager so that it outlives the
  // modules.
  auto* factory = new qOrvexTestModuleFactory(&setupLog);
  factory->addModule("A", needing({ "B" }));
  factory->addModule("B", needing({ "C" }));
  factory->addModule("C");
  factory->addModule("D", needing({ "C" }));
  manager.registerFactory(factory);
  manager.registerModules();
  manager.instantiateModules();

  QSignalSpy loadedSpy(&manager, SIGNAL(moduleLoaded(QString)));
  QVERIFY(manager.loadModule("A"));
  // A asks for B, which asks for C, and a module is set up only after what it needs: C, B, A. The
  // loaded list keeps this load order instead of sorting by name.
  QCOMPARE(manager.loadedModuleNames(), QStringList({ "C", "B", "A" }));
  QCOMPARE(firstArguments(loadedSpy), QStringList({ "C", "B", "A" }));
  QCOMPARE(setupLog, QStringList({ "C", "B", "A" }));
  QCOMPARE(appLogic->GetModuleLogic("B"), manager.moduleInstance("B")->logic());

  // A module needed twice loads once; a loaded module is not set up again.
  QVERIFY(manager.loadModule("D"));
  QVERIFY(manager.loadModule("A"));
  QCOMPARE(setupLog, QStringList({ "C", "B", "A", "D" }));
  QCOMPARE(testModule(manager, "C")->SetupCount, 1);

  QSignalSpy allLoadedSpy(&manager, SIGNAL(modulesLoaded(QStringList)));
  // Without arguments the result is the number of modules loaded in total, including those loaded
  // before. All four already were, so it returns 4 while the setup log does not grow.
  QCOMPARE(manager.loadModules(), 4);
  QCOMPARE(allLoadedSpy.first().first().toStringList(), QStringList({ "C", "B", "A", "D" }));
  QCOMPARE(setupLog.count(), 4);

  QSignalSpy unloadingSpy(&manager, SIGNAL(moduleAboutToBeUnloaded(QString)));
  manager.unloadModules();
  // Unloading runs the load order backwards: C, B, A, D becomes D, A, B, C, so a module goes
  // before those it depends on. The instances are removed as well, as the checks below show.
  QCOMPARE(firstArguments(unloadingSpy), QStringList({ "D", "A", "B", "C" }));
  QVERIFY(manager.loadedModuleNames().isEmpty());
  QVERIFY(manager.instantiatedModuleNames().isEmpty());
  QVERIFY(!appLogic->GetModuleLogic("C"));

  // After unloading, a module can be instantiated and loaded again as a new object.
  QVERIFY(manager.loadModules(QStringList{ "C", "B" }));
  QCOMPARE(manager.loadedModuleNames(), QStringList({ "C", "B" }));
  // The log keeps its four earlier entries, so mid(4) looks only at the setups of the new
  // instances.
  QCOMPARE(setupLog.mid(4), QStringList({ "C", "B" }));
  // Unloading a module others depend on unloads only that module.
  manager.unloadModule("C");
  QCOMPARE(manager.loadedModuleNames(), QStringList({ "B" }));
}

void qOrvexModuleFactoryManagerTest::missingDependency()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  qOrvexModuleFactoryManager manager;
  manager.setAppLogic(appLogic);
  auto* factory = new qOrvexTestModuleFactory;
  factory->addModule("A", needing({ "B", "Missing" }));
  factory->addModule("B");
  manager.registerFactory(factory);
  manager.registerModules();
  manager.instantiateModules();

  QTest::ignoreMessage(QtWarningMsg, "When loading module  \"A\" , the dependency \"Missing\" "
                                     "failed to be loaded.");
  QVERIFY(!manager.loadModule("A"));
  // Dependencies are handled in the order listed, and there is no rollback: B was loaded before
  // Missing failed, and it stays loaded. A itself remains instantiated but not loaded.
  QCOMPARE(manager.loadedModuleNames(), QStringList({ "B" }));
  QVERIFY(manager.isInstantiated("A"));

  QTest::ignoreMessage(QtCriticalMsg, "Fail to instantiate module  \"Missing\"  (not registered)");
  QVERIFY(!manager.loadModules(QStringList{ "Missing" }));
}

void qOrvexModuleFactoryManagerTest::dependencyCycle()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  QStringList setupLog;
  qOrvexModuleFactoryManager manager;
  manager.setAppLogic(appLogic);
  auto* factory = new qOrvexTestModuleFactory(&setupLog);
  factory->addModule("A", needing({ "B" }));
  factory->addModule("B", needing({ "C" }));
  factory->addModule("C", needing({ "A" }));
  factory->addModule("Self", needing({ "Self" }));
  manager.registerFactory(factory);
  manager.registerModules();
  manager.instantiateModules();

  // The cycle is found when C asks for A, which is still being loaded. The failure then travels
  // back up, giving one warning for each step: C over A, B over C, A over B.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cycle.*A -> B -> C -> A"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("When loading module.*\"C\".*\"A\""));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("When loading module.*\"B\".*\"C\""));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("When loading module.*\"A\".*\"B\""));
  QVERIFY(!manager.loadModule("A"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cycle.*Self -> Self"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("When loading module.*\"Self\""));
  QVERIFY(!manager.loadModule("Self"));
  QVERIFY(manager.loadedModuleNames().isEmpty());
  // The cycle is noticed on the way down, before any module in it is set up, so nothing has to be
  // undone.
  QVERIFY(setupLog.isEmpty());
}

void qOrvexModuleFactoryManagerTest::moduleWithoutTitle()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  qOrvexModuleFactoryManager manager;
  manager.setAppLogic(appLogic);
  auto* factory = new qOrvexTestModuleFactory;
  qOrvexTestModuleDescription untitled;
  untitled.Title.clear();
  factory->addModule("Untitled", untitled);
  factory->addModule("User", needing({ "Untitled" }));
  manager.registerFactory(factory);
  manager.registerModules();
  manager.instantiateModules();

  QSignalSpy loadedSpy(&manager, SIGNAL(moduleLoaded(QString)));
  QTest::ignoreMessage(QtWarningMsg, "Failed to retrieve module title corresponding to module "
                                     "name:  \"Untitled\"");
  QVERIFY(!manager.loadModule("Untitled"));
  // The title is looked at only after setup, so the module has been set up once although loading
  // fails. Its logic is not left behind in the application logic.
  QCOMPARE(testModule(manager, "Untitled")->SetupCount, 1);
  QVERIFY(!manager.isLoaded("Untitled"));
  QVERIFY(!appLogic->GetModuleLogic("Untitled"));
  QCOMPARE(loadedSpy.count(), 0);

  // Its dependents do not load either, and it is not set up again.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("When loading module.*\"User\""));
  QVERIFY(!manager.loadModule("User"));
  QVERIFY(manager.loadedModuleNames().isEmpty());
  QCOMPARE(testModule(manager, "Untitled")->SetupCount, 1);

  // A new instance is tried again.
  manager.uninstantiateModule("Untitled");
  QVERIFY(manager.instantiateModule("Untitled"));
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Failed to retrieve module title"));
  QVERIFY(!manager.loadModule("Untitled"));
  // The counter belongs to the instance, so 1 here means the new object was set up once, not that
  // setup was skipped.
  QCOMPARE(testModule(manager, "Untitled")->SetupCount, 1);
}

void qOrvexModuleFactoryManagerTest::explicitModules()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  qOrvexModuleFactoryManager manager;
  manager.setAppLogic(appLogic);
  auto* factory = new qOrvexTestModuleFactory;
  factory->addModule("A", needing({ "B" }));
  factory->addModule("B");
  manager.registerFactory(factory);
  manager.registerModules();
  manager.instantiateModules();
  manager.setExplicitModules({ "A" });

  // The explicit list limits what may be asked for directly. B is refused here, yet the next call
  // loads it because A needs it, giving B, A.
  QVERIFY(!manager.loadModule("B"));
  QVERIFY(manager.loadModule("A"));
  QCOMPARE(manager.loadedModuleNames(), QStringList({ "B", "A" }));
  // Even once loaded, a module outside the explicit ones is refused at the top level.
  QVERIFY(!manager.loadModule("B"));
}

void qOrvexModuleFactoryManagerTest::loadingNeedsTheApplicationLogic()
{
  qOrvexModuleFactoryManager manager;
  auto* factory = new qOrvexTestModuleFactory;
  factory->addModule("A");
  manager.registerFactory(factory);
  manager.registerModules();
  manager.instantiateModules();
  // The expected text contains the full signature of loadModule, so changing its name or
  // parameters means changing this string too.
  QTest::ignoreMessage(QtCriticalMsg,
                       "bool qOrvexModuleFactoryManager::loadModule(const QString &, const QString "
                       "&)  failed: application logic must be set before loading modules");
  QVERIFY(!manager.loadModule("A"));
  QVERIFY(manager.loadedModuleNames().isEmpty());
}

void qOrvexModuleFactoryManagerTest::loadedModulesFollowTheScene()
{
  // The application's own module manager gets every scene the application holds.
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  qOrvexModuleFactoryManager* manager = app->moduleManager()->factoryManager();
  QCOMPARE(manager->appLogic(), app->applicationLogic());
  QCOMPARE(manager->kivoScene(), app->kivoScene());

  auto* factory = new qOrvexTestModuleFactory;
  factory->addModule("Follower");
  manager->registerFactory(factory);
  manager->registerModules();
  QVERIFY(manager->loadModules(QStringList{ "Follower" }));
  qOrvexAbstractCoreModule* module = manager->moduleInstance("Follower");
  QCOMPARE(module->kivoScene(), app->kivoScene());

  vtkNew<vtkKivoScene> scene;
  // The scene is handed on from the application to its manager, from there to the loaded module,
  // and on to the logic of that module.
  app->setKivoScene(scene);
  QCOMPARE(module->kivoScene(), scene.GetPointer());
  QCOMPARE(module->logic()->GetKivoScene(), scene.GetPointer());

  // The same scene again is still announced.
  QSignalSpy sceneSpy(manager, SIGNAL(kivoSceneChanged(vtkKivoScene*)));
  manager->setKivoScene(scene);
  QCOMPARE(sceneSpy.count(), 1);

  // This manager belongs to the application and outlives the test. Without this call Follower
  // would remain registered and loaded for whatever runs afterwards.
  manager->unregisterFactory(factory);
  QVERIFY(!manager->isLoaded("Follower"));
}

void qOrvexModuleFactoryManagerTest::moduleManager()
{
  vtkNew<vtkOrvexApplicationLogic> appLogic;
  qOrvexModuleManager moduleManager;
  qOrvexModuleFactoryManager* manager = moduleManager.factoryManager();
  QCOMPARE(manager->parent(), &moduleManager);
  manager->setAppLogic(appLogic);
  auto* factory = new qOrvexTestModuleFactory;
  factory->addModule("A", needing({ "B" }));
  factory->addModule("B");
  factory->addModule("Idle");
  manager->registerFactory(factory);
  manager->registerModules();
  manager->instantiateModules();

  QSignalSpy loadedSpy(&moduleManager, SIGNAL(moduleLoaded(QString)));
  QSignalSpy unloadingSpy(&moduleManager, SIGNAL(moduleAboutToBeUnloaded(QString)));
  QVERIFY(manager->loadModule("A"));
  QCOMPARE(firstArguments(loadedSpy), QStringList({ "B", "A" }));
  // Only loaded modules are listed, in load order, so Idle is absent although it is registered and
  // instantiated.
  QCOMPARE(moduleManager.modulesNames(), QStringList({ "B", "A" }));
  QCOMPARE(moduleManager.module("A"), manager->moduleInstance("A"));

  // A lookup that finds no loaded module returns null and explains why with two debug messages.
  // The three cases tried here differ in how far the module got: instantiated but not loaded, not
  // registered, and registered but not instantiated. Each second message lists the modules that
  // did reach the stage in question.
  QTest::ignoreMessage(QtDebugMsg, "The module \"Idle\" has not been loaded.");
  QTest::ignoreMessage(QtDebugMsg, "The following modules have been loaded: (\"B\", \"A\")");
  QVERIFY(!moduleManager.module("Idle"));
  QTest::ignoreMessage(QtDebugMsg, "The module \"Unknown\" has not been registered.");
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^The following modules have been "
                                                      "registered:"));
  QVERIFY(!moduleManager.module("Unknown"));
  manager->uninstantiateModule("Idle");
  QTest::ignoreMessage(QtDebugMsg, "The module \"Idle\" has been registered but not instantiated.");
  QTest::ignoreMessage(QtDebugMsg, QRegularExpression("^The following modules have been "
                                                      "instantiated:"));
  QVERIFY(!moduleManager.module("Idle"));

  manager->unloadModules();
  QCOMPARE(firstArguments(unloadingSpy), QStringList({ "A", "B" }));
}

void qOrvexModuleFactoryManagerTest::modulePaths()
{
  QTemporaryDir base;
  // Only folders that exist are returned, so an empty base directory gives an empty list instead
  // of candidate paths.
  QVERIFY(qOrvexModuleFactoryManager::modulePaths(base.path()).isEmpty());
  QVERIFY(QDir(base.path()).mkpath("lib/Halvane-5.5/cli-modules"));
  QCOMPARE(qOrvexModuleFactoryManager::modulePaths(base.path()),
           QStringList({ base.filePath("lib/Halvane-5.5/cli-modules") }));
  QVERIFY(QDir(base.path()).mkpath("lib/Halvane-5.5/qt-loadable-modules"));
  QVERIFY(QDir(base.path()).mkpath("lib/Halvane-5.5/qt-scripted-modules"));
  // The order is fixed and does not follow creation or the alphabet: scripted, then cli, then
  // loadable, even though the cli folder was made first.
  QCOMPARE(qOrvexModuleFactoryManager::modulePaths(base.path()),
           QStringList({ base.filePath("lib/Halvane-5.5/qt-scripted-modules"),
                         base.filePath("lib/Halvane-5.5/cli-modules"),
                         base.filePath("lib/Halvane-5.5/qt-loadable-modules") }));
}

int main(int argc, char* argv[])
{
  // The temporary directory is declared first so that it is removed only after the application is
  // destroyed. The variable is set before the application is constructed, so it is already in
  // place during construction.
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexModuleFactoryManagerTest test;
  // qExec returns the number of failed tests, or a nonzero value on other errors, so the process
  // exits with 0 only on success.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexModuleFactoryManagerTest.moc"
