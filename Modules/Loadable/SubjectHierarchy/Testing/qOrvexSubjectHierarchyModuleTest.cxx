// The Subject Hierarchy module as the GUI application loads it from the module folder: its
// description, its page of the settings dialog, and the plug-in logic it owns, follows the
// scene with and gives to its panel.

#include "qOrvexSubjectHierarchyModule.h"
#include "qOrvexSubjectHierarchyModuleWidget.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"
#include "qOrvexSubjectHierarchySettingsPanel.h"

#include "qOrvexApplication.h"
#include "qOrvexTestingApplications.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "ctkSettingsDialog.h"

#include "vtkKivoScene.h"
#include "vtkOrvexSubjectHierarchyModuleLogic.h"

#include <QCheckBox>
#include <QFile>
#include <QSettings>
#include <QTest>

#include <vtkNew.h>
#include <vtkSmartPointer.h>

namespace
{
/// Opens the protected steps of the module to the test.
class TestingModule : public qOrvexSubjectHierarchyModule
{
public:
  using qOrvexSubjectHierarchyModule::createLogic;
};

// Parallel to CheckBoxes and to the expected arrays of both settings tests: index i means the same
// setting in each. The loops run to a literal 5, so a new setting needs an entry at the same
// position in each array and a higher bound.
const char* const Keys[] = {
  "SubjectHierarchy/AutoDeleteSubjectHierarchyChildren",
  "SubjectHierarchy/DisplayPatientIDInSubjectHierarchyItemName",
  "SubjectHierarchy/DisplayPatientBirthDateInSubjectHierarchyItemName",
  "SubjectHierarchy/DisplayStudyIDInSubjectHierarchyItemName",
  "SubjectHierarchy/DisplayStudyDateInSubjectHierarchyItemName",
};
// Object names, looked up with findChild, so renaming a check box in the panel breaks the lookup
// here.
const char* const CheckBoxes[] = {
  "AutoDeleteSubjectHierarchyChildrenEnabledCheckBox",
  "PatientIDTagCheckBox",
  "PatientBirthDateTagCheckBox",
  "StudyIDTagCheckBox",
  "StudyDateTagCheckBox",
};
} // namespace

// Qt Test runs the private slots in declaration order, and the order matters here. The first two
// need a process in which no module has registered a plug-in logic yet, the third loads the
// modules, and the later ones work on the loaded instance and on the settings left by the slot
// before.
class qOrvexSubjectHierarchyModuleTest : public QObject
{
  Q_OBJECT

  qOrvexModuleFactoryManager* factoryManager() const
  {
    return qOrvexApplication::application()->moduleManager()->factoryManager();
  }
  qOrvexSubjectHierarchyModule* loadedModule() const
  {
    // Null until modulesAreFoundAndLoaded() has run, or when the loaded module is of another type,
    // so callers verify the result before using it.
    return qobject_cast<qOrvexSubjectHierarchyModule*>(
      this->factoryManager()->loadedModule("SubjectHierarchy"));
  }

private Q_SLOTS:
  void panelBeforeLogicCreatesAndRegistersThePluginLogic();
  void secondLogicReusesThePluginLogic();
  void modulesAreFoundAndLoaded();
  void description();
  void settingsPageStartsFromFreshSettings();
  void settingsPageWritesItsKeys();
  void pluginLogicFollowsTheApplicationScene();
  void loadedModulePanelCarriesThePluginLogic();
};

void qOrvexSubjectHierarchyModuleTest::panelBeforeLogicCreatesAndRegistersThePluginLogic()
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  QVERIFY(!handler->pluginLogic());
  {
    // The inner block ends the module's life before the last check, which needs the destructor to
    // have run.
    qOrvexSubjectHierarchyModule module;
    module.setName("SubjectHierarchy");
    // Neither the constructor nor setName() makes the plug-in logic; asking for the panel below
    // does, although logic() has not been called yet.
    QVERIFY(!module.pluginLogic());

    auto* panel = dynamic_cast<qOrvexSubjectHierarchyModuleWidget*>(module.widgetRepresentation());
    QVERIFY(panel);
    QVERIFY(module.pluginLogic());
    QCOMPARE(panel->pluginLogic(), module.pluginLogic());
    QCOMPARE(handler->pluginLogic(), module.pluginLogic());
    // The module kept the logic made for the panel instead of dropping it.
    QVERIFY(vtkOrvexSubjectHierarchyModuleLogic::SafeDownCast(module.logic()));
    QCOMPARE(panel->objectName(), QString("SubjectHierarchyModuleWidget"));
    QCOMPARE(panel->windowTitle(), QString("Subject Hierarchy"));
  }
  // The module deletes the plug-in logic it owns; the handler only referred to it.
  QVERIFY(!handler->pluginLogic());
}

