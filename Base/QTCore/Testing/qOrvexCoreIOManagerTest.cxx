/*
 * Exercises the IO manager through Qt Test, with recording doubles standing in for real readers
 * and writers. A test registers its doubles, calls the manager, then compares the result with the
 * signals it emitted, the messages it left for the user and the calls the doubles noted. The
 * fixture gives every test row a new manager and clears the application's scene afterwards, while
 * the temporary folder and its files last for the whole run. The doubles work on whatever scene
 * the manager hands them, which is the application's own unless a call or an export supplies
 * another. The application object therefore has to exist before the first test starts.
 */
#include "qOrvexCoreIOManager.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexFileReader.h"
#include "qOrvexFileWriter.h"
#include "qOrvexIOOptions.h"

#include "vtkKivoLinearTransformNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoModelDisplayNode.h"
#include "vtkKivoModelNode.h"
#include "vtkKivoModelStorageNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoTableNode.h"

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Usable only after main() has built the application, because the scene is reached through that
// object.
vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

// Turns the stored text into a QString so that QCOMPARE gets the same type on both sides. The
// index is not checked here, so tests compare the message count first or rely on the call having
// produced a message.
QString messageText(vtkKivoMessageCollection* messages, int index)
{
  return QString::fromStdString(messages->GetNthMessageText(index));
}

/// A reader of "TestFile" files; loading creates a table node named after "name" (or the
/// file), or fails with the given message (none: a silent failure). Counts its loads.
class TestReader : public qOrvexFileReader
{
public:
  // An empty description falls back to one made from the type, so "TestFile" gives "TestFile
  // reader". Tests that look readers up by description pass their own text, since two readers of
  // one type would otherwise share it.
  TestReader(const QString& fileType, const QStringList& filters, const QString& description = "")
    : Type(fileType)
    , Filters(filters)
    , Description(description.isEmpty() ? fileType + " reader" : description)
  {
  }
  QString description() const override { return this->Description; }
  qOrvexIO::IOFileType fileType() const override { return this->Type; }
  QStringList extensions() const override { return this->Filters; }
  // Hands a new object to the caller, which has to delete it. The scene is noted at the moment of
  // the call, which lets a test prove that the manager set the scene before asking for options.
  qOrvexIOOptions* options() const override
  {
    this->SceneWhenAskedForOptions = this->kivoScene();
    return new qOrvexIOOptions;
  }
  bool load(const qOrvexIO::IOProperties& properties) override
  {
    // Counted and recorded before the failure check, so failed attempts show up in Loads and
    // LoadedProperties too.
    ++this->Loads;
    this->LoadedProperties << properties;
    if (this->Fails)
    {
      // With no failure text nothing is added to the messages, which leaves it to the manager to
      // tell the user that the load failed.
      if (!this->FailureMessage.isEmpty())
      {
        this->userMessages()->AddMessage(vtkCommand::ErrorEvent,
                                         this->FailureMessage.toStdString());
      }
      return false;
    }
    // A missing "name" yields an empty string, and the node is then named after the file up to its
    // first dot: "/tmp/one.test" gives "one".
    QString name = properties.value("name").toString();
    if (name.isEmpty())
    {
      name = QFileInfo(properties.value("fileName").toString()).baseName();
    }
    vtkKivoNode* node =
      this->kivoScene()->AddNewNodeByClass("vtkKivoTableNode", name.toStdString());
    // Reports the new node by ID. The manager's signal is later compared with this list, and the
    // nodes handed back to the caller are checked against what was created here.
    this->setLoadedNodes({ node->GetID() });
    return true;
  }

  QString Type;
  QStringList Filters;
  QString Description;
  bool Fails = false;
  QString FailureMessage;
  int Loads = 0;
  QList<qOrvexIO::IOProperties> LoadedProperties;
  // Mutable because options() is const but has to record the scene it saw.
  mutable vtkKivoScene* SceneWhenAskedForOptions = nullptr;
};

/// A writer of one file type for the objects of one class (empty: any object) with a chosen
/// confidence and filters. It writes the node "nodeID" with the node's own storage node into
/// "fileName", or only records the call when the node has no storage node.
class TestWriter : public qOrvexFileWriter
{
public:
  // The defaults describe a writer that accepts any object with middling confidence, so a test
  // only spells out what it wants to vary.
  TestWriter(const QString& fileType, const QStringList& filters, double confidence = 0.5,
             const QString& className = QString())
    : Type(fileType)
    , Filters(filters)
    , Confidence(confidence)
    , ClassName(className)
  {
  }
  QString description() const override { return this->Type + " writer"; }
  qOrvexIO::IOFileType fileType() const override { return this->Type; }
  // Null is refused even when every class is accepted. IsA() also accepts subclasses of ClassName,
  // not just the exact class.
  bool canWriteObject(vtkObject* object) const override
  {
    return object && (this->ClassName.isEmpty() || object->IsA(this->ClassName.toUtf8()));
  }
  // A writer built with confidence 0.0 still says yes in canWriteObject() but reports 0.0 here,
  // the same value as for an object it refuses. The writerForObject rows use this to get a writer
  // that must not be chosen.
  double canWriteObjectConfidence(vtkObject* object) const override
  {
    return this->canWriteObject(object) ? this->Confidence : 0.0;
  }
  QStringList extensions(vtkObject*) const override { return this->Filters; }
  bool write(const qOrvexIO::IOProperties& properties) override
  {
    // Recorded before anything can fail, so an empty Calls list proves that the manager never
    // reached this writer.
    this->Calls << properties;
    // The list is shared by all writers, because the per-writer Calls cannot tell which of two
    // writers was tried first.
    WriteOrder << this;
    if (this->Fails)
    {
      return false;
    }
    const QString nodeID = properties.value("nodeID").toString();
    // Without a scene, or when the ID belongs to a node that cannot be stored, the cast gives null
    // and the write below is skipped. The call then still counts as a success, which suits tests
    // that care about the manager's choices and not about files.
    auto* node = vtkKivoStorableNode::SafeDownCast(
      this->kivoScene() ? this->kivoScene()->GetNodeByID(nodeID.toStdString()) : nullptr);
    if (node && node->GetStorageNode())
    {
      vtkKivoStorageNode* storage = node->GetStorageNode();
      // Changes the file name on the node's own storage node, so whatever node the manager passes
      // in is modified by the write.
      storage->SetFileName(properties.value("fileName").toString().toUtf8());
      if (!storage->WriteData(node))
      {
        return false;
      }
    }
    // Switching ReportsNodes off imitates a writer that returns true without naming a written
    // node, a case the manager has to judge by itself.
    if (this->ReportsNodes && !nodeID.isEmpty())
    {
      this->setWrittenNodes({ nodeID });
    }
    // Reached by successful writes only, so this list can be shorter than Calls. Read its last
    // entry only after a save that succeeded.
    this->WrittenScenes << this->kivoScene();
    return true;
  }

