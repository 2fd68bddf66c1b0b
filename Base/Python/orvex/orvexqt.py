# Start-up of the application's Python side, run in __main__ once the interpreter has started:
# publishes the application and its scene in the package `orvex`, and puts the user's start-up
# script helpers in __main__.

import orvex
import orvex.util
from orvex.util import getOrvexRCFileName


def _publishApplication(application):
    orvex.app = application

    def followScene(scene):
        orvex.kivoScene = scene

    # The current scene is put in the package when first asked for (see orvex.__getattr__):
    # the first VTK object that crosses into Python imports every wrapped library first, which a
    # start-up running no script need not wait for.
    application.kivoSceneChanged.connect(followScene)


def loadOrvexRCFile():
    """Runs the user's start-up script (see getOrvexRCFileName) in __main__, when there is one."""
    import __main__
    import os

    path = getOrvexRCFileName()
    if os.path.isfile(path):
        with open(path, encoding="utf-8") as rcFile:
            source = rcFile.read()
        exec(compile(source, path, "exec"), vars(__main__))


_publishApplication(_qOrvexCoreApplicationInstance)
del _publishApplication
