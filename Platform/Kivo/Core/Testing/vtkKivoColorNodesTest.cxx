/*
 * Checks the colour nodes: tables with named entries, procedural scales driven by a transfer
 * function, and the storage node that reads and writes tables as text. Tests edit a node and then
 * compare its entries, names, events and modification state, often after a trip through a file, a
 * copy or a whole scene. Table entries are mostly compared through VerifyEntry, which takes
 * components from 0 to 255 although the nodes work with 0 to 1. Files go into a temporary folder
 * made by each test.
 */
#include "vtkKivoColorTableNode.h"

#include "vtkKivoColorTableStorageNode.h"
#include "vtkKivoColors.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoFreeSurferProceduralColorNode.h"
#include "vtkKivoProceduralColorNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingFiles.h"
#include "vtkKivoTestingNodes.h"

#include <vtkColorTransferFunction.h>
#include <vtkLookupTable.h>
#include <vtkXMLDataElement.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// One entry as the tests describe it: components 0..255 as in the files.
struct ExpectedEntry
{
  int Index;
  const char* Name; // null: no name
  int R, G, B, A;
};

// Checks colour and name of one entry. A failing check returns from this helper only and the
// calling test goes on, so one wrong entry may be followed by further failures.
void VerifyEntry(vtkKivoColorNode* node, const ExpectedEntry& expected)
{
  double rgba[4];
  QVERIFY(node->GetColor(expected.Index, rgba));
  const int components[4] = { expected.R, expected.G, expected.B, expected.A };
  for (int i = 0; i < 4; ++i)
  {
    // Rounds to the nearest step, so 0.5 becomes 127.5 and is compared as 128.
    QCOMPARE(qRound(rgba[i] * 255.0), components[i]);
  }
  if (expected.Name)
  {
    // Compares as strings, since two equal names may lie at different addresses.
    QCOMPARE(QString::fromUtf8(node->GetColorName(expected.Index)), QString(expected.Name));
  }
  else
  {
    // An entry without a name must give a null pointer; an empty string would fail here.
    QVERIFY(!node->GetColorName(expected.Index));
  }
}

} // namespace

