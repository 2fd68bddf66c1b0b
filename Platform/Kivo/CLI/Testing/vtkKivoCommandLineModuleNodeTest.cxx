/*
 * Qt Test program that checks a command line module node without running any module. Static
 * registrations fill a registry of module descriptions shared by the whole process, nodes take
 * their own copy by title, and the tests then change values, states and settings on that copy.
 * Most checks pair a return value or a read-back with the number of events the node sent, which a
 * small observer class counts. Scene round trips go through one helper that saves to a temporary
 * folder and reads into a fresh scene. Registrations stay for the rest of the process, so titles
 * made up in one test are visible to later ones.
 */
#include "vtkKivoCommandLineModuleNode.h"

#include "ModuleDescription.h"
#include "halvaneVTKOutputRecorder.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <clocale>
#include <cstdio>
#include <locale>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The default given here is also the starting value: a node that takes a description with "lower"
// defaulting to "10" returns "10" before anything is written.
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
  // The observer goes on last, once the command has its client data and callback, so an event can
  // never reach a half set up command. VTK hands a warning to an observer of WarningEvent instead
  // of printing it, which is how watching that event keeps the console quiet.
  EventCounter(vtkObject* object, unsigned long event)
    : Object(object)
  {
    // The callback finds its counter through this address, so the counter has to stay where it was
    // built.
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<EventCounter*>(clientData);
        ++self->Count;
        // Tells events sent with data from those sent without. The auto-run tests use it to check
        // that a fresh request carries null call data.
        self->NonNullCallData += callData ? 1 : 0;
      });
    this->Tag = object->AddObserver(event, this->Command);
  }
  ~EventCounter() { this->Object->RemoveObserver(this->Tag); }

  int Count = 0;
  int NonNullCallData = 0;

private:
  vtkObject* Object;
  unsigned long Tag;
  vtkNew<vtkCallbackCommand> Command;
};

// The channel matters to the node: a volume named by an "input" parameter is observed for changes,
// one named by an "output" parameter is not.
ModuleParameter NodeParameter(const std::string& name, const std::string& channel)
{
  ModuleParameter parameter = Parameter(name, "image");
  parameter.SetChannel(channel);
  return parameter;
}

/// Switches the process's number format (C and C++) to German, with its decimal comma, while it
/// lives. When the system has no German locale installed, one is compiled from the system's
/// locale sources into a folder of its own.
class GermanNumbers
{
public:
  // Every failure returns early with Active still false and a Reason to show. The object is
  // complete even then, so the destructor runs and undoes whatever had already been changed.
  GermanNumbers()
    : PreviousC(std::setlocale(LC_NUMERIC, nullptr))
  {
    const char* name = "de_DE.UTF-8";
    if (!std::setlocale(LC_NUMERIC, name))
    {
      if (!this->Folder.isValid())
      {
        this->Reason = "no temporary folder for a German locale";
        return;
      }
      QProcess localedef;
      // The option -c writes the locale even when localedef has warnings, and the last argument is
      // a path, so the result lands in the temporary folder and needs no rights on the system's
      // locale directory.
      localedef.start("localedef", { "-c", "-i", "de_DE", "-f", "UTF-8",
                                     QDir(this->Folder.path()).filePath(name) });
      // A program that is not there, a timeout of five minutes or a crash ends the attempt. The
      // exit code is not consulted, as localedef can report nonzero for warnings alone; the
      // setlocale call below decides whether the locale is usable.
      if (!localedef.waitForFinished(300000) || localedef.exitStatus() != QProcess::NormalExit)
      {
        this->Reason = "no German locale installed, and localedef cannot build one";
        return;
      }
      // Read before it is overwritten. An unset variable comes back as a null QByteArray, and the
      // destructor relies on that to tell unset from set but empty.
      this->PreviousLocalePath = qgetenv("LOCPATH");
      this->LocalePathSet = true;
      // The C library looks for compiled locales in this folder from here on, so the second
      // setlocale can find the one just built.
      qputenv("LOCPATH", this->Folder.path().toLocal8Bit());
      if (!std::setlocale(LC_NUMERIC, name))
      {
        this->Reason = "no German locale installed, and none could be built (is the locales "
                       "package with its sources missing?)";
        return;
      }
    }
    try
    {
      // Takes only the numeric category from the German locale and the rest from the current
      // global one. Streams created afterwards use it, while printf follows the C locale set
      // above. The constructor throws when the name is unknown, and PreviousCxx then still holds
      // the locale from before.
      this->PreviousCxx =
        std::locale::global(std::locale(std::locale(), name, std::locale::numeric));
    }
    catch (const std::runtime_error&)
    {
      this->Reason = "the C++ library does not find the German locale";
      return;
    }
    // Proof that the locale is German: C formatting now writes a comma.
    char text[16];
    std::snprintf(text, sizeof(text), "%g", 0.5);
    this->Active = std::string(text) == "0,5";
    if (!this->Active)
    {
      this->Reason = "the German locale does not write a decimal comma";
    }
  }
  // The body runs before the members are destroyed, so both locales and the variable are back in
  // place before Folder deletes the compiled locale files.
  ~GermanNumbers()
  {
    std::setlocale(LC_NUMERIC, this->PreviousC.c_str());
    std::locale::global(this->PreviousCxx);
    if (this->LocalePathSet)
    {
      if (this->PreviousLocalePath.isNull())
      {
        qunsetenv("LOCPATH");
      }
      else
      {
        qputenv("LOCPATH", this->PreviousLocalePath);
      }
    }
  }

