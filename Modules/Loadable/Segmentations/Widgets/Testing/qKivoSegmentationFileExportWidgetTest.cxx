/*
 * Drives the export widget through its child controls, looked up by object name, and checks the
 * files written, the settings stored, the folder opened and the warning given. A subclass answers
 * the modal crop question with timed clicks, and a URL handler catches the request to open the
 * folder, so the tests run unattended. Most tests set scene, segmentation and settings key first,
 * then the controls, then export; the key precedes the controls because setting it loads stored
 * values into them. The tests share the application's QSettings, emptied before each test, and
 * main() redirects home and configuration to temporary folders before the application exists.
 */
#include "qKivoSegmentationFileExportWidget.h"

#include "vtkKivoSegmentationTesting.h"

#include "qKivoNodeComboBox.h"
#include "qOrvexCoreApplication.h"

#include "ctkDirectoryButton.h"
#include "ctkDoubleSpinBox.h"
#include "ctkMessageBox.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoScalarVolumeNode.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

namespace
{
const char* const Key = "ExportSegmentsToFiles";
const char* const CropKey = "Segmentations/AlwaysCropDuringSegmentationFileExport";

/// An export widget whose crop question is answered by real clicks once the box shows (ticking
/// "don't show again" first when asked), and whose failure warning is only recorded.
class AnsweringExportWidget : public qKivoSegmentationFileExportWidget
{
public:
  // Caption of the button to click, without its mnemonic ampersand. It must match a button of the
  // box: the timer has already stopped when captions are compared, so an unmatched answer leaves
  // the box open.
  QString Answer = "Cancel";
  bool DontShowAgain = false;
  // Asked counts calls of askToCrop(), Shown counts boxes that really became visible. They differ
  // when the base class answers from the settings: two exports with a remembered answer give Asked
  // 2 and Shown 1.
  int Asked = 0;
  int Shown = 0;
  QString Question;
  QString Warning;

protected:
  int askToCrop(ctkMessageBox* box) override
  {
    ++this->Asked;
    this->Question = box->text();
    // The guarded pointer turns null if the box is destroyed, so a late tick returns instead of
    // using it.
    QPointer<ctkMessageBox> shown(box);
    // The base call below blocks while the box is open, so the click has to come from its event
    // loop. The timer polls every 20 ms because the box is not visible yet at this point.
    QTimer* clicker = new QTimer(this);
    clicker->setInterval(20);
    QObject::connect(clicker, &QTimer::timeout, this,
                     [this, shown, clicker]
                     {
                       if (!shown || !shown->isVisible())
                       {
                         return;
                       }
                       // Stopped before clicking, since a click can process events and a further
                       // tick would count and answer the same box twice.
                       clicker->stop();
                       ++this->Shown;
                       if (this->DontShowAgain)
                       {
                         QCheckBox* box = shown->findChild<QCheckBox*>("DontShowAgainCheckBox");
                         // The check box may be laid out wider than its text, so its centre can
                         // miss the active area. Half its height in from the left edge lands on
                         // the indicator, for example (10, 10) in a box 20 pixels high.
                         QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier,
                                           QPoint(box->height() / 2, box->height() / 2));
                       }
                       for (QAbstractButton* button : shown->buttons())
                       {
                         // text() returns a copy, so removing the ampersand turns "&OK" into "OK"
                         // for the comparison and leaves the button as it is.
                         if (button->text().remove('&') == this->Answer)
                         {
                           QTest::mouseClick(button, Qt::LeftButton);
                           return;
                         }
                       }
                     });
    clicker->start();
    // Returns once the box is answered, or without showing it when a remembered answer exists; in
    // that case the timer has never stopped itself.
    const int answer = qKivoSegmentationFileExportWidget::askToCrop(box);
    // The timer is a child of the widget and would otherwise live, and possibly tick, until the
    // widget is destroyed.
    delete clicker;
    return answer;
  }
  // Keeps only the latest text. The base class is not called, so a failing export opens no message
  // from here.
  void warnExportFailed(const QString&, const QString& text) override { this->Warning = text; }
};

