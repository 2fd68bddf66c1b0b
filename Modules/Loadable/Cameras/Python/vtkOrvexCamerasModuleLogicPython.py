# The Python side of the Cameras module's logic, imported into the package `orvex` when the
# module is loaded.
from halvane.vtkOrvexCamerasModuleLogic import *  # noqa: F401,F403
