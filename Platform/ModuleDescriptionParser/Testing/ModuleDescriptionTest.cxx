/*
 * Checks a module description as a value object: its defaults, lookup by parameter name,
 * independence of copies, the lazily called target callback, and the text file through which a
 * module returns its simple outputs. Builders at the top create two standard descriptions, one
 * with plain parameters and one with outputs of several kinds, and the tests rely on their order
 * and channels. File tests write into a temporary folder, read into a second description and
 * compare values as text, with a recorder catching the message that goes with a refusal.
 */
#include "ModuleDescription.h"

#include "halvaneVTKOutputRecorder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstring>

// In-process modules read and write the record at these offsets; the header refuses to compile
// otherwise, and so does this test.
static_assert(offsetof(ModuleProcessInformation, ProgressMessage) == 12 &&
                offsetof(ModuleProcessInformation, ElapsedTime) == 1056 &&
                sizeof(ModuleProcessInformation) == 1064,
              "process-information layout");

namespace
{
// The value goes into Default, since that property holds the current value that lookups and
// parameter files work with.
ModuleParameter Parameter(const std::string& name, const std::string& value,
                          const std::string& tag = "string")
{
  ModuleParameter parameter;
  parameter.SetName(name);
  parameter.SetTag(tag);
  parameter.SetDefault(value);
  return parameter;
}

/// Two groups: inputs (an image and a number) and outputs (a transform and a flag).
ModuleDescription TwoGroups()
{
  // No parameter here gets a channel, and hasReturnParameters builds on that. setParameterValue
  // addresses the second group by position, with useRigid at index 1 and the second iterations at
  // index 2, so new parameters belong at the end.
  ModuleDescription description;
  description.SetTitle("Register volumes");
  ModuleParameterGroup inputs;
  inputs.SetLabel("Inputs");
  inputs.AddParameter(Parameter("fixedVolume", "", "image"));
  inputs.AddParameter(Parameter("iterations", "100", "integer"));
  ModuleParameterGroup outputs;
  outputs.SetLabel("Outputs");
  outputs.SetAdvanced("true");
  outputs.AddParameter(Parameter("linearTransform", "", "transform"));
  outputs.AddParameter(Parameter("useRigid", "false", "boolean"));
  // A later parameter of the same name never answers.
  outputs.AddParameter(Parameter("iterations", "shadowed", "integer"));
  description.AddParameterGroup(inputs);
  description.AddParameterGroup(outputs);
  return description;
}

// With an empty index the result is an output that can be returned through a parameter file; with
// an index it is a positional argument and stays out of that file.
ModuleParameter Output(const std::string& name, const std::string& tag,
                       const std::string& value = "", const std::string& index = "")
{
  ModuleParameter parameter = Parameter(name, value, tag);
  parameter.SetChannel("output");
  parameter.SetIndex(index);
  return parameter;
}

/// Inputs and outputs of every kind a return-parameter file deals with.
ModuleDescription WithOutputs()
{
  // The parameters from count to mode are the simple outputs a parameter file carries. The others
  // are there to be left out: an input, a parameter without channel, an image output and an output
  // with an index.
  ModuleDescription description;
  description.SetTitle("Measure");
  ModuleParameterGroup group;
  ModuleParameter input = Parameter("inputVolume", "", "image");
  input.SetChannel("input");
  group.AddParameter(input);
  group.AddParameter(Parameter("threshold", "0.5", "double"));
  group.AddParameter(Output("count", "integer"));
  group.AddParameter(Output("mean", "double"));
  group.AddParameter(Output("bounds", "double-vector"));
  group.AddParameter(Output("label", "string"));
  group.AddParameter(Output("mode", "string-enumeration"));
  group.AddParameter(Output("outputVolume", "image"));
  group.AddParameter(Output("positional", "string", "", "1"));
  description.AddParameterGroup(group);
  return description;
}

/// Sets its description's target on the second call, as a library that fails to load once.
void LoadOnSecondCall(void* data, ModuleDescription& description)
{
  // The data pointer leads to a counter owned by the test, so the counter must outlive every
  // description that holds the callback, copies included.
  int& calls = *static_cast<int*>(data);
  // Only call number 2 sets a target. Calls 1 and 3 leave it empty, which
  // targetCallbackLoadsLazily uses to tell whose attempt was which.
  if (++calls == 2)
  {
    description.SetTarget("orvex:0x1234");
  }
}

bool WriteText(const QString& fileName, const QByteArray& text)
{
  QFile file(fileName);
  // The file is opened without text translation, so the line endings in a test text reach the disk
  // unchanged. The QFile closes on return, which flushes the text before it is read back.
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}
} // namespace

