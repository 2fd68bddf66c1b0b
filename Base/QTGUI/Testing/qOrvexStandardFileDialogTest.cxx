/*
 * Runs Qt tests of the standard file dialog against the application, scene and IO manager that
 * main() sets up. initTestCase() adds readers and a writer to that one manager for the whole run,
 * so a test that changes a reader's state has to put it back. init() and cleanup() surround each
 * test function or data row with a fresh folder, a cleared scene and known favourites. Tests that
 * open a chooser first arm a helper to answer the next modal dialog, then make the blocking call,
 * and then check what the helper copied out along with the result.
 */
#include "qOrvexStandardFileDialog.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexIOManager.h"
#include "qOrvexSceneWriter.h"
#include "qOrvexTestingModalAnswers.h"
#include "qOrvexTestingReaders.h"

#include "ctkFileDialog.h"

#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoScalarVolumeNode.h"

#include "vtkKivoTestingVolumes.h" // the scene library tests' volume fixtures

#include <vtkCollection.h>
#include <vtkImageData.h>

#include <QCheckBox>
#include <QFileSystemModel>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Gives null when the application's core IO manager is of another class. initTestCase() checks
// this once, and the tests then use the pointer unchecked.
qOrvexIOManager* ioManager()
{
  return qobject_cast<qOrvexIOManager*>(qOrvexCoreApplication::application()->coreIOManager());
}

vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

/// A reader of a file type with chosen name filters that records what it is asked to load
/// and, unless told otherwise, adds a table node per load.
class RecordingReader : public qOrvexFileReader
{
public:
  RecordingReader(const QString& fileType, const QString& description, const QStringList& filters)
    : Type(fileType)
    , Description(description)
    , Filters(filters)
  {
  }
  QString description() const override { return this->Description; }
  qOrvexIO::IOFileType fileType() const override { return this->Type; }
  QStringList extensions() const override { return this->Filters; }
  // Reports success on both paths, so the node list is the only difference between them. That lets
  // loadWithoutNodesIsNoSuccess() show that the dialog looks at the nodes and not just at the
  // returned value.
  bool load(const qOrvexIO::IOProperties& properties) override
  {
    this->Loaded << properties;
    if (!this->AddsNodes)
    {
      // The list is set even when it is empty, so that IDs from an earlier load do not remain on
      // the reader, which is reused.
      this->setLoadedNodes(QStringList());
      return true;
    }
    vtkKivoNode* node = this->kivoScene()->AddNewNodeByClass("vtkKivoTableNode");
    this->setLoadedNodes({ QString::fromUtf8(node->GetID()) });
    return true;
  }

  QString Type;
  QString Description;
  QStringList Filters;
  bool AddsNodes = true;
  QList<qOrvexIO::IOProperties> Loaded;
};

// The comparison with the size catches a short write as well as the -1 of a failed one. The file
// is closed when the local QFile goes out of scope, so its content is on disk before a reader
// opens it.
bool writeText(const QString& path, const QByteArray& text)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(text) == text.size();
}

// Turns the URLs into strings, so that a failed QCOMPARE prints the entries that differ.
QStringList fileNames(const QList<QUrl>& urls)
{
  QStringList names;
  for (const QUrl& url : urls)
  {
    names << url.toString();
  }
  return names;
}
} // namespace

/// The file dialog interface's name filters and the standard file dialog, run with real
/// choosers that a timer answers.
class qOrvexStandardFileDialogTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  // Valid only between init() and cleanup(), as Folder is null outside them.
  QString path(const QString& name) const { return this->Folder->filePath(name); }

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void nameFilters_data();
  void nameFilters();
  void createFileDialog_data();
  void createFileDialog();
  void createFileDialogWithoutObjectName();
  void execWithoutObjectName();

  void volumesLoadThroughTheChooser();
  void optionsEditorSitsUnderTheFileList();
  void cancelledChooserLoadsNothing();
  void chosenFilesReplaceFileName();
  void loadWithoutNodesIsNoSuccess();
  void partlyFailedLoadIsNoSuccess();
  void sceneIsSavedThroughTheChooser();
  void staticChoosers_data();
  void staticChoosers();
  void volumesEntryOnlyWhereTheFolderExists();
};

