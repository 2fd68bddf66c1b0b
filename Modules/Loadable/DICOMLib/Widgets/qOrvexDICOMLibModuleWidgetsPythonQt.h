#ifndef qOrvexDICOMLibModuleWidgetsPythonQt_h
#define qOrvexDICOMLibModuleWidgetsPythonQt_h

#include "qOrvexDICOMLibModuleWidgetsExport.h"

/// Makes the classes that scripted DICOM plug-ins construct (qOrvexDICOMLoadable,
/// qOrvexDICOMExportable) reachable as PythonQt.qOrvexDICOMLibModuleWidgets.<class name>. Runs
/// by itself when the library is loaded
/// into a process whose interpreter already runs; false while no interpreter runs. Calling it
/// again is harmless. Plain C linkage, so a loader can find it by name.
extern "C" Q_ORVEX_DICOMLIB_MODULE_WIDGETS_EXPORT bool
qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses();

#endif
