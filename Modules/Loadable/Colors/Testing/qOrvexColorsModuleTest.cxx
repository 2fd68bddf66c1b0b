// The Colors module as the GUI application loads it from the module folder: what its set-up
// plugs into the application (colour logic, user colour folders, legend manager, reader and
// writer, the colour dialog's "Labels" page, the colour-legend plug-in).

#include "qOrvexColorsModule.h"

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

#include "qKivoColorPickerWidget.h"

#include "ctkColorDialog.h"
#include "ctkSearchBox.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSliceViewDisplayableManagerFactory.h"
#include "vtkKivoThreeDViewDisplayableManagerFactory.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexColorLogic.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSettings>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <vtkNew.h>

namespace
{
// Writes a colour table with a background entry and one named entry. The && chain keeps the order:
// the folder must exist before the file can be opened, and any failing step gives false. The QFile
// closes on return, so the content is on disk before a module reads it.
bool WriteTable(const QString& path, const QString& entryName)
{
  QFile file(path);
  return QDir().mkpath(QFileInfo(path).path()) && file.open(QIODevice::WriteOnly) &&
         file.write("# Color table file\n0 Background 0 0 0 0\n1 " + entryName.toUtf8() +
                    " 10 200 30 255\n") > 0;
}

// Gives the first colour node with exactly this name, or null. Nodes without a name are passed
// over, as a null name cannot be compared.
vtkKivoColorNode* NodeNamed(vtkKivoScene* scene, const char* name)
{
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoColorNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    if (node->GetName() && QString(node->GetName()) == name)
    {
      return vtkKivoColorNode::SafeDownCast(node);
    }
  }
  return nullptr;
}
} // namespace

// All tests share one application, one scene and one loaded module, set up once in initTestCase.
// Nodes added by one test stay for those after it, and Qt Test runs the slots in the order of
// their declaration.
class qOrvexColorsModuleTest : public QObject
{
  Q_OBJECT

  qOrvexColorsModule* module() const
  {
    // Null when the module is not loaded or has another class. The set-up checks this, and since
    // Qt Test runs no test after a failed initTestCase, the tests can use the result directly.
    return qobject_cast<qOrvexColorsModule*>(
      qOrvexApplication::application()->moduleManager()->factoryManager()->loadedModule("Colors"));
  }
  vtkOrvexColorLogic* logic() const
  {
    // Null without a module, and also when its logic is of another class.
    return this->module() ? vtkOrvexColorLogic::SafeDownCast(this->module()->logic()) : nullptr;
  }

private slots:
  void initTestCase();
  void description();
  void colorLogicIsTheApplications();
  void userColorFoldersReachTheLogic();
  void colorFoldersHoldingAColonAreSkipped();
  void legendManagerIsInBothViewFactories();
  void readerAndWriterAreRegistered();
  void userTableSavedAndReadBackIsEqual();
  void colorDialogsOpenOnTheLabelsPage();
  void colorLegendPluginIsRegistered();

private:
  // The folder is deleted with the test object, so its path stays valid for the settings and for
  // the comparisons in later tests.
  QTemporaryDir Absolute;
};

//----------------------------------------------------------------------------
void qOrvexColorsModuleTest::initTestCase()
{
  qOrvexApplication* app = qOrvexApplication::application();
  // The two tables and the setting come before the module is loaded, because its set-up hands the
  // user folders to the colour logic. One folder lies under the application's home and is stored
  // as the relative "rel", the other is stored with its absolute path.
  QVERIFY(WriteTable(app->orvexHome() + "/rel/RelTable.ctbl", "near"));
  QVERIFY(WriteTable(this->Absolute.filePath("AbsTable.ctbl"), "far"));
  app->userSettings()->setValue("QTCoreModules/Colors/ColorFilePaths",
                                QStringList() << "rel" << this->Absolute.path());

  qOrvexModuleFactoryManager* manager = app->moduleManager()->factoryManager();
  // The order matters: the factory and the search path must be known before modules are
  // registered, and registering comes before instantiating and loading.
  manager->registerFactory(new qOrvexLoadableModuleFactory);
  manager->setSearchPaths(QStringList() << HALVANE_LOADABLE_MODULES_PATH);
  manager->registerModules();
  manager->instantiateModules();
  QVERIFY(manager->loadModules(QStringList() << "Colors"));
  QVERIFY(this->module());
}

