// The Volumes module as the GUI application loads it from the module folder: its description,
// its place after the modules it needs, the reader, writer and subject-hierarchy plug-ins its
// set-up plugs in, and the one module object of its library.

#include "qOrvexVolumesModule.h"

#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexApplication.h"
#include "qOrvexCoreIOManager.h"
#include "qOrvexFileReader.h"
#include "qOrvexFileWriter.h"
#include "qOrvexLoadableModuleFactory.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexTestingApplications.h"

#include "vtkOrvexVolumesLogic.h"

#include <vtkKivoDiffusionTensorVolumeNode.h>
#include <vtkKivoDiffusionWeightedVolumeNode.h>
#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoVectorVolumeNode.h>

#include <QFile>
#include <QPluginLoader>
#include <QRegularExpression>
#include <QTest>

#include <vtkNew.h>
#include <vtkSmartPointer.h>

// Loads the "Volumes" module once, in initTestCase(), and lets the other slots check what that
// load left behind in objects the whole application shares: the module factory manager, the core
// IO manager and the subject-hierarchy plug-in handler. Before the load, initTestCase() stores how
// many readers and writers there were and which plug-ins were registered, and later slots compare
// against these to see what the load added. Qt Test runs initTestCase() first and skips the rest
// if it fails. The slots after it read the shared state and leave the module loaded, so they
// depend on that first step but not on one another.
class qOrvexVolumesModuleTest : public QObject
{
  Q_OBJECT

  qOrvexModuleFactoryManager* manager() const
  {
    return qOrvexApplication::application()->moduleManager()->factoryManager();
  }
  qOrvexVolumesModule* module() const
  {
    // The cast gives null for an object of another class, so checking module() in initTestCase()
    // tests the type of the loaded module as well as its presence.
    return qobject_cast<qOrvexVolumesModule*>(this->manager()->loadedModule("Volumes"));
  }

private slots:
  void initTestCase();
  void description();
  void loadedAfterColorsAndUnits();
  void readerAndWriterAreRegistered();
  void pluginsAreRegisteredInOrder();
  void pluginsClaimTheirKind_data();
  void pluginsClaimTheirKind();
  void libraryHasOneModuleObject();

private:
  // Numbers of "VolumeFile" readers and writers before the load; -1 until initTestCase() has
  // counted them.
  int ReadersBefore = -1;
  int WritersBefore = -1;
  // Names of the plug-ins registered before the load, which pluginsAreRegisteredInOrder() leaves
  // out of its list.
  QStringList PluginsBefore;
};

//----------------------------------------------------------------------------
void qOrvexVolumesModuleTest::initTestCase()
{
  // These three snapshots have to be taken before loadModules(). Taken later they would already
  // hold the module's own reader, writer and plug-ins, and the comparisons with "one more than
  // before" would fail.
  qOrvexCoreIOManager* io = qOrvexApplication::application()->coreIOManager();
  this->ReadersBefore = io->readers("VolumeFile").size();
  this->WritersBefore = io->writers("VolumeFile").size();
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin :
       qOrvexSubjectHierarchyPluginHandler::instance()->registeredPlugins())
  {
    this->PluginsBefore << plugin->name();
  }

  qOrvexModuleFactoryManager* manager = this->manager();
  // Each step builds on the one before: the manager gets a factory and a folder to search,
  // registers what it finds there, creates the module objects and then loads them.
  manager->registerFactory(new qOrvexLoadableModuleFactory);
  manager->setSearchPaths(QStringList() << HALVANE_LOADABLE_MODULES_PATH);
  manager->registerModules();
  manager->instantiateModules();
  // Just "Volumes" is asked for. Colors and Units have to come along as its dependencies, which
  // loadedAfterColorsAndUnits() checks.
  QVERIFY(manager->loadModules(QStringList() << "Volumes"));
  QVERIFY(this->module());
}