  // Tests must look at this before relying on the decimal comma, and skip with Reason when it is
  // false.
  bool Active = false;
  QString Reason;

private:
  std::string PreviousC;
  std::locale PreviousCxx = std::locale();
  QTemporaryDir Folder;
  QByteArray PreviousLocalePath;
  // True only after LOCPATH was replaced, so a run that found an installed German locale leaves
  // the environment alone.
  bool LocalePathSet = false;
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
  // Has to come before Connect: the new scene creates nodes from the classes it knows, and this
  // one starts without the module node class.
  read->RegisterNodeClass(prototype);
  read->SetURL(fileName.toUtf8().constData());
  if (!read->Connect(messages))
  {
    return nullptr;
  }
  return read;
}
} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot ending in _data fills
// the table for the slot of the same name, which then runs once for each row.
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
  void statuses_data();
  void statuses();
  void cancel_data();
  void cancel();
  void textsAreReadWhileAWorkerWritesThem();
  void continuousOutputCounts();
  void typedSetters_data();
  void typedSetters();
  void numbersIgnoreTheGermanLocale();
  void nodeSetter();
  void batchOfWritesGivesOneModified();
  void autoRunSettings();
  void autoRunOnParameterChange_data();
  void autoRunOnParameterChange();
  void autoRunOnInputEvents_data();
  void autoRunOnInputEvents();
  void inputObservationFollowsTheValueAndTheScene();
  void copyAndSceneFileKeepAutoRunSettings();
  void readParameterFile();

private:
  // The instance given to scenes when they register the node class. It is a member so that it
  // lives as long as the test object, and the tests do not change it.
  vtkNew<vtkKivoCommandLineModuleNode> Prototype;
};

// Runs once before the other slots, which take "Threshold" and "Smooth" as given. "Threshold" has
// one empty value, "upper", and one filled, "lower"; "Smooth" has two inputs, two outputs and one
// value for each typed setter, so changing a default here can turn an expected change into none.
void vtkKivoCommandLineModuleNodeTest::initTestCase()
{
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(
    Description("Threshold", { Parameter("inputVolume", "image"),
                               Parameter("lower", "double", "10"), Parameter("upper", "double") }));
  // An output that is a number and not a node, for the test that reads returned results from a
  // file.
  ModuleParameter count = Parameter("count", "integer");
  count.SetChannel("output");
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(Description(
    "Smooth", { NodeParameter("inputVolume", "input"), NodeParameter("maskVolume", "input"),
                NodeParameter("outputVolume", "output"), Parameter("radius", "double", "1"),
                Parameter("iterations", "integer", "5"), Parameter("exact", "boolean", "false"),
                Parameter("mode", "string-enumeration", "Fast"), count }));
}

void vtkKivoCommandLineModuleNodeTest::registeredDescriptionIsCopied()
{
  QVERIFY(vtkKivoCommandLineModuleNode::HasRegisteredModule("Threshold"));
  // Titles are matched with their case.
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
  // Reads through the description to show that the setter and the description share one store; the
  // write to "upper" further down checks the opposite direction.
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
  // Two registrations under one title add one entry, and the second description wins: it has "b".
  QCOMPARE(vtkKivoCommandLineModuleNode::GetNumberOfRegisteredModules(), count + 1);
  QVERIFY(
    vtkKivoCommandLineModuleNode::GetRegisteredModuleDescription("Replaced").HasParameter("b"));
  QCOMPARE(vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(-1), std::string());
  // With count + 1 titles the valid indexes run from 0 to count, so this is the first one past the
  // end. Both ends give an empty title rather than a failure.
  QCOMPARE(vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(count + 1), std::string());
  std::vector<std::string> titles;
  for (int i = 0; i <= count; ++i)
  {
    titles.push_back(vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(i));
  }
  // Index order is title order, so a new registration can shift the index of titles that sort
  // after it.
  QVERIFY(std::is_sorted(titles.begin(), titles.end()));
}

// The column "changed" is the setter's return value and "modifiedEvents" the events it sends. They
// go together: a write counts only when the name exists and the text differs, so "10" on "lower"
// gives false and 0, while "" gives true and 1.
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
  // Differs from "lower" only in case and is refused. Reading an unknown name gives an empty
  // string.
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
  // A copy by value, taken before the write, to compare with afterwards.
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
    // A refused write must not add a parameter under the new name. The row with the same value
    // passes through the second half, as "lower" was there before.
    QVERIFY(!node->GetModuleDescription().HasParameter(name.toStdString()) ||
            before.HasParameter(name.toStdString()));
  }
}

