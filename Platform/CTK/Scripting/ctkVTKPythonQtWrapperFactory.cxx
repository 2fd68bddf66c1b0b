#include "PythonQtPythonInclude.h"

#include "ctkVTKPythonQtWrapperFactory.h"

#include "PythonQt.h"

#include <vtkObjectBase.h>
#include <vtkPythonUtil.h>
#include <vtkType.h>

#include <QMetaType>

#include <type_traits>

namespace
{
// Errors while importing are not the caller's: a module that cannot be
// imported only means its classes come out as their nearest wrapped base.
const char* ImportScript = R"(
def _halvane_import_vtk_modules():
    import importlib, pkgutil
    importlib.import_module('vtkmodules.vtkCommonCore')
    try:
        import halvane
    except ImportError:
        return
    for module in pkgutil.iter_modules(halvane.__path__):
        try:
            importlib.import_module('halvane.' + module.name)
        except Exception:
            pass
_halvane_import_vtk_modules()
)";
} // namespace

//----------------------------------------------------------------------------
ctkVTKPythonQtWrapperFactory::ctkVTKPythonQtWrapperFactory()
{
  // Item IDs declared as vtkIdType in slots and signals cross as 64-bit ints.
  static_assert(std::is_same<vtkIdType, qlonglong>::value, "vtkIdType is a 64-bit id here");
  qRegisterMetaType<vtkIdType>("vtkIdType");
}

//----------------------------------------------------------------------------
ctkVTKPythonQtWrapperFactory::~ctkVTKPythonQtWrapperFactory() = default;

//----------------------------------------------------------------------------
PyObject* ctkVTKPythonQtWrapperFactory::wrap(const QByteArray& classname, void* ptr)
{
  if (!ptr || !classname.startsWith("vtk"))
  {
    return nullptr;
  }
  const PythonQtGILScope lock;
  if (!this->ModulesImported)
  {
    this->ModulesImported = true;
    PyObject* globals = PyDict_New();
    PyDict_SetItemString(globals, "__builtins__", PyEval_GetBuiltins());
    PyObject* result = PyRun_String(ImportScript, Py_file_input, globals, globals);
    Py_XDECREF(result);
    Py_DECREF(globals);
    PyErr_Clear();
  }
  return vtkPythonUtil::GetObjectFromPointer(static_cast<vtkObjectBase*>(ptr));
}

//----------------------------------------------------------------------------
void* ctkVTKPythonQtWrapperFactory::unwrap(const QByteArray& classname, PyObject* object)
{
  if (!object || object == Py_None || !classname.startsWith("vtk"))
  {
    return nullptr;
  }
  const PythonQtGILScope lock;
  vtkObjectBase* pointer = vtkPythonUtil::GetPointerFromObject(object, classname.constData());
  if (!pointer)
  {
    PyErr_Clear(); // not a VTK object, or not of that class
  }
  return pointer;
}
