#ifndef qOrvexScriptedFileIO_p_h
#define qOrvexScriptedFileIO_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It holds what the classes bound to a Python
// class share (the scripted file reader and writer here, the scripted module, its panel and
// its file dialog in the GUI library): finding their Python class and reading what its
// methods return.
//

#include "qOrvexIO_p.h"
#include "qOrvexPythonCppAPI.h"

#include <QStringList>

class vtkObject;

namespace qOrvexScriptedFileIO
{
/// State common to the scripted reader and writer.
struct Source
{
  /// Calls the Python method \a id with \a arguments (a new reference that is released).
  /// Calling Python changes no state that the reader's or writer's constness is about.
  PyObject* call(int id, PyObject* arguments = nullptr) const;

  mutable qOrvexPythonCppAPI PythonCppAPI;
  QString PythonSource;
  QString PythonClassName;
};

/// Finds the Python class of \a newPythonSource and instantiates it for \a owner. The class
/// is \a className, or the module name (the file's base name) followed by \a suffix unless
/// that name already ends with it. It is looked up in the Python module of the module name;
/// when it is not there and \a loadSource is set, the file is first loaded as that module
/// (refused when a module of that name was loaded from elsewhere). A class that is missing is
/// an error reported through Python (\a missingClassText, with %1 the class name and %2 the
/// source) unless \a missingClassIsExpected. On success the source is stored in \a source.
bool setPythonSource(Source& source, QObject* owner, const QString& newPythonSource,
                     const QString& className, const QString& suffix, bool missingClassIsExpected,
                     const char* missingClassText, bool loadSource = false);

/// Logs that the Python \a function of \a source returned a value of the wrong type.
void warnUnexpectedResult(const Source& source, const char* function, const char* expectation);

/// Each call below takes over the reference of \a result (a method's return value, null when
/// Python gave none) and tells through \a returned whether there was one. A result of the
/// wrong type is logged and gives the empty value.
QString toString(PyObject* result, bool& returned, const Source& source, const char* function);
/// The str items of a list in order, up to the first item that is not a str.
QStringList toStringList(PyObject* result, bool& returned, const Source& source,
                         const char* function);
/// Only a Python bool is accepted.
bool toBool(PyObject* result, bool& returned, const Source& source, const char* function,
            const char* expectation);
/// Only a Python float is accepted.
double toDouble(PyObject* result, bool& returned, const Source& source, const char* function);

/// Python arguments: a tuple holding \a text, the properties as a dict, a VTK object.
PyObject* textArguments(const QString& text);
PyObject* propertiesArguments(const QVariantMap& properties);
PyObject* objectArguments(vtkObject* object);
} // namespace qOrvexScriptedFileIO

#endif
