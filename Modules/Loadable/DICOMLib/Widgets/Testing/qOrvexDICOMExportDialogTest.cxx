// The DICOM export dialog in a GUI application with its Python side: plug-in classes of the test
// sit in orvex.modules.dicomPlugins, write real DICOM files (copies of pydicom's CT_small.dcm with
// new UIDs) and the dialog is driven through its own controls.

#include "qOrvexDICOMExportDialog.h"

#include "qOrvexDICOMExportable.h"
#include "qOrvexDICOMLibModuleWidgetsPythonQt.h"
#include "qOrvexDICOMTagEditorWidget.h"

#include "qKivoSubjectHierarchyTreeView.h"
#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"
#include "qOrvexPythonManager.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"
#include "qOrvexSubjectHierarchyPluginLogic.h"

#include "ctkDICOMDatabase.h"
#include "ctkPathLineEdit.h"
#include "ctkSettingsDialog.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSubjectHierarchyNode.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace
{
// The single instance made in main(), so it may be used only from code that runs while main()
// does.
qOrvexApplication* app()
{
  return qOrvexApplication::application();
}

// The error flag is cleared first, so the result speaks for this code alone and not for an error
// left by an earlier script. False means the code raised.
bool runPython(const QString& code)
{
  qOrvexPythonManager* python = app()->pythonManager();
  python->resetErrorFlag();
  python->executeString(code);
  return !python->pythonErrorOccured();
}

// EvalInput makes Python evaluate a single expression and hand back its value; statements such as
// assignments go through runPython() instead.
QVariant evaluatePython(const QString& expression)
{
  return app()->pythonManager()->executeString(expression, ctkAbstractPythonManager::EvalInput);
}

// The same store the dialog keeps its choices in: init() removes its "DICOM" group and
// exportToFolder() reads the saved values back from it.
QSettings* settings()
{
  return app()->settingsDialog()->settings();
}

/// Critical messages of the dialog logged while it lives; the others pass on (the tree's model
/// reports that no Terminologies module runs in this process).
class CriticalCollector
{
public:
  // The handler found here is kept, both to pass foreign messages on and to be put back by the
  // destructor. Only one collector may live at a time: a second one would find handle() itself as
  // its predecessor, and handle() would then call itself without end.
  CriticalCollector() { previous() = qInstallMessageHandler(&CriticalCollector::handle); }
  ~CriticalCollector() { qInstallMessageHandler(previous()); }
  // Returns the messages and empties the list, so the next call reports only what was logged after
  // this one.
  QStringList take()
  {
    const QStringList messages = collected();
    collected().clear();
    return messages;
  }

private:
  // Qt takes a plain function pointer, so this is static and the state it needs is static too. The
  // dialog's messages are recognised by the class name in the function signature they begin with;
  // they are kept here and not printed.
  static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
  {
    if (type == QtCriticalMsg && message.contains("qOrvexDICOMExportDialog::"))
    {
      collected() << message;
    }
    else if (previous())
    {
      previous()(type, context, message);
    }
  }
  static QStringList& collected()
  {
    static QStringList messages;
    return messages;
  }
  // Null until a collector has been made, hence the test in handle() before it is called.
  static QtMessageHandler& previous()
  {
    static QtMessageHandler handler = nullptr;
    return handler;
  }
};

/// Whether the widget, as drawn, has a pixel of the error colour.
bool drawnInRed(QWidget* widget)
{
  // The widget is rendered into an image, so the check covers what the user would see and not just
  // a style setting. One pixel is enough: (200, 40, 40) counts, while black fails on red and white
  // fails on green. The limits leave room for the softened edges of letters.
  const QImage image = widget->grab().toImage();
  for (int y = 0; y < image.height(); ++y)
  {
    for (int x = 0; x < image.width(); ++x)
    {
      const QColor color = image.pixelColor(x, y);
      if (color.red() > 180 && color.green() < 90 && color.blue() < 70)
      {
        return true;
      }
    }
  }
  return false;
}

/// The dialog shown instead of run modally: the test's steps drive it, and the success box
/// only records its text.
class DrivenExportDialog : public qOrvexDICOMExportDialog
{
public:
  // Called by runModal() while the window is visible; when unset, the window is shown and closed
  // again at once.
  std::function<void(QDialog*)> Steps;
  QStringList SuccessMessages;
  // True when the window was already hidden after the steps, which is how a successful export
  // ends; false when runModal() had to close it.
  bool ClosedByItself = false;

protected:
  // Stands in for the modal event loop: the steps run synchronously inside exec(), and exec() goes
  // on as soon as they return. Steps that wait for something must therefore run the event loop
  // themselves, as QTRY_COMPARE does.
  int runModal(QDialog* dialog) override
  {
    dialog->show();
    if (this->Steps)
    {
      this->Steps(dialog);
    }
    // Read before reject() below, which hides the window too and would make every run look as if
    // the dialog had closed itself.
    this->ClosedByItself = !dialog->isVisible();
    if (dialog->isVisible())
    {
      dialog->reject(); // the user closes the window
    }
    return dialog->result();
  }
  // Records the text instead of opening a message box, which would wait for a click that no step
  // gives.
  void showExportSuccessful(const QString& message) override { this->SuccessMessages << message; }
};

// Plug-ins and the DICOM module's browser as the test gives them to the application. A plug-in
// writes one file per instance into each exportable's folder and answers with its Answer.
const char* const PluginsScript = R"(
import logging, os, types
import orvex, orvex.modules
import pydicom
from pydicom.uid import generate_uid
from PythonQt.qOrvexDICOMLibModuleWidgets import qOrvexDICOMExportable

CT_SMALL = os.path.join(os.path.dirname(pydicom.__file__), 'data', 'test_files', 'CT_small.dcm')

class TestPluginBase:
    Name = 'Scalar'
    Confidence = 0.5
    PerItem = 1
    Instances = 2
    Answer = ''
    Directories = []
    def examineForExport(self, itemID):
        exportables = []
        for index in range(self.PerItem):
            exportable = qOrvexDICOMExportable()
            exportable.name = '%s %d' % (self.Name, itemID)
            exportable.tooltip = 'tip %d' % itemID
            exportable.subjectHierarchyItemID = itemID
            exportable.pluginClass = type(self).__name__
            exportable.confidence = self.Confidence
            exportable.setTag('Modality', 'CT')
            exportable.setTag('SeriesDescription', 'series %d' % index)
            exportables.append(exportable)
        return exportables
    def export(self, exportables):
        study = generate_uid()
        for exportable in exportables:
            TestPluginBase.Directories.append(exportable.directory)
            series = generate_uid()
            for index in range(self.Instances):
                dataset = pydicom.dcmread(CT_SMALL)
                dataset.StudyInstanceUID = study
                dataset.SeriesInstanceUID = series
                dataset.SOPInstanceUID = generate_uid()
                dataset.file_meta.MediaStorageSOPInstanceUID = dataset.SOPInstanceUID
                dataset.InstanceNumber = index + 1
                dataset.SeriesDescription = exportable.tag('SeriesDescription')
                dataset.save_as(os.path.join(exportable.directory, 'image%03d.dcm' % index))
        return self.Answer

def definePlugin(className, **values):
    orvex.modules.dicomPlugins[className] = type(className, (TestPluginBase,), values)

class RecordingHandler(logging.Handler):
    def emit(self, record):
        loggedErrors.append(record.getMessage())
logging.getLogger().addHandler(RecordingHandler(logging.ERROR))

class TableManager:
    def updateTableViews(self):
        browserRefreshes.append('updateTableViews')
orvex.modules.DICOMInstance = types.SimpleNamespace(browserWidget=types.SimpleNamespace(
    dicomBrowser=types.SimpleNamespace(dicomTableManager=TableManager)))
)";
} // namespace

