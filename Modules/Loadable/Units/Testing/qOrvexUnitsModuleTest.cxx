// The Units module as the GUI application loads it from the module folder: its description, the
// units its logic keeps in the application scene, and its "Units" page of the settings dialog,
// which starts from the stored settings and writes what the user edits to the unit nodes, the
// unit-aware widgets and the user settings file.

#include "qOrvexUnitsModule.h"
#include "qOrvexUnitsSettingsPanel.h"

#include "qKivoSettingsUnitWidget.h"
#include "qKivoUnitWidget.h"

#include "qKivoSpinBox.h"

#include "qOrvexApplication.h"
#include "qOrvexTestingApplications.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"

#include "ctkCollapsibleGroupBox.h"
#include "ctkSettingsDialog.h"

#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoUnitNode.h"
#include "vtkOrvexModuleLogic.h"
#include "vtkOrvexUnitsLogic.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QScrollArea>
#include <QSettings>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

namespace
{
/// A Units module whose logic is of another class.
class OtherLogicModule : public qOrvexUnitsModule
{
protected:
  // New() gives its reference to the caller, as a createLogic() result is expected to.
  vtkKivoAbstractLogic* createLogic() override { return vtkOrvexModuleLogic::New(); }
};

// The endings of the settings keys kept for a quantity: "area" and "/suffix" make "area/suffix".
const char* const KeySuffixes[] = { "/id",      "/prefix",  "/suffix",      "/precision",
                                    "/minimum", "/maximum", "/coefficient", "/offset" };
} // namespace

// The slots run in the order of their declaration and share one application, scene and settings
// page, so each starts from what the earlier ones left. The length precision is 5 at start-up and
// 7 after the edit test; the area unit and the pressure section are added in between. Moving or
// removing a slot can therefore break the ones after it.
class qOrvexUnitsModuleTest : public QObject
{
  Q_OBJECT

  qOrvexModuleFactoryManager* factoryManager() const
  {
    return qOrvexApplication::application()->moduleManager()->factoryManager();
  }
  qOrvexUnitsModule* loadedModule() const
  {
    // Null until the module is loaded, or when the loaded module is of another class.
    return qobject_cast<qOrvexUnitsModule*>(this->factoryManager()->loadedModule("Units"));
  }
  vtkOrvexUnitsLogic* logic() const
  {
    return this->loadedModule() ? vtkOrvexUnitsLogic::SafeDownCast(this->loadedModule()->logic())
                                : nullptr;
  }
  vtkKivoSelectionNode* selectionNode() const
  {
    // Looked up by its ID on each call and not kept, so the result stays right after the scene is
    // cleared or read again.
    return vtkKivoSelectionNode::SafeDownCast(
      qOrvexApplication::application()->kivoScene()->GetNodeByID("vtkKivoSelectionNodeSingleton"));
  }
  qOrvexUnitsSettingsPanel* page() const
  {
    // Null without a settings dialog or without a page named "Units"; sections() needs a page and
    // does not check for one.
    ctkSettingsDialog* dialog = qOrvexApplication::application()->settingsDialog();
    return dialog ? qobject_cast<qOrvexUnitsSettingsPanel*>(dialog->panel("Units")) : nullptr;
  }
  /// The section titles, in page order, and the editor of each.
  QList<QPair<QString, qKivoUnitWidget*>> sections() const
  {
    QList<QPair<QString, qKivoUnitWidget*>> sections;
    // A page without this layout gives an empty list, which the callers' comparisons then report.
    auto* layout = this->page()->findChild<QVBoxLayout*>("QuantitiesLayout");
    for (int i = 0; layout && i < layout->count(); ++i)
    {
      // A layout item that is no widget, such as a spacer, gives a null widget, and the cast
      // passes that on as null.
      auto* groupBox = qobject_cast<ctkCollapsibleGroupBox*>(layout->itemAt(i)->widget());
      if (groupBox)
      {
        sections << qMakePair(groupBox->title(),
                              groupBox->findChild<qKivoSettingsUnitWidget*>()->unitWidget());
      }
    }
    return sections;
  }
  qKivoUnitWidget* section(const QString& title) const
  {
    // The title must match exactly: "Length" finds the section, "length" gives null. The returned
    // editor belongs to the page, so it outlives the temporary list.
    for (const auto& section : this->sections())
    {
      if (section.first == title)
      {
        return section.second;
      }
    }
    return nullptr;
  }
  int pageCount() const
  {
    int count = 0;
    // Counts hidden pages as well, wherever they are parented, so a page outside the settings
    // dialog would raise the number.
    for (QWidget* widget : QApplication::allWidgets())
    {
      count += qobject_cast<qOrvexUnitsSettingsPanel*>(widget) ? 1 : 0;
    }
    return count;
  }

private Q_SLOTS:
  void moduleIsFoundAndLoaded();
  void description();
  void storedPrecisionWinsAtStartUp();
  void pageShowsThePrecisionOfEachDefaultQuantity();
  void advancedOptions();
  void precisionEditReachesNodeWidgetsAndSettingsFile();
  void unitOfANewQuantityAppendsASection();
  void setQuantitiesAddsOnlyTheMissingOnes();
  void sceneCloseKeepsThePageOnTheSameUnits();
  void anotherLogicAddsNoPage();
  void nullLogicTakesThePresetsAway();
};

