#include "vtkKivoCommandLineModuleNode.h"

#include "ModuleDescription.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace
{
ModuleParameter Parameter(const std::string& name, const std::string& tag,
                          const std::string& value = "")
{
  ModuleParameter parameter;
  parameter.SetName(name);
  parameter.SetTag(tag);
  parameter.SetDefault(value);
  return parameter;
}

/// A description with one group of the given (name, tag, value) parameters.
ModuleDescription Description(const std::string& title,
                              const std::vector<ModuleParameter>& parameters)
{
  ModuleDescription description;
  description.SetTitle(title);
  ModuleParameterGroup group;
  group.SetLabel("Parameters");
  for (const ModuleParameter& parameter : parameters)
  {
    group.AddParameter(parameter);
  }
  description.AddParameterGroup(group);
  return description;
}

/// Counts an object's events of one kind (and keeps warnings off the console).
class EventCounter
{
public:
  EventCounter(vtkObject* object, unsigned long event)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                               { ++static_cast<EventCounter*>(clientData)->Count; });
    this->Tag = object->AddObserver(event, this->Command);
  }
  ~EventCounter() { this->Object->RemoveObserver(this->Tag); }

  int Count = 0;

private:
  vtkObject* Object;
  unsigned long Tag;
  vtkNew<vtkCallbackCommand> Command;
};

/// Saves the scene to the file and reads it into a new scene that knows the node class.
vtkSmartPointer<vtkKivoScene> SaveAndRead(vtkKivoScene* scene, const QString& fileName,
                                          vtkKivoCommandLineModuleNode* prototype)
{
  vtkNew<vtkKivoMessageCollection> messages;
  if (!scene->Commit(fileName.toUtf8().constData(), messages))
  {
    return nullptr;
  }
  auto read = vtkSmartPointer<vtkKivoScene>::New();
  read->RegisterNodeClass(prototype);
  read->SetURL(fileName.toUtf8().constData());
  if (!read->Connect(messages))
  {
    return nullptr;
  }
  return read;
}
} // namespace

class vtkKivoCommandLineModuleNodeTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void registeredDescriptionIsCopied();
  void setParameterAsString_data();
  void setParameterAsString();
  void unregisteredTitleGivesAnEmptyDescription();
  void sceneFileKeepsTitleAndValues();
  void copyTakesTheDescription();
  void missingModuleNeverErasesSavedValues();
  void registerPluginParameters();
  void registryServesSeveralThreads();

private:
  vtkNew<vtkKivoCommandLineModuleNode> Prototype;
};

void vtkKivoCommandLineModuleNodeTest::initTestCase()
{
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(
    Description("Threshold", { Parameter("inputVolume", "image"),
                               Parameter("lower", "double", "10"), Parameter("upper", "double") }));
}

void vtkKivoCommandLineModuleNodeTest::registeredDescriptionIsCopied()
{
  QVERIFY(vtkKivoCommandLineModuleNode::HasRegisteredModule("Threshold"));
  QVERIFY(!vtkKivoCommandLineModuleNode::HasRegisteredModule("threshold"));
  vtkNew<vtkKivoCommandLineModuleNode> node;
  QCOMPARE(std::string(node->GetModuleTitle()), std::string());
  EventCounter modified(node, vtkCommand::ModifiedEvent);
  node->SetModuleDescription("Threshold");
  QCOMPARE(modified.Count, 1);
  QCOMPARE(std::string(node->GetModuleTitle()), std::string("Threshold"));
  QCOMPARE(node->GetParameterAsString("lower"), std::string("10"));

  // The node's values are its own, and its description is the one the run reads.
  QVERIFY(node->SetParameterAsString("lower", "20"));
  QCOMPARE(node->GetModuleDescription().GetParameterValue("lower"), std::string("20"));
  QCOMPARE(vtkKivoCommandLineModuleNode::GetRegisteredModuleDescription("Threshold")
             .GetParameterValue("lower"),
           std::string("10"));
  node->GetModuleDescription().SetParameterValue("upper", "90");
  QCOMPARE(node->GetParameterAsString("upper"), std::string("90"));

  // A registration under the same title replaces the earlier one.
  int count = vtkKivoCommandLineModuleNode::GetNumberOfRegisteredModules();
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(
    Description("Replaced", { Parameter("a", "string") }));
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(
    Description("Replaced", { Parameter("b", "string") }));
  QCOMPARE(vtkKivoCommandLineModuleNode::GetNumberOfRegisteredModules(), count + 1);
  QVERIFY(
    vtkKivoCommandLineModuleNode::GetRegisteredModuleDescription("Replaced").HasParameter("b"));
  QCOMPARE(vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(-1), std::string());
  QCOMPARE(vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(count + 1), std::string());
  std::vector<std::string> titles;
  for (int i = 0; i <= count; ++i)
  {
    titles.push_back(vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(i));
  }
  QVERIFY(std::is_sorted(titles.begin(), titles.end()));
}

