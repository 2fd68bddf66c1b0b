/*
 * Writes small model files into a temporary folder, runs the add-models dialog on them and checks
 * which nodes reach the scene. The dialog and its file choosers block while open, so each test
 * arms its answers first: runDialog() arms the action for the dialog, and that action arms the
 * chooser's answer before it clicks a button. Afterwards models() turns the loaded node IDs into
 * short texts to compare. The tests share the application, its scene, its IO manager and its
 * testing attribute, so init() resets the scene and the attribute, and the test that swaps the
 * manager puts a reader back.
 */
#include "qOrvexModelsDialog.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexIOManager.h"
#include "qOrvexTestingModalAnswers.h"
#include "qOrvexTestingReaders.h"

#include "ctkMessageBox.h"

#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace
{
vtkKivoScene* appScene()
{
  return qOrvexCoreApplication::application()->kivoScene();
}

/// A GUI IO manager for the application, with the model reader or without any reader.
void useNewManager(bool withModelReader)
{
  // The reader is registered before the application gets the manager, so a dialog created
  // afterwards finds the reader in place.
  auto* manager = new qOrvexIOManager;
  if (withModelReader)
  {
    manager->registerIO(new qOrvexTestingModelFileReader);
  }
  qOrvexCoreApplication::application()->setCoreIOManager(manager);
}

QDialog* dialogWindow()
{
  // The window is looked up by object name among the top-level widgets. The result is null when
  // there is none, and the button helpers use it directly, so a qOrvexModelsDialog must exist
  // before they are called. With several dialogs alive, the first one found would be used.
  return qOrvexTestingTopLevelWidgets<QDialog>("qOrvexModelsDialog").value(0);
}

QToolButton* fileButton()
{
  return dialogWindow()->findChild<QToolButton*>("AddModelToolButton");
}

QToolButton* folderButton()
{
  return dialogWindow()->findChild<QToolButton*>("AddModelDirectoryToolButton");
}

/// Runs the dialog; once it shows, \a whileOpen acts as the user. A dialog still open then is
/// closed.
bool runDialog(qOrvexModelsDialog& dialog, const qOrvexIO::IOProperties& properties,
               const std::function<void(QDialog*)>& whileOpen)
{
  // This must come before exec(), which does not return until the dialog closes. The action is
  // captured by value, so the handler keeps its own copy.
  qOrvexTestingAnswerNextModal<QDialog>(
    [whileOpen](QDialog* window)
    {
      whileOpen(window);
      // A successful choice has already closed the dialog by now, but a cancelled chooser leaves
      // it open. Rejecting it then lets exec() return, with false, where the test would otherwise
      // hang.
      if (window->isVisible())
      {
        window->reject();
      }
    });
  return dialog.exec(properties);
}

/// Names and point counts of the nodes, "<name>:<points>".
QStringList models(const QStringList& nodeIDs)
{
  QStringList texts;
  for (const QString& nodeID : nodeIDs)
  {
    // The cast gives null for an ID that is no longer in the scene as well as for a node of
    // another class. Both become "not a model", so the comparison fails with a readable text and
    // nothing is dereferenced.
    auto* model = vtkKivoModelNode::SafeDownCast(appScene()->GetNodeByID(nodeID.toStdString()));
    texts
      << (model
            ? QString("%1:%2").arg(model->GetName()).arg(model->GetPolyData()->GetNumberOfPoints())
            : QString("not a model"));
  }
  return texts;
}
} // namespace

/// The add-models dialog, run for real with its choosers answered by timers.
class qOrvexModelsDialogTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Folder;
  QString path(const QString& name) const { return this->Folder->filePath(name); }
  /// A model of \a points points in the file.
  bool writeModel(const QString& name, int points)
  {
    // Names may contain a subfolder: for "models/sub/e.vtk" the folders models and sub are created
    // first.
    QDir().mkpath(QFileInfo(this->path(name)).absolutePath());
    QList<QList<double>> coordinates;
    for (int i = 0; i < points; ++i)
    {
      // The points lie along the first axis, so 3 points give (0,0,0), (1,0,0) and (2,0,0). Tests
      // give files different counts to tell them apart after loading.
      coordinates << QList<double>({ double(i), 0.0, 0.0 });
    }
    return qOrvexTestingWriteModel(this->path(name), coordinates);
  }