  QString Type;
  QStringList Filters;
  double Confidence;
  QString ClassName;
  bool Fails = false;
  bool ReportsNodes = true;
  QList<qOrvexIO::IOProperties> Calls;
  QList<vtkKivoScene*> WrittenScenes;
  // Outlives the single test, while the writers it points to are deleted with their manager.
  // init() empties it so that one test never compares against pointers from another.
  static QList<TestWriter*> WriteOrder;
};
QList<TestWriter*> TestWriter::WriteOrder;

/// An IO object that is neither reader nor writer.
class PlainIO : public qOrvexIO
{
public:
  QString description() const override { return "plain"; }
  // The same type as the reader and writer registered beside it, so a lookup by type alone would
  // wrongly list this object.
  qOrvexIO::IOFileType fileType() const override { return "TestFile"; }
};

/// A model node with two points, under a translation of +10 along x, in the application's
/// scene.
struct TransformedModel
{
  // Neither node is deleted here: both live in the application's scene and go when cleanup()
  // clears it.
  vtkKivoModelNode* Model = nullptr;
  vtkKivoLinearTransformNode* Transform = nullptr;

  TransformedModel()
  {
    this->Model =
      vtkKivoModelNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoModelNode", "Shape"));
    // The local references end with the constructor; VTK's reference counting keeps the points
    // alive through the poly data and the poly data through the model.
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(1, 2, 3);
    points->InsertNextPoint(4, 5, 6);
    vtkNew<vtkPolyData> polyData;
    polyData->SetPoints(points);
    this->Model->SetAndObservePolyData(polyData);
    // Gives the model a node that depends on it, so the node count compared in the export test
    // would also reveal a copied display node left in the application's scene.
    this->Model->CreateDefaultDisplayNodes();
    this->Transform = vtkKivoLinearTransformNode::SafeDownCast(
      appScene()->AddNewNodeByClass("vtkKivoLinearTransformNode", "Shift"));
    vtkNew<vtkMatrix4x4> matrix;
    // Row 0, column 3 holds the x translation, so the first point (1, 2, 3) becomes (11, 2, 3) in
    // world coordinates.
    matrix->SetElement(0, 3, 10.0);
    this->Transform->SetMatrixTransformToParent(matrix);
    // The link is made by ID, so the transform has to be in the scene before this line.
    this->Model->SetAndObserveTransformNodeID(this->Transform->GetID());
  }
};

/// The first point of the model file, read back through a model storage node.
bool readFirstPoint(const QString& fileName, double point[3])
{
  // A private scene keeps the read-back from adding nodes to the application's scene, whose node
  // count the export test compares before and after.
  vtkNew<vtkKivoScene> scene;
  vtkKivoNode* model = scene->AddNewNodeByClass("vtkKivoModelNode");
  vtkKivoNode* storage = scene->AddNewNodeByClass("vtkKivoModelStorageNode");
  auto* modelStorage = vtkKivoModelStorageNode::SafeDownCast(storage);
  modelStorage->SetFileName(fileName.toUtf8());
  if (!modelStorage->ReadData(model))
  {
    return false;
  }
  vtkPolyData* polyData = vtkKivoModelNode::SafeDownCast(model)->GetPolyData();
  // A file can be read and still hold no points, and asking for point 0 would then be out of
  // range. On every false return the caller's array is left as it was.
  if (!polyData || polyData->GetNumberOfPoints() < 1)
  {
    return false;
  }
  polyData->GetPoint(0, point);
  return true;
}
} // namespace

// Qt Test finds the private slots through the meta-object and runs them in declaration order. A
// slot ending in _data is not a test itself but fills the rows for the slot of the same name.
// Because Q_OBJECT stands in a .cxx file, the generated moc code has to be included at the end of
// it.
class qOrvexCoreIOManagerTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  // These three names are reserved by Qt Test: the first runs once before all tests, the other two
  // around every test function and every data row.
  void initTestCase();
  void init();
  void cleanup();

  void registration();
  void fileTypesByConfidence_data();
  void fileTypesByConfidence();
  void lookupsByDescription();
  void writerForObject_data();
  void writerForObject();
  void fileNameValidCharacters_data();
  void fileNameValidCharacters();
  void fileNameStemFromNodeName_data();
  void fileNameStemFromNodeName();
  void fileNameRegExp_data();
  void fileNameRegExp();
  void knownExtensions_data();
  void knownExtensions();
  void storageNodeHelpers();

  void loadingTriesReadersInRegistrationOrder();
  void loadFailureMessages_data();
  void loadFailureMessages();
  void loadingListsOfFiles();

  void savingChoosesWritersByFileName();
  void savingFailures();
  void fileSavedOnlyForSuccessfulSaves();

  void exportHardensTransformsOnCopies();
  void exportChecksEveryMapBeforeWriting_data();
  void exportChecksEveryMapBeforeWriting();
  void exportReportsMissingNodes();

private:
  // Only builds the path and does not look for the file, so tests also use it for files that are
  // absent or still to be written.
  QString path(const QString& name) const { return this->Root.filePath(name); }
  // Creates the parent folders and an empty file, or empties an existing one. It returns void
  // because QVERIFY leaves the enclosing function with a plain return.
  void touch(const QString& name) const
  {
    QDir().mkpath(QFileInfo(this->path(name)).absolutePath());
    QFile file(this->path(name));
    QVERIFY(file.open(QIODevice::WriteOnly));
  }

  // Removed from disk with everything in it when the test object is destroyed. Files written by
  // one test stay visible to later ones, so tests that check for absence use folder names of their
  // own.
  QTemporaryDir Root;
  // Valid only between init() and cleanup().
  qOrvexCoreIOManager* Manager = nullptr;
};

void qOrvexCoreIOManagerTest::initTestCase()
{
  QVERIFY(this->Root.isValid());
  // The files can stay empty because the reader double goes by name and never opens them. They
  // have to exist all the same: a file that is not on disk gets no type. "missing.nrrd" and
  // "missing.test" are used by tests as absent files and must not be added here.
  for (const char* name : { "scan.nrrd", "scan.seg.nrrd", "scan.nrrd~", "brain.nii.gz", "a.nrrd",
                            "one.test", "two.test", "three.test" })
  {
    this->touch(name);
  }
}

void qOrvexCoreIOManagerTest::init()
{
  // A new manager for each row, since registrations accumulate and would otherwise change which
  // reader or writer comes first in the next row.
  this->Manager = new qOrvexCoreIOManager;
  TestWriter::WriteOrder.clear();
}

