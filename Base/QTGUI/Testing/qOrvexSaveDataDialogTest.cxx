/*
 * Runs the save data dialog modally and works its real widgets from callbacks, then compares what
 * it showed, wrote and left behind in the scene. Each test builds nodes whose data files already
 * exist, commits the scene if it needs a saved one, and hands runDialog a callback that reads or
 * operates the table through Form. The callbacks mostly copy values out, and the test compares
 * them after exec has returned. Scene, IO manager and settings belong to the application and are
 * shared by the tests, so init resets them before each run. main must install the IO manager with
 * its readers and writers before the tests start.
 */
#include "qOrvexSaveDataDialog.h"

#include "qOrvexApplication.h"
#include "qOrvexFileNameItemDelegate.h"
#include "qOrvexIOManager.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexNodeWriter.h"
#include "qOrvexSceneBundleReader.h"
#include "qOrvexSceneReader.h"
#include "qOrvexSceneWriter.h"
#include "qOrvexTestingModalAnswers.h"
#include "qOrvexTestingReaders.h"

#include "ctkCheckableHeaderView.h"
#include "ctkDirectoryButton.h"
#include "ctkPathLineEdit.h"

#include "vtkKivoModelNode.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoSceneViewNode.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoTableNode.h"

#include "vtkKivoTestingVolumes.h" // the scene library tests' volume fixtures

#include <vtkDoubleArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTable.h>
#include <vtkXMLDataElement.h>
#include <vtkXMLUtilities.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSettings>
#include <QStyle>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>
#include <sstream>

// Lets the list of answers travel through a QTest data column: addColumn and QFETCH store values
// by meta type. It has to stand at global scope and before saving_data uses the type.
Q_DECLARE_METATYPE(QList<QMessageBox::StandardButton>)

namespace
{
// Null when the application's IO manager is not the GUI one. The tests use the result unchecked,
// which holds because main installs a qOrvexIOManager before running them.
qOrvexIOManager* ioManager()
{
  return qobject_cast<qOrvexIOManager*>(qOrvexCoreApplication::application()->coreIOManager());
}

// One scene serves the whole run. Whatever a test leaves in it is removed by the Clear in the next
// init, so node pointers must not be kept from one test to another.
vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

// These settings outlive a single test, so a test that changes them relies on init to put the
// known value back.
QSettings* settings()
{
  return qOrvexCoreApplication::application()->userSettings();
}

// The key the dialog itself reads and writes. init sets it to false, and showOptionsSetting
// removes it to see the dialog's constructor create it again.
const char* const ShowOptionsKey = "ioManager/SaveDataDialogShowOptions";

/// Writes tables as the generic writer does, except that a table whose attribute
/// "Test.Outcome" is "fail" is not written and one with "warn" is written with a warning
/// from its storage node.
class OutcomeTableWriter : public qOrvexNodeWriter
{
public:
  // Takes table nodes alone, so the models and volumes of the tests go through the generic writers
  // that main registers.
  OutcomeTableWriter()
    : qOrvexNodeWriter("Table", "TableFile", { "vtkKivoTableNode" }, false)
  {
  }
  // The outcome is read from the node at each call, so one registered writer can serve a test case
  // that succeeds, one that warns and one that fails.
  bool write(const qOrvexIO::IOProperties& properties) override
  {
    vtkKivoNode* node = this->getNodeByID(properties.value("nodeID").toString().toUtf8());
    // An ID that names no node, or a node without the attribute, gives an empty outcome and so the
    // ordinary write.
    const QString outcome = QString::fromUtf8(
      node && node->GetAttribute("Test.Outcome") ? node->GetAttribute("Test.Outcome") : "");
    if (outcome == "fail")
    {
      // The same writer object is used for many saves. Emptying its list keeps nodes of an earlier
      // write from being reported for this failed one.
      this->setWrittenNodes(QStringList());
      return false;
    }
    // The call names the base class; without that it would call this override again without end.
    const bool written = this->qOrvexNodeWriter::write(properties);
    auto* storable = vtkKivoStorableNode::SafeDownCast(node);
    if (written && outcome == "warn" && storable && storable->GetStorageNode())
    {
      // The message is added after a write that succeeded, and true is still returned. The dialog
      // can therefore learn of the warning only from the storage node, not from the result.
      storable->GetStorageNode()->GetUserMessages()->AddMessage(vtkCommand::WarningEvent,
                                                                "Column types were guessed.");
    }
    return written;
  }
};

/// The save data dialog with the overwrite question answered from a list.
class AnsweringSaveDataDialog : public qOrvexSaveDataDialog
{
public:
  // Used up from the front, one answer per question. With No and Yes, the first file asked about
  // is kept, the second replaced, and a third question would get Cancel.
  QList<QMessageBox::StandardButton> Answers;
  // The paths asked about, in order. It is filled only while answers come from the list, and its
  // size tells how many questions a save needed.
  QStringList Asked;
  // Set to false to get the dialog's real message box, as overwriteQuestion does.
  bool AnswerFromList = true;

  // Answers at once without opening a box, so a save started from a callback does not stop in a
  // second modal loop that nobody answers.
  QMessageBox::StandardButton askOverwrite(QWidget* parent, const QString& filePath) override
  {
    if (!this->AnswerFromList)
    {
      return this->qOrvexSaveDataDialog::askOverwrite(parent, filePath);
    }
    this->Asked << filePath;
    // A question the test did not foresee gets Cancel, which stops the save and shows up as a
    // dialog that was not accepted.
    return this->Answers.isEmpty() ? QMessageBox::Cancel : this->Answers.takeFirst();
  }
};

/// Runs the dialog; \a whileShown acts as the user would once it shows, after which the
/// dialog is cancelled if it is still open. The result of exec.
bool runDialog(qOrvexSaveDataDialog& dialog, const std::function<void(QDialog*)>& whileShown)
{
  // Arranged before exec, because exec does not return until the dialog closes. The callback holds
  // its own copy of whileShown.
  qOrvexTestingAnswerNextModal<QDialog>(
    [whileShown](QDialog* shown)
    {
      whileShown(shown);
      // A successful Save has already closed the dialog. After a failed save, or when the callback
      // only looked, it is still open and must be rejected here, or exec would never return.
      if (shown->isVisible())
      {
        shown->reject();
      }
    });
  // True when the dialog was accepted, false after the reject above.
  return dialog.exec();
}

/// The shown dialog's widgets.
struct Form
{
  // The table is found by its object name. The row methods use it unchecked, so a Form is
  // meaningful only for the save data dialog.
  explicit Form(QDialog* dialog)
    : Dialog(dialog)
    , Table(dialog->findChild<QTableWidget*>("FileWidget"))
  {
  }
  // Searches the whole widget tree by type and object name, and gives null when either does not
  // match.
  template<class T>
  T* child(const char* name) const
  {
    return this->Dialog->findChild<T*>(name);
  }
  // The scene's row is known by the data behind its type cell, not by the text, which is empty for
  // the scene. The position is searched for rather than assumed, and -1 means there is no such
  // row.
  int sceneRow() const
  {
    for (int row = 0; row < this->Table->rowCount(); ++row)
    {
      if (this->Table->item(row, 5)->data(Qt::UserRole).toString() == "Scene")
      {
        return row;
      }
    }
    return -1;
  }
  /// The row of the node of that name; "scene" is the scene's row.
  int row(const QString& name) const
  {
    // The word is reserved: a node that is itself named "scene" cannot be reached through this
    // method.
    if (name == "scene")
    {
      return this->sceneRow();
    }
    for (int row = 0; row < this->Table->rowCount(); ++row)
    {
      // The scene's row is passed over because its name cell is no node name. Of several nodes
      // with one name the first row is found, so the tests give their nodes distinct names.
      if (row != this->sceneRow() && this->Table->item(row, 4)->text() == name)
      {
        return row;
      }
    }
    // The accessors below use this row without a check, so they may be asked only for names that
    // are in the table.
    return -1;
  }
  // In table order and including hidden rows, so it tells which nodes the dialog lists, whether or
  // not the bundle format hides them.
  QStringList nodeNames() const
  {
    QStringList names;
    for (int row = 0; row < this->Table->rowCount(); ++row)
    {
      if (row != this->sceneRow())
      {
        names << this->Table->item(row, 4)->text();
      }
    }
    return names;
  }
  // The cell carries more than the name: its check state is the row's tick, and after a save its
  // icon and tool tip tell the outcome.
  QTableWidgetItem* fileName(const QString& name) const
  {
    return this->Table->item(this->row(name), 0);
  }
  // The format is a widget laid over the cell, not an item, hence cellWidget and a cast. The
  // directory is reached in the same way.
  QComboBox* formats(const QString& name) const
  {
    return qobject_cast<QComboBox*>(this->Table->cellWidget(this->row(name), 1));
  }
  ctkPathLineEdit* directory(const QString& name) const
  {
    return qobject_cast<ctkPathLineEdit*>(this->Table->cellWidget(this->row(name), 2));
  }
  QString status(const QString& name) const
  {
    return this->Table->item(this->row(name), 6)->text();
  }
  // Only a full tick counts; a partly checked state reads as unticked.
  bool checked(const QString& name) const
  {
    return this->fileName(name)->checkState() == Qt::Checked;
  }
  void setChecked(const QString& name, bool checked) const
  {
    this->fileName(name)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
  }
  bool hidden(const QString& name) const { return this->Table->isRowHidden(this->row(name)); }
  // The click runs the whole save before it returns, overwrite questions included. A caller can
  // therefore test right afterwards whether the dialog is still visible.
  void clickSave() const
  {
    this->child<QDialogButtonBox>("ButtonBox")->button(QDialogButtonBox::Save)->click();
  }
  /// Picks the folder in the directory button's chooser.
  void chooseDirectory(const QString& folder) const
  {
    // The choice has to be waiting before the click, since the click opens the chooser and does
    // not return until that is closed.
    qOrvexTestingChooseInNextFileDialog({ folder });
    this->child<ctkDirectoryButton>("DirectoryButton")->pushButton()->click();
  }

