/*
 * Checks the segmentation writer by writing a small segmentation with a known grid to a temporary
 * folder, reading the image header back with ITK and the voxels back through the module's own
 * reader. The crop flag is followed along its path: from the storage node into the options editor,
 * from there into the property map, and through write() back onto the storage node. Writer, reader
 * and logics live for the whole run, while init() gives each test a reset scene and a new
 * segmentation without a storage node.
 */
#include "qOrvexSegmentationsNodeWriter.h"

#include "qOrvexSegmentationsNodeWriterOptionsWidget.h"
#include "qOrvexSegmentationsReader.h"
#include "qOrvexSegmentationsTesting.h"

#include "qOrvexCoreIOManager.h"
#include "qOrvexTestingApplications.h"

#include <vtkKivoModelNode.h>
#include <vtkKivoSegmentationStorageNode.h>

#include <itkNrrdImageIO.h>

#include <QCheckBox>
#include <QLayout>
#include <QDir>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Every message logged while it lives, debug messages included. One at a time.
class AllMessages
{
public:
  // The replaced handler is kept in a static, so a second instance alive at the same time would
  // save handle() itself as the handler to restore.
  AllMessages() { previous() = qInstallMessageHandler(&AllMessages::handle); }
  ~AllMessages() { qInstallMessageHandler(previous()); }
  QStringList messages() const { return collected(); }

private:
  static void handle(QtMsgType, const QMessageLogContext&, const QString& message)
  {
    collected() << message;
  }
  // Static because Qt takes a plain function as message handler, which has no object to store the
  // messages in.
  static QStringList& collected()
  {
    static QStringList messages;
    return messages;
  }
  static QtMessageHandler& previous()
  {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
};

/// Size and LPS origin of the image ITK reads from the file, as "7 5 3 / -12 -22 32".
QString itkGeometry(const QString& fileName)
{
  itk::NrrdImageIO::Pointer io = itk::NrrdImageIO::New();
  io->SetFileName(fileName.toStdString());
  io->ReadImageInformation();
  // Numbers are printed without trailing zeros, so an origin of -12.0 becomes "-12" and can be
  // compared with the constants below as text.
  return QString("%1 %2 %3 / %4 %5 %6")
    .arg(io->GetDimensions(0))
    .arg(io->GetDimensions(1))
    .arg(io->GetDimensions(2))
    .arg(io->GetOrigin(0))
    .arg(io->GetOrigin(1))
    .arg(io->GetOrigin(2));
}

// The test segmentation's grid (10 x 8 x 6 voxels of 2 mm at RAS 10, 20, 30), and the box of
// voxels 1..7, 1..5, 1..3 that its segments fill.
const char* const WholeGrid = "10 8 6 / -10 -20 30";
// The box starts one voxel in, at RAS 10 + 2, 20 + 2, 30 + 2 = 12, 22, 32; LPS flips the sign of
// the first two. Its size is 7 - 1 + 1 = 7, 5 - 1 + 1 = 5 and 3 - 1 + 1 = 3 voxels.
const char* const SegmentsBox = "7 5 3 / -12 -22 32";
} // namespace

class qOrvexSegmentationsNodeWriterTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void describesTheSegmentationWriter();
  void modelNodeIsRefusedSilently();
  void cropToMinimumExtent_data();
  void cropToMinimumExtent();
  void nodeWithoutStorageNodeGetsOneAndIsNotCropped();
  void optionsStartFromTheStorageNodesFlag();
  void optionsEditorForm();