void vtkKivoCommandLineModuleNodeTest::setParameterAsString_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("value");
  QTest::addColumn<bool>("changed");
  QTest::addColumn<int>("modifiedEvents");
  QTest::addColumn<QString>("readBack");
  QTest::newRow("known name, new value") << "upper"
                                         << "250.5" << true << 1 << "250.5";
  QTest::newRow("known name, same value") << "lower"
                                          << "10" << false << 0 << "10";
  QTest::newRow("known name, emptied") << "lower"
                                       << "" << true << 1 << "";
  QTest::newRow("node ID") << "inputVolume"
                           << "vtkKivoScalarVolumeNode1" << true << 1 << "vtkKivoScalarVolumeNode1";
  QTest::newRow("UTF-8 value") << "upper" << QString::fromUtf8("µm ≥ 3") << true << 1
                               << QString::fromUtf8("µm ≥ 3");
  QTest::newRow("unknown name") << "Lower"
                                << "1" << false << 0 << "";
  QTest::newRow("empty name") << ""
                              << "1" << false << 0 << "";
}

void vtkKivoCommandLineModuleNodeTest::setParameterAsString()
{
  QFETCH(QString, name);
  QFETCH(QString, value);
  QFETCH(bool, changed);
  QFETCH(int, modifiedEvents);
  QFETCH(QString, readBack);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Threshold");
  const ModuleDescription before = node->GetModuleDescription();
  EventCounter modified(node, vtkCommand::ModifiedEvent);
  QCOMPARE(node->SetParameterAsString(name.toStdString(), value.toStdString()), changed);
  QCOMPARE(modified.Count, modifiedEvents);
  QCOMPARE(QString::fromStdString(node->GetParameterAsString(name.toStdString())), readBack);
  if (!changed)
  {
    for (const char* parameter : { "inputVolume", "lower", "upper" })
    {
      QCOMPARE(node->GetParameterAsString(parameter), before.GetParameterValue(parameter));
    }
    QVERIFY(!node->GetModuleDescription().HasParameter(name.toStdString()) ||
            before.HasParameter(name.toStdString()));
  }
}

void vtkKivoCommandLineModuleNodeTest::unregisteredTitleGivesAnEmptyDescription()
{
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Threshold");
  EventCounter warnings(node, vtkCommand::WarningEvent);
  node->SetModuleDescription("No such module");
  QCOMPARE(warnings.Count, 1);
  QCOMPARE(std::string(node->GetModuleTitle()), std::string("No such module"));
  QVERIFY(node->GetModuleDescription().GetParameterGroups().empty());
  for (const char* name : { "inputVolume", "lower", "upper", "" })
  {
    QVERIFY(!node->SetParameterAsString(name, "1"));
    QCOMPARE(node->GetParameterAsString(name), std::string());
  }
  node->SetModuleDescription(static_cast<const char*>(nullptr));
  QCOMPARE(warnings.Count, 2);
  QVERIFY(node->GetModuleTitle());
  QCOMPARE(std::string(node->GetModuleTitle()), std::string());
}

void vtkKivoCommandLineModuleNodeTest::sceneFileKeepsTitleAndValues()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->RegisterNodeClass(this->Prototype);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetName("Threshold run");
  node->SetAttribute("CommandLineModule", "Threshold");
  node->SetModuleDescription("Threshold");
  node->SetParameterAsString("inputVolume", "vtkKivoScalarVolumeNode3");
  node->SetParameterAsString("upper", "a;b:c|d \"quoted\"\n2nd line");
  scene->AddNode(node);

  QString fileName = QDir(folder.path()).filePath("run.kivo");
  vtkSmartPointer<vtkKivoScene> read = SaveAndRead(scene, fileName, this->Prototype);
  QVERIFY(read);
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::ReadOnly));
  QVERIFY(file.readAll().contains("<CommandLineModule"));

  auto* copy = vtkKivoCommandLineModuleNode::SafeDownCast(read->GetNodeByID(node->GetID()));
  QVERIFY(copy);
  QCOMPARE(std::string(copy->GetName()), std::string("Threshold run"));
  QCOMPARE(std::string(copy->GetAttribute("CommandLineModule")), std::string("Threshold"));
  QCOMPARE(std::string(copy->GetModuleTitle()), std::string("Threshold"));
  for (const char* name : { "inputVolume", "lower", "upper" })
  {
    QCOMPARE(copy->GetParameterAsString(name), node->GetParameterAsString(name));
  }
  // The rest of the description comes from the registered one.
  QCOMPARE(copy->GetModuleDescription().GetParameter("inputVolume")->GetTag(),
           std::string("image"));
}

void vtkKivoCommandLineModuleNodeTest::copyTakesTheDescription()
{
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Threshold");
  node->SetParameterAsString("upper", "77");
  vtkNew<vtkKivoCommandLineModuleNode> copy;
  copy->Copy(node);
  QCOMPARE(std::string(copy->GetModuleTitle()), std::string("Threshold"));
  QCOMPARE(copy->GetParameterAsString("upper"), std::string("77"));
  copy->SetParameterAsString("upper", "78");
  QCOMPARE(node->GetParameterAsString("upper"), std::string("77"));
  QVERIFY(copy->GetModuleDescription().GetProcessInformation() !=
          node->GetModuleDescription().GetProcessInformation());
}

