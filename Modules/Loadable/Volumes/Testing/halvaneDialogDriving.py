# What the --python-script runs of the program share to drive its dialogs through their own
# controls. The test puts this folder on the script's module path.
import os
import traceback

import qt

# Tracebacks of the actions that failed in the event loop.
errors = []


def modal(kind):
    widget = qt.QApplication.activeModalWidget()
    assert isinstance(widget, kind), "expected an open %s, found %r" % (kind.__name__, widget)
    return widget


def guarded(action):
    """Runs action from the event loop; a failure is kept and closes the open dialogs."""

    def run():
        try:
            action()
        except Exception:
            errors.append(traceback.format_exc())
            while qt.QApplication.activeModalWidget() is not None:
                qt.QApplication.activeModalWidget().reject()

    qt.QTimer.singleShot(0, run)


def answerFileChooser(path):
    """Chooses path (a file or a folder) in the file chooser that opens next, with its own
    controls."""

    def answer():
        chooser = modal(qt.QFileDialog)
        edit = chooser.findChild(qt.QLineEdit, "fileNameEdit")
        if os.path.isdir(path):
            chooser.setDirectory(path)
            edit.clear()
        else:
            chooser.setDirectory(os.path.dirname(path))
            edit.setText(os.path.basename(path))
        buttons = chooser.findChild(qt.QDialogButtonBox, "buttonBox")
        accept = [b for b in buttons.buttons() if buttons.buttonRole(b) == qt.QDialogButtonBox.AcceptRole]
        accept[0].click()

    guarded(answer)


def addVolumeThroughDialog(mainWindow, scene, button, path, adjustRow=None):
    """Opens Add Data from the main window, adds path with the dialog's button ("AddFilesButton"
    or "AddDirectoryButton"), lets adjustRow(table) change the one row of the file table, and
    loads with OK. Returns the one volume the load added to the scene."""
    before = set(scene.GetNthNode(i).GetID() for i in range(scene.GetNumberOfNodes()))

    def drive():
        dialog = modal(qt.QDialog)
        answerFileChooser(path)
        dialog.findChild(qt.QPushButton, button).click()
        assert not errors, errors
        table = dialog.findChild(qt.QTableWidget, "FileWidget")
        assert table.rowCount() == 1, table.rowCount()
        if adjustRow is not None:
            adjustRow(table)
        dialog.findChild(qt.QDialogButtonBox, "ButtonBox").button(qt.QDialogButtonBox.Ok).click()

    guarded(drive)
    mainWindow.findChild(qt.QAction, "FileAddDataAction").trigger()
    assert not errors, "\n".join(errors)
    added = [scene.GetNthNode(i) for i in range(scene.GetNumberOfNodes())]
    volumes = [n for n in added if n.GetID() not in before and n.IsA("vtkKivoVolumeNode")]
    assert len(volumes) == 1, [n.GetClassName() for n in volumes]
    return volumes[0]