void qOrvexCoreIOManagerTest::cleanup()
{
  // Also deletes the readers and writers registered in the test, as they are children of the
  // manager. Pointers to them must not be used after this.
  delete this->Manager;
  this->Manager = nullptr;
  appScene()->Clear(0);
}

//-----------------------------------------------------------------------------
void qOrvexCoreIOManagerTest::registration()
{
  qOrvexCoreIOManager& manager = *this->Manager;
  // Null is ignored and leaves both lists empty.
  manager.registerIO(nullptr);
  QVERIFY(manager.readers().isEmpty());
  QVERIFY(manager.writers().isEmpty());

  // Reader filters carry a wildcard, as in "*.test", while writer filters are written as a label
  // with the bare extension in parentheses, as in "Test (.test)". The doubles follow both forms
  // throughout.
  auto* reader = new TestReader("TestFile", { "*.test" });
  auto* otherReader = new TestReader("OtherFile", { "*.other" });
  auto* writer = new TestWriter("TestFile", { "Test (.test)" });
  auto* plain = new PlainIO;
  manager.registerIO(reader);
  manager.registerIO(writer);
  manager.registerIO(otherReader);
  manager.registerIO(plain);
  // Listed again when registered again.
  manager.registerIO(reader);

  // A second registration adds an entry instead of moving the first, so the full list has three
  // entries and the one for "TestFile" has two, in the order of the calls.
  QCOMPARE(manager.readers(), (QList<qOrvexFileReader*>{ reader, otherReader, reader }));
  QCOMPARE(manager.writers(), QList<qOrvexFileWriter*>{ writer });
  QCOMPARE(manager.readers("TestFile"), (QList<qOrvexFileReader*>{ reader, reader }));
  QCOMPARE(manager.registeredFileReaderCount("TestFile"), 2);
  // File types are compared with letter case.
  QCOMPARE(manager.registeredFileReaderCount("testfile"), 0);
  QCOMPARE(manager.registeredFileWriterCount("TestFile"), 1);
  // The manager owns everything registered, also what it never uses.
  QCOMPARE(plain->parent(), &manager);
  // Ownership goes through the QObject parent, so the reader listed twice is still deleted once.
  QCOMPARE(writer->parent(), &manager);
}

//-----------------------------------------------------------------------------
void qOrvexCoreIOManagerTest::fileTypesByConfidence_data()
{
  QTest::addColumn<QStringList>("readers"); // "FileType:filter;filter", in registration order
  QTest::addColumn<QString>("file");
  QTest::addColumn<QStringList>("types");

  QTest::newRow("no reader") << QStringList() << "scan.nrrd" << QStringList();
  // ".seg.nrrd" is a longer match than ".nrrd", so the segmentation reader leads although it was
  // registered second.
  QTest::newRow("longer pattern first whenever registered")
    << QStringList{ "VolumeFile:Volume (*.nrrd)", "SegmentationFile:Segmentation (*.seg.nrrd)" }
    << "scan.seg.nrrd" << QStringList{ "SegmentationFile", "VolumeFile" };
  QTest::newRow("equal confidences keep registration order")
    << QStringList{ "VolumeFile:Volume (*.nrrd)", "LabelFile:Labels (*.nrrd)" } << "scan.nrrd"
    << QStringList{ "VolumeFile", "LabelFile" };
  // The catch-all filter matches with a lower confidence than any named extension here, which
  // moves it behind the volume reader registered after it.
  QTest::newRow("default filter after specific ones")
    << QStringList{ "AnyFile:*.*", "VolumeFile:Volume (*.nrrd)" } << "scan.nrrd"
    << QStringList{ "VolumeFile", "AnyFile" };
  // Not even the catch-all filter claims a name ending in a tilde.
  QTest::newRow("tilde suffix has no type")
    << QStringList{ "AnyFile:*.*", "VolumeFile:Volume (*.nrrd)" } << "scan.nrrd~" << QStringList();
  // "*.nii" has to match up to the end of the name, and here ".gz" follows.
  QTest::newRow("partial match does not count")
    << QStringList{ "NiftiFile:NIfTI (*.nii)" } << "brain.nii.gz" << QStringList();
  // The result runs parallel to the matching readers and is not reduced to distinct types, so two
  // readers of one type give two equal entries.
  QTest::newRow("a type is listed once per reader")
    << QStringList{ "VolumeFile:Volume (*.nrrd)", "VolumeFile:Other volume (*.nrrd)" }
    << "scan.nrrd" << QStringList{ "VolumeFile", "VolumeFile" };
  QTest::newRow("missing file") << QStringList{ "AnyFile:*.*" } << "missing.nrrd" << QStringList();
}

void qOrvexCoreIOManagerTest::fileTypesByConfidence()
{
  QFETCH(QStringList, readers);
  QFETCH(QString, file);
  QFETCH(QStringList, types);

  QStringList descriptions;
  for (int i = 0; i < readers.size(); ++i)
  {
    // "VolumeFile:Volume (*.nrrd)" splits at the first colon into the type "VolumeFile" and the
    // single filter "Volume (*.nrrd)"; a semicolon would separate further filters. The index gives
    // each reader a description of its own.
    const QString type = readers[i].section(':', 0, 0);
    const QStringList filters = readers[i].section(':', 1).split(';');
    this->Manager->registerIO(new TestReader(type, filters, QString("reader %1").arg(i)));
  }
  const QString filePath = this->path(file);
  QCOMPARE(this->Manager->fileTypes(filePath), types);
  // The single-type lookup has to agree with the head of the list, and "NoFile" stands for an
  // empty list.
  QCOMPARE(this->Manager->fileType(filePath), types.isEmpty() ? QString("NoFile") : types.first());
  QCOMPARE(this->Manager->fileDescriptions(filePath).size(), types.size());
}

void qOrvexCoreIOManagerTest::lookupsByDescription()
{
  qOrvexCoreIOManager& manager = *this->Manager;
  // Two readers of different types share the description "Volume", so the lookup below shows that
  // the first one registered is returned.
  auto* first = new TestReader("VolumeFile", { "*.nrrd" }, "Volume");
  auto* second = new TestReader("LabelFile", { "*.nrrd" }, "Volume");
  auto* third = new TestReader("VolumeFile", { "*.nhdr" }, "Header volume");
  manager.registerIO(first);
  manager.registerIO(second);
  manager.registerIO(third);
  // Shares the type with two readers, which shows that reader descriptions and writer descriptions
  // are kept apart.
  manager.registerIO(new TestWriter("VolumeFile", { "Volume (.nrrd)" }));

  QCOMPARE(manager.reader("Volume"), first);
  // Descriptions are matched with letter case; an unknown one gives null.
  QVERIFY(!manager.reader("volume"));
  QCOMPARE(manager.fileTypeFromDescription("Header volume"), QString("VolumeFile"));
  QCOMPARE(manager.fileTypeFromDescription("Nothing"), QString("NoFile"));
  QCOMPARE(manager.fileDescriptionsByType("VolumeFile"),
           (QStringList{ "Volume", "Header volume" }));
  QCOMPARE(manager.fileWriterDescriptions("VolumeFile"), QStringList{ "VolumeFile writer" });

  QVERIFY(!manager.fileOptions("Nothing"));
  // The caller owns the returned options, hence the scoped pointer.
  QScopedPointer<qOrvexIOOptions> options(manager.fileOptions("Header volume"));
  QVERIFY(options);
  // The reader works on the application's scene.
  QCOMPARE(third->SceneWhenAskedForOptions, appScene());
}

