#ifndef qOrvexDICOMLibModuleWidgetsPythonQt_h
#define qOrvexDICOMLibModuleWidgetsPythonQt_h

#include "qOrvexDICOMLibModuleWidgetsExport.h"

/// Makes the classes that scripted DICOM plug-ins construct (qOrvexDICOMLoadable,
/// qOrvexDICOMExportable) reachable as PythonQt.qOrvexDICOMLibModuleWidgets.<class name>, and
/// lets scripts give an exportable's tags as a dict. Runs by itself when the library is loaded
/// into a process whose interpreter already runs; false while no interpreter runs. Calling it
/// again is harmless.
Q_ORVEX_DICOMLIB_MODULE_WIDGETS_EXPORT bool qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses();

#endif