private Q_SLOTS:
  void init();
  void cleanup();

  void formAndDefaults();
  void filesThenFolderLoadsOnlyTheFolder();
  void folderWithoutModels();
  void callerFileNameIsReplaced();
  void closingTheDialogLoadsNothing();
  void fileChooserFilters_data();
  void fileChooserFilters();
  void failedFilesAreReported_data();
  void failedFilesAreReported();
};

//-----------------------------------------------------------------------------
void qOrvexModelsDialogTest::init()
{
  // Each test and each data row gets an empty folder of its own, so files written by one cannot be
  // picked up by another.
  this->Folder.reset(new QTemporaryDir);
  QVERIFY(this->Folder->isValid());
  // The scene belongs to the application and outlives each test. Without this, the node counts
  // below would include models from earlier tests.
  appScene()->Clear(0);
  // The tests that look for result boxes turn this attribute off again in their own body, after
  // init() has run.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, true);
  // Result boxes answer at once, as if Ok were clicked, and stay until the clean-up.
  ctkMessageBox::setAutoAnswer(QMessageBox::Ok);
}

void qOrvexModelsDialogTest::cleanup()
{
  ctkMessageBox::clearAutoAnswer();
  // Objects waiting for deleteLater() are deleted now instead of at some later event loop.
  // Otherwise a box left by one data row could still be found among the top-level widgets in the
  // next row.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  this->Folder.reset();
}

