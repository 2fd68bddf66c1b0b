# Run by the program with --python-script after the test put `volumePath` (an int16 volume with
# oblique axes), `exportFolder` and `pictures` above, with the stand-in DICOM module loaded. The
# volume is added through Add Data and exported from the DICOM panel's tree, through the item's
# menu, the question and the export dialog, first to a folder and then into the DICOM database;
# both series are added back and compared with the volume. Every check is an assert: a failure
# ends the run with status 1 and the traceback on standard error; "checked=all" closes a run in
# which every check passed.
import glob
import os

import PythonQt
import orvex
import orvex.util
import pydicom
import qt
from halvaneDialogDriving import addVolumeThroughDialog, errors, guarded, modal
from vtkmodules.vtkCommonMath import vtkMatrix4x4

mainWindow = [w for w in qt.QApplication.topLevelWidgets() if isinstance(w, qt.QMainWindow)][0]
mainWindow.resize(1400, 1000)
scene = orvex.kivoScene
hierarchy = scene.GetSubjectHierarchyNode()
database = orvex.app.dicomDatabase()


def settle():
    for _ in range(3):
        qt.QApplication.processEvents()


def waitFor(condition, what, timeout=60000):
    clock = qt.QElapsedTimer()
    clock.start()
    while not condition():
        assert clock.elapsed() < timeout, "waited in vain for " + what
        qt.QApplication.processEvents(qt.QEventLoop.AllEvents, 50)


def addData(button, path):
    """Adds path through Add Data with the dialog's button; the volume added to the scene."""
    return addVolumeThroughDialog(mainWindow, scene, button, path)


def checkSameVoxels(loaded, original):
    """Every voxel of the original lies on a voxel of the loaded volume (within 0.01 voxel) and
    has the same value there."""
    assert loaded.GetImageData().GetNumberOfPoints() == original.GetImageData().GetNumberOfPoints()
    ijkToRas = vtkMatrix4x4()
    original.GetIJKToRASMatrix(ijkToRas)
    rasToLoadedIjk = vtkMatrix4x4()
    loaded.GetRASToIJKMatrix(rasToLoadedIjk)
    image, loadedImage = original.GetImageData(), loaded.GetImageData()
    nx, ny, nz = image.GetDimensions()
    bounds = loadedImage.GetDimensions()
    for k in range(nz):
        for j in range(ny):
            for i in range(nx):
                at = rasToLoadedIjk.MultiplyPoint(ijkToRas.MultiplyPoint((i, j, k, 1)))[:3]
                index = [int(round(c)) for c in at]
                assert all(abs(c - n) < 0.01 for c, n in zip(at, index)), ((i, j, k), at)
                assert all(0 <= n < b for n, b in zip(index, bounds)), ((i, j, k), index)
                expected = image.GetScalarComponentAsDouble(i, j, k, 0)
                found = loadedImage.GetScalarComponentAsDouble(*index, 0)
                assert abs(found - expected) < 0.01, ((i, j, k), expected, found)


def tableTexts(name):
    """The texts of the browser's table of that name, row by row."""
    table = PythonQt.toQt(panel.dicomBrowser).findChild(qt.QAbstractItemView, name)
    assert table is not None, "the browser has no " + name
    model = table.model()
    return [[str(model.index(r, c).data()) for c in range(model.columnCount())]
            for r in range(model.rowCount())]


# The DICOM panel with its browser and tree.
orvex.util.selectModule("DICOM")
settle()
panel = orvex.modules.DICOMInstance.browserWidget
treeView = panel.treeView
tree = PythonQt.toQt(treeView)
nameColumn = PythonQt.fromQt(tree.model().sourceModel()).nameColumn

volume = addData("AddFilesButton", volumePath)
volumeItem = hierarchy.GetItemByDataNode(volume)
assert volumeItem, "the volume has no item"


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


