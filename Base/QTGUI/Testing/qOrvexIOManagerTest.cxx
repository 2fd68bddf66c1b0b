/*
 * Drives the GUI IO manager of a live application through dialogs, loads, drops, favourites and
 * screenshots, and checks what a user or caller would see. Before each test init() installs a
 * fresh manager and registers a fake reader and a model reader on it; tests then add fake dialogs
 * that record how they were used. The fake reader runs inside a load, so it can photograph the
 * progress dialog that is gone once the load returns. Managers, user settings, the scene and the
 * module manager belong to one application shared by all tests, so leftovers must be flushed and
 * the declared test order matters.
 */
#include "qOrvexIOManager.h"

#include "qOrvexAbstractCoreModule.h"
#include "qOrvexCoreApplication.h"
#include "qOrvexFileReader.h"
#include "qOrvexModuleFactoryManager.h"
#include "qOrvexModuleManager.h"
#include "qOrvexStandardFileDialog.h"
#include "qOrvexTestingModalAnswers.h"
#include "qOrvexTestingReaders.h"

#include "halvaneWarningCollector.h"

#include "ctkAbstractFactory.h"
#include "ctkMessageBox.h"
#include "ctkScreenshotDialog.h"

#include "vtkKivoModelNode.h"

#include <vtkCollection.h>

#include <QInputDialog>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{
// Looks the manager up on each call, because recreateManager() replaces it; a pointer kept across
// that call would refer to the old one. The cast gives null when the application holds no manager
// or one of another type.
qOrvexIOManager* ioManager()
{
  return qobject_cast<qOrvexIOManager*>(qOrvexCoreApplication::application()->coreIOManager());
}

vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

QSettings* settings()
{
  return qOrvexCoreApplication::application()->userSettings();
}

/// A new IO manager for the application; the previous one is gone (its favourites written)
/// before \a betweenManagers runs and the new one reads them.
void recreateManager(const std::function<void()>& betweenManagers = {})
{
  // The old manager has to go first: it writes its favourites on the way out, and the new one
  // reads the settings when it arrives. Setting the new one directly would leave no moment in
  // between for the callback to change what is read.
  qOrvexCoreApplication::application()->setCoreIOManager(nullptr);
  if (betweenManagers)
  {
    betweenManagers();
  }
  qOrvexCoreApplication::application()->setCoreIOManager(new qOrvexIOManager);
}

/// What a load saw of the progress dialog.
struct ProgressSnapshot
{
  // Only compared with other snapshots or with null, since the dialog may be destroyed by the time
  // a test looks at it.
  QProgressDialog* Dialog = nullptr;
  // A load that does not find exactly one progress dialog leaves -2 here and in Maximum, a number
  // that no test expects.
  int Value = -2;
  int Maximum = -2;
  QString Label;
  QString Title;
  QString CancelText;
  bool WindowModal = false;
};

/// "ProgressFile" reader: records the progress dialog at each load and the values its bar
/// takes afterwards, adds "nodes" table nodes, clicks Cancel when "cancel" is set and loads
/// the file "nested" through the IO manager first.
class ProgressReader : public qOrvexFileReader
{
public:
  QString description() const override { return "Progress"; }
  qOrvexIO::IOFileType fileType() const override { return "ProgressFile"; }
  QStringList extensions() const override { return { "*" }; }
  double canLoadFileConfidence(const QString&) const override { return 1.0; }
  // Takes its snapshot before anything else, so an outer load is recorded ahead of the load nested
  // in it. The file itself is never opened, which lets tests pass names that do not exist.
  bool load(const qOrvexIO::IOProperties& properties) override
  {
    ProgressSnapshot snapshot;
    QList<QProgressDialog*> dialogs = qOrvexTestingTopLevelWidgets<QProgressDialog>();
    // With no dialog, or with two, the snapshot keeps its defaults and its null Dialog. A nested
    // load that opened a second dialog would therefore show up as a failed comparison.
    if (dialogs.size() == 1)
    {
      QProgressDialog* dialog = dialogs.first();
      snapshot.Dialog = dialog;
      snapshot.Value = dialog->value();
      snapshot.Maximum = dialog->maximum();
      snapshot.Label = dialog->labelText();
      snapshot.Title = dialog->windowTitle();
      // A dialog without a Cancel button gives null here and an empty CancelText, which is how the
      // single-file test recognises it.
      QPushButton* cancel = dialog->findChild<QPushButton*>();
      snapshot.CancelText = cancel ? cancel->text() : QString();
      snapshot.WindowModal = dialog->windowModality() == Qt::WindowModal;
      // Loads of one list share a dialog, and a second connection would record each value twice.
      // Followed is a QPointer that turns null when the dialog dies, so a later dialog is followed
      // again even at the same address.
      if (this->Followed != dialog)
      {
        this->Followed = dialog;
        // Connected from inside the first load, so the value set before that load, such as 25, is
        // not in Values; the list begins with the next change. The lambda captures this reader,
        // which must outlive the progress bar.
        QObject::connect(dialog->findChild<QProgressBar*>(), &QProgressBar::valueChanged,
                         [this](int value) { this->Values << value; });
      }
      if (cancel && properties.value("cancel").toBool())
      {
        // The click only asks for cancellation. This load carries on and still adds its nodes, so
        // the file that cancels counts as loaded.
        cancel->click();
      }
    }
    this->Snapshots << snapshot;
    // The nested load runs while the outer one is still in progress, before the outer file has
    // added its own nodes.
    if (properties.contains("nested"))
    {
      ioManager()->loadNodes("ProgressFile", { { "fileName", properties.value("nested") } });
    }
    QStringList nodeIDs;
    // An entry without "nodes" adds one node, as the nested load does, because its properties hold
    // nothing but a file name.
    for (int i = 0; i < properties.value("nodes", 1).toInt(); ++i)
    {
      nodeIDs << appScene()->AddNewNodeByClass("vtkKivoTableNode")->GetID();
    }
    // The IDs reported here are what the tests expect to find as nodes in the caller's collection
    // after the load.
    this->setLoadedNodes(nodeIDs);
    return true;
  }