//-----------------------------------------------------------------------------
void qOrvexModelsDialogTest::formAndDefaults()
{
  qOrvexModelsDialog dialog;
  QCOMPARE(dialog.fileType(), QString("ModelFile"));
  QCOMPARE(dialog.description(), QString("Models"));
  QCOMPARE(dialog.action(), qOrvexFileDialog::Read);
  QVERIFY(dialog.loadedNodes().isEmpty());
  QMimeData mimeData;
  mimeData.setUrls({ QUrl::fromLocalFile(this->path("a.vtk")) });
  // Even a local file with a model suffix is refused, while the model reader is registered.
  QVERIFY(!dialog.isMimeDataAccepted(&mimeData));

  // The window exists as soon as the dialog object is built, so the form can be checked without
  // running it.
  QDialog* window = dialogWindow();
  QVERIFY(window);
  QVERIFY(!window->parent());
  QCOMPARE(window->windowTitle(), QString("Add a 3D model"));
  QCOMPARE(window->size(), QSize(321, 119));
  QCOMPARE(fileButton()->text(), QString("Add Model file(s)"));
  QCOMPARE(folderButton()->text(), QString("Add Model directory"));
  for (QToolButton* button : { fileButton(), folderButton() })
  {
    QVERIFY(!button->icon().isNull());
    QCOMPARE(button->iconSize(), QSize(128, 128));
    QCOMPARE(button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
  }
}

//-----------------------------------------------------------------------------
void qOrvexModelsDialogTest::filesThenFolderLoadsOnlyTheFolder()
{
  QVERIFY(this->writeModel("files/a.vtk", 3));
  QVERIFY(this->writeModel("files/b.vtk", 4));
  QVERIFY(this->writeModel("models/c.vtk", 1));
  // The upper-case suffix checks that a folder's files are matched without regard to case. The
  // file in sub and the text file below must both be left out.
  QVERIFY(this->writeModel("models/d.VTP", 2));
  QVERIFY(this->writeModel("models/sub/e.vtk", 5));
  QFile notes(this->path("models/notes.txt"));
  QVERIFY(notes.open(QIODevice::WriteOnly));
  notes.close();

  qOrvexModelsDialog dialog;
  QString fileCaption;
  QVERIFY(runDialog(dialog, {},
                    [&](QDialog*)
                    {
                      // The answer is armed before the click, because the click opens the chooser
                      // and returns only after it has closed.
                      qOrvexTestingChooseInNextFileDialog(
                        { this->path("files/a.vtk"), this->path("files/b.vtk") },
                        [&](QFileDialog* chooser) { fileCaption = chooser->windowTitle(); });
                      fileButton()->click();
                    }));
  QCOMPARE(fileCaption, QString("Select Model file(s)"));
  QCOMPARE(models(dialog.loadedNodes()), QStringList({ "a:3", "b:4" }));

  // A cancelled chooser leaves the dialog open; the folder then replaces the earlier files.
  bool openAfterCancel = false;
  QString folderCaption;
  QVERIFY(runDialog(dialog, {},
                    [&](QDialog* window)
                    {
                      qOrvexTestingCancelNextFileDialog();
                      fileButton()->click();
                      // This is read before the folder is chosen, since that choice closes the
                      // dialog and would hide the effect of the cancel.
                      openAfterCancel = window->isVisible();
                      qOrvexTestingChooseInNextFileDialog(
                        { this->path("models") },
                        [&](QFileDialog* chooser) { folderCaption = chooser->windowTitle(); });
                      folderButton()->click();
                    }));
  QVERIFY(openAfterCancel);
  QCOMPARE(folderCaption, QString("Select a Model directory"));
  QCOMPARE(models(dialog.loadedNodes()), QStringList({ "c:1", "d:2" }));
  // The first run added a and b, the second c and d, which makes 4. Had the second run loaded the
  // earlier files again, there would be 6.
  QCOMPARE(appScene()->GetNumberOfNodesByClass("vtkKivoModelNode"), 4);
}

//-----------------------------------------------------------------------------
void qOrvexModelsDialogTest::folderWithoutModels()
{
  // With the attribute left on, finding no box at the end would say less, because the test that
  // expects boxes also runs with it off.
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, false);
  QVERIFY(QDir(this->Folder->path()).mkpath("empty/sub"));
  // The only model lies one level below the chosen folder, so a search that went into subfolders
  // would load it and make the run succeed.
  QVERIFY(this->writeModel("empty/sub/deeper.vtk", 1));
  qOrvexModelsDialog dialog;
  bool closed = false;
  QVERIFY(!runDialog(dialog, {},
                     [&](QDialog* window)
                     {
                       qOrvexTestingChooseInNextFileDialog({ this->path("empty") });
                       folderButton()->click();
                       // This is read before runDialog() gets to reject the window, so it proves
                       // that the dialog closed by itself although nothing was loaded.
                       closed = !window->isVisible();
                     }));
  QVERIFY(closed);
  QVERIFY(dialog.loadedNodes().isEmpty());
  QCOMPARE(appScene()->GetNumberOfNodesByClass("vtkKivoModelNode"), 0);
  QVERIFY(qOrvexTestingTopLevelWidgets<ctkMessageBox>().isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexModelsDialogTest::callerFileNameIsReplaced()
{
  QVERIFY(this->writeModel("a.vtk", 3));
  QVERIFY(this->writeModel("b.vtk", 4));
  qOrvexModelsDialog dialog;
  // The caller's file does not exist, and the run still succeeds because the two chosen files take
  // its place. The other property is kept and applies to both files, so the second node gets a
  // suffix to keep the names apart: Custom, then Custom_1.
  QVERIFY(
    runDialog(dialog, { { "fileName", this->path("nowhere.vtk") }, { "name", "Custom" } },
              [&](QDialog*)
              {
                qOrvexTestingChooseInNextFileDialog({ this->path("a.vtk"), this->path("b.vtk") });
                fileButton()->click();
              }));
  QCOMPARE(models(dialog.loadedNodes()), QStringList({ "Custom:3", "Custom_1:4" }));
}

//-----------------------------------------------------------------------------
void qOrvexModelsDialogTest::closingTheDialogLoadsNothing()
{
  QVERIFY(this->writeModel("a.vtk", 3));
  qOrvexModelsDialog dialog;
  QVERIFY(runDialog(dialog, {},
                    [&](QDialog*)
                    {
                      qOrvexTestingChooseInNextFileDialog({ this->path("a.vtk") });
                      fileButton()->click();
                    }));
  QCOMPARE(dialog.loadedNodes().size(), 1);
  // The earlier choice is kept, but closing loads nothing and forgets the last load.
  QVERIFY(!runDialog(dialog, {}, [](QDialog*) {}));
  QVERIFY(dialog.loadedNodes().isEmpty());
  // The one node left is from the first run: closing the dialog empties its list of loaded nodes
  // but removes nothing from the scene.
  QCOMPARE(appScene()->GetNumberOfNodesByClass("vtkKivoModelNode"), 1);
}

//-----------------------------------------------------------------------------
void qOrvexModelsDialogTest::fileChooserFilters_data()
{
  QTest::addColumn<bool>("withModelReader");
  QTest::addColumn<QStringList>("expected");

  const QString patterns = "*.vtk *.vtp *.vtu *.stl *.obj *.ply";
  QTest::newRow("All first, then the model reader's filter")
    << true << QStringList({ "All (" + patterns + ")", "Model (" + patterns + ")" });
  // Without a reader there are no patterns to collect, so the first entry has empty brackets and
  // no second entry follows.
  QTest::newRow("without a model reader only All ()") << false << QStringList("All ()");
}

void qOrvexModelsDialogTest::fileChooserFilters()
{
  QFETCH(bool, withModelReader);
  QFETCH(QStringList, expected);
  // The manager is swapped before the dialog is built, so both the dialog and its chooser work
  // with the readers of this row.
  useNewManager(withModelReader);
  qOrvexModelsDialog dialog;
  QStringList filters;
  bool stillOpen = false;
  QVERIFY(!runDialog(dialog, {},
                     [&](QDialog* window)
                     {
                       // The filters are copied while the chooser is still open, just before it is
                       // cancelled.
                       qOrvexTestingCancelNextFileDialog([&](QFileDialog* chooser)
                                                         { filters = chooser->nameFilters(); });
                       fileButton()->click();
                       stillOpen = window->isVisible();
                     }));
  // A reader is put back before the two checks below, because a failed check leaves the function
  // at once and later tests need the reader to load models.
  useNewManager(true);
  QCOMPARE(filters, expected);
  QVERIFY(stillOpen);
}

//-----------------------------------------------------------------------------
void qOrvexModelsDialogTest::failedFilesAreReported_data()
{
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<bool>("result");
  QTest::addColumn<QString>("resultBox");
  QTest::addColumn<QStringList>("loaded");

  QTest::newRow("loads that all succeed show nothing")
    << QStringList({ "a.vtk", "b.vtk" }) << true << QString() << QStringList({ "a:2", "b:2" });
  // One loaded file is enough for a true result. Here a and b load with 2 points each, and the
  // broken file between them stops neither, but it still brings up the box.
  QTest::newRow("a failed file is told, the others still load")
    << QStringList({ "a.vtk", "broken.vtk", "b.vtk" }) << true << QString("Adding data failed")
    << QStringList({ "a:2", "b:2" });
  QTest::newRow("nothing loaded is a failure")
    << QStringList({ "broken.vtk" }) << false << QString("Adding data failed") << QStringList();
}

void qOrvexModelsDialogTest::failedFilesAreReported()
{
  QFETCH(QStringList, files);
  QFETCH(bool, result);
  QFETCH(QString, resultBox);
  QFETCH(QStringList, loaded);
  qOrvexCoreApplication::setAttribute(qOrvexCoreApplication::TestingAttribute, false);
  QVERIFY(this->writeModel("a.vtk", 2));
  QVERIFY(this->writeModel("b.vtk", 2));
  QFile broken(this->path("broken.vtk"));
  QVERIFY(broken.open(QIODevice::WriteOnly));
  // The file exists and can be opened, so the failure comes from reading its content and not from
  // a missing path.
  broken.write("not a model\n");
  broken.close();
  QStringList paths;
  for (const QString& file : files)
  {
    // The rows hold bare names because the data function runs before init() creates the folder for
    // the row, so full paths can only be built here.
    paths << this->path(file);
  }

  qOrvexModelsDialog dialog;
  QCOMPARE(runDialog(dialog, {},
                     [&](QDialog*)
                     {
                       qOrvexTestingChooseInNextFileDialog(paths);
                       fileButton()->click();
                     }),
           result);
  QCOMPARE(models(dialog.loadedNodes()), loaded);
  const QList<ctkMessageBox*> boxes = qOrvexTestingTopLevelWidgets<ctkMessageBox>();
  // An empty expected title stands for no box. Otherwise exactly one is expected, still present
  // because the automatic answer leaves it in place until cleanup().
  QCOMPARE(boxes.size(), resultBox.isEmpty() ? 0 : 1);
  if (!boxes.isEmpty())
  {
    QCOMPARE(boxes[0]->windowTitle(), resultBox);
    QVERIFY2(boxes[0]->detailedText().contains(this->path("broken.vtk")),
             qPrintable(boxes[0]->detailedText()));
  }
}

int main(int argc, char* argv[])
{
  // The folder is declared before the application, so it is removed only after the application is
  // gone. The environment variable is also set before the application is built.
  QTemporaryDir home;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  qOrvexCoreApplication app(argc, argv);
  // The application must exist first, since the manager is handed to its instance. The tests need
  // that application class, which is why this main() is written out by hand.
  useNewManager(true);
  qOrvexModelsDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexModelsDialogTest.moc"