//-----------------------------------------------------------------------------
void qOrvexCoreIOManagerTest::writerForObject_data()
{
  QTest::addColumn<QList<double>>("confidences");
  QTest::addColumn<QList<QStringList>>("filters");
  QTest::addColumn<QString>("extension");
  // An index into the two lists above, which is also the registration order and the number in the
  // writer's type name.
  QTest::addColumn<int>("chosen"); // -1: none

  const QStringList nrrd{ "Volume (.nrrd)" };
  const QStringList nifti{ "NIfTI (.nii)" };
  // 0.7 beats 0.5, so index 1 is expected although index 0 was registered first.
  QTest::newRow("no extension: highest confidence")
    << QList<double>{ 0.5, 0.7 } << QList<QStringList>{ nrrd, nifti } << "" << 1;
  QTest::newRow("unknown extension: highest confidence")
    << QList<double>{ 0.5, 0.7 } << QList<QStringList>{ nrrd, nifti } << "Other (.x)" << 1;
  // The extension outranks confidence: index 0 is chosen with 0.5 because index 1, at 0.7, offers
  // only ".nii".
  QTest::newRow("a writer offering the extension wins over a better one")
    << QList<double>{ 0.5, 0.7 } << QList<QStringList>{ nrrd, nifti } << "Volume (.nrrd)" << 0;
  QTest::newRow("equal confidences: first registered")
    << QList<double>{ 0.5, 0.5 } << QList<QStringList>{ nrrd, nrrd } << "Volume (.nrrd)" << 0;
  // The whole filter text is compared, label included. "volume" differs from "Volume" in one
  // letter, so the extension counts as unknown and the choice falls back to confidence.
  QTest::newRow("extension compared exactly")
    << QList<double>{ 0.5, 0.7 } << QList<QStringList>{ nrrd, nifti } << "volume (.nrrd)" << 1;
  // Confidence 0.0 excludes a writer even when there is no other candidate, and the result is
  // null.
  QTest::newRow("writers that cannot write are never chosen")
    << QList<double>{ 0.0, 0.0 } << QList<QStringList>{ nrrd, nifti } << "" << -1;
}

void qOrvexCoreIOManagerTest::writerForObject()
{
  QFETCH(QList<double>, confidences);
  QFETCH(QList<QStringList>, filters);
  QFETCH(QString, extension);
  QFETCH(int, chosen);

  QList<TestWriter*> writers;
  for (int i = 0; i < confidences.size(); ++i)
  {
    writers << new TestWriter(QString("Type%1").arg(i), filters[i], confidences[i]);
    this->Manager->registerIO(writers.last());
  }
  // The node is in no scene: the choice depends on the object alone.
  vtkNew<vtkKivoTableNode> node;
  // The cast gives both branches the base class type, so that QCOMPARE compares two pointers of
  // one type.
  QCOMPARE(this->Manager->writer(node, extension),
           chosen < 0 ? nullptr : static_cast<qOrvexFileWriter*>(writers[chosen]));
  QCOMPARE(this->Manager->fileWriterFileType(node, extension),
           chosen < 0 ? QString("NoFile") : QString("Type%1").arg(chosen));
}

//-----------------------------------------------------------------------------
void qOrvexCoreIOManagerTest::fileNameValidCharacters_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("valid");
  QTest::newRow("separators and wildcards are dropped") << "a/b:c?.nrrd"
                                                        << "abc.nrrd";
  // Only the blanks at the ends go; the one inside "scan 1" stays.
  QTest::newRow("blanks at both ends go") << "  scan 1.nrrd  "
                                          << "scan 1.nrrd";
  QTest::newRow("allowed punctuation stays") << "a-b_c.(1)$!~#'%^{}"
                                             << "a-b_c.(1)$!~#'%^{}";
  // The last letter before the dot lies outside the basic plane and takes two QChars, so a check
  // made one QChar at a time would drop it.
  QTest::newRow("letters of every script stay")
    << QString::fromUtf8("Lüngé Ærø-脳 𠀋.nrrd") << QString::fromUtf8("Lüngé Ærø-脳 𠀋.nrrd");
  // Three cases in one name: an arrow, a zero-width space and a no-break space. The no-break space
  // is removed and not turned into an ordinary blank.
  QTest::newRow("non-ASCII symbols and invisible characters are dropped")
    << QString::fromUtf8("a→b\u200Bc\u00A0d") << "abcd";
  // The result can be empty, so a caller cannot count on getting a usable file name back.
  QTest::newRow("only invalid characters") << "*?<>|\"\\"
                                           << "";
}

void qOrvexCoreIOManagerTest::fileNameValidCharacters()
{
  QFETCH(QString, name);
  QFETCH(QString, valid);
  QCOMPARE(qOrvexCoreIOManager::forceFileNameValidCharacters(name), valid);
}

void qOrvexCoreIOManagerTest::fileNameStemFromNodeName_data()
{
  QTest::addColumn<QString>("name");
  QTest::addColumn<QString>("stem");
  const QString japanese = QString::fromUtf8("脳"); // three bytes of UTF-8
  // Invalid characters are dropped here as well: the slash goes and "1/2" becomes "12".
  QTest::newRow("a short name keeps its letters")
    << QString::fromUtf8("Ærø-脳 1/2") << QString::fromUtf8("Ærø-脳 12");
  QTest::newRow("300 letters are cut to 120 bytes") << QString(300, 'a') << QString(120, 'a');
  // The limit counts bytes of UTF-8, not characters: at three bytes each, 40 characters fill the
  // 120 bytes.
  QTest::newRow("a cut never splits a character")
    << japanese.repeated(100) << japanese.repeated(40);
  // One "a" plus one four-byte character makes 5 bytes, so 24 pairs fill the 120 bytes.
  QTest::newRow("a cut never splits a surrogate pair")
    << QString::fromUtf8("a𠀋").repeated(50) << QString::fromUtf8("a𠀋").repeated(24);
  // The input is 119 letters, two blanks and a "b", 122 bytes in all. Cutting at 120 leaves one
  // blank at the end, which is then trimmed, so the stem is 119 bytes long.
  QTest::newRow("blanks at the cut go") << QString(119, 'a') + "  b" << QString(119, 'a');
}

