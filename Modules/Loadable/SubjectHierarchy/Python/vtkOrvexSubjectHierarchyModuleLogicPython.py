# The Python side of the SubjectHierarchy module's logic, imported into the package `orvex` when the
# module is loaded.
from halvane.vtkOrvexSubjectHierarchyModuleLogic import *  # noqa: F401,F403