/// Records the URLs the desktop is asked to open.
class UrlCatcher : public QObject
{
  Q_OBJECT
public:
  // The handler applies to the whole process and is invoked by name, so open must remain a slot
  // taking a QUrl. The destructor removes it again, which keeps later tests from reaching a
  // destroyed object.
  UrlCatcher() { QDesktopServices::setUrlHandler("file", this, "open"); }
  ~UrlCatcher() override { QDesktopServices::unsetUrlHandler("file"); }
  QList<QUrl> Opened;
public Q_SLOTS:
  void open(const QUrl& url) { this->Opened << url; }
};

/// 4 x 10 x 10 voxels of 1 mm from the origin: the test segmentation (x 0..7) reaches beyond it.
vtkKivoScalarVolumeNode* AddNarrowVolume(vtkKivoScene* scene)
{
  vtkNew<vtkImageData> image;
  // Extents include both ends: 0..3 is 4 voxels. With 1 mm voxels centred on whole numbers the
  // grid ends at x 3.5, so the segmentation's voxels at x 4..7 fall outside.
  image->SetExtent(0, 3, 0, 9, 0, 9);
  image->AllocateScalars(VTK_SHORT, 1);
  auto* volume = vtkKivoScalarVolumeNode::SafeDownCast(
    scene->AddNewNodeByClass("vtkKivoScalarVolumeNode", "Narrow"));
  // The local reference to the image ends with this function, so the volume has to hold its own.
  volume->SetAndObserveImageData(image);
  return volume;
}

// Gives null when no descendant has both this name and this type. Callers use the result
// unchecked, so the names here must follow the object names in the widget.
template<class T>
T* child(QWidget& widget, const char* name)
{
  return widget.findChild<T*>(name);
}

// Lists plain files in name order, not subfolders. Expected lists must be sorted the same way,
// such as "Organs.mtl" before "Organs.obj".
QStringList filesIn(const QString& folder)
{
  return QDir(folder).entryList(QDir::Files, QDir::Name);
}
} // namespace

class qKivoSegmentationFileExportWidgetTest : public QObject
{
  Q_OBJECT

  static void selectFormat(QWidget& widget, const QString& format)
  {
    QComboBox* combo = child<QComboBox>(widget, "FileFormatComboBox");
    // An unknown format gives index -1, which clears the selection; the name must match the
    // combo's entry.
    combo->setCurrentIndex(combo->findText(format));
  }

private Q_SLOTS:
  void init();
  void withoutKeyNothingIsStored();
  void defaultsUnderTheKey();
  void theFolderIsStoredRelativeToHome();
  void theFormatChoosesTheOptions_data();
  void theFormatChoosesTheOptions();
  void exportWritesFilesAndShowsTheFolder_data();
  void exportWritesFilesAndShowsTheFolder();
  void cancellingTheCropQuestionWritesNothing();
  void dontShowAgainKeepsTheAnswer();
  void onlyAUserPickChangesTheColorTable();
  void aFailedExportWarnsAndShowsNothing();
  void visibleSegmentsOnly();
};

// Qt Test calls this before every test function and every data row, so neither a stored format nor
// a remembered crop answer can influence the next one.
void qKivoSegmentationFileExportWidgetTest::init()
{
  QSettings().clear();
}

void qKivoSegmentationFileExportWidgetTest::withoutKeyNothingIsStored()
{
  qKivoSegmentationFileExportWidget widget;
  QVERIFY(!widget.isEnabled());
  QVERIFY(widget.settingsKey().isEmpty());
  // Called directly to prove it does nothing without a key. The check lists all keys, so a value
  // written under any name would show up.
  widget.updateSettingsFromWidget();
  QVERIFY(QSettings().allKeys().isEmpty());
}