// A node keeps the title it was given even when nothing is registered under it, but the parameters
// of its earlier module are gone, so every write is refused and every read is empty.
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
  // The cast gives the null pointer the type const char*, so the call resolves like the ones with
  // a literal title.
  node->SetModuleDescription(static_cast<const char*>(nullptr));
  QCOMPARE(warnings.Count, 2);
  // Checked first because building a std::string from a null pointer is undefined. A null title is
  // stored as an empty one and warns like any unregistered title.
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
  // Separators, quotes, a pipe and a line break are characters a file format may have to escape.
  // The comparison after reading fails if one of them is lost or splits the value.
  node->SetParameterAsString("upper", "a;b:c|d \"quoted\"\n2nd line");
  scene->AddNode(node);

  QString fileName = QDir(folder.path()).filePath("run.kivo");
  vtkSmartPointer<vtkKivoScene> read = SaveAndRead(scene, fileName, this->Prototype);
  QVERIFY(read);
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::ReadOnly));
  // Pins the element name in the file, since files already saved under it could not be read if it
  // changed.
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

// Writes to the copy after copying and then looks at the source, which would show "78" if the two
// shared their values.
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
  // Cancel raises the Abort flag in the process information, so two nodes sharing one object would
  // be aborted together.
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
  // The kept values are not parameters. The node has no description to check a name against, so it
  // refuses the write and the saved "2.5" stays as it was.
  QVERIFY(!missing->SetParameterAsString("radius", "9"));

  // Saved again and read once the module is back: the user's values are all there.
  vtkKivoCommandLineModuleNode::RegisterModuleDescription(late);
  // Saves the scene that was read without the module, so "2.5" has to pass through a node that
  // could not use it.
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

// Both booleans start as "false" and the node parameters start empty, so each write is a real
// change and has to return true.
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
  // A second pass, after all writes, would also notice a write that disturbed an earlier value.
  for (const auto& value : values)
  {
    QCOMPARE(node->GetParameterAsString(value.first), value.second);
  }
}

// Two threads add 300 titles each while a third one reads by index and by title. The results of
// the reads are not checked; the reads are there to overlap with the writes, and the registry has
// to serve them without crashing.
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
        // The count may be out of date by the time of this call, as titles are added in between.
        vtkKivoCommandLineModuleNode::GetRegisteredModuleTitle(count - 1);
        vtkKivoCommandLineModuleNode::GetRegisteredModuleDescription("Threaded 0-0");
      }
    });
  for (std::thread& registrar : registrars)
  {
    registrar.join();
  }
  // Set only after both writers are joined, so reading covers all of the writing. The reader loops
  // until it sees this, so joining it earlier would wait forever.
  done = true;
  reader.join();
  // The index i ends at 299, so each writer's last title shows that its whole loop got through.
  for (int t = 0; t < 2; ++t)
  {
    QVERIFY(
      vtkKivoCommandLineModuleNode::HasRegisteredModule("Threaded " + std::to_string(t) + "-299"));
  }
}

// The numbers are written out so that a renumbered status fails here. Scheduled, Running and
// Cancelling are busy; Completing no longer is.
void vtkKivoCommandLineModuleNodeTest::statuses_data()
{
  QTest::addColumn<int>("status");
  QTest::addColumn<bool>("busy");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("display");
  QTest::newRow("idle") << 0 << false << "Idle"
                        << "Idle";
  QTest::newRow("scheduled") << 1 << true << "Scheduled"
                             << "Scheduled";
  QTest::newRow("running") << 2 << true << "Running"
                           << "Running";
  QTest::newRow("cancelling") << 4 << true << "Cancelling"
                              << "Cancelling";
  QTest::newRow("cancelled") << 8 << false << "Cancelled"
                             << "Cancelled";
  QTest::newRow("completing") << 16 << false << "Completing"
                              << "Completing";
  QTest::newRow("completed") << 32 << false << "Completed"
                             << "Completed";
  // 96 is 32 plus 64, so the value for Completed is contained in it.
  QTest::newRow("completed with errors") << 96 << false << "CompletedWithErrors"
                                         << "Completed with errors";
  // 3 is 1 plus 2 and names no status. It is also not busy, so a plain bit test against the busy
  // statuses would fail this row.
  QTest::newRow("no such status") << 3 << false << "Unknown"
                                  << "Unknown";
}

