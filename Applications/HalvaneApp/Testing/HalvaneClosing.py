# Run by the program with --python-script after the test put `scenario`, `case` and `folder` (a
# folder of the test's own) above. Questions are answered as a user does: the shown box is found
# and its button clicked with mouse events. Every check is an assert: a failure ends the run with
# status 1 and the traceback on standard error. "checked=<scenario>" on standard output closes a
# run whose checks all passed.
import os
import traceback

import orvex
import PythonQt
import qt
from vtkmodules.vtkCommonMath import vtkMatrix4x4

errors = []
asked = []

mainWindow = [w for w in qt.QApplication.topLevelWidgets() if isinstance(w, qt.QMainWindow)][0]
mainWindow.resize(1400, 1000)
rampSize = 51


def writeRamp(path):
    """A short volume of rampSize x rampSize x 5 voxels, voxel x holding x * 1000 / (rampSize - 1)."""
    header = (
        "NRRD0004\ntype: short\ndimension: 3\nspace: left-posterior-superior\n"
        "sizes: %d %d 5\nspace directions: (1,0,0) (0,1,0) (0,0,1)\n"
        "space origin: (0,0,0)\nencoding: raw\nendian: little\n\n" % (rampSize, rampSize)
    )
    voxels = bytearray()
    for _ in range(rampSize * 5):
        for x in range(rampSize):
            voxels += int(x * 1000 // (rampSize - 1)).to_bytes(2, "little", signed=True)
    with open(path, "wb") as output:
        output.write(header.encode("ascii") + bytes(voxels))


def click(widget, point=None):
    """Presses and releases the left mouse button over point of widget, by default its middle."""
    centre = qt.QPointF(point if point is not None else widget.rect().center())
    press = qt.QMouseEvent(qt.QEvent.MouseButtonPress, centre, qt.Qt.LeftButton, qt.Qt.LeftButton,
                           qt.Qt.NoModifier)
    release = qt.QMouseEvent(qt.QEvent.MouseButtonRelease, centre, qt.Qt.LeftButton, qt.Qt.NoButton,
                             qt.Qt.NoModifier)
    qt.QApplication.sendEvent(widget, press)
    qt.QApplication.sendEvent(widget, release)


def buttonOf(box, text):
    for button in box.findChildren(qt.QAbstractButton):
        if button.text().replace("&", "") == text and button.isVisible():
            return button
    raise AssertionError("no button %r in %r, only %r" % (
        text, box.windowTitle(), [b.text() for b in box.findChildren(qt.QAbstractButton)]))


def whenShown(title, answer, attempts=400):
    """Once a modal window titled title is shown, hands it to answer, from the event loop; a
    failure is kept and closes the open modal windows."""

    def attempt(remaining):
        widget = qt.QApplication.activeModalWidget()
        if widget is None or widget.windowTitle() != title or not widget.isVisible():
            if remaining > 0:
                qt.QTimer.singleShot(25, lambda: attempt(remaining - 1))
            else:
                errors.append("no window %r was shown" % title)
            return
        try:
            answer(widget)
        except Exception:
            errors.append(traceback.format_exc())
            while qt.QApplication.activeModalWidget() is not None:
                qt.QApplication.activeModalWidget().reject()

    qt.QTimer.singleShot(0, lambda: attempt(attempts))


def clickWhenShown(title, buttonText):
    def answer(box):
        asked.append(box.text() if isinstance(box, qt.QMessageBox) else title)
        click(buttonOf(box, buttonText))

    whenShown(title, answer)


def settle():
    for _ in range(5):
        qt.QApplication.processEvents()


def checkNoErrors():
    assert not errors, "\n".join(errors)


def nodes(className):
    scene = orvex.kivoScene
    return [scene.GetNthNodeByClass(i, className) for i in range(scene.GetNumberOfNodesByClass(className))]


def load(name="ramp"):
    path = os.path.join(folder, name + ".nrrd")
    if not os.path.exists(path):
        writeRamp(path)
    before = set(n.GetID() for n in nodes("vtkKivoVolumeNode"))
    assert orvex.app.loadFiles([path])
    settle()
    added = [n for n in nodes("vtkKivoVolumeNode") if n.GetID() not in before]
    assert len(added) == 1, [n.GetName() for n in added]
    return added[0]


def changeVoxel(volume):
    volume.GetImageData().GetPointData().GetScalars().SetTuple1(0, 9)
    volume.GetImageData().Modified()


def views():
    """What makes each view the one of its place: (orientation, label, colour) by layout name,
    and the arrangement."""
    shown = {}
    for node in nodes("vtkKivoSliceNode"):
        shown[node.GetLayoutName()] = (node.GetOrientation(), node.GetLayoutLabel(),
                                       tuple(round(c, 3) for c in node.GetLayoutColor()))
    for node in nodes("vtkKivoViewNode"):
        shown[node.GetLayoutName()] = ("3D", node.GetLayoutLabel(),
                                       tuple(round(c, 3) for c in node.GetLayoutColor()))
    layout = nodes("vtkKivoLayoutNode")[0]
    return shown, layout.GetViewArrangement()


def sliceViewPictures():
    """The rendered pictures of the Red, Yellow and Green views."""
    pictures = {}
    for name in ("Red", "Yellow", "Green"):
        widget = mainWindow.findChild(qt.QWidget, "qKivoSliceWidget" + name)
        assert widget is not None and widget.isVisible(), name
        view = widget.findChild(qt.QWidget, "SliceView")
        settle()
        PythonQt.fromQt(view).forceRender()
        pictures[name] = view.grab().toImage()
    return pictures


def shownVoxels(picture):
    """How many pixels of the picture show something brighter than the background."""
    count = 0
    for y in range(0, picture.height(), 2):
        for x in range(0, picture.width(), 2):
            colour = picture.pixelColor(x, y)
            count += colour.red() > 40 and colour.green() > 40 and colour.blue() > 40
    return count


def closeScene(answer):
    clickWhenShown("Save before closing scene?", answer)
    mainWindow.findChild(qt.QAction, "FileCloseSceneAction").trigger()
    settle()


def exitAnswering(answer):
    """Closes the main window; a save-before-exit question, if any, is answered with answer."""
    clickWhenShown("Save before exit?", answer)
    mainWindow.close()
    settle()


# --- Scenarios -------------------------------------------------------------------------------


def closeSceneAnswered():
    volume = load()
    viewsBefore = views()
    picturesBefore = sliceViewPictures()
    for name, picture in picturesBefore.items():
        assert shownVoxels(picture) > 100, "the %s view shows no volume" % name
    changeVoxel(volume)
    if case == "discard":
        closeScene("Close scene (discard modifications)")
        checkNoErrors()
        assert asked and asked[0].startswith("Some data have been modified"), asked
        assert not nodes("vtkKivoVolumeNode"), [n.GetName() for n in nodes("vtkKivoVolumeNode")]
        assert views() == viewsBefore, (views(), viewsBefore)
        # Every view shows the next volume as it showed the first.
        load()
        for name, picture in sliceViewPictures().items():
            shown, shownBefore = shownVoxels(picture), shownVoxels(picturesBefore[name])
            assert abs(shown - shownBefore) <= shownBefore // 20, (name, shown, shownBefore)
    elif case == "save":
        # The save dialog opens; cancelling it keeps the scene.
        whenShown("Save Scene and Unsaved Data", lambda dialog: dialog.reject(), attempts=800)
        closeScene("Save scene")
        checkNoErrors()
        assert nodes("vtkKivoVolumeNode") == [volume]
    else:
        closeScene("Cancel")
        checkNoErrors()
        assert nodes("vtkKivoVolumeNode") == [volume]
        assert views() == viewsBefore


def saveAll(directory):
    """Saves the scene and every ticked row into directory with the Save Data dialog."""

    def save(dialog):
        table = dialog.findChild(qt.QTableWidget, "FileWidget")
        for row in range(table.rowCount()):
            table.item(row, 0).setCheckState(qt.Qt.Checked)
            PythonQt.fromQt(table.cellWidget(row, 2)).currentPath = directory
        buttons = dialog.findChild(qt.QDialogButtonBox, "ButtonBox")
        click(buttons.button(qt.QDialogButtonBox.Save))

    whenShown("Save Scene and Unsaved Data", save, attempts=800)
    mainWindow.findChild(qt.QAction, "FileSaveSceneAction").trigger()
    settle()
    checkNoErrors()


def exitQuestion():
    """Exits after the case's steps; the question asked, if any, is answered by discarding."""
    if case != "fresh start":
        volume = load()
    if case == "saved data":
        changeVoxel(volume)
        os.makedirs(os.path.join(folder, "saved"))
        saveAll(os.path.join(folder, "saved"))
        assert os.path.exists(os.path.join(folder, "saved", volume.GetName() + ".nrrd"))
    elif case == "camera moved":
        camera = nodes("vtkKivoCameraNode")[0]
        camera.SetPosition((300, -200, 150))
        camera.SetFocalPoint((25, 25, 2))
        for sliceNode in nodes("vtkKivoSliceNode"):
            sliceNode.SetFieldOfView(120, 80, 1)
    elif case == "changed voxel":
        changeVoxel(volume)
    elif case == "renamed node":
        volume.SetName("renamed")
    elif case == "changed transform":
        transform = orvex.kivoScene.AddNewNodeByClass("vtkKivoLinearTransformNode")
        volume.SetAndObserveTransformNodeID(transform.GetID())
        matrix = vtkMatrix4x4()
        matrix.SetElement(0, 3, 10)
        transform.SetMatrixTransformToParent(matrix)
    exitAnswering("Exit (discard modifications)")
    checkNoErrors()
    assert not mainWindow.isVisible()
    print("asked=" + (asked[0] if asked else "nothing"))


def restartWithModifiedVolume():
    volume = load()
    changeVoxel(volume)

    def settings(dialog):
        developer = dialog.findChild(qt.QCheckBox, "DeveloperModeEnabledCheckBox")
        assert developer is not None and developer.isVisible()
        # On the box itself: a check box without text is smaller than its cell.
        click(developer, qt.QPoint(6, developer.rect().center().y()))
        assert developer.isChecked()
        clickWhenShown("Restart required", "Yes")
        clickWhenShown("Save before exit?", "Cancel exit")
        buttons = dialog.findChildren(qt.QDialogButtonBox)[0]
        click(buttons.button(qt.QDialogButtonBox.Ok))

    whenShown("Settings", settings, attempts=800)
    orvex.app.openSettingsDialog("Developer")
    settle()
    checkNoErrors()
    assert len(asked) == 2 and asked[1].startswith("Some data have been modified"), asked
    # Still running, with the volume.
    assert mainWindow.isVisible()
    assert nodes("vtkKivoVolumeNode") == [volume]


def failedSaveThenCancel():
    volume = load()
    changeVoxel(volume)
    scene = orvex.kivoScene
    before = (scene.GetRootDirectory(), scene.GetURL(), scene.GetModifiedSinceRead(),
              scene.GetStorableNodesModifiedSinceRead(), volume.GetModifiedSinceRead())
    # A folder that cannot be made: a file stands where its parent would be.
    blocker = os.path.join(folder, "blocker")
    open(blocker, "w").write("in the way")
    unwritable = os.path.join(blocker, "out")

    def saveThenCancel(dialog):
        table = dialog.findChild(qt.QTableWidget, "FileWidget")
        for row in range(table.rowCount()):
            table.item(row, 0).setCheckState(qt.Qt.Checked)
            PythonQt.fromQt(table.cellWidget(row, 2)).currentPath = unwritable
        buttons = dialog.findChild(qt.QDialogButtonBox, "ButtonBox")
        click(buttons.button(qt.QDialogButtonBox.Save))
        settle()
        assert dialog.isVisible(), "the failed save closed the dialog"
        assert dialog.findChild(qt.QLabel, "ErrorLabel").isVisible()
        click(buttons.button(qt.QDialogButtonBox.Cancel))

    whenShown("Save Scene and Unsaved Data", saveThenCancel, attempts=800)
    mainWindow.findChild(qt.QAction, "FileSaveSceneAction").trigger()
    settle()
    checkNoErrors()
    after = (scene.GetRootDirectory(), scene.GetURL(), scene.GetModifiedSinceRead(),
             scene.GetStorableNodesModifiedSinceRead(), volume.GetModifiedSinceRead())
    assert after == before, (after, before)
    assert not os.path.exists(unwritable)


{
    "close scene": closeSceneAnswered,
    "exit": exitQuestion,
    "restart": restartWithModifiedVolume,
    "failed save": failedSaveThenCancel,
}[scenario]()
print("checked=" + scenario)
