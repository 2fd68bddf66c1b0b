/*
 * Runs Qt Test cases against storage nodes, which read and write the data file of a storable node.
 * The cases that touch the disk root a scene in a temporary folder, pair a testing data node with
 * a storage node and compare return codes, file names, messages and the modified-since-read state.
 * Relative file names depend on the scene's root directory, so the storage node needs its scene
 * before a name can be resolved or made relative. Other cases pass names straight to the extension
 * and file stem functions or check what a copy carries over, with no file involved.
 */
#include "vtkKivoStorageNode.h"

#include "vtkKivoCameraNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoTestingNodes.h"

#include <vtkXMLDataElement.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// The name may contain subfolders. They are not created here; the two parts are just joined with a
// forward slash.
std::string Path(const QTemporaryDir& folder, const char* name)
{
  return QDir(folder.path()).filePath(name).toStdString();
}
} // namespace

class vtkKivoStorageNodeTest : public QObject
{
  Q_OBJECT

private slots:
  // Qt Test runs these slots in the order of their declaration. A slot ending in _data is no test
  // itself: it fills the table from which the slot without that ending is run, once per row.
  void writeThenReadRoundTripsInRelativeFolders();
  void failuresAreReported_data();
  void failuresAreReported();
  void modifiedSinceReadFollowsReadsWritesAndChanges();
  void defaultStorageNodeIsAddedOnce();
  void supportedExtensions_data();
  void supportedExtensions();
  void safeFileStems_data();
  void safeFileStems();
  void fileNamesInSceneFileAreRelativeToRoot();
  void storageNodesAreHiddenAndCopied();
};

//----------------------------------------------------------------------------
void vtkKivoStorageNodeTest::writeThenReadRoundTripsInRelativeFolders()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  vtkKivoRegisterTestingNodes(scene);
  scene->SetRootDirectory(folder.path().toUtf8().constData());

  vtkNew<vtkKivoTestingDataNode> data;
  data->SetData(0.1 + 0.2);
  scene->AddNode(data);
  QVERIFY(data->AddDefaultStorageNode("deep/folder/value.num"));
  vtkKivoStorageNode* storage = data->GetStorageNode();
  QVERIFY(storage);
  // The storage node keeps the relative name and resolves it against the root directory of the
  // scene, which is why the root is set first.
  QCOMPARE(storage->GetFullNameFromFileName(), Path(folder, "deep/folder/value.num"));
  // The temporary folder starts empty and this case does not create deep/folder, so the folders
  // have to appear by the time the file is written.
  QCOMPARE(storage->WriteData(data), 1);
  QVERIFY(QFile::exists(QString::fromStdString(Path(folder, "deep/folder/value.num"))));

  vtkNew<vtkKivoTestingDataNode> read;
  scene->AddNode(read);
  // The node passed in is filled, not the one that refers to the storage node: read has no storage
  // node of its own here.
  QCOMPARE(storage->ReadData(read), 1);
  // The sum is 0.30000000000000004 as a double. QCOMPARE compares doubles with a relative
  // tolerance of about 1e-12, so this catches a value cut to a few digits but not a difference in
  // the last bits.
  QCOMPARE(read->GetData(), 0.1 + 0.2);
  QCOMPARE(storage->GetUserMessages()->GetNumberOfMessages(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoStorageNodeTest::failuresAreReported_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("content");
  QTest::addColumn<bool>("wrongNode");
  QTest::addColumn<QString>("expectedText");
  QTest::newRow("no file name") << ""
                                << "" << false << "no file name";
  // Empty content means that no file is written, which is what makes this file missing.
  QTest::newRow("missing file") << "missing.num"
                                << "" << false << "file not found";
  QTest::newRow("unreadable content") << "bad.num"
                                      << "abc" << false << "not a number file";
  // The file itself is valid, so the class of the node is the one reason left for the read to
  // fail.
  QTest::newRow("node of another class") << "good.num"
                                         << "1" << true << "cannot read into";
}

void vtkKivoStorageNodeTest::failuresAreReported()
{
  QFETCH(QString, fileName);
  QFETCH(QString, content);
  QFETCH(bool, wrongNode);
  QFETCH(QString, expectedText);
  QTemporaryDir folder;
  if (!content.isEmpty())
  {
    // The file object goes out of scope at the end of this block, which closes and flushes it
    // before ReadData opens the same file.
    QFile file(QDir(folder.path()).filePath(fileName));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content.toUtf8());
  }
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoTestingStorageNode> storage;
  storage->SetScene(scene);
  // A row without a file name passes null rather than an empty string. The temporary byte array
  // lives until the end of the statement, so its pointer is valid during the call.
  storage->SetFileName(fileName.isEmpty() ? nullptr : fileName.toUtf8().constData());
  vtkNew<vtkKivoTestingDataNode> data;
  vtkNew<vtkKivoTestingNode> other;
  data->SetData(5);

  vtkKivoErrorCounter errors(storage);
  // The cast gives both branches of the conditional one type; the two vtkNew objects have no
  // common type by themselves.
  QCOMPARE(storage->ReadData(wrongNode ? static_cast<vtkKivoNode*>(other) : data), 0);
  QCOMPARE(data->GetData(), 5.0);
  // A failure is reported twice, in two places: one error event for observers and one entry in the
  // user messages. The counter is attached just before the read, so the preparation does not add
  // to it.
  QCOMPARE(errors.Messages.size(), size_t(1));
  QCOMPARE(storage->GetUserMessages()->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 1);
  QVERIFY2(
    QString::fromStdString(storage->GetUserMessages()->GetNthMessageText(0)).contains(expectedText),
    storage->GetUserMessages()->GetNthMessageText(0).c_str());
  // A failed read must not mark the data as stored: the value 5 set above exists in no file.
  QVERIFY(data->GetModifiedSinceRead());
}