private:
  // Files land in the temporary folder, which is deleted together with the test object.
  QString path(const QString& name) const { return QDir(this->Folder.path()).filePath(name); }
  /// The segmentation read back from the file through the reader.
  vtkKivoSegmentationNode* readBack(const QString& fileName);

  QScopedPointer<qOrvexSegmentationsTestingLogics> Logics;
  QTemporaryDir Folder;
  QScopedPointer<qOrvexSegmentationsNodeWriter> Writer;
  QScopedPointer<qOrvexSegmentationsReader> Reader;
  // Held by the scene and replaced in init(), so it must not be kept across tests.
  vtkKivoSegmentationNode* Node = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentationsNodeWriterTest::initTestCase()
{
  this->Logics.reset(new qOrvexSegmentationsTestingLogics);
  this->Writer.reset(new qOrvexSegmentationsNodeWriter);
  // Writer and reader receive the scene only here; init() resets it without handing it over again.
  this->Writer->setKivoScene(this->Logics->Scene);
  this->Reader.reset(new qOrvexSegmentationsReader(this->Logics->Logic));
  this->Reader->setKivoScene(this->Logics->Scene);
}

void qOrvexSegmentationsNodeWriterTest::init()
{
  this->Logics->resetScene();
  this->Node = qOrvexSegmentationsTestingAddSegmentation(this->Logics->Scene);
  QVERIFY(this->Node);
  // A precondition of the tests: nodeWithoutStorageNodeGetsOneAndIsNotCropped() needs the node
  // bare, and the others create the storage node themselves when they want to preset its flag.
  QVERIFY(!this->Node->GetStorageNode());
}

void qOrvexSegmentationsNodeWriterTest::cleanupTestCase()
{
  // Reverse order of creation: the reader was built on the logic that Logics holds, so it goes
  // first.
  this->Reader.reset();
  this->Writer.reset();
  this->Logics.reset();
}