// Slots ending in _data supply the rows for the slot of the same name; the other tests run once.
class vtkKivoColorNodesTest : public QObject
{
  Q_OBJECT

private slots:
  void colourTableEntriesNamesAndEvents();
  void colourTableFileRoundTrip_data();
  void colourTableFileRoundTrip();
  void readingAcceptsCommonFormsOfTheFormat();
  void badFilesLeaveTheTableUnchanged_data();
  void badFilesLeaveTheTableUnchanged();
  void userTableRestoredFromSceneStaysEditable();
  void proceduralNodesFollowTheirTransferFunction();
  void copiesShareOrDuplicateTheColours();
  void classesAreRegisteredWithEveryScene();
  void displayNodeTakesTheColourNodeRange();
  void colourNodesRoundTripThroughSceneFiles_data();
  void colourNodesRoundTripThroughSceneFiles();
  void viewColours();
};

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::colourTableEntriesNamesAndEvents()
{
  vtkNew<vtkKivoColorTableNode> table;
  QCOMPARE(table->GetType(), int(vtkKivoColorNode::User));
  QCOMPARE(table->GetTypeAsString(), "User");
  QCOMPARE(table->GetNumberOfColors(), 0);
  QVERIFY(!table->GetNamesInitialised());

  vtkKivoEventRecorder events;
  events.Observe(table, vtkCommand::ModifiedEvent);
  // Resizing counts as one change, however many entries it adds. New entries are opaque black
  // without a name, and the table range ends at the last index, so 3 colours give 2.
  table->SetNumberOfColors(3);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 1);
  QCOMPARE(table->GetLookupTable()->GetTableRange()[1], 2.0);
  VerifyEntry(table, { 2, nullptr, 0, 0, 0, 255 });

  // The setters return 1 on success and 0 on refusal. An opacity of 0.5 is held as 128 of 255.
  QCOMPARE(table->SetColor(1, "Left lung", 1.0, 0.5, 0.0, 0.5), 1);
  VerifyEntry(table, { 1, "Left lung", 255, 128, 0, 128 });
  QVERIFY(table->GetNamesInitialised());
  QCOMPARE(table->GetColorIndexByName("Left lung"), 1);
  // An unknown name gives -1, which cannot be confused with a valid index.
  QCOMPARE(table->GetColorIndexByName("Right lung"), -1);

  // Writing what is stored fires nothing; a colour without opacity keeps the entry's opacity.
  events.Records.clear();
  double rgba[4];
  table->GetColor(1, rgba);
  // The values come straight from GetColor, so they equal what is stored; neither this nor the
  // repeated name may fire an event.
  QCOMPARE(table->SetColor(1, rgba[0], rgba[1], rgba[2], rgba[3]), 1);
  QCOMPARE(table->SetColorName(1, "Left lung"), 1);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 0);
  QCOMPARE(table->SetColor(1, 0.0, 0.0, 1.0), 1);
  VerifyEntry(table, { 1, "Left lung", 0, 0, 255, 128 });
  QCOMPARE(table->SetOpacity(1, 1.0), 1);
  VerifyEntry(table, { 1, "Left lung", 0, 0, 255, 255 });
  // One event each for the new colour and the new opacity. The colour was set without an opacity
  // and kept 128 until SetOpacity raised it to 255.
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 2);

  // The next index appends; beyond it the table refuses.
  QCOMPARE(table->SetColor(3, "Appended", 0.0, 1.0, 0.0), 1);
  QCOMPARE(table->GetNumberOfColors(), 4);
  {
    vtkKivoErrorCounter errors(table);
    // The table has 4 entries, so SetColor would still accept index 4 as an append, but not 9.
    QCOMPARE(table->SetColor(9, 0.0, 0.0, 0.0), 0);
    QCOMPARE(table->SetColorName(-1, "x"), 0);
    // Index 4 is where a new colour could be appended, yet SetOpacity refuses it: it changes
    // existing entries and does not add one.
    QCOMPARE(table->SetOpacity(4, 1.0), 0);
    QCOMPARE(errors.Messages.size(), size_t(3));
  }
  QVERIFY(!table->GetColor(4, rgba));
  QVERIFY(!table->GetColorName(4));

  // Shrinking drops the names of removed entries.
  table->SetNumberOfColors(2);
  // Growing again shows whether the old names are really gone: had they been kept, entry 3 would
  // be called "Appended" once more. Entry 1 lies below the cut and keeps its name and colour.
  table->SetNumberOfColors(4);
  QVERIFY(!table->GetColorName(3));
  VerifyEntry(table, { 1, "Left lung", 0, 0, 255, 255 });

  // Edits made directly on the lookup table reach the node's observers.
  events.Records.clear();
  // Works because the node observes its own lookup table and passes the change on, once for each
  // change.
  table->GetLookupTable()->SetTableRange(-10.0, 10.0);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 1);
  // QCOMPARE wants both sides to have the same type, hence the cast to the base class.
  QCOMPARE(table->GetScalarsToColors(), static_cast<vtkScalarsToColors*>(table->GetLookupTable()));
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::colourTableFileRoundTrip_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<bool>("customRange");
  QTest::newRow("text file with the default range") << "colors/table.txt" << false;
  QTest::newRow("ctbl file with its own range") << "colors/table.ctbl" << true;
}