def exportThroughItemMenu(toFolder, answerQuestion, picture=None):
    """Right-clicks the volume's row in the panel's tree, chooses "Export to DICOM...", answers
    the question when one is expected, and exports with PatientName "Doe^Jane"."""
    steps = []

    def chooseExport():
        menu = qt.QApplication.activePopupWidget()
        assert isinstance(menu, qt.QMenu), "no context menu: %r" % menu
        actions = [a for a in menu.actions() if a.text() == "Export to DICOM..." and a.isVisible()]
        if len(actions) != 1:
            menu.close()
            raise AssertionError("the item menu offers %s" % [a.text() for a in menu.actions() if a.isVisible()])
        guarded(answer if answerQuestion else driveDialog)
        steps.append("menu")
        centre = menu.actionGeometry(actions[0]).center()
        for kind in (qt.QEvent.MouseButtonPress, qt.QEvent.MouseButtonRelease):
            qt.QApplication.sendEvent(menu, qt.QMouseEvent(kind, qt.QPointF(centre), qt.Qt.LeftButton,
                                                           qt.Qt.LeftButton, qt.Qt.NoModifier))

    def answer():
        box = modal(qt.QMessageBox)
        assert box.windowTitle() == "Create new patient and study for DICOM export?", box.windowTitle()
        guarded(driveDialog)
        steps.append("question")
        box.button(qt.QMessageBox.Ok).click()

    def driveDialog():
        dialog = modal(qt.QDialog)
        rows = dialog.findChild(qt.QListWidget, "ExportablesListWidget")
        waitFor(lambda: rows.count() > 0, "the exporter's row")
        assert rows.count() == 1, [rows.item(r).text() for r in range(rows.count())]
        assert rows.item(0).text().endswith("(DICOMScalarVolumePluginStandIn)"), rows.item(0).text()
        table = dialog.findChild(qt.QTableWidget, "TagsTable")
        names = [table.item(r, 0).text() if table.item(r, 0) else "" for r in range(table.rowCount())]
        assert "PatientName" in names, names
        table.item(names.index("PatientName"), 1).setText("Doe^Jane")
        box = dialog.findChild(qt.QCheckBox, "ExportToFolderCheckBox")
        if box.isChecked() != toFolder:
            box.click()
        if toFolder:
            path = PythonQt.fromQt(dialog.findChild(qt.QWidget, "PathLineEdit_OutputFolder"))
            path.currentPath = exportFolder
        settle()
        if picture:
            dialog.grab().save(picture)
        guarded(closeSuccess)
        steps.append("dialog")
        dialog.findChild(qt.QPushButton, "ExportButton").click()

    def closeSuccess():
        box = modal(qt.QMessageBox)
        steps.append(box.text())
        box.button(qt.QMessageBox.Ok).click()

    tree.expandAll()
    settle()
    index = rowOf(volume.GetName())
    assert index is not None, "no row for the volume"
    tree.scrollTo(index)
    settle()
    centre = tree.visualRect(index).center()
    assert tree.viewport().rect().contains(centre), (tree.viewport().rect(), centre)
    # A right click: the press selects the row, the context menu event opens its menu.
    for kind in (qt.QEvent.MouseButtonPress, qt.QEvent.MouseButtonRelease):
        qt.QApplication.sendEvent(tree.viewport(), qt.QMouseEvent(
            kind, qt.QPointF(centre), qt.Qt.RightButton, qt.Qt.RightButton, qt.Qt.NoModifier))
    guarded(chooseExport)
    qt.QApplication.sendEvent(tree.viewport(), qt.QContextMenuEvent(
        qt.QContextMenuEvent.Mouse, centre, tree.viewport().mapToGlobal(centre)))
    settle()
    assert not errors, "\n".join(errors)
    return steps


# To a folder: the volume is not under a study yet, so the question comes first.
steps = exportThroughItemMenu(True, True, os.path.join(pictures, "HalvaneDICOMExportDialog.png"))
assert steps[:3] == ["menu", "question", "dialog"], steps
assert steps[3] == "DICOM dataset successfully exported to " + exportFolder, steps
study = hierarchy.GetItemParent(volumeItem)
assert hierarchy.GetItemLevel(study) == "Study", hierarchy.GetItemLevel(study)
assert hierarchy.GetItemLevel(hierarchy.GetItemParent(study)) == "Patient"
studyUID = hierarchy.GetItemUID(study, "DICOM")
assert studyUID.startswith("1.2.276.0.7230010.3.1.2."), studyUID

files = sorted(glob.glob(os.path.join(exportFolder, "*")))
slices = volume.GetImageData().GetDimensions()[2]
assert len(files) == slices, (len(files), slices)
datasets = [pydicom.dcmread(f) for f in files]
assert set(str(d.PatientName) for d in datasets) == {"Doe^Jane"}, set(str(d.PatientName) for d in datasets)
assert set(d.StudyInstanceUID for d in datasets) == {studyUID}
assert len(set(d.SeriesInstanceUID for d in datasets)) == 1
assert all(d.SeriesInstanceUID.startswith("2.25.") and d.FrameOfReferenceUID.startswith("2.25.")
           for d in datasets)
checkSameVoxels(addData("AddDirectoryButton", exportFolder), volume)

# Into the database: the volume is placed now, so the dialog opens at once.
temporary = orvex.app.temporaryPath
steps = exportThroughItemMenu(False, False)
assert steps == ["menu", "dialog", "DICOM dataset successfully exported to the DICOM database"], steps
patients = database.patients()
assert len(patients) == 1, patients
assert database.fileValue(database.filesForSeries(database.seriesForStudy(
    database.studiesForPatient(patients[0])[0])[0])[0], "PatientName") == "Doe^Jane"
studies = database.studiesForPatient(patients[0])
assert studies == [studyUID], (studies, studyUID)
series = database.seriesForStudy(studyUID)
assert len(series) == 1, series
stored = database.filesForSeries(series[0])
assert len(stored) == slices, stored
assert all(f.startswith(database.databaseDirectory()) for f in stored), stored[:2]
checkSameVoxels(addData("AddFilesButton", sorted(stored)[0]), volume)
# The browser lists the patient with the one study and series.
settle()
patientRows = tableTexts("PatientsTable")
assert len(patientRows) == 1 and "Doe^Jane" in patientRows[0], patientRows
assert len(tableTexts("StudiesTable")) == 1, tableTexts("StudiesTable")
assert len(tableTexts("SeriesTable")) == 1, tableTexts("SeriesTable")
leftovers = glob.glob(os.path.join(temporary, "DICOMExportTemp_*"))
assert not leftovers, leftovers

mainWindow.grab().save(os.path.join(pictures, "HalvaneDICOMExport.png"))
print("checked=all")