// QTest calls the slots in the order declared. initTestCase() defines the Python helpers once;
// init() then gives each test, and each row of a data-driven test, a new scene, folder, settings
// and plug-in table; the test defines its plug-ins and hands its steps to runDialog(). Checks on
// what was exported or logged mostly follow once the dialog has closed.
class qOrvexDICOMExportDialogTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();
  void rowsRankedByMeanConfidence();
  void studyIsExaminedChildByChild();
  void itemsThatCannotBeExportedListNothing_data();
  void itemsThatCannotBeExportedListNothing();
  void saveModifiedTags();
  void exportToFolder();
  void exportToDatabase();
  void failedExports_data();
  void failedExports();
  void eachDatabaseExportGetsItsOwnFolder();

private:
  /// Runs a dialog on the scene with \a item current; \a steps run once its rows are listed.
  void runDialog(DrivenExportDialog& dialog, vtkIdType item, std::function<void(QDialog*)> steps);
  static QListWidget* rows(QDialog* window);
  static QStringList rowTexts(QDialog* window);
  static QString errorText(QDialog* window);
  static void clickExport(QDialog* window);
  QStringList takePythonList(const char* name);
  /// The folder's entries, names only.
  static QStringList entries(const QString& path);

  // One logic serves all tests; init() hands it the new scene each time.
  qOrvexSubjectHierarchyPluginLogic PluginLogic;
  vtkSmartPointer<vtkKivoScene> Scene;
  // Not owned: the node belongs to Scene and is looked up again whenever init() replaces the
  // scene. The item IDs below are likewise valid only for the current scene.
  vtkKivoSubjectHierarchyNode* SH = nullptr;
  vtkIdType Patient = 0;
  vtkIdType Study = 0;
  vtkIdType Folder = 0;
  // The items of the volumes A, B and C, in this order, all children of Study.
  QList<vtkIdType> Series;
  // Holds the temporary path, database and output folders of one test. Replacing it in init()
  // deletes the folder of the test before.
  QScopedPointer<QTemporaryDir> Work;
  QScopedPointer<CriticalCollector> CriticalMessages;
  bool PydicomPresent = false;
};

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::initTestCase()
{
  QVERIFY(app() && app()->pythonManager());
  // Must come before PluginsScript, which imports qOrvexDICOMExportable from the Python module
  // registered here.
  QVERIFY(qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses());
  // Tried on its own, so that a missing pydicom leads to skipped tests in init() and not to a
  // failure of PluginsScript, which imports it as well.
  this->PydicomPresent = runPython("import pydicom\n");
  if (this->PydicomPresent)
  {
    QVERIFY(runPython(PluginsScript));
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::init()
{
  // Without pydicom PluginsScript was not run, so TestPluginBase does not exist and the code below
  // could not work.
  if (!this->PydicomPresent)
  {
    QSKIP("python3-pydicom is not installed: the plug-ins cannot write DICOM files");
  }
  // A new table drops the plug-ins of the test before, which would otherwise add rows to this
  // one's list. loggedErrors and browserRefreshes are first created here; the logging handler and
  // TableManager look them up by name when called, so they write to the new lists.
  QVERIFY(runPython("orvex.modules.dicomPlugins = {}\n"
                    "TestPluginBase.Directories = []\n"
                    "loggedErrors = []\n"
                    "browserRefreshes = []\n"));
  this->Work.reset(new QTemporaryDir);
  QVERIFY(this->Work->isValid());
  QVERIFY(QDir(this->Work->path()).mkpath("temporary"));
  // A temporary path of its own lets the tests compare its entries exactly and see whether an
  // export left something behind.
  app()->setTemporaryPath(this->Work->filePath("temporary"));
  // The dialog saves and restores the choice of folder export; left in place, the choice made in
  // one test would send the next test's export to a folder too.
  settings()->remove("DICOM");

  this->Scene = vtkSmartPointer<vtkKivoScene>::New();
  // As in the application, the plug-in logic makes the built-in plug-ins own the items.
  this->PluginLogic.setKivoScene(this->Scene);
  // The tree built below is Patient > Study > A, B, C, with Folder beside the patient under the
  // scene.
  this->SH = vtkKivoSubjectHierarchyNode::ResolveSubjectHierarchy(this->Scene);
  QVERIFY(this->SH);
  this->Patient = this->SH->CreateSubjectItem(this->SH->GetSceneItemID(), "Doe");
  this->Study = this->SH->CreateStudyItem(this->Patient, "Head CT");
  this->Folder = this->SH->CreateFolderItem(this->SH->GetSceneItemID(), "Folder");
  this->Series.clear();
  for (const char* name : { "A", "B", "C" })
  {
    vtkNew<vtkKivoScalarVolumeNode> volume;
    volume->SetName(name);
    this->Scene->AddNode(volume);
    // Adding the node may already have given it an item through the plug-in logic. That item is
    // moved under the study; creating another would leave the volume in the tree twice.
    vtkIdType item = this->SH->GetItemByDataNode(volume);
    if (item)
    {
      this->SH->SetItemParent(item, this->Study);
    }
    else
    {
      item = this->SH->CreateItem(this->Study, volume);
    }
    this->Series << item;
  }
  // reset() makes the new collector before it deletes an old one, so cleanup() must have removed
  // the previous one by now. Otherwise the new one would take handle() as its predecessor.
  this->CriticalMessages.reset(new CriticalCollector);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::cleanup()
{
  this->CriticalMessages.reset();
  // A wait cursor set for an export has to be taken back on every path, failures included; this
  // checks it after each test.
  QVERIFY(!QApplication::overrideCursor());
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::runDialog(DrivenExportDialog& dialog, vtkIdType item,
                                            std::function<void(QDialog*)> steps)
{
  dialog.setKivoScene(this->Scene);
  // The item and the steps are captured by value, as the function is stored in the dialog and
  // called later from runModal().
  dialog.Steps = [item, steps](QDialog* window)
  {
    // The selections are made once the dialog runs.
    auto* tree = window->findChild<qKivoSubjectHierarchyTreeView*>("SubjectHierarchyTreeView");
    // Runs the event loop until the tree has the item as current or the time is up. On failure the
    // macro leaves only this lambda: the steps are not run, and the test's later checks see the
    // starting values of its variables.
    QTRY_COMPARE(tree->currentItem(), item);
    steps(window);
  };
  // False is expected also after an export that succeeded and closed the window, so tests tell
  // success by ClosedByItself and SuccessMessages. A failure returns from runDialog() only; the
  // calling test goes on.
  QVERIFY(!dialog.exec(item));
}

//-----------------------------------------------------------------------------
QListWidget* qOrvexDICOMExportDialogTest::rows(QDialog* window)
{
  return window->findChild<QListWidget*>("ExportablesListWidget");
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMExportDialogTest::rowTexts(QDialog* window)
{
  QStringList texts;
  for (int row = 0; row < rows(window)->count(); ++row)
  {
    texts << rows(window)->item(row)->text();
  }
  return texts;
}

//-----------------------------------------------------------------------------
QString qOrvexDICOMExportDialogTest::errorText(QDialog* window)
{
  return window->findChild<QLabel*>("ErrorLabel")->text();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::clickExport(QDialog* window)
{
  // A mouse event and not a direct call, so a disabled button would start nothing, just as for a
  // user. The export runs within this click, and its outcome can be read as soon as it returns.
  QTest::mouseClick(window->findChild<QPushButton*>("ExportButton"), Qt::LeftButton);
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMExportDialogTest::takePythonList(const char* name)
{
  // str() turns each entry into text, so the list converts to strings whatever it holds. Clearing
  // afterwards means a second call returns only what was added since.
  const QStringList values =
    evaluatePython(QString("[str(v) for v in %1]").arg(name)).toStringList();
  runPython(QString("%1.clear()\n").arg(name));
  return values;
}

//-----------------------------------------------------------------------------
QStringList qOrvexDICOMExportDialogTest::entries(const QString& path)
{
  // Hidden entries count as well, so no leftover goes unseen. QDir sorts by name, which lets the
  // tests compare with lists in a fixed order. A folder that does not exist also gives an empty
  // list.
  return QDir(path).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::rowsRankedByMeanConfidence()
{
  // A to D give valid exportables: B returns three for one item, C and D differ in their class
  // alone. E raises when examining, F when constructed, and G returns a string where an exportable
  // is expected. The last three must not keep the others from being listed.
  QVERIFY(runPython(R"(
definePlugin('PluginA', Name='Scalar', Confidence=0.9)
definePlugin('PluginB', Name='Three', Confidence=0.5, PerItem=3)
definePlugin('PluginC', Name='Even', Confidence=0.7)
definePlugin('PluginD', Name='Even', Confidence=0.7)
def failingExamine(self, itemID):
    raise RuntimeError('cannot examine')
definePlugin('PluginE', examineForExport=failingExamine)
def failingConstructor(self):
    raise RuntimeError('cannot be made')
definePlugin('PluginF', __init__=failingConstructor)
definePlugin('PluginG', examineForExport=lambda self, itemID: ['not an exportable'])
)"));
  const vtkIdType item = this->Series[0];
  DrivenExportDialog dialog;
  QStringList texts;
  QString tooltip;
  QList<qOrvexDICOMExportable*> shown;
  this->runDialog(
    dialog, item,
    [&](QDialog* window)
    {
      texts = rowTexts(window);
      tooltip = rows(window)->item(0)->toolTip();
      // Nothing was clicked, so these are the exportables of the row selected by default, the
      // first one.
      shown = window->findChild<qOrvexDICOMTagEditorWidget*>("DICOMTagEditorWidget")->exportables();
    });
  const QString id = QString::number(item);
  // One row per plug-in class: B's three exportables at 0.5 have the mean 0.5 and become "50%, 3
  // series". C and D keep separate rows although name and confidence agree, and the one defined
  // later stands first.
  QCOMPARE(texts, QStringList({ "Scalar " + id + " (90%, 1 series) (PluginA)",
                                "Even " + id + " (70%, 1 series) (PluginD)",
                                "Even " + id + " (70%, 1 series) (PluginC)",
                                "Three " + id + " (50%, 3 series) (PluginB)" }));
  QCOMPARE(tooltip, "tip " + id);
  // Only the first row's single exportable is in the editor, not those of all four rows. The
  // pointers are used here after the window has closed, which works because their parent, the
  // dialog object, is still alive.
  QCOMPARE(shown.size(), 1);
  QCOMPARE(shown[0]->pluginClass(), QString("PluginA"));
  QCOMPARE(shown[0]->parent(), &dialog); // the dialog keeps what the scripts made

  // G's bad value is reported by the dialog itself as a critical message with the name of the
  // volume; E and F fail inside Python and so appear in loggedErrors.
  QCOMPARE(this->CriticalMessages->take(),
           QStringList({ QString("void qOrvexDICOMExportDialog::examineSelectedItem(): Invalid "
                                 "exportable returned by DICOM plugin for A") }));
  QCOMPARE(this->takePythonList("loggedErrors"),
           QStringList({ "Failed to get exportables from plugin PluginE",
                         "Failed to get exportables from plugin PluginF" }));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::studyIsExaminedChildByChild()
{
  QVERIFY(runPython("definePlugin('PluginA')\n"));
  DrivenExportDialog dialog;
  QStringList texts;
  QString tooltip;
  QList<vtkIdType> shownItems;
  this->runDialog(
    dialog, this->Study,
    [&](QDialog* window)
    {
      texts = rowTexts(window);
      tooltip = rows(window)->item(0)->toolTip();
      for (qOrvexDICOMExportable* exportable :
           window->findChild<qOrvexDICOMTagEditorWidget*>("DICOMTagEditorWidget")->exportables())
      {
        shownItems << exportable->subjectHierarchyItemID();
      }
    });
  // The plug-in is called for each child and names each exportable after its item, yet the three
  // share one row. Its name and tooltip are those of C, the last child.
  const QString last = QString::number(this->Series[2]);
  QCOMPARE(texts, QStringList({ "Scalar " + last + " (50%, 3 series) (PluginA)" }));
  QCOMPARE(tooltip, "tip " + last);
  // The editor gets the children in reverse order: C, B, A.
  QCOMPARE(shownItems, QList<vtkIdType>({ this->Series[2], this->Series[1], this->Series[0] }));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::itemsThatCannotBeExportedListNothing_data()
{
  QTest::addColumn<bool>("patient");
  QTest::newRow("folder") << false;
  QTest::newRow("patient") << true;
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::itemsThatCannotBeExportedListNothing()
{
  QFETCH(bool, patient);
  // This plug-in would accept any item, so an empty list can only come from the dialog's own check
  // of the item.
  QVERIFY(runPython("definePlugin('PluginA')\n"));
  DrivenExportDialog dialog;
  // Starts at a count no list can have, so steps that never ran are not taken for an empty list.
  int rowCount = -1;
  this->runDialog(dialog, patient ? this->Patient : this->Folder,
                  [&](QDialog* window) { rowCount = rows(window)->count(); });
  QCOMPARE(rowCount, 0);
  QCOMPARE(this->CriticalMessages->take(),
           QStringList({ "void qOrvexDICOMExportDialog::examineSelectedItem(): Can only export "
                         "data node or study item" }));
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::saveModifiedTags()
{
  QVERIFY(runPython("definePlugin('PluginA')\n"));
  const vtkIdType item = this->Series[0];
  // Reads the attribute from the subject hierarchy on each call, so it shows what has been written
  // to the item so far and not what the editor displays.
  auto itemModality = [this, item]()
  { return QString::fromStdString(this->SH->GetItemAttribute(item, "DICOM.Modality")); };
  DrivenExportDialog dialog;
  this->runDialog(
    dialog, item,
    [&](QDialog* window)
    {
      auto* editor = window->findChild<qOrvexDICOMTagEditorWidget*>("DICOMTagEditorWidget");
      auto* table = editor->findChild<QTableWidget*>("TagsTable");
      auto* saveTags = window->findChild<QCheckBox*>("SaveTagsCheckBox");
      // Column 0 holds the tag names and column 1 the values. The row is searched by name, so the
      // test does not depend on the order of the tags.
      int modalityRow = -1;
      for (int row = 0; row < table->rowCount(); ++row)
      {
        if (table->item(row, 0) && table->item(row, 0)->text() == "Modality")
        {
          modalityRow = row;
        }
      }
      QVERIFY(modalityRow >= 0);
      QVERIFY(saveTags->isChecked());

      // With the box ticked, an edit reaches the exportable and the item at once, without an
      // export.
      table->item(modalityRow, 1)->setText("MR");
      QCOMPARE(itemModality(), QString("MR"));

      // Clicks near the left edge, on the box itself: the middle of a wide check box can lie
      // beyond its text, where a click does not toggle it.
      QTest::mouseClick(saveTags, Qt::LeftButton, {}, QPoint(5, saveTags->height() / 2));
      QVERIFY(!saveTags->isChecked());
      table->item(modalityRow, 1)->setText("US");
      // Unticked, the edit still changes what will be exported, but the item keeps "MR".
      QCOMPARE(editor->exportables()[0]->tags().value("Modality"), QString("US"));
      QCOMPARE(itemModality(), QString("MR"));

      QTest::mouseClick(saveTags, Qt::LeftButton, {}, QPoint(5, saveTags->height() / 2));
      // Ticking the box again writes the values edited in the meantime; no further edit is needed.
      QCOMPARE(itemModality(), QString("US"));
    });
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::exportToFolder()
{
  QVERIFY(runPython("definePlugin('PluginA')\n"));
  // Neither "exported" nor the folder below it exists, so the dialog has to create both levels;
  // the spaces check that the path is passed on whole.
  const QString output = this->Work->filePath("exported/not yet there");
  DrivenExportDialog dialog;
  this->runDialog(dialog, this->Series[1],
                  [&](QDialog* window)
                  {
                    auto* toFolder = window->findChild<QCheckBox*>("ExportToFolderCheckBox");
                    auto* path = window->findChild<ctkPathLineEdit*>("PathLineEdit_OutputFolder");
                    QVERIFY(!path->isEnabled());
                    QTest::mouseClick(toFolder, Qt::LeftButton, {},
                                      QPoint(5, toFolder->height() / 2));
                    QVERIFY(path->isEnabled());
                    path->setCurrentPath(output);
                    // A picture of the dialog, kept beside the test's output.
                    QVERIFY(window->grab().save("qOrvexDICOMExportDialog.png"));
                    clickExport(window);
                  });
  QVERIFY(dialog.ClosedByItself);
  QCOMPARE(dialog.SuccessMessages, QStringList({ "DICOM dataset successfully exported to " +
                                                 QFileInfo(output).absoluteFilePath() }));
  // The default plug-in writes two instances per series, straight into the chosen folder.
  QCOMPARE(entries(output), QStringList({ "image000.dcm", "image001.dcm" }));
  QCOMPARE(settings()->value("DICOM/ExportToFolder").toBool(), true);
  QVERIFY(settings()->value("DICOM/ExportFolder").toStringList().contains(output));
  // An export to a folder leaves nothing in the temporary path, and as the database is not touched
  // the browser is not refreshed.
  QVERIFY(entries(app()->temporaryPath()).isEmpty());
  QVERIFY(this->takePythonList("browserRefreshes").isEmpty());

  // The choice is restored when the dialog opens again.
  DrivenExportDialog again;
  // A second dialog object shares only the stored settings with the first, so a ticked box here
  // proves the choice was saved and read back.
  bool checked = false;
  this->runDialog(again, this->Series[1],
                  [&](QDialog* window)
                  {
                    auto* toFolder = window->findChild<QCheckBox*>("ExportToFolderCheckBox");
                    QTRY_VERIFY(toFolder->isChecked());
                    checked =
                      window->findChild<ctkPathLineEdit*>("PathLineEdit_OutputFolder")->isEnabled();
                  });
  QVERIFY(checked);
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::exportToDatabase()
{
  // The database lies in the test's own folder and starts empty, so the counts below are exact.
  ctkDICOMDatabase* database = app()->dicomDatabase();
  QVERIFY(database->openDatabase(this->Work->filePath("database/index.json")));
  QWidget viewport;
  qOrvexLayoutManager layoutManager(&viewport);
  app()->setLayoutManager(&layoutManager);
  // Catches the request to switch modules without any module having to be shown.
  QSignalSpy selected(&layoutManager, &qOrvexLayoutManager::selectModule);
  QVERIFY(runPython("definePlugin('PluginA', Instances=3)\n"));

  DrivenExportDialog dialog;
  this->runDialog(dialog, this->Series[0], [&](QDialog* window) { clickExport(window); });
  // The layout manager is a local of this function, so the application lets go of it before the
  // checks on the result, which may return early.
  app()->setLayoutManager(nullptr);

  QVERIFY(dialog.ClosedByItself);
  QCOMPARE(dialog.SuccessMessages,
           QStringList({ "DICOM dataset successfully exported to the DICOM database" }));
  // All files are copies of one dataset with common study and series UIDs but an instance UID
  // each: one patient, one study, one series and three files.
  QCOMPARE(database->patients().size(), 1);
  const QStringList studies = database->studiesForPatient(database->patients()[0]);
  QCOMPARE(studies.size(), 1);
  const QStringList series = database->seriesForStudy(studies[0]);
  QCOMPARE(series.size(), 1);
  const QStringList files = database->filesForSeries(series[0]);
  QCOMPARE(files.size(), 3);
  for (const QString& file : files)
  {
    // The files must lie in the database's own folder, since the temporary export folder they were
    // written to is gone, as checked below.
    QVERIFY2(file.startsWith(database->databaseDirectory() + "/") && QFileInfo(file).isFile(),
             qPrintable(file));
  }
  const QStringList exportFolders = this->takePythonList("TestPluginBase.Directories");
  QCOMPARE(exportFolders.size(), 1);
  QVERIFY(QFileInfo(exportFolders[0]).fileName().startsWith("DICOMExportTemp_"));
  QVERIFY(!QFileInfo::exists(exportFolders[0]));
  // Only the export's own subfolder is removed; the temporary path itself belongs to the
  // application and must stay.
  QVERIFY(QFileInfo(app()->temporaryPath()).isDir());
  QCOMPARE(selected.count(), 1);
  QCOMPARE(selected[0][0].toString(), QString("DICOM"));
  QCOMPARE(this->takePythonList("browserRefreshes"), QStringList({ "updateTableViews" }));
  database->closeDatabase();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::failedExports_data()
{
  QTest::addColumn<QString>("plugin"); // definePlugin arguments after the class name
  QTest::addColumn<QString>("folder"); // "" exports to the database, "-" to an unset folder
  QTest::addColumn<bool>("openDatabase");
  QTest::addColumn<QString>("message");
  QTest::addColumn<bool>("filesKept");
  QTest::addColumn<QStringList>("logged");

  const QString database;
  // The files were already written when the plug-in answered with an error, so the row also checks
  // that the temporary folder is removed.
  QTest::newRow("plug-in answers with its message")
    << "Answer='bad'" << database << true << "bad" << false << QStringList();
  QTest::newRow("plug-in answers None")
    << "Answer=None" << database << true << "Error occurred in exporter" << false << QStringList();
  // The label shows a general text, while the log names the plug-in that failed.
  QTest::newRow("plug-in raises") << "export=lambda self, exportables: 1 / 0" << database << true
                                  << "DICOM export failed. See application log for details" << false
                                  << QStringList({ "Failed to export using plugin PluginA" });
  // Made for the examination, it cannot be made again for the export.
  QTest::newRow("plug-in cannot be made")
    << "Made=[], __init__=lambda self: 1 / 0 if self.Made else self.Made.append(1)" << database
    << true << "DICOM export failed. See application log for details" << false
    << QStringList({ "Failed to export using plugin PluginA" });
  // The plug-in reports no error but writes no file, so the failure shows only at the import.
  QTest::newRow("nothing the database can import")
    << "Instances=0" << database << true
    << "The exported data could not be imported into the DICOM database" << false << QStringList();
  // The one row that keeps its files: the export itself worked, so the temporary folder is left
  // for the user.
  QTest::newRow("database not open")
    << "" << database << false
    << "No DICOM database is set, so the data (that was successfully exported) cannot be "
       "imported back"
    << true << QStringList();
  QTest::newRow("output folder not set")
    << ""
    << "-" << false << "Output folder is not set" << false << QStringList();
  // "file" is an ordinary file made by the test, so no folder can be created below it. The %1 is
  // filled with the full path in failedExports().
  QTest::newRow("output folder cannot be made")
    << ""
    << "file/below" << false << "Output folder %1 could not be created" << false << QStringList();
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::failedExports()
{
  QFETCH(QString, plugin);
  QFETCH(QString, folder);
  QFETCH(bool, openDatabase);
  QFETCH(QString, message);
  QFETCH(bool, filesKept);
  QFETCH(QStringList, logged);

  ctkDICOMDatabase* database = app()->dicomDatabase();
  if (openDatabase)
  {
    QVERIFY(database->openDatabase(this->Work->filePath("database/index.json")));
  }
  QFile file(this->Work->filePath("file"));
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  QString outputPath;
  if (folder == "-")
  {
    outputPath = "";
  }
  else if (!folder.isEmpty())
  {
    outputPath = this->Work->filePath(folder);
    message = message.arg(outputPath);
  }
  // The row's text becomes the keyword arguments, which turn into class attributes. In the row
  // with Made the list is therefore shared by all instances: the first constructor finds it empty
  // and appends 1, the next finds it filled and divides by zero.
  QVERIFY(runPython(QString("definePlugin('PluginA', %1)\n").arg(plugin)));
  // A success left by an earlier run is not read as this run's.
  QVERIFY(runPython("errorMessage = ''\n"));

  DrivenExportDialog dialog;
  QString shown;
  bool stayedOpen = false;
  this->runDialog(dialog, this->Series[0],
                  [&](QDialog* window)
                  {
                    if (!folder.isEmpty())
                    {
                      window->findChild<QCheckBox*>("ExportToFolderCheckBox")->setChecked(true);
                      window->findChild<ctkPathLineEdit*>("PathLineEdit_OutputFolder")
                        ->setCurrentPath(outputPath);
                    }
                    clickExport(window);
                    // Read at once, before events are run, as the text must be set when the click
                    // returns.
                    shown = errorText(window);
                    // Drawn in red once the label has been laid out for its text.
                    QTRY_VERIFY(drawnInRed(window->findChild<QLabel*>("ErrorLabel")));
                    stayedOpen = window->isVisible();
                    // Checked while the dialog is still open, since the user may go on working in
                    // it after a failure.
                    QVERIFY(!QApplication::overrideCursor());
                  });
  database->closeDatabase();

  QCOMPARE(shown, message);
  QVERIFY(stayedOpen);
  QVERIFY(dialog.SuccessMessages.isEmpty());
  QVERIFY(this->takePythonList("browserRefreshes").isEmpty());
  QCOMPARE(this->takePythonList("loggedErrors"), logged);
  const QStringList exportFolders = this->takePythonList("TestPluginBase.Directories");
  // The folders are recorded by TestPluginBase.export(). Rows that replace export() or never reach
  // it record none, and the loop then checks nothing.
  for (const QString& exportFolder : exportFolders)
  {
    QCOMPARE(QFileInfo::exists(exportFolder), filesKept);
  }
  if (filesKept)
  {
    // Makes sure the loop above had a folder to look at, and that both files are still in it.
    QCOMPARE(exportFolders.size(), 1);
    QCOMPARE(entries(exportFolders[0]), QStringList({ "image000.dcm", "image001.dcm" }));
  }
  if (!folder.isEmpty())
  {
    QVERIFY(exportFolders.isEmpty()); // the plug-in never ran, so wrote nothing anywhere
    // A plug-in run without a folder would write to this relative name, in the working directory.
    QVERIFY(!QFileInfo::exists("image000.dcm"));
  }
}

//-----------------------------------------------------------------------------
void qOrvexDICOMExportDialogTest::eachDatabaseExportGetsItsOwnFolder()
{
  // An answer that counts as an error keeps the dialog open, so Export can be clicked twice in one
  // run.
  QVERIFY(runPython("definePlugin('PluginA', Answer='bad')\n"));
  const QString temporaryPath = app()->temporaryPath();
  // Has the same prefix as the export folders, so removing them by prefix instead of by their own
  // name would be noticed.
  QFile neighbour(QDir(temporaryPath).filePath("DICOMExportTemp_neighbour"));
  QVERIFY(neighbour.open(QIODevice::WriteOnly));
  neighbour.close();

  DrivenExportDialog dialog;
  this->runDialog(dialog, this->Series[0],
                  [&](QDialog* window)
                  {
                    clickExport(window);
                    clickExport(window);
                  });
  const QStringList exportFolders = this->takePythonList("TestPluginBase.Directories");
  QCOMPARE(exportFolders.size(), 2);
  QVERIFY(exportFolders[0] != exportFolders[1]);
  // Both export folders are gone, and the neighbour has survived two exports.
  QCOMPARE(entries(temporaryPath), QStringList({ "DICOMExportTemp_neighbour" }));

  // Without a place for its folder the export stops before any plug-in runs.
  QVERIFY(QFile::remove(neighbour.fileName()));
  QVERIFY(QDir(temporaryPath).removeRecursively());
  // An ordinary file takes the place of the temporary path, so no folder can be made below it.
  QFile blocker(temporaryPath);
  QVERIFY(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  DrivenExportDialog blocked;
  QString shown;
  this->runDialog(blocked, this->Series[0],
                  [&](QDialog* window)
                  {
                    clickExport(window);
                    shown = errorText(window);
                  });
  QVERIFY2(shown.startsWith("Could not create a temporary folder for the export"),
           qPrintable(shown));
  // The list was emptied when it was read above, so an entry here could only come from the blocked
  // export.
  QVERIFY(this->takePythonList("TestPluginBase.Directories").isEmpty());
}

// The tests need a qOrvexApplication with its Python manager, so main() is written out instead of
// using a QTest macro. The application is declared first: it exists before the test object and is
// destroyed after it.
int main(int argc, char* argv[])
{
  qOrvexApplication application(argc, argv);
  qOrvexDICOMExportDialogTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qOrvexDICOMExportDialogTest.moc"
