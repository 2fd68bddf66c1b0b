/*
 * Registers the two DICOM proposal classes with the PythonQt instance of the process, either while
 * the library loads or when a caller invokes the exported function.
 */
#include "qOrvexDICOMLibModuleWidgetsPythonQt.h"

#include "qOrvexDICOMExportable.h"
#include "qOrvexDICOMLoadable.h"

#include "PythonQt.h"

namespace
{
const char* const PythonPackage = "qOrvexDICOMLibModuleWidgets";

void registerWhenLoaded()
{
  if (PythonQt::self())
  {
    qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses();
  }
}
} // namespace

// A module plug-in linking this library is loaded after the interpreter started.
Q_CONSTRUCTOR_FUNCTION(registerWhenLoaded)

//-----------------------------------------------------------------------------
bool qOrvexDICOMLibModuleWidgetsRegisterPythonQtClasses()
{
  PythonQt* python = PythonQt::self();
  // No instance exists until PythonQt is initialized; nothing is registered then, and the caller
  // can try again later.
  if (!python)
  {
    return false;
  }
  python->registerClass(&qOrvexDICOMLoadable::staticMetaObject, PythonPackage);
  python->registerClass(&qOrvexDICOMExportable::staticMetaObject, PythonPackage);
  return true;
}
