#ifndef PythonQtObjectPtr_h
#define PythonQtObjectPtr_h

#include "PythonQtExport.h"

#include <QMetaType>
#include <QVariant>

// Python's own forward declaration, so that this header needs no Python.h.
typedef struct _object PyObject;

/// A counted Python object reference: holds one reference while set.
/// Its module conveniences evaluate, read and write in the module's namespace.
class PYTHONQT_EXPORT PythonQtObjectPtr
{
public:
  PythonQtObjectPtr() = default;
  /// Adds a reference to \a object.
  PythonQtObjectPtr(PyObject* object);
  PythonQtObjectPtr(const PythonQtObjectPtr& other);
  PythonQtObjectPtr(PythonQtObjectPtr&& other) noexcept;
  ~PythonQtObjectPtr();

  PythonQtObjectPtr& operator=(const PythonQtObjectPtr& other);
  PythonQtObjectPtr& operator=(PythonQtObjectPtr&& other) noexcept;
  /// Adds a reference to \a object.
  PythonQtObjectPtr& operator=(PyObject* object);

  /// Takes over a new reference without adding one.
  void setNewRef(PyObject* object);
  /// Holds \a object with a reference of its own.
  void setObject(PyObject* object);

  PyObject* object() const { return this->Object; }
  operator PyObject*() const { return this->Object; }
  bool isNull() const { return this->Object == nullptr; }

  bool operator==(const PythonQtObjectPtr& other) const { return this->Object == other.Object; }
  bool operator!=(const PythonQtObjectPtr& other) const { return this->Object != other.Object; }
  bool operator==(PyObject* other) const { return this->Object == other; }

  /// Module (or dictionary) conveniences; see PythonQt for their behaviour.
  /// \a start is a Python start token: 257 statements (the default), 258 an
  /// expression, 256 one interactive statement.
  QVariant evalScript(const QString& script, int start = 257);
  QVariant getVariable(const QString& name);
  void addVariable(const QString& name, const QVariant& value);
  void addObject(const QString& name, QObject* object);
  /// Calls the attribute \a callable of the held object with converted
  /// arguments; an exception is reported and gives an invalid QVariant.
  QVariant call(const QString& callable, const QVariantList& args = QVariantList());

private:
  PyObject* Object = nullptr;
};

Q_DECLARE_METATYPE(PythonQtObjectPtr)

#endif