void qOrvexUnitsModuleTest::moduleIsFoundAndLoaded()
{
  // The slots after this one rely on the module loaded here.
  QVERIFY(qOrvexTestingLoadModulesFromHome(QStringList() << "Units"));
  QVERIFY(this->loadedModule());
  QVERIFY(this->loadedModule()->path().endsWith("qt-loadable-modules/libqOrvexUnitsModule.so"));
  QVERIFY(this->logic());
  QCOMPARE(this->logic()->GetKivoScene(), qOrvexApplication::application()->kivoScene());
  QVERIFY(this->page());
}

void qOrvexUnitsModuleTest::description()
{
  qOrvexUnitsModule* module = this->loadedModule();
  QVERIFY(module);
  QCOMPARE(module->title(), QString("Units"));
  // The module is hidden and has no panel of its own, as the last check of this test confirms; the
  // user meets it through the settings page.
  QVERIFY(module->isHidden());
  QCOMPARE(module->categories(), QStringList() << "Informatics");
  QVERIFY(module->dependencies().isEmpty());
  QVERIFY(module->helpText().startsWith("This module controls the Units of the scene. It gives the "
                                        "option to create, edit and remove units.<br>"));
  QVERIFY(module->helpText().endsWith(module->defaultDocumentationLink()));
  QVERIFY(!module->acknowledgementText().isEmpty());
  QCOMPARE(module->contributors().size(), 2);
  QVERIFY(module->icon().isNull());
  QVERIFY(!module->widgetRepresentation());
}

void qOrvexUnitsModuleTest::storedPrecisionWinsAtStartUp()
{
  // main() stored "length/precision" 5 before the module was loaded.
  vtkKivoUnitNode* length = this->selectionNode()->GetUnitNode("length");
  // A precision of 5 can only come from the stored setting here, since a unit without one has 3,
  // as the time unit shows below.
  QVERIFY(length);
  QCOMPARE(length->GetPrecision(), 5);
  QCOMPARE(QString(length->GetSuffix()), QString("mm"));
  // Keys without stored value took the unit's.
  QCOMPARE(this->selectionNode()->GetUnitNode("time")->GetPrecision(), 3);

  // A widget made after start-up takes its decimals and suffix from the scene's unit for its
  // quantity, with nothing else to tell it about the setting.
  qKivoSpinBox spinBox;
  spinBox.setQuantity("length");
  spinBox.setKivoScene(qOrvexApplication::application()->kivoScene());
  QCOMPARE(spinBox.decimals(), 5);
  QVERIFY(spinBox.suffix().contains("mm"));
  // Start-up must read the stored value without writing the default 3 over it.
  QCOMPARE(qOrvexApplication::application()->userSettings()->value("length/precision").toInt(), 5);
}

