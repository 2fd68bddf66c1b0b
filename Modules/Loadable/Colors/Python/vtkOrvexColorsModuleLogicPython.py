# The Python side of the Colors module's logic and legend node, imported into the package `orvex`
# when the module is loaded.
from halvane.vtkOrvexColorsModuleKivo import *  # noqa: F401,F403
from halvane.vtkOrvexColorsModuleLogic import *  # noqa: F401,F403
