#ifndef ctkVTKPythonQtWrapperFactory_h
#define ctkVTKPythonQtWrapperFactory_h

#include "CTKScriptingExport.h"

#include "PythonQtForeignWrapperFactory.h"

/// Lets VTK objects cross PythonQt as VTK's own Python objects: every
/// pointer of a "vtk..." class becomes its VTK Python object (an object of
/// a class without a Python type comes out as its nearest wrapped base), and
/// VTK Python objects are accepted where a VTK pointer is expected.
///
/// Creating one registers vtkIdType with Qt as an alias of qlonglong, so
/// that item IDs in slots and signals cross as Python ints.
///
/// Before the first object it imports vtkmodules.vtkCommonCore and every
/// module of the package `halvane` (the wrapped platform libraries) that is
/// importable, so that VTK's Python layer knows their classes.
class CTKSCRIPTING_EXPORT ctkVTKPythonQtWrapperFactory : public PythonQtForeignWrapperFactory
{
public:
  ctkVTKPythonQtWrapperFactory();
  ~ctkVTKPythonQtWrapperFactory() override;

  PyObject* wrap(const QByteArray& classname, void* ptr) override;
  void* unwrap(const QByteArray& classname, PyObject* object) override;

private:
  bool ModulesImported = false;
};

#endif