void qOrvexUnitsModuleTest::pageShowsThePrecisionOfEachDefaultQuantity()
{
  qOrvexUnitsSettingsPanel* page = this->page();
  QVERIFY(page);
  QStringList titles;
  for (const auto& section : this->sections())
  {
    titles << section.first;
    // Both sides are cast to int because QCOMPARE wants two values of the same type, and one is a
    // set of flags while the other is a single enumerator.
    QCOMPARE(int(section.second->displayedProperties()), int(qKivoUnitWidget::Precision));
    QVERIFY(section.second->currentNode());
  }
  QCOMPARE(titles, QStringList({ "Length", "Time", "Frequency", "Velocity", "Intensity" }));
  QVERIFY(!page->findChild<QCheckBox*>("ShowAllCheckBox")->isChecked());
  // The dialog has not been shown yet, so isVisible() would be false for any child. isVisibleTo()
  // asks whether the label would appear if the page did.
  QVERIFY(!page->findChild<QLabel*>("WarningLabel")->isVisibleTo(page));
  QCOMPARE(page->findChild<QScrollArea*>("scrollArea")->minimumHeight(), 350);
  // The cast to the base class gives QCOMPARE two pointers of the same type.
  QCOMPARE(this->section("Length")->currentNode(),
           static_cast<vtkKivoNode*>(this->selectionNode()->GetUnitNode("length")));
  QCOMPARE(this->section("Length")->precision(), 5);
  QCOMPARE(page->windowTitle(), QString("Units Settings"));
}

void qOrvexUnitsModuleTest::advancedOptions()
{
  qOrvexUnitsSettingsPanel* page = this->page();
  QVERIFY(page);
  auto* showAll = page->findChild<QCheckBox*>("ShowAllCheckBox");
  // Checking the box acts at once: the warning appears, the scroll area's minimum height doubles
  // from 350 to 700 and the sections show more editors.
  showAll->setChecked(true);
  QVERIFY(page->findChild<QLabel*>("WarningLabel")->isVisibleTo(page));
  QCOMPARE(page->findChild<QScrollArea*>("scrollArea")->minimumHeight(), 700);
  for (const auto& section : this->sections())
  {
    QCOMPARE(int(section.second->displayedProperties()), 1017);
  }

  // What the user sees, kept as an artefact of the run.
  ctkSettingsDialog* dialog = qOrvexApplication::application()->settingsDialog();
  // The page must be the current one before the dialog is grabbed, or the picture would show
  // another panel.
  dialog->setCurrentPanel("Units");
  dialog->resize(900, 900);
  dialog->show();
  // Waits until the window system has shown the dialog and fails the test if that takes too long.
  QVERIFY(QTest::qWaitForWindowExposed(dialog));
  // The relative name puts the picture in the working directory; save() returns false when it
  // can't be written.
  QVERIFY(dialog->grab().save("UnitsSettingsPage.png"));
  dialog->hide();

  // Unchecking brings the page back to precision alone, which also leaves it in its first state
  // for the later slots.
  showAll->setChecked(false);
  QVERIFY(!page->findChild<QLabel*>("WarningLabel")->isVisibleTo(page));
  QCOMPARE(page->findChild<QScrollArea*>("scrollArea")->minimumHeight(), 350);
  QCOMPARE(int(this->section("Time")->displayedProperties()), int(qKivoUnitWidget::Precision));
}

void qOrvexUnitsModuleTest::precisionEditReachesNodeWidgetsAndSettingsFile()
{
  // Made before the edit, so it has to follow a change of the unit while it is alive, not just
  // read it once.
  qKivoSpinBox spinBox;
  spinBox.setQuantity("length");
  spinBox.setKivoScene(qOrvexApplication::application()->kivoScene());

  qKivoUnitWidget* length = this->section("Length");
  QVERIFY(length);
  // setValue() emits the same change signal as typing does. The value goes from the 5 of start-up
  // to 7, so a missed update can't pass unnoticed.
  length->findChild<QSpinBox*>("PrecisionSpinBox")->setValue(7);
  QCOMPARE(this->selectionNode()->GetUnitNode("length")->GetPrecision(), 7);
  QCOMPARE(spinBox.decimals(), 7);

  QSettings* settings = qOrvexApplication::application()->userSettings();
  // Writes pending changes out before the settings are opened again by file name.
  settings->sync();
  QSettings file(settings->fileName(), QSettings::IniFormat);
  QCOMPARE(file.value("length/precision").toInt(), 7);
  // The page stores which node is the default unit, not only that node's values.
  QCOMPARE(this->page()->propertyValue("length/id").toString(),
           QString(this->selectionNode()->GetUnitNode("length")->GetID()));
}