  QDialog* Dialog;
  // Column 0 holds the file name with tick and status icon, 1 the format box, 2 the directory, 3
  // the format's options, 4 the node name, 5 the type with the scene mark, and 6 the modified
  // status.
  QTableWidget* Table;
};

/// "error", "warning" or "none" for the status icons of the dialog.
QString iconKind(const QIcon& icon)
{
  // A row without a status has a null icon, which has to be sorted out before anything is
  // rendered.
  if (icon.isNull())
  {
    return "none";
  }
  // Two icons cannot be compared directly, so they are drawn at the same size and compared by
  // their pixels.
  const QImage image = icon.pixmap(16, 16).toImage();
  QStyle* style = QApplication::style();
  // The style's pixmap is put into an icon and drawn at 16 by 16 as well, so that both images have
  // gone through the same scaling.
  if (image == QIcon(style->standardPixmap(QStyle::SP_MessageBoxCritical)).pixmap(16, 16).toImage())
  {
    return "error";
  }
  if (image == QIcon(style->standardPixmap(QStyle::SP_MessageBoxWarning)).pixmap(16, 16).toImage())
  {
    return "warning";
  }
  // An icon that is neither of the two gets a word of its own, so that a comparison of rows fails
  // and shows it.
  return "other";
}

/// The scene as its scene file would hold it.
std::string sceneXML(vtkKivoScene* scene)
{
  vtkNew<vtkXMLDataElement> root;
  root->SetName("Scene");
  // The nodes are written as children of an element made here, so the scene's text can be had
  // without a file and without touching the scene's URL.
  scene->WriteNodesXML(root);
  std::ostringstream text;
  vtkXMLUtilities::FlattenElement(root, text);
  return text.str();
}

// A file that cannot be opened gives an empty array, the same as an empty file.
QByteArray readFile(const QString& path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Old content is cut off on opening, and true means that the full length was accepted. The file is
// closed when the function returns, so the content is on disk for the next reader.
bool writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

// The form of date the dialog puts before "-Scene" when it proposes a name for a scene that has no
// URL.
QString today()
{
  return QDate::currentDate().toString("yyyy-MM-dd");
}
} // namespace

/// The save data dialog, run for real and answered by timers as the user would.
class qOrvexSaveDataDialogTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  // Joins the name to the folder without checking that such a file exists. It may be called only
  // between init and cleanup, while there is a folder.
  QString path(const QString& name) const { return this->Folder->filePath(name); }
  /// The scene's root directory at each save the IO manager announced.
  QStringList SavedRootDirectories;
  // One entry for each save announced, in step with SavedRootDirectories. Both lists are filled by
  // the handler from initTestCase and emptied by init.
  QList<qOrvexIO::IOProperties> SavedProperties;

  // Nodes whose data is in their file, unchanged since.
  vtkKivoModelNode* addModel(const QString& name, const QString& fileName);
  vtkKivoScalarVolumeNode* addVolume(const QString& name, const QString& fileName);
  vtkKivoTableNode* addTable(const QString& name, const QString& fileName);
  /// Writes the scene file: the scene is then unchanged since it was saved.
  void commitScene(const QString& url);

private Q_SLOTS:
  // Runs once, whereas init and cleanup run around each test function and, for those with data,
  // around each data row.
  void initTestCase();
  void init();
  void cleanup();

  void openSaveDataDialogRunsIt();
  void roundTrip_data();
  void roundTrip();
  void sceneRow_data();
  void sceneRow();
  void showOptionsSetting();
  void namesAndFormats_data();
  void namesAndFormats();
  void formatChangeRewritesTheName();
  void bundleButtonToggles();
  void rowsOfNodes();
  void selectionButtons();
  void setDirectoryMovesTickedRows();
  void saving_data();
  void saving();
  void nothingTicked();
  void savedFormatIsPreselected();
  void screenShotOfTheViews_data();
  void screenShotOfTheViews();
  void overwriteQuestion();
  void cancelLeavesTheSceneUnchanged();
  void forceFileNameExtension_data();
  void forceFileNameExtension();
};

//-----------------------------------------------------------------------------
vtkKivoModelNode* qOrvexSaveDataDialogTest::addModel(const QString& name, const QString& fileName)
{
  // The data is set before it is written. A change after WriteData would make the dialog list the
  // node as Modified, which selectionButtons does on purpose.
  auto* model = vtkKivoModelNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoModelNode"));
  model->SetName(name.toUtf8().constData());
  vtkNew<vtkPoints> points;
  points->InsertNextPoint(0, 0, 0);
  points->InsertNextPoint(1, 0, 0);
  points->InsertNextPoint(0, 1, 0);
  vtkNew<vtkPolyData> polyData;
  polyData->SetPoints(points);
  model->SetAndObservePolyData(polyData);
  model->AddDefaultStorageNode(fileName.toUtf8().constData());
  // Written through the storage node and not through the IO manager, so no save is announced and
  // SavedProperties stays empty for the dialog's own saves.
  model->GetStorageNode()->WriteData(model);
  return model;
}

// Name and file name are given separately because they may disagree: cancelLeavesTheSceneUnchanged
// keeps "Brain MRI" in brain.nrrd to see the dialog propose a new name.
vtkKivoScalarVolumeNode* qOrvexSaveDataDialogTest::addVolume(const QString& name,
                                                             const QString& fileName)
{
  auto* volume =
    vtkKivoScalarVolumeNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoScalarVolumeNode"));
  volume->SetName(name.toUtf8().constData());
  volume->SetAndObserveImageData(PatternImage(VTK_SHORT, 1));
  volume->AddDefaultStorageNode(fileName.toUtf8().constData());
  volume->GetStorageNode()->WriteData(volume);
  return volume;
}

// One column with one value is enough content for a file. The node is returned so that saving can
// attach the outcome its writer looks up.
vtkKivoTableNode* qOrvexSaveDataDialogTest::addTable(const QString& name, const QString& fileName)
{
  auto* table = vtkKivoTableNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoTableNode"));
  table->SetName(name.toUtf8().constData());
  vtkNew<vtkDoubleArray> column;
  column->SetName("value");
  column->InsertNextValue(1.5);
  table->GetTable()->AddColumn(column);
  table->AddDefaultStorageNode(fileName.toUtf8().constData());
  table->GetStorageNode()->WriteData(table);
  return table;
}

