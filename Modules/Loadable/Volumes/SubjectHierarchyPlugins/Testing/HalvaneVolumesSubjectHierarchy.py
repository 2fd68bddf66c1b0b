# Run by the program with --python-script after the test put `data` (the folder of the files) and
# `rampSize` above. Every check is an assert: a failure ends the run with status 1 and the
# traceback on standard error. "checked=all" on standard output closes a run in which every
# check passed.
import os

import PythonQt
import orvex
import qt
from halvaneDialogDriving import addVolumeThroughDialog, errors, guarded
from vtkmodules.vtkCommonMath import vtkMatrix4x4

# Held for the whole run: PySide takes the wrappers of children found through a wrapper for
# deleted once that wrapper goes.
mainWindow = [w for w in qt.QApplication.topLevelWidgets() if isinstance(w, qt.QMainWindow)][0]
mainWindow.resize(1400, 1000)
scene = orvex.kivoScene
hierarchy = scene.GetSubjectHierarchyNode()
pictures = os.path.dirname(data)


def addData(path, labelMap):
    """Adds the file through Add Data, as a label map or not; the volume added to the scene."""

    def chooseKind(table):
        table.cellWidget(0, 2).findChild(qt.QCheckBox, "LabelMapCheckBox").setChecked(labelMap)

    return addVolumeThroughDialog(mainWindow, scene, "AddFilesButton", path, chooseKind)


def nodeOfView(className, name):
    for i in range(scene.GetNumberOfNodesByClass(className)):
        node = scene.GetNthNodeByClass(i, className)
        if node.GetLayoutName() == name:
            return node
    raise AssertionError("no %s of the %s view" % (className, name))


def composite(name):
    return nodeOfView("vtkKivoSliceCompositeNode", name)


def sliceView(name):
    sliceWidget = mainWindow.findChild(qt.QWidget, "qKivoSliceWidget" + name)
    assert sliceWidget is not None, "no %s view" % name
    return sliceWidget.findChild(qt.QWidget, "SliceView")


def grabView(name):
    view = sliceView(name)
    for _ in range(3):
        qt.QApplication.processEvents()
    PythonQt.fromQt(view).forceRender()
    return view.grab().toImage()


def viewColours(name, volume, voxels):
    """The colours the rendered view shows at the centres of the volume's voxels (i, j, k)."""
    image = grabView(name)
    rasToXy = vtkMatrix4x4()
    vtkMatrix4x4.Invert(nodeOfView("vtkKivoSliceNode", name).GetXYToRAS(), rasToXy)
    ijkToRas = vtkMatrix4x4()
    volume.GetIJKToRASMatrix(ijkToRas)
    colours = []
    for ijk in voxels:
        xy = rasToXy.MultiplyPoint(ijkToRas.MultiplyPoint(tuple(ijk) + (1,)))
        # View coordinates grow upwards, image rows downwards.
        pixel = image.pixelColor(int(round(xy[0])), image.height() - 1 - int(round(xy[1])))
        colours.append((pixel.red(), pixel.green(), pixel.blue()))
    return colours


def near(colour, expected, tolerance=2):
    return all(abs(c - e) <= tolerance for c, e in zip(colour, expected))


def send(widget, eventType, position, button):
    event = qt.QMouseEvent(eventType, qt.QPointF(position), button, button, qt.Qt.NoModifier)
    qt.QApplication.sendEvent(widget, event)