//-----------------------------------------------------------------------------
void qOrvexStandardFileDialogTest::initTestCase()
{
  // Registration happens once here because the manager outlives the single tests. The two
  // RepeatedFile readers deliberately share the pattern *.x, and the filters mix bare patterns
  // with full "name (patterns)" strings to cover both forms in nameFilters().
  qOrvexIOManager* manager = ioManager();
  QVERIFY(manager);
  manager->registerIO(new RecordingReader("BareFile", "Bare", { "*.a", "*.b" }));
  manager->registerIO(new RecordingReader("FullFile", "Full", { "Full things (*.c *.d)" }));
  manager->registerIO(new RecordingReader("RepeatedFile", "First", { "*.x" }));
  manager->registerIO(new RecordingReader("RepeatedFile", "Second", { "Second (*.x)", "*.y" }));
  manager->registerIO(new RecordingReader("RecordFile", "Record", { "*.rec" }));
  manager->registerIO(new qOrvexSceneWriter);
}

// Qt Test calls this before every data row too, so rows cannot see each other's files. The
// favourites are set again because several tests replace them or edit them through the side bar.
void qOrvexStandardFileDialogTest::init()
{
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  appScene()->Clear(0);
  ioManager()->setFavorites({ QUrl::fromLocalFile(QDir::homePath()) });
}

void qOrvexStandardFileDialogTest::cleanup()
{
  // Qt Test calls the slots without going back to a main event loop in between, so objects given
  // to deleteLater() could linger into the next test. They are destroyed here, before the folder
  // they may still refer to is removed.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  this->Folder.reset();
}

//-----------------------------------------------------------------------------
void qOrvexStandardFileDialogTest::nameFilters_data()
{
  QTest::addColumn<QString>("fileType");
  QTest::addColumn<QStringList>("expected");

  // With no reader there are no patterns to join, which leaves empty parentheses, and no filter of
  // its own follows the All entry.
  QTest::newRow("a file type without reader gives All ()") << "NoFile" << QStringList("All ()");
  QTest::newRow("bare patterns become a filter each")
    << "BareFile" << QStringList({ "All (*.a *.b)", "Bare (*.a)", "Bare (*.b)" });
  // The string already has a name and parentheses, so its patterns are taken out for All while the
  // entry itself is not wrapped in the description "Full" again.
  QTest::newRow("full filters are kept as they are")
    << "FullFile" << QStringList({ "All (*.c *.d)", "Full things (*.c *.d)" });
  // All joins the patterns of both readers without removing duplicates: *.x from First, then *.x
  // and *.y from Second. Second's bare *.y gets its description in front and becomes "Second
  // (*.y)", while its full filter stays unchanged.
  QTest::newRow("a pattern of two readers appears twice in All")
    << "RepeatedFile"
    << QStringList({ "All (*.x *.x *.y)", "First (*.x)", "Second (*.x)", "Second (*.y)" });
}

void qOrvexStandardFileDialogTest::nameFilters()
{
  QFETCH(QString, fileType);
  QFETCH(QStringList, expected);
  QCOMPARE(qOrvexFileDialog::nameFilters(fileType), expected);
}

