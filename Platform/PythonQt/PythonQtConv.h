#ifndef PythonQtConv_h
#define PythonQtConv_h

#include "PythonQtExport.h"

#include <QVariant>

typedef struct _object PyObject;

/// Conversions between Qt values and Python objects. The Python side gets
/// new references; a conversion that is not possible gives an invalid
/// QVariant (or sets \a ok to false) and leaves no Python error pending.
class PYTHONQT_EXPORT PythonQtConv
{
public:
  static PyObject* QVariantToPyObject(const QVariant& v);
  static PyObject* QVariantMapToPyObject(const QVariantMap& map);
  static PyObject* QStringToPyObject(const QString& text);
  static PyObject* QStringListToPyObject(const QStringList& list);

  /// \a type -1 is the natural conversion (None gives an invalid QVariant,
  /// bool, int, float, str, bytes, list, tuple, dict, wrapped QObjects and
  /// PySide2 values); otherwise a QMetaType id to convert to.
  static QVariant PyObjToQVariant(PyObject* obj, int type = -1);

  /// \a strict refuses cross-type conversions (an int as text, say).
  static QString PyObjGetString(PyObject* obj, bool strict, bool& ok);
  static qint64 PyObjGetLongLong(PyObject* obj, bool strict, bool& ok);
  static double PyObjGetDouble(PyObject* obj, bool strict, bool& ok);
  static bool PyObjGetBool(PyObject* obj, bool strict, bool& ok);
};

#endif
