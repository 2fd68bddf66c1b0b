/*
 * Tests a node writer by letting it write real files into a temporary folder and then examining
 * the files, the nodes and the reported messages. Every test function and data row gets a fresh
 * folder, scene and writer, so nothing carries over between them. A request travels as a property
 * map with a node ID and a file name; the writer finds the node, passes the options to its storage
 * node and records the ID when the write succeeds. Two of the tests also take the way through an
 * IO manager, which owns the writers registered with it.
 */
#include "qOrvexNodeWriter.h"

#include "qOrvexCoreIOManager.h"
#include "qOrvexNodeWriterOptionsWidget.h"

#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkKivoMessageCollection.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoSceneViewNode.h>
#include <vtkKivoStorageNode.h>
#include <vtkKivoVolumeArchetypeStorageNode.h>

#include "vtkKivoTestingVolumes.h" // the scene library tests' volume fixtures

#include <vtkCommand.h>
#include <vtkStringArray.h>

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageRegionConstIteratorWithIndex.h>

#include <QCheckBox>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// A base class, not a concrete one: the writer accepts scalar volumes and label maps through it,
// because subclasses of a listed class count as well.
const char* const VolumeClasses = "vtkKivoVolumeNode";

/// The header of a NRRD file: the lines before the first empty one.
QString nrrdHeader(const QString& fileName)
{
  QFile file(fileName);
  // A file that cannot be opened gives a null string. The encoding is then null too, and the
  // comparison in the test fails with a readable message.
  if (!file.open(QIODevice::ReadOnly))
  {
    return QString();
  }
  const QByteArray content = file.readAll();
  // Cuts at the first empty line, so the voxel data behind it is never searched as text.
  return QString::fromLatin1(content.left(content.indexOf("\n\n")));
}

QString nrrdEncoding(const QString& fileName)
{
  // The multiline option lets ^ and $ match at each line of the header. The line "encoding: gzip"
  // yields "gzip", and a header without such a line yields a null string.
  const QRegularExpressionMatch match =
    QRegularExpression("^encoding: *(\\S+)$", QRegularExpression::MultilineOption)
      .match(nrrdHeader(fileName));
  return match.hasMatch() ? match.captured(1) : QString();
}

QString allMessages(vtkKivoMessageCollection* messages)
{
  return QString::fromStdString(messages->GetAllMessagesAsString());
}
} // namespace

// Folder, Scene and Writer are the common ground of the tests: init() makes them and cleanup()
// releases them around each test function and data row.
class qOrvexNodeWriterTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  vtkSmartPointer<vtkKivoScene> Scene;
  // Works on Scene, so it is released before it in cleanup().
  QScopedPointer<qOrvexNodeWriter> Writer;

  // Adds a volume of short voxels that has no storage node yet; tests that need one beforehand add
  // it themselves. The scene keeps the node, and the returned pointer is only borrowed.
  vtkKivoScalarVolumeNode* addVolume(const char* name = "Volume")
  {
    auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
      this->Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", name));
    volume->SetAndObserveImageData(PatternImage(VTK_SHORT, 1));
    // An oblique matrix has entries off the diagonal, so swapped axes or a lost direction show up
    // in the read-back test, where an axis-aligned one could hide them.
    volume->SetIJKToRASMatrix(ObliqueIJKToRAS());
    return volume;
  }
  // Only builds the name. Neither the file nor a subfolder in the name is created here.
  QString path(const QString& name) const { return this->Folder->filePath(name); }

private Q_SLOTS:
  void init();
  void cleanup();

  void description();
  void write_data();
  void write();
  void writtenVolumeReadsBack();
  void defaultStorageNode_data();
  void defaultStorageNode();
  void canWriteObject_data();
  void canWriteObject();
  void writtenNodesAndMessages();
  void nodeOnlyInSceneView_data();
  void nodeOnlyInSceneView();
  void options_data();
  void options();
  void savedThroughIOManagerWithOptions();
};

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::init()
{
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
  // The last argument switches compression support on, as description() checks.
  this->Writer.reset(new qOrvexNodeWriter("Volumes", "VolumeFile", { VolumeClasses }, true));
  this->Writer->setKivoScene(this->Scene);
}