// Each slot builds its own descriptions and temporary folder, so the tests do not depend on one
// another or on their order.
class ModuleDescriptionTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void defaults();
  void processInformationInitializeKeepsTheCallback();
  void logoKeepsTheExportedText();
  void parametersByName_data();
  void parametersByName();
  void setParameterValue();
  void copiesShareNothing();
  void targetCallbackLoadsLazily();
  void hasReturnParameters_data();
  void hasReturnParameters();
  void parameterFileRoundTrip();
  void parameterFileSkipsWhatItDoesNotKnow();
  void unreadableParameterFiles_data();
  void unreadableParameterFiles();
};

void ModuleDescriptionTest::defaults()
{
  ModuleDescription description;
  QVERIFY(description.GetTitle().empty());
  QVERIFY(description.GetParameterGroups().empty());
  QCOMPARE(description.GetLogo().GetBufferLength(), 0ul);
  // An empty logo gives a pointer to an empty string, not null, so it can be turned into a
  // std::string directly.
  QCOMPARE(std::string(description.GetLogo().GetLogo()), std::string());
  ModuleProcessInformation* information = description.GetProcessInformation();
  // The cast gives both sides the type of Abort, as QCOMPARE does not compare different types.
  QCOMPARE(information->Abort, static_cast<unsigned char>(0));
  QCOMPARE(information->Progress, 0.0f);
  QCOMPARE(information->ProgressMessage[0], '\0');
  // The callback is null until it is set, so whoever calls it has to check first.
  QVERIFY(!information->ProgressCallbackFunction);

  ModuleParameter parameter;
  QCOMPARE(parameter.GetHidden(), std::string("false"));
  QCOMPARE(parameter.GetMultiple(), std::string("false"));
  QCOMPARE(parameter.GetAggregate(), std::string("false"));
  QVERIFY(parameter.GetChannel().empty());
  ModuleParameterGroup group;
  QCOMPARE(group.GetAdvanced(), std::string("false"));
}

void ModuleDescriptionTest::processInformationInitializeKeepsTheCallback()
{
  ModuleProcessInformation information;
  int data = 0;
  // A lambda without captures converts to the plain function pointer that the record stores; the
  // counter therefore has to travel through the client data.
  auto callback = [](void* clientData) { ++*static_cast<int*>(clientData); };
  information.SetProgressCallback(callback, &data);
  // Each field gets a value other than zero, so one that the reset forgot would show up below.
  information.Abort = 1;
  information.Progress = 0.5f;
  information.StageProgress = 0.25f;
  std::strcpy(information.ProgressMessage, "Resampling");
  information.ElapsedTime = 3.5;
  information.Initialize();
  QCOMPARE(information.Abort, static_cast<unsigned char>(0));
  QCOMPARE(information.Progress, 0.0f);
  QCOMPARE(information.StageProgress, 0.0f);
  QCOMPARE(information.ProgressMessage[0], '\0');
  QCOMPARE(information.ElapsedTime, 0.0);
  QVERIFY(information.ProgressCallbackFunction);
  // Calling through the record shows that function and client data both survived: the counter goes
  // from 0 to 1 only if the pointer still leads to it.
  information.ProgressCallbackFunction(information.ProgressCallbackClientData);
  QCOMPARE(data, 1);
}

