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