void vtkKivoCommandLineModuleNodeTest::statuses()
{
  QFETCH(int, status);
  QFETCH(bool, busy);
  QFETCH(QString, name);
  QFETCH(QString, display);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  QCOMPARE(node->GetStatus(), int(vtkKivoCommandLineModuleNode::Idle));
  EventCounter modified(node, vtkCommand::ModifiedEvent);
  // As a run sets it on its own thread: no event.
  node->SetStatus(status, false);
  QCOMPARE(modified.Count, 0);
  QCOMPARE(node->GetStatus(), status);
  QCOMPARE(node->IsBusy(), busy);
  QCOMPARE(QString(node->GetStatusString()), name);
  QCOMPARE(QString(node->GetDisplayableStatusString()), display);
  node->SetStatus(status);
  QCOMPARE(modified.Count, 0); // unchanged
  // Picks a status that differs from the current one in every row: 2 when the node is idle, 0
  // otherwise. That makes it exactly one change.
  node->SetStatus(status == 0 ? 2 : 0);
  QCOMPARE(modified.Count, 1);
}

// Only a scheduled or running node reacts. The row that is already cancelling expects no Abort,
// because the test puts the status there directly and Cancel then does nothing.
void vtkKivoCommandLineModuleNodeTest::cancel_data()
{
  QTest::addColumn<int>("status");
  QTest::addColumn<int>("after");
  QTest::addColumn<int>("modifiedEvents");
  QTest::addColumn<int>("abort");
  QTest::newRow("running node") << 2 << 4 << 1 << 1;
  QTest::newRow("scheduled node") << 1 << 4 << 1 << 1;
  QTest::newRow("idle node") << 0 << 0 << 0 << 0;
  QTest::newRow("already cancelling") << 4 << 4 << 0 << 0;
  QTest::newRow("completing node") << 16 << 16 << 0 << 0;
  QTest::newRow("completed with errors") << 96 << 96 << 0 << 0;
}

void vtkKivoCommandLineModuleNodeTest::cancel()
{
  QFETCH(int, status);
  QFETCH(int, after);
  QFETCH(int, modifiedEvents);
  QFETCH(int, abort);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Threshold");
  // Puts the node into the state without an event; the counter comes afterwards, so it sees what
  // Cancel sends and nothing else.
  node->SetStatus(status, false);
  EventCounter modified(node, vtkCommand::ModifiedEvent);
  node->Cancel();
  QCOMPARE(node->GetStatus(), after);
  QCOMPARE(modified.Count, modifiedEvents);
  QCOMPARE(int(node->GetModuleDescription().GetProcessInformation()->Abort), abort);
}

// A worker writes texts and status without events while this thread reads them. Each value read
// must be one that was written as a whole, or the starting value; the three reads are not taken as
// one snapshot and need not belong to the same pass.
void vtkKivoCommandLineModuleNodeTest::textsAreReadWhileAWorkerWritesThem()
{
  vtkNew<vtkKivoCommandLineModuleNode> node;
  EventCounter modified(node, vtkCommand::ModifiedEvent);
  // Long enough that a torn read would show.
  const std::vector<std::string> outputs{ std::string(4000, 'a'), std::string(300, 'b'),
                                          std::string(9000, 'c') };
  const std::vector<std::string> errors{ std::string(5000, 'x'), std::string(), "y" };
  std::atomic<bool> done{ false };
  std::thread worker(
    [&]
    {
      for (int i = 0; i < 20000; ++i)
      {
        // The false keeps the node from sending Modified, whose observers would run on the worker
        // thread.
        node->SetOutputText(outputs[i % 3], false);
        node->SetErrorText(errors[i % 3], false);
        node->SetStatus(i % 2 ? 2 : 16, false);
      }
      done = true;
    });
  int reads = 0;
  // Collected here and checked after the join. A failing QVERIFY returns at once, and destroying a
  // thread that is not joined ends the process.
  bool whole = true;
  // The second condition guarantees at least one read when the worker finishes before this loop
  // starts.
  while (!done || reads == 0)
  {
    const std::string output = node->GetOutputText();
    const std::string error = node->GetErrorText();
    const int status = node->GetStatus();
    // An empty output and status 0 are what the node holds before the first write. An empty error
    // needs no case of its own, as it is among the written texts.
    whole = whole && (output.empty() || std::count(outputs.begin(), outputs.end(), output)) &&
            std::count(errors.begin(), errors.end(), error) &&
            (status == 0 || status == 2 || status == 16);
    ++reads;
  }
  worker.join();
  QVERIFY(whole);
  QCOMPARE(modified.Count, 0);
  // 19999 % 3 is 1, so the last texts are the 300 letters b and the empty error.
  QCOMPARE(node->GetOutputText(), outputs[19999 % 3]);
  QCOMPARE(node->GetErrorText(), errors[19999 % 3]);

  // On the GUI thread with modify: one event per change.
  node->SetOutputText("done");
  node->SetOutputText("done");
  node->SetErrorText("warning: slow");
  // The first "done" and the error text are changes; the repeated "done" is not.
  QCOMPARE(modified.Count, 2);
}

