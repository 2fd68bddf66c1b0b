/*
 * Checks the add-data dialog from both ends: the rows it lists for files, folders, archives and
 * drops, and the load request and scene nodes that follow when it is accepted. Modal windows block
 * their caller, so a test queues the answer first, through runDialog or answerArchiveQuestion, and
 * then makes the call that opens the window. The helpers find the dialog by its object name
 * instead of taking it as an argument, so a dialog must exist when they run. The application, its
 * scene and the recording IO manager are shared by the tests, and init resets them before each
 * one.
 */
#include "qOrvexDataDialog.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexIOManager.h"
#include "qOrvexSceneBundleReader.h"
#include "qOrvexTestingModalAnswers.h"
#include "qOrvexTestingReaders.h"

#include "halvaneWarningCollector.h"

#include "ctkCheckableHeaderView.h"
#include "ctkDICOMTestingUtilities.h" // DICOM slices written with DCMTK
#include "ctkMessageBox.h"

#include "vtkArchive.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoScalarVolumeNode.h"

#include "vtkKivoTestingArchives.h" // archives written as given, hostile ones too
#include "vtkKivoTestingFiles.h"    // folder listings
#include "vtkKivoTestingVolumes.h"  // the scene library tests' volume fixtures

#include <vtkCollection.h>
#include <vtkImageData.h>
#include <vtkPointData.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

// Lets QTest keep a list of archive entries in a data column and QFETCH read it back. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(std::vector<ArchiveEntry>)

namespace
{
qOrvexCoreIOManager* ioManager()
{
  return qOrvexCoreApplication::application()->coreIOManager();
}

vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

/// The GUI IO manager, with every list load it was asked for; "FailWith" makes the list
/// loader fail with that error instead of loading.
class RecordingIOManager : public qOrvexIOManager
{
public:
  using qOrvexIOManager::loadNodes;
  // An override hides the other overloads of the same name in the base class; the using
  // declaration above keeps those callable on this type.
  bool loadNodes(const QList<qOrvexIO::IOProperties>& files, vtkCollection* loadedNodes,
                 vtkKivoMessageCollection* userMessages) override
  {
    // Recorded before the failure check, so a load made to fail still counts as a request.
    this->Requests << files;
    if (!this->FailWith.isEmpty())
    {
      userMessages->AddMessage(vtkCommand::ErrorEvent, this->FailWith.toStdString());
      return false;
    }
    return qOrvexIOManager::loadNodes(files, loadedNodes, userMessages);
  }

  // One inner list per load call, in call order: the outer size counts the calls, the inner size
  // the files of one call. An empty inner list is a call made with no files.
  QList<QList<qOrvexIO::IOProperties>> Requests;
  // Empty means that loads go through to the real manager.
  QString FailWith;
};

RecordingIOManager* recordingManager()
{
  // The cast is unchecked. It holds because main installs a RecordingIOManager before any test
  // runs.
  return static_cast<RecordingIOManager*>(ioManager());
}

/// A reader without options of the name patterns, at a fixed confidence when one is given;
/// each load adds a table node.
class PatternReader : public qOrvexFileReader
{
public:
  // A negative confidence means that none was fixed and the base class's value is used.
  PatternReader(const QString& fileType, const QString& description, const QStringList& patterns,
                double confidence = -1.0)
    : Type(fileType)
    , Description(description)
    , Patterns(patterns)
    , Confidence(confidence)
  {
  }
  QString description() const override { return this->Description; }
  qOrvexIO::IOFileType fileType() const override { return this->Type; }
  QStringList extensions() const override { return this->Patterns; }
  double canLoadFileConfidence(const QString& file) const override
  {
    const double confidence = qOrvexFileReader::canLoadFileConfidence(file);
    // The fixed value replaces only a positive base confidence. With 0.3, a file that matches the
    // patterns gets 0.3, while one that doesn't keeps 0 and is still turned down.
    return confidence > 0.0 && this->Confidence >= 0.0 ? this->Confidence : confidence;
  }
  // The file is never opened, so the load succeeds whatever the file contains. The new node's ID
  // is reported through setLoadedNodes.
  bool load(const qOrvexIO::IOProperties& properties) override
  {
    Q_UNUSED(properties);
    vtkKivoNode* node = this->kivoScene()->AddNewNodeByClass("vtkKivoTableNode");
    this->setLoadedNodes({ QString::fromUtf8(node->GetID()) });
    return true;
  }

