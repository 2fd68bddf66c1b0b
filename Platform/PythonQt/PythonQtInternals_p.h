// Not part of the PythonQt API: shared by the binding's own sources only.
#ifndef PythonQtInternals_p_h
#define PythonQtInternals_p_h

#include "PythonQtPythonInclude.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QMetaMethod>
#include <QPointer>
#include <QSet>
#include <QVariant>
#include <QVector>

#include <functional>

class PythonQtForeignWrapperFactory;
class PythonQtSignalReceiver;

namespace PythonQtInternal
{

/// What the binding remembers between calls. One per process.
struct State
{
  int Flags = 0;
  QByteArray ModuleName;
  PyObject* Module = nullptr; // the PythonQt module (strong)
  QList<PythonQtForeignWrapperFactory*> Factories;
  bool HadError = false;
  quint64 ErrorCount = 0;
  bool SystemExitHandlerEnabled = true;

  // Wrapper cache (weak: a wrapper removes itself when it dies) and types.
  QHash<QObject*, PyObject*> Wrappers;
  QHash<const QMetaObject*, PyObject*> Types; // strong
  QHash<PyObject*, const QMetaObject*> MetaObjectOfType;
  QHash<QByteArray, const QMetaObject*> KnownClasses;
  QHash<const QMetaObject*, std::function<QObject*()>> Creators;
  QHash<const QMetaObject*, QSet<QByteArray>> StaticMethods;
  QHash<QObject*, PythonQtSignalReceiver*> Receivers;

  // PySide2 and shiboken2 (all null when PySide2 is not importable).
  PyObject* QtModule = nullptr;
  PyObject* QObjectClass = nullptr;
  PyObject* WrapInstance = nullptr;
  PyObject* GetCppPointer = nullptr;
  PyObject* Invalidate = nullptr;
  PyObject* OwnedByPython = nullptr;
  PyObject* CreatedByPython = nullptr;
  QHash<QObject*, PyObject*> QtViews; // strong, invalidated on destruction
  // Python-owned PySide2 objects handed to C++ (strong, until the C++ object is destroyed).
  QHash<QObject*, PyObject*> KeptForCpp;
};
State& state();

// --- Errors ------------------------------------------------------------
/// Reports a pending error without counting it (completion, probes).
void discardError();
/// Prints and counts a pending error through PythonQt::handleError.
void reportError();

// --- Dynamic QObject wrappers (PythonQtInstanceWrapper.cxx) -------------
bool initWrapperTypes(PyObject* pythonQtModule);
PyObject* wrapQObject(QObject* object, bool ownedByPython = false);
bool isWrapper(PyObject* object);
/// The living object of a wrapper, else null (no Python error set).
QObject* wrappedObject(PyObject* wrapper);
PyObject* wrapperType(const QMetaObject* metaObject);
const QMetaObject* knownMetaObject(const QByteArray& className);
bool inheritsClass(const QMetaObject* metaObject, const QByteArray& className);
PyObject* dirWithFallback(PyObject* self);

// --- Values crossing meta-calls (PythonQtConv.cxx) -----------------------
/// Storage for one argument, return value or property of a meta-call,
/// chosen from the declared type.
class Value
{
public:
  enum Kind
  {
    Void,          // no value (void, or a type that cannot be stored)
    Variant,       // a registered type, stored in a QVariant
    VariantItself, // the type QVariant
    Pointer,       // a pointer of a type unknown to QMetaType
    Enumeration,   // an enumeration unknown to QMetaType, stored as int
    PythonObject,  // PyObject*
    ObjectList,    // QList<T*> of a QObject class unknown to QMetaType
    Text           // const char*, its UTF-8 bytes kept for the length of the call
  };
  Value() = default;
  Value(int typeId, const QByteArray& typeName, const QMetaObject* context = nullptr);
  ~Value();
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;