//----------------------------------------------------------------------------
void vtkKivoStorageNodeTest::modifiedSinceReadFollowsReadsWritesAndChanges()
{
  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  vtkKivoRegisterTestingNodes(scene);
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoTestingDataNode> data;
  scene->AddNode(data);
  // A node that was never read or written counts as modified, and the scene reports the same
  // through its storable nodes.
  QVERIFY(data->GetModifiedSinceRead());
  QVERIFY(scene->GetStorableNodesModifiedSinceRead());

  data->AddDefaultStorageNode("value.num");
  QCOMPARE(data->GetStorageNode()->WriteData(data), 1);
  // Despite the name, writing clears the state just as reading does, because data and file agree
  // afterwards.
  QVERIFY(!data->GetModifiedSinceRead());
  QVERIFY(!scene->GetStorableNodesModifiedSinceRead());

  data->SetData(2);
  QVERIFY(data->GetModifiedSinceRead());
  // The read itself changes the data from 2 back to the value in the file, and that change must
  // not count as a new modification.
  QCOMPARE(data->GetStorageNode()->ReadData(data), 1);
  QVERIFY(!data->GetModifiedSinceRead());
  data->StorableModified();
  QVERIFY(data->GetModifiedSinceRead());

  // Nodes not saved with the scene do not count.
  data->SetSaveWithScene(0);
  QVERIFY(!scene->GetStorableNodesModifiedSinceRead());
}

//----------------------------------------------------------------------------
void vtkKivoStorageNodeTest::defaultStorageNodeIsAddedOnce()
{
  vtkNew<vtkKivoTestingDataNode> outside;
  vtkKivoErrorCounter warnings(outside, vtkCommand::WarningEvent);
  // Without a scene the call fails with a warning, not an error, so the counter has to be told
  // which event to observe.
  QVERIFY(!outside->AddDefaultStorageNode());
  QCOMPARE(warnings.Messages.size(), size_t(1));

  vtkNew<vtkKivoScene> scene;
  vtkKivoRegisterTestingNodes(scene);
  vtkNew<vtkKivoTestingDataNode> data;
  scene->AddNode(data);
  QVERIFY(data->AddDefaultStorageNode());
  // The second call succeeds without doing anything: the existing storage node stays, and its file
  // name remains null instead of becoming other.num.
  QVERIFY(data->AddDefaultStorageNode("other.num"));
  QCOMPARE(data->GetNumberOfStorageNodes(), 1);
  QVERIFY(data->GetStorageNode()->GetFileName() == nullptr);
  QCOMPARE(scene->GetNumberOfNodesByClass("vtkKivoStorageNode"), 1);
  QCOMPARE(data->GetStorageNode()->GetHideFromEditors(), 1);

  vtkSmartPointer<vtkKivoStorageNode> created;
  // CreateDefaultStorageNode hands over a reference that the caller owns. TakeReference adopts it;
  // a plain assignment would add a second one and leak the node.
  created.TakeReference(data->CreateDefaultStorageNode());
  QVERIFY(created && created->IsA("vtkKivoTestingStorageNode"));
  QVERIFY(created->GetScene() == nullptr);

  // A class without data files needs no storage node.
  vtkNew<vtkKivoCameraNode> camera;
  scene->AddNode(camera);
  // True means that nothing is missing, not that a node was added, hence the count of 0 below.
  QVERIFY(camera->AddDefaultStorageNode());
  QCOMPARE(camera->GetNumberOfStorageNodes(), 0);
  QVERIFY(camera->CreateDefaultStorageNode() == nullptr);
}

