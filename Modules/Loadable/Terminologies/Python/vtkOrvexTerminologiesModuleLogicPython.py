# The Python side of the Terminologies module's logic, imported into the package `orvex` when the
# module is loaded.
from halvane.vtkOrvexTerminologiesModuleLogic import *  # noqa: F401,F403
