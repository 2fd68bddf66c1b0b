/*
 * Hands the DICOM plugin's static meta-object to PythonQt, at library load if an interpreter
 * already exists and again on any explicit call.
 */
#include "qOrvexDICOMLibSubjectHierarchyPluginsPythonQt.h"

#include "qOrvexSubjectHierarchyDICOMPlugin.h"

#include "PythonQt.h"

namespace
{
void registerWhenLoaded()
{
  // Without an interpreter this load-time attempt does nothing, so registration then depends on a
  // later explicit call.
  if (PythonQt::self())
  {
    qOrvexDICOMLibSubjectHierarchyPluginsRegisterPythonQtClasses();
  }
}
} // namespace

// The DICOM module's library is loaded after the interpreter started.
Q_CONSTRUCTOR_FUNCTION(registerWhenLoaded)

//-----------------------------------------------------------------------------
bool qOrvexDICOMLibSubjectHierarchyPluginsRegisterPythonQtClasses()
{
  PythonQt* python = PythonQt::self();
  if (!python)
  {
    return false;
  }
  python->registerClass(&qOrvexSubjectHierarchyDICOMPlugin::staticMetaObject,
                        "qOrvexDICOMLibSubjectHierarchyPlugins");
  return true;
}