void qKivoSegmentationFileExportWidgetTest::defaultsUnderTheKey()
{
  qKivoSegmentationFileExportWidget widget;
  widget.setSettingsKey(Key);
  QCOMPARE(widget.settingsKey(), QString(Key));
  QCOMPARE(child<QComboBox>(widget, "FileFormatComboBox")->currentText(), QString("STL"));
  // Compared as QDir objects rather than strings, so a different spelling of the same folder, such
  // as a trailing separator, does not matter.
  QCOMPARE(QDir(child<ctkDirectoryButton>(widget, "DestinationFolderButton")->directory()),
           QDir(qOrvexCoreApplication::application()->orvexHome()));
  QVERIFY(!child<QCheckBox>(widget, "VisibleSegmentsOnlyCheckBox")->isChecked());
  QVERIFY(!child<QCheckBox>(widget, "MergeIntoSingleSTLFileCheckBox")->isChecked());
  QVERIFY(!child<QCheckBox>(widget, "MergeIntoSingleOBJFileCheckBox")->isChecked());
  QCOMPARE(child<ctkDoubleSpinBox>(widget, "SizeScaleSpinBox")->value(), 1.0);
  QVERIFY(child<QCheckBox>(widget, "ShowDestinationFolderOnExportCompleteCheckBox")->isChecked());
  QCOMPARE(child<QComboBox>(widget, "CoordinateSystemComboBox")->currentText(), QString("LPS"));
}

void qKivoSegmentationFileExportWidgetTest::theFolderIsStoredRelativeToHome()
{
  const QString home = qOrvexCoreApplication::application()->orvexHome();
  QVERIFY(QDir(home).mkpath("exports"));
  {
    // The inner scope destroys this widget before the second one is created, so the restored
    // values can only have travelled through the settings.
    qKivoSegmentationFileExportWidget widget;
    widget.setSettingsKey(Key);
    child<ctkDirectoryButton>(widget, "DestinationFolderButton")
      ->setDirectory(QDir(home).filePath("exports"));
    selectFormat(widget, "NRRD");
    child<ctkDoubleSpinBox>(widget, "SizeScaleSpinBox")->setValue(2.5);
    widget.updateSettingsFromWidget();
  }
  QSettings settings;
  // A folder below home is stored without the home part: <home>/exports becomes "exports". The
  // second widget must join it with home again to give the absolute path.
  QCOMPARE(settings.value(QString(Key) + "/DestinationFolder").toString(), QString("exports"));
  QCOMPARE(settings.value(QString(Key) + "/FileFormat").toString(), QString("NRRD"));

  qKivoSegmentationFileExportWidget restored;
  restored.setSettingsKey(Key);
  QCOMPARE(restored.findChild<ctkDirectoryButton*>("DestinationFolderButton")->directory(),
           QDir(home).filePath("exports"));
  QCOMPARE(child<QComboBox>(restored, "FileFormatComboBox")->currentText(), QString("NRRD"));
  QCOMPARE(child<ctkDoubleSpinBox>(restored, "SizeScaleSpinBox")->value(), 2.5);
}

// Surface formats enable scale, axes and merging; labelmap formats enable reference volume,
// compression and color table. The two merge boxes take turns: the STL one shows for STL only, the
// OBJ one for every other row, disabled for NRRD and NIFTI.
void qKivoSegmentationFileExportWidgetTest::theFormatChoosesTheOptions_data()
{
  QTest::addColumn<QString>("format");
  QTest::addColumn<bool>("surface");
  QTest::addColumn<bool>("stlBoxShown");
  QTest::newRow("STL: scale, axes and the STL merge box") << "STL" << true << true;
  QTest::newRow("OBJ: the OBJ merge box, enabled") << "OBJ" << true << false;
  QTest::newRow("NRRD: labelmap options") << "NRRD" << false << false;
  QTest::newRow("NIFTI: labelmap options") << "NIFTI" << false << false;
}

