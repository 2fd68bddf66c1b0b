# The Python side of the sample plug-in's widgets, imported into the package `orvex` when the
# plug-in's module is made.
import PythonQt

qOrvexSampleLoadableWidget = type("qOrvexSampleLoadableWidget", (PythonQt.QObjectWrapper,), {})
