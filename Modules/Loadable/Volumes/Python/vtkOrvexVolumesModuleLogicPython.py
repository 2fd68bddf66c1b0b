# The Python side of the Volumes module's logic, imported into the package `orvex` when the
# module is loaded.
from halvane.vtkOrvexVolumesModuleLogic import *  # noqa: F401,F403