void qKivoSegmentationFileExportWidgetTest::theFormatChoosesTheOptions()
{
  QFETCH(QString, format);
  QFETCH(bool, surface);
  QFETCH(bool, stlBoxShown);
  qKivoSegmentationFileExportWidget widget;
  widget.setSettingsKey(Key);
  // Selecting the current entry emits no change signal, and STL is the default. Passing through
  // another format first makes the tested selection a real change in every row.
  selectFormat(widget, format == "STL" ? "OBJ" : "STL");
  selectFormat(widget, format);
  // Enabled within the widget, which itself waits for a segmentation.
  auto enabled = [&widget](const char* name)
  { return child<QWidget>(widget, name)->isEnabledTo(&widget); };
  // The widget is never shown here, so isVisible() would be false for every control; isHidden()
  // tells what the widget itself decided.
  QCOMPARE(!child<QWidget>(widget, "MergeIntoSingleSTLFileCheckBox")->isHidden(), stlBoxShown);
  QCOMPARE(!child<QWidget>(widget, "MergeIntoSingleOBJFileCheckBox")->isHidden(), !stlBoxShown);
  QCOMPARE(enabled("MergeIntoSingleOBJFileCheckBox"), surface);
  QCOMPARE(enabled("SizeScaleSpinBox"), surface);
  QCOMPARE(enabled("CoordinateSystemComboBox"), surface);
  QCOMPARE(enabled("ReferenceVolumeComboBox"), !surface);
  QCOMPARE(enabled("UseCompressionCheckBox"), !surface);
  QCOMPARE(enabled("UseColorTableValuesCheckBox"), !surface);
  QWidget* colorTables = child<QWidget>(widget, "ColorTableNodeSelector");
  QVERIFY(!colorTables->isEnabledTo(&widget));
  // The selector needs both this box ticked and a labelmap format. Ticking it from code works even
  // while the box is disabled, so the surface rows prove that the format still wins.
  child<QCheckBox>(widget, "UseColorTableValuesCheckBox")->setChecked(true);
  QCOMPARE(colorTables->isEnabledTo(&widget), !surface);
}

void qKivoSegmentationFileExportWidgetTest::exportWritesFilesAndShowsTheFolder_data()
{
  QTest::addColumn<QString>("format");
  QTest::addColumn<bool>("compression");
  QTest::addColumn<QStringList>("files");
  // File names join the segmentation's name with the segment's name, not its ID. Without merging,
  // three segments give three files.
  QTest::newRow("STL: one file per segment")
    << "STL" << false
    << QStringList({ "Organs_Segment A.stl", "Organs_Segment B.stl", "Organs_Segment C.stl" });
  QTest::newRow("OBJ: one file and its materials")
    << "OBJ" << false << QStringList({ "Organs.mtl", "Organs.obj" });
  QTest::newRow("NRRD") << "NRRD" << true << QStringList({ "Organs.nrrd" });
  // Compression shows in the NIFTI name, ".nii" against ".nii.gz", while compressed NRRD keeps its
  // single extension.
  QTest::newRow("NIFTI") << "NIFTI" << false << QStringList({ "Organs.nii" });
  QTest::newRow("NIFTI compressed") << "NIFTI" << true << QStringList({ "Organs.nii.gz" });
}

void qKivoSegmentationFileExportWidgetTest::exportWritesFilesAndShowsTheFolder()
{
  QFETCH(QString, format);
  QFETCH(bool, compression);
  QFETCH(QStringList, files);
  QTemporaryDir folder;
  // Declared before the widget, so the scene and its nodes are destroyed after the widget that
  // refers to them.
  vtkKivoSegmentationTestingScene s;
  UrlCatcher urls;
  AnsweringExportWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setSegmentationNode(s.Node);
  widget.setSettingsKey(Key);
  QCOMPARE(widget.segmentationNode(), s.Node);
  QCOMPARE(widget.segmentationNodeID(), QString(s.Node->GetID()));
  QVERIFY(widget.isEnabled());
  child<ctkDirectoryButton>(widget, "DestinationFolderButton")->setDirectory(folder.path());
  selectFormat(widget, format);
  child<QCheckBox>(widget, "UseCompressionCheckBox")->setChecked(compression);
  QSignalSpy done(&widget, &qKivoSegmentationFileExportWidget::exportToFilesDone);
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  // A real click on the shown window covers the button's connection as well as the export; the
  // other tests call exportToFiles() directly.
  QTest::mouseClick(child<QPushButton>(widget, "ExportToFilesButton"), Qt::LeftButton);
  QCOMPARE(filesIn(folder.path()), files);
  QCOMPARE(done.count(), 1);
  QCOMPARE(urls.Opened, QList<QUrl>({ QUrl::fromLocalFile(folder.path()) }));
  QVERIFY(!urls.Opened.first().toString().startsWith("file:////"));
  // No reference volume was picked, so no export in these rows may raise the crop question.
  QCOMPARE(widget.Asked, 0);
  // The test never calls updateSettingsFromWidget(), so the export itself must have stored the
  // format.
  QCOMPARE(QSettings().value(QString(Key) + "/FileFormat").toString(), format);
}

