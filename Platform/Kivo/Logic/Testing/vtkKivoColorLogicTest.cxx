/*
 * Builds colour logics on fresh scenes and checks which colour nodes they add, load from files,
 * copy or refuse. SetKivoScene is the call that makes the default nodes appear, so the tests that
 * look nodes up or count them call it first. Files are written into temporary folders that vanish
 * when a test returns. Errors and warnings are gathered by a vtkTestingMessages object tied to the
 * logic, and it must exist before the call whose messages are counted. The last test needs no
 * scene: it checks how the application logic holds a colour logic, by reference counts and
 * modified events.
 */
#include "vtkKivoColorLogic.h"

#include "vtkKivoApplicationLogic.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoLogicTestingMessages.h"
#include "vtkKivoProceduralColorNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"

#include <vtkCallbackCommand.h>
#include <vtkCollection.h>
#include <vtkColorTransferFunction.h>
#include <vtkLookupTable.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <string>
#include <vector>

// QVERIFY returns from this helper only: when the file cannot be opened the test is marked as
// failed, but the caller runs on. The QFile closes and flushes at the end of the function, so the
// logic can read the whole content as soon as this returns.
static void WriteFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// SafeDownCast passes null through and also gives null for a node of another class, so one null
// check covers both cases. The pointer carries no reference of its own; it is good only while the
// scene keeps the node.
static vtkKivoColorTableNode* TableNode(vtkKivoScene* scene, const char* id)
{
  return vtkKivoColorTableNode::SafeDownCast(scene->GetNodeByID(id));
}

/// Relative luminance of an entry.
static double Luminance(vtkKivoColorNode* node, int entry)
{
  // The weights add up to 1, so white gives 1.0, black 0.0 and pure green 0.7152. The fourth
  // component, the opacity, takes no part.
  double rgba[4];
  node->GetColor(entry, rgba);
  return 0.2126 * rgba[0] + 0.7152 * rgba[1] + 0.0722 * rgba[2];
}

// Qt Test runs the private slots in the order they are declared. A slot ending in _data fills a
// table first, and the slot it is named after then runs once per row. There are no init or cleanup
// slots and no members, so tests share no state.
class vtkKivoColorLogicTest : public QObject
{
  Q_OBJECT

private slots:
  void defaultColorNodesExist_data();
  void defaultColorNodesExist();
  void defaultColorNodesHoldTheirScales();
  void defaultColorNodesSurviveCloseAndImport();
  void loadsColorTableFiles();
  void loadsColorMapFiles();
  void refusesBadColorFiles_data();
  void refusesBadColorFiles();
  void copiesAreEditableTablesOutsideTheScene();
  void proceduralCopiesAreIndependent();
  void userColorFilesAreLoadedOncePerFile();
  void applicationLogicHoldsTheColorLogic();
};

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::defaultColorNodesExist_data()
{
  // QFETCH finds the columns by these names and types, so a change here needs the same change in
  // defaultColorNodesExist().
  QTest::addColumn<QString>("id");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("type");
  QTest::addColumn<QString>("category");
  QTest::newRow("grey levels for volumes") << "vtkKivoColorTableNodeGrey"
                                           << "Grey" << 1 << "Continuous";
  QTest::newRow("named labels for label maps") << "vtkKivoColorTableNodeLabels"
                                               << "Labels" << 2 << "Discrete";
  QTest::newRow("viridis for scalars") << "vtkKivoColorTableNodeFileViridis.txt"
                                       << "Viridis" << 3 << "Continuous";
}