// Requests nest: two starts and one end leave the updates on, the second end turns them off.
void vtkKivoCommandLineModuleNodeTest::continuousOutputCounts()
{
  vtkNew<vtkKivoCommandLineModuleNode> node;
  QVERIFY(!node->IsContinuousOutputUpdate());
  node->StartContinuousOutputUpdate();
  node->StartContinuousOutputUpdate();
  node->EndContinuousOutputUpdate();
  QVERIFY(node->IsContinuousOutputUpdate());
  node->EndContinuousOutputUpdate();
  QVERIFY(!node->IsContinuousOutputUpdate());
  // An extra end never takes the count below zero.
  node->EndContinuousOutputUpdate();
  node->StartContinuousOutputUpdate();
  QVERIFY(node->IsContinuousOutputUpdate());
}

// One double column carries the numbers for all three setters, and "kind" picks the setter. The
// texts have no more digits than needed to read the number back: a third takes sixteen, 3.0 takes
// one and no decimal point.
void vtkKivoCommandLineModuleNodeTest::typedSetters_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<double>("number");
  QTest::addColumn<QString>("text");
  QTest::newRow("integer") << "int" << 3.0 << "3";
  QTest::newRow("negative integer") << "int" << -12.0 << "-12";
  QTest::newRow("tenth") << "double" << 0.1 << "0.1";
  QTest::newRow("whole double") << "double" << 3.0 << "3";
  QTest::newRow("third") << "double" << 1.0 / 3.0 << "0.3333333333333333";
  QTest::newRow("small double") << "double" << -2.5e-7 << "-2.5e-07";
  QTest::newRow("true") << "bool" << 1.0 << "true";
  QTest::newRow("false") << "bool" << 0.0 << "false";
}

void vtkKivoCommandLineModuleNodeTest::typedSetters()
{
  QFETCH(QString, kind);
  QFETCH(double, number);
  QFETCH(QString, text);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  // None of the rows writes this text, so the typed write is a change in each of them and has to
  // return true.
  node->SetParameterAsString("radius", "initial");
  bool changed = false;
  if (kind == "int")
  {
    // "radius" is tagged "double" and still takes the integer and the boolean: the setters go by
    // name and do not check the tag.
    changed = node->SetParameterAsInt("radius", static_cast<int>(number));
    QVERIFY(!node->SetParameterAsInt("unknown", 1));
  }
  else if (kind == "double")
  {
    changed = node->SetParameterAsDouble("radius", number);
    QVERIFY(!node->SetParameterAsDouble("unknown", 1.0));
    // The text reads back as the same number.
    QCOMPARE(std::stod(node->GetParameterAsString("radius")), number);
  }
  else
  {
    changed = node->SetParameterAsBool("radius", number != 0.0);
    QVERIFY(!node->SetParameterAsBool("unknown", true));
  }
  QVERIFY(changed);
  // The exact text is the strict check, since QCOMPARE on doubles accepts a tiny relative
  // difference.
  QCOMPARE(QString::fromStdString(node->GetParameterAsString("radius")), text);
}

// Qt applications take the user's locale for C formatting; with a German one, numbers written
// through printf or streams get a decimal comma that no module reads back as the same value.
void vtkKivoCommandLineModuleNodeTest::numbersIgnoreTheGermanLocale()
{
  // Declared first so that it outlives the node and restores the number format on every way out,
  // including the skip and a failed check.
  GermanNumbers german;
  if (!german.Active)
  {
    QSKIP(qPrintable(german.Reason));
  }
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  QVERIFY(node->SetParameterAsDouble("radius", 0.1));
  QCOMPARE(node->GetParameterAsString("radius"), std::string("0.1"));
  // Seven digits before the point also show digit grouping, which a German stream would write as
  // 1.234.567,25, and the rounding to six digits that a plain %g does.
  QVERIFY(node->SetParameterAsDouble("radius", 1234567.25));
  QCOMPARE(node->GetParameterAsString("radius"), std::string("1234567.25"));
  QVERIFY(node->SetParameterAsInt("iterations", 1234567));
  QCOMPARE(node->GetParameterAsString("iterations"), std::string("1234567"));
}

// The parameter stores the node's ID as text, so the volume is put into a scene first to get one.
// A null node empties the value, and setting the same node again counts as no change.
void vtkKivoCommandLineModuleNodeTest::nodeSetter()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScalarVolumeNode> volume;
  scene->AddNode(volume);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  QVERIFY(node->SetParameterAsNode("outputVolume", volume));
  QCOMPARE(node->GetParameterAsString("outputVolume"), std::string(volume->GetID()));
  QVERIFY(!node->SetParameterAsNode("outputVolume", volume));
  QVERIFY(node->SetParameterAsNode("outputVolume", nullptr));
  QCOMPARE(node->GetParameterAsString("outputVolume"), std::string());
  QVERIFY(!node->SetParameterAsNode("unknown", volume));
}

