"""The application's Python package.

`modules` holds the loaded modules and `moduleNames` their names, one attribute per module,
added as modules are loaded; scripted modules also put their Python instances there. Both are
modules of their own, so that `import orvex.modules` works. Once the GUI application has
started, `app` is the application object and `kivoScene` its current scene (see orvexqt.py).
"""

import sys
import types


def _submodule(name, doc):
    module = types.ModuleType(__name__ + "." + name, doc)
    sys.modules[module.__name__] = module
    return module


modules = _submodule("modules", "The loaded modules, named in lower case.")
moduleNames = _submodule("moduleNames", "The names of the loaded modules, keyed in lower case.")
del _submodule


def __getattr__(name):
    # The application's current scene, kept here once asked for; orvexqt.py keeps it current.
    if name == "kivoScene" and "app" in globals():
        scene = globals()[name] = app.kivoScene()  # noqa: F821 (put here by orvexqt.py)
        return scene
    raise AttributeError("module %r has no attribute %r" % (__name__, name))


def __dir__():
    names = set(globals())
    if "app" in names:
        names.add("kivoScene")
    return sorted(names)