void qOrvexUnitsModuleTest::unitOfANewQuantityAppendsASection()
{
  qOrvexUnitsSettingsPanel* page = this->page();
  QVERIFY(page);
  // The spy must exist before the unit is added, since it records only what is emitted from then
  // on.
  QSignalSpy quantities(page, SIGNAL(quantitiesChanged(QStringList)));
  // The arguments are name, quantity, prefix and suffix. The new node becomes the unit of "area"
  // through SetDefaultUnit(), and the two calls together must announce the new quantity once.
  vtkKivoUnitNode* area = this->logic()->AddUnitNode("Square millimeter", "area", "", "mm2");
  QVERIFY(area);
  this->logic()->SetDefaultUnit("area", area->GetID());

  QCOMPARE(quantities.count(), 1);
  QVERIFY(quantities.first().first().toStringList().contains("area"));
  // The title is the quantity with a capital first letter, and the section goes last, after the
  // five default ones: 5 + 1 = 6.
  QCOMPARE(this->sections().last().first, QString("Area"));
  QCOMPARE(this->sections().size(), 6);
  QCOMPARE(this->section("Area")->currentNode(), static_cast<vtkKivoNode*>(area));
  QCOMPARE(this->section("Area")->suffix(), QString("mm2"));
  // Each key of the new quantity must be known to the page; on failure the message is the ending
  // that is absent.
  for (const char* suffix : KeySuffixes)
  {
    QVERIFY2(page->propertyValue(QString("area") + suffix).isValid(), suffix);
  }
  QCOMPARE(page->propertyValue("area/suffix").toString(), QString("mm2"));
}

void qOrvexUnitsModuleTest::setQuantitiesAddsOnlyTheMissingOnes()
{
  qOrvexUnitsSettingsPanel* page = this->page();
  QVERIFY(page);
  // Taken here and not written as a number, because the area quantity of the slot before is
  // already counted.
  const int before = page->quantities().size();
  QSignalSpy quantities(page, SIGNAL(quantitiesChanged(QStringList)));
  // "length" is there already and "Pressure" is not, so one quantity is added and one signal sent.
  // Quantities are kept in lower case, while the title gets its capital back.
  QVERIFY(page->setProperty("quantities", QStringList({ "length", "Pressure" })));
  QCOMPARE(quantities.count(), 1);
  QCOMPARE(page->quantities().size(), before + 1);
  QVERIFY(page->quantities().contains("pressure"));
  QCOMPARE(this->sections().last().first, QString("Pressure"));
  // No unit is named for it yet.
  QVERIFY(!this->section("Pressure")->currentNode());
}

