#ifndef qOrvexSegmentationsModuleWidgetsPythonQt_h
#define qOrvexSegmentationsModuleWidgetsPythonQt_h

#include "qOrvexSegmentationsModuleWidgetsExport.h"

/// Makes the segments table, its model and proxy and the spin box delegate constructible from
/// Python as PythonQt.qOrvexSegmentationsModuleWidgets.<class name>. Runs by itself when the
/// library is loaded into a process whose interpreter already runs; false while no interpreter
/// runs. Calling it again is harmless. Plain C linkage, so a loader can find it by name.
extern "C" Q_ORVEX_SEGMENTATIONS_MODULE_WIDGETS_EXPORT bool
qOrvexSegmentationsModuleWidgetsRegisterPythonQtClasses();

#endif