  QString Type;
  QString Description;
  QStringList Patterns;
  double Confidence;
};

/// The window of the add-data dialog (there is one at a time here).
QDialog* dialogWindow()
{
  // value(0) gives a null pointer when no such window exists. table() and button() use the result
  // unchecked, so they need a living dialog.
  return qOrvexTestingTopLevelWidgets<QDialog>("qOrvexDataDialog").value(0);
}

QTableWidget* table()
{
  return dialogWindow()->findChild<QTableWidget*>("FileWidget");
}

QComboBox* descriptionComboBox(int row)
{
  // Column 1 holds the description choice. The cast gives null when the cell has no widget or one
  // of another type.
  return qobject_cast<QComboBox*>(table()->cellWidget(row, 1));
}

/// "<file name>: <current description>" per row, in table order.
QStringList rows()
{
  QStringList texts;
  for (int row = 0; row < table()->rowCount(); ++row)
  {
    QComboBox* comboBox = descriptionComboBox(row);
    // The first column holds the full path, which differs from run to run; only the file name is
    // kept, so that expected rows can be written as constants. A row without a combo box ends
    // after the colon and blank.
    texts << QFileInfo(table()->item(row, 0)->text()).fileName() + ": " +
               (comboBox ? comboBox->currentText() : QString());
  }
  return texts;
}

// Works on its own copy. It serves comparisons where the order of the rows is not part of what is
// tested, so the expected lists must be written in sorted order.
QStringList sorted(QStringList list)
{
  list.sort();
  return list;
}

QPushButton* button(QDialogButtonBox::StandardButton which)
{
  return dialogWindow()->findChild<QDialogButtonBox*>("ButtonBox")->button(which);
}

/// Runs the dialog; once it shows, \a whileOpen acts as the user, then \a close is pressed.
bool runDialog(qOrvexDataDialog& dialog, const qOrvexIO::IOProperties& properties,
               QDialogButtonBox::StandardButton close,
               const std::function<void(QDialog*)>& whileOpen = {})
{
  // Queued before exec, because exec returns only once the dialog is closed. Rows have to be read
  // inside whileOpen: after exec the table is empty, as realFilesLoadInOneRequest and
  // sameFileGivesOneRow check.
  qOrvexTestingAnswerNextModal<QDialog>(
    [close, whileOpen](QDialog* window)
    {
      if (whileOpen)
      {
        whileOpen(window);
      }
      button(close)->click();
    });
  return dialog.exec(properties);
}

/// Answers the next archive question with \a answer, keeping its title and text.
void answerArchiveQuestion(QMessageBox::StandardButton answer, QString* title = nullptr,
                           QString* text = nullptr)
{
  // Call this before the step that raises the question. The pointers are used later, when the box
  // shows, so their targets must still exist then; a null pointer skips that text. Both texts are
  // read before the click closes the box.
  qOrvexTestingAnswerNextModal<QMessageBox>(
    [answer, title, text](QMessageBox* box)
    {
      if (title)
      {
        *title = box->windowTitle();
      }
      if (text)
      {
        *text = box->text();
      }
      box->button(answer)->click();
    });
}

QList<QUrl> localUrls(const QStringList& paths)
{
  QList<QUrl> urls;
  for (const QString& path : paths)
  {
    urls << QUrl::fromLocalFile(path);
  }
  return urls;
}

/// Picks an entry of the row's combo box as the user does with the arrow keys, Shift held
/// or not.
void pick(int row, const QString& description, bool shift)
{
  QComboBox* comboBox = descriptionComboBox(row);
  const int target = comboBox->findText(description);
  const Qt::KeyboardModifiers modifiers = shift ? Qt::ShiftModifier : Qt::NoModifier;
  // The index is read again after each key press. From entry 0 to entry 2 this presses Down twice,
  // with Shift held for both. An unknown description gives target -1: no key is pressed, and the
  // test's next comparison sees the unchanged row.
  while (comboBox->currentIndex() != target && target >= 0)
  {
    QTest::keyClick(comboBox, comboBox->currentIndex() < target ? Qt::Key_Down : Qt::Key_Up,
                    modifiers);
  }
}
} // namespace

/// The add-data dialog, run for real: its buttons answered by timers, drops sent to its
/// window, loads through the GUI IO manager into the application's scene.
class qOrvexDataDialogTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  QString path(const QString& name) const { return this->Folder->filePath(name); }
  // One image and one geometry serve all volumes written here, so any volume loaded from them can
  // be compared with these two members.
  vtkSmartPointer<vtkImageData> Image = PatternImage(VTK_SHORT, 1);
  vtkSmartPointer<vtkMatrix4x4> Geometry = ObliqueIJKToRAS();
  bool writeVolume(const QString& name)
  {
    // Creates missing parent folders, so a name such as "tree/sub/deeper.nrrd" works without
    // further set-up; folders that already exist are no error.
    QDir().mkpath(QFileInfo(this->path(name)).absolutePath());
    return qOrvexTestingWriteVolume(this->path(name), this->Image, this->Geometry);
  }
  bool writeZipOfVolumes(const QString& name);

private Q_SLOTS:
  void init();
  void cleanup();

  void formAndDefaults();
  void realFilesLoadInOneRequest();
  void sameFileGivesOneRow();
  void archiveQuestion_data();
  void archiveQuestion();
  void unsafeArchiveIsListedAsAFile_data();
  void unsafeArchiveIsListedAsAFile();
  void archiveFoldersLiveAsLongAsTheDialog();
  void shiftSpreadsTheChoice_data();
  void shiftSpreadsTheChoice();
  void descriptionChangeReplacesOptions();
  void headerCheckBoxTicksAllRows();
  void acceptWithoutTickedRows_data();
  void acceptWithoutTickedRows();
  void rowValuesWinOverCallerKeys();
  void drops_data();
  void drops();
  void fileNamesTakeOnlyFiles();
  void folderLinkLoopEnds();
  void droppedOnTheMainWindow();
};

//-----------------------------------------------------------------------------
bool qOrvexDataDialogTest::writeZipOfVolumes(const QString& name)
{
  // The source folder is deleted on return, by which time the archive is complete. The && chain
  // stops at the first failure, so the archive is made only from two written volumes.
  QTemporaryDir source;
  return qOrvexTestingWriteVolume(QDir(source.path()).filePath("a.nrrd"), this->Image,
                                  this->Geometry) &&
         qOrvexTestingWriteVolume(QDir(source.path()).filePath("b.nii.gz"), this->Image,
                                  this->Geometry) &&
         vtkArchive::Zip(this->path(name).toUtf8().constData(), source.path().toUtf8().constData());
}

void qOrvexDataDialogTest::init()
{
  // A new folder for each test and each data row, so files of the same name from different tests
  // never meet.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  appScene()->Clear(0);
  // The manager lives for the whole run. Requests left over would spoil the counts, and a FailWith
  // left over would make the next test's load fail.
  recordingManager()->Requests.clear();
  recordingManager()->FailWith.clear();
  // Set each time because acceptWithoutTickedRows turns it off for one of its rows.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, true);
  // Result boxes answer at once, as if Ok were clicked, and stay until the clean-up.
  ctkMessageBox::setAutoAnswer(QMessageBox::Ok);
}