void ModuleDescriptionTest::logoKeepsTheExportedText()
{
  const char pixels[] = { 'a', '\0', 'b', 'c' }; // raw pixels may hold zero bytes
  ModuleLogo logo;
  // Two by one pixels of two bytes each make the four bytes passed as length. The length is given
  // separately, because the zero byte at index 1 would end a C string.
  logo.SetLogo(pixels, 2, 1, 2, 4, 0);
  QCOMPARE(logo.GetBufferLength(), 4ul);
  // memcmp compares all four bytes, where a string comparison would stop at the embedded zero.
  QCOMPARE(std::memcmp(logo.GetLogo(), pixels, 4), 0);
  // Index 4 lies just past the data and holds the terminator, which is not counted in the buffer
  // length of 4.
  QCOMPARE(logo.GetLogo()[4], '\0');
  QCOMPARE(logo.GetWidth(), 2);
  QCOMPARE(logo.GetHeight(), 1);
  QCOMPARE(logo.GetPixelSize(), 2);
  // The sizes and length passed along with a null logo are ignored, and the four bytes stored
  // before are dropped too.
  logo.SetLogo(nullptr, 5, 5, 3, 10, 0);
  QCOMPARE(logo.GetBufferLength(), 0ul);
  QCOMPARE(logo.GetWidth(), 0);
}

void ModuleDescriptionTest::parametersByName_data()
{
  QTest::addColumn<QString>("name");
  // Presence has a column of its own because the value cannot tell the cases apart: a known
  // parameter with an empty value and an unknown name both give empty text.
  QTest::addColumn<bool>("present");
  QTest::addColumn<QString>("value");
  // The expected "100" comes from the first group; the later parameter of the same name would
  // answer "shadowed".
  QTest::newRow("first group") << "iterations" << true << "100";
  QTest::newRow("second group") << "useRigid" << true << "false";
  QTest::newRow("empty value") << "linearTransform" << true << "";
  QTest::newRow("unknown name") << "movingVolume" << false << "";
  QTest::newRow("names are case-sensitive") << "UseRigid" << false << "";
  QTest::newRow("empty name") << "" << false << "";
}

void ModuleDescriptionTest::parametersByName()
{
  QFETCH(QString, name);
  QFETCH(bool, present);
  QFETCH(QString, value);
  // The description is const, so this exercises the lookups that work on a read-only description.
  const ModuleDescription description = TwoGroups();
  QCOMPARE(description.HasParameter(name.toStdString()), present);
  QCOMPARE(description.GetParameter(name.toStdString()) != nullptr, present);
  QCOMPARE(QString::fromStdString(description.GetParameterValue(name.toStdString())), value);
  // For an unknown name the pointer is null, so it is followed only when the row says that the
  // parameter exists.
  if (present)
  {
    QCOMPARE(QString::fromStdString(description.GetParameter(name.toStdString())->GetName()), name);
  }
}

void ModuleDescriptionTest::setParameterValue()
{
  ModuleDescription description = TwoGroups();
  QVERIFY(description.SetParameterValue("useRigid", "true"));
  QCOMPARE(description.GetParameterValue("useRigid"), std::string("true"));
  // Reading through the group list shows that the value was stored in the parameter itself and not
  // beside it.
  QCOMPARE(description.GetParameterGroups()[1].GetParameters()[1].GetDefault(),
           std::string("true"));
  // Setting follows the same rule as reading: the first match takes the value, and the second
  // iterations keeps its own.
  QVERIFY(description.SetParameterValue("iterations", "7"));
  QCOMPARE(description.GetParameterGroups()[1].GetParameters()[2].GetDefault(),
           std::string("shadowed"));
  // An unknown name is refused with false, and no parameter is created for it.
  QVERIFY(!description.SetParameterValue("movingVolume", "vtkKivoScalarVolumeNode1"));
  QVERIFY(!description.HasParameter("movingVolume"));
  // Changes through the parameter itself stay in the description.
  description.GetParameter("fixedVolume")->SetDefault("vtkKivoScalarVolumeNode2");
  QCOMPARE(description.GetParameterValue("fixedVolume"), std::string("vtkKivoScalarVolumeNode2"));
}