//-----------------------------------------------------------------------------
void qOrvexStandardFileDialogTest::createFileDialog_data()
{
  // An invalid QVariant in these columns means that the property is left out of the map
  // altogether, which is a different case from passing false.
  QTest::addColumn<QVariant>("multipleFiles");
  QTest::addColumn<QVariant>("fileMode");
  QTest::addColumn<int>("expectedMode");

  QTest::newRow("one file by default") << QVariant() << QVariant() << int(QFileDialog::AnyFile);
  QTest::newRow("several existing files")
    << QVariant(true) << QVariant() << int(QFileDialog::ExistingFiles);
  // 3 is the number of QFileDialog::ExistingFiles. A caller may pass the mode itself instead of a
  // flag, and as a bool any non-zero number reads as true.
  QTest::newRow("the existing-files mode value reads as true")
    << QVariant(3) << QVariant() << int(QFileDialog::ExistingFiles);
  // fileMode is a flag here too: true asks for a directory, although the number 1 would be
  // ExistingFile in Qt's own enumeration.
  QTest::newRow("a directory") << QVariant() << QVariant(true) << int(QFileDialog::Directory);
  QTest::newRow("a directory wins over several files")
    << QVariant(true) << QVariant(true) << int(QFileDialog::Directory);
}

void qOrvexStandardFileDialogTest::createFileDialog()
{
  QFETCH(QVariant, multipleFiles);
  QFETCH(QVariant, fileMode);
  QFETCH(int, expectedMode);

  // History and favourites have to be in the manager before the dialog is created, since the
  // checks below expect to find them in the new dialog without any further call.
  ioManager()->addHistory(this->Folder->path());
  const QList<QUrl> favorites = { QUrl::fromLocalFile(this->Folder->path()) };
  ioManager()->setFavorites(favorites);
  qOrvexIO::IOProperties properties{ { "objectName", "ChooserName" }, { "fileType", "BareFile" } };
  if (multipleFiles.isValid())
  {
    properties["multipleFiles"] = multipleFiles;
  }
  if (fileMode.isValid())
  {
    properties["fileMode"] = fileMode;
  }
  // The dialog is only built and inspected, never executed, so no helper is armed. The caller owns
  // it, hence the scoped pointer.
  QScopedPointer<QFileDialog> dialog(qOrvexStandardFileDialog::createFileDialog(properties));
  QVERIFY(qobject_cast<ctkFileDialog*>(dialog.data()));
  QCOMPARE(dialog->objectName(), QString("ChooserName"));
  QCOMPARE(int(dialog->fileMode()), expectedMode);
  // The option must be on for the directory rows and off for the others, so this one comparison
  // covers both directions.
  QCOMPARE(dialog->testOption(QFileDialog::ShowDirsOnly), expectedMode == QFileDialog::Directory);
  QCOMPARE(dialog->nameFilters(), qOrvexFileDialog::nameFilters("BareFile"));
  QVERIFY(dialog->history().contains(this->Folder->path()));
  QCOMPARE(dialog->sidebarUrls(), favorites);
}

void qOrvexStandardFileDialogTest::createFileDialogWithoutObjectName()
{
  // The expectation has to be registered before the call. Qt Test also fails the test if the
  // announced message never arrives, so this checks the warning as well as silencing it.
  QTest::ignoreMessage(QtWarningMsg,
                       "Impossible to create the ctkFileDialog - No object name has been set");
  QVERIFY(!qOrvexStandardFileDialog::createFileDialog({ { "fileType", "BareFile" } }));
}

