// Segmentations in the running program's views: a child Halvane gets a volume through the Add
// Data dialog and a segmentation loaded through the Segmentations logic from a label map file,
// registers both segmentation displayable managers as the Segmentations module does, and reads
// back the Red slice view and the 3D view (the pictures are kept beside the test).

#include "halvaneChildRun.h"
#include "halvaneTestingCubeNrrd.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

// Starts a child program on a Python script and judges the text the script prints. The slot writes
// a volume, a label map and the script into a temporary folder, runs the child, then compares the
// key=value lines it printed. The script does all the work on scene, views and pixels; this
// process only parses colours and names. A line printed there and the check here therefore have to
// change together, in key and in format.
class vtkKivoSegmentationsDisplayableManagerApplicationTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void segmentationIsDrawnInTheViews();
};

void vtkKivoSegmentationsDisplayableManagerApplicationTest::segmentationIsDrawnInTheViews()
{
  // The folder is deleted when this object goes out of scope, so it has to outlive the child run.
  // The pictures go to the current directory instead and stay.
  QTemporaryDir root;
  QDir folder(root.path());
  QVERIFY(folder.mkpath("data") && folder.mkpath("tmp"));
  const QString volume = folder.filePath("data/phantom.nrrd");
  const QString labels = folder.filePath("data/labels.nrrd");
  // A uniform 100 means that any other colour comes from the segmentation. The script's window 256
  // and level 128 map 0..256 to black..white, so 100 is shown as about grey 100.
  halvaneWriteCubeNrrd(volume, [](int, int, int) { return short(100); });
  // Label 1 on i 2..7, 2 on i 10..15, 3 on i 17 of slice k = 11 only.
  halvaneWriteCubeNrrd(
    labels,
    [](int i, int, int k) {
      // A label on a single slice lets the light box check tell its panes apart: voxel (17, 10,
      // 11) gives 3, while (17, 10, 12) gives 0.
      return short(i >= 2 && i <= 7 ? 1 : (i >= 10 && i <= 15 ? 2 : (i == 17 && k == 11 ? 3 : 0)));
    });

  // In the script %1 is the volume, %2 the label map and %3 the current directory. One arg call
  // with three strings replaces them in a single pass, so a path that contains a percent sign and
  // digit is not expanded again. Python's own %s and %d stay as they are, because QString takes
  // only numbered markers.
  const QString script = folder.filePath("views.py");
  // The script queues accept with a zero timer before it opens the Add Data dialog. The dialog's
  // modal loop blocks the script, and the timer fires inside that loop to press Ok; queued after
  // the call, it would come too late.
  QFile file(script);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // The test's own folders hold no quote or backslash.
  file.write(QString(R"(
import orvex, qt, PythonQt
import halvane.vtkOrvexSegmentationsModuleLogic as segmentationsLogic
import halvane.vtkOrvexSegmentationsModuleKivoDisplayableManager as segmentationsManagers
import halvane.KivoDisplayableManager as managers
from vtkmodules.vtkCommonCore import vtkCollection, vtkStringArray

def managerOf(view, className):
    found = vtkCollection()
    view.getDisplayableManagers(found)
    for n in range(found.GetNumberOfItems()):
        if found.GetItemAsObject(n).GetClassName() == className:
            return found.GetItemAsObject(n)

# As the Segmentations module's setup does.
made = [segmentationsManagers.vtkKivoSegmentationsDisplayableManager3D(),
        segmentationsManagers.vtkKivoSegmentationsDisplayableManager2D()]
managers.vtkKivoThreeDViewDisplayableManagerFactory.GetInstance().RegisterDisplayableManager(
    'vtkKivoSegmentationsDisplayableManager3D')
managers.vtkKivoSliceViewDisplayableManagerFactory.GetInstance().RegisterDisplayableManager(
    'vtkKivoSegmentationsDisplayableManager2D')
del made

def accept():
    dialog = qt.QApplication.activeModalWidget()
    dialog.findChild(qt.QDialogButtonBox, 'ButtonBox').button(qt.QDialogButtonBox.Ok).click()
qt.QTimer.singleShot(0, accept)
assert orvex.app.ioManager().openAddDataDialog('%1')
scene = orvex.app.kivoScene()
volume = scene.GetFirstNodeByClass('vtkKivoScalarVolumeNode')
volumeDisplay = volume.GetDisplayNode()
volumeDisplay.SetAutoWindowLevel(False)
volumeDisplay.SetWindowLevel(256, 128)

logic = segmentationsLogic.vtkOrvexSegmentationsModuleLogic()
logic.SetKivoScene(scene)
node = logic.LoadSegmentationFromFile('%2')
segmentation = node.GetSegmentation()
for segmentId, color in (('Label_1', (1, 0, 0)), ('Label_2', (0, 1, 0)), ('Label_3', (0, 0, 1))):
    segmentation.GetSegment(segmentId).SetColor(*color)
display = node.GetDisplayNode()

layout = orvex.app.layoutManager()
sliceWidget = layout.sliceWidget('Red')
sliceWidget.sliceLogic().SetSliceOffset(120)
view = sliceWidget.sliceView()
manager = managerOf(view, 'vtkKivoSegmentationsDisplayableManager2D')
print('manager2D=%s' % manager.GetClassName())
shown = PythonQt.toQt(view)

def toXYZ(ras):
    xyz = [0.0, 0.0, 0.0]
    manager.ConvertRASToXYZ([float(c) for c in ras], xyz)
    return xyz

def grab(name):
    view.forceRender()
    image = shown.grab().toImage()
    image.save('%3/' + name)
    return image

def pixel(image, voxel, panes=(1, 1)):
    # Voxel (i, j, k) of the files lies at RAS (-10 i, -10 j, 10 k).
    xyz = toXYZ([-10 * voxel[0], -10 * voxel[1], 10 * voxel[2]])
    rows, columns = panes
    pane = int(round(xyz[2]))
    left = round((pane % columns) * image.width() / columns)
    bottom = round((rows - 1 - pane // columns) * image.height() / rows)
    color = image.pixelColor(int(left + round(xyz[0])), image.height() - 1 - int(bottom + round(xyz[1])))
    return '%d %d %d' % (color.red(), color.green(), color.blue())

image = grab('HalvaneSegmentationRedView.png')
print('fill1=%s' % pixel(image, (4, 10, 12)))
print('fill2=%s' % pixel(image, (12, 10, 12)))
print('outside=%s' % pixel(image, (18, 10, 12)))
display.SetSegmentVisibility('Label_2', False)
print('hidden2=%s' % pixel(grab('HalvaneSegmentationHidden.png'), (12, 10, 12)))

# Outline only: red pixels along a row through label 1 lie on its borders (R -15 and -75).
display.SetVisibility2DFill(False)
image = grab('HalvaneSegmentationOutline.png')
y = image.height() - 1 - int(round(toXYZ([-40, -100, 120])[1]))
red = [x for x in range(image.width())
       if image.pixelColor(x, y).red() > 250 and image.pixelColor(x, y).green() < 5]
borders = sorted(toXYZ([r, -100, 120])[0] for r in (-15, -75))
print('outline=%d %s' % (len(red), all(min(abs(x - b) for b in borders) <= 2 for x in red)))
print('inside=%s' % pixel(image, (4, 10, 12)))
display.SetVisibility2DFill(True)
display.SetSegmentVisibility('Label_2', True)

ids = vtkStringArray()
manager.GetVisibleSegmentsForPosition([-40, -100, 120], display, ids)
print('at=%s' % ' '.join(ids.GetValue(n) for n in range(ids.GetNumberOfValues())))

# A 2 x 2 light box from slice 10: panes show slices 10, 11, 12 and 13.
view.kivoSliceNode().SetLayoutGrid(2, 2)
sliceWidget.sliceLogic().SetSliceOffset(100)
image = grab('HalvaneSegmentationLightBox.png')
for k in (10, 11, 12, 13):
    print('pane=%d %s | %s' % (k, pixel(image, (4, 10, k), (2, 2)), pixel(image, (17, 10, k), (2, 2))))
view.kivoSliceNode().SetLayoutGrid(1, 1)

# 3D: nothing until the closed surface is made.
threeDView = layout.threeDWidget(0).threeDView()
manager3D = managerOf(threeDView, 'vtkKivoSegmentationsDisplayableManager3D')
print('manager3D=%s' % manager3D.GetClassName())
display.SetSegmentVisibility3D('Label_2', False)
display.SetSegmentVisibility3D('Label_3', False)
shown3D = PythonQt.toQt(threeDView)
def grab3D(name):
    threeDView.forceRender()
    image = shown3D.grab().toImage()
    image.save('%3/' + name)
    return image
assert node.CreateClosedSurfaceRepresentation()
threeDView.resetCamera()
renderer = manager3D.GetRenderer()
center = node.GetSegmentCenterRAS('Label_1')
renderer.SetWorldPoint(center[0], center[1], center[2], 1.0)
renderer.WorldToDisplay()
x, y, z = renderer.GetDisplayPoint()
def at(image):
    color = image.pixelColor(int(round(x)), image.height() - 1 - int(round(y)))
    return '%d %d %d' % (color.red(), color.green(), color.blue())
print('surface=%s' % at(grab3D('HalvaneSegmentation3DView.png')))
display.SetSegmentVisibility3D('Label_1', False)
hidden = at(grab3D('HalvaneSegmentation3DHidden.png'))
display.SetVisibility(False)
background = at(grab3D('HalvaneSegmentation3DBackground.png'))
print('hidden3D=%s' % (hidden == background))
print('checked=views')
)")
               .arg(volume, labels, QDir::currentPath())
               .toUtf8());
  // Closing flushes the buffered text, so the child reads a complete script.
  file.close();
  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--exit-after-startup", "--python-script", script }, root.path());
  // The script prints checked=views as its last statement. Asking for it catches a script that
  // stopped halfway even if the exit code is 0.
  QVERIFY2(run.ExitCode == 0 && run.Out.contains("checked=views"), qPrintable(run.Out + run.Err));

  // Turns a printed "178 50 50" into a colour. Text without exactly three parts gives an invalid
  // colour whose channels read 0, which fails the comparisons below because they all expect a
  // brighter channel.
  auto color = [&run](const QString& key)
  {
    const QStringList parts = run.value(key).split(' ');
    return parts.size() == 3 ? QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt())
                             : QColor();
  };
  // Each channel may be off by up to 4, so 174 to 182 passes for 178.
  auto near = [](const QColor& a, const QColor& b)
  {
    return qAbs(a.red() - b.red()) <= 4 && qAbs(a.green() - b.green()) <= 4 &&
           qAbs(a.blue() - b.blue()) <= 4;
  };
  QCOMPARE(run.value("manager2D"), QString("vtkKivoSegmentationsDisplayableManager2D"));
  QCOMPARE(run.value("manager3D"), QString("vtkKivoSegmentationsDisplayableManager3D"));
  // Fill opacity 0.5 over grey 100.
  QVERIFY2(near(color("fill1"), QColor(178, 50, 50)), qPrintable(run.value("fill1")));
  // Half of the segment's 255 plus half of the grey 100 is 177.5 in its own channel; half of 0
  // plus half of 100 is 50 in the other two.
  QVERIFY2(near(color("fill2"), QColor(50, 178, 50)), qPrintable(run.value("fill2")));
  QVERIFY2(near(color("outside"), QColor(100, 100, 100)), qPrintable(run.value("outside")));
  // Read at the same voxel as fill2, after Label_2 was hidden, so the plain volume has to show
  // through.
  QVERIFY2(near(color("hidden2"), QColor(100, 100, 100)), qPrintable(run.value("hidden2")));
  // The value is a pixel count and a Python truth value, such as "4 True". Python's all() is true
  // for an empty list, so the count is what rejects an outline that was not drawn. A part that is
  // absent reads as empty text or 0 and fails.
  const QStringList outline = run.value("outline").split(' ');
  QVERIFY2(outline.value(0).toInt() >= 2 && outline.value(1) == "True",
           qPrintable(run.value("outline")));
  // With the fill off, voxel (4, 10, 12) lies away from the borders of label 1 and shows only the
  // volume.
  QVERIFY2(near(color("inside"), QColor(100, 100, 100)), qPrintable(run.value("inside")));
  // The queried position (-40, -100, 120) is voxel (4, 10, 12), which carries label 1 only.
  QCOMPARE(run.value("at"), QString("Label_1"));
  // The script prints the key pane once for each of the four slices, hence a list of values here.
  const QStringList panes = run.values("pane");
  QCOMPARE(panes.size(), 4);
  for (const QString& pane : panes)
  {
    // "10 178 50 50 | 100 100 100" splits into the slice number and two colours, seven parts; the
    // run of space, bar and space counts as one separator.
    const QStringList parts = pane.split(QRegExp("[ |]+"));
    QCOMPARE(parts.size(), 7);
    const QColor one(parts[1].toInt(), parts[2].toInt(), parts[3].toInt());
    const QColor three(parts[4].toInt(), parts[5].toInt(), parts[6].toInt());
    QVERIFY2(near(one, QColor(178, 50, 50)), qPrintable(pane));
    // Voxel i = 17 has a label on slice 11 alone, where half blue over grey gives (50, 50, 178).
    const QColor expected = parts[0] == "11" ? QColor(50, 50, 178) : QColor(100, 100, 100);
    QVERIFY2(near(three, expected), qPrintable(pane));
  }
  // Shading changes the brightness of the surface, so the check asks for a clearly red pixel
  // instead of an exact colour.
  const QColor surface = color("surface");
  QVERIFY2(surface.red() > 60 && surface.green() < 30 && surface.blue() < 30,
           qPrintable(run.value("surface")));
  // The pixel with Label_1 hidden in 3D is compared with the same pixel after the whole display
  // was switched off, so no background colour is assumed.
  QCOMPARE(run.value("hidden3D"), QString("True"));
}

// No widget is made in this process, so it runs without a GUI application; the windows belong to
// the child.
QTEST_GUILESS_MAIN(vtkKivoSegmentationsDisplayableManagerApplicationTest)
#include "vtkKivoSegmentationsDisplayableManagerApplicationTest.moc"