void ModuleDescriptionTest::copiesShareNothing()
{
  ModuleDescription original = TwoGroups();
  original.SetTarget("/opt/modules/Register");
  const char text[] = "logo";
  ModuleLogo logo;
  // The array has five bytes with its terminator, but only the four of the one-pixel logo are
  // passed.
  logo.SetLogo(text, 1, 1, 4, 4, 0);
  original.SetLogo(logo);
  std::strcpy(original.GetProcessInformation()->ProgressMessage, "Started");

  ModuleDescription copy = original;
  QCOMPARE(copy.GetTitle(), original.GetTitle());
  QCOMPARE(copy.GetTarget(), original.GetTarget());
  QCOMPARE(std::string(copy.GetLogo().GetLogo()), std::string("logo"));
  // Equal text at different addresses means the copy owns its logo bytes, so it does not depend on
  // the lifetime of the original.
  QVERIFY(copy.GetLogo().GetLogo() != original.GetLogo().GetLogo());
  QCOMPARE(std::string(copy.GetProcessInformation()->ProgressMessage), std::string("Started"));
  // Each description has its own process record. A running module works on the record's address,
  // so a shared one would let an abort on the copy stop the run of the original.
  QVERIFY(copy.GetProcessInformation() != original.GetProcessInformation());
  QVERIFY(copy.GetParameter("useRigid") != original.GetParameter("useRigid"));

  // From here only the copy is changed, once in each part: a parameter value, a group label, the
  // process record and the number of groups. The original must show none of it.
  copy.SetParameterValue("useRigid", "true");
  copy.GetParameterGroups()[0].SetLabel("Changed");
  copy.GetProcessInformation()->Abort = 1;
  copy.AddParameterGroup(ModuleParameterGroup());
  QCOMPARE(original.GetParameterValue("useRigid"), std::string("false"));
  QCOMPARE(original.GetParameterGroups()[0].GetLabel(), std::string("Inputs"));
  QCOMPARE(original.GetProcessInformation()->Abort, static_cast<unsigned char>(0));
  QCOMPARE(original.GetParameterGroups().size(), size_t(2));

  // Assignment to an existing object is a different operation from the copy construction above and
  // is checked on its own.
  ModuleDescription assigned;
  assigned = original;
  QCOMPARE(assigned.GetParameterValue("iterations"), std::string("100"));
}

void ModuleDescriptionTest::targetCallbackLoadsLazily()
{
  int calls = 0;
  ModuleDescription description;
  QCOMPARE(description.GetTarget(), std::string()); // no callback: nothing to call
  // Setting the callback does not call it; the counter reaches 1 only with the first GetTarget
  // below.
  description.SetTargetCallback(&calls, &LoadOnSecondCall);

  // The first attempt sets nothing, so the next call tries again.
  QCOMPARE(description.GetTarget(), std::string());
  QCOMPARE(calls, 1);
  // Copied between the two attempts, so the copy starts with an empty target but with the callback
  // and the pointer to the same counter.
  ModuleDescription copy = description;
  QCOMPARE(description.GetTarget(), std::string("orvex:0x1234"));
  QCOMPARE(calls, 2);
  // Once a target is there it is returned directly, and the counter stays at 2.
  QCOMPARE(description.GetTarget(), std::string("orvex:0x1234"));
  QCOMPARE(calls, 2);

  // A copy keeps the callback (and a copy made later the target).
  QCOMPARE(copy.GetTarget(), std::string());
  // The counter is shared through the data pointer, so the copy's own attempt is call 3, which
  // sets nothing. The target loaded meanwhile by the original does not reach the copy.
  QCOMPARE(calls, 3);
  ModuleDescription loaded = description;
  QCOMPARE(loaded.GetTarget(), std::string("orvex:0x1234"));
  // The copy made after loading already has the target and needs no call.
  QCOMPARE(calls, 3);

  // An explicit target is never replaced.
  ModuleDescription executable;
  executable.SetTargetCallback(&calls, &LoadOnSecondCall);
  executable.SetTarget("/opt/modules/Measure");
  QCOMPARE(executable.GetTarget(), std::string("/opt/modules/Measure"));
  // The callback is registered, but a target set by hand means it is not consulted.
  QCOMPARE(calls, 3);
}

