#ifndef PythonQtForeignWrapperFactory_h
#define PythonQtForeignWrapperFactory_h

#include "PythonQtExport.h"

#include <QByteArray>

typedef struct _object PyObject;

/// Turns pointers of classes that are not QObjects (VTK objects, for one)
/// into Python objects of another binding and back. Registered with
/// PythonQt::addWrapperFactory.
class PYTHONQT_EXPORT PythonQtForeignWrapperFactory
{
public:
  virtual ~PythonQtForeignWrapperFactory();
  /// New reference to the Python object of \a ptr, or null when the class
  /// is not this factory's.
  virtual PyObject* wrap(const QByteArray& classname, void* ptr) = 0;
  /// The C++ pointer held by \a object as a \a classname, or null when the
  /// object is not this factory's.
  virtual void* unwrap(const QByteArray& classname, PyObject* object) = 0;
};

#endif