void qOrvexCoreIOManagerTest::fileNameStemFromNodeName()
{
  QFETCH(QString, name);
  QFETCH(QString, stem);
  QCOMPARE(qOrvexCoreIOManager::fileNameStemFromNodeName(name), stem);
  // Measured on the UTF-8 form, since the QString length would count a three-byte character as
  // one.
  QVERIFY(stem.toUtf8().size() <= 120);
}

void qOrvexCoreIOManagerTest::fileNameRegExp_data()
{
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("name");
  QTest::addColumn<bool>("matches");
  QTest::newRow("plain name") << ""
                              << "scan 1.nrrd" << true;
  // At least one character is needed.
  QTest::newRow("empty name") << ""
                              << "" << false;
  // The accepted length ends at 255 characters; the next row is one over.
  QTest::newRow("255 characters") << "" << QString(255, 'a') << true;
  QTest::newRow("256 characters") << "" << QString(256, 'a') << false;
  QTest::newRow("slash") << ""
                         << "a/b" << false;
  // The extension is inserted as a regular expression, so a caller who wants a literal dot has to
  // escape it. The next row shows the unescaped dot matching the "X" in "scanXnrrd".
  QTest::newRow("with extension") << "\\.nrrd"
                                  << "scan.nrrd" << true;
  QTest::newRow("extension keeps its regular expression meaning") << ".nrrd"
                                                                  << "scanXnrrd" << true;
  QTest::newRow("extension is case-sensitive") << "\\.nrrd"
                                               << "scanNRRD" << false;
}

void qOrvexCoreIOManagerTest::fileNameRegExp()
{
  QFETCH(QString, extension);
  QFETCH(QString, name);
  QFETCH(bool, matches);
  QRegExp regExp = qOrvexCoreIOManager::fileNameRegExp(extension);
  // exactMatch() has to cover the entire name, so a valid part of an invalid name does not pass.
  QCOMPARE(regExp.exactMatch(name), matches);
}

void qOrvexCoreIOManagerTest::knownExtensions_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("extension");
  QTest::addColumn<QString>("stripped");
  QTest::newRow("known extension") << "a.nrrd"
                                   << ".nrrd"
                                   << "a";
  // The same extension is stripped as often as it repeats, while only one copy of it is reported.
  QTest::newRow("repeated extension") << "a.nrrd.nrrd"
                                      << ".nrrd"
                                      << "a";
  // The name ends with ".nrrd" as well as ".seg.nrrd"; the longer one is taken, which leaves "a"
  // and not "a.seg".
  QTest::newRow("longest extension wins") << "a.seg.nrrd"
                                          << ".seg.nrrd"
                                          << "a";
  // Stripping repeats only for the extension found first. ".nrrd" is left in place here even
  // though it is a known extension.
  QTest::newRow("different extensions: only the last goes") << "a.nrrd.seg.nrrd"
                                                            << ".seg.nrrd"
                                                            << "a.nrrd";
  // A ".txt" writer is registered, but for model nodes only, so the extension is unknown for a
  // table node.
  QTest::newRow("unknown extension") << "a.txt"
                                     << ""
                                     << "a.txt";
  QTest::newRow("comparison is case-sensitive") << "a.NRRD"
                                                << ""
                                                << "a.NRRD";
  // "Any (*)" is registered for the node, yet it yields no extension to extract or strip.
  QTest::newRow("catch-all filters name no extension") << "a.bin"
                                                       << ""
                                                       << "a.bin";
}

void qOrvexCoreIOManagerTest::knownExtensions()
{
  QFETCH(QString, fileName);
  QFETCH(QString, extension);
  QFETCH(QString, stripped);
  this->Manager->registerIO(
    new TestWriter("VolumeFile", { "Volume (.nrrd)", "Any (*)" }, 0.5, "vtkKivoTableNode"));
  // Registered second but with the higher confidence, 0.6 against 0.5, which puts its filter at
  // the front of the list compared below.
  this->Manager->registerIO(
    new TestWriter("SegmentationFile", { "Segmentation (.seg.nrrd)" }, 0.6, "vtkKivoTableNode"));
  // A writer of other objects does not count.
  this->Manager->registerIO(new TestWriter("TextFile", { "Text (.txt)" }, 0.5, "vtkKivoModelNode"));
  vtkNew<vtkKivoTableNode> node;
  QCOMPARE(this->Manager->fileWriterExtensions(node),
           (QStringList{ "Segmentation (.seg.nrrd)", "Volume (.nrrd)", "Any (*)" }));
  QCOMPARE(this->Manager->extractKnownExtension(fileName, node), extension);
  QCOMPARE(this->Manager->stripKnownExtension(fileName, node), stripped);
}

void qOrvexCoreIOManagerTest::storageNodeHelpers()
{
  qOrvexCoreIOManager& manager = *this->Manager;
  vtkKivoScene* scene = appScene();
  auto* table = vtkKivoTableNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTableNode", "T"));
  auto* unsaved = vtkKivoTableNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTableNode", "U"));
  // Takes this node out of the bulk creation of storage nodes further down.
  unsaved->SetSaveWithScene(false);

  // Has to come before the call that logs. It also works as a check, because Qt Test fails the
  // test if the expected message never arrives.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no storage node is available"));
  // Without a storage node there is no extension to offer, and the suffix is a bare dot.
  QCOMPARE(manager.completeOrvexWritableFileNameSuffix(table), QString("."));

  manager.addDefaultStorageNodes();
  QVERIFY(table->GetStorageNode());
  QVERIFY(!unsaved->GetStorageNode());
  QCOMPARE(manager.completeOrvexWritableFileNameSuffix(table), QString(".csv"));
  // The extension of the storage node's file wins over its default one.
  table->GetStorageNode()->SetFileName("/data/Results.TSV");
  // The suffix comes back in lower case although the file name has ".TSV".
  QCOMPARE(manager.completeOrvexWritableFileNameSuffix(table), QString(".tsv"));
  // ".txt" is not accepted as an extension for the table, so the default one is used again.
  table->GetStorageNode()->SetFileName("/data/Results.txt");
  QCOMPARE(manager.completeOrvexWritableFileNameSuffix(table), QString(".csv"));

  // A null node is reported in the log and answered with null.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("failed: invalid input node"));
  QVERIFY(!qOrvexCoreIOManager::createAndAddDefaultStorageNode(nullptr));
  // An explicit request creates the storage node even for the node that the bulk creation skipped.
  vtkKivoStorageNode* storage = qOrvexCoreIOManager::createAndAddDefaultStorageNode(unsaved);
  QVERIFY(storage);
  QCOMPARE(unsaved->GetStorageNode(), storage);

  const QStringList writable = manager.allWritableFileExtensions();
  QVERIFY(writable.contains(".csv"));
  QVERIFY(writable.contains(".vtp"));
  // removeDuplicates() returns how many entries it removed, so 0 means that the list had no
  // repeats. It works on a temporary copy because the list is const.
  QCOMPARE(QStringList(writable).removeDuplicates(), 0);
  QVERIFY(manager.allReadableFileExtensions().contains(".tsv"));
}