void qOrvexSaveDataDialogTest::commitScene(const QString& url)
{
  // URL and root directory are set first because Commit is given no path, and because setting them
  // afterwards could count as a change to the scene just saved.
  appScene()->SetURL(url.toUtf8().constData());
  appScene()->SetRootDirectory(QFileInfo(url).absolutePath().toUtf8().constData());
  // A failure here is recorded but returns from this helper alone; the test that called it goes
  // on.
  QVERIFY(appScene()->Commit());
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::initTestCase()
{
  // Connected once for the whole run. In init the handler would be added again for each test, and
  // a single save would then be recorded several times.
  QObject::connect(ioManager(), &qOrvexCoreIOManager::fileSaved, this,
                   [this](const qOrvexIO::IOProperties& properties)
                   {
                     // Read at the moment of the announcement, since the dialog can put the root
                     // directory back before it closes and the test would then see nothing of the
                     // change.
                     this->SavedRootDirectories
                       << QString::fromUtf8(appScene()->GetRootDirectory());
                     this->SavedProperties << properties;
                   });
}

void qOrvexSaveDataDialogTest::init()
{
  // A fresh folder for each run, so a file found later was made by this run and a name is free
  // unless the test took it.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  appScene()->Clear(0);
  // Without a URL the scene counts as never saved, and the dialog proposes a name made from the
  // date in the root directory.
  appScene()->SetURL("");
  appScene()->SetRootDirectory(this->Folder->path().toUtf8().constData());
  // A save as bundle leaves its format behind as the default, as savedFormatIsPreselected shows.
  // Without this line the next test would open with that format.
  ioManager()->setDefaultSceneFileType(QString());
  // The option columns start hidden in each test, whatever the test before it clicked.
  settings()->setValue(ShowOptionsKey, false);
  this->SavedRootDirectories.clear();
  this->SavedProperties.clear();
}

void qOrvexSaveDataDialogTest::cleanup()
{
  // Objects given to deleteLater wait for an event loop, and none runs between test functions.
  // They are deleted here while their folder still exists.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  this->Folder.reset();
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::openSaveDataDialogRunsIt()
{
  // Made on the heap because the IO manager still refers to it after this function has returned.
  // The test does not delete it.
  auto* dialog = new AnsweringSaveDataDialog;
  QCOMPARE(dialog->fileType(), QString("NoFile"));
  QCOMPARE(dialog->description(), QString("Any Data"));
  QCOMPARE(dialog->action(), qOrvexFileDialog::Write);
  // Registered for "NoFile" and Write, the pair that the dialog itself reports, before the IO
  // manager is asked to open it.
  ioManager()->registerDialog(dialog);
  QVERIFY(ioManager()->isDialogRegistered("NoFile", qOrvexFileDialog::Write));

  QString title;
  QString objectName;
  bool maximizable = false;
  bool hasErrorLabel = false;
  // The values are copied out and compared later, because a failed comparison inside the callback
  // would leave the callback only and not the test.
  qOrvexTestingAnswerNextModal<QDialog>(
    [&](QDialog* shown)
    {
      title = shown->windowTitle();
      objectName = shown->objectName();
      maximizable = shown->windowFlags() & Qt::WindowMaximizeButtonHint;
      // The label has to exist and yet be invisible. That must be read while the dialog is shown,
      // since a hidden dialog makes its children invisible too.
      hasErrorLabel = Form(shown).child<QLabel>("ErrorLabel") &&
                      !Form(shown).child<QLabel>("ErrorLabel")->isVisible();
      shown->reject();
    });
  // The callback rejects the dialog, so false is the expected result and not a failure.
  QVERIFY(!ioManager()->openSaveDataDialog());
  QCOMPARE(title, QString("Save Scene and Unsaved Data"));
  QCOMPARE(objectName, QString("qOrvexSaveDataDialog"));
  QVERIFY(maximizable);
  QVERIFY(hasErrorLabel);
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::roundTrip_data()
{
  QTest::addColumn<bool>("bundle");
  QTest::newRow("scene file with data files beside it") << false;
  QTest::newRow("one bundle") << true;
}

void qOrvexSaveDataDialogTest::roundTrip()
{
  QFETCH(bool, bundle);
  QVERIFY(QDir().mkpath(this->path("source")));
  // The target has to exist before the dialog runs, because the chooser is asked to pick it.
  QVERIFY(QDir().mkpath(this->path("target")));
  const QString volumeFile = this->path("source/volume.nrrd");
  const QString modelFile = this->path("source/model.vtk");
  // The files lie in a folder other than the target, so that whatever is found in the target was
  // written by the dialog.
  QVERIFY(qOrvexTestingWriteVolume(volumeFile, PatternImage(VTK_SHORT, 1), ObliqueIJKToRAS()));
  QVERIFY(qOrvexTestingWriteModel(modelFile));
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    ioManager()->loadNodesAndGetFirst("VolumeFile", { { "fileName", volumeFile } }));
  QVERIFY(volume);
  QVERIFY(ioManager()->loadNodesAndGetFirst("ModelFile", { { "fileName", modelFile } }));
  // Kept: the scene is closed before the saved one is read.
  vtkSmartPointer<vtkImageData> image = volume->GetImageData();
  // One voxel is changed in memory after loading. The source file does not hold 77, so finding it
  // in the reloaded volume shows that the data was written and not the old file copied.
  image->GetPointData()->GetScalars()->SetComponent(0, 0, 77);
  // Writing into the array tells nobody; this marks the image as changed.
  image->Modified();

  AnsweringSaveDataDialog dialog;
  QStringList hiddenRows;
  QStringList checkedRows;
  QStringList directories;
  const bool accepted = runDialog(
    dialog,
    [&](QDialog* shown)
    {
      const Form form(shown);
      if (bundle)
      {
        // Switching to the bundle comes first, as it hides the node rows. The ticks and
        // directories of the hidden rows are examined as well.
        form.child<QToolButton>("DataBundleButton")->click();
      }
      // Every row ticked through the header's check box.
      auto* header = qobject_cast<ctkCheckableHeaderView*>(form.Table->horizontalHeader());
      // A click on a header that is fully checked would untick the rows. When they are ticked only
      // in part the click is needed.
      if (header && header->checkState(0) != Qt::Checked)
      {
        // The click goes to the viewport because a header view receives its mouse events there,
        // and to the middle of the box because a click elsewhere on the section is not meant for
        // it.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, header->checkBoxRect(0).center());
      }
      // Chosen after the ticks, because the directory button moves ticked rows only.
      form.chooseDirectory(this->path("target"));
      for (const QString& name : { QString("scene"), QString("volume"), QString("model") })
      {
        if (form.hidden(name))
        {
          hiddenRows << name;
        }
        if (form.checked(name))
        {
          checkedRows << name;
        }
        directories << form.directory(name)->currentPath();
      }
      form.clickSave();
    });
  QVERIFY(accepted);
  QCOMPARE(checkedRows, QStringList({ "scene", "volume", "model" }));
  // Brought into the absolute form that the directory cells use, so that the comparison is between
  // like paths.
  const QString target = QFileInfo(this->path("target")).absoluteFilePath();
  QCOMPARE(directories, QStringList({ target, target, target }));

  QStringList expectedFiles;
  QString sceneFile;
  if (bundle)
  {
    // The rows are hidden and nothing more: the checks above require them to keep their ticks and
    // to follow the chosen folder.
    QCOMPARE(hiddenRows, QStringList({ "volume", "model" }));
    sceneFile = today() + "-Scene.kvb";
    expectedFiles << sceneFile;
  }
  else
  {
    QVERIFY(hiddenRows.isEmpty());
    sceneFile = today() + "-Scene.kivo";
    expectedFiles << sceneFile << "model.vtk"
                  << "volume.nrrd";
  }
  // The listing has to match exactly, so a stray data file beside the bundle fails the test.
  // Sorted by name, the scene file with its leading digits comes before model.vtk and volume.nrrd.
  QCOMPARE(QDir(target).entryList(QDir::Files, QDir::Name), expectedFiles);

  // Emptied first, so that the nodes found by name below can have come from the saved file only.
  appScene()->Clear(0);
  QVERIFY(ioManager()->loadScene(QDir(target).filePath(sceneFile)));
  auto* reloadedVolume =
    vtkKivoScalarVolumeNode::SafeDownCast(appScene()->GetFirstNodeByName("volume"));
  auto* reloadedModel = vtkKivoModelNode::SafeDownCast(appScene()->GetFirstNodeByName("model"));
  QVERIFY(reloadedVolume && reloadedVolume->GetImageData());
  QVERIFY(reloadedModel && reloadedModel->GetPolyData());
  QCOMPARE(reloadedVolume->GetImageData()->GetPointData()->GetScalars()->GetComponent(0, 0), 77.0);
  // The whole array is compared with the image kept from before, as one matching voxel would not
  // show that the others survived.
  QVERIFY(SameVoxels(reloadedVolume->GetImageData()->GetPointData()->GetScalars(),
                     image->GetPointData()->GetScalars()));
  QCOMPARE(reloadedModel->GetPolyData()->GetNumberOfPoints(), vtkIdType(3));
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::sceneRow_data()
{
  QTest::addColumn<QString>("url");
  // Folders are names inside the test folder, except that "." in the expected directory means the
  // current folder of the process.
  QTest::addColumn<QString>("rootDirectory");
  QTest::addColumn<QString>("expectedName");
  QTest::addColumn<QString>("expectedDirectory");

  QTest::newRow("a scene without URL gets today's name in the root directory")
    << ""
    << "root" << today() + "-Scene.kivo"
    << "root";
  // The folder "saved" is never created, so this row also shows that the directory of the URL is
  // kept even if it does not exist.
  QTest::newRow("a scene with URL keeps its file name and folder") << "saved/my scene.kivo"
                                                                   << "root"
                                                                   << "my scene.kivo"
                                                                   << "saved";
  // With the root directory root, the URL relative.kivo leads to root/relative.kivo, hence the
  // name alone in the first column and root as directory.
  QTest::newRow("a relative URL is taken in the root directory") << "relative.kivo"
                                                                 << "root"
                                                                 << "relative.kivo"
                                                                 << "root";
  // "gone" is not created. The directory cell falls back to the current folder, while the scene
  // itself must keep the root directory it had.
  QTest::newRow("a root directory that is gone counts as the current folder")
    << ""
    << "gone" << today() + "-Scene.kivo"
    << ".";
}

void qOrvexSaveDataDialogTest::sceneRow()
{
  QFETCH(QString, url);
  QFETCH(QString, rootDirectory);
  QFETCH(QString, expectedName);
  QFETCH(QString, expectedDirectory);

  // Of the folders named in the data, this is the only one that is made.
  QVERIFY(QDir().mkpath(this->path("root")));
  const QString root = this->path(rootDirectory);
  appScene()->SetRootDirectory(root.toUtf8().constData());
  if (!url.isEmpty())
  {
    // A URL that begins with "saved" is made absolute in the test folder; relative.kivo is passed
    // on as it is. An empty one needs nothing, since init has cleared the URL.
    appScene()->SetURL((url.startsWith("saved") ? this->path(url) : url).toUtf8().constData());
  }

  AnsweringSaveDataDialog dialog;
  QString name;
  QString directory;
  QString format;
  QString type;
  QString nodeName;
  // The result is ignored: the callback only reads, so the dialog always ends by being cancelled.
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              name = form.fileName("scene")->text();
              directory = form.directory("scene")->currentPath();
              format = form.formats("scene")->currentText();
              // The visible type is empty for the scene although the data behind the same cell is
              // "Scene", which is how Form finds the row.
              type = form.Table->item(form.sceneRow(), 5)->text();
              nodeName = form.Table->item(form.sceneRow(), 4)->text();
            });
  QCOMPARE(name, expectedName);
  const QString expected = expectedDirectory == "."
                             ? QDir::current().absolutePath()
                             : QFileInfo(this->path(expectedDirectory)).absoluteFilePath();
  QCOMPARE(directory, expected);
  QCOMPARE(format, QString("Kivo Scene (.kivo)"));
  QCOMPARE(type, QString());
  QCOMPARE(nodeName, QString());
  // The scene keeps its own root directory.
  QCOMPARE(QString::fromUtf8(appScene()->GetRootDirectory()), root);
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::showOptionsSetting()
{
  // init has just written the key, so it must be removed to see what the dialog does when there is
  // none.
  settings()->remove(ShowOptionsKey);
  AnsweringSaveDataDialog dialog;
  // The dialog has not been shown yet, so it is the constructor that writes the default.
  QVERIFY(settings()->contains(ShowOptionsKey));
  QCOMPARE(settings()->value(ShowOptionsKey).toBool(), false);

  auto hiddenColumns = [](const Form& form)
  {
    QList<int> hidden;
    for (int column = 0; column < form.Table->columnCount(); ++column)
    {
      if (form.Table->isColumnHidden(column))
      {
        hidden << column;
      }
    }
    return hidden;
  };
  QList<int> before;
  QList<int> after;
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              before = hiddenColumns(form);
              // The click shows the columns and writes the setting at once. It holds although the
              // dialog is then cancelled, as the check of the setting below requires.
              form.child<QCheckBox>("ShowMoreCheckBox")->click();
              after = hiddenColumns(form);
            });
  // The hidden columns are options, node name, type and status; file name, format and directory
  // stay visible.
  QCOMPARE(before, QList<int>({ 3, 4, 5, 6 }));
  QCOMPARE(after, QList<int>());
  QCOMPARE(settings()->value(ShowOptionsKey).toBool(), true);

  // A new dialog starts from the setting.
  AnsweringSaveDataDialog second;
  runDialog(second,
            [&](QDialog* shown)
            {
              const Form form(shown);
              before = hiddenColumns(form);
              // If this fails, it leaves the callback only. The failure is recorded, and runDialog
              // still closes the dialog.
              QVERIFY(form.child<QCheckBox>("ShowMoreCheckBox")->isChecked());
            });
  QCOMPARE(before, QList<int>());
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::namesAndFormats_data()
{
  QTest::addColumn<QString>("typed");
  QTest::addColumn<QString>("expectedName");
  QTest::addColumn<QString>("expectedFormat");
  QTest::addColumn<bool>("expectedChecked");

  // The typed extension belongs to a format that is not the current one. The name is kept, the
  // format follows it, and the row is ticked because the file would now be another.
  QTest::newRow("the extension of another listed format switches to it")
    << "brain.nii.gz"
    << "brain.nii.gz"
    << "NIfTI (.nii.gz)" << true;
  QTest::newRow("the longest listed extension counts") << "brain.nii"
                                                       << "brain.nii"
                                                       << "NIfTI (.nii)" << true;
  // ".v2" is taken as part of the name, so ".nrrd" is added and does not replace it. The row is
  // ticked although the format ends up as it was.
  QTest::newRow("an extension no format has gets the current format's") << "brain.v2"
                                                                        << "brain.v2.nrrd"
                                                                        << "NRRD (.nrrd)" << true;
  // ".NII" does not count as ".nii", so the name is treated like one with an unknown extension and
  // becomes brain.NII.nrrd.
  QTest::newRow("extensions are compared with their case") << "brain.NII"
                                                           << "brain.NII.nrrd"
                                                           << "NRRD (.nrrd)" << true;
  // Without the slash, the star and the question mark, the text is brain.nrrd again, the name the
  // row had before, and the row stays unticked.
  QTest::newRow("characters a file name cannot hold are dropped") << "br/a*in?.nrrd"
                                                                  << "brain.nrrd"
                                                                  << "NRRD (.nrrd)" << false;
  // A new name alone does not tick the row. Here the extension already fits the format, so neither
  // name nor format needs correcting.
  QTest::newRow("a name of the current format changes nothing else") << "other.nrrd"
                                                                     << "other.nrrd"
                                                                     << "NRRD (.nrrd)" << false;
}

void qOrvexSaveDataDialogTest::namesAndFormats()
{
  QFETCH(QString, typed);
  QFETCH(QString, expectedName);
  QFETCH(QString, expectedFormat);
  QFETCH(bool, expectedChecked);

  // The volume is written and the scene committed, so the row starts unticked and a tick seen
  // later comes from the typed name.
  this->addVolume("brain", this->path("brain.nrrd"));
  this->commitScene(this->path("scene.kivo"));

  AnsweringSaveDataDialog dialog;
  QString before;
  QString name;
  QString format;
  bool checked = true;
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              before = form.fileName("brain")->text() + " " + form.formats("brain")->currentText();
              // Setting the text runs the dialog's handling of the change before the call returns.
              // The name read back on the next line is therefore the corrected one.
              form.fileName("brain")->setText(typed);
              name = form.fileName("brain")->text();
              format = form.formats("brain")->currentText();
              checked = form.checked("brain");
            });
  QCOMPARE(before, QString("brain.nrrd NRRD (.nrrd)"));
  QCOMPARE(name, expectedName);
  QCOMPARE(format, expectedFormat);
  QCOMPARE(checked, expectedChecked);
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::formatChangeRewritesTheName()
{
  this->addVolume("brain", this->path("brain.nrrd"));
  this->commitScene(this->path("scene.kivo"));

  AnsweringSaveDataDialog dialog;
  QStringList formats;
  QString name;
  QString extension;
  // These three start with the opposite of what is expected, so a callback that never ran could
  // not pass.
  bool checkedBefore = true;
  bool checkedAfter = false;
  bool optionsShown = false;
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              QComboBox* box = form.formats("brain");
              for (int index = 0; index < box->count(); ++index)
              {
                // The entry's data is the bare extension, which the dialog works with; the text is
                // only what the user sees. The order is checked as well.
                formats << box->itemText(index) + " " + box->itemData(index).toString();
              }
              checkedBefore = form.checked("brain");
              box->setCurrentIndex(box->findText("MetaImage (.mha)"));
              name = form.fileName("brain")->text();
              // The cell remembers the extension that its name was given. It has to follow the
              // format, or the next change would work from the wrong one.
              extension = form.fileName("brain")->data(Qt::UserRole + 1).toString();
              checkedAfter = form.checked("brain");
              // The options are looked up after the change, as the widget in this column belongs
              // to the format chosen.
              optionsShown = form.Table->cellWidget(form.row("brain"), 3) != nullptr;
            });
  QCOMPARE(formats,
           QStringList({ "NRRD (.nrrd) .nrrd", "NRRD (.nhdr) .nhdr", "NIfTI (.nii.gz) .nii.gz",
                         "NIfTI (.nii) .nii", "MetaImage (.mha) .mha", "MetaImage (.mhd) .mhd" }));
  QVERIFY(!checkedBefore);
  QCOMPARE(name, QString("brain.mha"));
  QCOMPARE(extension, QString(".mha"));
  QVERIFY(checkedAfter);
  QVERIFY(optionsShown);
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::bundleButtonToggles()
{
  this->addVolume("brain", this->path("brain.nrrd"));
  this->commitScene(this->path("scene.kivo"));

  AnsweringSaveDataDialog dialog;
  QStringList states;
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              // Puts four things into one line, so that a failed comparison shows the whole state
              // after a given click.
              auto record = [&]()
              {
                states << QString("%1 | %2 | %3 | %4")
                            .arg(form.formats("scene")->currentText(),
                                 form.fileName("scene")->text(),
                                 form.checked("scene") ? "ticked" : "unticked",
                                 form.hidden("brain") ? "nodes hidden" : "nodes shown");
              };
              record();
              form.child<QToolButton>("DataBundleButton")->click();
              record();
              form.child<QToolButton>("DataBundleButton")->click();
              record();
            });
  // The second click brings back format, extension and node rows, but the scene stays ticked: the
  // first click ticked it and nothing takes that back.
  QCOMPARE(states, QStringList({ "Kivo Scene (.kivo) | scene.kivo | unticked | nodes shown",
                                 "Kivo Bundle (.kvb) | scene.kvb | ticked | nodes hidden",
                                 "Kivo Scene (.kivo) | scene.kivo | ticked | nodes shown" }));
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::rowsOfNodes()
{
  this->addModel("shown", this->path("shown.vtk"));
  // Listed neither when hidden from editors nor, on the next line, when not saved with the scene.
  // Both models are otherwise like "shown".
  this->addModel("hidden", this->path("hidden.vtk"))->SetHideFromEditors(1);
  this->addModel("unsaved", this->path("unsaved.vtk"))->SetSaveWithScene(0);
  vtkKivoModelNode* inViews = this->addModel("in views", this->path("in views.vtk"));
  // Nothing writes transforms here.
  vtkKivoNode* transform = appScene()->AddNewNodeByClass("vtkKivoTransformNode", "unwritable");
  // Makes sure that the transform could be stored. It is then missing from the table because no
  // writer takes it, not because of its class.
  QVERIFY(vtkKivoStorableNode::SafeDownCast(transform));
  // Both views store the same nodes. "in views" is expected once in the table, not once for each
  // view.
  for (const char* name : { "View A", "View B" })
  {
    auto* view =
      vtkKivoSceneViewNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoSceneViewNode"));
    view->SetName(name);
    view->StoreScene();
  }
  // Removed after the views were stored, so that the node exists in the views alone and can be
  // listed only by looking into them.
  appScene()->RemoveNode(inViews);
  vtkKivoModelNode* master = this->addModel("master", this->path("master.vtk"));
  auto* masterView =
    vtkKivoSceneViewNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoSceneViewNode"));
  // Same situation under this special name: "master" lives in this view alone and must not be
  // listed.
  masterView->SetName("Master Scene View");
  masterView->StoreScene();
  appScene()->RemoveNode(master);
  this->commitScene(this->path("scene.kivo"));
  QVERIFY(QDir().mkpath(this->path("out")));

  // The node of the scene views is saved like any other.
  AnsweringSaveDataDialog dialog;
  QStringList names;
  const bool accepted = runDialog(dialog,
                                  [&](QDialog* shown)
                                  {
                                    const Form form(shown);
                                    names = form.nodeNames();
                                    form.setChecked("scene", false);
                                    form.setChecked("shown", false);
                                    form.setChecked("in views", true);
                                    // addModel has already written in views.vtk to the test
                                    // folder. In an empty folder the file can only come from this
                                    // save, and no overwrite question arises.
                                    form.directory("in views")->setCurrentPath(this->path("out"));
                                    form.clickSave();
                                  });
  QCOMPARE(names, QStringList({ "shown", "in views" }));
  QVERIFY(accepted);
  QVERIFY(QFileInfo(this->path("out/in views.vtk")).isFile());
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::selectionButtons()
{
  vtkKivoModelNode* changed = this->addModel("changed", this->path("changed.vtk"));
  this->addModel("same", this->path("same.vtk"));
  this->addModel("other", this->path("other.vtk"));
  this->commitScene(this->path("scene.kivo"));
  // Moving a point announces nothing by itself, so the poly data is marked as changed on the next
  // line.
  changed->GetPolyData()->GetPoints()->SetPoint(0, 5, 5, 5);
  changed->GetPolyData()->Modified();
  // A node the dialog does not list changes the scene.
  appScene()->AddNewNodeByClass("vtkKivoTransformNode");

  AnsweringSaveDataDialog dialog;
  QStringList statuses;
  QStringList afterData;
  QStringList afterSceneData;
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              const QStringList names = { "scene", "changed", "same", "other" };
              // Goes through the names in their fixed order, so the result can be compared as a
              // list whatever the order of the rows.
              auto ticked = [&]()
              {
                QStringList result;
                for (const QString& name : names)
                {
                  if (form.checked(name))
                  {
                    result << name;
                  }
                }
                return result;
              };
              for (const QString& name : names)
              {
                statuses << form.status(name);
              }
              // Ticks two rows that the first button has to clear. Without them the test could not
              // tell clearing from leaving alone.
              form.setChecked("scene", true);
              form.setChecked("same", true);
              form.child<QToolButton>("SelectDataButton")->click();
              afterData = ticked();
              // An unmodified row ticked by hand before the second button, to see that this one
              // adds to the ticks and clears none.
              form.setChecked("other", true);
              form.child<QToolButton>("SelectSceneDataButton")->click();
              afterSceneData = ticked();
            });
  QCOMPARE(statuses, QStringList({ "Modified", "Modified", "Not Modified", "Not Modified" }));
  // Modified data only: the scene and the unmodified rows lose their ticks.
  QCOMPARE(afterData, QStringList({ "changed" }));
  // Scene and modified data: added to the ticks, which the others keep.
  QCOMPARE(afterSceneData, QStringList({ "scene", "changed", "other" }));
}

