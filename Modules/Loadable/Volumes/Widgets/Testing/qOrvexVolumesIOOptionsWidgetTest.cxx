/*
 * Checks the options editor that turns volume file names into the properties of a load: proposed
 * names, single file or series, label map or not, and colour table. The tests feed the editor file
 * names or properties, then compare its controls, found by object name, with what properties()
 * returns, so that the two cannot drift apart. One test hands the properties on to the IO manager,
 * which depends on initTestCase() having registered a reader on the shared Volumes logic. The
 * scene is reset before each test, while the files in Folder stay for the whole run; the last test
 * is about layout alone.
 */
#include "qOrvexVolumesIOOptionsWidget.h"

#include "qOrvexVolumesReader.h"
#include "qOrvexVolumesTesting.h"

#include "halvaneVTKEventCounter.h"
#include "halvaneWarningCollector.h"
#include "qOrvexTestingApplications.h"

#include "qKivoColorTableComboBox.h"
#include "qOrvexCoreIOManager.h"

#include <vtkKivoVolumeNode.h>

#include <vtkCollection.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QScopedPointer>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Compared as a whole string, so it has to match the widget's warning to the letter.
const char* const NoSceneWarning = "qOrvexVolumesIOOptionsWidget::setFileNames: kivoScene is "
                                   "invalid, node name may not be determined accurately";
} // namespace

class qOrvexVolumesIOOptionsWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void newEditorProperties();
  void guessesFromFileNames_data();
  void guessesFromFileNames();
  void namesMakeVolumesThroughTheIOManager();
  void clearingTheNameRemovesIt();
  void updateGUI_data();
  void updateGUI();
  void withoutSceneNamesAreStillProposed();
  void narrowEditorWrapsItsControls();

private:
  QScopedPointer<qOrvexVolumesTestingLogics> Logics;
  // Shared by the tests that need just a file or two; they use different file names, so none
  // overwrites the file of another. The folder and its files go with the test object.
  QTemporaryDir Folder;
};

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidgetTest::initTestCase()
{
  // Has to come before the reader, which is built on the Volumes logic made here.
  this->Logics.reset(new qOrvexVolumesTestingLogics);
  // The IO manager owns the reader.
  auto* reader = new qOrvexVolumesReader(this->Logics->VolumesLogic);
  qOrvexCoreApplication::application()->coreIOManager()->registerIO(reader);
}

void qOrvexVolumesIOOptionsWidgetTest::init()
{
  this->Logics->resetScene();
}

