"""The application's Python package.

`modules` holds the loaded modules and `moduleNames` their names, one attribute per module,
added as modules are loaded. Once the GUI application has started, `app` is the application
object and `kivoScene` its current scene (see orvexqt.py).
"""

import types

modules = types.SimpleNamespace()
moduleNames = types.SimpleNamespace()