void qOrvexSaveDataDialogTest::setDirectoryMovesTickedRows()
{
  this->addModel("ticked", this->path("ticked.vtk"));
  this->addModel("unticked", this->path("unticked.vtk"));
  this->commitScene(this->path("scene.kivo"));
  QVERIFY(QDir().mkpath(this->path("elsewhere")));

  AnsweringSaveDataDialog dialog;
  QStringList directories;
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              // The scene has just been committed and is unticked, so it has to stay where it is,
              // like the third row.
              form.setChecked("ticked", true);
              form.chooseDirectory(this->path("elsewhere"));
              for (const QString& name : QStringList({ "scene", "ticked", "unticked" }))
              {
                directories << form.directory(name)->currentPath();
              }
            });
  const QString folder = QFileInfo(this->Folder->path()).absoluteFilePath();
  QCOMPARE(directories,
           QStringList({ folder, QFileInfo(this->path("elsewhere")).absoluteFilePath(), folder }));
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::saving_data()
{
  // Rows not named here are unticked explicitly, so a case does not depend on what the dialog
  // ticks by itself.
  QTest::addColumn<QStringList>("ticked");
  QTest::addColumn<QList<QMessageBox::StandardButton>>("answers");
  // Empty means that there is no table at all; otherwise a table joins the scene and carries this
  // outcome for its writer.
  QTest::addColumn<QString>("tableOutcome");
  QTest::addColumn<bool>("clearFirstName");
  // False means that the dialog stayed open after Save, and then its error label has to be visible
  // as well.
  QTest::addColumn<bool>("expectedAccepted");
  QTest::addColumn<int>("expectedQuestions");
  // Each entry is name, icon, tool tip and tick, with %F standing for the test folder. It is empty
  // when the dialog was accepted, as there are no rows to read by then.
  QTest::addColumn<QStringList>("expectedRows");
  QTest::addColumn<QStringList>("expectedWritten");

  using B = QMessageBox;
  const QString notOverwritten = "was not saved because user chose not to overwrite existing file";
  // The name is refused before any question is asked, hence none is expected, and first.vtk stays
  // as it was.
  QTest::newRow("an empty file name")
    << QStringList({ "first" }) << QList<B::StandardButton>() << "" << true << false << 0
    << QStringList({ "scene | none |  | unticked",
                     "first | error | Node first not saved, file name is empty. | ticked",
                     "second | none |  | unticked" })
    << QStringList();
  // A No concerns one file. "first" keeps its tick for another try, while "second" is still
  // written and loses its own.
  QTest::newRow("a node file the user keeps")
    << QStringList({ "first", "second" }) << QList<B::StandardButton>({ B::No, B::Yes }) << ""
    << false << false << 2
    << QStringList({ "scene | none |  | unticked",
                     "first | error | Node first " + notOverwritten + ": %F/first.vtk. | ticked",
                     "second | none |  | unticked" })
    << QStringList({ "second.vtk" });
  // The first answer goes to the scene, so its question comes before those of the nodes. Keeping
  // the scene file does not stop the nodes from being saved.
  QTest::newRow("a scene file the user keeps")
    << QStringList({ "scene", "second" }) << QList<B::StandardButton>({ B::No, B::Yes }) << ""
    << false << false << 2
    << QStringList({ "scene | error | Scene file " + notOverwritten + ": %F/scene.kivo. | ticked",
                     "first | none |  | unticked", "second | none |  | unticked" })
    << QStringList({ "second.vtk" });
  QTest::newRow("yes to all replaces every file after one question")
    << QStringList({ "scene", "first", "second" }) << QList<B::StandardButton>({ B::YesToAll })
    << "" << false << true << 1 << QStringList()
    << QStringList({ "first.vtk", "scene.kivo", "second.vtk" });
  QTest::newRow("no to all keeps every file after one question")
    << QStringList({ "scene", "first", "second" }) << QList<B::StandardButton>({ B::NoToAll }) << ""
    << false << false << 1
    << QStringList(
         { "scene | error | Scene file " + notOverwritten + ": %F/scene.kivo. | ticked",
           "first | error | Node first " + notOverwritten + ": %F/first.vtk. | ticked",
           "second | error | Node second " + notOverwritten + ": %F/second.vtk. | ticked" })
    << QStringList();
  // The scene is asked about first but written last. Its Yes is followed by Cancel for "first", so
  // scene.kivo is not written; its row stays ticked and shows no error.
  QTest::newRow("cancel leaves the later rows and the scene")
    << QStringList({ "scene", "first", "second" })
    << QList<B::StandardButton>({ B::Yes, B::Cancel }) << "" << false << false << 2
    << QStringList({ "scene | none |  | ticked",
                     "first | error | Node first " + notOverwritten + ": %F/first.vtk. | ticked",
                     "second | none |  | ticked" })
    << QStringList();
  // The file was written, so the row is unticked, but the user must get to see the message and the
  // dialog therefore does not close.
  QTest::newRow("a warning of the storage node keeps the dialog open")
    << QStringList({ "table" }) << QList<B::StandardButton>({ B::Yes }) << "warn" << false << false
    << 1
    << QStringList({ "scene | none |  | unticked", "first | none |  | unticked",
                     "second | none |  | unticked",
                     "table | warning | Warning: Column types were guessed.\n | unticked" })
    << QStringList({ "table.csv" });
  QTest::newRow("a writer that fails")
    << QStringList({ "table" }) << QList<B::StandardButton>({ B::Yes }) << "fail" << false << false
    << 1
    << QStringList({ "scene | none |  | unticked", "first | none |  | unticked",
                     "second | none |  | unticked",
                     "table | error | Error: Cannot write data file: %F/table.csv.\n | ticked" })
    << QStringList();
}