  // One entry per load, in the order in which the loads began.
  QList<ProgressSnapshot> Snapshots;
  // Values taken by the bar across all loads, in order. The bar signals only real changes, so
  // setting the same value twice leaves one entry.
  QList<int> Values;
  QPointer<QProgressDialog> Followed;
};

/// A registered dialog of a file type, action and description that counts its runs, keeps
/// the properties of the last one, and takes dropped URLs ending in its suffix.
class TestDialog : public qOrvexFileDialog
{
public:
  TestDialog(const QString& fileType, qOrvexFileDialog::IOAction action,
             const QString& description = QString(), const QString& suffix = QString())
    : Type(fileType)
    , Action(action)
    , Description(description)
    , Suffix(suffix)
  {
  }
  qOrvexIO::IOFileType fileType() const override { return this->Type; }
  QString description() const override { return this->Description; }
  qOrvexFileDialog::IOAction action() const override { return this->Action; }
  // Returns success at once without showing anything, so a test that opens this dialog never waits
  // for a user.
  bool exec(const qOrvexIO::IOProperties& properties) override
  {
    ++this->Runs;
    // Stays true once set, so a single run during a drop is remembered even if later runs come
    // after it.
    this->RanDuringDrop = this->RanDuringDrop || DropRunning;
    this->Properties = properties;
    return true;
  }
  QStringList loadedNodes() const override { return this->NodeIDs; }
  bool isMimeDataAccepted(const QMimeData* mimeData) const override
  {
    // One matching URL is enough to accept the whole drop. With the suffix ".nrrd",
    // "/data/head.nrrd" matches and "/data/notes.txt" does not. A dialog made without a suffix
    // accepts nothing.
    for (const QUrl& url : mimeData->urls())
    {
      if (!this->Suffix.isEmpty() && url.path().endsWith(this->Suffix))
      {
        return true;
      }
    }
    return false;
  }
  void dropEvent(QDropEvent* event) override
  {
    // Counted before the data is checked, so Drops tells whether the manager handed the event
    // over, not whether it was accepted.
    ++this->Drops;
    if (this->isMimeDataAccepted(event->mimeData()))
    {
      event->acceptProposedAction();
    }
  }

  QString Type;
  qOrvexFileDialog::IOAction Action;
  QString Description;
  QString Suffix;
  // Filled in by a test to choose which nodes the dialog claims to have loaded; the IDs need not
  // exist in the scene.
  QStringList NodeIDs;
  int Runs = 0;
  int Drops = 0;
  bool RanDuringDrop = false;
  qOrvexIO::IOProperties Properties;
  // Raised by a test around its call to the manager's dropEvent(). It is static, so all dialogs
  // see it without being told one by one.
  static inline bool DropRunning = false;
};

/// An "Annotations" module whose screenshot dialog only counts its openings.
class AnnotationsModule : public qOrvexAbstractCoreModule
{
  Q_OBJECT
public:
  QString title() const override { return "Annotations"; }
  int ScreenshotDialogs = 0;

public Q_SLOTS:
  // Being a slot makes this callable by name through the meta-object, without the caller knowing
  // the class.
  void showScreenshotDialog() { ++this->ScreenshotDialogs; }

protected:
  void setup() override {}
  // The module has neither widget nor logic, so loading it needs nothing beyond the object itself.
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override { return nullptr; }
  vtkKivoAbstractLogic* createLogic() override { return nullptr; }
};

// Offers the module through the usual factory path, so the module manager can find it by name as
// it would a real one. The item has nothing to load from disk and creates the module on request.
class AnnotationsFactory : public ctkAbstractFactory<qOrvexAbstractCoreModule>
{
  class Item : public ctkAbstractFactoryItem<qOrvexAbstractCoreModule>
  {
  public:
    bool load() override { return true; }
    qOrvexAbstractCoreModule* instanciator() override { return new AnnotationsModule; }
  };

public:
  void registerItems() override
  {
    // This key is the name by which the test later loads and looks up the module.
    this->registerItem("Annotations",
                       QSharedPointer<ctkAbstractFactoryItem<qOrvexAbstractCoreModule>>(new Item));
  }
};

// Builds the file URLs that a file browser would put into a drag. The paths need not exist, since
// the fake dialogs look at the name only.
QList<QUrl> localUrls(const QStringList& paths)
{
  QList<QUrl> urls;
  for (const QString& path : paths)
  {
    urls << QUrl::fromLocalFile(path);
  }
  return urls;
}
} // namespace