void qOrvexVolumesModuleTest::description()
{
  qOrvexVolumesModule* module = this->module();
  QCOMPARE(module->title(), QString("Volumes"));
  // One empty string, not an empty list: the module names a single category, the unnamed one.
  QCOMPARE(module->categories(), QStringList() << QString());
  QVERIFY(!module->isHidden());
  QCOMPARE(module->contributors().size(), 5);
  for (const QString& contributor : module->contributors())
  {
    // A contributor is a name, a space and one pair of parentheses at the end: "A B (C)" matches,
    // while "A B" and "A (B) (C)" do not, because no parentheses may stand inside either part.
    QVERIFY2(QRegularExpression("^[^()]+ \\([^()]+\\)$").match(contributor).hasMatch(),
             qPrintable(contributor));
  }
  // The link is taken from the module itself, so the test fixes the wording and the place of the
  // link at the end, but not its address.
  QCOMPARE(module->helpText(),
           QString("The Volumes Module is the interface for adjusting Window, Level, Threshold, "
                   "Color LUT and other parameters that control the display of volume image "
                   "data in the scene.<br>") +
             module->defaultDocumentationLink());
  const QString acknowledgement = module->acknowledgementText();
  const QRegularExpression image("<img src=\"(:/Logos/[^\"]+)\"");
  int logos = 0;
  // Each picture the text shows must exist among the Qt resources. The counter goes up in the loop
  // header after a picture has passed, so the comparison with 4 below also catches a text whose
  // image tags no longer match the pattern, where the loop would check nothing.
  for (auto it = image.globalMatch(acknowledgement); it.hasNext(); ++logos)
  {
    const QString logo = it.next().captured(1);
    QVERIFY2(QFile::exists(logo), qPrintable(logo));
  }
  QCOMPARE(logos, 4);
  QVERIFY(acknowledgement.contains("<table border=\"0\">"));
  QCOMPARE(module->dependencies(), QStringList() << "Colors"
                                                 << "Units");
  QCOMPARE(module->associatedNodeTypes(), QStringList() << "vtkKivoVolumeNode"
                                                        << "vtkKivoVolumeDisplayNode");
  QVERIFY(!module->icon().isNull());
  // Four sizes times two icons make eight resource paths, the first being
  // ":/Icons/Small/OrvexVolumes.png".
  for (const char* size : { "Small", "Medium", "Large", "XLarge" })
  {
    for (const char* icon : { "OrvexVolumes", "OrvexAddVolume" })
    {
      const QString path = QString(":/Icons/%1/%2.png").arg(size).arg(icon);
      QVERIFY2(QFile::exists(path), qPrintable(path));
    }
  }
  QVERIFY(vtkOrvexVolumesLogic::SafeDownCast(module->logic()));
}

void qOrvexVolumesModuleTest::loadedAfterColorsAndUnits()
{
  const QStringList loaded = this->manager()->loadedModuleNames();
  // These presence checks are needed before the order is compared: indexOf() gives -1 for a name
  // that is absent, and -1 is less than the index of "Volumes", so the comparison alone would
  // pass.
  QVERIFY(loaded.contains("Colors"));
  QVERIFY(loaded.contains("Units"));
  QVERIFY(loaded.indexOf("Colors") < loaded.indexOf("Volumes"));
  QVERIFY(loaded.indexOf("Units") < loaded.indexOf("Volumes"));
}

void qOrvexVolumesModuleTest::readerAndWriterAreRegistered()
{
  qOrvexCoreIOManager* io = qOrvexApplication::application()->coreIOManager();
  const QList<qOrvexFileReader*> readers = io->readers("VolumeFile");
  // Exactly one reader more than before. This also guarantees that the list is not empty when
  // last() is called below.
  QCOMPARE(readers.size(), this->ReadersBefore + 1);
  QCOMPARE(readers.last()->description(), QString("Volume"));
  // As a child of the IO manager the reader is deleted together with it, by Qt's parent ownership.
  // The writer is held to the same rule.
  QCOMPARE(readers.last()->parent(), io);
  const QList<qOrvexFileWriter*> writers = io->writers("VolumeFile");
  QCOMPARE(writers.size(), this->WritersBefore + 1);
  QCOMPARE(writers.last()->description(), QString("Volumes"));
  QCOMPARE(writers.last()->parent(), io);
}

void qOrvexVolumesModuleTest::pluginsAreRegisteredInOrder()
{
  const QStringList ours = QStringList() << "Volumes"
                                         << "LabelMaps"
                                         << "DiffusionTensorVolumes";
  QStringList added;
  for (qOrvexSubjectHierarchyAbstractPlugin* plugin :
       qOrvexSubjectHierarchyPluginHandler::instance()->registeredPlugins())
  {
    // The modules it needs register plug-ins of their own.
    if (!this->PluginsBefore.contains(plugin->name()) && ours.contains(plugin->name()))
    {
      added << plugin->name();
    }
  }
  // Comparing whole lists checks presence, order and the absence of duplicates at once. A plug-in
  // that was registered before the load is filtered out above and so fails here too.
  QCOMPARE(added, ours);
}