void qOrvexSaveDataDialogTest::saving()
{
  QFETCH(QStringList, ticked);
  QFETCH(QList<QMessageBox::StandardButton>, answers);
  QFETCH(QString, tableOutcome);
  QFETCH(bool, clearFirstName);
  QFETCH(bool, expectedAccepted);
  QFETCH(int, expectedQuestions);
  QFETCH(QStringList, expectedRows);
  QFETCH(QStringList, expectedWritten);

  const QString folder = QFileInfo(this->Folder->path()).absoluteFilePath();
  QStringList names = { "scene", "first", "second" };
  this->addModel("first", this->path("first.vtk"));
  this->addModel("second", this->path("second.vtk"));
  if (!tableOutcome.isEmpty())
  {
    // Set before the scene is committed, so the attribute is part of the saved scene and not a
    // later change to it.
    this->addTable("table", this->path("table.csv"))
      ->SetAttribute("Test.Outcome", tableOutcome.toUtf8().constData());
    names << "table";
  }
  this->commitScene(this->path("scene.kivo"));
  // The root directory is elsewhere than the scene file: the node saves move it there.
  QVERIFY(QDir().mkpath(this->path("elsewhere")));
  const QByteArray elsewhere = this->path("elsewhere").toUtf8();
  appScene()->SetRootDirectory(elsewhere.constData());
  // What is written replaces a mark.
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  // Overwritten on disk only; the nodes in memory do not notice. After the save, a file still
  // holding "mark" was not written.
  for (const QString& file : files)
  {
    QVERIFY(writeFile(QDir(folder).filePath(file), "mark"));
  }

  AnsweringSaveDataDialog dialog;
  dialog.Answers = answers;
  QStringList rows;
  bool errorLabelShown = false;
  const bool accepted = runDialog(dialog,
                                  [&](QDialog* shown)
                                  {
                                    const Form form(shown);
                                    for (const QString& name : names)
                                    {
                                      // Sets and clears, since the dialog may have ticked rows on
                                      // its own, for instance because of the root directory moved
                                      // above.
                                      form.setChecked(name, ticked.contains(name));
                                    }
                                    if (clearFirstName)
                                    {
                                      form.fileName("first")->setText("");
                                    }
                                    form.clickSave();
                                    // An accepted dialog is already closed, so there is no label
                                    // or row to look at, and rows stays empty as the data expects.
                                    if (!shown->isVisible())
                                    {
                                      return;
                                    }
                                    errorLabelShown = form.child<QLabel>("ErrorLabel")->isVisible();
                                    for (const QString& name : names)
                                    {
                                      rows << QString("%1 | %2 | %3 | %4")
                                                .arg(name, iconKind(form.fileName(name)->icon()),
                                                     form.fileName(name)->toolTip(),
                                                     form.checked(name) ? "ticked" : "unticked");
                                    }
                                  });
  QCOMPARE(accepted, expectedAccepted);
  QCOMPARE(errorLabelShown, !expectedAccepted);
  QCOMPARE(dialog.Asked.size(), expectedQuestions);
  // The list is changed in place and returned. The folder is known only at run time, so the data
  // rows could not contain it.
  QCOMPARE(rows, expectedRows.replaceInStrings("%F", folder));
  QStringList written;
  for (const QString& file : files)
  {
    // Checks the files that were there before the save; the list keeps its order by name, which
    // expectedWritten has to follow.
    if (readFile(QDir(folder).filePath(file)) != "mark")
    {
      written << file;
    }
  }
  QCOMPARE(written, expectedWritten);

  // The nodes were saved with the scene file's folder as root directory, which stays only
  // when the scene was saved.
  for (const QString& root : this->SavedRootDirectories)
  {
    QCOMPARE(QFileInfo(root).absoluteFilePath(), folder);
  }
  const bool sceneSaved = expectedWritten.contains("scene.kivo");
  // With yes to all the scene is written and the root directory becomes the test folder. When
  // "second" alone is saved, it has to be "elsewhere" again.
  QCOMPARE(QByteArray(appScene()->GetRootDirectory()), sceneSaved ? folder.toUtf8() : elsewhere);
}