//-----------------------------------------------------------------------------
void qOrvexCoreIOManagerTest::loadingTriesReadersInRegistrationOrder()
{
  // Right type but wrong extension: this reader must be passed over without its load() being
  // called.
  auto* refusing = new TestReader("TestFile", { "*.other" });
  auto* failing = new TestReader("TestFile", { "*.test" });
  failing->Fails = true;
  failing->FailureMessage = "bad header";
  auto* succeeding = new TestReader("TestFile", { "*.test" });
  auto* notReached = new TestReader("TestFile", { "*.test" });
  for (TestReader* reader : { refusing, failing, succeeding, notReached })
  {
    this->Manager->registerIO(reader);
  }
  // The spy has to be connected before the load, or the signal would be missed.
  QSignalSpy loaded(this->Manager, SIGNAL(newFileLoaded(qOrvexIO::IOProperties)));
  vtkNew<vtkKivoMessageCollection> messages;
  vtkNew<vtkCollection> nodes;
  const QString file = this->path("one.test");

  // The manager skips the first reader, gets a failure from the second, succeeds with the third
  // and stops before the fourth. The call returns true in spite of the failure on the way.
  QVERIFY(this->Manager->loadNodes("TestFile", { { "fileName", file } }, nodes, messages));
  QCOMPARE(refusing->Loads, 0);
  QCOMPARE(failing->Loads, 1);
  QCOMPARE(succeeding->Loads, 1);
  QCOMPARE(notReached->Loads, 0);
  // The failing reader's words reach the user with the file name; no generic failure text.
  QCOMPARE(messages->GetNumberOfMessages(), 1);
  QCOMPARE(messageText(messages, 0), QString("Loading %1 - bad header").arg(file));
  // Readers get the caller's properties; the signal carries the type and the nodes.
  QVERIFY(!succeeding->LoadedProperties.first().contains("fileType"));
  QCOMPARE(loaded.count(), 1);
  // The properties type is a QVariantMap, so the recorded argument can be read back with toMap().
  const QVariantMap announced = loaded[0][0].toMap();
  QCOMPARE(announced.value("fileType").toString(), QString("TestFile"));
  QCOMPARE(announced.value("nodeIDs").toStringList(), succeeding->loadedNodes());
  QCOMPARE(nodes->GetNumberOfItems(), 1);
  // No "name" was given, so the node got the base name of "one.test".
  QCOMPARE(QString(vtkKivoNode::SafeDownCast(nodes->GetItemAsObject(0))->GetName()),
           QString("one"));

  // loadNodesAndGetFirst: the node the reader made.
  vtkKivoNode* first = this->Manager->loadNodesAndGetFirst(
    "TestFile", { { "fileName", this->path("two.test") } }, nullptr);
  QVERIFY(first);
  QCOMPARE(QString(first->GetName()), QString("two"));
}

void qOrvexCoreIOManagerTest::loadFailureMessages_data()
{
  QTest::addColumn<QString>("fileType");
  QTest::addColumn<bool>("readerFails");
  QTest::addColumn<QString>("readerMessage");
  QTest::addColumn<QString>("expected"); // %1: the file

  // The registered reader handles "TestFile" only, so none is tried. The two blanks after the dash
  // belong to the text, which is compared exactly.
  QTest::newRow("no reader of the type") << "OtherFile" << false << ""
                                         << "Loading %1 -  load failed.";
  QTest::newRow("reader fails without a word") << "TestFile" << true << ""
                                               << "Loading %1 -  load failed.";
  // A reader's own message takes the place of the generic one, so the user sees a single error.
  QTest::newRow("reader explains its failure") << "TestFile" << true << "cannot parse"
                                               << "Loading %1 - cannot parse";
}

void qOrvexCoreIOManagerTest::loadFailureMessages()
{
  QFETCH(QString, fileType);
  QFETCH(bool, readerFails);
  QFETCH(QString, readerMessage);
  QFETCH(QString, expected);

  auto* reader = new TestReader("TestFile", { "*.test" });
  reader->Fails = readerFails;
  reader->FailureMessage = readerMessage;
  this->Manager->registerIO(reader);
  QSignalSpy loaded(this->Manager, SIGNAL(newFileLoaded(qOrvexIO::IOProperties)));
  vtkNew<vtkKivoMessageCollection> messages;
  const QString file = this->path("one.test");

  // The node collection is optional; null is passed here.
  QVERIFY(!this->Manager->loadNodes(fileType, { { "fileName", file } }, nullptr, messages));
  QCOMPARE(messages->GetNumberOfMessages(), 1);
  QCOMPARE(messages->GetNthMessageType(0), (unsigned long)vtkCommand::ErrorEvent);
  QCOMPARE(messageText(messages, 0), expected.arg(file));
  // The signal is sent for a failed load as well. Receivers have to look at "nodeIDs", which is
  // empty in that case, to tell failure from success.
  QCOMPARE(loaded.count(), 1);
  QCOMPARE(loaded[0][0].toMap().value("nodeIDs").toStringList(), QStringList());
  QCOMPARE(loaded[0][0].toMap().value("fileType").toString(), fileType);
}