void qKivoSegmentationFileExportWidgetTest::cancellingTheCropQuestionWritesNothing()
{
  QTemporaryDir folder;
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* narrow = AddNarrowVolume(s.Scene);
  UrlCatcher urls;
  AnsweringExportWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setSegmentationNode(s.Node);
  widget.setSettingsKey(Key);
  child<ctkDirectoryButton>(widget, "DestinationFolderButton")->setDirectory(folder.path());
  selectFormat(widget, "NRRD");
  // This choice is what raises the question: the volume covers x 0..3 and the segmentation x 0..7.
  child<qKivoNodeComboBox>(widget, "ReferenceVolumeComboBox")->setCurrentNode(narrow);
  QSignalSpy done(&widget, &qKivoSegmentationFileExportWidget::exportToFilesDone);
  widget.Answer = "Cancel";
  // Blocks until the timer in askToCrop() has clicked, so everything below sees the finished
  // state.
  widget.exportToFiles();
  QCOMPARE(widget.Shown, 1);
  QCOMPARE(widget.Question, QString("The current segmentation does not completely fit into the "
                                    "new geometry.\nDo you want to crop the segmentation?\n"));
  QVERIFY(filesIn(folder.path()).isEmpty());
  QCOMPARE(done.count(), 0);
  QVERIFY(urls.Opened.isEmpty());
  // An override cursor applies to the whole application and would stay after the early return if
  // it were not restored.
  QVERIFY(!QApplication::overrideCursor());
  // The answer may be kept only when "don't show again" was ticked; a remembered Cancel would stop
  // later exports without a question.
  QVERIFY(!QSettings().contains(CropKey));
}

void qKivoSegmentationFileExportWidgetTest::dontShowAgainKeepsTheAnswer()
{
  QTemporaryDir folder;
  vtkKivoSegmentationTestingScene s;
  vtkKivoScalarVolumeNode* narrow = AddNarrowVolume(s.Scene);
  UrlCatcher urls;
  AnsweringExportWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setSegmentationNode(s.Node);
  widget.setSettingsKey(Key);
  child<ctkDirectoryButton>(widget, "DestinationFolderButton")->setDirectory(folder.path());
  selectFormat(widget, "NRRD");
  child<qKivoNodeComboBox>(widget, "ReferenceVolumeComboBox")->setCurrentNode(narrow);
  widget.Answer = "OK";
  widget.DontShowAgain = true;
  widget.exportToFiles();
  QCOMPARE(widget.Shown, 1);
  QCOMPARE(filesIn(folder.path()), QStringList("Organs.nrrd"));
  // The answer is stored as the number of the standard button, under a key that does not depend on
  // the widget's settings key.
  QCOMPARE(QSettings().value(CropKey).toInt(), int(QMessageBox::Ok));

  // Asked again, answered from the settings without showing.
  QVERIFY(QFile::remove(QDir(folder.path()).filePath("Organs.nrrd")));
  widget.exportToFiles();
  // The second export asks again but shows no box, and the file deleted just before is back, so
  // the remembered OK really led to a new export.
  QCOMPARE(widget.Asked, 2);
  QCOMPARE(widget.Shown, 1);
  QCOMPARE(filesIn(folder.path()), QStringList("Organs.nrrd"));
}

void qKivoSegmentationFileExportWidgetTest::onlyAUserPickChangesTheColorTable()
{
  vtkKivoSegmentationTestingScene s;
  // The tables are added in this order because the arrow key steps below expect First at index 0
  // and Second at index 1.
  for (const char* name : { "First", "Second" })
  {
    s.Scene->AddNewNodeByClass("vtkKivoColorTableNode", name);
  }
  AnsweringExportWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setSegmentationNode(s.Node);
  widget.setSettingsKey(Key);
  selectFormat(widget, "NRRD");
  child<QCheckBox>(widget, "UseColorTableValuesCheckBox")->setChecked(true);
  // Filling the selector wrote nothing.
  QVERIFY(!s.Node->GetLabelmapConversionColorTableNode());

  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  // Key presses go to the combo box inside the node selector, since a pick there counts as the
  // user's, unlike a node set from code.
  QComboBox* combo =
    child<qKivoNodeComboBox>(widget, "ColorTableNodeSelector")->findChild<QComboBox*>();
  QVERIFY(combo);
  // The selector shows the segmentation's table: none yet.
  QCOMPARE(combo->currentIndex(), -1);
  // The user steps through the tables with the arrow key.
  QTest::keyClick(combo, Qt::Key_Down);
  QCOMPARE(combo->currentText(), QString("First"));
  // The second press must move on from First, from index 0 to 1. If the selector fell back to the
  // segmentation's table after the first pick, it would not reach Second.
  QTest::keyClick(combo, Qt::Key_Down);
  QCOMPARE(combo->currentText(), QString("Second"));
  // The write to the node may follow the key press later through the event loop, so this polls
  // until a table appears before its name is read.
  QTRY_VERIFY(s.Node->GetLabelmapConversionColorTableNode());
  QCOMPARE(QString(s.Node->GetLabelmapConversionColorTableNode()->GetName()), QString("Second"));
}