void qOrvexColorsModuleTest::description()
{
  qOrvexColorsModule* module = this->module();
  QCOMPARE(module->title(), QString("Colors"));
  QCOMPARE(module->categories(), QStringList() << "Informatics");
  QVERIFY(!module->isHidden());
  QCOMPARE(module->contributors().size(), 4);
  QVERIFY(module->helpText().startsWith("The <b>Colors Module</b> manages color look up tables"));
  QVERIFY(module->helpText().endsWith(module->defaultDocumentationLink()));
  QCOMPARE(module->associatedNodeTypes(), QStringList() << "vtkKivoColorNode");
  QVERIFY(!module->icon().isNull());
  QVERIFY(QFile::exists(":/Icons/Colors.png"));
  QVERIFY(QFile::exists(":Icons/OrvexCopyColor.png"));
}

void qOrvexColorsModuleTest::colorLogicIsTheApplications()
{
  qOrvexApplication* app = qOrvexApplication::application();
  QVERIFY(this->logic());
  // Compares pointers: the application and the module have to share one logic object, not two of
  // the same class.
  QCOMPARE(app->applicationLogic()->GetColorLogic(), this->logic());
  QCOMPARE(this->logic()->GetKivoScene(), app->kivoScene());
  // The default tables are in the application's scene.
  QVERIFY(vtkKivoColorTableNode::SafeDownCast(
    app->kivoScene()->GetNodeByID(this->logic()->GetDefaultVolumeColorNodeID())));
  QVERIFY(app->kivoScene()->GetNodeByID(this->logic()->GetDefaultLabelMapColorNodeID()));
}

void qOrvexColorsModuleTest::userColorFoldersReachTheLogic()
{
  qOrvexApplication* app = qOrvexApplication::application();
  // The folders are joined by a colon in the order of the setting, the relative one completed with
  // the home. With a home of /h and an absolute folder /t/x the result is "/h/rel:/t/x".
  QCOMPARE(QString::fromUtf8(this->logic()->GetUserColorFilePaths()),
           app->orvexHome() + "/rel:" + this->Absolute.path());
  // The nodes are found by the base names of their files. The names "near" and "far" given to
  // WriteTable belong to an entry inside each table.
  QVERIFY(NodeNamed(app->kivoScene(), "RelTable"));
  QVERIFY(NodeNamed(app->kivoScene(), "AbsTable"));
  QCOMPARE(qOrvexColorsModule::colorFilePaths(QStringList()), QString());
}

void qOrvexColorsModuleTest::colorFoldersHoldingAColonAreSkipped()
{
  qOrvexApplication* app = qOrvexApplication::application();
  // Must stand before the call that warns. The test also fails if the warning does not come. The
  // pattern expects a slash before "odd:name", so the message carries the completed path.
  QTest::ignoreMessage(QtWarningMsg,
                       QRegularExpression("colour folder \".*/odd:name\" is skipped"));
  // The colon separates folders in the joined string, so a folder holding one would be read back
  // as two. "odd:name" is dropped and "/abs" remains, without a leading separator.
  QCOMPARE(qOrvexColorsModule::colorFilePaths(QStringList() << "odd:name"
                                                            << "/abs"),
           QString("/abs"));
  QCOMPARE(qOrvexColorsModule::colorFilePaths(QStringList() << "plain"),
           app->orvexHome() + "/plain");
}

void qOrvexColorsModuleTest::legendManagerIsInBothViewFactories()
{
  // The 3D and the slice factory are separate singletons, so registering the manager with one does
  // not make it known to the other.
  QVERIFY(vtkKivoThreeDViewDisplayableManagerFactory::GetInstance()->IsDisplayableManagerRegistered(
    "vtkKivoColorLegendDisplayableManager"));
  QVERIFY(vtkKivoSliceViewDisplayableManagerFactory::GetInstance()->IsDisplayableManagerRegistered(
    "vtkKivoColorLegendDisplayableManager"));
}

void qOrvexColorsModuleTest::readerAndWriterAreRegistered()
{
  qOrvexCoreIOManager* io = qOrvexApplication::application()->coreIOManager();
  const QList<qOrvexFileReader*> readers = io->readers("ColorTableFile");
  // Checks for a double registration as well as a missing one. QCOMPARE leaves the test on
  // failure, so index 0 below is reached with one reader present.
  QCOMPARE(readers.size(), 1);
  QCOMPARE(readers[0]->description(), QString("Color"));
  // As a QObject child of the IO manager, the reader is deleted with it.
  QCOMPARE(readers[0]->parent(), io);
  const QList<qOrvexFileWriter*> writers = io->writers("ColorTableFile");
  QCOMPARE(writers.size(), 1);
  QCOMPARE(writers[0]->description(), QString("Colors"));
}

