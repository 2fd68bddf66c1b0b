#ifndef qOrvexDICOMLibSubjectHierarchyPluginsPythonQt_h
#define qOrvexDICOMLibSubjectHierarchyPluginsPythonQt_h

#include "qOrvexDICOMLibSubjectHierarchyPluginsExport.h"

/// Makes qOrvexSubjectHierarchyDICOMPlugin constructible from scripts as
/// PythonQt.qOrvexDICOMLibSubjectHierarchyPlugins.qOrvexSubjectHierarchyDICOMPlugin. Runs by
/// itself when the library is loaded into a process whose interpreter already runs; false while
/// no interpreter runs. Calling it again is harmless.
extern "C" Q_ORVEX_DICOMLIB_SUBJECT_HIERARCHY_PLUGINS_EXPORT bool
qOrvexDICOMLibSubjectHierarchyPluginsRegisterPythonQtClasses();

#endif