/// The GUI IO manager: its dialog registry, progress, result box, drops, favourites and the
/// screenshot dialog.
class qOrvexIOManagerTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  // Set again by each init(), which registers it with the current manager. Tests that replace the
  // manager themselves do not use it afterwards.
  ProgressReader* Reader = nullptr;

  // Describes files that the fake reader will pretend to load. With count 3 and nodes 2 the names
  // are file0, file1 and file2, each adding two nodes. Each entry carries its own file type, as
  // the list form of loadNodes() takes no separate one.
  QList<qOrvexIO::IOProperties> progressFiles(int count, int nodes) const
  {
    QList<qOrvexIO::IOProperties> files;
    for (int i = 0; i < count; ++i)
    {
      files << qOrvexIO::IOProperties{ { "fileType", "ProgressFile" },
                                       { "fileName", QString("file%1").arg(i) },
                                       { "nodes", nodes } };
    }
    return files;
  }

private Q_SLOTS:
  // Qt Test calls init() before and cleanup() after each test function, and for data-driven tests
  // around each row, so every row starts with a new manager.
  void init();
  void cleanup();

  void openedDialogs_data();
  void openedDialogs();
  void unregisteredTypeRunsATemporaryStandardDialog();
  void registrationReplacesTheDialogOfTheSameTypeAndAction();

  void singleFileProgress_data();
  void singleFileProgress();
  void listProgress();
  void cancelLeavesTheRestUnloaded();
  void nestedLoadOnlySetsItsLabel();

  void resultBox_data();
  void resultBox();
  void noResultBoxInTestingMode();

  void dropAcceptedByOneDialogRunsAfterTheDrop();
  void dropOfferedToTwoDialogsAsksForAReader_data();
  void dropOfferedToTwoDialogsAsksForAReader();

  void emptySettingsGiveTheHomeFolder();
  void favoritesSurviveTheManager();
  void favoritesStoredAsUrlsAreRead();

  void screenshotDialogWithoutAnnotationsModule();
  void screenshotDialogOfTheAnnotationsModule();
};

//-----------------------------------------------------------------------------
void qOrvexIOManagerTest::init()
{
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  // The scene belongs to the application and keeps the nodes of the previous test until it is
  // cleared.
  appScene()->Clear(0);
  recreateManager();
  this->Reader = new ProgressReader;
  // Registration goes to the manager the application holds at this moment, so it has to follow
  // recreateManager().
  ioManager()->registerIO(this->Reader);
  ioManager()->registerIO(new qOrvexTestingModelFileReader);
}

void qOrvexIOManagerTest::cleanup()
{
  // No event loop runs between tests, so objects given to deleteLater() would linger as top-level
  // widgets and be counted by the next test. The null receiver delivers the pending deletions of
  // all objects.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  this->Folder.reset();
}

//-----------------------------------------------------------------------------
void qOrvexIOManagerTest::openedDialogs_data()
{
  // The slot is given with its parentheses because the test looks it up by signature first and
  // then calls it by its bare name.
  QTest::addColumn<QString>("slot");
  QTest::addColumn<QString>("fileType");
  QTest::addColumn<int>("action");
  QTest::addColumn<QVariantMap>("expected");

  QTest::newRow("AddNoFileDialog") << "openAddDataDialog()"
                                   << "NoFile" << int(qOrvexFileDialog::Read)
                                   << QVariantMap{ { "objectName", "AddNoFileDialog" } };
  QTest::newRow("AddVolumeFilesDialog")
    << "openAddVolumesDialog()"
    << "VolumeFile" << int(qOrvexFileDialog::Read)
    << QVariantMap{ { "objectName", "AddVolumeFilesDialog" }, { "multipleFiles", true } };
  // Differs from the row above in the object name and in lacking "multipleFiles"; both open the
  // same registered dialog.
  QTest::newRow("AddVolumeFileDialog") << "openAddVolumeDialog()"
                                       << "VolumeFile" << int(qOrvexFileDialog::Read)
                                       << QVariantMap{ { "objectName", "AddVolumeFileDialog" } };
  QTest::newRow("SaveNoFileDialog") << "openSaveDataDialog()"
                                    << "NoFile" << int(qOrvexFileDialog::Write)
                                    << QVariantMap{ { "objectName", "SaveNoFileDialog" } };
  QTest::newRow("AddSceneFileDialog")
    << "openAddSceneDialog()"
    << "SceneFile" << int(qOrvexFileDialog::Read)
    << QVariantMap{ { "objectName", "AddSceneFileDialog" }, { "clear", false } };
  // Loading and adding a scene share one dialog and one object name; only "clear" tells them
  // apart.
  QTest::newRow("AddSceneFileDialog replacing the scene")
    << "openLoadSceneDialog()"
    << "SceneFile" << int(qOrvexFileDialog::Read)
    << QVariantMap{ { "objectName", "AddSceneFileDialog" }, { "clear", true } };
  QTest::newRow("AddMarkupsFiducialsDialog")
    << "openAddMarkupsDialog()"
    << "MarkupsFiducials" << int(qOrvexFileDialog::Read)
    << QVariantMap{ { "objectName", "AddMarkupsFiducialsDialog" } };
}