//----------------------------------------------------------------------------
void vtkKivoStorageNodeTest::supportedExtensions_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("withoutExtension");
  QTest::newRow("simple extension") << "a/b.num"
                                    << ".num"
                                    << "a/b";
  // Both .txt and .num.txt would fit the end of the name; the longer known pattern is taken,
  // regardless of case, and returned in lower case. In d.txt below, .txt alone is unknown, so the
  // whole name stays.
  QTest::newRow("compound extension wins over its tail") << "b.NUM.txt"
                                                         << ".num.txt"
                                                         << "b";
  QTest::newRow("second pattern of a format") << "c.number"
                                              << ".number"
                                              << "c";
  QTest::newRow("unknown extension gives the default") << "d.txt"
                                                       << ".num"
                                                       << "d.txt";
  QTest::newRow("dotted folder, no extension") << "e.f/g"
                                               << ".num"
                                               << "e.f/g";
}

void vtkKivoStorageNodeTest::supportedExtensions()
{
  QFETCH(QString, fileName);
  QFETCH(QString, extension);
  QFETCH(QString, withoutExtension);
  vtkNew<vtkKivoTestingStorageNode> storage;
  const std::string name = fileName.toStdString();
  // The extension can be asked for a given name or for the stored file name, and both ways must
  // agree.
  QCOMPARE(QString::fromStdString(storage->GetSupportedFileExtension(name.c_str())), extension);
  QCOMPARE(QString::fromStdString(storage->GetFileNameWithoutExtension(name.c_str())),
           withoutExtension);
  storage->SetFileName(name.c_str());
  QCOMPARE(QString::fromStdString(storage->GetSupportedFileExtension()), extension);
  QCOMPARE(storage->GetSupportedWriteFileTypes()->GetNumberOfValues(), 1);
  QCOMPARE(storage->GetSupportedReadFileTypes()->GetNumberOfValues(), 2);
  QCOMPARE(storage->GetDefaultWriteFileExtension(), "num");
}

//----------------------------------------------------------------------------
void vtkKivoStorageNodeTest::fileNamesInSceneFileAreRelativeToRoot()
{
  QCOMPARE(vtkKivoStorageNode::GetLowercaseExtensionFromFileName("/a.b/C.STL"),
           std::string(".stl"));
  // The dot belongs to the folder a.b, so the file c has no extension.
  QCOMPARE(vtkKivoStorageNode::GetLowercaseExtensionFromFileName("/a.b/c"), std::string());

  QTemporaryDir folder;
  vtkNew<vtkKivoScene> scene;
  scene->SetRootDirectory(folder.path().toUtf8().constData());
  vtkNew<vtkKivoTestingStorageNode> storage;
  storage->SetScene(scene);
  // This name lies below the root and is written as sub/inside.num; the next one lies outside it
  // and keeps its full path.
  storage->SetFileName(Path(folder, "sub/inside.num").c_str());
  storage->AddFileName("/elsewhere/outside.num");
  storage->SetUseCompression(0);
  storage->SetCompressionParameter("gzip_fast");
  vtkNew<vtkXMLDataElement> element;
  storage->WriteXML(element);

  vtkNew<vtkKivoTestingStorageNode> read;
  read->ReadXMLAttributes(element);
  QCOMPARE(read->GetFileName(), "sub/inside.num");
  // The main file name is not part of this list, so one added name gives a count of 1.
  QCOMPARE(read->GetNumberOfFileNames(), 1);
  QCOMPARE(read->GetNthFileName(0), "/elsewhere/outside.num");
  QCOMPARE(read->GetUseCompression(), 0);
  QCOMPARE(read->GetCompressionParameter(), std::string("gzip_fast"));
  // The node was read without a scene and held just the relative name. It can be resolved once the
  // scene supplies the root.
  read->SetScene(scene);
  QCOMPARE(read->GetFullNameFromFileName(), Path(folder, "sub/inside.num"));
}