void qKivoSegmentationFileExportWidgetTest::aFailedExportWarnsAndShowsNothing()
{
  // A failed export used to open the folder and report itself done.
  QTemporaryDir root;
  // A plain file takes the place of the destination folder, so nothing can be written below this
  // path.
  const QString notAFolder = QDir(root.path()).filePath("file");
  QFile file(notAFolder);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  vtkKivoSegmentationTestingScene s;
  UrlCatcher urls;
  AnsweringExportWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setSegmentationNode(s.Node);
  widget.setSettingsKey(Key);
  child<ctkDirectoryButton>(widget, "DestinationFolderButton")->setDirectory(notAFolder);
  QSignalSpy done(&widget, &qKivoSegmentationFileExportWidget::exportToFilesDone);
  widget.exportToFiles();
  // The warning has to give the path in the platform's own form, with backslashes on Windows. On
  // failure the test prints the actual text.
  QVERIFY2(widget.Warning.contains(QDir::toNativeSeparators(notAFolder)),
           qPrintable(widget.Warning));
  QCOMPARE(done.count(), 0);
  QVERIFY(urls.Opened.isEmpty());
}

void qKivoSegmentationFileExportWidgetTest::visibleSegmentsOnly()
{
  QTemporaryDir folder;
  vtkKivoSegmentationTestingScene s;
  UrlCatcher urls;
  AnsweringExportWidget widget;
  widget.setKivoScene(s.Scene);
  widget.setSegmentationNode(s.Node);
  widget.setSettingsKey(Key);
  child<ctkDirectoryButton>(widget, "DestinationFolderButton")->setDirectory(folder.path());
  child<QCheckBox>(widget, "VisibleSegmentsOnlyCheckBox")->setChecked(true);
  QSignalSpy done(&widget, &qKivoSegmentationFileExportWidget::exportToFilesDone);
  // Visibility goes by segment ID, here "B", while the files carry the name "Segment B". The
  // format is still the default STL, one file per segment.
  s.Display->SetSegmentVisibility("B", false);
  widget.exportToFiles();
  QCOMPARE(filesIn(folder.path()), QStringList({ "Organs_Segment A.stl", "Organs_Segment C.stl" }));
  QCOMPARE(done.count(), 1);

  // None visible: the empty list used to export every segment.
  QVERIFY(QDir(folder.path()).removeRecursively() && QDir().mkpath(folder.path()));
  s.Display->SetAllSegmentsVisibility(false);
  widget.exportToFiles();
  QVERIFY(filesIn(folder.path()).isEmpty());
  QCOMPARE(widget.Warning, QString("No segment is visible: nothing was exported."));
  // Still the one signal from the first export: exporting nothing is not reported as done.
  QCOMPARE(done.count(), 1);
}

int main(int argc, char* argv[])
{
  // Both folders are declared before the application, so they are deleted after it has shut down.
  QTemporaryDir home;
  QTemporaryDir config;
  qputenv("ORVEX_HOME", home.path().toUtf8());
  // On Unix QSettings keeps its files below this folder, so init() clears a temporary
  // configuration and not the user's own. Both variables must be set before the application is
  // constructed.
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
  qOrvexCoreApplication app(argc, argv);
  qKivoSegmentationFileExportWidgetTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "qKivoSegmentationFileExportWidgetTest.moc"