void qOrvexNodeWriterTest::cleanup()
{
  // Goes backwards through init(): the writer before the scene it was given, and the folder last,
  // which deletes the files written into it.
  this->Writer.reset();
  this->Scene = nullptr;
  this->Folder.reset();
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::description()
{
  QCOMPARE(this->Writer->description(), QString("Volumes"));
  QCOMPARE(this->Writer->fileType(), QString("VolumeFile"));
  QCOMPARE(this->Writer->nodeClassNames(), QStringList(VolumeClasses));
  QVERIFY(this->Writer->supportUseCompression());
  QVERIFY(this->Writer->property("supportUseCompression").toBool());

  // One setting is changed through its setter and the other through the Qt property, and both are
  // read back through the plain getters.
  this->Writer->setNodeClassNames({ "vtkKivoModelNode" });
  this->Writer->setProperty("supportUseCompression", false);
  QCOMPARE(this->Writer->nodeClassNames(), QStringList("vtkKivoModelNode"));
  QVERIFY(!this->Writer->supportUseCompression());
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::write_data()
{
  // The options column is what the caller asks for. useCompression and format are what the storage
  // node holds before the write, and the three expected columns are what the file and the storage
  // node show after it.
  QTest::addColumn<QVariantMap>("options");
  QTest::addColumn<int>("useCompression");
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("expectedEncoding");
  QTest::addColumn<QString>("expectedParameter");
  QTest::addColumn<QString>("expectedFormat");

  const QString nrrd = "NRRD (.nrrd)";
  const QString nifti = "NIfTI (.nii.gz)";
  QTest::newRow("no format keeps the storage node's format") << QVariantMap() << 0 << nrrd << "raw"
                                                             << "gzip_normal" << nrrd;
  QTest::newRow("an empty format keeps the storage node's format")
    << QVariantMap{ { "fileFormat", "" } } << 0 << nrrd << "raw"
    << "gzip_normal" << nrrd;
  // The storage node starts with the NIfTI format, so the row passes only if the requested format
  // replaces it.
  QTest::newRow("a format is applied")
    << QVariantMap{ { "fileFormat", nrrd } } << 0 << nifti << "raw"
    << "gzip_normal" << nrrd;
  QTest::newRow("compression switched on")
    << QVariantMap{ { "useCompression", 1 } } << 0 << nrrd << "gzip"
    << "gzip_normal" << nrrd;
  // Starts with compression on, so the 0 must be taken as an explicit "off" and not like a missing
  // option.
  QTest::newRow("compression switched off")
    << QVariantMap{ { "useCompression", 0 } } << 1 << nrrd << "raw"
    << "gzip_normal" << nrrd;
  QTest::newRow("compression with a preset")
    << QVariantMap{ { "useCompression", 1 }, { "compressionParameter", "gzip_fast" } } << 0 << nrrd
    << "gzip"
    << "gzip_fast" << nrrd;
  // Without the useCompression key the preset is dropped altogether: the file stays raw, and the
  // storage node keeps gzip_normal instead of taking gzip_fast.
  QTest::newRow("a preset without the switch is ignored")
    << QVariantMap{ { "compressionParameter", "gzip_fast" } } << 0 << nrrd << "raw"
    << "gzip_normal" << nrrd;
}

void qOrvexNodeWriterTest::write()
{
  QFETCH(QVariantMap, options);
  QFETCH(int, useCompression);
  QFETCH(QString, format);
  QFETCH(QString, expectedEncoding);
  QFETCH(QString, expectedParameter);
  QFETCH(QString, expectedFormat);

  vtkKivoScalarVolumeNode* volume = this->addVolume();
  // The storage node has to exist before the write, so that the row's starting values can be put
  // on it.
  QVERIFY(volume->AddDefaultStorageNode());
  vtkKivoStorageNode* storage = volume->GetStorageNode();
  storage->SetUseCompression(useCompression);
  storage->SetCompressionParameter("gzip_normal");
  storage->SetWriteFileFormat(format.toUtf8());
  // A remote address left from an earlier source. After a local write it would no longer describe
  // the file, and the check below expects it to be gone.
  storage->SetURI("https://data.example.org/volume.nrrd");

  const QString fileName = this->path("volume.nrrd");
  // A copy of the row's options. Node ID and file name are known only now, so they are added here
  // and not in the table.
  qOrvexIO::IOProperties properties = options;
  properties["nodeID"] = QString(volume->GetID());
  properties["fileName"] = fileName;
  QVERIFY(this->Writer->write(properties));

  QCOMPARE(this->Writer->writtenNodes(), QStringList(volume->GetID()));
  QCOMPARE(QString(storage->GetFileName()), fileName);
  QVERIFY(!storage->GetURI());
  QCOMPARE(QString(storage->GetWriteFileFormat()), expectedFormat);
  QCOMPARE(QString::fromStdString(storage->GetCompressionParameter()), expectedParameter);
  // Takes the encoding from the file itself, so a setting that reached the storage node but not
  // the written data would be noticed.
  QCOMPARE(nrrdEncoding(fileName), expectedEncoding);
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::writtenVolumeReadsBack()
{
  vtkKivoScalarVolumeNode* volume = this->addVolume();
  const QString fileName = this->path("readback.nrrd");
  // The volume has no storage node at this point, so the write also relies on the writer to
  // provide one.
  QVERIFY(this->Writer->write(
    { { "nodeID", volume->GetID() }, { "fileName", fileName }, { "useCompression", 1 } }));
  QCOMPARE(nrrdEncoding(fileName), QString("gzip"));

  // ITK sees the same voxels in LPS geometry.
  using ImageType = itk::Image<short, 3>;
  auto reader = itk::ImageFileReader<ImageType>::New();
  reader->SetFileName(fileName.toStdString());
  // ITK reports read errors as exceptions. Catching them here turns such an error into a normal
  // test failure with ITK's own text.
  try
  {
    reader->Update();
  }
  catch (const itk::ExceptionObject& error)
  {
    QFAIL(error.what());
  }
  ImageType* read = reader->GetOutput();
  vtkImageData* image = volume->GetImageData();
  const auto size = read->GetLargestPossibleRegion().GetSize();
  for (int axis = 0; axis < 3; ++axis)
  {
    QCOMPARE(int(size[axis]), image->GetDimensions()[axis]);
  }
  // Walks over every voxel and carries its index along, so each value is compared with the voxel
  // of the same i, j and k in the VTK image.
  itk::ImageRegionConstIteratorWithIndex<ImageType> it(read, read->GetLargestPossibleRegion());
  for (; !it.IsAtEnd(); ++it)
  {
    const auto index = it.GetIndex();
    QCOMPARE(it.Get(), *static_cast<short*>(
                         image->GetScalarPointer(int(index[0]), int(index[1]), int(index[2]))));
  }
  vtkSmartPointer<vtkMatrix4x4> ijkToRAS = ObliqueIJKToRAS();
  for (int row = 0; row < 3; ++row)
  {
    // The fourth column of the matrix is the position of the first voxel. ITK keeps it in LPS,
    // where the first two axes run opposite to RAS, so LpsRas corrects each row before comparing.
    QVERIFY(Near(read->GetOrigin()[row], LpsRas[row] * ijkToRAS->GetElement(row, 3), 1e-5));
    for (int axis = 0; axis < 3; ++axis)
    {
      const double expected = LpsRas[row] * ijkToRAS->GetElement(row, axis);
      // ITK stores unit directions and spacing separately, while a matrix column holds their
      // product. A direction component of 0.6 with a spacing of 2, for instance, corresponds to a
      // matrix entry of 1.2.
      const double actual = read->GetDirection()(row, axis) * read->GetSpacing()[axis];
      QVERIFY(Near(actual, expected, 1e-5));
    }
  }

  // Read back into a new volume node: the same voxels and voxel-to-RAS matrix.
  auto* copy = vtkKivoScalarVolumeNode::SafeDownCast(
    this->Scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Copy"));
  // A storage node made by hand, apart from the one that wrote the file, so nothing can come from
  // settings remembered during the write.
  vtkNew<vtkKivoVolumeArchetypeStorageNode> storage;
  storage->SetFileName(fileName.toUtf8());
  QVERIFY(storage->ReadData(copy));
  vtkImageData* copyImage = copy->GetImageData();
  QVERIFY(copyImage);
  QVERIFY(SameVoxels(copyImage->GetPointData()->GetScalars(), image->GetPointData()->GetScalars()));
  vtkNew<vtkMatrix4x4> copyIJKToRAS;
  copy->GetIJKToRASMatrix(copyIJKToRAS);
  QVERIFY(Near(copyIJKToRAS, ijkToRAS, 1e-5));
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::defaultStorageNode_data()
{
  QTest::addColumn<bool>("throughExtensions");
  // Two ways lead to the same result: the writer must provide a missing storage node both when it
  // writes and when it is only asked for extensions.
  QTest::newRow("writing") << false;
  QTest::newRow("asking for the extensions") << true;
}

void qOrvexNodeWriterTest::defaultStorageNode()
{
  QFETCH(bool, throughExtensions);
  vtkKivoScalarVolumeNode* volume = this->addVolume();
  QVERIFY(!volume->GetStorageNode());
  const QString fileName = this->path("default.nrrd");
  if (throughExtensions)
  {
    // Asking for the extensions changes the volume: it has a storage node afterwards although
    // nothing has been written.
    const QStringList extensions = this->Writer->extensions(volume);
    QVERIFY(volume->GetStorageNode());
    vtkStringArray* formats = volume->GetStorageNode()->GetSupportedWriteFileTypes();
    // The list must match the storage node's write formats in number and order, not merely contain
    // them.
    QCOMPARE(extensions.count(), int(formats->GetNumberOfValues()));
    for (int i = 0; i < extensions.count(); ++i)
    {
      QCOMPARE(extensions.at(i), QString::fromStdString(formats->GetValue(i)));
    }
    QVERIFY(extensions.contains("NRRD (.nrrd)"));
  }
  else
  {
    QVERIFY(this->Writer->write({ { "nodeID", volume->GetID() }, { "fileName", fileName } }));
    QVERIFY(QFile::exists(fileName));
  }
  QVERIFY(vtkKivoVolumeArchetypeStorageNode::SafeDownCast(volume->GetStorageNode()));
  // Exactly one storage node may be added, and the next check makes sure that it lives in the
  // scene under the ID the volume refers to.
  QCOMPARE(volume->GetNumberOfStorageNodes(), 1);
  QVERIFY(this->Scene->GetNodeByID(volume->GetStorageNodeID()));
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::canWriteObject_data()
{
  QTest::addColumn<QStringList>("classNames");
  QTest::addColumn<QString>("object");
  QTest::addColumn<bool>("writable");
  const QStringList volumes = { VolumeClasses };
  QTest::newRow("no object") << volumes << "none" << false;
  QTest::newRow("an object that is not a node") << volumes << "image" << false;
  // Every node matches vtkKivoNode, so the class list alone would let the scene view through. The
  // row shows that being storable is a separate condition.
  QTest::newRow("a node of a listed class that is not storable")
    << QStringList{ "vtkKivoNode" } << "scene view" << false;
  QTest::newRow("a storable node of another class") << volumes << "model" << false;
  QTest::newRow("a node of a listed class") << volumes << "volume" << true;
  QTest::newRow("a subclass of a listed class") << volumes << "label map" << true;
  // The matching class is second in the list, so the writer may not stop after the first entry.
  QTest::newRow("the second listed class")
    << QStringList{ "vtkKivoModelNode", VolumeClasses } << "volume" << true;
}

void qOrvexNodeWriterTest::canWriteObject()
{
  QFETCH(QStringList, classNames);
  QFETCH(QString, object);
  QFETCH(bool, writable);
  this->Writer->setNodeClassNames(classNames);

  // Stays null for the "none" row. Being a smart pointer, it also keeps the image alive, which
  // belongs to no scene.
  vtkSmartPointer<vtkObject> candidate;
  if (object == "image")
  {
    candidate = PatternImage(VTK_SHORT, 1);
  }
  else if (object == "scene view")
  {
    candidate = this->Scene->AddNewNodeByClass("vtkKivoSceneViewNode", "View");
  }
  else if (object == "model")
  {
    candidate = this->Scene->AddNewNodeByClass("vtkKivoModelNode", "Model");
  }
  else if (object == "volume")
  {
    candidate = this->addVolume();
  }
  else if (object == "label map")
  {
    candidate = this->Scene->AddNewNodeByClass("vtkKivoLabelMapVolumeNode", "Labels");
    // This volume does not come from addVolume(), so it is given its voxels here; the row expects
    // the write to succeed.
    vtkKivoVolumeNode::SafeDownCast(candidate)->SetAndObserveImageData(PatternImage(VTK_SHORT, 1));
  }
  QCOMPARE(this->Writer->canWriteObject(candidate), writable);
  // The confidence has just two levels here, 0.5 for an object that can be written and 0.0 for one
  // that cannot.
  QCOMPARE(this->Writer->canWriteObjectConfidence(candidate), writable ? 0.5 : 0.0);

  auto* node = vtkKivoNode::SafeDownCast(candidate);
  const QString fileName = this->path("candidate.nrrd");
  // For no object and for the image there is no node, so an empty ID is passed. write() must come
  // to the same answer as canWriteObject() in every row.
  const bool written = this->Writer->write(
    { { "nodeID", node ? QString(node->GetID()) : QString() }, { "fileName", fileName } });
  QCOMPARE(written, writable);
  // The node is dereferenced only in the writable rows, where it cannot be null.
  QCOMPARE(this->Writer->writtenNodes(), writable ? QStringList(node->GetID()) : QStringList());
  if (!writable)
  {
    // A refusal is silent: no message and no file, unlike the failed write in
    // writtenNodesAndMessages().
    QCOMPARE(this->Writer->userMessages()->GetNumberOfMessages(), 0);
    QVERIFY(!QFile::exists(fileName));
  }
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::writtenNodesAndMessages()
{
  vtkKivoScalarVolumeNode* volume = this->addVolume();
  const QString id = volume->GetID();
  // A successful write first, so that writtenNodes() holds an ID which the failing write below has
  // to clear.
  QVERIFY(this->Writer->write({ { "nodeID", id }, { "fileName", this->path("ok.nrrd") } }));
  QCOMPARE(this->Writer->writtenNodes(), QStringList(id));

  // A file stands where the folder would have to be created.
  QFile blocker(this->path("blocker"));
  // Opening for writing creates the file. Because "blocker" is now a file, "blocker/volume.nrrd"
  // can have no folder to go into and the write must fail.
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  this->Writer->userMessages()->ClearMessages();
  vtkObject::GlobalWarningDisplayOff(); // the storage node's error is expected
  const bool written =
    this->Writer->write({ { "nodeID", id }, { "fileName", this->path("blocker/volume.nrrd") } });
  // The switch is global to VTK, so it is turned back on before the first check: a failing QVERIFY
  // leaves the function at once.
  vtkObject::GlobalWarningDisplayOn();
  QVERIFY(!written);
  QVERIFY(this->Writer->writtenNodes().isEmpty());
  vtkKivoMessageCollection* messages = this->Writer->userMessages();
  QVERIFY(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent) > 0);
  // The writer's messages must be the same text as those of the storage node, so the user sees the
  // cause of the failure and not just the fact.
  QCOMPARE(
    allMessages(messages),
    QString::fromStdString(volume->GetStorageNode()->GetUserMessages()->GetAllMessagesAsString()));
  QVERIFY(allMessages(messages).contains("blocker"));

  // A later write that succeeds reports nothing of the failure before it.
  messages->ClearMessages();
  QVERIFY(this->Writer->write({ { "nodeID", id }, { "fileName", this->path("again.nrrd") } }));
  QCOMPARE(this->Writer->writtenNodes(), QStringList(id));
  QCOMPARE(messages->GetNumberOfMessagesOfType(vtkCommand::ErrorEvent), 0);

  // An unknown node: nothing written, nothing said.
  messages->ClearMessages();
  // Differs from the failure above: with no node there is no storage node to complain, so the
  // writer returns false without a message.
  QVERIFY(!this->Writer->write(
    { { "nodeID", "vtkKivoScalarVolumeNode999" }, { "fileName", this->path("unknown.nrrd") } }));
  QVERIFY(this->Writer->writtenNodes().isEmpty());
  QCOMPARE(messages->GetNumberOfMessages(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::nodeOnlyInSceneView_data()
{
  QTest::addColumn<QStringList>("sceneViewNames");
  QTest::addColumn<bool>("found");
  QTest::newRow("a scene view is searched") << QStringList{ "Before editing" } << true;
  // The name alone decides here: the view holds the volume just like the others, yet the search
  // passes over it.
  QTest::newRow("the master scene view is never searched")
    << QStringList{ "Master Scene View" } << false;
  QTest::newRow("the scene views after the master one are searched")
    << QStringList{ "Master Scene View", "Before editing" } << true;
}

void qOrvexNodeWriterTest::nodeOnlyInSceneView()
{
  QFETCH(QStringList, sceneViewNames);
  QFETCH(bool, found);
  vtkKivoScalarVolumeNode* volume = this->addVolume();
  QVERIFY(volume->AddDefaultStorageNode());
  // Copied as a string, because the volume leaves the scene before the ID is used.
  const std::string id = volume->GetID();
  QList<vtkKivoSceneViewNode*> sceneViews;
  for (const QString& name : sceneViewNames)
  {
    auto* sceneView = vtkKivoSceneViewNode::SafeDownCast(
      this->Scene->AddNewNodeByClass("vtkKivoSceneViewNode", name.toStdString()));
    // Must come before the volume is removed, because the scene view can only store what is in the
    // scene at that moment.
    sceneView->StoreScene();
    sceneViews << sceneView;
  }
  this->Scene->RemoveNode(volume);
  QVERIFY(!this->Scene->GetNodeByID(id));

  // The live scene no longer has the node, so a result can only come from the scene views.
  vtkKivoNode* node = this->Writer->getNodeByID(id.c_str());
  QCOMPARE(node != nullptr, found);
  const QString fileName = this->path("stored.nrrd");
  QCOMPARE(
    this->Writer->write({ { "nodeID", QString::fromStdString(id) }, { "fileName", fileName } }),
    found);
  QCOMPARE(QFile::exists(fileName), found);
  if (found)
  {
    // The node found is the stored one, which belongs to the scene inside the scene view. In the
    // row with two views the last is "Before editing", so the master view was skipped and the
    // search went on.
    QCOMPARE(node->GetScene(), sceneViews.last()->GetStoredScene());
    QCOMPARE(this->Writer->writtenNodes(), QStringList(QString::fromStdString(id)));

    // The IO manager finds the writer of such a node too.
    qOrvexCoreIOManager manager;
    // The manager gets a writer of its own and takes ownership, so the fixture's Writer cannot be
    // registered here.
    manager.registerIO(new qOrvexNodeWriter("Volumes", "VolumeFile", { VolumeClasses }, true));
    const QString savedFileName = this->path("saved/stored.nrrd");
    // The "saved" folder does not exist yet and has to be made on the way. The null argument shows
    // that a save works without a message collection.
    QVERIFY(manager.saveNodes(
      "VolumeFile", { { "nodeID", QString::fromStdString(id) }, { "fileName", savedFileName } },
      nullptr, this->Scene));
    QVERIFY(QFile::exists(savedFileName));
  }
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::options_data()
{
  QTest::addColumn<bool>("supportUseCompression");
  QTest::newRow("with compression") << true;
  QTest::newRow("without compression") << false;
}

void qOrvexNodeWriterTest::options()
{
  QFETCH(bool, supportUseCompression);
  this->Writer->setSupportUseCompression(supportUseCompression);
  // Each call makes a new editor without a parent, so the caller owns it and the scoped pointers
  // delete both.
  QScopedPointer<qOrvexIOOptions> first(this->Writer->options());
  QScopedPointer<qOrvexIOOptions> second(this->Writer->options());
  QVERIFY(first);
  QVERIFY(first.data() != second.data());
  for (qOrvexIOOptions* options : { first.data(), second.data() })
  {
    auto* editor = dynamic_cast<qOrvexNodeWriterOptionsWidget*>(options);
    QVERIFY(editor);
    QVERIFY(!editor->parent());
    QCOMPARE(editor->showUseCompression(), supportUseCompression);
    // No object, file name or click has reached this editor yet, so it has nothing to report.
    QVERIFY(editor->properties().isEmpty());
  }
}

//-----------------------------------------------------------------------------
void qOrvexNodeWriterTest::savedThroughIOManagerWithOptions()
{
  vtkKivoScalarVolumeNode* volume = this->addVolume();
  QVERIFY(volume->AddDefaultStorageNode());
  // Compression starts switched on, so the raw file at the end can only come from the choice made
  // in the editor.
  volume->GetStorageNode()->SetUseCompression(1);

  qOrvexCoreIOManager manager;
  // The manager becomes the parent on registration and deletes the writer. The plain pointer stays
  // valid as long as the manager does.
  auto* writer = new qOrvexNodeWriter("Volumes", "VolumeFile", { VolumeClasses }, true);
  manager.registerIO(writer);
  QCOMPARE(writer->parent(), &manager);

  // The user unticks "Compress" in the editor the save dialog shows.
  QScopedPointer<qOrvexIOOptions> options(manager.fileWriterOptions(volume, "NRRD (.nrrd)"));
  auto* editor = dynamic_cast<qOrvexNodeWriterOptionsWidget*>(options.data());
  QVERIFY(editor);
  const QString fileName = this->path("saved/volume.nrrd");
  editor->setObject(volume);
  editor->setFileName(fileName);
  // click() flips the box rather than setting it. It must follow setObject(), which brings in the
  // volume's compression setting of 1, so that the flip means "off".
  editor->findChild<QCheckBox*>("UseCompressionCheckBox")->click();
  QVERIFY(editor->isValid());

  vtkNew<vtkKivoMessageCollection> messages;
  QVERIFY(manager.saveNodes("VolumeFile", editor->properties(), messages, this->Scene));
  QCOMPARE(writer->writtenNodes(), QStringList(volume->GetID()));
  QCOMPARE(nrrdEncoding(fileName), QString("raw"));
  // The choice also stays on the storage node, where it was 1 before the save.
  QCOMPARE(volume->GetStorageNode()->GetUseCompression(), 0);
}

// The scene is built by the fixture, so a plain Qt application is enough; the options editor needs
// it because it is a widget.
QTEST_MAIN(qOrvexNodeWriterTest)
#include "qOrvexNodeWriterTest.moc"