void qOrvexIOManagerTest::openedDialogs()
{
  QFETCH(QString, slot);
  QFETCH(QString, fileType);
  QFETCH(int, action);
  QFETCH(QVariantMap, expected);

  auto* dialog = new TestDialog(fileType, qOrvexFileDialog::IOAction(action));
  ioManager()->registerDialog(dialog);
  // A dialog of the other action of the same type is not the one opened.
  auto* other = new TestDialog(fileType, qOrvexFileDialog::IOAction(1 - action));
  // The type is the same and 1 - action swaps Read and Write, which relies on the two values being
  // 0 and 1. Only the action can then decide which dialog is opened.
  ioManager()->registerDialog(other);
  // indexOfSlot() gives -1 for a method that exists but is not a slot, so this fails if one is
  // turned into a plain method.
  QVERIFY(ioManager()->metaObject()->indexOfSlot(slot.toLatin1()) >= 0);
  // invokeMethod() wants the name alone: "openAddDataDialog()" becomes "openAddDataDialog".
  const QByteArray name = slot.left(slot.indexOf('(')).toLatin1();
  bool result = false;
  // This only tells that the call was made; what the slot itself returned arrives in result and is
  // checked separately.
  QVERIFY(QMetaObject::invokeMethod(ioManager(), name, Q_RETURN_ARG(bool, result)));
  QVERIFY(result);
  QCOMPARE(dialog->Runs, 1);
  QCOMPARE(other->Runs, 0);
  // Compares the whole map, so an additional property fails the test just as a missing one does.
  QCOMPARE(dialog->Properties, expected);
}

void qOrvexIOManagerTest::unregisteredTypeRunsATemporaryStandardDialog()
{
  // This has to be a real file, because the model reader registered in init() loads it.
  const QString fileName = this->Folder->filePath("point.vtp");
  QVERIFY(qOrvexTestingWriteModel(fileName, { { 0, 0, 0 } }));

  QString objectName;
  QList<qOrvexStandardFileDialog*> standardDialogs;
  // Arranged before openDialog(), which does not return until the file dialog is answered. The
  // callback runs while that dialog is open, the only time its name and the temporary object can
  // be seen.
  qOrvexTestingChooseInNextFileDialog({ fileName },
                                      [&](QFileDialog* dialog)
                                      {
                                        objectName = dialog->objectName();
                                        standardDialogs =
                                          ioManager()->findChildren<qOrvexStandardFileDialog*>();
                                      });
  vtkNew<vtkCollection> loadedNodes;
  QVERIFY(ioManager()->openDialog("ModelFile", qOrvexFileDialog::Read, {}, loadedNodes));
  QCOMPARE(objectName, QString("AddModelFileDialog"));
  QCOMPARE(standardDialogs.size(), 1);
  // The dialog seen during the run is no longer a child of the manager when openDialog() returns.
  // The pointers collected earlier may be stale by now, so only their number is used.
  QCOMPARE(ioManager()->findChildren<qOrvexStandardFileDialog*>().size(), 0);
  QCOMPARE(loadedNodes->GetNumberOfItems(), 1);
  QVERIFY(vtkKivoModelNode::SafeDownCast(loadedNodes->GetItemAsObject(0)));
}

void qOrvexIOManagerTest::registrationReplacesTheDialogOfTheSameTypeAndAction()
{
  QVERIFY(!ioManager()->isDialogRegistered("VolumeFile", qOrvexFileDialog::Read));
  // Held by QPointer, so that the test can see the moment of deletion without touching a dead
  // object.
  QPointer<TestDialog> first = new TestDialog("VolumeFile", qOrvexFileDialog::Read);
  ioManager()->registerDialog(first);
  // Registration makes the manager the parent, and with that the owner, of the dialog.
  QCOMPARE(first->parent(), ioManager());
  QVERIFY(ioManager()->isDialogRegistered("VolumeFile", qOrvexFileDialog::Read));
  QVERIFY(!ioManager()->isDialogRegistered("VolumeFile", qOrvexFileDialog::Write));

  QPointer<TestDialog> second = new TestDialog("VolumeFile", qOrvexFileDialog::Read);
  ioManager()->registerDialog(second);
  QVERIFY(first); // deleted later, not at once
  // Delivers the postponed deletion now, instead of waiting for an event loop that this test does
  // not run.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(!first);
  QVERIFY(ioManager()->isDialogRegistered("VolumeFile", qOrvexFileDialog::Read));

  // The same dialog again stays registered once and alive.
  ioManager()->registerDialog(second);
  // If registering the same dialog counted as replacing it, its deletion would be carried out here
  // and the next check would fail.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(second);
  QVERIFY(ioManager()->openAddVolumeDialog());
  QCOMPARE(second->Runs, 1);

  // Loaded node IDs that name no scene node are left out of the caller's collection.
  vtkKivoNode* node = appScene()->AddNewNodeByClass("vtkKivoTableNode");
  // The first ID names nothing and the second a real node, so one item is expected and no null
  // entry in place of the other.
  second->NodeIDs = QStringList({ "vtkKivoNoSuchNode1", node->GetID() });
  vtkNew<vtkCollection> loadedNodes;
  QVERIFY(ioManager()->openDialog("VolumeFile", qOrvexFileDialog::Read, {}, loadedNodes));
  QCOMPARE(loadedNodes->GetNumberOfItems(), 1);
  // The cast gives both sides the same pointer type, which QCOMPARE needs.
  QCOMPARE(loadedNodes->GetItemAsObject(0), static_cast<vtkObject*>(node));
}