void vtkKivoColorNodesTest::colourTableFileRoundTrip()
{
  QFETCH(QString, fileName);
  QFETCH(bool, customRange);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  // The relative file names of the rows are resolved against this folder. Nothing here creates the
  // subfolder "colors", so writing has to do that.
  scene->SetRootDirectory(folder.path().toUtf8().constData());

  vtkNew<vtkKivoColorTableNode> table;
  table->SetNumberOfColors(7);
  table->SetColor(0, "Background", 0, 0, 0, 0);
  table->SetColor(1, "Left hippocampus", 220 / 255.0, 216 / 255.0, 20 / 255.0, 1.0);
  table->SetColor(2, "5", 1.0, 0.0, 0.0, 128 / 255.0);   // a name that looks like a number
  // The file holds whole steps from 0 to 255, so the colours used here are exact multiples of
  // 1/255: 0.2, 0.4 and 0.6 are 51, 102 and 153. Other values would be rounded on the way.
  table->SetColor(3, 0.2, 0.4, 0.6, 1.0);                // colour without name
  // Written past the node, directly into the lookup table, so that no name is attached. Entry 6
  // after the gap forces the reader to restore both the gap and the full count of 7.
  table->GetLookupTable()->SetTableValue(4, 0, 0, 0, 0); // a gap: unnamed and transparent
  table->GetLookupTable()->SetTableValue(5, 0, 0, 0, 0);
  table->SetColor(6, "Last", 0.0, 1.0, 0.0, 1.0);
  if (customRange)
  {
    // Differs from the default range, which for 7 colours ends at 6, and includes a negative and a
    // fractional bound.
    table->GetLookupTable()->SetTableRange(-100.0, 100.5);
  }
  scene->AddNode(table);
  QVERIFY(table->AddDefaultStorageNode(fileName.toUtf8().constData()));
  auto* storage = vtkKivoColorTableStorageNode::SafeDownCast(table->GetStorageNode());
  QVERIFY(storage);
  QCOMPARE(storage->WriteData(table), 1);
  // Once written, the table counts as saved; the flag marks data that the file does not have yet.
  QVERIFY(!table->GetModifiedSinceRead());

  // The Colors module recognises its files by the marker within the first 100 characters.
  QByteArray content = ReadFile(storage->GetFullNameFromFileName());
  QVERIFY2(content.left(100).contains("# Color table file"), content.constData());

  vtkNew<vtkKivoColorTableNode> read;
  scene->AddNode(read);
  // The same storage node reads into a second table, so the result can be compared with the
  // original entry by entry. Reading must also leave no user message behind.
  QCOMPARE(storage->ReadData(read), 1);
  QCOMPARE(storage->GetUserMessages()->GetNumberOfMessages(), 0);
  QCOMPARE(read->GetNumberOfColors(), 7);
  // A table loaded from a file changes its type from User to File.
  QCOMPARE(read->GetType(), int(vtkKivoColorNode::File));
  QVERIFY(read->GetNamesInitialised());
  for (int i = 0; i < 7; ++i)
  {
    double expected[4], actual[4];
    table->GetColor(i, expected);
    read->GetColor(i, actual);
    for (int c = 0; c < 4; ++c)
    {
      // Both values come from tables that hold 8 bits per component, so equal steps give equal
      // numbers.
      QCOMPARE(actual[c], expected[c]);
    }
    QCOMPARE(QString::fromUtf8(read->GetColorName(i)), QString::fromUtf8(table->GetColorName(i)));
  }
  QCOMPARE(read->GetLookupTable()->GetTableRange()[0], table->GetLookupTable()->GetTableRange()[0]);
  QCOMPARE(read->GetLookupTable()->GetTableRange()[1], table->GetLookupTable()->GetTableRange()[1]);
  QVERIFY(!read->GetModifiedSinceRead());
  // An edited colour or name is data a save must write again.
  read->SetColor(3, 0.9, 0.1, 0.1);
  QVERIFY(read->GetModifiedSinceRead());
  // Reading again clears the flag set by the colour edit, so that the name edit below is tested by
  // itself.
  QCOMPARE(storage->ReadData(read), 1);
  QVERIFY(!read->GetModifiedSinceRead());
  read->SetColorName(3, "Renamed");
  QVERIFY(read->GetModifiedSinceRead());
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::readingAcceptsCommonFormsOfTheFormat()
{
  QTemporaryDir folder;
  // The text mixes forms the reader has to accept: a byte order mark before the first comment,
  // blank lines, leading spaces, tabs, a carriage return before the line end, names containing
  // spaces, and a last entry without opacity.
  std::string path = WriteFile(folder, "free.txt",
                               "\xEF\xBB\xBF# a hand-written table\n"
                               "\n"
                               "0   Unknown            0   0   0   0\n"
                               "  2 Left-Cerebral-White-Matter 245 245 245 255\r\n"
                               "# entry 3 is missing\n"
                               "4\tLeft Lateral Ventricle\t120 18 134\n");
  vtkNew<vtkKivoColorTableStorageNode> storage;
  storage->SetFileName(path.c_str());
  vtkNew<vtkKivoColorTableNode> table;
  QCOMPARE(storage->ReadData(table), 1);
  // The highest index decides the size: index 4 gives 5 entries, though the file lists three.
  QCOMPARE(table->GetNumberOfColors(), 5);
  VerifyEntry(table, { 0, "Unknown", 0, 0, 0, 0 });
  // Indices 1 and 3 do not occur in the file and become transparent black without a name, unlike
  // the opaque black that SetNumberOfColors gives.
  VerifyEntry(table, { 1, nullptr, 0, 0, 0, 0 });
  VerifyEntry(table, { 2, "Left-Cerebral-White-Matter", 245, 245, 245, 255 });
  VerifyEntry(table, { 3, nullptr, 0, 0, 0, 0 });
  // Three numbers follow the name, so they are taken as red, green and blue, and the opacity
  // becomes 255.
  VerifyEntry(table, { 4, "Left Lateral Ventricle", 120, 18, 134, 255 });
  QCOMPARE(table->GetLookupTable()->GetTableRange()[1], 4.0);
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::badFilesLeaveTheTableUnchanged_data()
{
  QTest::addColumn<QByteArray>("content");
  QTest::addColumn<QString>("expectedText");
  // Each row pairs a broken file with a piece of text that the error message must contain.
  QTest::newRow("entry without index") << QByteArray("Liver 1 2 3 255\n") << "index";
  QTest::newRow("too few components") << QByteArray("1 Liver 20 30\n") << "r g b a";
  QTest::newRow("component above 255") << QByteArray("1 Liver 20 30 256 255\n") << "0 to 255";
  QTest::newRow("negative index") << QByteArray("-1 Liver 1 2 3 255\n") << "out of range";
  // 4000000000 does not fit a 32-bit signed integer, whose largest value is 2147483647. It must be
  // refused as out of range and not wrap around to some other index.
  QTest::newRow("index too large to allocate")
    << QByteArray("4000000000 Liver 1 2 3 255\n") << "out of range";
  QTest::newRow("only comments") << QByteArray("# Color table file\n# nothing\n")
                                 << "no colour entries";
  // The first line is valid on purpose: its entry must not reach the table when a later line
  // fails. The message counts lines from 1.
  QTest::newRow("second line is broken")
    << QByteArray("0 Background 0 0 0 0\n1 Liver 1 2 x 255 7\n") << "line 2";
}

void vtkKivoColorNodesTest::badFilesLeaveTheTableUnchanged()
{
  QFETCH(QByteArray, content);
  QFETCH(QString, expectedText);
  QTemporaryDir folder;
  vtkNew<vtkKivoColorTableStorageNode> storage;
  storage->SetFileName(WriteFile(folder, "bad.txt", content).c_str());
  vtkNew<vtkKivoColorTableNode> table;
  // Index 0 equals the size of the empty table, so this appends an entry. The modification time is
  // taken after it, as the state that must survive.
  table->SetColor(0, "Kept", 0.0, 1.0, 0.0, 1.0);
  vtkMTimeType before = table->GetMTime();

  vtkKivoErrorCounter errors(storage);
  QCOMPARE(storage->ReadData(table), 0);
  // One failed read gives one error event and one stored user message, not one for each line or
  // check.
  QCOMPARE(errors.Messages.size(), size_t(1));
  QCOMPARE(storage->GetUserMessages()->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QString message = QString::fromStdString(storage->GetUserMessages()->GetNthMessageText(0));
  QVERIFY2(message.contains(expectedText), qPrintable(message));
  // An unchanged modification time rules out even a change that was undone again, so the file has
  // to be judged before the table is touched.
  QCOMPARE(table->GetMTime(), before);
  QCOMPARE(table->GetNumberOfColors(), 1);
  VerifyEntry(table, { 0, "Kept", 0, 255, 0, 255 });
  // A failed read must not turn the table into a File table either.
  QCOMPARE(table->GetType(), int(vtkKivoColorNode::User));
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::userTableRestoredFromSceneStaysEditable()
{
  // A user table saved with a scene is read back from its file after its scene-file
  // attributes; it must stay an editable user table, while a loaded file gives a File table.
  QTemporaryDir folder;
  vtkNew<vtkKivoColorTableNode> table;
  table->SetColor(0, "Only", 0.5, 0.5, 0.5);
  vtkNew<vtkKivoColorTableStorageNode> storage;
  storage->SetFileName(QDir(folder.path()).filePath("user.txt").toUtf8().constData());
  QCOMPARE(storage->WriteData(table), 1);
  vtkNew<vtkXMLDataElement> element;
  // The attributes written here carry the User type that is checked after restoring.
  table->WriteXML(element);

  vtkNew<vtkKivoColorTableNode> restored;
  // Attributes first, then the data, as when a scene is loaded. Reading the attributes is what
  // makes the next read keep the type; in the opposite order the table would end up differently.
  restored->ReadXMLAttributes(element);
  QCOMPARE(storage->ReadData(restored), 1);
  QCOMPARE(restored->GetType(), int(vtkKivoColorNode::User));
  VerifyEntry(restored, { 0, "Only", 128, 128, 128, 255 });

  // The type is kept for one read only. This second read is an ordinary file load and turns the
  // table into a File table.
  QCOMPARE(storage->ReadData(restored), 1);
  QCOMPARE(restored->GetType(), int(vtkKivoColorNode::File));
  QCOMPARE(restored->GetTypeAsString(), "File");
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::proceduralNodesFollowTheirTransferFunction()
{
  vtkNew<vtkKivoProceduralColorNode> node;
  QCOMPARE(node->GetNumberOfColors(), 0);
  // A procedural node has no lookup table; code that needs to map values for either kind of node
  // goes through GetScalarsToColors.
  QVERIFY(!node->GetLookupTable());
  QCOMPARE(node->GetScalarsToColors(),
           static_cast<vtkScalarsToColors*>(node->GetColorTransferFunction()));
  // An empty class name means no storage node: the points are written into the scene file itself.
  QVERIFY(node->GetDefaultStorageNodeClassName().empty());

  vtkKivoEventRecorder events;
  events.Observe(node, vtkCommand::ModifiedEvent);
  vtkColorTransferFunction* function = node->GetColorTransferFunction();
  function->AddRGBPoint(-10.0, 0.0, 0.0, 1.0);
  // The last two numbers are the midpoint and sharpness of the segment after this point. They
  // differ from VTK's defaults of 0.5 and 0, so the comparison after reading would notice if they
  // were lost.
  function->AddRGBPoint(25.0, 1.0, 0.5, 0.0, 0.25, 0.75);
  // How many events the transfer function fires for one added point is its own affair, so at least
  // one is enough.
  QVERIFY(events.Count(vtkCommand::ModifiedEvent) >= 1);
  QCOMPARE(node->GetNumberOfColors(), 2);
  double rgba[4];
  // The index counts the points of the function. Entry 1 is the point at 25, and its opacity is 1
  // because the function holds colour only.
  QVERIFY(node->GetColor(1, rgba));
  QCOMPARE(rgba[0], 1.0);
  QCOMPARE(rgba[1], 0.5);
  QCOMPARE(rgba[3], 1.0);
  QVERIFY(!node->GetColor(2, rgba));
  QVERIFY(!node->GetColorName(0));

  // The points are part of the scene file.
  node->SetType(vtkKivoColorNode::User);
  function->SetColorSpaceToLab();
  vtkNew<vtkXMLDataElement> element;
  node->WriteXML(element);
  vtkNew<vtkKivoProceduralColorNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetNumberOfColors(), 2);
  QCOMPARE(read->GetType(), int(vtkKivoColorNode::User));
  QCOMPARE(read->GetColorTransferFunction()->GetColorSpace(), VTK_CTF_LAB);
  double expected[6], actual[6];
  // GetNodeValue fills six numbers for each point: position, red, green, blue, midpoint and
  // sharpness.
  for (int i = 0; i < 2; ++i)
  {
    function->GetNodeValue(i, expected);
    read->GetColorTransferFunction()->GetNodeValue(i, actual);
    for (int c = 0; c < 6; ++c)
    {
      QCOMPARE(actual[c], expected[c]);
    }
  }

  // The FreeSurfer scales are procedural nodes of their own class.
  vtkNew<vtkKivoFreeSurferProceduralColorNode> freeSurfer;
  QVERIFY(freeSurfer->IsA("vtkKivoProceduralColorNode"));
  QVERIFY(freeSurfer->IsA("vtkKivoColorNode"));
  QCOMPARE(freeSurfer->GetNodeTagName(), "FreeSurferProceduralColor");
  // Copying from a node of the base class brings the points along.
  freeSurfer->Copy(node);
  QCOMPARE(freeSurfer->GetNumberOfColors(), 2);
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::copiesShareOrDuplicateTheColours()
{
  vtkNew<vtkKivoColorTableNode> source;
  source->SetName("Source");
  source->SetAttribute("Category", "Anatomy");
  source->SetType(2);
  source->SetColor(0, "Zero", 0.0, 0.0, 1.0);
  source->SetColor(1, "One", 1.0, 0.0, 0.0);

  vtkNew<vtkKivoColorTableNode> deep;
  deep->Copy(source);
  QCOMPARE(deep->GetType(), 2);
  QCOMPARE(QString(deep->GetAttribute("Category")), QString("Anatomy"));
  QVERIFY(deep->GetLookupTable() != source->GetLookupTable());
  VerifyEntry(deep, { 1, "One", 255, 0, 0, 255 });
  // Edits the source after the copy: the deep copy has its own lookup table and must stay red
  // while the source turns green.
  source->SetColor(1, 0.0, 1.0, 0.0);
  VerifyEntry(deep, { 1, "One", 255, 0, 0, 255 });

  vtkNew<vtkKivoColorTableNode> shallow;
  // With false the copy takes the source's lookup table itself. CopyContent leaves the name out,
  // so this node still has none.
  shallow->CopyContent(source, false);
  QCOMPARE(shallow->GetLookupTable(), source->GetLookupTable());
  QVERIFY(!shallow->GetName());

  // Both nodes observe the shared table.
  vtkKivoEventRecorder events;
  events.Observe(shallow, vtkCommand::ModifiedEvent);
  // The edit goes through source, yet shallow must report it too, and once only.
  source->SetColor(0, 1.0, 1.0, 1.0);
  QCOMPARE(events.Count(vtkCommand::ModifiedEvent), 1);
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::classesAreRegisteredWithEveryScene()
{
  vtkNew<vtkKivoScene> scene;
  const char* classes[] = { "vtkKivoColorTableNode", "vtkKivoProceduralColorNode",
                            "vtkKivoFreeSurferProceduralColorNode",
                            "vtkKivoColorTableStorageNode" };
  for (const char* className : classes)
  {
    vtkSmartPointer<vtkKivoNode> node;
    // CreateNodeByClass returns a reference the caller owns, and the smart pointer adopts it. The
    // node is not added to the scene, so it uses up no ID and the node added below still gets
    // number 1.
    node.TakeReference(scene->CreateNodeByClass(className));
    QVERIFY2(node, className);
    QCOMPARE(node->GetClassName(), className);
  }
  vtkKivoNode* table = scene->AddNewNodeByClass("vtkKivoColorTableNode");
  QCOMPARE(table->GetID(), "vtkKivoColorTableNode1");
  QVERIFY(vtkKivoStorableNode::SafeDownCast(table)->AddDefaultStorageNode("a.ctbl"));
  vtkKivoStorageNode* storage = vtkKivoStorableNode::SafeDownCast(table)->GetStorageNode();
  QCOMPARE(storage->GetClassName(), "vtkKivoColorTableStorageNode");
  QCOMPARE(storage->GetUseCompression(), 0);
  // The extension is matched without regard to case and returned in lower case. A name without an
  // extension falls back to ".txt".
  QCOMPARE(storage->GetSupportedFileExtension("Labels.CTBL"), std::string(".ctbl"));
  QCOMPARE(storage->GetSupportedFileExtension("labels"), std::string(".txt"));
  QVERIFY(!storage->CanReadInReferenceNode(vtkNew<vtkKivoProceduralColorNode>()));
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::displayNodeTakesTheColourNodeRange()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoRegisterTestingNodes(scene);
  vtkNew<vtkKivoColorTableNode> table;
  table->SetNumberOfColors(4);
  // Four colours alone would give a range ending at 3, so -5 to 40 can only come from the lookup
  // table's own range.
  table->GetLookupTable()->SetTableRange(-5.0, 40.0);
  scene->AddNode(table);
  vtkNew<vtkKivoTestingDisplayNode> display;
  scene->AddNode(display);
  // The reference is made by ID, which the table has after being added to the scene.
  display->SetAndObserveColorNodeID(table->GetID());
  QCOMPARE(display->GetColorNode(), static_cast<vtkKivoColorNode*>(table));
  display->SetScalarRangeFlag(vtkKivoDisplayNode::UseColorNodeScalarRange);
  // The flag chooses the colour node as the source of the range; this call then brings the range
  // over.
  display->UpdateScalarRange();
  double range[2];
  display->GetScalarRange(range);
  QCOMPARE(range[0], -5.0);
  QCOMPARE(range[1], 40.0);
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::colourNodesRoundTripThroughSceneFiles_data()
{
  QTest::addColumn<bool>("bundle");
  QTest::newRow("scene file with data files beside it") << false;
  QTest::newRow("scene bundle") << true;
}

void vtkKivoColorNodesTest::colourNodesRoundTripThroughSceneFiles()
{
  QFETCH(bool, bundle);
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());

  vtkNew<vtkKivoColorTableNode> table;
  table->SetName("Organs");
  table->SetAttribute("Category", "Anatomy");
  table->SetColor(0, "Background", 0.0, 0.0, 0.0, 0.0);
  table->SetColor(1, "Left kidney", 1.0, 0.0, 0.0, 1.0);
  // 100 of 255 survives the 8-bit file unchanged, and a partial opacity shows that the fourth
  // component is saved as well.
  table->SetColor(2, "Right kidney", 0.0, 0.0, 1.0, 100 / 255.0);
  // Three colours would end the range at 2 by default, so finding 20 after reading shows that the
  // range was stored.
  table->GetLookupTable()->SetTableRange(0.0, 20.0);
  scene->AddNode(table);
  vtkNew<vtkKivoProceduralColorNode> scale;
  scale->SetName("Heat");
  scale->GetColorTransferFunction()->AddRGBPoint(0.0, 0.0, 0.0, 0.0);
  scale->GetColorTransferFunction()->AddRGBPoint(100.0, 1.0, 0.8, 0.0);
  scene->AddNode(scale);
  vtkNew<vtkKivoColorTableNode> builtIn; // built-in tables are not part of the scene file
  builtIn->SetName("Grey");
  builtIn->SetType(1);
  builtIn->SetSaveWithScene(0);
  scene->AddNode(builtIn);

  vtkNew<vtkKivoScene> read;
  SaveAndReadScene(scene, read, folder.path(), "colours", bundle, table, "Organs.ctbl");
  // A failed check inside the helper ends only the helper. Without this return the test would go
  // on with a scene that may be empty or incomplete.
  if (QTest::currentTestFailed())
  {
    return;
  }

  // Looked up by the ID from the first scene, so IDs have to survive saving and reading.
  auto* readTable = vtkKivoColorTableNode::SafeDownCast(read->GetNodeByID(table->GetID()));
  QVERIFY(readTable);
  QCOMPARE(readTable->GetName(), "Organs");
  QCOMPARE(readTable->GetAttribute("Category"), "Anatomy");
  QCOMPARE(readTable->GetType(), int(vtkKivoColorNode::User));
  QCOMPARE(readTable->GetNumberOfColors(), 3);
  VerifyEntry(readTable, { 0, "Background", 0, 0, 0, 0 });
  VerifyEntry(readTable, { 1, "Left kidney", 255, 0, 0, 255 });
  VerifyEntry(readTable, { 2, "Right kidney", 0, 0, 255, 100 });
  QCOMPARE(readTable->GetLookupTable()->GetTableRange()[1], 20.0);
  auto* readScale = vtkKivoProceduralColorNode::SafeDownCast(read->GetNodeByID(scale->GetID()));
  QVERIFY(readScale);
  QCOMPARE(readScale->GetNumberOfColors(), 2);
  double rgba[4];
  readScale->GetColor(1, rgba);
  QCOMPARE(rgba[1], 0.8);
  // The built-in table was marked as not saved, so the scene read back must not contain it.
  QVERIFY(!read->GetFirstNodeByName("Grey"));
}

//----------------------------------------------------------------------------
void vtkKivoColorNodesTest::viewColours()
{
  // These colours are given from 0 to 255, unlike the 0 to 1 used by the colour nodes.
  QCOMPARE(vtkKivoColors::sliceRed(), vtkColor3d(230, 70, 60));
  QCOMPARE(vtkKivoColors::sliceGreen(), vtkColor3d(110, 175, 80));
  QCOMPARE(vtkKivoColors::sliceYellow(), vtkColor3d(235, 210, 80));
  QCOMPARE(vtkKivoColors::sliceOrange(), vtkColor3d(240, 150, 40));
  QCOMPARE(vtkKivoColors::sliceGray(), vtkColor3d(140, 140, 140));
  QCOMPARE(vtkKivoColors::threeDViewBlue(), vtkColor3d(115, 140, 210));
}

// No Qt application object is created, so nothing tested here may depend on an event loop.
QTEST_APPLESS_MAIN(vtkKivoColorNodesTest)
#include "vtkKivoColorNodesTest.moc"
