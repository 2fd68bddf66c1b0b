# Run by the program with --python-script after the test put `data` (the folder of the files),
# `rampSize` and `dicomSlices` above. Every check is an assert: a failure ends the run with
# status 1 and the traceback on standard error. "checked=all" on standard output closes a run in
# which every check passed.
import os

import PythonQt
import orvex
import qt
from halvaneDialogDriving import answerFileChooser, errors, guarded, modal
from vtkmodules.vtkCommonMath import vtkMatrix4x4



# Held for the whole run: PySide takes the wrappers of children found through a wrapper for
# deleted once that wrapper goes.
mainWindow = [w for w in qt.QApplication.topLevelWidgets() if isinstance(w, qt.QMainWindow)][0]
mainWindow.resize(1400, 1000)


def addData(button, path, checkRows):
    """Opens Add Data from the main window, adds path with its button "AddFilesButton" or "AddDirectoryButton",
    hands the table of rows to checkRows and loads with OK. The nodes added to the scene."""
    before = set(orvex.kivoScene.GetNthNode(i).GetID() for i in range(orvex.kivoScene.GetNumberOfNodes()))

    def drive():
        dialog = modal(qt.QDialog)
        answerFileChooser(path)
        dialog.findChild(qt.QPushButton, button).click()
        assert not errors, errors
        checkRows(dialog.findChild(qt.QTableWidget, "FileWidget"))
        dialog.findChild(qt.QDialogButtonBox, "ButtonBox").button(qt.QDialogButtonBox.Ok).click()

    guarded(drive)
    mainWindow.findChild(qt.QAction, "FileAddDataAction").trigger()
    assert not errors, "\n".join(errors)
    nodes = [orvex.kivoScene.GetNthNode(i) for i in range(orvex.kivoScene.GetNumberOfNodes())]
    return [n for n in nodes if n.GetID() not in before]


def oneRow(description, labelMap):
    def check(table):
        assert table.rowCount() == 1, [table.item(r, 0).text() for r in range(table.rowCount())]
        assert table.cellWidget(0, 1).currentText() == description, table.cellWidget(0, 1).currentText()
        box = table.cellWidget(0, 2).findChild(qt.QCheckBox, "LabelMapCheckBox")
        assert box.isChecked() == labelMap, table.item(0, 0).text()

    return check


def theVolume(nodes, className):
    volumes = [n for n in nodes if n.IsA("vtkKivoVolumeNode")]
    assert len(volumes) == 1, [n.GetClassName() for n in volumes]
    assert volumes[0].GetClassName() == className, volumes[0].GetClassName()
    return volumes[0]


def redComposite():
    for i in range(orvex.kivoScene.GetNumberOfNodesByClass("vtkKivoSliceCompositeNode")):
        node = orvex.kivoScene.GetNthNodeByClass(i, "vtkKivoSliceCompositeNode")
        if node.GetLayoutName() == "Red":
            return node
    raise AssertionError("no Red slice composite node")


def panelShown(volume):
    """Makes volume the Volumes panel's active volume; the class of the display panel shown."""
    orvex.util.selectModule("Volumes")
    panel = mainWindow.findChild(qt.QWidget, "qOrvexVolumesModuleWidget")
    assert panel is not None, "no Volumes panel"
    selector = panel.findChild(qt.QWidget, "ActiveVolumeNodeSelector")
    PythonQt.fromQt(selector).setCurrentNodeID(volume.GetID())
    display = panel.findChild(qt.QWidget, "VolumeDisplayWidget")
    shown = [c.metaObject().className() for c in display.children()
             if isinstance(c, qt.QWidget) and c.isVisible()]
    assert len(shown) == 1, shown
    return shown[0]


def redView(volume, voxels):
    """The colours the rendered Red view shows at the centres of the volume's voxels (i, j, k),
    as (red, green, blue)."""
    sliceWidget = mainWindow.findChild(qt.QWidget, "qKivoSliceWidgetRed")
    assert sliceWidget is not None, "no Red view"
    view = sliceWidget.findChild(qt.QWidget, "SliceView")
    for _ in range(3):
        qt.QApplication.processEvents()
    PythonQt.fromQt(view).forceRender()
    image = view.grab().toImage()
    sliceNodes = [orvex.kivoScene.GetNthNodeByClass(i, "vtkKivoSliceNode")
                  for i in range(orvex.kivoScene.GetNumberOfNodesByClass("vtkKivoSliceNode"))]
    redNode = [n for n in sliceNodes if n.GetLayoutName() == "Red"][0]
    rasToXy = vtkMatrix4x4()
    vtkMatrix4x4.Invert(redNode.GetXYToRAS(), rasToXy)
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


# A grey ramp along x: at window 1000, level 500 voxel x shows grey x * 1000 / (size - 1) * 255 / 1000.
ramp = theVolume(addData("AddFilesButton", os.path.join(data, "ramp.nrrd"), oneRow("Volume", False)),
                 "vtkKivoScalarVolumeNode")
assert ramp.GetImageData().GetDimensions() == (rampSize, rampSize, 5)
assert redComposite().GetBackgroundVolumeID() == ramp.GetID()
assert panelShown(ramp) == "qOrvexScalarVolumeDisplayWidget"
rampDisplay = ramp.GetDisplayNode()
rampDisplay.SetAutoWindowLevel(0)
rampDisplay.SetWindowLevel(1000, 500)
middle = rampSize // 2
for (x, colour) in zip((0, middle, rampSize - 1), redView(ramp, [(x, middle, 2) for x in (0, middle, rampSize - 1)])):
    grey = x * 1000 // (rampSize - 1) * 255.0 / 1000
    assert near(colour, (grey, grey, grey)), "voxel %d shows %s, not grey %.1f" % (x, colour, grey)

labels = theVolume(addData("AddFilesButton", os.path.join(data, "case1_label.nii.gz"),
                           oneRow("Volume", True)), "vtkKivoLabelMapVolumeNode")
assert redComposite().GetLabelVolumeID() == labels.GetID()
labelColors = labels.GetDisplayNode().GetColorNode()
assert labelColors is not None
assert panelShown(labels) == "qOrvexLabelMapVolumeDisplayWidget"
# Label 1 on the left half, 2 on the right half, in their table's colours over the ramp.
for (label, colour) in zip((1, 2), redView(labels, [(middle // 2, middle, 2), (middle + middle // 2, middle, 2)])):
    rgba = [0.0] * 4
    assert labelColors.GetColor(label, rgba)
    expected = tuple(round(255 * c) for c in rgba[:3])
    assert near(colour, expected, 3), "label %d shows %s, not %s" % (label, colour, expected)

series = theVolume(addData("AddDirectoryButton", os.path.join(data, "series"), oneRow("Volume", False)),
                   "vtkKivoScalarVolumeNode")
assert series.GetImageData().GetDimensions()[2] == dicomSlices, series.GetImageData().GetDimensions()
# Named after the first file of the series.
assert series.GetName() == "slice001", series.GetName()
assert panelShown(series) == "qOrvexScalarVolumeDisplayWidget"

mainWindow.grab().save(os.path.join(os.path.dirname(data), "Volumes.png"))
print("checked=all")