void qOrvexVolumesIOOptionsWidgetTest::cleanupTestCase()
{
  this->Logics.reset();
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidgetTest::newEditorProperties()
{
  qOrvexVolumesIOOptionsWidget widget;
  // Without files the keys "fileName" and "name" are missing altogether, not present with an empty
  // value. The whole map is compared, so an additional key would fail too.
  QCOMPARE(widget.properties(), qOrvexIO::IOProperties({ { "labelmap", false },
                                                         { "center", false },
                                                         { "singleFile", true },
                                                         { "discardOrientation", false },
                                                         { "show", true },
                                                         { "colorNodeID", QString() } }));
  // File names are what makes the editor valid: guessesFromFileNames() finds it valid after
  // setFileNames(), even for a file that does not exist.
  QVERIFY(!widget.isValid());
  QCOMPARE(widget.windowTitle(), QString("Volume Options"));
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidgetTest::guessesFromFileNames_data()
{
  QTest::addColumn<QStringList>("files");
  QTest::addColumn<QStringList>("missing"); // named, not written
  QTest::addColumn<QString>("nameText");
  QTest::addColumn<bool>("singleFile");
  QTest::addColumn<bool>("labelMap");

  QTest::newRow("a volume") << QStringList{ "brain.nii.gz" } << QStringList() << "brain" << true
                            << false;
  // A base name of digits alone, "0001", is taken for one slice of a series, so "singleFile"
  // becomes false.
  QTest::newRow("a number name is one of a series")
    << QStringList{ "0001.nrrd" } << QStringList() << "0001" << false << false;
  // The digits after the dot count as a slice number, not as a file extension, so they stay in the
  // proposed name.
  QTest::newRow("a number extension is one of a series")
    << QStringList{ "image.003" } << QStringList() << "image.003" << false << false;
  // The digit in "case1" does not make this a series, as neither the base name nor the extension
  // is a number by itself. The ending "_label" is what marks a label map.
  QTest::newRow("_label") << QStringList{ "case1_label.nrrd" } << QStringList() << "case1_label"
                          << true << true;
  QTest::newRow("-seg") << QStringList{ "case1-seg.nrrd" } << QStringList() << "case1-seg" << true
                        << true;
  QTest::newRow("Labels") << QStringList{ "Labels.nrrd" } << QStringList() << "Labels" << true
                          << true;
  // Begins with "seg", but the letters run on, so it is no word of its own as in "case1-seg".
  QTest::newRow("segmentation is no label word")
    << QStringList{ "segmentation.nrrd" } << QStringList() << "segmentation" << true << false;
  // Several names share the one text field, joined by "; ". The list of names in the properties is
  // expected to be that text split again.
  QTest::newRow("two volumes") << QStringList{ "a.nrrd", "b.nrrd" } << QStringList() << "a; b"
                               << true << false;
  // The label map guess needs no more than the file name, whereas a name is proposed just for a
  // file that exists.
  QTest::newRow("a missing file gives no name but can be a label map")
    << QStringList() << QStringList{ "missing_label.nrrd" } << "" << true << true;
}

void qOrvexVolumesIOOptionsWidgetTest::guessesFromFileNames()
{
  QFETCH(QStringList, files);
  QFETCH(QStringList, missing);
  QFETCH(QString, nameText);
  QFETCH(bool, singleFile);
  QFETCH(bool, labelMap);

  // A new folder for each row, so the missing file cannot have been left behind by another row.
  QTemporaryDir folder;
  QStringList paths;
  for (const QString& file : files)
  {
    paths << qOrvexVolumesTestingWrite(QDir(folder.path()), file);
  }
  for (const QString& file : missing)
  {
    paths << QDir(folder.path()).filePath(file);
  }

  vtkKivoScene* scene = this->Logics->Scene;
  qOrvexVolumesIOOptionsWidget widget;
  widget.setKivoScene(scene);
  // Taken after setKivoScene(), so that whatever the editor does on getting its scene is not held
  // against setFileNames().
  const int nodesBefore = scene->GetNumberOfNodes();
  const vtkMTimeType sceneTime = scene->GetMTime();
  {
    halvaneWarningCollector warnings;
    halvaneVTKEventCounter added(scene, vtkKivoScene::NodeAboutToBeAddedEvent);
    halvaneVTKEventCounter removed(scene, vtkKivoScene::NodeAboutToBeRemovedEvent);
    widget.setFileNames(paths);
    QCOMPARE(warnings.warnings(), QStringList());
    // The storage node that strips the extensions never enters the scene.
    QCOMPARE(added.Count, 0);
    QCOMPARE(removed.Count, 0);
  }
  QCOMPARE(scene->GetNumberOfNodes(), nodesBefore);
  // The modification time also catches changes to the scene that leave the number of nodes as it
  // was.
  QCOMPARE(scene->GetMTime(), sceneTime);

  QCOMPARE(qOrvexVolumesTestingChild<QLineEdit>(&widget, "NameLineEdit")->text(), nameText);
  QCOMPARE(qOrvexVolumesTestingChild<QCheckBox>(&widget, "SingleFileCheckBox")->isChecked(),
           singleFile);
  QCOMPARE(qOrvexVolumesTestingChild<QCheckBox>(&widget, "LabelMapCheckBox")->isChecked(),
           labelMap);

  // The default colour table of what the files are thought to hold.
  const QString colorNodeID = labelMap ? this->Logics->ColorLogic->GetDefaultLabelMapColorNodeID()
                                       : this->Logics->ColorLogic->GetDefaultVolumeColorNodeID();
  QCOMPARE(qOrvexVolumesTestingChild<qKivoColorTableComboBox>(&widget, "ColorTableComboBox")
             ->currentNodeID(),
           colorNodeID);

  qOrvexIO::IOProperties expected = {
    { "fileName", paths },         { "labelmap", labelMap },        { "center", false },
    { "singleFile", singleFile },  { "discardOrientation", false }, { "show", true },
    { "colorNodeID", colorNodeID }
  };
  // With an empty name field the key "name" is expected to be absent, not to hold an empty list.
  if (!nameText.isEmpty())
  {
    expected["name"] = nameText.split("; ");
  }
  // Compares the complete map, so a superfluous key fails as much as a wrong value.
  QCOMPARE(widget.properties(), expected);
  QVERIFY(widget.isValid());
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidgetTest::namesMakeVolumesThroughTheIOManager()
{
  const QDir folder(this->Folder.path());
  const QStringList paths = { qOrvexVolumesTestingWrite(folder, "a.nrrd"),
                              qOrvexVolumesTestingWrite(folder, "b.nrrd") };
  qOrvexVolumesIOOptionsWidget widget;
  widget.setKivoScene(this->Logics->Scene);
  widget.setFileNames(paths);
  QCOMPARE(widget.properties().value("name").toStringList(), QStringList({ "a", "b" }));

  vtkNew<vtkCollection> loaded;
  // The properties carry two files and two names. The reader refuses such lists, as its own test
  // shows, so they have to be split into one load per file on the way to it.
  QVERIFY(qOrvexCoreApplication::application()->coreIOManager()->loadNodes(
    "VolumeFile", widget.properties(), loaded));
  QCOMPARE(loaded->GetNumberOfItems(), 2);
  QStringList names;
  for (int i = 0; i < loaded->GetNumberOfItems(); ++i)
  {
    auto* volume = vtkKivoVolumeNode::SafeDownCast(loaded->GetItemAsObject(i));
    QVERIFY(volume);
    names << volume->GetName();
  }
  QCOMPARE(names, QStringList({ "a", "b" }));
  // Each file was read on its own, under its own name.
  const auto& calls = this->Logics->VolumesLogic->Calls;
  QCOMPARE(int(calls.size()), 2);
  // Looks at the second call, where a mix-up between files and names would show: the second path
  // has to travel with the second name.
  QCOMPARE(QString::fromStdString(calls[1].FileName), paths[1]);
  QCOMPARE(QString::fromStdString(calls[1].VolumeName), QString("b"));
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidgetTest::clearingTheNameRemovesIt()
{
  qOrvexVolumesIOOptionsWidget widget;
  widget.setKivoScene(this->Logics->Scene);
  widget.setFileName(qOrvexVolumesTestingWrite(QDir(this->Folder.path()), "head.nrrd"));
  QCOMPARE(widget.properties().value("name"), QVariant(QStringList{ "head" }));
  // A single file is written as a list of one too, so whatever takes these properties has to
  // accept a list.
  QCOMPARE(widget.properties().value("fileName").type(), QVariant::StringList);
  qOrvexVolumesTestingChild<QLineEdit>(&widget, "NameLineEdit")->clear();
  // The missing key matters to the reader: without "name" it passes on a name made from the file
  // name, while an empty "name" is passed on as it is.
  QVERIFY(!widget.properties().contains("name"));
  // Parts are trimmed; empty ones are kept.
  qOrvexVolumesTestingChild<QLineEdit>(&widget, "NameLineEdit")->setText(" one ;;two");
  // " one ;;two" is cut at the semicolons into " one ", "" and "two". Dropping the empty part
  // would move "two" from third to second place, and places are what ties names to files.
  QCOMPARE(widget.properties().value("name"), QVariant(QStringList{ "one", "", "two" }));
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidgetTest::updateGUI_data()
{
  QTest::addColumn<QVariantMap>("properties");
  QTest::addColumn<bool>("singleFile");

  QTest::newRow("single file false unchecks") << QVariantMap{ { "singleFile", false } } << false;
  // The check box is checked in a new editor, so true here means it was left alone.
  QTest::newRow("without the key nothing changes") << QVariantMap{ { "labelmap", true } } << true;
}

void qOrvexVolumesIOOptionsWidgetTest::updateGUI()
{
  QFETCH(QVariantMap, properties);
  QFETCH(bool, singleFile);
  qOrvexVolumesIOOptionsWidget widget;
  widget.updateGUI(properties);
  QCOMPARE(qOrvexVolumesTestingChild<QCheckBox>(&widget, "SingleFileCheckBox")->isChecked(),
           singleFile);
  QCOMPARE(widget.properties().value("singleFile").toBool(), singleFile);
  // Holds for the row with "labelmap" set to true as well: updateGUI() does not carry that key
  // over to the check box.
  QVERIFY(!qOrvexVolumesTestingChild<QCheckBox>(&widget, "LabelMapCheckBox")->isChecked());
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidgetTest::withoutSceneNamesAreStillProposed()
{
  qOrvexVolumesIOOptionsWidget widget;
  const QString path = qOrvexVolumesTestingWrite(QDir(this->Folder.path()), "brain.nii.gz");
  // Starts after the file is written, so that just the warnings of setFileNames() are collected.
  halvaneWarningCollector warnings;
  widget.setFileNames({ path });
  QCOMPARE(warnings.warnings(), QStringList({ NoSceneWarning }));
  // Both parts of ".nii.gz" are stripped even without a scene; the warning does not stop the
  // guess.
  QCOMPARE(qOrvexVolumesTestingChild<QLineEdit>(&widget, "NameLineEdit")->text(), QString("brain"));
}

//-----------------------------------------------------------------------------
void qOrvexVolumesIOOptionsWidgetTest::narrowEditorWrapsItsControls()
{
  qOrvexVolumesIOOptionsWidget widget;
  widget.setKivoScene(this->Logics->Scene);
  widget.setFileName(qOrvexVolumesTestingWrite(QDir(this->Folder.path()), "case1_label.nrrd"));
  const char* controls[] = { "NameLineEdit",      "LabelMapCheckBox",    "SingleFileCheckBox",
                             "CenteredCheckBox",  "OrientationCheckBox", "ShowCheckBox",
                             "ColorTableComboBox" };
  // Counts the rows of the layout as the number of different vertical centres: a set drops
  // repeats, so seven controls on one line give 1. Top edges would not do, as controls of
  // different heights can share a row.
  auto rows = [&]()
  {
    QSet<int> tops;
    for (const char* name : controls)
    {
      // Controls of one row are centred on it.
      tops << qOrvexVolumesTestingChild<QWidget>(&widget, name)->geometry().center().y();
    }
    return tops.size();
  };

  // The preferred size holds all controls on one row.
  const int wide = widget.sizeHint().width();
  // The height follows from the width because the controls wrap, so it is asked for anew at each
  // width.
  widget.resize(wide, widget.heightForWidth(wide));
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  // The layout may settle only after some events are handled, so the check is repeated until it
  // holds or times out.
  QTRY_COMPARE(rows(), 1);

  widget.resize(240, widget.heightForWidth(240));
  QTRY_VERIFY(rows() > 2);
  // Every control stays inside the narrow editor.
  for (const char* name : controls)
  {
    // geometry() is relative to the parent of a control, so comparing it with the editor's
    // rectangle takes the controls to be direct children of the editor.
    QVERIFY2(widget.rect().contains(qOrvexVolumesTestingChild<QWidget>(&widget, name)->geometry()),
             name);
  }
  // Leaves a picture in the working directory to look at; no check depends on it.
  widget.grab().save(QDir::current().filePath("qOrvexVolumesIOOptionsWidgetNarrow.png"));
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecOutsideGUIApplication<qOrvexVolumesIOOptionsWidgetTest>(argc, argv);
}

#include "qOrvexVolumesIOOptionsWidgetTest.moc"
