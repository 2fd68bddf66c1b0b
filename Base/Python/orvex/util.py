"""Helpers for scripts of the application."""

import fnmatch
import importlib.util
import os
import sys


# The real paths of loaded modules' files, keyed by the file name the module gives: every
# module's set-up looks its files up among all loaded modules, and resolving each of those again
# each time cost thousands of file-system calls at start-up.
_realPaths = {}


def _moduleRealPath(moduleFile):
    realPath = _realPaths.get(moduleFile)
    if realPath is None:
        realPath = _realPaths[moduleFile] = os.path.realpath(moduleFile)
    return realPath


def _moduleFromFile(path):
    """The module of the file at path: the one already loaded from that file, else a new module
    named after the file (its name up to the first dot), imported with importlib."""
    realPath = os.path.realpath(path)
    for module in list(sys.modules.values()):
        moduleFile = getattr(module, "__file__", None)
        if moduleFile and _moduleRealPath(moduleFile) == realPath:
            return module
    name = os.path.basename(path).split(".", 1)[0]
    if name in sys.modules:
        # Replacing it would change what every importer of that name gets.
        raise ImportError(
            "cannot import %s: a module named %r is already loaded from elsewhere" % (path, name),
            name=name,
            path=path,
        )
    spec = importlib.util.spec_from_file_location(name, path)
    if spec is None or spec.loader is None:
        raise ImportError("cannot import %s: no loader for this kind of file" % path, path=path)
    module = importlib.util.module_from_spec(spec)
    sys.modules[name] = module
    try:
        spec.loader.exec_module(module)
    except BaseException:
        if sys.modules.get(name) is module:
            del sys.modules[name]
        raise
    return module


def _importClassesFromDirectory(directory, destinationModuleName, filematch, isClass):
    """Imports every file of directory whose name matches filematch and copies the classes
    that isClass accepts into the module destinationModuleName. Returns their names."""
    destination = importlib.import_module(destinationModuleName)
    imported = []
    for fileName in sorted(os.listdir(directory)):
        path = os.path.join(directory, fileName)
        if not os.path.isfile(path) or not fnmatch.fnmatchcase(fileName, filematch):
            continue
        module = _moduleFromFile(path)
        for name, value in vars(module).items():
            if not name.startswith("_") and isinstance(value, type) and isClass(value):
                setattr(destination, name, value)
                imported.append(name)
    return imported


def importVTKClassesFromDirectory(directory, destinationModuleName, filematch="*"):
    """Puts the VTK classes of the Python modules in directory whose file names match
    filematch into the module destinationModuleName (for example "orvex")."""
    from vtkmodules.vtkCommonCore import vtkObjectBase

    return _importClassesFromDirectory(
        directory, destinationModuleName, filematch, lambda cls: issubclass(cls, vtkObjectBase)
    )


def importQtClassesFromDirectory(directory, destinationModuleName, filematch="*"):
    """Puts the wrapped Qt classes of the Python modules in directory whose file names match
    filematch into the module destinationModuleName (for example "orvex")."""
    import PythonQt

    return _importClassesFromDirectory(
        directory,
        destinationModuleName,
        filematch,
        lambda cls: issubclass(cls, PythonQt.QObjectWrapper),
    )


def mainWindow():
    """The application's main window, or None while there is none."""
    import PythonQt
    import qt

    for widget in qt.QApplication.topLevelWidgets():
        if isinstance(widget, qt.QMainWindow):
            return PythonQt.fromQt(widget)
    return None


def selectModule(moduleName):
    """Makes moduleName the current module of the main window."""
    import orvex

    layoutManager = orvex.app.layoutManager()
    if layoutManager is None:
        raise RuntimeError("cannot select module %r: the application has no main window" % moduleName)
    layoutManager.setCurrentModule(moduleName)


def loadScene(filename, clear=True):
    """Loads the scene file filename, in place of the current scene unless clear is False.
    Returns whether it was loaded."""
    import orvex

    return orvex.app.coreIOManager().loadScene(filename, clear)


def getOrvexRCFileName():
    """The user's start-up script: ".orvexrc.py" in the home folder."""
    return os.path.join(os.path.expanduser("~"), ".orvexrc.py")
