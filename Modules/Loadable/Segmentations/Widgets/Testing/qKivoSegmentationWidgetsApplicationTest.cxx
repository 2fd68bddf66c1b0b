// The display, geometry and file export panels in the running program: a child Halvane loads
// this library as the Segmentations module does, builds the three from Python over a
// segmentation loaded from a NRRD label map over its volume, and drives them by their controls;
// the Red slice view is read back as pixels and the exported files are read with VTK and ITK.

#include "halvaneChildRun.h"
#include "halvaneTestingCubeNrrd.h"

#include <itkImageFileReader.h>
#include <itkImage.h>
#include <itkImageRegionConstIterator.h>
#include <itkNrrdImageIO.h>

#include <vtkNew.h>
#include <vtkPolyData.h>
#include <vtkSTLReader.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <functional>
#include <vector>

// A single slot covers the three panels because the steps build on each other inside one child
// process: the export acts on the segmentation that the geometry dialog has just resampled, and
// the display checks come before that change. Splitting them would need a new child and a new
// scene for each.
class qKivoSegmentationWidgetsApplicationTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void panelsFromPythonDriveTheSegmentation();
};

// Writes the two input cubes and a Python script, runs the script in a child, then judges the
// outcome from three sources: the "key=value" lines the script printed, the URLs it caught, and
// the STL and NRRD files it left. No panel lives in this process, so a failing check here always
// refers to a child that has already ended.
void qKivoSegmentationWidgetsApplicationTest::panelsFromPythonDriveTheSegmentation()
{
  // Deletes its folder when the slot returns, also when a failed check returns early. It must stay
  // in scope until the exported files have been read at the end.
  QTemporaryDir root;
  QDir folder(root.path());
  // QVERIFY returns from the slot on failure, so nothing is written when a folder could not be
  // made.
  QVERIFY(folder.mkpath("data") && folder.mkpath("tmp") && folder.mkpath("stl") &&
          folder.mkpath("nrrd"));
  const QString volume = folder.filePath("data/phantom.nrrd");
  const QString labels = folder.filePath("data/labels.nrrd");
  // A constant volume makes the grey under the segment predictable. The script sets window 256 and
  // level 128, which maps 0..256 to the full grey range, so the value 100 is shown as about 100.
  halvaneWriteCubeNrrd(volume, [](int, int, int) { return short(100); });
  // One block: i and j 4..11, slices 8..12 (S 80..120).
  halvaneWriteCubeNrrd(labels,
                       [](int i, int j, int k) {
                         // The truth value becomes label 1 inside the block and 0 outside. The
                         // block is 8 x 8 x 5 = 320 voxels, the count that the checks below start
                         // from.
                         return short(i >= 4 && i <= 11 && j >= 4 && j <= 11 && k >= 8 && k <= 12);
                       });

  // The placeholders in the script are filled by one arg() call with all its values, so a path
  // that itself holds a percent sign and a digit is not substituted again. Python's own %s, %d and
  // %g stay as they are, since arg() takes only a percent sign followed by a number. %4 is the
  // current directory, for pictures that outlast the run, and %5 is the temporary root, for the
  // exports.
  const QString script = folder.filePath("panels.py");
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The test's own folders hold no quote or backslash.
  file.write(QString(R"(
import ctypes
import orvex, qt, PythonQt
import halvane.vtkOrvexSegmentationsModuleLogic as segmentationsLogic
import halvane.vtkOrvexSegmentationsModuleKivoDisplayableManager as segmentationsManagers
import halvane.KivoDisplayableManager as managers
from vtkmodules.vtkCommonCore import vtkCollection
from vtkmodules.util import numpy_support

# As the Segmentations module does when it loads: the library registers its classes.
ctypes.CDLL('%1', mode=ctypes.RTLD_GLOBAL)
widgets = PythonQt.qOrvexSegmentationsModuleWidgets

made = [segmentationsManagers.vtkKivoSegmentationsDisplayableManager3D(),
        segmentationsManagers.vtkKivoSegmentationsDisplayableManager2D()]
managers.vtkKivoSliceViewDisplayableManagerFactory.GetInstance().RegisterDisplayableManager(
    'vtkKivoSegmentationsDisplayableManager2D')
del made

def accept():
    dialog = qt.QApplication.activeModalWidget()
    dialog.findChild(qt.QDialogButtonBox, 'ButtonBox').button(qt.QDialogButtonBox.Ok).click()
qt.QTimer.singleShot(0, accept)
assert orvex.app.ioManager().openAddDataDialog('%2')
scene = orvex.app.kivoScene()
volumeNode = scene.GetFirstNodeByClass('vtkKivoScalarVolumeNode')
volumeDisplay = volumeNode.GetDisplayNode()
volumeDisplay.SetAutoWindowLevel(False)
volumeDisplay.SetWindowLevel(256, 128)

logic = segmentationsLogic.vtkOrvexSegmentationsModuleLogic()
logic.SetKivoScene(scene)
node = logic.LoadSegmentationFromFile('%3')
segmentation = node.GetSegmentation()
segmentId = segmentation.GetSegmentIDs()[0]
segmentation.GetSegment(segmentId).SetColor(1, 0, 0)

# The display panel, from Python, in a dock.
display = widgets.qKivoSegmentationDisplayNodeWidget()
display.setSegmentationNode(node)
displayPanel = PythonQt.toQt(display)
dock = qt.QDockWidget('Display')
dock.setObjectName('SegmentationDisplayDock')
dock.setWidget(displayPanel)
orvex.util.mainWindow().addDockWidget(qt.Qt.RightDockWidgetArea, dock)
dock.show()
qt.QApplication.processEvents()
print('enabled=%s' % displayPanel.isEnabled())

layout = orvex.app.layoutManager()
sliceWidget = layout.sliceWidget('Red')
sliceLogic = sliceWidget.sliceLogic()
sliceLogic.SetSliceOffset(100)
view = sliceWidget.sliceView()
found = vtkCollection()
view.getDisplayableManagers(found)
manager = [found.GetItemAsObject(n) for n in range(found.GetNumberOfItems())
           if found.GetItemAsObject(n).GetClassName() == 'vtkKivoSegmentationsDisplayableManager2D'][0]
shown = PythonQt.toQt(view)

def grab(name):
    view.forceRender()
    image = shown.grab().toImage()
    image.save('%4/' + name)
    return image

def pixel(image, voxel):
    xyz = [0.0, 0.0, 0.0]
    manager.ConvertRASToXYZ([-10.0 * voxel[0], -10.0 * voxel[1], 10.0 * voxel[2]], xyz)
    color = image.pixelColor(int(round(xyz[0])), image.height() - 1 - int(round(xyz[1])))
    return '%d %d %d' % (color.red(), color.green(), color.blue())

def reddish(image):
    count = 0
    for y in range(0, image.height()):
        for x in range(0, image.width()):
            color = image.pixelColor(x, y)
            if color.red() > color.green() + 60:
                count += 1
    return count

before = grab('HalvaneSegmentationDisplayBefore.png')
print('fillBefore=%s' % pixel(before, (8, 8, 10)))
# The user unchecks "Slice fill".
displayPanel.findChild(qt.QCheckBox, 'checkBox_VisibilitySliceFill').click()
print('fillVisible=%s' % node.GetDisplayNode().GetVisibility2DFill())
after = grab('HalvaneSegmentationDisplayAfter.png')
print('fillAfter=%s' % pixel(after, (8, 8, 10)))
print('outlinePixels=%d' % reddish(after))

def labelVoxels():
    image = segmentation.GetSegment(segmentId).GetRepresentation('Binary labelmap')
    values = numpy_support.vtk_to_numpy(image.GetPointData().GetScalars())
    return int((values == segmentation.GetSegment(segmentId).GetLabelValue()).sum())

centerBefore = node.GetSegmentCenterRAS(segmentId)
voxelsBefore = labelVoxels()

# The geometry dialog, answered by its own buttons once it shows.
def answerGeometry():
    window = qt.QApplication.activeModalWidget()
    geometry = PythonQt.fromQt(window.findChild(qt.QWidget, 'SegmentationGeometryWidget'))
    geometry.setSourceNode(volumeNode)
    geometry.setOversamplingFactor(2.0)
    print('okEnabled=%s' % window.findChild(qt.QPushButton, 'OKButton').isEnabled())
    window.findChild(qt.QPushButton, 'OKButton').click()
qt.QTimer.singleShot(0, answerGeometry)
dialog = widgets.qKivoSegmentationGeometryDialog(node)
dialog.setEditEnabled(True)
dialog.setResampleLabelmaps(True)
print('accepted=%s' % dialog.execDialog())
centerAfter = node.GetSegmentCenterRAS(segmentId)
print('voxels=%d %d' % (voxelsBefore, labelVoxels()))
print('centerShift=%g' % max(abs(a - b) for a, b in zip(centerBefore, centerAfter)))
print('reference=%s' % (node.GetNodeReferenceID('referenceImageGeometryRef') == volumeNode.GetID()))

# Exports, with the desktop's folder requests caught.
class Catcher(qt.QObject):
    def __init__(self):
        super().__init__()
        self.urls = []
    @qt.Slot(qt.QUrl)
    def openUrl(self, url):
        self.urls.append(url.toString())
catcher = Catcher()
qt.QDesktopServices.setUrlHandler('file', catcher, 'openUrl')

export = widgets.qKivoSegmentationFileExportWidget()
export.setKivoScene(scene)
export.setSegmentationNode(node)
exportPanel = PythonQt.toQt(export)
exportPanel.setProperty('settingsKey', 'ExportSegmentsToFiles')
done = []
exportPanel.exportToFilesDone.connect(lambda: done.append(1))
for format, subfolder in (('STL', 'stl'), ('NRRD', 'nrrd')):
    exportPanel.findChild(qt.QWidget, 'DestinationFolderButton').setProperty(
        'directory', '%5/' + subfolder)
    formats = exportPanel.findChild(qt.QComboBox, 'FileFormatComboBox')
    formats.setCurrentIndex(formats.findText(format))
    exportPanel.findChild(qt.QPushButton, 'ExportToFilesButton').click()
qt.QDesktopServices.unsetUrlHandler('file')
print('done=%d' % len(done))
for url in catcher.urls:
    print('url=%s' % url)
orvex.util.mainWindow().grab().save('%4/HalvaneSegmentationWidgetsWindow.png')
print('checked=panels')
)")
               .arg(QString(WIDGETS_LIBRARY), volume, labels, QDir::currentPath(), root.path())
               .toUtf8());
  // Flushes the buffered text to disk. Without it the child could open a script that is cut short.
  file.close();
  // The child's exit code and its two output streams are collected here; everything else the test
  // learns comes from files.
  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--exit-after-startup", "--python-script", script }, root.path());
  // "checked=panels" is the last line the script prints, so its presence shows that no Python
  // error stopped the script half way. Both streams go into the failure message, because a
  // traceback is the quickest way to the cause.
  QVERIFY2(run.ExitCode == 0 && run.Out.contains("checked=panels"), qPrintable(run.Out + run.Err));

  // Turns a printed value such as "178 50 50" back into a colour. Anything that does not split
  // into three parts gives an invalid QColor, whose components are 0, so it fails the comparisons
  // below instead of passing by chance.
  auto color = [&run](const QString& key)
  {
    const QStringList parts = run.value(key).split(' ');
    return parts.size() == 3 ? QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt())
                             : QColor();
  };
  // Allows 4 steps per channel for rounding in window/level and blending. With half opacity over
  // grey 100, red is 0.5 x 255 + 0.5 x 100 = 177.5 and the other two are 0.5 x 100 = 50, hence the
  // expected 178 50 50; a red of 174 to 182 passes.
  auto near = [](const QColor& a, const QColor& b)
  {
    return qAbs(a.red() - b.red()) <= 4 && qAbs(a.green() - b.green()) <= 4 &&
           qAbs(a.blue() - b.blue()) <= 4;
  };
  // The script hands the node over before it reads the panel's state, so this is the state with a
  // segmentation set.
  QCOMPARE(run.value("enabled"), QString("True"));
  // Fill opacity 0.5 of red over grey 100; then grey inside, the red outline around.
  QVERIFY2(near(color("fillBefore"), QColor(178, 50, 50)), qPrintable(run.value("fillBefore")));
  // Read from the display node and not from the check box, so it separates a click that never
  // reached the node from a view that did not redraw.
  QCOMPARE(run.value("fillVisible"), QString("False"));
  // The probed voxel (8, 8, 10) lies well inside the block (i and j 4..11), so the outline does
  // not touch it and only the fill can tint it.
  QVERIFY2(near(color("fillAfter"), QColor(100, 100, 100)), qPrintable(run.value("fillAfter")));
  // The script counts the pixels of the whole view whose red exceeds green by more than 60. Plain
  // grey has equal channels and never counts, so more than 20 such pixels mean that the outline is
  // still drawn without the fill.
  QVERIFY2(run.value("outlinePixels").toInt() > 20, qPrintable(run.value("outlinePixels")));

  // Printed from inside the open dialog. execDialog() blocks until the dialog closes, so the
  // script queues its answer with a zero timer first; queued afterwards, the answer would never
  // run and the child would hang.
  QCOMPARE(run.value("okEnabled"), QString("True"));
  QCOMPARE(run.value("accepted"), QString("True"));
  const QStringList voxels = run.value("voxels").split(' ');
  // Guards the two index accesses that follow.
  QCOMPARE(voxels.size(), 2);
  // The count before the dialog: the full block as it was written, so loading lost nothing.
  QCOMPARE(voxels[0].toInt(), 8 * 8 * 5);
  // Oversampling by 2 halves the spacing on each of the three axes, which gives 2 x 2 x 2 = 8
  // times the voxels: 320 become 2560. An unchanged count would mean that the geometry changed
  // without the label map being resampled.
  QCOMPARE(voxels[1].toInt(), 8 * voxels[0].toInt());
  // The largest shift along any axis, in mm. Resampling may refine the block but must not move it;
  // an error of half a new voxel would already show as 2.5 mm.
  QVERIFY2(run.value("centerShift").toDouble() < 0.01, qPrintable(run.value("centerShift")));
  // The dialog's source node must also be recorded as the segmentation's reference geometry,
  // because the NRRD export further down depends on it.
  QCOMPARE(run.value("reference"), QString("True"));

  // Both exports ran to their end and asked for their folders.
  QCOMPARE(run.value("done"), QString("2"));
  // The lists are compared in order, and the script exports STL before NRRD. The expected strings
  // go through QUrl as the caught ones did, so both are written in the same form.
  QCOMPARE(run.values("url"),
           QStringList({ QUrl::fromLocalFile(folder.filePath("stl")).toString(),
                         QUrl::fromLocalFile(folder.filePath("nrrd")).toString() }));

  // The STL holds a closed surface around the block: x and y (LPS) 35..115 mm.
  const QStringList stls = QDir(folder.filePath("stl")).entryList({ "*.stl" }, QDir::Files);
  // One segment gives one file. The check also guards first() below, which must not be called on
  // an empty list.
  QCOMPARE(stls.size(), 1);
  vtkNew<vtkSTLReader> stl;
  // The temporary byte array lives until the end of this statement, which is long enough because
  // the reader keeps its own copy of the name.
  stl->SetFileName(QDir(folder.filePath("stl")).filePath(stls.first()).toUtf8().constData());
  stl->Update();
  // The reader does not throw on a file it cannot read but leaves its output empty, so the points
  // are counted before the bounds are given any meaning.
  QVERIFY(stl->GetOutput()->GetNumberOfPoints() > 0);
  double bounds[6];
  stl->GetOutput()->GetBounds(bounds);
  // Voxel 4 is centred at 40 mm and voxel 11 at 110 mm; half a voxel more on each side gives
  // 35..115. The limits leave 10 mm of play for the surface. A file written in RAS would have
  // negative x and y here and fail.
  QVERIFY2(
    bounds[0] > 25 && bounds[1] < 125 && bounds[2] > 25 && bounds[3] < 125,
    qPrintable(QString("%1 %2 %3 %4").arg(bounds[0]).arg(bounds[1]).arg(bounds[2]).arg(bounds[3])));

  // The reference volume offered is the segmentation's geometry source, the volume: the NRRD
  // label map holds the block on the volume's grid.
  const QStringList nrrds = QDir(folder.filePath("nrrd")).entryList({ "*.nrrd" }, QDir::Files);
  // Also guards first() below.
  QCOMPARE(nrrds.size(), 1);
  using Image = itk::Image<short, 3>;
  auto reader = itk::ImageFileReader<Image>::New();
  // Names the format directly, so reading does not depend on which image IO factories are
  // registered in this program.
  reader->SetImageIO(itk::NrrdImageIO::New());
  reader->SetFileName(QDir(folder.filePath("nrrd")).filePath(nrrds.first()).toStdString());
  // ITK reports read errors by throwing. Caught here, the error becomes a normal test failure with
  // ITK's own text.
  try
  {
    reader->Update();
  }
  catch (const itk::ExceptionObject& error)
  {
    QFAIL(error.what());
  }
  // Counts voxels of any non-zero label, so the test does not depend on the label value the export
  // picks.
  int labelled = 0;
  itk::ImageRegionConstIterator<Image> it(reader->GetOutput(),
                                          reader->GetOutput()->GetLargestPossibleRegion());
  for (it.GoToBegin(); !it.IsAtEnd(); ++it)
  {
    labelled += it.Get() != 0 ? 1 : 0;
  }
  // Back to 320, although the segment held 2560 voxels after the dialog: the export resampled it
  // onto the volume's grid.
  QCOMPARE(labelled, 8 * 8 * 5);
  // The volume's spacing; on the oversampled grid it would be 5.
  QCOMPARE(reader->GetOutput()->GetSpacing()[0], 10.0);

  // The child saved these under this process's current directory, so the bare names find them.
  for (const char* picture :
       { "HalvaneSegmentationDisplayBefore.png", "HalvaneSegmentationDisplayAfter.png",
         "HalvaneSegmentationWidgetsWindow.png" })
  {
    QVERIFY2(QFile::exists(picture), picture);
  }
}

// This process creates no widget, only the child does, so a QCoreApplication is enough and no
// display is needed here.
QTEST_GUILESS_MAIN(qKivoSegmentationWidgetsApplicationTest)
#include "qKivoSegmentationWidgetsApplicationTest.moc"