void vtkKivoCommandLineModuleNodeTest::batchOfWritesGivesOneModified()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScalarVolumeNode> volume;
  scene->AddNode(volume);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  node->SetAutoRun(true);
  EventCounter modified(node, vtkCommand::ModifiedEvent);
  EventCounter autoRuns(node, vtkKivoCommandLineModuleNode::AutoRunEvent);
  // The returned state has to go back into EndModify, so that an inner batch does not release the
  // events of an outer one.
  const int wasModifying = node->StartModify();
  QVERIFY(node->SetParameterAsString("mode", "Exact"));
  QVERIFY(node->SetParameterAsInt("iterations", 9));
  QVERIFY(node->SetParameterAsDouble("radius", 2.5));
  QVERIFY(node->SetParameterAsBool("exact", true));
  QVERIFY(node->SetParameterAsNode("outputVolume", volume));
  // Both Modified and the auto-run request wait for the end of the batch, so five changed
  // parameters ask for one run instead of five.
  QCOMPARE(modified.Count, 0);
  QCOMPARE(autoRuns.Count, 0);
  node->EndModify(wasModifying);
  QCOMPARE(modified.Count, 1);
  QCOMPARE(autoRuns.Count, 1);
  QCOMPARE(node->GetParameterAsString("iterations"), std::string("9"));
}

// Each setter is called twice with the same value, so three settings give three events and not
// six.
void vtkKivoCommandLineModuleNodeTest::autoRunSettings()
{
  vtkNew<vtkKivoCommandLineModuleNode> node;
  QVERIFY(!node->GetAutoRun());
  // The default holds the bits 0x10 and 0x20, which the tests below tie to changed parameters and
  // modified inputs, but not 0x40 for other input events.
  QCOMPARE(node->GetAutoRunMode(), 0x31);
  QCOMPARE(node->GetAutoRunDelay(), 1000u);
  EventCounter modified(node, vtkCommand::ModifiedEvent);
  EventCounter autoRuns(node, vtkKivoCommandLineModuleNode::AutoRunEvent);
  node->SetAutoRun(true); // switching on asks for no run
  node->SetAutoRun(true);
  node->SetAutoRunMode(0x41);
  node->SetAutoRunMode(0x41);
  node->SetAutoRunDelay(250);
  node->SetAutoRunDelay(250);
  QCOMPARE(modified.Count, 3);
  QCOMPARE(autoRuns.Count, 0);
  QVERIFY(node->GetAutoRun());
  QCOMPARE(node->GetAutoRunMode(), 0x41);
  QCOMPARE(node->GetAutoRunDelay(), 250u);
}

// The bit 0x10 decides: it is in 0x10 and 0x31 and missing from 0x60. With auto-run off the mode
// does not matter.
void vtkKivoCommandLineModuleNodeTest::autoRunOnParameterChange_data()
{
  QTest::addColumn<bool>("autoRun");
  QTest::addColumn<int>("mode");
  QTest::addColumn<int>("requests");
  QTest::newRow("on, changed parameter") << true << 0x10 << 1;
  QTest::newRow("on, default mode") << true << 0x31 << 1;
  QTest::newRow("on, input events only") << true << 0x60 << 0;
  QTest::newRow("off") << false << 0x31 << 0;
}

void vtkKivoCommandLineModuleNodeTest::autoRunOnParameterChange()
{
  QFETCH(bool, autoRun);
  QFETCH(int, mode);
  QFETCH(int, requests);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  node->SetAutoRun(autoRun);
  node->SetAutoRunMode(mode);
  // Attached after the settings, so that only the parameter writes below are counted.
  EventCounter autoRuns(node, vtkKivoCommandLineModuleNode::AutoRunEvent);
  const vtkMTimeType stamp = node->GetParameterMTime();
  QVERIFY(node->SetParameterAsDouble("radius", 4));
  QCOMPARE(autoRuns.Count, requests);
  QCOMPARE(autoRuns.NonNullCallData, 0); // a fresh request carries no time
  // The stamp moves in every row, also with auto-run off or the bit missing: it records the
  // change, whether or not a run is asked for.
  QVERIFY(node->GetParameterMTime() > stamp);

  // An unchanged value is no change.
  const vtkMTimeType changed = node->GetParameterMTime();
  // The number gives the same text as before, so there is no request and the stamp stays equal,
  // not merely close.
  QVERIFY(!node->SetParameterAsDouble("radius", 4));
  QCOMPARE(autoRuns.Count, requests);
  QCOMPARE(node->GetParameterMTime(), changed);
  QVERIFY(node->SetParameterAsDouble("radius", 5));
  QVERIFY(node->GetParameterMTime() > changed);
}