void qOrvexSubjectHierarchyModuleTest::secondLogicReusesThePluginLogic()
{
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  TestingModule module;
  module.setName("SubjectHierarchy");
  // Called directly rather than through logic(), so each call returns a further logic whose
  // reference belongs to this test, which releases both at the end.
  vtkKivoAbstractLogic* first = module.createLogic();
  qOrvexSubjectHierarchyPluginLogic* pluginLogic = module.pluginLogic();
  QVERIFY(pluginLogic);
  vtkKivoAbstractLogic* second = module.createLogic();
  // The module logic is a new object each time, while the plug-in logic must stay the same one; a
  // second one would leave the handler and the module referring to different objects.
  QVERIFY(second && second != first);
  QCOMPARE(module.pluginLogic(), pluginLogic);
  QCOMPARE(handler->pluginLogic(), pluginLogic);
  first->Delete();
  second->Delete();
}

void qOrvexSubjectHierarchyModuleTest::modulesAreFoundAndLoaded()
{
  qOrvexModuleFactoryManager* manager = this->factoryManager();
  QVERIFY(qOrvexTestingLoadModulesFromHome(QStringList() << "SubjectHierarchy"
                                                         << "Terminologies"));
  QVERIFY(this->loadedModule());
  QVERIFY(manager->isLoaded("Terminologies"));
  // Only the tail of the path is compared, so the location of the application's home folder does
  // not matter.
  QVERIFY(this->loadedModule()->path().endsWith("qt-loadable-modules/"
                                                "libqOrvexSubjectHierarchyModule.so"));
}

void qOrvexSubjectHierarchyModuleTest::description()
{
  qOrvexSubjectHierarchyModule* module = this->loadedModule();
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Subject Hierarchy"));
  QVERIFY(module->isHidden());
  QCOMPARE(module->categories(), QStringList() << QString() << "Informatics");
  QVERIFY(module->helpText().startsWith("The Subject hierarchy module provides a nice"));
  QVERIFY(module->helpText().endsWith(module->defaultDocumentationLink()));
  QVERIFY(!module->acknowledgementText().isEmpty());
  QCOMPARE(module->contributors().size(), 1);
  // Checked separately because two icons built from a missing resource could both render as null
  // images, which compare equal below.
  QVERIFY(QFile::exists(":/Icons/SubjectHierarchy.png"));
  QVERIFY(!module->icon().isNull());
  // QIcon has no equality operator, so both icons are rendered at 32 pixels and compared as
  // images.
  QCOMPARE(module->icon().pixmap(32).toImage(),
           QIcon(":/Icons/SubjectHierarchy.png").pixmap(32).toImage());
}

void qOrvexSubjectHierarchyModuleTest::settingsPageStartsFromFreshSettings()
{
  ctkSettingsDialog* dialog = qOrvexApplication::application()->settingsDialog();
  QVERIFY(dialog);
  auto* page =
    qobject_cast<qOrvexSubjectHierarchySettingsPanel*>(dialog->panel("Subject hierarchy"));
  QVERIFY(page);
  // In the order of Keys: only the patient ID (index 1) and the study date (index 4) start
  // checked. This holds because main() clears the user settings before the modules are loaded.
  const bool expected[] = { false, true, false, false, true };
  for (int i = 0; i < 5; ++i)
  {
    QCheckBox* checkBox = page->findChild<QCheckBox*>(CheckBoxes[i]);
    QVERIFY2(checkBox, CheckBoxes[i]);
    QCOMPARE(checkBox->isChecked(), expected[i]);
    QCOMPARE(page->settingLabel(Keys[i]).isEmpty(), false);
  }
  QCOMPARE(page->settingLabel(Keys[1]),
           QString("Include patient ID in the name of the patient item"));
}

