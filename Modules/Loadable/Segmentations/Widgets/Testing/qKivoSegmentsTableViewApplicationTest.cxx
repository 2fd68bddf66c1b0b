// The segments table in the running program: a child Halvane loads this library as the
// Segmentations module does, builds the table from Python in a dock of the main window over a
// segmentation loaded from a NRRD label map, and is driven by clicks and its context menu; the
// Red slice view is read back as pixels (the pictures are kept beside the test).

#include "halvaneChildRun.h"
#include "halvaneTestingCubeNrrd.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <functional>
#include <vector>

// One slot holds the whole run because each step relies on the one before: the jump brings segment
// 2 into the slice that the pixel checks read, and the rename acts on the same row.
class qKivoSegmentsTableViewApplicationTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void tableInADockDrivesTheViews();
};

// Prepares three labels and a script, lets the child run it, and compares the "key=value" lines it
// printed. The script sends its events straight to the table's widgets, so no real pointer or
// window focus is involved.
void qKivoSegmentsTableViewApplicationTest::tableInADockDrivesTheViews()
{
  // Removed together with its contents when the slot returns. The pictures go to the current
  // directory instead, so they remain.
  QTemporaryDir root;
  QDir folder(root.path());
  QVERIFY(folder.mkpath("data") && folder.mkpath("tmp"));
  const QString volume = folder.filePath("data/phantom.nrrd");
  const QString labels = folder.filePath("data/labels.nrrd");
  // With the script's window 256 and level 128 the value 100 is shown as grey 100, the background
  // for the blended colours below.
  halvaneWriteCubeNrrd(volume, [](int, int, int) { return short(100); });
  // Label 1 on i 2..7 of slices 4..8, label 2 on i 10..15 of slices 12..16 (centre at S 140),
  // label 3 on i 17 of slice 11.
  halvaneWriteCubeNrrd(labels,
                       [](int i, int, int k)
                       {
                         // The j index is ignored, so each label runs through the full j range.
                         // The slice ranges do not overlap, so one slice never shows two labels.
                         if (i >= 2 && i <= 7 && k >= 4 && k <= 8)
                           return short(1);
                         // Slices 12 to 16 have their middle at 14, which at 10 mm per slice is S
                         // 140, the offset expected after the jump.
                         if (i >= 10 && i <= 15 && k >= 12 && k <= 16)
                           return short(2);
                         // The cast encloses the whole choice because the lambda's return
                         // statements must all have the same type.
                         return short(i == 17 && k == 11 ? 3 : 0);
                       });

  // The child reads the script from disk. Its %1 to %4 are replaced in one pass, and Python's own
  // % formats are left alone because no digit follows their percent sign.
  const QString script = folder.filePath("table.py");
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

# As the Segmentations module does when it loads: the library registers its classes.
assert not hasattr(PythonQt, 'qOrvexSegmentationsModuleWidgets')
ctypes.CDLL('%1', mode=ctypes.RTLD_GLOBAL)
widgets = PythonQt.qOrvexSegmentationsModuleWidgets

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
assert orvex.app.ioManager().openAddDataDialog('%2')
scene = orvex.app.kivoScene()
volumeDisplay = scene.GetFirstNodeByClass('vtkKivoScalarVolumeNode').GetDisplayNode()
volumeDisplay.SetAutoWindowLevel(False)
volumeDisplay.SetWindowLevel(256, 128)

logic = segmentationsLogic.vtkOrvexSegmentationsModuleLogic()
logic.SetKivoScene(scene)
node = logic.LoadSegmentationFromFile('%3')
segmentation = node.GetSegmentation()
for segmentId, color in (('Label_1', (1, 0, 0)), ('Label_2', (0, 1, 0)), ('Label_3', (0, 0, 1))):
    segmentation.GetSegment(segmentId).SetColor(*color)

# The table, built from Python, in a dock of the main window.
table = widgets.qKivoSegmentsTableView()
panel = PythonQt.toQt(table)
dock = qt.QDockWidget('Segments')
dock.setObjectName('SegmentsDock')
panel.setMinimumWidth(320)
dock.setWidget(panel)
orvex.util.mainWindow().addDockWidget(qt.Qt.RightDockWidgetArea, dock)
table.setKivoScene(scene)
table.setSegmentationNode(node)
dock.show()
qt.QApplication.processEvents()
print('rows=%s' % ','.join(table.displayedSegmentIDs()))
tableView = panel.findChild(qt.QTableView, 'SegmentsTable')
model = tableView.model()
names = [model.index(row, 3).data() for row in range(model.rowCount())]
print('names=%s' % ','.join(names))

layout = orvex.app.layoutManager()
sliceWidget = layout.sliceWidget('Red')
sliceLogic = sliceWidget.sliceLogic()
sliceLogic.SetSliceOffset(50)
view = sliceWidget.sliceView()
found = vtkCollection()
view.getDisplayableManagers(found)
manager = [found.GetItemAsObject(n) for n in range(found.GetNumberOfItems())
           if found.GetItemAsObject(n).GetClassName() == 'vtkKivoSegmentationsDisplayableManager2D'][0]
shown = PythonQt.toQt(view)

def pixel(name, voxel):
    view.forceRender()
    image = shown.grab().toImage()
    image.save('%4/' + name)
    xyz = [0.0, 0.0, 0.0]
    manager.ConvertRASToXYZ([-10.0 * voxel[0], -10.0 * voxel[1], 10.0 * voxel[2]], xyz)
    color = image.pixelColor(int(round(xyz[0])), image.height() - 1 - int(round(xyz[1])))
    return '%d %d %d' % (color.red(), color.green(), color.blue())

def click(row, column):
    rect = tableView.visualRect(model.index(row, column))
    point = rect.center()
    viewport = tableView.viewport()
    for kind in (qt.QEvent.MouseButtonPress, qt.QEvent.MouseButtonRelease):
        event = qt.QMouseEvent(kind, qt.QPointF(point), qt.Qt.LeftButton, qt.Qt.LeftButton,
                               qt.Qt.NoModifier)
        qt.QApplication.sendEvent(viewport, event)

# "Jump slices" from the context menu of the selected segment 2.
click(1, 3)
print('selected=%s' % ','.join(table.selectedSegmentIDs()))
menuEvent = qt.QContextMenuEvent(qt.QContextMenuEvent.Mouse, qt.QPoint(5, 5),
                                 panel.mapToGlobal(qt.QPoint(5, 5)))
qt.QApplication.sendEvent(panel, menuEvent)
menu = panel.findChild(qt.QMenu)
[action for action in menu.actions() if action.text() == 'Jump slices'][0].trigger()
menu.close()
print('offset=%g' % sliceLogic.GetSliceOffset())
center = node.GetSegmentCenterRAS('Label_2')
print('center=%g' % center[2])

print('before=%s' % pixel('HalvaneSegmentsTableBefore.png', (12, 10, 14)))
# The eye of segment 2.
click(1, 0)
print('visible2=%s' % node.GetDisplayNode().GetSegmentVisibility('Label_2'))
print('after=%s' % pixel('HalvaneSegmentsTableAfter.png', (12, 10, 14)))

# Rename in place: double-click editing of the name cell, text typed, Return.
tableView.edit(model.index(1, 3))
editor = tableView.viewport().findChild(qt.QLineEdit)
editor.setText('Spleen')
qt.QApplication.sendEvent(editor, qt.QKeyEvent(qt.QEvent.KeyPress, qt.Qt.Key_Return,
                                                qt.Qt.NoModifier))
qt.QApplication.processEvents()
print('renamed=%s' % segmentation.GetSegment('Label_2').GetName())
print('autoName=%s' % segmentation.GetSegment('Label_2').GetNameAutoGenerated())
print('cell=%s' % model.index(1, 3).data())
orvex.util.mainWindow().grab().save('%4/HalvaneSegmentsTableWindow.png')
print('checked=table')
)")
               .arg(QString(WIDGETS_LIBRARY), volume, labels, QDir::currentPath())
               .toUtf8());
  // Has to happen before the child starts, or it could read an incomplete script.
  file.close();
  const halvaneChildRun run = halvaneRunChild(
    halvaneProgramPath(), { "--exit-after-startup", "--python-script", script }, root.path());
  // The script prints this marker last, so a Python error on the way leaves it out and the child's
  // output is shown.
  QVERIFY2(run.ExitCode == 0 && run.Out.contains("checked=table"), qPrintable(run.Out + run.Err));

  // Needs exactly three numbers; any other text gives an invalid colour with components 0, which
  // matches none of the expected ones.
  auto color = [&run](const QString& key)
  {
    const QStringList parts = run.value(key).split(' ');
    return parts.size() == 3 ? QColor(parts[0].toInt(), parts[1].toInt(), parts[2].toInt())
                             : QColor();
  };
  // A margin of 4 per channel covers rounding. Green at half opacity over grey 100 is 0.5 x 255 +
  // 0.5 x 100 = 177.5, and red and blue are 50.
  auto near = [](const QColor& a, const QColor& b)
  {
    return qAbs(a.red() - b.red()) <= 4 && qAbs(a.green() - b.green()) <= 4 &&
           qAbs(a.blue() - b.blue()) <= 4;
  };
  // Comes from the table's own list of IDs, while the names on the next line are read from column
  // 3 of the view's model, so two separate paths have to agree on the order.
  QCOMPARE(run.value("rows"), QString("Label_1,Label_2,Label_3"));
  QCOMPARE(run.value("names"), QString("Label_1,Label_2,Label_3"));
  // The script's click on row 1, column 3 must select that row alone, because the context menu
  // works on the selection.
  QCOMPARE(run.value("selected"), QString("Label_2"));
  // Checked before the offset, so a wrong centre can be told from a jump that did not happen. The
  // script prints with %g, which hides rounding in the last digits.
  QCOMPARE(run.value("center").toDouble(), 140.0);
  // The slice was put at 50 beforehand, so 140 can only come from the menu's "Jump slices".
  QCOMPARE(run.value("offset").toDouble(), 140.0);
  // Fill opacity 0.5 of green over grey 100, then grey alone once the eye is closed.
  QVERIFY2(near(color("before"), QColor(50, 178, 50)), qPrintable(run.value("before")));
  // The click on column 0 of row 1 has to reach the display node; the next check then shows that
  // the view followed.
  QCOMPARE(run.value("visible2"), QString("False"));
  // The same voxel (12, 10, 14) as before the click, in the middle of label 2, so only the
  // segment's visibility differs.
  QVERIFY2(near(color("after"), QColor(100, 100, 100)), qPrintable(run.value("after")));
  // Read from the segment itself after Return closed the editor, so the text did travel from the
  // cell to the segmentation.
  QCOMPARE(run.value("renamed"), QString("Spleen"));
  // A name typed by the user must no longer count as generated.
  QCOMPARE(run.value("autoName"), QString("False"));
  QCOMPARE(run.value("cell"), QString("Spleen"));
  // Saved by the child under this process's current directory, so the plain names are enough.
  for (const char* picture : { "HalvaneSegmentsTableBefore.png", "HalvaneSegmentsTableAfter.png",
                               "HalvaneSegmentsTableWindow.png" })
  {
    QVERIFY2(QFile::exists(picture), picture);
  }
}

// The widgets exist only in the child, so this process runs on a QCoreApplication.
QTEST_GUILESS_MAIN(qKivoSegmentsTableViewApplicationTest)
#include "qKivoSegmentsTableViewApplicationTest.moc"