// "requests" and "stamped" differ on purpose. An event from an input moves the input stamp
// whatever the mode says, and the mode and the switch only decide about the request. For example,
// 0x50 lacks 0x20, so a modified input gives 0 requests and still a new stamp.
void vtkKivoCommandLineModuleNodeTest::autoRunOnInputEvents_data()
{
  QTest::addColumn<bool>("autoRun");
  QTest::addColumn<int>("mode");
  QTest::addColumn<QString>("parameter");
  QTest::addColumn<bool>("modifiedEvent");
  QTest::addColumn<int>("requests");
  QTest::addColumn<bool>("stamped");
  QTest::newRow("modified input, bit 0x20") << true << 0x20 << "inputVolume" << true << 1 << true;
  QTest::newRow("modified input, default mode")
    << true << 0x31 << "inputVolume" << true << 1 << true;
  QTest::newRow("other input event, bit 0x40")
    << true << 0x40 << "inputVolume" << false << 1 << true;
  QTest::newRow("other input event without 0x40")
    << true << 0x31 << "inputVolume" << false << 0 << true;
  QTest::newRow("modified input without 0x20")
    << true << 0x50 << "inputVolume" << true << 0 << true;
  QTest::newRow("modified input, auto-run off")
    << false << 0x31 << "inputVolume" << true << 0 << true;
  // 0x71 has all three bits, so the zero here comes from the parameter's channel and not from the
  // mode.
  QTest::newRow("modified output is not observed")
    << true << 0x71 << "outputVolume" << true << 0 << false;
}

void vtkKivoCommandLineModuleNodeTest::autoRunOnInputEvents()
{
  QFETCH(bool, autoRun);
  QFETCH(int, mode);
  QFETCH(QString, parameter);
  QFETCH(bool, modifiedEvent);
  QFETCH(int, requests);
  QFETCH(bool, stamped);
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScalarVolumeNode> volume;
  scene->AddNode(volume);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  scene->AddNode(node);
  // Only the ID is given, so the node has to find the volume through the scene; both are in it by
  // now.
  QVERIFY(node->SetParameterAsString(parameter.toStdString(), volume->GetID()));
  node->SetAutoRun(autoRun);
  node->SetAutoRunMode(mode);
  // Comes after the parameter write and the settings, and the stamps are read after it, so the
  // input's event alone explains any difference.
  EventCounter autoRuns(node, vtkKivoCommandLineModuleNode::AutoRunEvent);
  const vtkMTimeType parameterStamp = node->GetParameterMTime();
  const vtkMTimeType inputStamp = node->GetInputMTime();
  if (modifiedEvent)
  {
    volume->Modified();
  }
  else
  {
    volume->InvokeEvent(vtkKivoNode::HierarchyModifiedEvent);
  }
  QCOMPARE(autoRuns.Count, requests);
  QCOMPARE(autoRuns.NonNullCallData, 0);
  QCOMPARE(node->GetInputMTime() > inputStamp, stamped);
  // Parameter and input changes have separate stamps; an event from an input must leave this one
  // alone.
  QCOMPARE(node->GetParameterMTime(), parameterStamp);
}

void vtkKivoCommandLineModuleNodeTest::inputObservationFollowsTheValueAndTheScene()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkKivoScalarVolumeNode> first;
  vtkNew<vtkKivoScalarVolumeNode> second;
  scene->AddNode(first);
  scene->AddNode(second);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  node->SetAutoRun(true);
  // Only modified inputs ask for a run in this mode, so the parameter writes below add nothing to
  // the counter.
  node->SetAutoRunMode(0x20);
  scene->AddNode(node);
  EventCounter autoRuns(node, vtkKivoCommandLineModuleNode::AutoRunEvent);
  // Gives the requests caused by one Modified of the given node, independent of what was counted
  // before.
  auto requestsAfter = [&](vtkKivoNode* input)
  {
    const int before = autoRuns.Count;
    input->Modified();
    return autoRuns.Count - before;
  };

  QVERIFY(node->SetParameterAsNode("inputVolume", first));
  QCOMPARE(requestsAfter(first), 1);
  // A new value drops the old input.
  QVERIFY(node->SetParameterAsNode("inputVolume", second));
  QCOMPARE(requestsAfter(first), 0);
  QCOMPARE(requestsAfter(second), 1);
  // A node named by two inputs asks once.
  QVERIFY(node->SetParameterAsString("maskVolume", second->GetID()));
  QCOMPARE(requestsAfter(second), 1);
  QVERIFY(node->SetParameterAsString("maskVolume", ""));

  // An input that leaves the scene is dropped; one that arrives after its ID was set (a scene
  // file read in any order) is found.
  scene->RemoveNode(second);
  QCOMPARE(requestsAfter(second), 0);
  vtkNew<vtkKivoScalarVolumeNode> late;
  late->SetID("vtkKivoScalarVolumeNodeLate");
  QVERIFY(node->SetParameterAsString("inputVolume", "vtkKivoScalarVolumeNodeLate"));
  // The parameter already holds this ID, but no node in the scene has it yet, so nothing is
  // observed.
  QCOMPARE(requestsAfter(late), 0);
  scene->AddNode(late);
  // The test only works if the scene keeps the ID set beforehand; a newly assigned one would not
  // match the parameter.
  QCOMPARE(std::string(late->GetID()), std::string("vtkKivoScalarVolumeNodeLate"));
  QCOMPARE(requestsAfter(late), 1);

  // A node that leaves the scene observes nothing; back in it, it finds its input again.
  scene->RemoveNode(node);
  QCOMPARE(requestsAfter(late), 0);
  scene->AddNode(node);
  QCOMPARE(requestsAfter(late), 1);

  // Outside a scene, a node given directly is observed.
  vtkNew<vtkKivoCommandLineModuleNode> loose;
  loose->SetModuleDescription("Smooth");
  loose->SetAutoRun(true);
  EventCounter looseRuns(loose, vtkKivoCommandLineModuleNode::AutoRunEvent);
  QVERIFY(loose->SetParameterAsNode("inputVolume", first));
  // Read after the write, because this node has the default mode and may ask for a run when its
  // parameter changes. Only the request from the input is compared.
  const int before = looseRuns.Count;
  first->Modified();
  QCOMPARE(looseRuns.Count, before + 1);
}