void qOrvexSaveDataDialogTest::nothingTicked()
{
  this->addModel("first", this->path("first.vtk"));
  this->commitScene(this->path("scene.kivo"));
  // Copied, because the scene may replace the string behind the pointer during the save.
  const QByteArray root = appScene()->GetRootDirectory();

  AnsweringSaveDataDialog dialog;
  const bool accepted = runDialog(dialog,
                                  [&](QDialog* shown)
                                  {
                                    const Form form(shown);
                                    form.setChecked("scene", false);
                                    form.setChecked("first", false);
                                    form.clickSave();
                                  });
  // Save with nothing to do closes the dialog like a successful save: no question, no
  // announcement, and the root directory as before.
  QVERIFY(accepted);
  QVERIFY(dialog.Asked.isEmpty());
  QVERIFY(this->SavedProperties.isEmpty());
  QCOMPARE(QByteArray(appScene()->GetRootDirectory()), root);
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::savedFormatIsPreselected()
{
  this->addVolume("brain", this->path("brain.nrrd"));
  this->commitScene(this->path("scene.kivo"));

  AnsweringSaveDataDialog dialog;
  // scene.kvb does not exist yet, so no question comes up. One would be answered with Cancel here,
  // and the save would fail.
  QVERIFY(runDialog(dialog,
                    [&](QDialog* shown)
                    {
                      const Form form(shown);
                      form.child<QToolButton>("DataBundleButton")->click();
                      form.clickSave();
                    }));
  QVERIFY(QFileInfo(this->path("scene.kvb")).isFile());
  // Read after the save, the format chosen there has become the default that the next run starts
  // from.
  QCOMPARE(ioManager()->defaultSceneFileType(), QString("Kivo Bundle (.kvb)"));

  QString state;
  // The same dialog object runs a second time and has to build its table anew from the scene and
  // the default format.
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              state = QString("%1 | %2 | %3 | %4")
                        .arg(form.formats("scene")->currentText(), form.fileName("scene")->text(),
                             form.checked("scene") ? "ticked" : "unticked",
                             form.hidden("brain") ? "nodes hidden" : "nodes shown");
            });
  QCOMPARE(state, QString("Kivo Bundle (.kvb) | scene.kvb | ticked | nodes hidden"));
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::screenShotOfTheViews_data()
{
  QTest::addColumn<bool>("layoutManager");
  QTest::newRow("views of the layout manager") << true;
  QTest::newRow("no layout manager, no picture") << false;
}

