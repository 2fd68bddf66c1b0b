# Run by the program with --python-script after the test put `data` (the folder of the files)
# above. The program runs without the testing switch, so that a load's result box opens; the
# script answers it and ends the program itself: "checked=all" on standard output and status 0
# when every check passed, the traceback on standard error and status 1 otherwise.
import os
import sys
import traceback

import orvex
import qt
from halvaneDialogDriving import answerFileChooser, errors, guarded, modal

# (title, text, detailed text) of each result box, in order.
results = []

mainWindow = [w for w in qt.QApplication.topLevelWidgets() if isinstance(w, qt.QMainWindow)][0]
mainWindow.resize(1400, 1000)


def answerResultBox(picture):
    """Waits for the result box of the load, opens its details with its own button, keeps its
    texts and a picture of it, and closes it with its OK button."""
    clock = qt.QElapsedTimer()
    clock.start()

    def poll():
        box = qt.QApplication.activeModalWidget()
        if not isinstance(box, qt.QMessageBox):
            # The progress dialog may come first.
            if clock.elapsed() > 120000:
                errors.append("no result box opened")
            else:
                qt.QTimer.singleShot(50, poll)
            return
        try:
            details = [b for b in box.buttons() if box.buttonRole(b) == qt.QMessageBox.ActionRole]
            assert details, "the result box has no details button"
            details[0].click()
            # Tall enough for the picture to show every message.
            box.findChild(qt.QTextEdit).setFixedSize(640, 360)
            box.layout().activate()
            box.setFixedSize(box.layout().sizeHint())
            for _ in range(3):
                qt.QApplication.processEvents()
            box.grab().save(picture)
            results.append((box.windowTitle(), box.text(), box.detailedText()))
        except Exception:
            errors.append(traceback.format_exc())
        box.button(qt.QMessageBox.Ok).click()

    qt.QTimer.singleShot(0, poll)


def addData(steps, picture):
    """Opens Add Data from the main window, adds each (button, path) of steps with the dialog's
    "AddFilesButton" or "AddDirectoryButton", loads with OK and answers the result box."""

    def drive():
        dialog = modal(qt.QDialog)
        for button, path in steps:
            answerFileChooser(path)
            dialog.findChild(qt.QPushButton, button).click()
            assert not errors, errors
        answerResultBox(picture)
        dialog.findChild(qt.QDialogButtonBox, "ButtonBox").button(qt.QDialogButtonBox.Ok).click()

    before = len(results)
    guarded(drive)
    mainWindow.findChild(qt.QAction, "FileAddDataAction").trigger()
    assert not errors, "\n".join(errors)
    assert len(results) == before + 1, "no result box was answered"
    return results[-1]


def lines(details, start):
    return [line for line in details.split("\n") if line.startswith(start)]


def check():
    root = os.path.dirname(data)
    missing = os.path.join(data, "missing")
    damaged = os.path.join(data, "damaged")

    # Both series load; the box lists what was irregular in each, as warnings, by file.
    title, text, details = addData([("AddDirectoryButton", missing), ("AddDirectoryButton", damaged)],
                                   os.path.join(root, "HalvaneAddDataWarnings.png"))
    assert title == "Adding data succeeded", (title, details)
    assert "errors or warnings were reported" in text, text
    warnings = lines(details, "Warning: ")
    assert not lines(details, "Error: "), details
    filled = [w for w in warnings if w.startswith("Warning: Loading %s - " % os.path.join(missing, "slice001.dcm"))]
    assert len(filled) == 1, details
    assert "1 slice is missing from the series" in filled[0], filled[0]
    assert "filled by interpolation at 3 mm from the first slice" in filled[0], filled[0]
    told = "\n".join(w for w in warnings
                      if w.startswith("Warning: Loading %s - " % os.path.join(damaged, "slice001.dcm")))
    for name in ("slice003.dcm", "slice005.dcm"):
        assert "skipped %s: the file is not a readable DICOM image: " % os.path.join(damaged, name) in told, details
    # The slices of the damaged files are missing from the series, and filled.
    assert "2 slices are missing from the series" in told, details
    assert "filled by interpolation at 4, 8 mm from the first slice" in told, details

    volumes = [orvex.kivoScene.GetNthNodeByClass(i, "vtkKivoScalarVolumeNode")
               for i in range(orvex.kivoScene.GetNumberOfNodesByClass("vtkKivoScalarVolumeNode"))]
    sizes = sorted(v.GetImageData().GetDimensions()[2] for v in volumes)
    # Five acquired slices and the filled one; four readable slices of six and the two filled.
    assert sizes == [6, 6], sizes

    # A damaged file alone is refused, and the box says why.
    refused = os.path.join(data, "refused", "scan.dcm")
    title, text, details = addData([("AddFilesButton", refused)], os.path.join(root, "HalvaneAddDataRefused.png"))
    assert title == "Adding data failed", (title, details)
    errorLines = lines(details, "Error: Loading %s - " % refused)
    assert errorLines, details
    assert any("the file is not a readable DICOM image: " in line for line in errorLines), details
    assert "load failed" not in details, details


status = 0
try:
    check()
    print("checked=all")
except Exception:
    traceback.print_exc()
    status = 1
sys.stdout.flush()
qt.QApplication.exit(status)