// A node read while its module was missing used to come back with an empty parameter set, and
// the next save wrote that over the user's values.
void vtkKivoCommandLineModuleNodeTest::missingModuleNeverErasesSavedValues()
{
  QTemporaryDir folder;
  const ModuleDescription late = Description(
    "Installed later", { Parameter("radius", "double", "1"), Parameter("mode", "string", "fast") });
  vtkNew<vtkKivoScene> scene;
  scene->RegisterNodeClass(this->Prototype);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription(late); // in use before this start, not registered now
  node->SetParameterAsString("radius", "2.5");
  scene->AddNode(node);

  // Read while the module is missing (the node warns): values kept though not parameters.
  vtkObject::GlobalWarningDisplayOff();
  vtkSmartPointer<vtkKivoScene> first =
    SaveAndRead(scene, QDir(folder.path()).filePath("first.kivo"), this->Prototype);
  vtkObject::GlobalWarningDisplayOn();
  QVERIFY(first);
  auto* missing = vtkKivoCommandLineModuleNode::SafeDownCast(first->GetNodeByID(node->GetID()));
  QVERIFY(missing);
  QCOMPARE(std::string(missing->GetModuleTitle()), std::string("Installed later"));
  QVERIFY(!missing->SetParameterAsString("radius", "9"));

  // Saved again and read once the module is back: the user's values are all there.
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(late);
  vtkSmartPointer<vtkKivoScene> second =
    SaveAndRead(first, QDir(folder.path()).filePath("second.kivo"), this->Prototype);
  QVERIFY(second);
  auto* restored = vtkKivoCommandLineModuleNode::SafeDownCast(second->GetNodeByID(node->GetID()));
  QVERIFY(restored);
  QCOMPARE(restored->GetParameterAsString("radius"), std::string("2.5"));
  QCOMPARE(restored->GetParameterAsString("mode"), std::string("fast"));

  // Choosing another module drops the values kept for the missing one.
  missing->SetModuleDescription("Threshold");
  vtkSmartPointer<vtkKivoScene> third =
    SaveAndRead(first, QDir(folder.path()).filePath("third.kivo"), this->Prototype);
  QVERIFY(third);
  auto* other = vtkKivoCommandLineModuleNode::SafeDownCast(third->GetNodeByID(node->GetID()));
  QCOMPARE(other->GetParameterAsString("radius"), std::string());
  QCOMPARE(other->GetParameterAsString("lower"), std::string("10"));
}

void vtkKivoCommandLineModuleNodeTest::registerPluginParameters()
{
  const std::vector<std::pair<std::string, std::string>> values{
    { "movingVolume", "vtkKivoScalarVolumeNode1" },
    { "fixedVolume", "vtkKivoScalarVolumeNode2" },
    { "linearTransform", "vtkKivoLinearTransformNode1" },
    { "bsplineTransform", "vtkKivoBSplineTransformNode1" },
    { "useRigid", "true" },
    { "useBSpline", "true" },
  };
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(Description(
    "General Registration",
    { Parameter("movingVolume", "image"), Parameter("fixedVolume", "image"),
      Parameter("linearTransform", "transform"), Parameter("bsplineTransform", "transform"),
      Parameter("useRigid", "boolean", "false"), Parameter("useBSpline", "boolean", "false") }));
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetAttribute("CommandLineModule", "General Registration");
  node->SetModuleDescription("General Registration");
  for (const auto& value : values)
  {
    QVERIFY2(node->SetParameterAsString(value.first, value.second), value.first.c_str());
  }
  for (const auto& value : values)
  {
    QCOMPARE(node->GetParameterAsString(value.first), value.second);
  }
}

void vtkKivoCommandLineModuleNodeTest::registryServesSeveralThreads()
{
  std::atomic<bool> done{ false };
  std::vector<std::thread> registrars;
  for (int t = 0; t < 2; ++t)
  {
    registrars.emplace_back(
      [t]
      {
        for (int i = 0; i < 300; ++i)
        {
          vtkKivoCommandLineModuleNode::RegisterModuleDescription(
            Description("Threaded " + std::to_string(t) + "-" + std::to_string(i),
                        { Parameter("x", "string") }));
        }
      });
  }
  std::thread reader(
    [&done]
    {
      while (!done)
      {
        int count = vtkKivoCommandLineModuleNode::GetNumberOfRegisteredModules();
        vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(count - 1);
        vtkKivoCommandLineModuleNode::GetRegisteredModuleDescription("Threaded 0-0");
      }
    });
  for (std::thread& registrar : registrars)
  {
    registrar.join();
  }
  done = true;
  reader.join();
  for (int t = 0; t < 2; ++t)
  {
    QVERIFY(
      vtkKivoCommandLineModuleNode::HasRegisteredModule("Threaded " + std::to_string(t) + "-299"));
  }
}

QTEST_GUILESS_MAIN(vtkKivoCommandLineModuleNodeTest)
#include "vtkKivoCommandLineModuleNodeTest.moc"
