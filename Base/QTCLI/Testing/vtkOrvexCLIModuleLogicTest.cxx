// Runs of command-line module nodes in the core application: its scene, its application logic
// with the processing thread, and the test modules as real child processes and in-process calls.

#include "vtkOrvexCLIModuleLogic.h"

#include "ModuleDescription.h"
#include "ModuleDescriptionParser.h"
#include "qOrvexCoreApplication.h"
#include "vtkKivoCommandLineModuleNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexApplicationLogic.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class vtkOrvexCLIModuleLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void newLogicHasItsSettingsAndCreatesNodes();

private:
  static ModuleDescription readDescription(const QString& xmlFile);
  vtkKivoScene* Scene = nullptr;
  vtkOrvexApplicationLogic* ApplicationLogic = nullptr;
};

//----------------------------------------------------------------------------
ModuleDescription vtkOrvexCLIModuleLogicTest::readDescription(const QString& xmlFile)
{
  QFile file(xmlFile);
  ModuleDescription description;
  if (!file.open(QIODevice::ReadOnly))
  {
    return description;
  }
  ModuleDescriptionParser parser;
  parser.Parse(file.readAll().toStdString(), description);
  return description;
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::initTestCase()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  QVERIFY(application);
  this->Scene = application->kivoScene();
  this->ApplicationLogic = application->applicationLogic();
  QVERIFY(this->Scene);
  QVERIFY(this->ApplicationLogic);
}

//----------------------------------------------------------------------------
void vtkOrvexCLIModuleLogicTest::newLogicHasItsSettingsAndCreatesNodes()
{
  vtkNew<vtkOrvexCLIModuleLogic> logic;
  QVERIFY(logic->IsA("vtkOrvexModuleLogic"));
  QCOMPARE(logic->GetDeleteTemporaryFiles(), 1);
  QCOMPARE(logic->GetAllowInMemoryTransfer(), 1);
  QCOMPARE(logic->GetRedirectModuleStreams(), 1);

  // Without a scene there is nothing to create nodes in.
  QVERIFY(!logic->CreateNode());
  QVERIFY(!logic->CreateNodeInScene());

  const vtkMTimeType before = logic->GetMTime();
  logic->SetAllowInMemoryTransfer(0);
  QCOMPARE(logic->GetAllowInMemoryTransfer(), 0);
  QCOMPARE(logic->GetMTime(), before);
  logic->DeleteTemporaryFilesOff();
  QCOMPARE(logic->GetDeleteTemporaryFiles(), 0);
  QVERIFY(logic->GetMTime() > before);
  const vtkMTimeType afterChange = logic->GetMTime();
  logic->DeleteTemporaryFilesOff();
  QCOMPARE(logic->GetMTime(), afterChange);
  logic->RedirectModuleStreamsOff();
  QCOMPARE(logic->GetRedirectModuleStreams(), 0);

  ModuleDescription description = readDescription(TESTTHRESHOLD_XML);
  QCOMPARE(QString::fromStdString(description.GetTitle()), QString("Test Threshold"));
  logic->SetDefaultModuleDescription(description);
  logic->SetDefaultParameterValue("threshold", "2.5");
  QCOMPARE(logic->GetDefaultParameterValue("threshold"), std::string("2.5"));
  QCOMPARE(logic->GetDefaultModuleDescription().GetParameterValue("threshold"), std::string("2.5"));

  logic->SetKivoScene(this->Scene);
  vtkSmartPointer<vtkKivoCommandLineModuleNode> node;
  node.TakeReference(logic->CreateNode());
  QVERIFY(node);
  QVERIFY(!node->GetScene());
  QCOMPARE(QString(node->GetName()), QString("Test Threshold"));
  QCOMPARE(node->GetParameterAsString("threshold"), std::string("2.5"));

  vtkKivoCommandLineModuleNode* inScene = logic->CreateNodeInScene();
  QVERIFY(inScene);
  QCOMPARE(inScene->GetScene(), this->Scene);
  QCOMPARE(inScene->GetReferenceCount(), 1);
  vtkSmartPointer<vtkKivoCommandLineModuleNode> second;
  second.TakeReference(logic->CreateNode());
  QVERIFY(QString(second->GetName()) != QString(inScene->GetName()));
  this->Scene->RemoveNode(inScene);
}

//----------------------------------------------------------------------------
int main(int argc, char* argv[])
{
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexCoreApplication application(argc, argv);
  vtkOrvexCLIModuleLogicTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "vtkOrvexCLIModuleLogicTest.moc"
