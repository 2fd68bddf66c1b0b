# The Python side of the sample plug-in's logic, imported into the package `orvex` when the
# plug-in's module is made.
from vtkmodules.vtkCommonCore import vtkObject


class vtkOrvexSampleLoadableLogic(vtkObject):
    pass