//-----------------------------------------------------------------------------
void qOrvexIOManagerTest::singleFileProgress_data()
{
  QTest::addColumn<bool>("asList");
  QTest::addColumn<int>("nodes");
  QTest::addColumn<int>("valueAtLoad");
  QTest::addColumn<QList<int>>("values");

  // The value is 25 when the reader starts; three nodes take it to 26, 27 and 28, and the end of
  // the load jumps to 100.
  QTest::newRow("one step per added node") << false << 3 << 25 << QList<int>({ 26, 27, 28, 100 });
  QList<int> capped;
  // Eighty steps from 25 would reach 105. The bar stops at 99 instead, giving the 74 values from
  // 26 to 99, and 100 is kept for the end.
  for (int value = 26; value <= 99; ++value)
  {
    capped << value;
  }
  QTest::newRow("never beyond 99 before the end") << false << 80 << 25 << (capped << 100);
  // A list starts at 0 rather than 25. Three nodes give 1, 2 and 3, one more step follows, and
  // then the bar jumps to 100.
  QTest::newRow("a list of one file") << true << 3 << 0 << QList<int>({ 1, 2, 3, 4, 100 });
}

void qOrvexIOManagerTest::singleFileProgress()
{
  QFETCH(bool, asList);
  QFETCH(int, nodes);
  QFETCH(int, valueAtLoad);
  QFETCH(QList<int>, values);

  const QList<qOrvexIO::IOProperties> files = this->progressFiles(1, nodes);
  vtkNew<vtkCollection> loadedNodes;
  // Both forms load the same entry, so the differences between rows come from the form and the
  // node count alone.
  QVERIFY(asList ? ioManager()->loadNodes(files, loadedNodes)
                 : ioManager()->loadNodes("ProgressFile", files.first(), loadedNodes));
  QCOMPARE(loadedNodes->GetNumberOfItems(), nodes);
  QCOMPARE(this->Reader->Snapshots.size(), 1);
  const ProgressSnapshot snapshot = this->Reader->Snapshots.first();
  // Null would mean that the reader saw no progress dialog, or more than one.
  QVERIFY(snapshot.Dialog);
  QCOMPARE(snapshot.Value, valueAtLoad);
  QCOMPARE(snapshot.Maximum, 100);
  QCOMPARE(snapshot.CancelText, QString()); // no Cancel button
  QCOMPARE(snapshot.Title, QString("Loading ..."));
  QCOMPARE(snapshot.Label, QString("Loading file file0 ..."));
  QVERIFY(snapshot.WindowModal);
  QCOMPARE(this->Reader->Values, values);
  // The dialog must be gone as soon as the load returns, without help from posted events in this
  // test.
  QVERIFY(qOrvexTestingTopLevelWidgets<QProgressDialog>().isEmpty());
}

void qOrvexIOManagerTest::listProgress()
{
  // Two nodes per file make six in all, so counting nodes instead of files would show in the
  // recorded values.
  QVERIFY(ioManager()->loadNodes(this->progressFiles(3, 2)));
  const QList<ProgressSnapshot> snapshots = this->Reader->Snapshots;
  QCOMPARE(snapshots.size(), 3);
  for (int i = 0; i < 3; ++i)
  {
    QCOMPARE(snapshots[i].Dialog, snapshots[0].Dialog);
    // The value at the start of a load is the number of files already finished: 0, 1 and 2.
    QCOMPARE(snapshots[i].Value, i);
    // A list of several files is scaled by its length, not to the 100 of a single file.
    QCOMPARE(snapshots[i].Maximum, 3);
    QCOMPARE(snapshots[i].CancelText, QString("Cancel"));
    QCOMPARE(snapshots[i].Label, QString("Loading file file%1 ...").arg(i));
  }
  // One step per file (not per node), at most 2 before the end.
  QCOMPARE(this->Reader->Values, QList<int>({ 1, 2, 3 }));
  QVERIFY(qOrvexTestingTopLevelWidgets<QProgressDialog>().isEmpty());
}

void qOrvexIOManagerTest::cancelLeavesTheRestUnloaded()
{
  QList<qOrvexIO::IOProperties> files = this->progressFiles(3, 1);
  // Only the first entry cancels, while it is being loaded; the other two are plain.
  files[0]["cancel"] = true;
  vtkNew<vtkCollection> loadedNodes;
  // Cancelling makes the whole call fail, even though one file was loaded before it stopped.
  QVERIFY(!ioManager()->loadNodes(files, loadedNodes));
  QCOMPARE(this->Reader->Snapshots.size(), 1);
  // The node of the file that was loading at the click still reaches the caller, so a false result
  // does not mean an empty collection.
  QCOMPARE(loadedNodes->GetNumberOfItems(), 1);
  QVERIFY(qOrvexTestingTopLevelWidgets<QProgressDialog>().isEmpty());
}

void qOrvexIOManagerTest::nestedLoadOnlySetsItsLabel()
{
  QList<qOrvexIO::IOProperties> files = this->progressFiles(2, 1);
  // The first file loads "inner" from within its own load, so the snapshots come in the order
  // file0, inner, file1.
  files[0]["nested"] = "inner";
  QVERIFY(ioManager()->loadNodes(files));
  const QList<ProgressSnapshot> snapshots = this->Reader->Snapshots;
  QCOMPARE(snapshots.size(), 3);
  QCOMPARE(snapshots[1].Label, QString("Loading file inner ..."));
  // Still the value of the list with no file finished; a single load on its own would show 25
  // here.
  QCOMPARE(snapshots[1].Value, 0);
  QCOMPARE(snapshots[1].Dialog, snapshots[0].Dialog);
  // The nested load neither set 25 nor closed the list's dialog.
  QCOMPARE(snapshots[2].Dialog, snapshots[0].Dialog);
  // One file of the list is finished. The nested file has not been counted as a step of its own.
  QCOMPARE(snapshots[2].Value, 1);
  QCOMPARE(snapshots[2].Label, QString("Loading file file1 ..."));
}