void ModuleDescriptionTest::hasReturnParameters_data()
{
  // The rows vary three conditions that must hold together: a simple type, the output channel and
  // no index. Each false row breaks one of them.
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QString>("channel");
  QTest::addColumn<QString>("index");
  QTest::addColumn<bool>("returns");
  QTest::newRow("output integer without index") << "integer"
                                                << "output"
                                                << "" << true;
  QTest::newRow("output boolean") << "boolean"
                                  << "output"
                                  << "" << true;
  QTest::newRow("output float vector") << "float-vector"
                                       << "output"
                                       << "" << true;
  QTest::newRow("output string enumeration") << "string-enumeration"
                                             << "output"
                                             << "" << true;
  // Images, transforms and files are bulk data and do not count as return values, even on the
  // output channel.
  QTest::newRow("output image") << "image"
                                << "output"
                                << "" << false;
  QTest::newRow("output transform") << "transform"
                                    << "output"
                                    << "" << false;
  QTest::newRow("output file") << "file"
                               << "output"
                               << "" << false;
  QTest::newRow("input string") << "string"
                                << "input"
                                << "" << false;
  QTest::newRow("string without channel") << "string"
                                          << ""
                                          << "" << false;
  // The type and channel would qualify here; the index alone rules the parameter out.
  QTest::newRow("output string with an index") << "string"
                                               << "output"
                                               << "2" << false;
}

void ModuleDescriptionTest::hasReturnParameters()
{
  QFETCH(QString, tag);
  QFETCH(QString, channel);
  QFETCH(QString, index);
  QFETCH(bool, returns);
  ModuleDescription description = TwoGroups(); // no channels at all
  // Checking for false first makes sure that a true result below can come only from the added
  // parameter.
  QVERIFY(!description.HasReturnParameters());
  ModuleParameter parameter = Parameter("result", "", tag.toStdString());
  parameter.SetChannel(channel.toStdString());
  parameter.SetIndex(index.toStdString());
  // GetParameterGroups gives a reference to the stored groups, so the parameter lands in the
  // description itself and not in a copy.
  description.GetParameterGroups()[1].AddParameter(parameter);
  QCOMPARE(description.HasReturnParameters(), returns);
}

void ModuleDescriptionTest::parameterFileRoundTrip()
{
  // The folder and the files in it are removed when this object goes out of scope.
  QTemporaryDir folder;
  const std::string fileName = QDir(folder.path()).filePath("results.params").toStdString();
  ModuleDescription module = WithOutputs();
  module.SetParameterValue("count", "42");
  module.SetParameterValue("mean", "0.125");
  // Values are written and read back as text, so "3e-7" returns exactly as given, without rounding
  // or another notation.
  module.SetParameterValue("bounds", "-1.5,2,3e-7");
  // The value holds a non-ASCII letter, an equals sign and a number sign. It survives only if the
  // reader splits at the first equals sign and takes a number sign as a comment only at the start
  // of a line.
  module.SetParameterValue("label", "µm = micrometre, # not a comment");
  module.SetParameterValue("mode", "Exact");
  module.SetParameterValue("outputVolume", "vtkKivoScalarVolumeNode4");
  module.SetParameterValue("positional", "/tmp/out.txt");
  QVERIFY(module.WriteParameterFile(fileName));

  QFile file(QString::fromStdString(fileName));
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QByteArray text = file.readAll();
  QVERIFY(text.contains("count = 42\n"));
  QVERIFY(!text.contains("outputVolume")); // bulk outputs only when asked
  QVERIFY(!text.contains("positional"));
  QVERIFY(!text.contains("threshold"));

  // A fresh description with the same parameters but no output values: whatever it holds after
  // reading must come from the file.
  ModuleDescription read = WithOutputs();
  QVERIFY(read.ReadParameterFile(fileName));
  for (const char* name : { "count", "mean", "bounds", "label", "mode" })
  {
    QCOMPARE(read.GetParameterValue(name), module.GetParameterValue(name));
  }
  QCOMPARE(read.GetParameterValue("outputVolume"), std::string());
  // The threshold is not an output, so it is not in the file and keeps the value it was built
  // with.
  QCOMPARE(read.GetParameterValue("threshold"), std::string("0.5"));

  // The second argument adds bulk outputs such as the image's node ID. The positional output stays
  // out even then, as the last comparison shows.
  QVERIFY(module.WriteParameterFile(fileName, true));
  QVERIFY(read.ReadParameterFile(fileName));
  QCOMPARE(read.GetParameterValue("outputVolume"), std::string("vtkKivoScalarVolumeNode4"));
  QCOMPARE(read.GetParameterValue("positional"), std::string());
}