void vtkKivoColorLogicTest::defaultColorNodesExist()
{
  QFETCH(QString, id);
  QFETCH(QString, name);
  QFETCH(int, type);
  QFETCH(QString, category);
  vtkNew<vtkKivoColorLogic> logic;
  vtkNew<vtkKivoScene> scene;
  // The nodes are added during this call; a lookup before it would find an empty scene.
  logic->SetKivoScene(scene);

  vtkKivoColorTableNode* node = TableNode(scene, id.toUtf8().constData());
  QVERIFY(node != nullptr);
  QCOMPARE(QString(node->GetName()), name);
  QCOMPARE(node->GetType(), type);
  QCOMPARE(QString(node->GetAttribute("Category")), category);
  QCOMPARE(node->GetNumberOfColors(), 256);
  // The lookup table counts in vtkIdType, and QCOMPARE needs both sides to have the same type,
  // hence the cast.
  QCOMPARE(node->GetLookupTable()->GetNumberOfColors(), vtkIdType(256));
  QCOMPARE(node->GetSaveWithScene(), 0);
  QCOMPARE(node->GetHideFromEditors(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::defaultColorNodesHoldTheirScales()
{
  vtkNew<vtkKivoColorLogic> logic;
  // The default ids are asked for before a scene is set, so they must not depend on one.
  QCOMPARE(logic->GetDefaultVolumeColorNodeID(), "vtkKivoColorTableNodeGrey");
  QCOMPARE(logic->GetDefaultLabelMapColorNodeID(), "vtkKivoColorTableNodeLabels");
  QCOMPARE(logic->GetDefaultEditorColorNodeID(), "vtkKivoColorTableNodeLabels");
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  double rgba[4];

  vtkKivoColorTableNode* grey = TableNode(scene, logic->GetDefaultVolumeColorNodeID());
  // The grey ramp has 255 steps from 0 to 1, so entry 128 must be 128 / 255, about 0.502, and not
  // 0.5. At entry 0 the fuzzy comparison of doubles leaves no tolerance: only an exact 0 passes.
  for (int entry : { 0, 128, 255 })
  {
    QVERIFY(grey->GetColor(entry, rgba));
    QCOMPARE(rgba[0], entry / 255.0);
    QCOMPARE(rgba[1], rgba[0]);
    QCOMPARE(rgba[2], rgba[0]);
    QCOMPARE(rgba[3], 1.0);
  }

  vtkKivoColorTableNode* labels = TableNode(scene, logic->GetDefaultLabelMapColorNodeID());
  QVERIFY(labels->GetNamesInitialised());
  QVERIFY(labels->GetColor(0, rgba));
  QCOMPARE(QString(labels->GetColorName(0)), QString("Background"));
  // The background entry is fully transparent, while the loop below wants the other entries
  // opaque.
  QCOMPARE(rgba[3], 0.0);
  QCOMPARE(QString(labels->GetColorName(1)), QString("Red"));
  QSet<QString> names;
  QSet<int> colors;
  // Starts at 1 because entry 0 is the background, whose name and opacity differ from the rest.
  for (int entry = 1; entry < 256; ++entry)
  {
    QVERIFY(labels->GetColor(entry, rgba));
    QCOMPARE(rgba[3], 1.0);
    const QString colorName = labels->GetColorName(entry);
    QVERIFY2(!colorName.isEmpty() && colorName != "Background", qPrintable(colorName));
    names.insert(colorName);
    // Packs the colour into one integer with 8 bits per channel, so that a set can count it: pure
    // red gives 255 << 16 = 16711680. Colours that round to the same 8-bit values count as one, so
    // the labels must differ by at least one such step.
    colors.insert(qRound(rgba[0] * 255) << 16 | qRound(rgba[1] * 255) << 8 | qRound(rgba[2] * 255));
  }
  // 255 is the number of entries from 1 to 255. A repeated name or colour would be merged by its
  // set and make the size smaller.
  QCOMPARE(names.size(), 255);
  QCOMPARE(colors.size(), 255);
  QCOMPARE(labels->GetColorIndexByName("Background"), 0);

  // Viridis runs from dark purple to yellow, always getting lighter.
  vtkKivoColorTableNode* viridis = TableNode(scene, "vtkKivoColorTableNodeFileViridis.txt");
  QVERIFY(viridis->GetColor(0, rgba));
  // The tolerance of 0.003 lets 8-bit values pass, as rounding to 1/255 steps moves a component by
  // at most about 0.002.
  QVERIFY(qAbs(rgba[0] - 0.267004) < 0.003 && qAbs(rgba[1] - 0.004874) < 0.003 &&
          qAbs(rgba[2] - 0.329415) < 0.003);
  QVERIFY(viridis->GetColor(255, rgba));
  QVERIFY(qAbs(rgba[0] - 0.993248) < 0.003 && qAbs(rgba[1] - 0.906157) < 0.003 &&
          qAbs(rgba[2] - 0.143936) < 0.003);
  // Compares entries four apart, from 4 against 0 up to 255 against 251, so rounding may make
  // direct neighbours equal or slightly reversed without failing the test.
  for (int entry = 4; entry < 256; ++entry)
  {
    QVERIFY(Luminance(viridis, entry) > Luminance(viridis, entry - 4));
  }
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::defaultColorNodesSurviveCloseAndImport()
{
  vtkNew<vtkKivoColorLogic> logic;
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  // Taken after the scene is set: one node for each row of defaultColorNodesExist_data(). The
  // later checks compare with this number.
  const int count = scene->GetNumberOfNodes();
  QCOMPARE(count, 3);

  // A close keeps singletons but resets them: their content comes back.
  scene->Clear(0);
  QCOMPARE(scene->GetNumberOfNodes(), count);
  // Looked up again by id after the close, since what matters is that the id still leads to a
  // filled table.
  QCOMPARE(TableNode(scene, "vtkKivoColorTableNodeGrey")->GetNumberOfColors(), 256);
  QCOMPARE(QString(TableNode(scene, "vtkKivoColorTableNodeLabels")->GetColorName(0)),
           QString("Background"));

  // A full close removes them: they are added again.
  scene->Clear(1);
  QCOMPARE(scene->GetNumberOfNodes(), count);

  // After an import, missing ones are added again and present ones left alone.
  scene->RemoveNode(scene->GetNodeByID("vtkKivoColorTableNodeFileViridis.txt"));
  // Has to be fetched after Clear(1), because the nodes from before it were removed from the
  // scene.
  vtkKivoColorTableNode* grey = TableNode(scene, "vtkKivoColorTableNodeGrey");
  // The modification time grows with each Modified() call, so an equal time after the import shows
  // that the present node was not filled again.
  const vtkMTimeType greyTime = grey->GetMTime();
  // Entering and leaving the import state with nothing in between acts as an import that brings no
  // nodes. This is enough to make the logic look for missing defaults.
  scene->StartState(vtkKivoScene::ImportState);
  scene->EndState(vtkKivoScene::ImportState);
  QVERIFY(TableNode(scene, "vtkKivoColorTableNodeFileViridis.txt") != nullptr);
  QCOMPARE(grey->GetMTime(), greyTime);

  // Every scene the logic is given gets them.
  vtkNew<vtkKivoScene> other;
  logic->SetKivoScene(other);
  // The second scene gets its own three table nodes, although the same logic has already served
  // another scene.
  QCOMPARE(other->GetNumberOfNodesByClass("vtkKivoColorTableNode"), 3);
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::loadsColorTableFiles()
{
  // The folder and its files are deleted when this object goes out of scope, so loading has to
  // happen within the test.
  QTemporaryDir folder;
  const QString path = folder.filePath("Tissues.txt");
  // The second label name contains a blank. The reader has to take what stands between the entry
  // number and the last four numbers as the name, and skip the line that starts with #.
  WriteFile(path, "# Color table file\n0 Background 0 0 0 0\n1 liver tissue 200 100 50 255\n"
                  "2 bone 255 255 230 255\n");
  vtkNew<vtkKivoColorLogic> logic;
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);

  vtkKivoColorNode* node = logic->LoadColorFile(path.toUtf8().constData());
  QVERIFY(node != nullptr);
  QVERIFY(scene->IsNodePresent(node));
  QVERIFY(node->IsA("vtkKivoColorTableNode"));
  // Without a name argument the node is named after the file without its extension: Tissues.txt
  // gives Tissues.
  QCOMPARE(node->GetName(), "Tissues");
  QCOMPARE(node->GetType(), int(vtkKivoColorNode::File));
  QCOMPARE(node->GetNumberOfColors(), 3);
  QCOMPARE(node->GetColorName(1), "liver tissue");
  double rgba[4];
  QVERIFY(node->GetColor(1, rgba));
  // File components run from 0 to 255 and the node's from 0 to 1, so 200 is stored as about 0.784
  // and scaled back here.
  QCOMPARE(qRound(rgba[0] * 255), 200);
  vtkKivoStorageNode* storage = node->GetStorageNode();
  QVERIFY(storage != nullptr);
  QVERIFY(scene->IsNodePresent(storage));
  QCOMPARE(QString(storage->GetFileName()), path);

  // Loading the same path again on request gives a second node. This differs from the user
  // folders, whose files are loaded once.
  vtkKivoColorNode* named = logic->LoadColorFile(path.toUtf8().constData(), "Organ colours");
  QVERIFY(named != nullptr && named != node);
  QCOMPARE(named->GetName(), "Organ colours");
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::loadsColorMapFiles()
{
  QTemporaryDir folder;
  const QString path = folder.filePath("Heat.cxml");
  // The middle point has no o attribute, which shows that opacity may be left out, unlike x, r, g
  // and b.
  WriteFile(path, "<ColorMap>\n"
                  "  <Point x=\"-100\" r=\"0\" g=\"0\" b=\"0\" o=\"1\"/>\n"
                  "  <Point x=\"0\" r=\"1\" g=\"0\" b=\"0\"/>\n"
                  "  <Point x=\"100\" r=\"1\" g=\"1\" b=\"0.5\" o=\"1\"/>\n"
                  "</ColorMap>\n");
  vtkNew<vtkKivoColorLogic> logic;
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);

  // Null here means either that loading failed or that the file became a node of another class.
  auto* node =
    vtkKivoProceduralColorNode::SafeDownCast(logic->LoadColorFile(path.toUtf8().constData()));
  QVERIFY(node != nullptr);
  QCOMPARE(node->GetName(), "Heat");
  QCOMPARE(node->GetType(), int(vtkKivoColorNode::File));
  vtkColorTransferFunction* function = node->GetColorTransferFunction();
  QCOMPARE(function->GetSize(), 3);
  double rgb[3];
  // 50 lies halfway between the points at 0 and 100, so the colour is the mean of (1, 0, 0) and
  // (1, 1, 0.5), which is (1, 0.5, 0.25).
  function->GetColor(50.0, rgb);
  QCOMPARE(rgb[0], 1.0);
  QCOMPARE(rgb[1], 0.5);
  QCOMPARE(rgb[2], 0.25);
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::refusesBadColorFiles_data()
{
  // The reason column holds only a part of the expected error text, as refusesBadColorFiles()
  // checks it with contains().
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("reason");
  // Empty content tells refusesBadColorFiles() not to write the file, so this row must keep its
  // content empty.
  QTest::newRow("missing file") << "Missing.txt" << QByteArray() << "cannot read";
  QTest::newRow("not a colour file") << "Picture.png" << QByteArray("png") << "not a colour file";
  // Broken XML and well-formed XML with another root element have to give the same reason.
  QTest::newRow("colour map that is not XML")
    << "Broken.cxml" << QByteArray("<ColorMap><Point") << "not a colour map file";
  QTest::newRow("colour map of another kind")
    << "Other.cxml" << QByteArray("<Palette/>") << "not a colour map file";
  QTest::newRow("colour map without points")
    << "Empty.cxml" << QByteArray("<ColorMap></ColorMap>") << "no colour points";
  QTest::newRow("colour map with a component out of range")
    << "Bright.cxml" << QByteArray("<ColorMap><Point x=\"0\" r=\"2\" g=\"0\" b=\"0\"/></ColorMap>")
    << "r, g, b in 0..1";
  QTest::newRow("colour map point without position")
    << "Loose.cxml" << QByteArray("<ColorMap><Point r=\"1\" g=\"0\" b=\"0\"/></ColorMap>")
    << "needs x, r, g and b";
}

void vtkKivoColorLogicTest::refusesBadColorFiles()
{
  QFETCH(QString, fileName);
  QFETCH(QByteArray, content);
  QFETCH(QString, reason);
  QTemporaryDir folder;
  const QString path = folder.filePath(fileName);
  if (!content.isEmpty())
  {
    WriteFile(path, content);
  }
  vtkNew<vtkKivoColorLogic> logic;
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  // Counted after the scene is set, so the defaults are included and only nodes added by the
  // failed load would change the number.
  const int count = scene->GetNumberOfNodes();
  vtkTestingMessages messages(logic);

  QVERIFY(logic->LoadColorFile(path.toUtf8().constData()) == nullptr);
  // A refused file must leave nothing behind, neither a colour node nor a storage node.
  QCOMPARE(scene->GetNumberOfNodes(), count);
  QCOMPARE(messages.Errors.size(), 1);
  QVERIFY2(messages.Errors[0].contains(reason), qPrintable(messages.Errors[0]));
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::copiesAreEditableTablesOutsideTheScene()
{
  vtkNew<vtkKivoColorLogic> logic;
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  vtkKivoColorTableNode* labels = TableNode(scene, "vtkKivoColorTableNodeLabels");

  // CopyNode() hands its reference to the caller. Take() adopts it without adding one; a plain
  // assignment would raise the count to 2 and leak the copy.
  vtkSmartPointer<vtkKivoColorNode> copy =
    vtkSmartPointer<vtkKivoColorNode>::Take(logic->CopyNode(labels, "My labels"));
  QVERIFY(copy->IsA("vtkKivoColorTableNode"));
  QCOMPARE(copy->GetReferenceCount(), 1);
  QVERIFY(copy->GetScene() == nullptr);
  QCOMPARE(copy->GetName(), "My labels");
  // The copy has the type User whatever the type of its source, while attributes such as the
  // category are carried over.
  QCOMPARE(copy->GetType(), int(vtkKivoColorNode::User));
  QCOMPARE(QString(copy->GetAttribute("Category")), QString("Discrete"));
  QCOMPARE(copy->GetNumberOfColors(), 256);
  for (int entry : { 0, 1, 17, 255 })
  {
    double original[4];
    double copied[4];
    labels->GetColor(entry, original);
    copy->GetColor(entry, copied);
    for (int c = 0; c < 4; ++c)
    {
      QCOMPARE(copied[c], original[c]);
    }
    QCOMPARE(QString(copy->GetColorName(entry)), QString(labels->GetColorName(entry)));
  }

  // A procedural scale is sampled over its range.
  vtkNew<vtkKivoProceduralColorNode> ramp;
  // The ramp goes from blue at 10 to red at 20. With 256 samples entry 0 falls on 10 and entry 255
  // on 20, and the table keeps that range so that scalars still map to the same colours.
  ramp->GetColorTransferFunction()->AddRGBPoint(10.0, 0.0, 0.0, 1.0);
  ramp->GetColorTransferFunction()->AddRGBPoint(20.0, 1.0, 0.0, 0.0);
  vtkSmartPointer<vtkKivoColorNode> sampled =
    vtkSmartPointer<vtkKivoColorNode>::Take(logic->CopyNode(ramp, "Sampled"));
  QCOMPARE(sampled->GetNumberOfColors(), 256);
  double rgba[4];
  sampled->GetColor(0, rgba);
  QCOMPARE(rgba[2], 1.0);
  sampled->GetColor(255, rgba);
  QCOMPARE(rgba[0], 1.0);
  QCOMPARE(sampled->GetLookupTable()->GetRange()[1], 20.0);

  // Created only now, so that just the error for the null node is counted.
  vtkTestingMessages messages(logic);
  QVERIFY(logic->CopyNode(nullptr, "Nothing") == nullptr);
  QCOMPARE(messages.Errors.size(), 1);
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::proceduralCopiesAreIndependent()
{
  // No scene is set in this test: copying has to work without one.
  vtkNew<vtkKivoColorLogic> logic;
  vtkNew<vtkKivoProceduralColorNode> source;
  source->SetAttribute("Category", "Continuous");
  source->GetColorTransferFunction()->AddRGBPoint(0.0, 0.0, 0.0, 0.0);
  source->GetColorTransferFunction()->AddRGBPoint(1.0, 1.0, 1.0, 1.0);

  vtkSmartPointer<vtkKivoProceduralColorNode> copy =
    vtkSmartPointer<vtkKivoProceduralColorNode>::Take(logic->CopyProceduralNode(source, "Copy"));
  QVERIFY(copy != nullptr);
  QCOMPARE(copy->GetType(), int(vtkKivoColorNode::User));
  QCOMPARE(copy->GetColorTransferFunction()->GetSize(), 2);
  // The copy needs a transfer function of its own. If it were shared, the third point added below
  // would also show up in the source and make its size 3.
  QVERIFY(copy->GetColorTransferFunction() != source->GetColorTransferFunction());
  copy->GetColorTransferFunction()->AddRGBPoint(0.5, 1.0, 0.0, 0.0);
  QCOMPARE(source->GetColorTransferFunction()->GetSize(), 2);
  QCOMPARE(QString(copy->GetAttribute("Category")), QString("Continuous"));

  vtkTestingMessages messages(logic);
  // CopyNode() takes tables and procedural nodes alike, but CopyProceduralNode() has to refuse a
  // table with null and one error.
  vtkNew<vtkKivoColorTableNode> table;
  QVERIFY(logic->CopyProceduralNode(table, "Copy") == nullptr);
  QCOMPARE(messages.Errors.size(), 1);
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::userColorFilesAreLoadedOncePerFile()
{
  QTemporaryDir first;
  QTemporaryDir second;
  // The folders hold two good files, one broken colour map and notes.md, which must be passed over
  // without a message because its extension is not one of a colour file.
  WriteFile(first.filePath("Organs.ctbl"), "0 Background 0 0 0 0\n1 heart 255 0 0 255\n");
  WriteFile(first.filePath("notes.md"), "not a colour file");
  WriteFile(second.filePath("Heat.cxml"),
            "<ColorMap><Point x=\"0\" r=\"1\" g=\"0\" b=\"0\"/></ColorMap>");
  WriteFile(second.filePath("Broken.cxml"), "<ColorMap>");

  vtkNew<vtkKivoColorLogic> logic;
  vtkTestingMessages messages(logic);
  // Folders are separated by colons. The third one does not exist and accounts for the single
  // warning expected below.
  const QString paths = first.path() + ":" + second.path() + ":" + first.path() + "/missing";
  logic->SetUserColorFilePaths(paths.toUtf8().constData());
  QCOMPARE(QString(logic->GetUserColorFilePaths()), paths);

  // Without scene nothing is read; with one, every colour file once.
  QVERIFY(messages.Errors.isEmpty());
  vtkNew<vtkKivoScene> scene;
  logic->SetKivoScene(scene);
  QVERIFY(scene->GetFirstNodeByName("Organs") != nullptr);
  QVERIFY(scene->GetFirstNodeByName("Heat") != nullptr);
  // Three defaults plus Organs and Heat. The class name also counts derived classes, so tables and
  // procedural nodes are both included.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoColorNode"), 5);
  QCOMPARE(messages.Errors.size(), 1);
  QVERIFY(messages.Errors[0].contains("Broken.cxml"));
  QCOMPARE(messages.Warnings.size(), 1);
  QVERIFY(messages.Warnings[0].contains("missing"));
  // Tables of the folders come back in every session: they are not saved with the scene.
  vtkKivoColorNode* organs = vtkKivoColorNode::SafeDownCast(scene->GetFirstNodeByName("Organs"));
  QCOMPARE(organs->GetSaveWithScene(), 0);
  QCOMPARE(organs->GetStorageNode()->GetSaveWithScene(), 0);

  // Listing a folder again reads nothing twice (only the broken file is tried again).
  logic->SetUserColorFilePaths(second.path().toUtf8().constData());
  logic->SetUserColorFilePaths(paths.toUtf8().constData());
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoColorNode"), 5);
  // Broken.cxml gave one error when the scene was set and one more for each of the two path
  // changes, as both lists contain its folder: 1 + 1 + 1 = 3.
  QCOMPARE(messages.Errors.size(), 3);
  // After a close the files come back once; the broken one is not tried again.
  scene->Clear(0);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoColorNode"), 5);
  // Three defaults plus Organs; Heat is a procedural node and not a table.
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoColorTableNode"), 4);
  QCOMPARE(messages.Errors.size(), 3);
}

//----------------------------------------------------------------------------
void vtkKivoColorLogicTest::applicationLogicHoldsTheColorLogic()
{
  vtkNew<vtkKivoApplicationLogic> applicationLogic;
  QVERIFY(applicationLogic->GetColorLogic() == nullptr);
  int modified = 0;
  vtkNew<vtkCallbackCommand> counter;
  counter->SetClientData(&modified);
  // SetCallback() takes a plain function pointer, so the lambda cannot capture anything and
  // reaches the counter through the client data.
  counter->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { ++*static_cast<int*>(clientData); });
  applicationLogic->AddObserver(vtkCommand::ModifiedEvent, counter);

  vtkNew<vtkKivoColorLogic> colorLogic;
  applicationLogic->SetColorLogic(colorLogic);
  // Setting the same logic again must neither add a reference nor fire a modified event, hence the
  // count of 1 below.
  applicationLogic->SetColorLogic(colorLogic);
  QCOMPARE(applicationLogic->GetColorLogic(), colorLogic.GetPointer());
  // One reference belongs to the vtkNew in this test and one to the application logic; setting
  // null has to release the second.
  QCOMPARE(colorLogic->GetReferenceCount(), 2);
  QCOMPARE(modified, 1);
  applicationLogic->SetColorLogic(nullptr);
  QCOMPARE(colorLogic->GetReferenceCount(), 1);
  QCOMPARE(modified, 2);
}

// This main creates no application object, so tests added here cannot use widgets. The moc file is
// included below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_APPLESS_MAIN(vtkKivoColorLogicTest)
#include "vtkKivoColorLogicTest.moc"