//-----------------------------------------------------------------------------
void qOrvexIOManagerTest::resultBox_data()
{
  QTest::addColumn<bool>("success");
  QTest::addColumn<bool>("withCollection");
  // Zero means that no message is added. In the same way an empty title stands for the cases in
  // which no box may appear.
  QTest::addColumn<int>("messageType");
  QTest::addColumn<QString>("title");
  QTest::addColumn<int>("icon");
  QTest::addColumn<QString>("text");

  const QString failed = "Error occurred while loading the selected files.\n";
  const QString reported =
    "The selected files were loaded successfully but errors or warnings were reported.\n";
  // Used when there are messages to show as details; without them the text points to the log
  // alone.
  const QString details =
    "Click 'Show details' button and check the application log for more information.";
  const QString log = "Check the application log for more information.";
  QTest::newRow("failure without messages")
    << false << false << 0 << "Adding data failed" << int(QMessageBox::Critical) << failed + log;
  QTest::newRow("failure with an error")
    << false << true << int(vtkCommand::ErrorEvent) << "Adding data failed"
    << int(QMessageBox::Critical) << failed + details;
  QTest::newRow("success with a warning")
    << true << true << int(vtkCommand::WarningEvent) << "Adding data succeeded"
    << int(QMessageBox::Information) << reported + details;
  QTest::newRow("success with an error")
    << true << true << int(vtkCommand::ErrorEvent) << "Adding data succeeded"
    << int(QMessageBox::Information) << reported + details;
  // The collection is not empty here, but plain information is no reason to interrupt the user
  // after a successful load.
  QTest::newRow("success with information only: no box")
    << true << true << int(vtkCommand::MessageEvent) << QString() << 0 << QString();
  QTest::newRow("success without messages: no box")
    << true << false << 0 << QString() << 0 << QString();
}

void qOrvexIOManagerTest::resultBox()
{
  QFETCH(bool, success);
  QFETCH(bool, withCollection);
  QFETCH(int, messageType);
  QFETCH(QString, title);
  QFETCH(int, icon);
  QFETCH(QString, text);

  vtkNew<vtkKivoMessageCollection> messages;
  if (messageType)
  {
    messages->AddMessage(messageType, "voxel spacing is zero");
  }
  // The box answers at once, as if Ok were clicked; it waits for its deletion.
  ctkMessageBox::setAutoAnswer(QMessageBox::Ok);
  // Has to exist before the call, as it gathers the warnings issued during its lifetime.
  halvaneWarningCollector warnings;
  qOrvexIOManager::showLoadNodesResultDialog(success, withCollection ? messages.Get() : nullptr);
  // The automatic answer is shared by all boxes. It is cleared before the first check, because a
  // failing check leaves the function and would carry the setting into later tests.
  ctkMessageBox::clearAutoAnswer();

  const QList<ctkMessageBox*> boxes = qOrvexTestingTopLevelWidgets<ctkMessageBox>();
  QCOMPARE(boxes.size(), title.isEmpty() ? 0 : 1);
  if (!title.isEmpty())
  {
    ctkMessageBox* box = boxes.first();
    QCOMPARE(box->windowTitle(), title);
    QCOMPARE(int(box->icon()), icon);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->detailedText().contains("voxel spacing is zero"), withCollection);
  }
  // The log gets one warning holding the messages whenever a box has messages to show. A failure
  // without a collection shows its box but logs nothing here.
  QCOMPARE(warnings.warnings().size(), !title.isEmpty() && withCollection ? 1 : 0);
  if (!warnings.warnings().isEmpty())
  {
    // The expected text spells out the full signature, spacing included, so it has to be kept in
    // step with the method's declaration.
    QVERIFY(warnings.warnings().first().startsWith(
      "static void qOrvexIOManager::showLoadNodesResultDialog(bool, vtkKivoMessageCollection *) "
      "Errors occurred while loading nodes: "));
    QVERIFY(warnings.warnings().first().contains("voxel spacing is zero"));
  }
  // Carries out the pending deletion of the answered box; none may be left over after that.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QVERIFY(qOrvexTestingTopLevelWidgets<ctkMessageBox>().isEmpty());
}

