# The Python side of the Units module's logic, imported into the package `orvex` when the module is
# loaded.
from halvane.vtkOrvexUnitsModuleLogic import *  # noqa: F401,F403