void qOrvexUnitsModuleTest::sceneCloseKeepsThePageOnTheSameUnits()
{
  vtkKivoScene* scene = qOrvexApplication::application()->kivoScene();
  vtkKivoUnitNode* length = this->selectionNode()->GetUnitNode("length");
  // Copied into a QString, because the character pointer belongs to the node and must not be
  // relied on once the scene is cleared.
  const QString lengthID = length->GetID();
  // The length unit must come through with its ID, its suffix and the edited precision 7, not with
  // the default 3.
  scene->Clear(0);
  QCOMPARE(QString(this->selectionNode()->GetUnitNode("length")->GetID()), lengthID);
  QCOMPARE(this->selectionNode()->GetUnitNode("length")->GetPrecision(), 7);
  QCOMPARE(QString(this->selectionNode()->GetUnitNode("length")->GetSuffix()), QString("mm"));
  QCOMPARE(this->section("Length")->currentNode(),
           static_cast<vtkKivoNode*>(this->selectionNode()->GetUnitNode("length")));
  QCOMPARE(this->section("Length")->precision(), 7);
  // The area unit was the scene's own data: it went with it, from its section too.
  QVERIFY(!this->selectionNode()->GetUnitNode("area"));
  // The section itself remains; just its node is gone.
  QVERIFY(!this->section("Area")->currentNode());
  // What the page showed while the scene closed did not reach the settings.
  QCOMPARE(qOrvexApplication::application()->userSettings()->value("length/precision").toInt(), 7);
  // Had the page saved an empty selection while the scene closed, the stored ID would now be
  // empty.
  QCOMPARE(this->page()->propertyValue("length/id").toString(), lengthID);

  // Save and reload: the file's units are in force, on the same sections.
  QTemporaryDir folder;
  // Held in a variable so that the bytes behind constData() stay alive for both the write and the
  // later read.
  const QByteArray file = QDir(folder.path()).filePath("units.kivo").toUtf8();
  this->selectionNode()->GetUnitNode("length")->SetPrecision(4);
  QCOMPARE(scene->Commit(file.constData()), 1);
  // The file holds 4 and the scene now holds 2, so the 4 found after reading can only come from
  // the file.
  this->selectionNode()->GetUnitNode("length")->SetPrecision(2);
  scene->SetURL(file.constData());
  QCOMPARE(scene->Connect(), 1);
  QCOMPARE(QString(this->selectionNode()->GetUnitNode("length")->GetID()), lengthID);
  QCOMPARE(this->selectionNode()->GetUnitNode("length")->GetPrecision(), 4);
  // One unit for each default quantity: reading the file must neither duplicate them nor bring the
  // area unit back.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 5);
  QCOMPARE(this->section("Length")->currentNode(),
           static_cast<vtkKivoNode*>(this->selectionNode()->GetUnitNode("length")));
  QCOMPARE(this->section("Length")->precision(), 4);
}

void qOrvexUnitsModuleTest::anotherLogicAddsNoPage()
{
  // The one page is that of the module loaded in the first slot; it is the base for the comparison
  // below.
  QCOMPARE(this->pageCount(), 1);
  // This module is set up like the real one except for its logic, which is not a units logic. It
  // must initialise without a page and without failing.
  OtherLogicModule module;
  module.setName("Units");
  module.initialize(qOrvexApplication::application()->applicationLogic());
  QVERIFY(module.logic());
  QCOMPARE(this->pageCount(), 1);
}

void qOrvexUnitsModuleTest::nullLogicTakesThePresetsAway()
{
  // A second page, independent of the one in the dialog. It starts from the units now in the
  // scene, so it has five quantities, without the area and pressure that the dialog's page gained.
  qOrvexUnitsSettingsPanel page;
  page.setUnitsLogic(this->logic());
  QCOMPARE(page.quantities().size(), 5);
  qKivoUnitWidget* editor = page.findChildren<qKivoSettingsUnitWidget*>().first()->unitWidget();
  QVERIFY(editor->currentNode());
  // The editor uses two scenes: its presets come from the logic's own units scene, while the node
  // it edits lives in the application scene.
  QCOMPARE(editor->kivoScene(), this->logic()->GetUnitsScene());
  page.setUnitsLogic(nullptr);
  QVERIFY(!editor->kivoScene());
  // Scene and sections stay.
  QCOMPARE(page.quantities().size(), 5);
  // Taking the logic away empties the preset list only; the edited unit stays selected.
  QVERIFY(editor->currentNode());
}

int main(int argc, char* argv[])
{
  // Set before the application is constructed, so that it is in force while the application
  // starts.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  // Fresh settings, holding only what a user chose in an earlier session.
  app.userSettings()->clear();
  // Differs from the default 3, so the tests can tell a stored value from an untouched one. It has
  // to be stored before the first slot loads the module, which reads it then.
  app.userSettings()->setValue("length/precision", 5);
  app.userSettings()->sync();
  qOrvexUnitsModuleTest test;
  // The result of qExec() is the exit code: zero when no test failed.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexUnitsModuleTest.moc"