void ModuleDescriptionTest::parameterFileSkipsWhatItDoesNotKnow()
{
  QTemporaryDir folder;
  const QString fileName = QDir(folder.path()).filePath("results.params");
  // Each line is a case of its own. Comments, blank lines, a line without an equals sign, an
  // unknown name and an empty name are passed over without making the read fail.
  QVERIFY(WriteText(fileName, "# count = 1\n"
                              "\n"
                              "   \t\n"
                              "no equals sign here\n"
                              "unknown = 3\n"
                              "  count\t=   7  \r\n"
                              "label=a = b\n"
                              "mean =\n"
                              "  # mode = Fast\n"
                              "= nameless\n"
                              "bounds = 1,2,3")); // no line break at the end
  ModuleDescription read = WithOutputs();
  // Both presets make an effect visible: "mean =" must clear the 9, while the indented comment
  // about mode must leave "Exact" alone.
  read.SetParameterValue("mean", "9");
  read.SetParameterValue("mode", "Exact");
  QVERIFY(read.ReadParameterFile(fileName.toStdString()));
  // The name loses its surrounding blanks and tab, and the value its spaces and the carriage
  // return, which leaves "7". The commented count in the first line has no effect.
  QCOMPARE(read.GetParameterValue("count"), std::string("7"));
  // Only the first equals sign separates name and value, so the second belongs to the value.
  QCOMPARE(read.GetParameterValue("label"), std::string("a = b"));
  QCOMPARE(read.GetParameterValue("mean"), std::string());
  QCOMPARE(read.GetParameterValue("mode"), std::string("Exact"));
  // The last line counts although no line break ends it.
  QCOMPARE(read.GetParameterValue("bounds"), std::string("1,2,3"));
  QVERIFY(!read.HasParameter("unknown"));
}

void ModuleDescriptionTest::unreadableParameterFiles_data()
{
  QTest::addColumn<QString>("kind");
  QTest::addColumn<QString>("message");
  QTest::newRow("missing file") << "missing"
                                << "no such file";
  // A folder exists under that name but is not a file, so it gets the same message as a missing
  // one.
  QTest::newRow("a folder") << "folder"
                            << "no such file";
  // The number is MaximumTextSize plus one, the smallest size that is refused.
  QTest::newRow("larger than the bound") << "large"
                                         << "16777217 bytes";
}

// A module's output file is outside input: one that is not a file, or is huge, is refused
// with a message and never read whole into memory.
void ModuleDescriptionTest::unreadableParameterFiles()
{
  QFETCH(QString, kind);
  QFETCH(QString, message);
  QTemporaryDir folder;
  // For the "missing" row nothing is created under this name; the branches below handle the other
  // two kinds.
  QString fileName = QDir(folder.path()).filePath("results.params");
  if (kind == "folder")
  {
    QVERIFY(QDir(folder.path()).mkdir("results.params"));
  }
  else if (kind == "large")
  {
    // Sparse: a size past the bound without writing it; a valid line comes first.
    QFile file(fileName);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("count = 1\n");
    // The cast comes before the addition so that the sum has the type resize expects. The file
    // closes at the end of this block, before it is read.
    QVERIFY(file.resize(qint64(ModuleDescription::MaximumTextSize) + 1));
  }
  ModuleDescription read = WithOutputs();
  halvaneVTKOutputRecorder output;
  QVERIFY(!read.ReadParameterFile(fileName.toStdString()));
  QCOMPARE(output.messages().size(), size_t(1));
  QVERIFY2(QString::fromStdString(output.messages()[0]).contains(message),
           output.messages()[0].c_str());
  // The large file starts with a valid "count = 1", so an empty count shows that the file was
  // refused before any line was applied.
  QCOMPARE(read.GetParameterValue("count"), std::string());

  // Nor can a file be written where there is no folder.
  output.clear();
  // The folder "none" does not exist, and writing neither creates it nor fails silently. The
  // recorder was cleared just before, so the one message counted below belongs to this call.
  QVERIFY(!read.WriteParameterFile(QDir(folder.path()).filePath("none/x.params").toStdString()));
  QCOMPARE(output.messages().size(), size_t(1));
}

// Runs the tests with a QCoreApplication and no display. The moc output is included below because
// the test class is defined in this source file.
QTEST_GUILESS_MAIN(ModuleDescriptionTest)
#include "ModuleDescriptionTest.moc"
