# The Python side of the Annotations module's logic, imported into the package `orvex` when the
# module is loaded.
from halvane.vtkOrvexAnnotationsModuleLogic import *  # noqa: F401,F403