void qOrvexIOManagerTest::noResultBoxInTestingMode()
{
  vtkNew<vtkKivoMessageCollection> messages;
  // An error message is given because it would bring up a box for a success as well as for a
  // failure outside testing mode.
  messages->AddMessage(vtkCommand::ErrorEvent, "unreadable header");
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, true);
  // Without the automatic answer a box would wait for a user.
  qOrvexIOManager::showLoadNodesResultDialog(false, messages);
  qOrvexIOManager::showLoadNodesResultDialog(true, messages);
  // Restored before the check, so that a failure cannot leave testing mode on for the tests that
  // expect a box.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, false);
  QVERIFY(qOrvexTestingTopLevelWidgets<ctkMessageBox>().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexIOManagerTest::dropAcceptedByOneDialogRunsAfterTheDrop()
{
  // Each of the other two dialogs misses on one point: anyData has another suffix, and saving has
  // the right suffix but writes. Only volumes may get the drop.
  auto* volumes = new TestDialog("VolumeFile", qOrvexFileDialog::Read, "Volumes", ".nrrd");
  auto* anyData = new TestDialog("NoFile", qOrvexFileDialog::Read, "Any data", ".zip");
  auto* saving = new TestDialog("VolumeFile", qOrvexFileDialog::Write, "Save volumes", ".nrrd");
  ioManager()->registerDialog(volumes);
  ioManager()->registerDialog(anyData);
  ioManager()->registerDialog(saving);

  QMimeData other;
  // No dialog takes ".txt", so the drag must be refused when it enters.
  other.setUrls(localUrls({ "/data/notes.txt" }));
  QDragEnterEvent refused(QPoint(), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
  ioManager()->dragEnterEvent(&refused);
  QVERIFY(!refused.isAccepted());

  QMimeData mimeData;
  mimeData.setUrls(localUrls({ "/data/head.nrrd" }));
  QDragEnterEvent enter(QPoint(), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
  ioManager()->dragEnterEvent(&enter);
  QVERIFY(enter.isAccepted());

  QDropEvent drop(QPointF(), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
  // Marks the time spent inside the manager's dropEvent(), so a dialog run from there would record
  // it.
  TestDialog::DropRunning = true;
  ioManager()->dropEvent(&drop);
  TestDialog::DropRunning = false;
  QVERIFY(drop.isAccepted());
  QCOMPARE(volumes->Drops, 1);
  QCOMPARE(anyData->Drops, 0);
  QCOMPARE(saving->Drops, 0);
  // Nothing has run when the drop returns; the run is left for the event loop, so the drag source
  // need not wait for a dialog.
  QCOMPARE(volumes->Runs, 0);
  // Keeps processing events until the postponed run has happened or the time is up.
  QTRY_COMPARE(volumes->Runs, 1);
  QVERIFY(!volumes->RanDuringDrop);
  // The dropped files reach the dialog through its own dropEvent(), not through the properties of
  // the run.
  QVERIFY(volumes->Properties.isEmpty());
  QCOMPARE(anyData->Runs, 0);
}

void qOrvexIOManagerTest::dropOfferedToTwoDialogsAsksForAReader_data()
{
  QTest::addColumn<QString>("choice");
  QTest::addColumn<int>("volumeRuns");
  QTest::addColumn<int>("anyDataRuns");

  QTest::newRow("the specific reader chosen") << "Volumes" << 1 << 0;
  QTest::newRow("the generic dialog chosen") << "Any data" << 0 << 1;
  // An empty choice tells the handler to reject the question instead of answering it.
  QTest::newRow("cancelled") << QString() << 0 << 0;
}

void qOrvexIOManagerTest::dropOfferedToTwoDialogsAsksForAReader()
{
  QFETCH(QString, choice);
  QFETCH(int, volumeRuns);
  QFETCH(int, anyDataRuns);

  // The generic dialog is registered last, so it comes first in the list of dialogs.
  auto* volumes = new TestDialog("VolumeFile", qOrvexFileDialog::Read, "Volumes", ".nrrd");
  // Both dialogs read and both accept ".nrrd", so the manager cannot decide alone and has to ask.
  auto* anyData = new TestDialog("NoFile", qOrvexFileDialog::Read, "Any data", ".nrrd");
  ioManager()->registerDialog(volumes);
  ioManager()->registerDialog(anyData);

  QString title;
  QString label;
  QStringList items;
  QString current;
  // Starts as true so that the later check fails if the question never appeared and the handler
  // did not run.
  bool editable = true;
  // Arranged before the drop, since dropEvent() does not return until the question is answered.
  // The handler writes to locals of this function by reference.
  qOrvexTestingAnswerNextModal<QInputDialog>(
    [&](QInputDialog* dialog)
    {
      title = dialog->windowTitle();
      label = dialog->labelText();
      items = dialog->comboBoxItems();
      current = dialog->textValue();
      editable = dialog->isComboBoxEditable();
      if (choice.isEmpty())
      {
        dialog->reject();
        return;
      }
      dialog->setTextValue(choice);
      dialog->accept();
    });
  QMimeData mimeData;
  mimeData.setUrls(localUrls({ "/data/head.nrrd" }));
  QDropEvent drop(QPointF(), Qt::CopyAction, &mimeData, Qt::LeftButton, Qt::NoModifier);
  ioManager()->dropEvent(&drop);
  QCOMPARE(title, QString("Select a reader"));
  QCOMPARE(label, QString("Select a reader to use for your data:"));
  // The generic dialog is offered last although it leads the list of dialogs, which leaves the
  // specific reader as the preselected answer.
  QCOMPARE(items, QStringList({ "Volumes", "Any data" }));
  QCOMPARE(current, QString("Volumes"));
  QVERIFY(!editable);
  // Cancelling leaves the drop unaccepted, so its source learns that nothing was taken.
  QCOMPARE(drop.isAccepted(), !choice.isEmpty());

  QTRY_COMPARE(volumes->Runs, volumeRuns);
  QTRY_COMPARE(anyData->Runs, anyDataRuns);
}

//-----------------------------------------------------------------------------
void qOrvexIOManagerTest::emptySettingsGiveTheHomeFolder()
{
  // Removed between the two managers because the outgoing one writes its favourites; a removal
  // before that would be undone.
  recreateManager([]() { settings()->remove("ioManager/favoritesPaths"); });
  QCOMPARE(ioManager()->favorites(), QList<QUrl>({ QUrl::fromLocalFile(QDir::homePath()) }));
}

// Favourites were stored as URL text made relative to the application home as if it were a
// path, which left URLs of folders under home absolute and read relative paths back as URLs
// without scheme.
void qOrvexIOManagerTest::favoritesSurviveTheManager()
{
  const QString home = qOrvexCoreApplication::application()->orvexHome();
  QVERIFY(QDir(home).mkpath("Data/Scans"));
  // One favourite for each stored form. The folder under home becomes the relative "Data/Scans",
  // the temporary folder outside it stays an absolute path, and "file:", which has no path, stays
  // URL text.
  const QList<QUrl> favorites = { QUrl::fromLocalFile(home + "/Data/Scans"),
                                  QUrl::fromLocalFile(this->Folder->path()), QUrl("file:") };
  ioManager()->setFavorites(favorites);
  recreateManager();
  // By now the first manager has written the settings and the second has read them, so this checks
  // the stored text and the next line its reading.
  QCOMPARE(settings()->value("ioManager/favoritesPaths").toStringList(),
           QStringList({ "Data/Scans", this->Folder->path(), "file:" }));
  QCOMPARE(ioManager()->favorites(), favorites);
}

void qOrvexIOManagerTest::favoritesStoredAsUrlsAreRead()
{
  const QString home = qOrvexCoreApplication::application()->orvexHome();
  recreateManager(
    []()
    {
      // Covers the three forms a reader of the settings must accept: a file URL, a path relative
      // to home, so "Data" becomes home + "/Data", and an absolute path, here with a space.
      settings()->setValue("ioManager/favoritesPaths",
                           QStringList({ "file:///srv/data", "Data", "/srv/other folder" }));
    });
  QCOMPARE(ioManager()->favorites(),
           QList<QUrl>({ QUrl::fromLocalFile("/srv/data"), QUrl::fromLocalFile(home + "/Data"),
                         QUrl::fromLocalFile("/srv/other folder") }));
}

//-----------------------------------------------------------------------------
void qOrvexIOManagerTest::screenshotDialogWithoutAnnotationsModule()
{
  const char* warning = "qOrvexIOManager::openScreenshotDialog: Unable to get Annotations module "
                        "(annotations), using the CTK screen shot dialog.";
  // Qt Test fails the function if an announced message does not arrive, so this also checks that
  // the warning is given.
  QTest::ignoreMessage(QtWarningMsg, warning);
  ioManager()->openScreenshotDialog();
  QList<ctkScreenshotDialog*> dialogs = qOrvexTestingTopLevelWidgets<ctkScreenshotDialog>();
  QCOMPARE(dialogs.size(), 1);
  // The call has returned with the dialog still open, so the dialog does not block its caller.
  QVERIFY(dialogs.first()->isVisible());
  // Without a GUI application there is no layout to grab.
  QVERIFY(!dialogs.first()->widgetToGrab());

  dialogs.first()->hide();
  // Each announcement covers one message, and the second opening warns again.
  QTest::ignoreMessage(QtWarningMsg, warning);
  ioManager()->openScreenshotDialog();
  // The same pointer is expected: the hidden dialog is shown again instead of a second one being
  // made.
  QCOMPARE(qOrvexTestingTopLevelWidgets<ctkScreenshotDialog>(), dialogs);
  QVERIFY(dialogs.first()->isVisible());

  // The manager owns the fallback dialog.
  recreateManager();
  QVERIFY(qOrvexTestingTopLevelWidgets<ctkScreenshotDialog>().isEmpty());
}

void qOrvexIOManagerTest::screenshotDialogOfTheAnnotationsModule()
{
  qOrvexModuleFactoryManager* factoryManager =
    qOrvexCoreApplication::application()->moduleManager()->factoryManager();
  // The order matters: the factory has to be known before its modules can be registered, and they
  // have to be registered before they are instantiated and loaded. Nothing here takes the module
  // out again, so the test that needs it absent is declared earlier.
  factoryManager->registerFactory(new AnnotationsFactory);
  factoryManager->registerModules();
  factoryManager->instantiateModules();
  QVERIFY(factoryManager->loadModule("Annotations"));
  auto* module = qobject_cast<AnnotationsModule*>(
    qOrvexCoreApplication::application()->moduleManager()->module("Annotations"));
  QVERIFY(module);

  halvaneWarningCollector warnings;
  ioManager()->openScreenshotDialog();
  QCOMPARE(module->ScreenshotDialogs, 1);
  // With the module present the fallback dialog must not be made at all.
  QVERIFY(qOrvexTestingTopLevelWidgets<ctkScreenshotDialog>().isEmpty());
  QVERIFY(warnings.warnings().isEmpty());

  // No scene views module here: only the warning.
  ioManager()->openSceneViewsDialog();
  // Compares the whole list, so this must be the only warning since the collector was created.
  // That is why the screenshot part is checked for silence first.
  QCOMPARE(warnings.warnings(), QStringList("qOrvexIOManager::openSceneViewsDialog: Unable to get "
                                            "at the SceneViews module (sceneviews)."));
}

int main(int argc, char* argv[])
{
  // Declared before the application so that it is destroyed after it, keeping the folder in place
  // for the application's whole life.
  QTemporaryDir home;
  // Set before the application is constructed, so that it is in the environment from the start and
  // the tests create folders in a temporary home.
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  qOrvexIOManagerTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexIOManagerTest.moc"