  Kind kind() const { return this->TheKind; }
  bool isSupported() const { return this->Supported; }
  /// What a meta-call writes to or reads from.
  void* data();
  /// Fills the storage from \a object; false when it does not convert.
  bool fromPython(PyObject* object, bool strict);
  /// New reference. \a takeReference: a PyObject* result is a new reference
  /// handed over by the callee.
  PyObject* toPython(bool takeReference = false);
  QVariant toVariant() const;
  /// A PySide2 QObject passed in: after the call, its ownership follows a
  /// Qt parent given to it in C++.
  PyObject* pySideObject() const { return this->PySideObject; }

  int TypeId = QMetaType::UnknownType;
  QByteArray TypeName;

private:
  Kind TheKind = Void;
  bool Supported = true;
  QVariant Storage;
  void* PointerValue = nullptr;
  int EnumValue = 0;
  QList<QObject*> ObjectListValue; // every QList<T*> has this layout
  PyObject* PyValue = nullptr;
  PyObject* PySideObject = nullptr;
};

/// \a className without '*'. New reference; None for null.
PyObject* pointerToPython(const QByteArray& className, void* pointer);
bool pointerFromPython(PyObject* object, const QByteArray& className, void*& pointer);
/// A QObject behind a wrapper or a PySide2 object, else null.
QObject* qobjectFromPython(PyObject* object, bool* isPySide = nullptr);
bool convertToVariant(PyObject* object, int typeId, bool strict, QVariant& out);
/// The natural conversion of \a object. A list or dictionary that holds itself (or is nested
/// beyond reason) gives an invalid QVariant and false in \a ok; without \a ok, a warning.
QVariant naturalVariant(PyObject* object, bool* ok = nullptr);
QByteArray normalizedPointerClass(const QByteArray& typeName);
/// "T" of "QList<T*>" when T is a QObject class, else empty.
QByteArray objectListClass(const QByteArray& typeName);
/// A signal argument or property value at \a data, as Python (new reference).
PyObject* argumentToPython(int typeId, const QByteArray& typeName, void* data,
                           const QMetaObject* context);

// --- Calls, signals ------------------------------------------------------
/// Calls the first of \a methods (indices of \a metaObject, overloads in
/// declaration order) whose parameters take \a args; strict matches first.
/// A null \a object calls static methods.
PyObject* callOverloads(QObject* object, const QMetaObject* metaObject, const QVector<int>& methods,
                        const QByteArray& name, PyObject* args, PyObject* kwargs);
bool connectSignal(QObject* sender, int signalIndex, PyObject* callable);
bool disconnectSignal(QObject* sender, int signalIndex, PyObject* callable);
void dropReceiver(QObject* sender);

// --- PySide2 bridge (PythonQtPySide.cxx) -----------------------------------
/// Imports PySide2 and creates the module `qt`; false with a warning when
/// PySide2 is missing.
bool initPySide();
bool hasPySide();
/// Borrowed reference to qt.<name> when it is a class, else null.
PyObject* qtClass(const QByteArray& name);
bool isQtObjectClass(PyObject* cls);
PyObject* valueToPySide(int typeId, const void* data, PyObject* cls);
bool valueFromPySide(PyObject* object, int typeId, QVariant& out);
void* cppPointer(PyObject* pySideObject);
/// PySide2 view of \a object typed as its nearest Qt class. New reference.
PyObject* qtView(QObject* object);
void forgetQtView(QObject* object);
/// A Python-owned PySide2 QObject that got a Qt parent in C++ is handed to
/// that parent, so Python no longer deletes it.
void followQtParent(PyObject* pySideObject);
/// \a pySideObject, the PySide2 object of \a object, is handed to C++: when Python owns it,
/// it is kept until the C++ object is destroyed, so that dropping the last Python reference
/// no longer deletes what C++ holds.
void keepForCpp(PyObject* pySideObject, QObject* object);

} // namespace PythonQtInternal

#endif