void qOrvexVolumesModuleTest::pluginsClaimTheirKind_data()
{
  QTest::addColumn<QString>("plugin");
  QTest::addColumn<QString>("role");
  QTest::addColumn<QString>("className");
  // What canAddNodeToSubjectHierarchy() has to answer for a node of the class. A label map gets
  // 0.5 from "Volumes" and 0.7 from "LabelMaps", so the more specific plug-in has the higher
  // claim.
  QTest::addColumn<double>("confidence");
  QTest::newRow("Volumes: scalar volume") << "Volumes"
                                          << "Scalar volume"
                                          << "vtkKivoScalarVolumeNode" << 0.5;
  QTest::newRow("Volumes: label map, a scalar volume too") << "Volumes"
                                                           << "Scalar volume"
                                                           << "vtkKivoLabelMapVolumeNode" << 0.5;
  QTest::newRow("Volumes: vector volume") << "Volumes"
                                          << "Scalar volume"
                                          << "vtkKivoVectorVolumeNode" << 0.0;
  QTest::newRow("LabelMaps: label map, over Volumes") << "LabelMaps"
                                                      << "Label map volume"
                                                      << "vtkKivoLabelMapVolumeNode" << 0.7;
  QTest::newRow("LabelMaps: scalar volume") << "LabelMaps"
                                            << "Label map volume"
                                            << "vtkKivoScalarVolumeNode" << 0.0;
  QTest::newRow("DiffusionTensorVolumes: tensor volume, over Volumes")
    << "DiffusionTensorVolumes"
    << "DTI volume"
    << "vtkKivoDiffusionTensorVolumeNode" << 0.7;
  QTest::newRow("DiffusionTensorVolumes: diffusion-weighted volume")
    << "DiffusionTensorVolumes"
    << "DTI volume"
    << "vtkKivoDiffusionWeightedVolumeNode" << 0.0;
  QTest::newRow("DiffusionTensorVolumes: model") << "DiffusionTensorVolumes"
                                                 << "DTI volume"
                                                 << "vtkKivoModelNode" << 0.0;
}

void qOrvexVolumesModuleTest::pluginsClaimTheirKind()
{
  QFETCH(QString, plugin);
  QFETCH(QString, role);
  QFETCH(QString, className);
  QFETCH(double, confidence);
  qOrvexSubjectHierarchyAbstractPlugin* found =
    qOrvexSubjectHierarchyPluginHandler::instance()->pluginByName(plugin);
  QVERIFY(found);
  QCOMPARE(found->roleForPlugin(), role);
  // The role has to be readable by name through Qt's property system too; an undeclared property
  // would give an empty string here.
  QCOMPARE(found->property("roleForPlugin").toString(), role);
  vtkKivoScene* scene = qOrvexApplication::application()->kivoScene();
  vtkSmartPointer<vtkKivoNode> node;
  // CreateNodeByClass() hands over a reference that the caller owns. TakeReference() adopts it
  // without adding another, so the node is freed when the slot ends.
  node.TakeReference(scene->CreateNodeByClass(className.toUtf8().constData()));
  QVERIFY(node);
  // The node was never added to the scene, so its class alone has to settle the answer. QCOMPARE
  // allows doubles a small relative tolerance, but against 0.0 it accepts nothing except 0.0.
  QCOMPARE(found->canAddNodeToSubjectHierarchy(node), confidence);

  // The expected message has to be announced before the call that prints it. Qt Test also fails
  // the slot if the message never comes, so this checks the report and not just silences it. The
  // "!?" lets the text end with or without an exclamation mark.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("canAddNodeToSubjectHierarchy.*: Input "
                                                         "node is nullptr!?$"));
  QCOMPARE(found->canAddNodeToSubjectHierarchy(nullptr), 0.0);
  QTest::ignoreMessage(QtCriticalMsg,
                       QRegularExpression("canOwnSubjectHierarchyItem.*: Invalid input item"));
  // 0 is the invalid item ID, so the answer is 0.0 after the message, with no data node looked up.
  QCOMPARE(found->canOwnSubjectHierarchyItem(0), 0.0);
}

void qOrvexVolumesModuleTest::libraryHasOneModuleObject()
{
  const QString library = QString(HALVANE_LOADABLE_MODULES_PATH) + "/libqOrvexVolumesModule.so";
  QPluginLoader first(library);
  // Two loaders on one file share the library's single root object, so both must return the same
  // pointer, and it must be the very module the factory manager loaded. Neither loader calls
  // unload(), so the module stays usable after they go out of scope.
  QPluginLoader second(library);
  QObject* instance = first.instance();
  QVERIFY2(instance, qPrintable(first.errorString()));
  QCOMPARE(second.instance(), instance);
  QCOMPARE(instance, static_cast<QObject*>(this->module()));
  // The class name and the interface ID are read from the metadata built into the library, not
  // from the object.
  QCOMPARE(first.metaData().value("className").toString(), QString("qOrvexVolumesModule"));
  QVERIFY(first.metaData().value("IID").toString().endsWith(
    ".modules.loadable.qOrvexLoadableModule/1.0"));
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexVolumesModuleTest>(argc, argv);
}

#include "qOrvexVolumesModuleTest.moc"