void qOrvexStandardFileDialogTest::execWithoutObjectName()
{
  qOrvexStandardFileDialog dialog;
  dialog.setFileType("RecordFile");
  QTest::ignoreMessage(QtWarningMsg,
                       "Impossible to create the ctkFileDialog - No object name has been set");
  // exec() adds a warning of its own after the one from the creation of the chooser. No answering
  // helper is armed, so the call must return before any modal dialog opens or the test would hang.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("exec.* failed: no file chooser"));
  QVERIFY(!dialog.exec());
  QVERIFY(dialog.loadedNodes().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexStandardFileDialogTest::volumesLoadThroughTheChooser()
{
  // Both files get the same voxels and geometry, so the loop below can check the loaded volumes
  // without knowing which one came first.
  vtkSmartPointer<vtkImageData> image = PatternImage(VTK_SHORT, 1);
  vtkSmartPointer<vtkMatrix4x4> geometry = ObliqueIJKToRAS();
  QVERIFY(qOrvexTestingWriteVolume(this->path("head.nrrd"), image, geometry));
  QVERIFY(qOrvexTestingWriteVolume(this->path("knee.nii.gz"), image, geometry));

  QString objectName;
  int fileMode = -1;
  int acceptMode = -1;
  // Armed before openDialog(), which blocks while the chooser is open. The lambda only copies
  // values out: a failing QCOMPARE inside it would return from the lambda and not from the test.
  qOrvexTestingChooseInNextFileDialog({ this->path("head.nrrd"), this->path("knee.nii.gz") },
                                      [&](QFileDialog* dialog)
                                      {
                                        objectName = dialog->objectName();
                                        fileMode = dialog->fileMode();
                                        acceptMode = dialog->acceptMode();
                                      });
  vtkNew<vtkCollection> loadedNodes;
  QVERIFY(ioManager()->openDialog("VolumeFile", qOrvexFileDialog::Read,
                                  { { "multipleFiles", true } }, loadedNodes));
  // No objectName was passed to openDialog(), so this name must have been filled in on the way to
  // the chooser. Without one, creation would fail as in createFileDialogWithoutObjectName().
  QCOMPARE(objectName, QString("AddVolumeFilesDialog"));
  QCOMPARE(fileMode, int(QFileDialog::ExistingFiles));
  QCOMPARE(acceptMode, int(QFileDialog::AcceptOpen));

  QCOMPARE(loadedNodes->GetNumberOfItems(), 2);
  QStringList names;
  for (int i = 0; i < loadedNodes->GetNumberOfItems(); ++i)
  {
    auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(loadedNodes->GetItemAsObject(i));
    // The cast gives null for a node of another class, so this check must come before the volume
    // is used.
    QVERIFY(volume);
    names << volume->GetName();
    QVERIFY(SameVoxels(volume->GetImageData()->GetPointData()->GetScalars(),
                       image->GetPointData()->GetScalars()));
    vtkNew<vtkMatrix4x4> ijkToRAS;
    volume->GetIJKToRASMatrix(ijkToRAS);
    // The matrix has been through a file header in two different formats, so it is compared with a
    // tolerance and not for exact equality.
    QVERIFY(Near(ijkToRAS, geometry, 1e-4));
  }
  // Sorting makes the check independent of the load order. For knee.nii.gz the node name is
  // "knee", so both parts of the suffix have to be dropped.
  names.sort();
  QCOMPARE(names, QStringList({ "head", "knee" }));
}

void qOrvexStandardFileDialogTest::optionsEditorSitsUnderTheFileList()
{
  QVERIFY(qOrvexTestingWriteVolume(this->path("labels.nrrd"), PatternImage(VTK_SHORT, 1),
                                   ObliqueIJKToRAS()));

  bool disabledWithoutFile = false;
  bool enabledWithFile = false;
  QString label;
  // This lambda runs inside exec() and does by hand what the choosing helper does elsewhere,
  // because it has to look at the accept button before and after the selection and tick an option
  // in between.
  qOrvexTestingAnswerNextModal<QFileDialog>(
    [&](QFileDialog* dialog)
    {
      auto* chooser = qobject_cast<ctkFileDialog*>(dialog);
      QWidget* options = chooser ? chooser->bottomWidget() : nullptr;
      if (options)
      {
        for (QLabel* text : chooser->findChildren<QLabel*>())
        {
          // Appending instead of assigning also counts the labels: one match gives "Options:", two
          // would give "Options:Options:", and none leaves the string empty. The comparison after
          // exec() therefore passes for exactly one label.
          label += text->text() == "Options:" ? text->text() : QString();
        }
        // Read before a file is selected, as the selection below is what should enable the button.
        disabledWithoutFile = !chooser->acceptButton()->isEnabled();
        // The ticked box must reach the reader along with the file name. The proof is the class of
        // the loaded node, checked at the end of the test.
        options->findChild<QCheckBox*>("LabelMapCheckBox")->setChecked(true);
        chooser->setDirectory(this->Folder->path());
        // The chooser selects a file in its list only once its model has listed the folder,
        // which a loaded machine delays.
        const QString file = this->path("labels.nrrd");
        auto* model = chooser->findChild<QFileSystemModel*>();
        QTest::qWaitFor([model, file]() { return model && model->index(file).isValid(); }, 20000);
        chooser->selectFile(file);
        // qWaitFor() keeps processing events, so the chooser can react to the selection. It
        // returns as soon as the button is enabled, or false after 20 seconds.
        enabledWithFile =
          QTest::qWaitFor([chooser]() { return chooser->acceptButton()->isEnabled(); }, 20000);
        QTest::mouseClick(chooser->acceptButton(), Qt::LeftButton);
      }
      // A chooser that was accepted is hidden by now. If the options were missing or the click had
      // no effect, it is still open and exec() would never return, so it is rejected and the test
      // fails on the result instead.
      if (dialog->isVisible())
      {
        dialog->reject();
      }
    });
  qOrvexStandardFileDialog dialog;
  dialog.setFileType("VolumeFile");
  QVERIFY(dialog.exec({ { "objectName", "VolumeChooser" } }));
  QCOMPARE(label, QString("Options:"));
  QVERIFY(disabledWithoutFile);
  QVERIFY(enabledWithFile);
  QCOMPARE(dialog.loadedNodes().size(), 1);
  QVERIFY(vtkKivoLabelMapVolumeNode::SafeDownCast(
    appScene()->GetNodeByID(dialog.loadedNodes().first().toStdString())));
}

void qOrvexStandardFileDialogTest::cancelledChooserLoadsNothing()
{
  const QList<QUrl> edited = { QUrl::fromLocalFile(this->Folder->path()) };
  // The helper changes the side bar before it cancels, as a user might, so the edit can only reach
  // the manager through the cancelled path.
  qOrvexTestingCancelNextFileDialog([&](QFileDialog* dialog) { dialog->setSidebarUrls(edited); });
  const int nodesBefore = appScene()->GetNumberOfNodes();
  qOrvexStandardFileDialog dialog;
  dialog.setFileType("RecordFile");
  QVERIFY(!dialog.exec({ { "objectName", "RecordChooser" } }));
  QVERIFY(dialog.loadedNodes().isEmpty());
  QCOMPARE(appScene()->GetNumberOfNodes(), nodesBefore);
  // The side bar as the user left it is kept, cancelled or not.
  QCOMPARE(ioManager()->favorites(), edited);
}

void qOrvexStandardFileDialogTest::chosenFilesReplaceFileName()
{
  // The reader is looked up by its description "Record", not by its file type "RecordFile". The
  // static_cast relies on initTestCase() having registered a RecordingReader under that
  // description.
  auto* reader = static_cast<RecordingReader*>(ioManager()->reader("Record"));
  // Other tests load through the same reader, so old records are dropped to make the count of one
  // below meaningful.
  reader->Loaded.clear();
  QVERIFY(writeText(this->path("one.rec"), "1"));
  qOrvexTestingChooseInNextFileDialog({ this->path("one.rec") });
  qOrvexStandardFileDialog dialog;
  dialog.setFileType("RecordFile");
  // The caller's fileName must give way to the chosen path, while unrelated properties such as
  // custom have to reach the reader unchanged.
  QVERIFY(dialog.exec(
    { { "objectName", "RecordChooser" }, { "fileName", "/elsewhere.rec" }, { "custom", 7 } }));
  QCOMPARE(reader->Loaded.size(), 1);
  const qOrvexIO::IOProperties loaded = reader->Loaded.first();
  QCOMPARE(loaded.value("fileName").toString(), this->path("one.rec"));
  QCOMPARE(loaded.value("custom").toInt(), 7);
  QCOMPARE(loaded.value("objectName").toString(), QString("RecordChooser"));
  QCOMPARE(dialog.loadedNodes().size(), 1);
}

void qOrvexStandardFileDialogTest::loadWithoutNodesIsNoSuccess()
{
  auto* reader = static_cast<RecordingReader*>(ioManager()->reader("Record"));
  reader->AddsNodes = false;
  QVERIFY(writeText(this->path("empty.rec"), "1"));
  qOrvexTestingChooseInNextFileDialog({ this->path("empty.rec") });
  qOrvexStandardFileDialog dialog;
  dialog.setFileType("RecordFile");
  const bool success = dialog.exec({ { "objectName", "RecordChooser" } });
  // Put back before the first check, because a failing QVERIFY leaves the function at once and the
  // reader would then add no nodes in later tests.
  reader->AddsNodes = true;
  QVERIFY(!success);
  QVERIFY(dialog.loadedNodes().isEmpty());
}

// A load in which one of the files failed was reported as a success because the other file
// made nodes.
void qOrvexStandardFileDialogTest::partlyFailedLoadIsNoSuccess()
{
  QVERIFY(qOrvexTestingWriteVolume(this->path("good.nrrd"), PatternImage(VTK_SHORT, 1),
                                   ObliqueIJKToRAS()));
  // The first line looks like an NRRD file but no usable header follows, so the reader is picked
  // by the suffix and the failure comes from the load itself.
  QVERIFY(writeText(this->path("bad.nrrd"), "NRRD0004\nno header\n"));
  qOrvexTestingChooseInNextFileDialog({ this->path("bad.nrrd"), this->path("good.nrrd") });
  qOrvexStandardFileDialog dialog;
  dialog.setFileType("VolumeFile");
  QVERIFY(!dialog.exec({ { "objectName", "VolumeChooser" }, { "multipleFiles", true } }));
  // The overall result is false, yet the volume that did load is still listed, so a caller must
  // not take false to mean that the scene is unchanged.
  QCOMPARE(dialog.loadedNodes().size(), 1);
  QCOMPARE(QString(appScene()->GetNodeByID(dialog.loadedNodes().first().toStdString())->GetName()),
           QString("good"));
}

void qOrvexStandardFileDialogTest::sceneIsSavedThroughTheChooser()
{
  // The node's name serves as a marker that is searched for in the saved file at the end.
  appScene()->AddNewNodeByClass("vtkKivoTableNode", "Measurements");
  const QString fileName = this->path("saved.kivo");
  QString preselected;
  int acceptMode = -1;
  // The text of the name field is copied before the helper enters its own choice, so it still
  // shows what defaultFileName had put there. "fileNameEdit" is the object name of that field in
  // Qt's widget-based file dialog.
  qOrvexTestingChooseInNextFileDialog({ fileName },
                                      [&](QFileDialog* dialog)
                                      {
                                        preselected =
                                          dialog->findChild<QLineEdit*>("fileNameEdit")->text();
                                        acceptMode = dialog->acceptMode();
                                      });
  QVERIFY(ioManager()->openDialog("SceneFile", qOrvexFileDialog::Write,
                                  { { "defaultFileName", this->path("proposed.kivo") } }));
  QCOMPARE(acceptMode, int(QFileDialog::AcceptSave));
  // defaultFileName was a full path, but the field shows only its last part. The scene is then
  // written to the chosen saved.kivo and not to the proposed name.
  QCOMPARE(preselected, QString("proposed.kivo"));
  QFile saved(fileName);
  QVERIFY(saved.open(QIODevice::ReadOnly));
  QVERIFY(saved.readAll().contains("Measurements"));
}

//-----------------------------------------------------------------------------
void qOrvexStandardFileDialogTest::staticChoosers_data()
{
  QTest::addColumn<bool>("directory");
  QTest::addColumn<bool>("accept");

  QTest::newRow("files chosen") << false << true;
  QTest::newRow("file chooser cancelled") << false << false;
  QTest::newRow("directory chosen") << true << true;
  QTest::newRow("directory chooser cancelled") << true << false;
}

void qOrvexStandardFileDialogTest::staticChoosers()
{
  QFETCH(bool, directory);
  QFETCH(bool, accept);

  QVERIFY(writeText(this->path("a.txt"), "a"));
  QVERIFY(writeText(this->path("b.txt"), "b"));
  // The two files are listed in alphabetical order, because the result is sorted before it is
  // compared with this list.
  const QStringList chosen = directory ? QStringList(this->Folder->path())
                                       : QStringList({ this->path("a.txt"), this->path("b.txt") });
  QString objectName;
  int fileMode = -1;
  QStringList nameFilters;
  // Shared by both ways of answering, so that the cancelled rows check the set-up of the chooser
  // as well.
  const auto inspect = [&](QFileDialog* dialog)
  {
    objectName = dialog->objectName();
    fileMode = dialog->fileMode();
    nameFilters = dialog->nameFilters();
  };
  if (accept)
  {
    qOrvexTestingChooseInNextFileDialog(chosen, inspect);
  }
  else
  {
    qOrvexTestingCancelNextFileDialog(inspect);
  }

  if (directory)
  {
    const QString result = qOrvexStandardFileDialog::getExistingDirectory();
    QCOMPARE(objectName, QString("getExistingDirectory"));
    QCOMPARE(fileMode, int(QFileDialog::Directory));
    // A cancelled directory chooser must give a null string, which is stricter than an empty one.
    // An accepted one must not.
    QCOMPARE(result.isNull(), !accept);
    if (accept)
    {
      // Compared as QDir, so that a difference in spelling such as a trailing slash does not
      // matter.
      QCOMPARE(QDir(result), QDir(this->Folder->path()));
    }
  }
  else
  {
    // Despite its singular name the function returns a list and lets the user choose several
    // files. A cancelled chooser gives an empty list.
    QStringList result = qOrvexStandardFileDialog::getOpenFileName();
    QCOMPARE(objectName, QString("getOpenFileName"));
    QCOMPARE(fileMode, int(QFileDialog::ExistingFiles));
    result.sort();
    QCOMPARE(result, accept ? chosen : QStringList());
  }
  // Without a file type the chooser has none of the readers' filters.
  QVERIFY(!nameFilters.join(" ").contains("All ("));
}

// The "/Volumes" place was added to every side bar, disabled where the folder is missing, and
// then written into the favourites.
void qOrvexStandardFileDialogTest::volumesEntryOnlyWhereTheFolderExists()
{
  const QUrl volumes = QUrl::fromLocalFile("/Volumes");
  const QList<QUrl> favorites = { QUrl::fromLocalFile(this->Folder->path()) };
  ioManager()->setFavorites(favorites);
  QList<QUrl> sideBar;
  qOrvexTestingCancelNextFileDialog([&](QFileDialog* dialog) { sideBar = dialog->sidebarUrls(); });
  qOrvexStandardFileDialog::getOpenFileName();
  // The expected value depends on the machine: true where /Volumes is a folder, as on macOS, and
  // false elsewhere.
  QCOMPARE(sideBar.contains(volumes), QFileInfo("/Volumes").isDir());
  // Holds on both kinds of machine: even where the entry is shown in the side bar, closing the
  // chooser must not add it to the stored favourites.
  QCOMPARE(fileNames(ioManager()->favorites()), fileNames(favorites));
}

int main(int argc, char* argv[])
{
  // Declared before the application, so it is destroyed after it and the folder exists for the
  // application's whole life. The variable is set before the constructor runs, so that the
  // application already finds it there.
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  // A main() of its own takes the place of QTEST_MAIN, because the tests need this application
  // class with a GUI IO manager set. The volume reader registered here serves the VolumeFile
  // tests.
  auto* manager = new qOrvexIOManager;
  manager->registerIO(new qOrvexTestingVolumeFileReader);
  manager->registerIO(new qOrvexTestingModelFileReader);
  app.setCoreIOManager(manager);
  qOrvexStandardFileDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexStandardFileDialogTest.moc"