def rightClickInView(name, choose):
    """A right click in the middle of the view's render window; choose(menu) is called with the
    context menu that opens, and closes it."""
    renderWidget = sliceView(name).findChild(qt.QOpenGLWidget)
    assert renderWidget is not None, "no render window in the %s view" % name
    centre = qt.QPoint(renderWidget.width() // 2, renderWidget.height() // 2)
    shown = []

    def answer():
        menu = qt.QApplication.activePopupWidget()
        assert isinstance(menu, qt.QMenu), "no context menu: %r" % menu
        shown.append(True)
        try:
            choose(menu)
        finally:
            menu.close()

    guarded(answer)
    send(renderWidget, qt.QEvent.MouseButtonPress, centre, qt.Qt.RightButton)
    send(renderWidget, qt.QEvent.MouseButtonRelease, centre, qt.Qt.RightButton)
    assert not errors, "\n".join(errors)
    assert shown, "the right click opened no menu"


def menuAction(menu, objectName):
    found = [a for a in menu.actions() if a.objectName() == objectName and a.isVisible()]
    assert found, "%s not offered: %s" % (objectName, [a.objectName() for a in menu.actions() if a.isVisible()])
    return found[0]


# The ramp, shown in the Red view's background by Add Data.
ramp = addData(os.path.join(data, "ramp.nrrd"), False)
assert composite("Red").GetBackgroundVolumeID() == ramp.GetID()
middle = rampSize // 2
columns = (0, middle // 2, middle, rampSize - 1)


def choosePreset(menu):
    presets = menuAction(menu, "VolumeDisplayPresetAction")
    assert presets.text() == "Window/level presets", presets.text()
    submenu = presets.menu()
    # Both menus as the user sees them, for a reader
    menu.setActiveAction(presets)
    submenu.popup(menu.mapToGlobal(menu.actionGeometry(presets).topRight()))
    for _ in range(5):
        qt.QApplication.processEvents()
    qt.QApplication.primaryScreen().grabWindow(0).save(os.path.join(pictures, "HalvaneVolumesViewMenu.png"))
    entries = [a for a in submenu.actions() if a.objectName() == "CT_BONE"]
    assert entries and entries[0].isVisible(), [a.objectName() for a in submenu.actions()]
    assert entries[0].text() == "CT-bone", entries[0].text()
    assert not entries[0].icon().isNull(), "CT-bone has no icon"
    entries[0].trigger()
    submenu.close()


rightClickInView("Red", choosePreset)
display = ramp.GetDisplayNode()
assert (display.GetWindow(), display.GetLevel()) == (1000, 400), (display.GetWindow(), display.GetLevel())
assert not display.GetAutoWindowLevel()
# Window 1000 at level 400 shows -100 black and 900 white: voxel x (x * 20) is grey (x * 20 + 100) / 1000.
for x, colour in zip(columns, viewColours("Red", ramp, [(x, middle, 2) for x in columns])):
    grey = min(255.0, (x * 1000 // (rampSize - 1) + 100) * 255.0 / 1000)
    assert near(colour, (grey, grey, grey)), "voxel %d shows %s, not grey %.1f" % (x, colour, grey)

# The colour legend, switched on from the same menu, is drawn over the right part of the view.
before = grabView("Red")
rightClickInView("Red", lambda menu: menuAction(menu, "ShowColorLegendAction").trigger())
after = grabView("Red")
changed = 0
for y in range(0, after.height(), 2):
    for x in range(int(after.width() * 0.8), after.width(), 2):
        if after.pixel(x, y) != before.pixel(x, y):
            changed += 1
assert changed > 50, "no legend bar drawn (%d pixels changed)" % changed
legends = [ramp.GetNthDisplayNode(i) for i in range(ramp.GetNumberOfDisplayNodes())
           if ramp.GetNthDisplayNode(i).IsA("vtkKivoColorLegendDisplayNode")]
assert len(legends) == 1 and legends[0].GetVisibility(), legends

# The label map; then both dropped on the Yellow view, whose layers were emptied.
labels = addData(os.path.join(data, "case1_label.nii.gz"), True)
assert labels.GetClassName() == "vtkKivoLabelMapVolumeNode", labels.GetClassName()
yellow = composite("Yellow")
yellow.SetBackgroundVolumeID(None)
yellow.SetLabelVolumeID(None)
mime = qt.QMimeData()
mime.setUrls([qt.QUrl("kivo://scene/subjecthierarchy/item?id=%d" % hierarchy.GetItemByDataNode(node))
              for node in (ramp, labels)])
yellowView = sliceView("Yellow")
point = qt.QPoint(yellowView.width() // 2, yellowView.height() // 2)
enter = qt.QDragEnterEvent(point, qt.Qt.CopyAction, mime, qt.Qt.LeftButton, qt.Qt.NoModifier)
enter.ignore()
qt.QApplication.sendEvent(yellowView, enter)
assert enter.isAccepted(), "the Yellow view refused the items"
drop = qt.QDropEvent(qt.QPointF(point), qt.Qt.CopyAction, mime, qt.Qt.LeftButton, qt.Qt.NoModifier)
qt.QApplication.sendEvent(yellowView, drop)
assert yellow.GetBackgroundVolumeID() == ramp.GetID(), yellow.GetBackgroundVolumeID()
assert yellow.GetLabelVolumeID() == labels.GetID(), yellow.GetLabelVolumeID()

# A tree view of the script's own; the label map's eye hides it from every view, and shows it
# in every view again.
treeView = PythonQt.qOrvexSubjectHierarchyModuleWidgets.qKivoSubjectHierarchyTreeView()
treeView.setKivoScene(scene)
tree = PythonQt.toQt(treeView)
tree.resize(500, 400)
tree.show()
tree.expandAll()
for _ in range(3):
    qt.QApplication.processEvents()
itemModel = PythonQt.fromQt(tree.model().sourceModel())
visibilityColumn = itemModel.visibilityColumn
nameColumn = itemModel.nameColumn


def rowOf(name, parent=qt.QModelIndex()):
    model = tree.model()
    for row in range(model.rowCount(parent)):
        index = model.index(row, nameColumn, parent)
        if index.data() == name:
            return index
        found = rowOf(name, index)
        if found is not None:
            return found
    return None


def clickEye(node):
    nameIndex = rowOf(node.GetName())
    assert nameIndex is not None, "no row for %s" % node.GetName()
    eye = nameIndex.sibling(nameIndex.row(), visibilityColumn)
    tree.scrollTo(eye)
    centre = tree.visualRect(eye).center()
    send(tree.viewport(), qt.QEvent.MouseButtonPress, centre, qt.Qt.LeftButton)
    send(tree.viewport(), qt.QEvent.MouseButtonRelease, centre, qt.Qt.LeftButton)
    for _ in range(3):
        qt.QApplication.processEvents()


sliceComposites = [scene.GetNthNodeByClass(i, "vtkKivoSliceCompositeNode")
                   for i in range(scene.GetNumberOfNodesByClass("vtkKivoSliceCompositeNode"))]
assert all(c.GetLabelVolumeID() == labels.GetID() for c in sliceComposites if c.GetLayoutName() in ("Red", "Yellow"))
clickEye(labels)
assert all(c.GetLabelVolumeID() is None for c in sliceComposites), [c.GetLabelVolumeID() for c in sliceComposites]
assert all(c.GetBackgroundVolumeID() != labels.GetID() for c in sliceComposites)
clickEye(labels)
assert all(c.GetLabelVolumeID() == labels.GetID() for c in sliceComposites), \
    [c.GetLabelVolumeID() for c in sliceComposites]
# Label 1 on the left half, 2 on the right half, in their table's colours over the ramp.
labelColors = labels.GetDisplayNode().GetColorNode()
for label, colour in zip((1, 2), viewColours("Red", labels, [(middle // 2, middle, 2),
                                                             (middle + middle // 2, middle, 2)])):
    rgba = [0.0] * 4
    assert labelColors.GetColor(label, rgba)
    expected = tuple(round(255 * c) for c in rgba[:3])
    assert near(colour, expected, 3), "label %d shows %s, not %s" % (label, colour, expected)

mainWindow.grab().save(os.path.join(pictures, "HalvaneVolumesSubjectHierarchy.png"))
tree.close()
print("checked=all")
