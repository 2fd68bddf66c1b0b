/*
 * Checks the units logic against real scenes: default units, units already named, closing,
 * importing and presets. A test builds a scene with a selection node, hands it to the logic and
 * then looks at which unit node is named for each quantity and how many unit nodes exist. The
 * count matters as much as the names, since it shows units that were doubled or left behind. Most
 * of the logic's work is set off by scene events, so the order in which scene, selection node and
 * logic are put together is part of what is tested.
 */
#include "vtkOrvexUnitsLogic.h"

#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkKivoUnitNode.h"

#include "halvaneVTKEventCounter.h"

#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

namespace
{
const char* const Quantities[] = { "length", "time", "frequency", "velocity", "intensity" };

// The result is the pointer AddNode returns. It outlives the local vtkNew because the scene holds
// its own reference.
vtkKivoSelectionNode* AddSelectionNode(vtkKivoScene* scene)
{
  vtkNew<vtkKivoSelectionNode> selection;
  return vtkKivoSelectionNode::SafeDownCast(scene->AddNode(selection));
}

// Looks the node up by its fixed ID on every call, so tests can use it again after a close or an
// import without keeping a pointer.
vtkKivoSelectionNode* SelectionNode(vtkKivoScene* scene)
{
  return vtkKivoSelectionNode::SafeDownCast(scene->GetNodeByID("vtkKivoSelectionNodeSingleton"));
}

/// Quantity -> ID of the unit node the selection node names.
QMap<QString, QString> NamedUnits(vtkKivoScene* scene)
{
  // The map is ordered by quantity, so two results compare equal whatever order the selection node
  // lists its units in.
  QMap<QString, QString> units;
  std::vector<vtkKivoUnitNode*> nodes;
  SelectionNode(scene)->GetUnitNodes(nodes);
  for (vtkKivoUnitNode* node : nodes)
  {
    if (node)
    {
      units[node->GetQuantity()] = node->GetID();
    }
  }
  return units;
}

} // namespace

// Qt Test runs each private slot as a test, except the one ending in _data, which supplies rows to
// the slot of the same name. The tests share no members, so they do not depend on each other's
// order.
class vtkOrvexUnitsLogicTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void defaultUnits_data();
  void defaultUnits();
  void unitsFollowTheSceneByEvent();
  void namedUnitIsKept();
  void selectionNodeAddedLater();
  void closeKeepsTheUnitsInForce();
  void unitRemovedByTheCloseFallsBackToTheDefault();
  void sceneFileBringsItsOwnUnits();
  void presetsPerQuantity();
  void addAndSetUnits();
};

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::defaultUnits_data()
{
  // Column names and types have to match the QFETCH lines in defaultUnits, which runs once for
  // each row.
  QTest::addColumn<QString>("quantity");
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("suffix");
  QTest::newRow("length") << "length"
                          << "Millimeter"
                          << "mm";
  QTest::newRow("time") << "time"
                        << "Second"
                        << "s";
  QTest::newRow("frequency") << "frequency"
                             << "Hertz"
                             << "Hz";
  QTest::newRow("velocity") << "velocity"
                            << "Meter per second"
                            << "m/s";
  QTest::newRow("intensity") << "intensity"
                             << "Watt per square meter"
                             << "W/m^2";
}