void qOrvexSaveDataDialogTest::screenShotOfTheViews()
{
  QFETCH(bool, layoutManager);
  QWidget viewport;
  viewport.resize(40, 30);
  // Without this the widget would not paint the red of its palette, and the middle pixel checked
  // below would show something else.
  viewport.setAutoFillBackground(true);
  QPalette palette = viewport.palette();
  palette.setColor(QPalette::Window, Qt::red);
  viewport.setPalette(palette);
  // Declared after the viewport it uses, so it is destroyed before it.
  qOrvexLayoutManager manager(&viewport);
  qOrvexApplication* application = qOrvexApplication::application();
  QVERIFY(application);
  // Null stands for an application without views. The save has to succeed in that case too, merely
  // without a picture.
  application->setLayoutManager(layoutManager ? &manager : nullptr);

  this->addModel("first", this->path("first.vtk"));
  AnsweringSaveDataDialog dialog;
  QVERIFY(runDialog(dialog,
                    [&](QDialog* shown)
                    {
                      const Form form(shown);
                      // Leaves the scene as the only row to save, so exactly one announcement is
                      // expected and its properties are those of the scene.
                      form.setChecked("first", false);
                      form.clickSave();
                    }));
  // The application must not keep a pointer to the manager, which is a local variable and ends
  // with this function.
  application->setLayoutManager(nullptr);
  QCOMPARE(this->SavedProperties.size(), 1);
  const qOrvexIO::IOProperties properties = this->SavedProperties.first();
  QCOMPARE(properties.contains("screenShot"), layoutManager);
  if (layoutManager)
  {
    const QImage screenShot = properties.value("screenShot").value<QImage>();
    QCOMPARE(screenShot.size(), QSize(40, 30));
    // The middle of the 40 by 30 picture, away from its edges.
    QCOMPARE(QColor(screenShot.pixel(20, 15)), QColor(Qt::red));
    // The picture is also written as a file of its own, with the scene file's name and the
    // extension png. The scene has no URL here, so that name starts with the date.
    QVERIFY(QFileInfo(this->path(today() + "-Scene.png")).isFile());
  }
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::overwriteQuestion()
{
  AnsweringSaveDataDialog dialog;
  // Turns off the list, so that this call reaches the real box, which the callback then reads and
  // answers.
  dialog.AnswerFromList = false;
  QString title;
  QString text;
  QMessageBox::StandardButtons buttons;
  QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
  qOrvexTestingAnswerNextModal<QMessageBox>(
    [&](QMessageBox* box)
    {
      title = box->windowTitle();
      text = box->text();
      buttons = box->standardButtons();
      // The box gives its default as a button object; this turns it into the value that can be
      // compared.
      defaultButton = box->standardButton(box->defaultButton());
      // Not the default button, so the value returned shows that the click was passed on. No file
      // has to exist, as this method only asks.
      box->button(QMessageBox::NoToAll)->click();
    });
  QWidget parent;
  QCOMPARE(dialog.askOverwrite(&parent, "/data/a.nrrd"), QMessageBox::NoToAll);
  QCOMPARE(title, QString("Saving file..."));
  QCOMPARE(text, QString("The file: /data/a.nrrd already exists. Do you want to replace it ?"));
  QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No |
                      QMessageBox::NoToAll | QMessageBox::Cancel);
  QCOMPARE(defaultButton, QMessageBox::Yes);
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::cancelLeavesTheSceneUnchanged()
{
  // Opening the dialog used to rename files of nodes, mark them modified, leave new storage
  // nodes behind and move the root directory, even when the user then cancelled.
  vtkKivoScalarVolumeNode* volume = this->addVolume("Brain MRI", this->path("brain.nrrd"));
  // The counterpart to the volume: file and node agree in name, so the dialog has nothing to
  // propose and leaves the row unticked.
  this->addModel("same", this->path("same.vtk"));
  this->commitScene(this->path("scene.kivo"));
  // Added after the commit and without a storage node, so the dialog has to find a file name and a
  // format for it from nothing.
  auto* sketch = vtkKivoModelNode::SafeDownCast(appScene()->AddNewNodeByClass("vtkKivoModelNode"));
  sketch->SetName("sketch");
  vtkNew<vtkPolyData> polyData;
  sketch->SetAndObservePolyData(polyData);
  // A root directory that does not exist makes the dialog use another for its rows, which must not
  // be left behind in the scene.
  const QByteArray gone = this->path("gone").toUtf8();
  appScene()->SetRootDirectory(gone.constData());

  // Taken when the preparations are done and before the dialog is made, so any later difference is
  // the dialog's doing.
  const std::string before = sceneXML(appScene());
  const bool sceneModified = appScene()->GetModifiedSinceRead();
  const int storageNodes = appScene()->GetNumberOfNodesByClass("vtkKivoStorageNode");
  QVERIFY(!volume->GetModifiedSinceRead());

  AnsweringSaveDataDialog dialog;
  QStringList rows;
  bool sketchStorageWhileShown = false;
  runDialog(dialog,
            [&](QDialog* shown)
            {
              const Form form(shown);
              // The model writer gave it one while it listed the formats.
              sketchStorageWhileShown = sketch->GetStorageNode() != nullptr;
              for (const QString& name : QStringList({ "Brain MRI", "same", "sketch" }))
              {
                rows << QString("%1 | %2 | %3")
                          .arg(form.fileName(name)->text(), form.status(name),
                               form.checked(name) ? "ticked" : "unticked");
              }
            });
  // A file named otherwise than its node is proposed under the node's name, and ticked.
  QCOMPARE(rows,
           QStringList({ "Brain MRI.nrrd | Modified | ticked", "same.vtk | Not Modified | unticked",
                         "sketch.vtp | Modified | ticked" }));
  QVERIFY(sketchStorageWhileShown);

  // The text covers the nodes with their names, files and references. What it need not show, such
  // as flags and the number of storage nodes, is compared one by one below.
  QCOMPARE(sceneXML(appScene()), before);
  QCOMPARE(QByteArray(appScene()->GetRootDirectory()), gone);
  QCOMPARE(QString::fromUtf8(appScene()->GetURL()), this->path("scene.kivo"));
  QCOMPARE(appScene()->GetNumberOfNodesByClass("vtkKivoStorageNode"), storageNodes);
  QVERIFY(!sketch->GetStorageNode());
  QCOMPARE(QString::fromUtf8(volume->GetStorageNode()->GetFileName()), this->path("brain.nrrd"));
  // The dialog listed this volume as Modified because of the proposed name. That judgement must
  // stay in the dialog and not reach the node.
  QVERIFY(!volume->GetModifiedSinceRead());
  QCOMPARE(appScene()->GetModifiedSinceRead(), sceneModified);
}

//-----------------------------------------------------------------------------
void qOrvexSaveDataDialogTest::forceFileNameExtension_data()
{
  QTest::addColumn<QString>("fileName");
  QTest::addColumn<QString>("extension");
  // False passes a null scene, without which no node and no writer can be looked up.
  QTest::addColumn<bool>("withScene");
  // Empty means the name of the scene file itself. "volume" is replaced by the real ID in the
  // test, because that is not known here.
  QTest::addColumn<QString>("nodeID");
  QTest::addColumn<QString>("expected");

  // Slash and colon are dropped, which gives abc.kivo. The extension .kvb that was asked for is
  // not applied.
  QTest::newRow("no scene: the safe name alone") << "a/b:c.kivo"
                                                 << ".kvb" << false << ""
                                                 << "abc.kivo";
  QTest::newRow("the scene's extension is replaced") << "scene.kivo"
                                                     << ".kvb" << true << ""
                                                     << "scene.kvb";
  // Both .kivo endings are taken off, which leaves scene.kvb, and one .kivo is put back. The .kvb
  // in the middle is treated as part of the name.
  QTest::newRow("a repeated extension goes, another stays") << "scene.kvb.kivo.kivo"
                                                            << ".kivo" << true << ""
                                                            << "scene.kvb.kivo";
  // The writer lists .nii.gz as one extension, so it goes as a whole and leaves brain; taking off
  // .gz alone would have given brain.nii.nrrd.
  QTest::newRow("a node's extensions are its writer's") << "brain.nii.gz"
                                                        << ".nrrd" << true << "volume"
                                                        << "brain.nrrd";
  QTest::newRow("an ID naming no node gives no name")
    << "brain.nrrd"
    << ".nrrd" << true << "vtkKivoScalarVolumeNode999"
    << "";
}

void qOrvexSaveDataDialogTest::forceFileNameExtension()
{
  QFETCH(QString, fileName);
  QFETCH(QString, extension);
  QFETCH(bool, withScene);
  QFETCH(QString, nodeID);
  QFETCH(QString, expected);

  vtkKivoScalarVolumeNode* volume = this->addVolume("brain", this->path("brain.nrrd"));
  if (nodeID == "volume")
  {
    nodeID = QString::fromUtf8(volume->GetID());
  }
  else if (!nodeID.isEmpty())
  {
    // Has to be announced before the call. It also makes the message a requirement, since QTest
    // fails a test whose announced message does not arrive.
    QTest::ignoreMessage(
      QtCriticalMsg, QRegularExpression("forceFileNameExtension.* failed: node not found by ID"));
  }
  QCOMPARE(qOrvexFileNameItemDelegate::forceFileNameExtension(
             fileName, extension, withScene ? appScene() : nullptr, nodeID),
           expected);
}

// Written out because the standard test macros would create a plain Qt application, whereas the
// dialog needs this one with its scene, settings and IO manager.
int main(int argc, char* argv[])
{
  // Declared first and so removed last, after the application that was pointed to it has gone.
  QTemporaryDir home;
  // Set before the application object is made, so that it is in place when the application starts
  // up.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  // The dialog finds the views it pictures through the GUI application; no Python is needed.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::PythonDisabledAttribute);
  qOrvexApplication app(argc, argv);
  auto* manager = new qOrvexIOManager;
  manager->registerIO(new qOrvexTestingVolumeFileReader);
  manager->registerIO(new qOrvexTestingModelFileReader);
  manager->registerIO(new qOrvexSceneReader);
  manager->registerIO(new qOrvexSceneBundleReader);
  // The writers data modules register.
  manager->registerIO(new qOrvexNodeWriter("Volume", "VolumeFile", { "vtkKivoVolumeNode" }, true));
  manager->registerIO(new qOrvexNodeWriter("Model", "ModelFile", { "vtkKivoModelNode" }, true));
  // Stands in the place of a generic table writer, so that saving can choose success, warning or
  // failure for each table.
  manager->registerIO(new OutcomeTableWriter);
  manager->registerIO(new qOrvexSceneWriter);
  // Must come before the tests run: initTestCase connects to this manager, and the helpers fetch
  // it from the application.
  app.setCoreIOManager(manager);
  qOrvexSaveDataDialogTest test;
  // The result is the number of failed tests, so the process ends with zero only when none failed.
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexSaveDataDialogTest.moc"