//----------------------------------------------------------------------------
void vtkKivoStorageNodeTest::storageNodesAreHiddenAndCopied()
{
  vtkNew<vtkKivoTestingStorageNode> storage;
  QCOMPARE(storage->GetHideFromEditors(), 1);
  QCOMPARE(storage->GetUseCompression(), 1);
  QVERIFY(storage->GetCompressionPresets().empty());
  storage->SetFileName("x.num");
  storage->AddFileName("y.num");
  storage->SetURI("http://example.org/x");
  storage->SetWriteFileFormat("Number (.num)");
  vtkNew<vtkKivoTestingStorageNode> copy;
  copy->Copy(storage);
  QCOMPARE(copy->GetFileName(), "x.num");
  QCOMPARE(copy->GetNthFileName(0), "y.num");
  QCOMPARE(copy->GetURI(), "http://example.org/x");
  QCOMPARE(copy->GetWriteFileFormat(), "Number (.num)");
  // Clears the list of added names, here on the copy.
  copy->ResetFileNameList();
  QCOMPARE(copy->GetNumberOfFileNames(), 0);
}

//----------------------------------------------------------------------------
void vtkKivoStorageNodeTest::safeFileStems_data()
{
  // The columns hold bytes, not QString, because converting broken UTF-8 to QString would replace
  // the very bytes under test.
  QTest::addColumn<QByteArray>("name");
  QTest::addColumn<QByteArray>("stem");
  QTest::newRow("letters of every script stay")
    << QByteArray("Ærø-脳 (2)") << QByteArray("Ærø-脳 (2)");
  // Characters are replaced one for one, so the question mark and the quote before f give two
  // underscores.
  QTest::newRow("separators and wildcards become underscores")
    << QByteArray("a/b\\c:d*e?\"f") << QByteArray("a_b_c_d_e__f");
  // The input holds a zero width space, a lead byte without its second byte, and a byte order
  // mark. The literal is split after \xC3 because c is a hexadecimal digit and would otherwise be
  // taken into the escape.
  QTest::newRow("invisible characters and broken UTF-8 are left out") << QByteArray("a\u200Bb\xC3"
                                                                                    "c\xEF\xBB\xBF")
                                                                      << QByteArray("abc");
  QTest::newRow("leading dots and blanks go") << QByteArray(" ..hidden ") << QByteArray("hidden");
  QTest::newRow("300 letters are cut to 120 bytes") << QByteArray(300, 'a') << QByteArray(120, 'a');
  // The character takes 3 bytes in UTF-8. With the leading a, 39 of them make 1 + 3 * 39 = 118
  // bytes; a 40th would make 121 and pass the limit of 120.
  QTest::newRow("a cut never splits a character")
    << QByteArray("a") + QByteArray("脳").repeated(50)
    << QByteArray("a") + QByteArray("脳").repeated(39);
}

void vtkKivoStorageNodeTest::safeFileStems()
{
  QFETCH(QByteArray, name);
  QFETCH(QByteArray, stem);
  QCOMPARE(QByteArray::fromStdString(vtkKivoStorageNode::GetSafeFileStem(name.toStdString())),
           stem);
}

// No application object is created, so these cases must do without an event loop. The moc file is
// included below because the Q_OBJECT class is declared in this source file.
QTEST_APPLESS_MAIN(vtkKivoStorageNodeTest)
#include "vtkKivoStorageNodeTest.moc"