void vtkOrvexUnitsLogicTest::defaultUnits()
{
  QFETCH(QString, quantity);
  QFETCH(QString, name);
  QFETCH(QString, suffix);
  vtkNew<vtkKivoScene> scene;
  vtkKivoSelectionNode* selection = AddSelectionNode(scene);
  // The counter is attached before the logic gets the scene, because the units are named during
  // SetKivoScene and the events would otherwise be missed.
  halvaneVTKEventCounter unitEvents(selection, vtkKivoSelectionNode::UnitModifiedEvent);
  vtkNew<vtkOrvexUnitsLogic> logic;
  logic->SetKivoScene(scene);

  QVERIFY(unitEvents.Count > 0);
  vtkKivoUnitNode* unit = selection->GetUnitNode(quantity.toUtf8().constData());
  QVERIFY(unit);
  QCOMPARE(QString(unit->GetName()), name);
  QCOMPARE(QString(unit->GetQuantity()), quantity);
  QCOMPARE(QString(unit->GetSuffix()), suffix);
  QCOMPARE(QString(unit->GetPrefix()), QString());
  QCOMPARE(unit->GetPrecision(), 3);
  QCOMPARE(unit->GetDisplayCoefficient(), 1.);
  QCOMPARE(unit->GetDisplayOffset(), 0.);
  QCOMPARE(QString(unit->GetAttribute("Quantity")), quantity);
  QCOMPARE(unit->GetScene(), scene.GetPointer());
  // Five in every row: the logic adds the whole set of defaults, not just the quantity of the row.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 5);
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::unitsFollowTheSceneByEvent()
{
  vtkNew<vtkOrvexUnitsLogic> logic;
  // Attached before any scene is set, so the single expected event is the one from the first
  // SetKivoScene; adding five units must not raise more on the logic.
  halvaneVTKEventCounter modified(logic, vtkCommand::ModifiedEvent);
  vtkNew<vtkKivoScene> scene;
  AddSelectionNode(scene);
  logic->SetKivoScene(scene);
  QCOMPARE(modified.Count, 1);
  QCOMPARE(NamedUnits(scene).keys().size(), 5);
  // Setting the same scene again adds nothing and says nothing.
  logic->SetKivoScene(scene);
  QCOMPARE(modified.Count, 1);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 5);
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::namedUnitIsKept()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoSelectionNode* selection = AddSelectionNode(scene);
  vtkNew<vtkKivoUnitNode> own;
  own->SetName("Inch");
  own->SetQuantity("length");
  own->SetSuffix("in");
  // The node is added before its ID is read, since the selection node refers to units by their ID
  // in the scene.
  scene->AddNode(own);
  selection->SetUnitNodeID("length", own->GetID());

  vtkNew<vtkOrvexUnitsLogic> logic;
  logic->SetKivoScene(scene);
  // Compares pointers, so a replacement with equal values would fail too.
  QCOMPARE(selection->GetUnitNode("length"), own.GetPointer());
  QCOMPARE(QString(own->GetSuffix()), QString("in"));
  // Four added, one kept.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 5);
  QCOMPARE(NamedUnits(scene).size(), 5);
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::selectionNodeAddedLater()
{
  vtkNew<vtkKivoScene> scene;
  vtkNew<vtkOrvexUnitsLogic> logic;
  logic->SetKivoScene(scene);
  // Without a selection node there is nowhere to name units, so the logic adds none.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 0);
  AddSelectionNode(scene);
  // The node-added event has already been handled when AddNode returns, so the units are there at
  // once.
  QCOMPARE(NamedUnits(scene).size(), 5);
  QCOMPARE(QString(SelectionNode(scene)->GetUnitNode("length")->GetSuffix()), QString("mm"));
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::closeKeepsTheUnitsInForce()
{
  vtkNew<vtkKivoScene> scene;
  AddSelectionNode(scene);
  vtkNew<vtkOrvexUnitsLogic> logic;
  logic->SetKivoScene(scene);
  // Holds the IDs as strings, which stay usable after the close whatever happens to the nodes.
  QMap<QString, QString> before = NamedUnits(scene);
  vtkKivoUnitNode* length = SelectionNode(scene)->GetUnitNode("length");
  // Three values are moved away from the defaults (3, "mm" and 1), so a unit that was merely
  // created anew would be noticed.
  length->SetPrecision(5);
  length->SetSuffix("cm");
  length->SetDisplayCoefficient(0.1);
  // A sixth unit node without a singleton tag. It has to go with the close, which brings the count
  // back from six to five.
  scene->AddNewNodeByClass("vtkKivoUnitNode", "Unnamed unit");

  // Created after the edits above, so it counts only what the close brings about.
  halvaneVTKEventCounter unitEvents(SelectionNode(scene), vtkKivoSelectionNode::UnitModifiedEvent);
  scene->Clear(0);
  QCOMPARE(NamedUnits(scene), before);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 5);
  QVERIFY(unitEvents.Count > 0);
  // Fetched again through the selection node, which also proves that the quantity still names a
  // unit.
  length = SelectionNode(scene)->GetUnitNode("length");
  QCOMPARE(length->GetPrecision(), 5);
  QCOMPARE(QString(length->GetSuffix()), QString("cm"));
  QCOMPARE(length->GetDisplayCoefficient(), 0.1);
  QCOMPARE(QString(length->GetName()), QString("Millimeter"));
  QCOMPARE(QString(length->GetAttribute("Quantity")), QString("length"));
  QCOMPARE(QString(SelectionNode(scene)->GetUnitNode("time")->GetSuffix()), QString("s"));
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::unitRemovedByTheCloseFallsBackToTheDefault()
{
  vtkNew<vtkKivoScene> scene;
  AddSelectionNode(scene);
  vtkNew<vtkOrvexUnitsLogic> logic;
  logic->SetKivoScene(scene);
  const QString defaultLength = SelectionNode(scene)->GetUnitNodeID("length");
  // AddUnitNode sets no singleton tag, so the close removes this node and the pointer must not be
  // used after Clear.
  vtkKivoUnitNode* inch = logic->AddUnitNode("Inch", "length", "", "in");
  logic->SetDefaultUnit("length", inch->GetID());
  QCOMPARE(NamedUnits(scene)["length"], QString(inch->GetID()));

  scene->Clear(0);
  // The ID is the earlier one: the default millimeter node stayed in the scene while inch was in
  // force, and is found by its tag and named again. Six unit nodes before the close become five.
  QCOMPARE(NamedUnits(scene)["length"], defaultLength);
  QCOMPARE(QString(SelectionNode(scene)->GetUnitNode("length")->GetSuffix()), QString("mm"));
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 5);
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::sceneFileBringsItsOwnUnits()
{
  QTemporaryDir folder;
  QString file = QDir(folder.path()).filePath("units.kivo");
  {
    // The inner scope destroys the first scene and its logic before the second pair is made, so
    // values can reach the second only through the file.
    vtkNew<vtkKivoScene> saved;
    AddSelectionNode(saved);
    vtkNew<vtkOrvexUnitsLogic> logic;
    logic->SetKivoScene(saved);
    SelectionNode(saved)->GetUnitNode("length")->SetPrecision(6);
    SelectionNode(saved)->GetUnitNode("time")->SetSuffix("ms");
    QCOMPARE(saved->Commit(file.toUtf8().constData()), 1);
  }

  vtkNew<vtkKivoScene> scene;
  AddSelectionNode(scene);
  vtkNew<vtkOrvexUnitsLogic> logic;
  logic->SetKivoScene(scene);
  // Taken before the import to show that the unit IDs do not change when the file's values arrive.
  QMap<QString, QString> before = NamedUnits(scene);
  scene->SetURL(file.toUtf8().constData());

  // Import: the file's units win, no unit node is doubled.
  QCOMPARE(scene->Import(), 1);
  // Five in the scene and five in the file must end as five, not ten.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 5);
  QCOMPARE(NamedUnits(scene), before);
  QCOMPARE(SelectionNode(scene)->GetUnitNode("length")->GetPrecision(), 6);
  QCOMPARE(QString(SelectionNode(scene)->GetUnitNode("time")->GetSuffix()), QString("ms"));

  // Save and reload (close, then import).
  SelectionNode(scene)->GetUnitNode("length")->SetPrecision(2);
  // The file gets precision 2 and the scene is then set to 4. The logic puts 4 back after the
  // close, so reading 2 at the end shows that the import came later and won.
  QCOMPARE(scene->Commit(file.toUtf8().constData()), 1);
  SelectionNode(scene)->GetUnitNode("length")->SetPrecision(4);
  QCOMPARE(scene->Connect(), 1);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoUnitNode"), 5);
  QCOMPARE(NamedUnits(scene), before);
  QCOMPARE(SelectionNode(scene)->GetUnitNode("length")->GetPrecision(), 2);
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::presetsPerQuantity()
{
  // No scene is set here: the constructor has already filled the units scene.
  vtkNew<vtkOrvexUnitsLogic> logic;
  vtkKivoScene* units = logic->GetUnitsScene();
  QVERIFY(units);
  QMap<QString, QStringList> presets;
  for (int i = 0; i < units->GetNumberOfNodesByClass("vtkKivoUnitNode"); ++i)
  {
    auto* preset = vtkKivoUnitNode::SafeDownCast(units->GetNthNodeByClass(i, "vtkKivoUnitNode"));
    QCOMPARE(QString(preset->GetAttribute("Quantity")), QString(preset->GetQuantity()));
    QCOMPARE(preset->GetHideFromEditors(), 1);
    // Suffixes are collected in node order, so the lists below check the order of the presets as
    // well as their presence.
    presets[preset->GetQuantity()] << QString(preset->GetSuffix());
  }
  QCOMPARE(presets["length"], QStringList({ "m", "cm", "mm", "um", "nm" }));
  QCOMPARE(presets["time"], QStringList({ "h", "min", "s", "ms", "us" }));
  QCOMPARE(presets["frequency"], QStringList({ "Hz", "kHz", "MHz" }));
  QCOMPARE(presets["velocity"], QStringList({ "m/s", "km/h" }));
  QCOMPARE(presets["intensity"], QStringList({ "W/m^2" }));
  auto* centimeter = vtkKivoUnitNode::SafeDownCast(units->GetFirstNodeByName("Centimeter"));
  // With 0.1, a stored length of 10 mm is shown as 1 cm.
  QCOMPARE(centimeter->GetDisplayCoefficient(), 0.1);

  // The presets stay in the units scene.
  vtkNew<vtkKivoScene> scene;
  AddSelectionNode(scene);
  logic->SetKivoScene(scene);
  // Presets are hidden from editors and scene units are not, so a hidden node here would be a
  // preset that leaked in.
  for (int i = 0; i < scene->GetNumberOfNodesByClass("vtkKivoUnitNode"); ++i)
  {
    QCOMPARE(scene->GetNthNodeByClass(i, "vtkKivoUnitNode")->GetHideFromEditors(), 0);
  }
  QVERIFY(!scene->GetFirstNodeByName("Centimeter"));
}

//----------------------------------------------------------------------------
void vtkOrvexUnitsLogicTest::addAndSetUnits()
{
  vtkNew<vtkOrvexUnitsLogic> logic;
  // Without a scene there is nothing to add to, so the result is null even for a valid quantity.
  QVERIFY(!logic->AddUnitNode("Square millimeter", "area"));
  logic->SetDefaultUnit("area", "nothing"); // no scene: nothing happens

  vtkNew<vtkKivoScene> scene;
  AddSelectionNode(scene);
  logic->SetKivoScene(scene);
  // Now a scene is set, so it is the empty quantity alone that makes the call fail.
  QVERIFY(!logic->AddUnitNode("No quantity", ""));
  vtkKivoUnitNode* area = logic->AddUnitNode("Square millimeter", "area", "", "mm2", 2);
  QVERIFY(area);
  QCOMPARE(area->GetScene(), scene.GetPointer());
  QCOMPARE(area->GetPrecision(), 2);
  QCOMPARE(QString(area->GetAttribute("Quantity")), QString("area"));
  // "area" is not among the default quantities; a unit can be named for it all the same.
  logic->SetDefaultUnit("area", area->GetID());
  QCOMPARE(SelectionNode(scene)->GetUnitNode("area"), area);
}

// Runs with a QCoreApplication, so no display is needed. The moc include after it is required
// because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(vtkOrvexUnitsLogicTest)
#include "vtkOrvexUnitsLogicTest.moc"