void qOrvexSubjectHierarchyModuleTest::settingsPageWritesItsKeys()
{
  ctkSettingsDialog* dialog = qOrvexApplication::application()->settingsDialog();
  ctkSettingsPanel* page = dialog->panel("Subject hierarchy");
  QVERIFY(page);
  for (const char* name : CheckBoxes)
  {
    // Flips whatever state the page is in, so the values expected below rely on the page still
    // showing its defaults.
    page->findChild<QCheckBox*>(name)->toggle();
  }
  page->applySettings();
  QSettings* settings = dialog->settings();
  QVERIFY(settings);
  // Writes pending changes to disk, since the second QSettings object below reads the same file by
  // name.
  settings->sync();
  // What the subject-hierarchy framework reads, from the settings file itself.
  QSettings file(settings->fileName(), QSettings::IniFormat);
  // The defaults of the previous test negated: { false, true, false, false, true } becomes { true,
  // false, true, true, false }.
  const bool expected[] = { true, false, true, true, false };
  for (int i = 0; i < 5; ++i)
  {
    // A missing key would read as false and so pass the comparison at indices 1 and 4; requiring
    // the key first rules that out.
    QVERIFY2(file.contains(Keys[i]), Keys[i]);
    QCOMPARE(file.value(Keys[i]).toBool(), expected[i]);
  }
  QCOMPARE(qOrvexSubjectHierarchyPluginHandler::instance()->autoDeleteSubjectHierarchyChildren(),
           true);
  QCOMPARE(
    qOrvexSubjectHierarchyPluginHandler::instance()->displayPatientIDInSubjectHierarchyItemName(),
    false);
}

void qOrvexSubjectHierarchyModuleTest::pluginLogicFollowsTheApplicationScene()
{
  qOrvexApplication* app = qOrvexApplication::application();
  qOrvexSubjectHierarchyModule* module = this->loadedModule();
  QVERIFY(module);
  qOrvexSubjectHierarchyPluginLogic* pluginLogic = module->pluginLogic();
  qOrvexSubjectHierarchyPluginHandler* handler = qOrvexSubjectHierarchyPluginHandler::instance();
  QVERIFY(pluginLogic);
  QCOMPARE(handler->pluginLogic(), pluginLogic);
  // Kept alive: the application lets go of it when it takes the replacement.
  vtkSmartPointer<vtkKivoScene> original = app->kivoScene();
  QVERIFY(original);
  QCOMPARE(pluginLogic->kivoScene(), original.GetPointer());

  vtkNew<vtkKivoScene> replacement;
  // One call on the application has to reach the module, its plug-in logic and the handler.
  app->setKivoScene(replacement);
  QCOMPARE(module->kivoScene(), replacement.GetPointer());
  QCOMPARE(pluginLogic->kivoScene(), replacement.GetPointer());
  QCOMPARE(handler->kivoScene(), replacement.GetPointer());

  // A modified event without a scene change hands nothing: the handler keeps another scene.
  vtkNew<vtkKivoScene> elsewhere;
  // Puts the handler out of step on purpose: if the event below handed the scene over again, the
  // handler would be back on the replacement.
  handler->setKivoScene(elsewhere);
  module->logic()->Modified();
  QCOMPARE(handler->kivoScene(), elsewhere.GetPointer());

  handler->setKivoScene(replacement);
  // Also restores the state for the next test, before the replacement scene goes out of scope.
  app->setKivoScene(original);
  QCOMPARE(pluginLogic->kivoScene(), original.GetPointer());
  QCOMPARE(handler->kivoScene(), original.GetPointer());
}

void qOrvexSubjectHierarchyModuleTest::loadedModulePanelCarriesThePluginLogic()
{
  qOrvexSubjectHierarchyModule* module = this->loadedModule();
  QVERIFY(module);
  auto* panel = dynamic_cast<qOrvexSubjectHierarchyModuleWidget*>(module->widgetRepresentation());
  QVERIFY(panel);
  QCOMPARE(panel->pluginLogic(), module->pluginLogic());
  QCOMPARE(panel->kivoScene(), module->kivoScene());
  // findChildren() searches recursively, so this fails as soon as the panel gains a widget at any
  // depth.
  QVERIFY(panel->findChildren<QWidget*>().isEmpty());
}

int main(int argc, char* argv[])
{
  // Set before the application is constructed, so that it already holds during start-up.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  // Fresh settings: runs before this one must not decide the page's initial state.
  app.userSettings()->clear();
  app.userSettings()->sync();
  qOrvexSubjectHierarchyModuleTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSubjectHierarchyModuleTest.moc"
