#include "ModuleDescription.h"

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
} // namespace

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
};

void ModuleDescriptionTest::defaults()
{
  ModuleDescription description;
  QVERIFY(description.GetTitle().empty());
  QVERIFY(description.GetParameterGroups().empty());
  QCOMPARE(description.GetLogo().GetBufferLength(), 0ul);
  QCOMPARE(std::string(description.GetLogo().GetLogo()), std::string());
  ModuleProcessInformation* information = description.GetProcessInformation();
  QCOMPARE(information->Abort, static_cast<unsigned char>(0));
  QCOMPARE(information->Progress, 0.0f);
  QCOMPARE(information->ProgressMessage[0], '\0');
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
  auto callback = [](void* clientData) { ++*static_cast<int*>(clientData); };
  information.SetProgressCallback(callback, &data);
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
  information.ProgressCallbackFunction(information.ProgressCallbackClientData);
  QCOMPARE(data, 1);
}

void ModuleDescriptionTest::logoKeepsTheExportedText()
{
  const char pixels[] = { 'a', '\0', 'b', 'c' }; // raw pixels may hold zero bytes
  ModuleLogo logo;
  logo.SetLogo(pixels, 2, 1, 2, 4, 0);
  QCOMPARE(logo.GetBufferLength(), 4ul);
  QCOMPARE(std::memcmp(logo.GetLogo(), pixels, 4), 0);
  QCOMPARE(logo.GetLogo()[4], '\0');
  QCOMPARE(logo.GetWidth(), 2);
  QCOMPARE(logo.GetHeight(), 1);
  QCOMPARE(logo.GetPixelSize(), 2);
  logo.SetLogo(nullptr, 5, 5, 3, 10, 0);
  QCOMPARE(logo.GetBufferLength(), 0ul);
  QCOMPARE(logo.GetWidth(), 0);
}

void ModuleDescriptionTest::parametersByName_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("present");
  QTest::addColumn<QString>("value");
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
  const ModuleDescription description = TwoGroups();
  QCOMPARE(description.HasParameter(name.toStdString()), present);
  QCOMPARE(description.GetParameter(name.toStdString()) != nullptr, present);
  QCOMPARE(QString::fromStdString(description.GetParameterValue(name.toStdString())), value);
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
  QCOMPARE(description.GetParameterGroups()[1].GetParameters()[1].GetDefault(),
           std::string("true"));
  QVERIFY(description.SetParameterValue("iterations", "7"));
  QCOMPARE(description.GetParameterGroups()[1].GetParameters()[2].GetDefault(),
           std::string("shadowed"));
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
  logo.SetLogo(text, 1, 1, 4, 4, 0);
  original.SetLogo(logo);
  std::strcpy(original.GetProcessInformation()->ProgressMessage, "Started");

  ModuleDescription copy = original;
  QCOMPARE(copy.GetTitle(), original.GetTitle());
  QCOMPARE(copy.GetTarget(), original.GetTarget());
  QCOMPARE(std::string(copy.GetLogo().GetLogo()), std::string("logo"));
  QVERIFY(copy.GetLogo().GetLogo() != original.GetLogo().GetLogo());
  QCOMPARE(std::string(copy.GetProcessInformation()->ProgressMessage), std::string("Started"));
  QVERIFY(copy.GetProcessInformation() != original.GetProcessInformation());
  QVERIFY(copy.GetParameter("useRigid") != original.GetParameter("useRigid"));

  copy.SetParameterValue("useRigid", "true");
  copy.GetParameterGroups()[0].SetLabel("Changed");
  copy.GetProcessInformation()->Abort = 1;
  copy.AddParameterGroup(ModuleParameterGroup());
  QCOMPARE(original.GetParameterValue("useRigid"), std::string("false"));
  QCOMPARE(original.GetParameterGroups()[0].GetLabel(), std::string("Inputs"));
  QCOMPARE(original.GetProcessInformation()->Abort, static_cast<unsigned char>(0));
  QCOMPARE(original.GetParameterGroups().size(), size_t(2));

  ModuleDescription assigned;
  assigned = original;
  QCOMPARE(assigned.GetParameterValue("iterations"), std::string("100"));
}

QTEST_GUILESS_MAIN(ModuleDescriptionTest)
#include "ModuleDescriptionTest.moc"