void qOrvexDataDialogTest::cleanup()
{
  ctkMessageBox::clearAutoAnswer();
  // Objects given to deleteLater are destroyed now instead of waiting for an event loop; otherwise
  // a result box from this test could be counted by the next one.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  this->Folder.reset();
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::formAndDefaults()
{
  qOrvexDataDialog dialog;
  QCOMPARE(dialog.fileType(), QString("NoFile"));
  QCOMPARE(dialog.description(), QString("Any Data"));
  QCOMPARE(dialog.action(), qOrvexFileDialog::Read);
  QVERIFY(dialog.loadedNodes().isEmpty());

  // The window exists as soon as the dialog object does, so the form can be examined without
  // running it.
  QDialog* window = dialogWindow();
  QVERIFY(window);
  QVERIFY(!window->parent());
  QCOMPARE(window->windowTitle(), QString("Add data into the scene"));
  QCOMPARE(window->size(), QSize(742, 404));
  QVERIFY(window->acceptDrops());
  QStringList headers;
  for (int column = 0; column < table()->columnCount(); ++column)
  {
    headers << table()->horizontalHeaderItem(column)->text();
  }
  QCOMPARE(headers, QStringList({ "File", "Description", "Options" }));
  QVERIFY(qobject_cast<ctkCheckableHeaderView*>(table()->horizontalHeader()));
  QCOMPARE(window->findChild<QPushButton*>("AddDirectoryButton")->text(),
           QString("Choose Directory to Add"));
  QCOMPARE(window->findChild<QPushButton*>("AddFilesButton")->text(),
           QString("Choose File(s) to Add"));
  // In a QDialog the Enter key presses the default button or a focused auto-default one. None of
  // these three may react to it.
  for (QPushButton* pushButton :
       { button(QDialogButtonBox::Reset), window->findChild<QPushButton*>("AddDirectoryButton"),
         window->findChild<QPushButton*>("AddFilesButton") })
  {
    QVERIFY(!pushButton->isDefault());
    QVERIFY(!pushButton->autoDefault());
  }

  // The options start hidden; the check box shows them.
  auto* showOptions = window->findChild<QCheckBox*>("ShowOptionsCheckBox");
  QCOMPARE(showOptions->text(), QString("Show Options"));
  QVERIFY(!showOptions->isChecked());
  QVERIFY(table()->isColumnHidden(2));
  window->show();
  showOptions->click();
  QVERIFY(!table()->isColumnHidden(2));
  showOptions->click();
  QVERIFY(table()->isColumnHidden(2));
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::realFilesLoadInOneRequest()
{
  QVERIFY(this->writeVolume("head.nrrd"));
  QVERIFY(this->writeVolume("knee.nii.gz"));
  QVERIFY(this->writeZipOfVolumes("pack.zip"));
  QVERIFY(QDir(this->Folder->path()).mkdir("series"));
  for (int i = 1; i <= 3; ++i)
  {
    // The three slices share one series identifier and have no file extension. They have to end up
    // as one row and one volume.
    QVERIFY(ctkDICOMTesting::writeSlice(this->path(QString("series/slice%1").arg(i)),
                                        ctkDICOMTesting::seriesSlice("1.2.3.1", i)));
  }
  // An ordinary volume among the slices: the folder's series must not swallow it.
  QVERIFY(this->writeVolume("series/extra.nrrd"));
  {
    // The bundle is made from a scene of its own, so the application's scene stays empty until the
    // dialog loads something. The single point is what the check at the end of the test counts.
    vtkNew<vtkKivoScene> scene;
    scene->SetRootDirectory(this->Folder->path().toUtf8().constData());
    auto* model = vtkKivoModelNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoModelNode"));
    model->SetName("Bundled model");
    vtkNew<vtkPolyData> polyData;
    vtkNew<vtkPoints> points;
    points->InsertNextPoint(1, 2, 3);
    polyData->SetPoints(points);
    model->SetAndObservePolyData(polyData);
    QVERIFY(scene->WriteToKVB(this->path("scene.kvb").toUtf8().constData()));
  }

  qOrvexDataDialog dialog;
  QStringList listed;
  QStringList archiveRows;
  QString question;
  const bool loaded = runDialog(
    dialog, {}, QDialogButtonBox::Ok,
    [&](QDialog* window)
    {
      // The chooser's answer and the archive answer are both queued before the click, because the
      // click returns only after the files are added and the question for pack.zip has been
      // answered.
      qOrvexTestingChooseInNextFileDialog({ this->path("head.nrrd"), this->path("knee.nii.gz"),
                                            this->path("pack.zip"), this->path("scene.kvb") });
      answerArchiveQuestion(QMessageBox::Yes, &question);
      window->findChild<QPushButton*>("AddFilesButton")->click();
      // Queued only now, as each queued answer serves one window and the first chooser is
      // finished.
      qOrvexTestingChooseInNextFileDialog({ this->path("series") });
      window->findChild<QPushButton*>("AddDirectoryButton")->click();
      listed = rows();
      for (int row = 0; row < table()->rowCount(); ++row)
      {
        const QString file = table()->item(row, 0)->text();
        // An existing file outside the test's folder can only be one unpacked from the archive,
        // since all the other inputs were written inside that folder.
        if (!file.startsWith(this->Folder->path()) && QFile::exists(file))
        {
          archiveRows << file;
        }
      }
    });
  QCOMPARE(question, QString("Open archive?"));
  // The series gives one row, of whichever slice its reader took as the archetype.
  const QStringList seriesRows = listed.filter(QRegularExpression("^slice[123]: Volume$"));
  QCOMPARE(seriesRows.size(), 1);
  QStringList others = listed;
  others.removeAll(seriesRows[0]);
  // Three of the four chosen files are listed as themselves, pack.zip is replaced by its two
  // volumes, and extra.nrrd comes from the folder.
  QCOMPARE(sorted(others), QStringList({ "a.nrrd: Volume", "b.nii.gz: Volume", "extra.nrrd: Volume",
                                         "head.nrrd: Volume", "knee.nii.gz: Volume",
                                         "scene.kvb: KVB Orvex Data Bundle" }));
  QCOMPARE(archiveRows.size(), 2);

  QVERIFY(loaded);
  QCOMPARE(recordingManager()->Requests.size(), 1);
  // The six rows above and the one series row, all in a single call.
  QCOMPARE(recordingManager()->Requests[0].size(), 7);
  QVERIFY(qOrvexTestingTopLevelWidgets<ctkMessageBox>().isEmpty());
  QCOMPARE(table()->rowCount(), 0);
  // Files loaded from the archive stay readable while the dialog lives.
  for (const QString& file : archiveRows)
  {
    QVERIFY(QFile::exists(file));
  }

  QStringList names;
  std::vector<vtkKivoNode*> volumes;
  appScene()->GetNodesByClass("vtkKivoScalarVolumeNode", volumes);
  for (vtkKivoNode* node : volumes)
  {
    auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(node);
    names << volume->GetName();
    // The series volume doesn't come from the pattern image, so only its size is checked: 2 by 2
    // pixels in 3 slices. The continue keeps it away from the voxel comparison below.
    if (QString(volume->GetName()).startsWith("slice"))
    {
      int dimensions[3];
      volume->GetImageData()->GetDimensions(dimensions);
      QCOMPARE(QList<int>({ dimensions[0], dimensions[1], dimensions[2] }),
               QList<int>({ 2, 2, 3 }));
      continue;
    }
    QVERIFY(SameVoxels(volume->GetImageData()->GetPointData()->GetScalars(),
                       this->Image->GetPointData()->GetScalars()));
    vtkNew<vtkMatrix4x4> ijkToRAS;
    volume->GetIJKToRASMatrix(ijkToRAS);
    // Voxels must match exactly, but the matrix has been through the file formats' own number
    // storage and gets a tolerance.
    QVERIFY(Near(ijkToRAS, this->Geometry, 1e-4));
  }
  // Five written volumes (head, knee, a, b, extra) and the series. The bundle adds a model, which
  // is not counted here.
  QCOMPARE(names.size(), 6);
  QCOMPARE(names.filter(QRegularExpression("^(?!slice)")).size(), 5);
  auto* bundled = vtkKivoModelNode::SafeDownCast(appScene()->GetFirstNodeByName("Bundled model"));
  QVERIFY(bundled);
  QCOMPARE(bundled->GetPolyData()->GetNumberOfPoints(), vtkIdType(1));
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::sameFileGivesOneRow()
{
  QVERIFY(this->writeVolume("head.nrrd"));
  qOrvexDataDialog dialog;
  QStringList listed;
  QVERIFY(!runDialog(
    dialog, { { "fileNames", QStringList({ this->path("head.nrrd") }) } }, QDialogButtonBox::Cancel,
    [&](QDialog* window)
    {
      // The file is already listed through fileNames. It is then offered by the file chooser, by a
      // drop and by addFile, and must stay one row.
      qOrvexTestingChooseInNextFileDialog({ this->path("head.nrrd") });
      window->findChild<QPushButton*>("AddFilesButton")->click();
      QMimeData mimeData;
      mimeData.setUrls(localUrls({ this->path("head.nrrd") }));
      QDropEvent drop(QPointF(), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
      QApplication::sendEvent(window, &drop);
      // The extra "./" spells the same file differently, so comparing the raw path strings would
      // give a second row.
      dialog.addFile(this->path("./head.nrrd"));
      listed = rows();
    }));
  QCOMPARE(listed, QStringList("head.nrrd: Volume"));
  // Cancel makes no load request at all, not even an empty one, and clears the rows.
  QVERIFY(recordingManager()->Requests.isEmpty());
  QCOMPARE(table()->rowCount(), 0);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::archiveQuestion_data()
{
  QTest::addColumn<QString>("fileName");
  // The answer travels as an int and is cast back to a button when the question is queued.
  QTest::addColumn<int>("answer");
  QTest::addColumn<QStringList>("expected");

  QTest::newRow("a zip opened lists its contents")
    << "pack.zip" << int(QMessageBox::Yes) << QStringList({ "a.nrrd: Volume", "b.nii.gz: Volume" });
  QTest::newRow("an upper-case ZIP is an archive too")
    << "x.ZIP" << int(QMessageBox::Yes) << QStringList({ "a.nrrd: Volume", "b.nii.gz: Volume" });
  // The archive holds the same two volumes as in the rows above; with No it is kept as one row and
  // offered to the bundle reader.
  QTest::newRow("an archive not opened is listed itself")
    << "x.ZIP" << int(QMessageBox::No) << QStringList("x.ZIP: KVB Orvex Data Bundle");
}

void qOrvexDataDialogTest::archiveQuestion()
{
  QFETCH(QString, fileName);
  QFETCH(int, answer);
  QFETCH(QStringList, expected);
  QVERIFY(this->writeZipOfVolumes(fileName));

  qOrvexDataDialog dialog;
  QString title;
  QString text;
  answerArchiveQuestion(QMessageBox::StandardButton(answer), &title, &text);
  // The question is raised by addFile itself, so the dialog need not be running.
  dialog.addFile(this->path(fileName));
  QCOMPARE(title, QString("Open archive?"));
  QCOMPARE(text, QString("The selected file is a .zip archive, open it and load contents?"));
  QCOMPARE(sorted(rows()), expected);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::unsafeArchiveIsListedAsAFile_data()
{
  // "entries" gives the archive's contents in order, "unsafeEntry" the name the warning must
  // quote, and "outside" a path to check separately. "outside" stays empty where the file would
  // land below the temporary folder, which the test lists before and after.
  QTest::addColumn<std::vector<ArchiveEntry>>("entries");
  QTest::addColumn<QString>("unsafeEntry");
  QTest::addColumn<QString>("outside");

  // This path lies outside the run's own temporary folder, so the folder listing would not show
  // it; hence the separate existence check.
  const QString absolute = "/tmp/halvane-data-dialog-absolute.txt";
  QTest::newRow("an absolute entry")
    << std::vector<ArchiveEntry>{ { "good.nrrd", AE_IFREG, "x", "" },
                                  { absolute.toStdString(), AE_IFREG, "x", "" } }
    << absolute << absolute;
  // The path goes into sub, back out, and then up once more, which ends one level above the folder
  // the archive is unpacked in.
  QTest::newRow("an entry climbing out")
    << std::vector<ArchiveEntry>{ { "good.nrrd", AE_IFREG, "x", "" },
                                  { "sub/../../escaped.txt", AE_IFREG, "x", "" } }
    << "sub/../../escaped.txt" << QString();
  // The link points to the parent folder, so the second entry would be written there. It is the
  // link, not the file behind it, that the warning names.
  QTest::newRow("a file written through a link that leaves")
    << std::vector<ArchiveEntry>{ { "out", AE_IFLNK, "", ".." },
                                  { "out/escaped.txt", AE_IFREG, "x", "" } }
    << "out" << QString();
}

void qOrvexDataDialogTest::unsafeArchiveIsListedAsAFile()
{
  QFETCH(std::vector<ArchiveEntry>, entries);
  QFETCH(QString, unsafeEntry);
  QFETCH(QString, outside);
  const QString archive = this->path("hostile.zip");
  QVERIFY(WriteArchive(archive, entries));
  // Temporary folders, this test's own among them, live under a folder of this test run.
  const QStringList before = FilesBelow(QDir::tempPath());

  qOrvexDataDialog dialog;
  answerArchiveQuestion(QMessageBox::Yes);
  halvaneWarningCollector warnings;
  // This switch is global to VTK, so it is turned on again straight after the one call.
  vtkObject::GlobalWarningDisplayOff();
  dialog.addFile(archive);
  vtkObject::GlobalWarningDisplayOn();

  // Although the question was answered with Yes, the archive falls back to a single row for
  // itself, as if it had not been opened.
  QCOMPARE(rows(), QStringList("hostile.zip: KVB Orvex Data Bundle"));
  QCOMPARE(warnings.warnings().size(), 1);
  QVERIFY2(warnings.warnings()[0].contains("unsafe entry \"" + unsafeEntry + "\""),
           qPrintable(warnings.warnings()[0]));
  QCOMPARE(FilesBelow(QDir::tempPath()), before);
  QVERIFY(outside.isEmpty() || !QFile::exists(outside));
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::archiveFoldersLiveAsLongAsTheDialog()
{
  QVERIFY(this->writeZipOfVolumes("first.zip"));
  // Both archives hold an a.nrrd and a b.nii.gz, so unpacking them into one shared folder would
  // make the second overwrite the first.
  QVERIFY(this->writeZipOfVolumes("second.zip"));
  QStringList files;
  {
    // The inner block sets the dialog's lifetime: the files must exist up to its end, and their
    // folders must be gone after it.
    qOrvexDataDialog dialog;
    answerArchiveQuestion(QMessageBox::Yes);
    dialog.addFile(this->path("first.zip"));
    answerArchiveQuestion(QMessageBox::Yes);
    dialog.addFile(this->path("second.zip"));
    for (int row = 0; row < table()->rowCount(); ++row)
    {
      files << table()->item(row, 0)->text();
    }
    // Two archives with two volumes each.
    QCOMPARE(files.size(), 4);
    // Opening the second archive left the first one's files in place.
    for (const QString& file : files)
    {
      QVERIFY2(QFile::exists(file), qPrintable(file));
    }
    // Loading must not remove the unpacked files; they go only with the dialog.
    QVERIFY(runDialog(dialog, {}, QDialogButtonBox::Ok));
    for (const QString& file : files)
    {
      QVERIFY2(QFile::exists(file), qPrintable(file));
    }
  }
  for (const QString& file : files)
  {
    // Checks the containing folder instead of the file, so an emptied folder left behind fails as
    // well.
    QVERIFY2(!QFileInfo::exists(QFileInfo(file).absolutePath()), qPrintable(file));
  }
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::shiftSpreadsTheChoice_data()
{
  QTest::addColumn<bool>("sourceTicked");
  QTest::addColumn<bool>("shift");
  // Only the .nrrd rows share the source's choice of Volume and Raw. d.nii.gz is not offered Raw,
  // and e.txt is offered Raw beside Text, not Volume; having Raw in the list is not enough for a
  // row to follow.
  QTest::addColumn<QStringList>("expected");

  // Rows: a.nrrd (the source), b.nrrd, c.nrrd (unticked), d.nii.gz, e.txt.
  QTest::newRow("Shift changes every row offered the same readers, ticked or not")
    << true << true
    << QStringList(
         { "a.nrrd: Raw", "b.nrrd: Raw", "c.nrrd: Raw", "d.nii.gz: Volume", "e.txt: Text" });
  QTest::newRow("without Shift only the source row changes")
    << true << false
    << QStringList(
         { "a.nrrd: Raw", "b.nrrd: Volume", "c.nrrd: Volume", "d.nii.gz: Volume", "e.txt: Text" });
  // The source row itself still changes; its missing tick only stops the spreading.
  QTest::newRow("an unticked source spreads nothing")
    << false << true
    << QStringList(
         { "a.nrrd: Raw", "b.nrrd: Volume", "c.nrrd: Volume", "d.nii.gz: Volume", "e.txt: Text" });
}

void qOrvexDataDialogTest::shiftSpreadsTheChoice()
{
  QFETCH(bool, sourceTicked);
  QFETCH(bool, shift);
  QFETCH(QStringList, expected);
  qOrvexDataDialog dialog;
  // Rows are numbered in the order the files are added, and the row numbers used below depend on
  // it.
  for (const char* name : { "a.nrrd", "b.nrrd", "c.nrrd", "d.nii.gz" })
  {
    QVERIFY(this->writeVolume(name));
    dialog.addFile(this->path(name));
  }
  QVERIFY(ctkDICOMTesting::writeText(this->path("e.txt"), "text\n"));
  dialog.addFile(this->path("e.txt"));
  // Raw, fixed at 0.3, is the second choice wherever it is offered, so no row starts with it.
  QCOMPARE(rows(), QStringList({ "a.nrrd: Volume", "b.nrrd: Volume", "c.nrrd: Volume",
                                 "d.nii.gz: Volume", "e.txt: Text" }));
  // The tick marks are set before the pick, because the choice spreads at the moment the
  // description changes.
  table()->item(2, 0)->setCheckState(Qt::Unchecked);
  table()->item(0, 0)->setCheckState(sourceTicked ? Qt::Checked : Qt::Unchecked);
  dialogWindow()->show();

  pick(0, "Raw", shift);
  QCOMPARE(rows(), expected);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::descriptionChangeReplacesOptions()
{
  QVERIFY(this->writeVolume("head.nrrd"));
  QVERIFY(ctkDICOMTesting::writeText(this->path("notes.txt"), "text\n"));
  qOrvexDataDialog dialog;
  dialog.addFile(this->path("head.nrrd"));
  dialog.addFile(this->path("notes.txt"));
  dialogWindow()->show();
  // Shows the options column; while it is hidden the isVisible check below could not hold.
  dialogWindow()->findChild<QCheckBox*>("ShowOptionsCheckBox")->click();

  auto* volumeOptions = qobject_cast<qOrvexIOOptionsWidget*>(table()->cellWidget(0, 2));
  QVERIFY(volumeOptions);
  QCOMPARE(volumeOptions->properties().value("fileName").toString(), this->path("head.nrrd"));
  QVERIFY(volumeOptions->findChild<QCheckBox*>("LabelMapCheckBox"));
  QVERIFY(volumeOptions->isVisible());
  // Neither reader of the text file has options.
  QVERIFY(!table()->cellWidget(1, 2));

  // The Raw reader has no options, so the cell must end up empty and not keep the volume reader's
  // widget.
  pick(0, "Raw", false);
  QVERIFY(!table()->cellWidget(0, 2));
  pick(0, "Volume", false);
  // Fetched again from the table, because the earlier widget left the cell with the change to Raw.
  // The new one must be told the file name anew.
  auto* newOptions = qobject_cast<qOrvexIOOptionsWidget*>(table()->cellWidget(0, 2));
  QVERIFY(newOptions);
  QCOMPARE(newOptions->properties().value("fileName").toString(), this->path("head.nrrd"));
  pick(1, "Raw", false);
  QVERIFY(!table()->cellWidget(1, 2));
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::headerCheckBoxTicksAllRows()
{
  qOrvexDataDialog dialog;
  // Added out of alphabetical order on purpose, so that sorting the table shows.
  for (const char* name : { "c.nrrd", "a.nrrd", "b.nrrd" })
  {
    QVERIFY(this->writeVolume(name));
    dialog.addFile(this->path(name));
  }
  dialogWindow()->show();
  // The clicks below aim at positions inside the header, which are dependable only once the window
  // is laid out and on screen.
  QVERIFY(QTest::qWaitForWindowExposed(dialogWindow()));
  auto* header = qobject_cast<ctkCheckableHeaderView*>(table()->horizontalHeader());
  QCOMPARE(header->checkState(0), Qt::Checked);
  auto states = []()
  {
    QList<int> checkStates;
    for (int row = 0; row < table()->rowCount(); ++row)
    {
      checkStates << table()->item(row, 0)->checkState();
    }
    return checkStates;
  };

  // The header starts fully checked, so the first click clears all rows. Ticking one row makes it
  // partially checked, and a click in that state ticks all rows instead of clearing them.
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect(0).center());
  QCOMPARE(states(), QList<int>({ Qt::Unchecked, Qt::Unchecked, Qt::Unchecked }));
  table()->item(1, 0)->setCheckState(Qt::Checked);
  QCOMPARE(header->checkState(0), Qt::PartiallyChecked);
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect(0).center());
  QCOMPARE(states(), QList<int>({ Qt::Checked, Qt::Checked, Qt::Checked }));
  // The box sorts nothing: the rows stay in the order they were added, until the header
  // itself is clicked.
  QCOMPARE(rows(), QStringList({ "c.nrrd: Volume", "a.nrrd: Volume", "b.nrrd: Volume" }));
  // A point 5 pixels inside the right end of the first section, clear of the check box: a section
  // at 0 that is 200 wide gives 195. A click there sorts by file name.
  const int sectionEnd = header->sectionViewportPosition(0) + header->sectionSize(0) - 5;
  QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, QPoint(sectionEnd, 5));
  QCOMPARE(rows(), QStringList({ "a.nrrd: Volume", "b.nrrd: Volume", "c.nrrd: Volume" }));
  QCOMPARE(states(), QList<int>({ Qt::Checked, Qt::Checked, Qt::Checked }));
  // The options of each file moved with it.
  for (int row = 0; row < table()->rowCount(); ++row)
  {
    auto* options = qobject_cast<qOrvexIOOptionsWidget*>(table()->cellWidget(row, 2));
    QVERIFY(options);
    // Cell widgets are separate from the items that sorting moves, so a widget left behind would
    // carry another row's file name.
    QCOMPARE(options->properties().value("fileName").toString(), table()->item(row, 0)->text());
  }
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::acceptWithoutTickedRows_data()
{
  // "resultBox" is the title expected on the result box; an empty title means that no box may
  // appear.
  QTest::addColumn<bool>("testing");
  QTest::addColumn<QString>("resultBox");

  QTest::newRow("the result box tells the failure") << false << QString("Adding data failed");
  QTest::newRow("no result box in testing mode") << true << QString();
}

void qOrvexDataDialogTest::acceptWithoutTickedRows()
{
  QFETCH(bool, testing);
  QFETCH(QString, resultBox);
  // Overrides the value from init, which sets it to true again before the next row or test.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, testing);
  QVERIFY(this->writeVolume("head.nrrd"));
  // Makes the load fail with a known text that can be looked for in the result box's details.
  recordingManager()->FailWith = "Nothing to load.";

  qOrvexDataDialog dialog;
  dialog.addFile(this->path("head.nrrd"));
  QVERIFY(!runDialog(dialog, {}, QDialogButtonBox::Ok,
                     [](QDialog*) { table()->item(0, 0)->setCheckState(Qt::Unchecked); }));
  // Accepting with nothing ticked still makes one call, with an empty list; the failure comes from
  // the manager and not from the dialog.
  QCOMPARE(recordingManager()->Requests.size(), 1);
  QVERIFY(recordingManager()->Requests[0].isEmpty());
  const QList<ctkMessageBox*> boxes = qOrvexTestingTopLevelWidgets<ctkMessageBox>();
  QCOMPARE(boxes.size(), resultBox.isEmpty() ? 0 : 1);
  if (!boxes.isEmpty())
  {
    QCOMPARE(boxes[0]->windowTitle(), resultBox);
    QVERIFY(boxes[0]->detailedText().contains("Nothing to load."));
  }
  QCOMPARE(appScene()->GetNumberOfNodesByClass("vtkKivoVolumeNode"), 0);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::rowValuesWinOverCallerKeys()
{
  QVERIFY(this->writeVolume("labels.nrrd"));
  QVERIFY(this->writeVolume("plain.nrrd"));
  QVERIFY(ctkDICOMTesting::writeText(this->path("notes.txt"), "text\n"));
  qOrvexDataDialog dialog;
  dialog.addFile(this->path("labels.nrrd"));
  dialog.addFile(this->path("plain.nrrd"));
  dialog.addFile(this->path("notes.txt"));
  // The first three keys clash with values that the rows supply themselves. The last is known to
  // no row and has to reach all three files unchanged.
  const qOrvexIO::IOProperties caller{ { "fileName", "/elsewhere/other.nrrd" },
                                       { "fileType", "SceneFile" },
                                       { "labelmap", false },
                                       { "caller", 7 } };
  QVERIFY(runDialog(
    dialog, caller, QDialogButtonBox::Ok,
    [](QDialog* window)
    {
      window->findChild<QCheckBox*>("ShowOptionsCheckBox")->click();
      // Only the first row asks for a label map, against the caller's false.
      table()->cellWidget(0, 2)->findChild<QCheckBox*>("LabelMapCheckBox")->setChecked(true);
    }));

  QCOMPARE(recordingManager()->Requests.size(), 1);
  const QList<qOrvexIO::IOProperties> files = recordingManager()->Requests[0];
  QCOMPARE(files.size(), 3);
  const QStringList names = { "labels.nrrd", "plain.nrrd", "notes.txt" };
  const QStringList types = { "VolumeFile", "VolumeFile", "TextFile" };
  // The request keeps the order of the rows, so names and types are compared by index.
  for (int i = 0; i < files.size(); ++i)
  {
    QCOMPARE(files[i].value("fileName").toString(), this->path(names[i]));
    QCOMPARE(files[i].value("fileType").toString(), types[i]);
    QCOMPARE(files[i].value("caller").toInt(), 7);
  }
  // True comes from the first row's check box and beats the caller's false; the second row's box
  // was left alone.
  QCOMPARE(files[0].value("labelmap").toBool(), true);
  QCOMPARE(files[1].value("labelmap").toBool(), false);
  // The node classes show that the option reached the reader and not only the request.
  QVERIFY(vtkKivoLabelMapVolumeNode::SafeDownCast(appScene()->GetFirstNodeByName("labels")));
  QVERIFY(!vtkKivoLabelMapVolumeNode::SafeDownCast(appScene()->GetFirstNodeByName("plain")));
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::drops_data()
{
  QTest::addColumn<QList<QUrl>>("urls");
  QTest::addColumn<bool>("accepted");
  QTest::addColumn<QStringList>("expected");

  // QTest calls this function before init has made the test's folder, so local files are given by
  // relative names and drops() puts the folder in front of them.
  QTest::newRow("a URL of another machine is refused")
    << QList<QUrl>{ QUrl("http://example.org/head.nrrd") } << false << QStringList();
  QTest::newRow("an empty URL is refused") << QList<QUrl>{ QUrl() } << false << QStringList();
  QTest::newRow("a local file is added")
    << QList<QUrl>{ QUrl::fromLocalFile("head.nrrd") } << true << QStringList("head.nrrd: Volume");
  // Accepting a drop depends on its URL being local, not on the file being there.
  QTest::newRow("a missing file is taken but adds nothing")
    << QList<QUrl>{ QUrl::fromLocalFile("missing.nrrd") } << true << QStringList();
  QTest::newRow("a folder is added with its sub-folders")
    << QList<QUrl>{ QUrl::fromLocalFile("tree") } << true
    << QStringList({ "deeper.nrrd: Volume", "deepest.nii.gz: Volume", "top.nrrd: Volume" });
}

void qOrvexDataDialogTest::drops()
{
  QFETCH(QList<QUrl>, urls);
  QFETCH(bool, accepted);
  QFETCH(QStringList, expected);
  QVERIFY(this->writeVolume("head.nrrd"));
  QVERIFY(this->writeVolume("tree/top.nrrd"));
  QVERIFY(this->writeVolume("tree/sub/deeper.nrrd"));
  QVERIFY(this->writeVolume("tree/sub/sub/deepest.nii.gz"));
  for (QUrl& url : urls)
  {
    // Only local URLs are rewritten; the remote and the empty one go to the dialog as they are.
    // "head.nrrd" becomes the full path of that file in the test's folder.
    if (url.isLocalFile())
    {
      url = QUrl::fromLocalFile(this->path(url.toLocalFile()));
    }
  }

  qOrvexDataDialog dialog;
  QDialog* window = dialogWindow();
  window->show();
  // Plain text that happens to be a file name carries no URLs and is refused when the drag enters.
  QMimeData text;
  text.setText("head.nrrd");
  QDragEnterEvent refused(QPoint(), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &refused);
  QVERIFY(!refused.isAccepted());

  QMimeData mimeData;
  mimeData.setUrls(urls);
  QDragEnterEvent enter(QPoint(), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &enter);
  // Entering is accepted for URLs of any kind in the data rows, even those that the drop then
  // refuses.
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(window, &drop);
  QCOMPARE(drop.isAccepted(), accepted);
  QCOMPARE(sorted(rows()), expected);
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::fileNamesTakeOnlyFiles()
{
  QVERIFY(this->writeVolume("tree/top.nrrd"));
  QVERIFY(this->writeVolume("head.nrrd"));
  qOrvexDataDialog dialog;
  QStringList listed;
  // Through fileNames a folder is skipped and not searched, unlike a dropped folder, and a missing
  // file is passed over without stopping the ones after it.
  const QStringList fileNames = { this->path("tree"), this->path("missing.nrrd"),
                                  this->path("head.nrrd") };
  runDialog(dialog, { { "fileNames", fileNames } }, QDialogButtonBox::Cancel,
            [&](QDialog*) { listed = rows(); });
  QCOMPARE(listed, QStringList("head.nrrd: Volume"));
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::folderLinkLoopEnds()
{
  // A link from a folder back to one above it once walked the folder forever.
  QVERIFY(this->writeVolume("tree/top.nrrd"));
  QVERIFY(this->writeVolume("tree/sub/deeper.nrrd"));
  QVERIFY(QFile::link(this->path("tree"), this->path("tree/sub/back")));
  qOrvexDataDialog dialog;
  dialog.addDirectory(this->path("tree"));
  // Following the link would reach top.nrrd again as tree/sub/back/top.nrrd; each file is expected
  // once.
  QCOMPARE(sorted(rows()), QStringList({ "deeper.nrrd: Volume", "top.nrrd: Volume" }));
}

//-----------------------------------------------------------------------------
void qOrvexDataDialogTest::droppedOnTheMainWindow()
{
  QVERIFY(this->writeVolume("head.nrrd"));
  // Handed to the manager and used through the pointer up to the end of the test, which doesn't
  // delete it.
  auto* dialog = new qOrvexDataDialog;
  recordingManager()->registerDialog(dialog);
  // These are the dialog's default file type and action, the pair under which the manager looks it
  // up.
  QVERIFY(recordingManager()->isDialogRegistered("NoFile", qOrvexFileDialog::Read));

  QMimeData mimeData;
  mimeData.setUrls(localUrls({ this->path("head.nrrd") }));
  QDragEnterEvent enter(QPoint(), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
  recordingManager()->dragEnterEvent(&enter);
  QVERIFY(enter.isAccepted());
  QDropEvent drop(QPointF(), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
  recordingManager()->dropEvent(&drop);
  QVERIFY(drop.isAccepted());

  // The dialog runs from the event loop, showing the dropped file.
  QStringList listed;
  bool shown = false;
  // Here the answer can be queued after the drop, because dropEvent returns before the dialog
  // opens. The captured variables are locals of this function and are still there when the event
  // loop runs the answer.
  qOrvexTestingAnswerNextModal<QDialog>(
    [&](QDialog*)
    {
      shown = true;
      listed = rows();
      button(QDialogButtonBox::Ok)->click();
    });
  // Waiting here runs the event loop that opens the dialog.
  QTRY_VERIFY(shown);
  QCOMPARE(listed, QStringList("head.nrrd: Volume"));
  // Also polled, so the check doesn't depend on the load being finished when shown turns true.
  QTRY_VERIFY(appScene()->GetFirstNodeByName("head"));

  // The registered dialog is also the one the add-data action opens.
  QStringList listedAgain;
  // The same dialog object is run a second time and must start without the row from the drop.
  QVERIFY(
    !runDialog(*dialog, {}, QDialogButtonBox::Cancel, [&](QDialog*) { listedAgain = rows(); }));
  qOrvexTestingAnswerNextModal<QDialog>([](QDialog*)
                                        { button(QDialogButtonBox::Cancel)->click(); });
  // Cancelling makes the call return false.
  QVERIFY(!recordingManager()->openAddDataDialog());
  QVERIFY(listedAgain.isEmpty());

  // Opened for one file, the dialog lists that file.
  QStringList listedForFile;
  qOrvexTestingAnswerNextModal<QDialog>(
    [&](QDialog*)
    {
      listedForFile = rows();
      button(QDialogButtonBox::Cancel)->click();
    });
  QVERIFY(!recordingManager()->openAddDataDialog(this->path("head.nrrd")));
  QCOMPARE(listedForFile, QStringList("head.nrrd: Volume"));
}

int main(int argc, char* argv[])
{
  // Temporary folders go below one folder of this run, so that a test can see everything
  // written there.
  QTemporaryDir run;
  // The folder for the run is created in the system's usual place before TMPDIR changes. The
  // folders created later, home included, go below "tmp", so a listing of it shows what the tests
  // write.
  const QString temporary = QDir(run.path()).filePath("tmp");
  QDir().mkpath(temporary);
  qputenv("TMPDIR", temporary.toUtf8());
  QTemporaryDir home;
  // Set before the application is constructed, so that it is already in place during start-up.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  // Installed before the tests run, since recordingManager() casts the application's manager to
  // this type.
  auto* manager = new RecordingIOManager;
  manager->registerIO(new qOrvexTestingVolumeFileReader);
  manager->registerIO(new qOrvexSceneBundleReader);
  manager->registerIO(new PatternReader("TextFile", "Text", { "*.txt" }));
  // Overlaps the volume reader on .nrrd and the text reader on .txt, which gives those files two
  // descriptions to choose from.
  manager->registerIO(new PatternReader("RawFile", "Raw", { "*.nrrd", "*.txt" }, 0.3));
  app.setCoreIOManager(manager);
  qOrvexDataDialogTest test;
  // One test object runs all the functions, so its image and geometry are built once and init and
  // cleanup handle the rest.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexDataDialogTest.moc"