void qOrvexColorsModuleTest::userTableSavedAndReadBackIsEqual()
{
  qOrvexApplication* app = qOrvexApplication::application();
  vtkKivoScene* scene = app->kivoScene();
  vtkNew<vtkKivoColorTableNode> table;
  table->SetName("Organs");
  table->SetTypeToUser();
  // The count comes first so that the indices 0 to 2 exist when the entries are set.
  table->SetNumberOfColors(3);
  table->SetColor(0, "Background", 0.0, 0.0, 0.0, 0.0);
  table->SetColor(1, "liver", 0.8, 0.4, 0.2, 1.0);
  table->SetColor(2, "spleen", 0.2, 0.6, 1.0, 1.0);
  scene->AddNode(table);

  QTemporaryDir folder;
  const QString fileName = folder.filePath("Organs.ctbl");
  qOrvexCoreIOManager* io = app->coreIOManager();
  // The node is passed by its ID, so it has to be in the scene before it can be saved.
  QVERIFY(
    io->saveNodes("ColorTableFile", { { "nodeID", table->GetID() }, { "fileName", fileName } }));
  auto* read = vtkKivoColorTableNode::SafeDownCast(
    io->loadNodesAndGetFirst("ColorTableFile", { { "fileName", fileName } }));
  QVERIFY(read);
  // The reader must have made a node of its own; comparing the table with itself below would prove
  // nothing.
  QVERIFY(read != table.Get());
  QCOMPARE(read->GetNumberOfColors(), 3);
  for (int i = 0; i < 3; ++i)
  {
    double expected[4], actual[4];
    table->GetColor(i, expected);
    read->GetColor(i, actual);
    for (int c = 0; c < 4; ++c)
    {
      // The file holds whole numbers from 0 to 255, so rounding may move a component by up to half
      // a step, about 0.00196. The values used here fall on whole steps: 0.8 is 204, 0.4 is 102,
      // 0.2 is 51 and 0.6 is 153.
      QVERIFY(qAbs(expected[c] - actual[c]) < 0.5 / 255.0);
    }
    QCOMPARE(QString(read->GetColorName(i)), QString(table->GetColorName(i)));
  }
}

void qOrvexColorsModuleTest::colorDialogsOpenOnTheLabelsPage()
{
  vtkKivoColorNode* picked = nullptr;
  QString pageTitle;
  int openedOn = -1;
  // The function answers the dialog in place of a user. It captures the locals above by reference,
  // so it must be cleared before this test returns.
  ctkColorDialog::setAutoAnswer(
    [&](ctkColorDialog* dialog)
    {
      // The title and the current page are read before the search box is touched, so they show how
      // the dialog opened by itself.
      QTabWidget* tabs = dialog->tabWidget();
      pageTitle = tabs->tabText(tabs->count() - 1);
      openedOn = tabs->currentIndex();
      auto* picker = dialog->findChild<qKivoColorPickerWidget*>();
      if (!picker)
      {
        // Rejecting ends the dialog and leaves picked null, which the check after the call then
        // reports.
        return int(QDialog::Rejected);
      }
      picked = picker->currentColorNode();
      // As a user would: search the first named entry.
      picker->findChild<ctkSearchBox*>("SearchBox")->setText(picked->GetColorName(1));
      return int(QDialog::Accepted);
    });
  const QColor color = ctkColorDialog::getColor(Qt::white, nullptr, "Pick");
  ctkColorDialog::clearAutoAnswer();
  QCOMPARE(pageTitle, QString("Labels"));
  // Tab indices start at 0, so the dialog opened on its second page.
  QCOMPARE(openedOn, 1);
  QVERIFY(picked);
  QCOMPARE(QString(picked->GetID()), QString(this->logic()->GetDefaultLabelMapColorNodeID()));
  double rgba[4];
  picked->GetColor(1, rgba);
  // The chosen colour is expected without the entry's alpha: fromRgbF takes three components here
  // and makes the colour opaque.
  QCOMPARE(color, QColor::fromRgbF(rgba[0], rgba[1], rgba[2]));
  QCOMPARE(ctkColorDialog::getColorName(), QString(picked->GetColorName(1)));
}

void qOrvexColorsModuleTest::colorLegendPluginIsRegistered()
{
  qOrvexSubjectHierarchyAbstractPlugin* plugin =
    qOrvexSubjectHierarchyPluginHandler::instance()->pluginByName("ColorLegend");
  // The lookup uses the name that the plug-in's constructor stores in m_Name. The class is then
  // checked by its name through the meta-object, so the plug-in's header is not needed here.
  QVERIFY(plugin);
  QVERIFY(plugin->inherits("qOrvexSubjectHierarchyColorLegendPlugin"));
  // A stand-in as yet: it claims no item.
  QCOMPARE(plugin->canOwnSubjectHierarchyItem(1), 0.0);
}

// The runner supplies the GUI application that the tests reach through
// qOrvexApplication::application().
int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexColorsModuleTest>(argc, argv);
}

#include "qOrvexColorsModuleTest.moc"