void qOrvexCoreIOManagerTest::loadingListsOfFiles()
{
  auto* reader = new TestReader("TestFile", { "*.test" });
  this->Manager->registerIO(reader);
  QSignalSpy loaded(this->Manager, SIGNAL(newFileLoaded(qOrvexIO::IOProperties)));
  vtkNew<vtkCollection> nodes;

  // Three files, two names: the third file takes the last name.
  qOrvexIO::IOProperties properties;
  // A list under "fileName" is loaded one file at a time, and a list under "name" is paired with
  // it by position.
  properties["fileName"] =
    QStringList{ this->path("one.test"), this->path("two.test"), this->path("three.test") };
  properties["name"] = QStringList{ "first", "second" };
  QVERIFY(this->Manager->loadNodes("TestFile", properties, nodes));
  // Each file gets its own load and its own signal, and all the nodes end up in the one
  // collection.
  QCOMPARE(reader->Loads, 3);
  QCOMPARE(loaded.count(), 3);
  QCOMPARE(nodes->GetNumberOfItems(), 3);
  QStringList names;
  for (const qOrvexIO::IOProperties& fileProperties : reader->LoadedProperties)
  {
    names << fileProperties.value("name").toString();
  }
  QCOMPARE(names, (QStringList{ "first", "second", "second" }));

  // A list of maps: the failing second one does not stop the third; each map that produced
  // messages is closed by a separator.
  reader->Loads = 0;
  reader->LoadedProperties.clear();
  vtkNew<vtkKivoMessageCollection> messages;
  // "missing.test" is never created, so no reader is asked to load it and the count below is 2 for
  // three maps.
  const QList<qOrvexIO::IOProperties> maps{
    { { "fileName", this->path("one.test") }, { "fileType", "TestFile" } },
    { { "fileName", this->path("missing.test") }, { "fileType", "TestFile" } },
    { { "fileName", this->path("three.test") }, { "fileType", "TestFile" } },
  };
  // One failed map makes the overall result false even though the other two were loaded.
  QVERIFY(!this->Manager->loadNodes(maps, nullptr, messages));
  QCOMPARE(reader->Loads, 2);
  // The failed map leaves one error and one separator; the two successful maps leave nothing.
  QCOMPARE(messages->GetNumberOfMessages(), 2);
  QCOMPARE(messages->GetNthMessageType(1), 0ul); // the separator
  // Having nothing to load counts as success, both for an empty list of maps and for an empty list
  // of files.
  QVERIFY(this->Manager->loadNodes(QList<qOrvexIO::IOProperties>()));
  QVERIFY(this->Manager->loadNodes("TestFile", { { "fileName", QStringList() } }));
}

//-----------------------------------------------------------------------------
void qOrvexCoreIOManagerTest::savingChoosesWritersByFileName()
{
  auto* catchAll = new TestWriter("VolumeFile", { "Anything (*)" });
  auto* wrongPattern = new TestWriter("VolumeFile", { "NIfTI (.nii)" });
  auto* specific = new TestWriter("VolumeFile", { "Volume (.NRRD)" });
  auto* otherType = new TestWriter("OtherFile", { "Volume (.nrrd)" });
  for (TestWriter* writer : { catchAll, wrongPattern, specific, otherType })
  {
    // All writers fail so that the manager has to go on to the next candidate; a success would end
    // the search and hide the rest of the order.
    writer->Fails = true;
    this->Manager->registerIO(writer);
  }
  vtkNew<vtkKivoMessageCollection> messages;
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Saving failed with all writers"));
  // Two writers are left out: one has the right type but only ".nii", the other has the right
  // pattern but another type.
  QVERIFY(
    !this->Manager->saveNodes("VolumeFile", { { "fileName", this->path("a.nrrd") } }, messages));
  // Specific patterns (compared without letter case) first, then catch-all filters.
  QCOMPARE(TestWriter::WriteOrder, (QList<TestWriter*>{ specific, catchAll }));
  // Two writers failed, but the user gets one summary message.
  QCOMPARE(messages->GetNumberOfMessages(), 1);
  QCOMPARE(messageText(messages, 0),
           QString("Saving failed with all writers found for file '%1' of type 'VolumeFile'.")
             .arg(this->path("a.nrrd")));
  // Writers are given the scene to write from: the application's by default.
  QCOMPARE(specific->kivoScene(), appScene());

  // Emptied so that index 0 is the message of the next call.
  messages->ClearMessages();
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("No writer found to write file"));
  // One writer does offer ".nii", but for "VolumeFile". The type has to match before the pattern
  // is looked at.
  QVERIFY(!this->Manager->saveNodes("NiftiFile", { { "fileName", "b.nii" } }, messages));
  QCOMPARE(messageText(messages, 0),
           QString("No writer found to write file b.nii of type NiftiFile."));
}

void qOrvexCoreIOManagerTest::savingFailures()
{
  auto* writer = new TestWriter("TestFile", { "Test (.test)" });
  this->Manager->registerIO(writer);
  vtkNew<vtkKivoMessageCollection> messages;

  // Bad arguments are a matter for the calling code: they are logged, while the user's message
  // collection stays empty and no writer is called.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("must be included as a string parameter"));
  QVERIFY(!this->Manager->saveNodes("TestFile", {}, messages));
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("parameter must not be empty"));
  QVERIFY(!this->Manager->saveNodes("TestFile", { { "fileName", "" } }, messages));
  QCOMPARE(messages->GetNumberOfMessages(), 0);
  QVERIFY(writer->Calls.isEmpty());

  // A folder that cannot be made: its would-be parent is a file.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Unable to create directory"));
  // "a.nrrd" was created as a file by initTestCase(), so no folder can be made below it.
  const QString blocked = this->path("a.nrrd/sub/x.test");
  QVERIFY(!this->Manager->saveNodes("TestFile", { { "fileName", blocked } }, messages));
  QCOMPARE(messageText(messages, 0),
           QString("Unable to create directory '%1'").arg(this->path("a.nrrd/sub")));

  // A missing folder is created.
  vtkKivoNode* table = appScene()->AddNewNodeByClass("vtkKivoTableNode");
  // The node ID is needed for the save to succeed, since the writer reports it as the written
  // node. The table has no storage node, so the writer only records the call and the folder is
  // what this case checks.
  QVERIFY(this->Manager->saveNodes(
    "TestFile", { { "fileName", this->path("new/folder/x.test") }, { "nodeID", table->GetID() } }));
  QVERIFY(QFileInfo(this->path("new/folder")).isDir());
}

void qOrvexCoreIOManagerTest::fileSavedOnlyForSuccessfulSaves()
{
  auto* writer = new TestWriter("TestFile", { "Test (.test)" });
  // The writer will return true without naming any node.
  writer->ReportsNodes = false;
  this->Manager->registerIO(writer);
  auto* sceneWriter = new TestWriter("SceneFile", { "Scene (.kivo)" });
  sceneWriter->ReportsNodes = false;
  this->Manager->registerIO(sceneWriter);
  QSignalSpy saved(this->Manager, SIGNAL(fileSaved(qOrvexIO::IOProperties)));
  vtkNew<vtkKivoMessageCollection> messages;

  // A node file that names no written node is a failed save and is not announced as saved.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("No nodes were saved in scene"));
  // The writer itself succeeded; it is the manager that turns the missing node list into a
  // failure.
  QVERIFY(
    !this->Manager->saveNodes("TestFile", { { "fileName", this->path("x.test") } }, messages));
  QCOMPARE(messageText(messages, 0), QString("No nodes were saved in the scene"));
  QCOMPARE(saved.count(), 0);

  // A scene needs no written node.
  const qOrvexIO::IOProperties sceneProperties{ { "fileName", this->path("x.kivo") } };
  // The scene file type is exempt from the rule that a written node must be reported.
  QVERIFY(this->Manager->saveNodes("SceneFile", sceneProperties));
  QCOMPARE(saved.count(), 1);
  // The signal passes on the caller's properties with nothing added, unlike the signal for loaded
  // files, which gains the type and the node IDs.
  QCOMPARE(saved[0][0].toMap(), sceneProperties);

  // A scene given to the call is the one written from.
  vtkNew<vtkKivoScene> otherScene;
  QVERIFY(this->Manager->saveNodes("SceneFile", sceneProperties, nullptr, otherScene));
  QCOMPARE(sceneWriter->WrittenScenes.last(), otherScene.Get());
}

