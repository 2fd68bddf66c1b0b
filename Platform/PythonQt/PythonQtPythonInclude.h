#ifndef PythonQtPythonInclude_h
#define PythonQtPythonInclude_h

// Python.h after Qt headers: Qt's `slots` keyword macro would rename a
// member of Python's PyType_Spec.
#pragma push_macro("slots")
#undef slots
#include <Python.h>
#pragma pop_macro("slots")

#endif