// Copying and saving keep the same things: settings and parameter values go along, while status
// and texts belong to one run and start again as Idle and empty.
void vtkKivoCommandLineModuleNodeTest::copyAndSceneFileKeepAutoRunSettings()
{
  vtkNew<vtkKivoScene> scene;
  scene->RegisterNodeClass(this->Prototype);
  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  node->SetParameterAsDouble("radius", 2.5);
  node->SetAutoRun(true);
  node->SetAutoRunMode(0x41);
  node->SetAutoRunDelay(250);
  // Status and both texts are set away from their starting values, so that finding them reset
  // below means something.
  node->SetStatus(vtkKivoCommandLineModuleNode::CompletedWithErrors);
  node->SetOutputText("out");
  node->SetErrorText("err");
  scene->AddNode(node);

  vtkNew<vtkKivoCommandLineModuleNode> copy;
  copy->Copy(node);
  QTemporaryDir folder;
  vtkSmartPointer<vtkKivoScene> read =
    SaveAndRead(scene, QDir(folder.path()).filePath("autorun.kivo"), this->Prototype);
  QVERIFY(read);
  auto* readNode = vtkKivoCommandLineModuleNode::SafeDownCast(read->GetNodeByID(node->GetID()));
  QVERIFY(readNode);
  for (vtkKivoCommandLineModuleNode* other : { copy.GetPointer(), readNode })
  {
    QVERIFY(other->GetAutoRun());
    QCOMPARE(other->GetAutoRunMode(), 0x41);
    QCOMPARE(other->GetAutoRunDelay(), 250u);
    QCOMPARE(other->GetParameterAsString("radius"), std::string("2.5"));
    QCOMPARE(other->GetStatus(), int(vtkKivoCommandLineModuleNode::Idle));
    QCOMPARE(other->GetOutputText(), std::string());
    QCOMPARE(other->GetErrorText(), std::string());
  }
}

void vtkKivoCommandLineModuleNodeTest::readParameterFile()
{
  QTemporaryDir folder;
  const QString fileName = QDir(folder.path()).filePath("returned.params");
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("# written by the module\ncount = 17\nunknown = 1\n");
  // Closing writes out what Qt still buffers, so the node reads the complete file.
  file.close();

  vtkNew<vtkKivoCommandLineModuleNode> node;
  node->SetModuleDescription("Smooth");
  node->SetAutoRun(true);
  // With auto-run on and all three bits set, the missing request can only come from how the file's
  // values are taken in.
  node->SetAutoRunMode(0x71);
  EventCounter modified(node, vtkCommand::ModifiedEvent);
  EventCounter autoRuns(node, vtkKivoCommandLineModuleNode::AutoRunEvent);
  const vtkMTimeType stamp = node->GetParameterMTime();
  // The comment line and the unknown name are passed over without making the read fail, and the
  // known value arrives with a single event.
  QVERIFY(node->ReadParameterFile(fileName.toStdString()));
  QCOMPARE(node->GetParameterAsString("count"), std::string("17"));
  QCOMPARE(modified.Count, 1);
  // Results, not edits: no stamp, no automatic run.
  QCOMPARE(autoRuns.Count, 0);
  QCOMPARE(node->GetParameterMTime(), stamp);

  // The same values again change nothing.
  QVERIFY(node->ReadParameterFile(fileName.toStdString()));
  QCOMPARE(modified.Count, 1);

  // Set up just before the failing call, so the one message it holds is from that call. A missing
  // file gives false, sends no Modified and leaves the earlier "17" in place.
  halvaneVTKOutputRecorder output;
  QVERIFY(!node->ReadParameterFile(fileName.toStdString() + ".missing"));
  QCOMPARE(output.messages().size(), size_t(1));
  QCOMPARE(modified.Count, 1);
  QCOMPARE(node->GetParameterAsString("count"), std::string("17"));
}

// Makes a main with a core application only, so the tests run without a display. The moc file
// below is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(vtkKivoCommandLineModuleNodeTest)
#include "vtkKivoCommandLineModuleNodeTest.moc"