//-----------------------------------------------------------------------------
void qOrvexCoreIOManagerTest::exportHardensTransformsOnCopies()
{
  auto* writer = new TestWriter("ModelFile", { "Model (.vtk)" }, 0.5, "vtkKivoModelNode");
  this->Manager->registerIO(writer);
  TransformedModel source;
  vtkKivoScene* scene = appScene();
  // Taken after the model, its display node and the transform were added, so any copy left behind
  // by an export would raise the count.
  const int nodeCount = scene->GetNumberOfNodes();
  const QString hardened = this->path("export/hardened.vtk");
  const QString plain = this->path("export/plain.vtk");
  QSignalSpy saved(this->Manager, SIGNAL(fileSaved(qOrvexIO::IOProperties)));

  vtkNew<vtkKivoMessageCollection> messages;
  // The two calls differ only in the file and in the flag after the properties, which asks for the
  // parent transform to be applied to the exported data. The "export" folder does not exist yet
  // and is made by the first call.
  QVERIFY(this->Manager->exportNodes({ source.Model->GetID() }, { hardened },
                                     { { "fileFormat", "Model (.vtk)" } }, true, messages));
  QVERIFY(this->Manager->exportNodes({ source.Model->GetID() }, { plain },
                                     { { "fileFormat", "Model (.vtk)" } }, false, messages));
  QCOMPARE(saved.count(), 2);

  double point[3];
  QVERIFY(readFirstPoint(hardened, point));
  // The x translation of 10 is applied to the stored 1, giving 11; y has no translation and stays
  // 2.
  QCOMPARE(point[0], 11.0); // world coordinates
  QCOMPARE(point[1], 2.0);
  QVERIFY(readFirstPoint(plain, point));
  QCOMPARE(point[0], 1.0); // the node's own coordinates

  // The copy was written from a scene of its own; the source is untouched.
  QVERIFY(writer->WrittenScenes.last() != scene);
  QCOMPARE(scene->GetNumberOfNodes(), nodeCount);
  QCOMPARE(source.Model->GetParentTransformNode(), source.Transform);
  // The writer double writes a file only through a storage node. As the files exist and the source
  // still has none, the storage node was attached to the copy.
  QVERIFY(!source.Model->GetStorageNode());
  source.Model->GetPolyData()->GetPoint(0, point);
  QCOMPARE(point[0], 1.0);
  vtkNew<vtkMatrix4x4> matrix;
  source.Transform->GetMatrixTransformToParent(matrix);
  // Applying the transform must not reset it, as other nodes in the scene may hang below the same
  // one.
  QCOMPARE(matrix->GetElement(0, 3), 10.0);
}

void qOrvexCoreIOManagerTest::exportChecksEveryMapBeforeWriting_data()
{
  QTest::addColumn<QString>("missingKey");
  QTest::newRow("no node ID") << "nodeID";
  QTest::newRow("no file name") << "fileName";
  QTest::newRow("no format") << "fileFormat";
}

void qOrvexCoreIOManagerTest::exportChecksEveryMapBeforeWriting()
{
  QFETCH(QString, missingKey);
  auto* writer = new TestWriter("ModelFile", { "Model (.vtk)" }, 0.5, "vtkKivoModelNode");
  this->Manager->registerIO(writer);
  TransformedModel source;
  QList<qOrvexIO::IOProperties> maps;
  for (const char* name : { "first.vtk", "second.vtk", "third.vtk" })
  {
    maps << qOrvexIO::IOProperties{ { "nodeID", source.Model->GetID() },
                                    { "fileName", this->path(QString("check/") + name) },
                                    { "fileFormat", "Model (.vtk)" } };
  }
  // The gap is put in the middle map, so a manager that checked each map just before writing it
  // would already have written the first.
  maps[1].remove(missingKey);

  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("must be included as a string parameter"));
  QVERIFY(!this->Manager->exportNodes(maps, false));
  // Nothing at all was written, not even the valid first map.
  QVERIFY(writer->Calls.isEmpty());
  // The target folder must not appear either, which shows that the checks run before any folder is
  // made.
  QVERIFY(!QFileInfo::exists(this->path("check")));

  // Lists of different lengths write nothing either.
  QTest::ignoreMessage(QtCriticalMsg, QRegularExpression("Mismatch in number of nodeIDs"));
  // Two node IDs against three file names. No format is given, but the mismatch is what gets
  // reported.
  QVERIFY(!this->Manager->exportNodes({ source.Model->GetID(), source.Model->GetID() },
                                      { "a.vtk", "b.vtk", "c.vtk" }, {}, false));
  QVERIFY(writer->Calls.isEmpty());
}

void qOrvexCoreIOManagerTest::exportReportsMissingNodes()
{
  auto* writer = new TestWriter("ModelFile", { "Model (.vtk)" }, 0.5, "vtkKivoModelNode");
  this->Manager->registerIO(writer);
  TransformedModel source;
  vtkNew<vtkKivoMessageCollection> messages;
  // The unknown node is reported; the next node is still exported.
  QVERIFY(!this->Manager->exportNodes({ "vtkKivoModelNode99", source.Model->GetID() },
                                      { this->path("m/none.vtk"), this->path("m/shape.vtk") },
                                      { { "fileFormat", "Model (.vtk)" } }, false, messages));
  // The report about the unknown node comes first in the collection.
  QCOMPARE(messageText(messages, 0),
           QString("Unable to find a storable node with ID vtkKivoModelNode99"));
  QVERIFY(QFileInfo::exists(this->path("m/shape.vtk")));
  // Only the node that was found reached the writer. The call as a whole still returns false, so
  // false does not mean that nothing was written.
  QCOMPARE(writer->Calls.size(), 1);
}

int main(int argc, char* argv[])
{
  // Declared before the application so that it is destroyed after it and the folder lasts as long
  // as the application does.
  QTemporaryDir home;
  // Has to be set before the next line, so that the variable is already in place while the
  // application is being constructed.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexCoreIOManagerTest test;
  // qExec() returns the number of failed tests, so the exit code is 0 only when all of them
  // passed.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexCoreIOManagerTest.moc"