vtkKivoSegmentationNode* qOrvexSegmentationsNodeWriterTest::readBack(const QString& fileName)
{
  // A failed load gives null, which the caller has to check before it compares voxels.
  if (!this->Reader->load({ { "fileName", fileName } }))
  {
    return nullptr;
  }
  // The original is still in the scene, so the node is fetched by the ID the reader reports, not
  // by class or name.
  return vtkKivoSegmentationNode::SafeDownCast(
    this->Logics->Scene->GetNodeByID(this->Reader->loadedNodes().value(0).toUtf8().constData()));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsNodeWriterTest::describesTheSegmentationWriter()
{
  QCOMPARE(this->Writer->description(), QString("Segmentation"));
  QCOMPARE(this->Writer->fileType(), QString("SegmentationFile"));
  QCOMPARE(this->Writer->nodeClassNames(), QStringList{ "vtkKivoSegmentationNode" });
  QVERIFY(this->Writer->supportUseCompression());
  QCOMPARE(this->Writer->canWriteObjectConfidence(this->Node), 0.5);
  const QStringList extensions = this->Writer->extensions(this->Node);
  // filter() matches substrings, so exactly one entry may contain ".seg.nrrd"; the full list is
  // printed on failure.
  QVERIFY2(extensions.filter(".seg.nrrd").size() == 1, qPrintable(extensions.join("; ")));
}

void qOrvexSegmentationsNodeWriterTest::modelNodeIsRefusedSilently()
{
  vtkKivoNode* model = this->Logics->Scene->AddNewNodeByClass("vtkKivoModelNode", "Mesh");
  QCOMPARE(this->Writer->canWriteObjectConfidence(model), 0.0);
  // Starts after the confidence check, so that only the two refused writes can add messages.
  AllMessages log;
  QVERIFY(!this->Writer->write({ { "nodeID", model->GetID() },
                                 { "fileName", this->path("mesh.seg.nrrd") },
                                 { "cropToMinimumExtent", true } }));
  // Second kind of refusal: the ID belongs to no node in the scene, where the first belonged to a
  // node of another class.
  QVERIFY(!this->Writer->write({ { "nodeID", "vtkKivoSegmentationNodeNowhere" },
                                 { "fileName", this->path("nowhere.seg.nrrd") } }));
  QCOMPARE(log.messages(), QStringList());
  QCOMPARE(this->Writer->writtenNodes(), QStringList());
  // The refusal has to come before the file is opened, even though the name and the crop option
  // were valid.
  QVERIFY(!QFile::exists(this->path("mesh.seg.nrrd")));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsNodeWriterTest::cropToMinimumExtent_data()
{
  QTest::addColumn<QVariant>("crop"); // invalid: absent
  QTest::addColumn<bool>("flagBefore");
  QTest::addColumn<bool>("flagAfter");
  QTest::addColumn<QString>("geometry");

  // In each row the flag starts opposite to its expected end value, so a writer that left the
  // storage node alone would fail all three.
  QTest::newRow("cropped") << QVariant(true) << false << true << SegmentsBox;
  QTest::newRow("not cropped though the node was") << QVariant(false) << true << false << WholeGrid;
  QTest::newRow("absent switches the flag off") << QVariant() << true << false << WholeGrid;
}

void qOrvexSegmentationsNodeWriterTest::cropToMinimumExtent()
{
  QFETCH(QVariant, crop);
  QFETCH(bool, flagBefore);
  QFETCH(bool, flagAfter);
  QFETCH(QString, geometry);

  // Created ahead of the write so that the flag can be given a value for the writer to overwrite.
  auto* storageNode = vtkKivoSegmentationStorageNode::SafeDownCast(
    qOrvexCoreIOManager::createAndAddDefaultStorageNode(this->Node));
  QVERIFY(storageNode);
  storageNode->SetCropToMinimumExtent(flagBefore);
  // The row's tag is part of the name, so no row reads a file left by another.
  const QString file = this->path(QString("crop-%1.seg.nrrd").arg(QTest::currentDataTag()));
  qOrvexIO::IOProperties properties{ { "nodeID", this->Node->GetID() }, { "fileName", file } };
  // An invalid variant stands for a missing key; inserting it would test a present but empty value
  // instead.
  if (crop.isValid())
  {
    properties["cropToMinimumExtent"] = crop;
  }
  QVERIFY(this->Writer->write(properties));
  QCOMPARE(this->Writer->writtenNodes(), QStringList{ this->Node->GetID() });
  // The writer has to reuse the existing storage node; a new one would lose the settings made on
  // it.
  QCOMPARE(this->Node->GetStorageNode(), storageNode);
  QCOMPARE(storageNode->GetCropToMinimumExtent(), flagAfter);
  QCOMPARE(itkGeometry(file), geometry);

  // Every voxel keeps its world position.
  vtkKivoSegmentationNode* read = this->readBack(file);
  QVERIFY(read);
  // Both nodes are asked for the same IDs, so the segments must come back under their original IDs
  // as well.
  for (const std::string& id : this->Node->GetSegmentation()->GetSegmentIDs())
  {
    QCOMPARE(qOrvexSegmentationsTestingVoxels(read, id),
             qOrvexSegmentationsTestingVoxels(this->Node, id));
  }
}

void qOrvexSegmentationsNodeWriterTest::nodeWithoutStorageNodeGetsOneAndIsNotCropped()
{
  QScopedPointer<qOrvexIOOptions> options(this->Writer->options());
  auto* widget = dynamic_cast<qOrvexSegmentationsNodeWriterOptionsWidget*>(options.data());
  QVERIFY(widget);
  widget->setObject(this->Node);
  auto* box = widget->findChild<QCheckBox*>("CropToMinimumExtentCheckBox");
  QVERIFY(box);
  QVERIFY(!box->isChecked());
  // Without a storage node there is no flag to start from, so the editor leaves the key out, and
  // the write below then does not crop.
  QVERIFY(!widget->properties().contains("cropToMinimumExtent"));
  QCOMPARE(widget->properties().value("nodeID").toString(), QString(this->Node->GetID()));

  // The editor supplies the node ID; the file name is added here because write() needs both.
  qOrvexIO::IOProperties properties = widget->properties();
  properties["fileName"] = this->path("new.seg.nrrd");
  QVERIFY(this->Writer->write(properties));
  // Fetched only now, since the write is what gives the node its storage node.
  auto* storageNode = vtkKivoSegmentationStorageNode::SafeDownCast(this->Node->GetStorageNode());
  QVERIFY(storageNode);
  QVERIFY(!storageNode->GetCropToMinimumExtent());
  QCOMPARE(itkGeometry(this->path("new.seg.nrrd")), QString(WholeGrid));
}

void qOrvexSegmentationsNodeWriterTest::optionsStartFromTheStorageNodesFlag()
{
  auto* storageNode = vtkKivoSegmentationStorageNode::SafeDownCast(
    qOrvexCoreIOManager::createAndAddDefaultStorageNode(this->Node));
  QVERIFY(storageNode);
  // Set before setObject(), which is where the editor picks up the node's flag.
  storageNode->SetCropToMinimumExtent(true);

  // Untouched, the box keeps the node's choice.
  qOrvexSegmentationsNodeWriterOptionsWidget widget;
  widget.setObject(this->Node);
  auto* box = widget.findChild<QCheckBox*>("CropToMinimumExtentCheckBox");
  QVERIFY(box->isChecked());
  // Unlike the editor of a node without storage node, this one reports the key without a click.
  // Leaving it out would make the writer switch the flag off, as the "absent" row of
  // cropToMinimumExtent() shows.
  QCOMPARE(widget.properties().value("cropToMinimumExtent"), QVariant(true));
  qOrvexIO::IOProperties properties = widget.properties();
  properties["fileName"] = this->path("kept.seg.nrrd");
  QVERIFY(this->Writer->write(properties));
  QCOMPARE(itkGeometry(this->path("kept.seg.nrrd")), QString(SegmentsBox));

  // Unchecked by the user: the flag goes off for this write and after it.
  box->click();
  QCOMPARE(widget.properties().value("cropToMinimumExtent"), QVariant(false));
  // The earlier map is a copy from before the click and still says true, so it is fetched again.
  properties = widget.properties();
  properties["fileName"] = this->path("unchecked.seg.nrrd");
  QVERIFY(this->Writer->write(properties));
  // The first write left the flag on, so only this second write can have cleared it.
  QVERIFY(!storageNode->GetCropToMinimumExtent());
  QCOMPARE(itkGeometry(this->path("unchecked.seg.nrrd")), QString(WholeGrid));
}

void qOrvexSegmentationsNodeWriterTest::optionsEditorForm()
{
  QScopedPointer<qOrvexIOOptions> options(this->Writer->options());
  auto* widget = dynamic_cast<qOrvexSegmentationsNodeWriterOptionsWidget*>(options.data());
  QVERIFY(widget);
  // Without a parent the scoped pointer is the sole owner and may delete the editor.
  QVERIFY(!widget->parent());
  QVERIFY(widget->showUseCompression());
  auto* box = widget->findChild<QCheckBox*>("CropToMinimumExtentCheckBox");
  QVERIFY(box);
  QCOMPARE(box->text(), QString("Crop to minimum extent"));
  QVERIFY(box->toolTip().startsWith("If enabled then segmentation labelmap representation is "
                                    "cropped to the minimum necessary size."));
  // After the compression controls.
  QLayout* layout = widget->layout();
  // Last place in the layout: with n items the box has index n - 1, so a control appended after it
  // fails here.
  QCOMPARE(layout->indexOf(box), layout->count() - 1);
  QVERIFY(layout->indexOf(widget->findChild<QCheckBox*>("UseCompressionCheckBox")) <
          layout->indexOf(box));
}

int main(int argc, char* argv[])
{
  // The option editors are created and clicked but never shown, so no test here waits for a
  // window.
  return qOrvexTestingExecOutsideGUIApplication<qOrvexSegmentationsNodeWriterTest>(argc, argv);
}

#include "qOrvexSegmentationsNodeWriterTest.moc"
