/*
 * Converts values in both directions between Python objects and C++ values described by a Qt
 * metatype id and a type name. Toward C++, `Value::fromPython` chooses by the kind its constructor
 * settled and hands on to `convertToVariant`, `pointerFromPython` or `naturalVariant`, which rest
 * on the `PyObjGet...` readers. Toward Python, `Value::toPython` and `argumentToPython` meet in
 * `rawToPython`, which leads to `QVariantToPyObject` or `pointerToPython`. The `PythonQtConv`
 * functions take the interpreter lock themselves; the other helpers take none, so their callers
 * must hold it. A refused conversion toward C++ shows as a false result or flag, not as a pending
 * Python error.
 */
#include "PythonQtInternals_p.h"

#include "PythonQt.h"
#include "PythonQtConv.h"
#include "PythonQtForeignWrapperFactory.h"
#include "PythonQtObjectPtr.h"

#include <QCursor>
#include <QDebug>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QSequentialIterable>
#include <QAssociativeIterable>
#include <QSet>
#include <QStringList>
#include <QUrl>

#include <limits>
#include <set>
#include <string>

using namespace PythonQtInternal;

namespace
{
// Lists and tuples, subclasses included, and nothing else. The `PySequence_Fast_GET_...` macros
// used after this test read list or tuple storage directly without checking, so admitting another
// type here would make them read foreign memory.
bool isSequence(PyObject* object)
{
  return PyList_Check(object) || PyTuple_Check(object);
}

// Goes by byte width rather than by type, which lets one function serve `long`, whose size differs
// between platforms. Signedness decides how the same bits read: the byte 0xFF becomes -1 when
// signed and 255 when unsigned.
PyObject* integerToPython(int size, bool isSigned, const void* data)
{
  switch (size)
  {
    case 1:
      return isSigned ? PyLong_FromLong(*static_cast<const qint8*>(data))
                      : PyLong_FromUnsignedLong(*static_cast<const quint8*>(data));
    case 2:
      return isSigned ? PyLong_FromLong(*static_cast<const qint16*>(data))
                      : PyLong_FromUnsignedLong(*static_cast<const quint16*>(data));
    case 4:
      return isSigned ? PyLong_FromLong(*static_cast<const qint32*>(data))
                      : PyLong_FromUnsignedLong(*static_cast<const quint32*>(data));
    default:
      return isSigned ? PyLong_FromLongLong(*static_cast<const qint64*>(data))
                      : PyLong_FromUnsignedLongLong(*static_cast<const quint64*>(data));
  }
}

/// Writes \a value into \a data as an integer of \a size bytes.
void storeInteger(qint64 value, int size, void* data)
{
  // Narrowing keeps the low bytes, so the signed stores serve unsigned targets too: 200 for a
  // one-byte type is stored as -56, the byte 0xC8, which an unsigned reader sees as 200 again.
  // There is no range check here; that is up to the caller.
  switch (size)
  {
    case 1:
      *static_cast<qint8*>(data) = qint8(value);
      break;
    case 2:
      *static_cast<qint16*>(data) = qint16(value);
      break;
    case 4:
      *static_cast<qint32*>(data) = qint32(value);
      break;
    default:
      *static_cast<qint64*>(data) = value;
      break;
  }
}

// Refuses what narrowing would change silently: 255 fits a `UChar` but 256 does not, and -1 for a
// `UInt` fails instead of turning into 4294967295.
bool integerFits(qint64 value, int typeId)
{
  switch (typeId)
  {
    case QMetaType::Int:
      return value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max();
    case QMetaType::UInt:
      return value >= 0 && value <= qint64(std::numeric_limits<uint>::max());
    case QMetaType::Short:
      return value >= std::numeric_limits<short>::min() &&
             value <= std::numeric_limits<short>::max();
    case QMetaType::UShort:
      return value >= 0 && value <= std::numeric_limits<ushort>::max();
    case QMetaType::Char:
    case QMetaType::SChar:
      return value >= -128 && value <= 127;
    case QMetaType::UChar:
      return value >= 0 && value <= 255;
    case QMetaType::ULong:
    case QMetaType::ULongLong:
      return value >= 0;
    default:
      return true;
  }
}

/// Names of capsules must outlive them.
const char* capsuleName(const QByteArray& className)
{
  // A `std::set` does not move its nodes as it grows, and nothing is erased from this one, so the
  // returned pointer stays valid. A class name seen before gives back the entry already there.
  static std::set<std::string> names;
  return names.insert(className.toStdString()).first->c_str();
}

/// A PySide2 value type's metatype id from its Python class (or a base).
int pySideValueType(PyObject* object)
{
  if (!hasPySide())
  {
    return QMetaType::UnknownType;
  }
  PyObject* mro = Py_TYPE(object)->tp_mro;
  // The method resolution order runs from the object's own class to its bases, so an instance of a
  // Python subclass of `QSize` still resolves to `QSize`.
  for (Py_ssize_t i = 0; mro && i < PyTuple_GET_SIZE(mro); ++i)
  {
    PyTypeObject* base = reinterpret_cast<PyTypeObject*>(PyTuple_GET_ITEM(mro, i));
    // `tp_name` may carry the module path; just the part after the last dot is a name QMetaType
    // can know.
    const char* dot = strrchr(base->tp_name, '.');
    const QByteArray name(dot ? dot + 1 : base->tp_name);
    const int typeId = QMetaType::type(name.constData());
    // Accepts built-in value types alone. The last test compares class identity, so a script's own
    // class that merely shares its name with a Qt type is not mistaken for it.
    if (typeId != QMetaType::UnknownType && typeId < QMetaType::User &&
        !(QMetaType::typeFlags(typeId) & QMetaType::PointerToQObject) &&
        qtClass(name) == reinterpret_cast<PyObject*>(base))
    {
      return typeId;
    }
  }
  return QMetaType::UnknownType;
}

/// An enumeration of \a context (or of the class that scopes it) that
/// QMetaType does not know.
bool isEnumerationName(const QByteArray& typeName, const QMetaObject* context)
{
  QByteArray scope;
  QByteArray name = typeName;
  // Splits at the last `::`, so "A::B::C" gives the scope "A::B" and the name "C". A name without
  // a scope is looked up in the context class and its bases.
  const int separator = typeName.lastIndexOf("::");
  if (separator >= 0)
  {
    scope = typeName.left(separator);
    name = typeName.mid(separator + 2);
  }
  // Walks up the superclasses because an enumeration may be declared in a base of the context. A
  // given scope must equal the name of the very class that declares it.
  for (const QMetaObject* mo = context; mo; mo = mo->superClass())
  {
    if ((scope.isEmpty() || scope == mo->className()) && mo->indexOfEnumerator(name) >= 0)
    {
      return true;
    }
  }
  // The scope may name a class unrelated to the context, so it gets a lookup of its own, provided
  // its meta-object is known.
  const QMetaObject* scoped = scope.isEmpty() ? nullptr : knownMetaObject(scope);
  return scoped && scoped->indexOfEnumerator(name) >= 0;
}

PyObject* rawToPython(Value::Kind kind, int typeId, const QByteArray& typeName, const void* data);

/// Lists and dictionaries nested deeper than this are refused rather than risking the stack.
const int MaximumNesting = 512;
/// The natural conversion of \a object inside the containers \a open (outermost first); \a ok
/// turns false for a container that holds itself or nesting deeper than MaximumNesting.
QVariant naturalVariantWithin(PyObject* object, QVector<PyObject*>& open, bool& ok);
} // namespace

namespace PythonQtInternal
{
//----------------------------------------------------------------------------
QByteArray normalizedPointerClass(const QByteArray& typeName)
{
  // Reduces a pointer type to the bare class name that the lookups use: "const QWidget *" loses
  // the six characters of "const ", then the trailing star and space, and leaves "QWidget".
  QByteArray name = typeName.trimmed();
  if (name.startsWith("const "))
  {
    name = name.mid(6);
  }
  while (name.endsWith('*') || name.endsWith(' '))
  {
    name.chop(1);
  }
  return name.trimmed();
}

//----------------------------------------------------------------------------
QByteArray objectListClass(const QByteArray& typeName)
{
  // Returns the element class of a list of QObject pointers, or an empty name for any other type.
  if (!typeName.startsWith("QList<") || !typeName.endsWith("*>"))
  {
    return QByteArray();
  }
  // Skips the six characters of "QList<" and leaves out the closing bracket: for
  // "QList<QWidget*>", 15 characters long, this takes 8 from position 6, "QWidget*", which is then
  // reduced to "QWidget".
  const QByteArray className = normalizedPointerClass(typeName.mid(6, typeName.size() - 7));
  // The element class must be a QObject class because callers handle the list as
  // `QList<QObject*>`; other pointers must not be cast that way.
  const bool isQObject =
    className == "QObject" || knownMetaObject(className) || isQtObjectClass(qtClass(className));
  return isQObject ? className : QByteArray();
}

//----------------------------------------------------------------------------
QObject* qobjectFromPython(PyObject* object, bool* isPySide)
{
  // Sets the flag before any return, so the caller can read it whatever the outcome. It turns true
  // just for an object that came through the PySide branch, which callers use to decide on
  // `keepForCpp`.
  if (isPySide)
  {
    *isPySide = false;
  }
  // A wrapper is answered here for good, even with null when its object is gone; it is not tried
  // as a PySide object.
  if (isWrapper(object))
  {
    return wrappedObject(object);
  }
  State& s = state();
  if (s.QObjectClass)
  {
    // `PyObject_IsInstance` returns -1 with an exception set when the check itself fails. That
    // counts as no match, and the exception is dropped so that it does not surface at a later,
    // unrelated call.
    const int isQObject = PyObject_IsInstance(object, s.QObjectClass);
    if (isQObject < 0)
    {
      PyErr_Clear();
    }
    if (isQObject > 0)
    {
      if (isPySide)
      {
        *isPySide = true;
      }
      return static_cast<QObject*>(cppPointer(object));
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
PyObject* pointerToPython(const QByteArray& className, void* pointer)
{
  // A null pointer becomes None whatever its class; `pointerFromPython` maps None back to null.
  if (!pointer)
  {
    Py_RETURN_NONE;
  }
  PyObject* qtType = qtClass(className);
  // QObject classes come first so that they go through `wrapQObject`, which keeps one Python
  // object per QObject, even when a Qt class of that name is also available in Python.
  if (className == "QObject" || knownMetaObject(className) || isQtObjectClass(qtType))
  {
    return wrapQObject(static_cast<QObject*>(pointer));
  }
  if (qtType)
  {
    return valueToPySide(QMetaType::UnknownType, pointer, qtType);
  }
  // The first factory to return an object wins. An error left by one that declined is cleared
  // before the next is asked.
  for (PythonQtForeignWrapperFactory* factory : state().Factories)
  {
    PyObject* object = factory->wrap(className, pointer);
    if (object)
    {
      return object;
    }
    PyErr_Clear();
  }
  // When nobody knows the class, the pointer travels in a capsule labelled with the class name,
  // which `pointerFromPython` compares on the way back. No destructor is given, so the capsule
  // does not own what it points to.
  return PyCapsule_New(pointer, capsuleName(className), nullptr);
}

//----------------------------------------------------------------------------
bool pointerFromPython(PyObject* object, const QByteArray& className, void*& pointer)
{
  // Success and a null pointer are separate answers: None returns true with a null pointer.
  // Callers must test the result, not the pointer.
  pointer = nullptr;
  if (object == Py_None)
  {
    return true;
  }
  bool isPySide = false;
  if (QObject* qobject = qobjectFromPython(object, &isPySide))
  {
    // The class is checked before the pointer is handed out, since the caller will cast it to that
    // class without a further look. An object of another class is refused at once and not offered
    // to the factories.
    if (!inheritsClass(qobject->metaObject(), className))
    {
      return false;
    }
    if (isPySide)
    {
      keepForCpp(object, qobject);
    }
    pointer = qobject;
    return true;
  }
  if (isWrapper(object))
  {
    return false; // its object was deleted
  }
  if (PyObject* qtType = qtClass(className))
  {
    // Covers Qt classes that are not QObjects. A match whose C++ pointer is null still ends in
    // refusal, without trying the factories.
    const int matches = PyObject_IsInstance(object, qtType);
    if (matches < 0)
    {
      PyErr_Clear();
    }
    if (matches > 0)
    {
      pointer = cppPointer(object);
      return pointer != nullptr;
    }
  }
  for (PythonQtForeignWrapperFactory* factory : state().Factories)
  {
    // Here a null pointer means the factory does not recognise the object, so the next one is
    // tried.
    pointer = factory->unwrap(className, object);
    if (pointer)
    {
      return true;
    }
    PyErr_Clear();
  }
  if (PyCapsule_CheckExact(object))
  {
    const char* name = PyCapsule_GetName(object);
    // A capsule passes when its label equals the wanted class exactly; a label naming a derived
    // class does not match. A request for "void" takes a capsule with any label, or with none.
    if (className == "void" || (name && className == name))
    {
      // `PyCapsule_GetPointer` fails unless it is given the name the capsule holds, hence the name
      // just read from it rather than `className`.
      pointer = PyCapsule_GetPointer(object, name);
      PyErr_Clear();
      return pointer != nullptr;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
QVariant naturalVariant(PyObject* object, bool* ok)
{
  // Begins with no container open. A caller that passes `ok` learns of a failure there; without it
  // the failure is logged, as an invalid variant alone could also stand for None.
  QVector<PyObject*> open;
  bool converted = true;
  QVariant value = naturalVariantWithin(object, open, converted);
  if (ok)
  {
    *ok = converted;
  }
  else if (!converted)
  {
    qWarning() << "PythonQtConv::PyObjToQVariant failed: the value contains itself or is nested "
                  "too deeply";
  }
  return value;
}
} // namespace PythonQtInternal

namespace
{
QVariant naturalVariantWithin(PyObject* object, QVector<PyObject*>& open, bool& ok)
{
  if (!object || object == Py_None)
  {
    return QVariant();
  }
  // Must come before the integer test: Python's bool is a subclass of int, so True would otherwise
  // arrive as the number 1.
  if (PyBool_Check(object))
  {
    return QVariant(object == Py_True);
  }
  if (PyLong_Check(object))
  {
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(object, &overflow);
    if (overflow == 0)
    {
      // Picks the narrowest type that holds the number: 7 becomes an `int`, 5000000000 a
      // `qlonglong`, and 9223372036854775808, one past the signed range, a `qulonglong`. Anything
      // larger, or below the signed range, stays a Python object, so no digits are lost.
      if (value >= std::numeric_limits<int>::min() && value <= std::numeric_limits<int>::max())
      {
        return QVariant(int(value));
      }
      return QVariant(qlonglong(value));
    }
    // A positive overflow may still fit the unsigned type; a negative one cannot, so it skips this
    // attempt.
    if (overflow > 0)
    {
      const unsigned long long unsignedValue = PyLong_AsUnsignedLongLong(object);
      if (!PyErr_Occurred())
      {
        return QVariant(qulonglong(unsignedValue));
      }
      PyErr_Clear();
    }
    return QVariant::fromValue(PythonQtObjectPtr(object));
  }
  if (PyFloat_Check(object))
  {
    return QVariant(PyFloat_AsDouble(object));
  }
  if (PyUnicode_Check(object))
  {
    // This `ok` is local and hides the parameter: text that cannot be read does not mark the
    // enclosing containers as failed.
    bool ok = false;
    return QVariant(PythonQtConv::PyObjGetString(object, true, ok));
  }
  if (PyBytes_Check(object))
  {
    return QVariant(QByteArray(PyBytes_AsString(object), int(PyBytes_Size(object))));
  }
  if (PyByteArray_Check(object))
  {
    return QVariant(QByteArray(PyByteArray_AsString(object), int(PyByteArray_Size(object))));
  }
  const bool isContainer = isSequence(object) || PyDict_Check(object);
  // `open` holds just the containers around this one, not those already finished. A list that
  // occurs twice side by side is therefore accepted, while one that contains itself is refused.
  // With `MaximumNesting` at 512, the 513th level is the first to be turned down.
  if (isContainer && (open.contains(object) || open.size() >= MaximumNesting))
  {
    ok = false;
    return QVariant();
  }
  if (isSequence(object))
  {
    open.push_back(object);
    QVariantList list;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(object);
    // A failure ends the loop through `ok` instead of a return, so the `pop_back` below still runs
    // and `open` matches the containers being visited.
    for (Py_ssize_t i = 0; i < count && ok; ++i)
    {
      list << naturalVariantWithin(PySequence_Fast_GET_ITEM(object, i), open, ok);
    }
    open.pop_back();
    return ok ? QVariant(list) : QVariant();
  }
  if (PyDict_Check(object))
  {
    open.push_back(object);
    QVariantMap map;
    PyObject *key, *value;
    Py_ssize_t position = 0;
    // `PyDict_Next` lends the key and value without giving a reference, so neither is released
    // here.
    while (PyDict_Next(object, &position, &key, &value))
    {
      bool isText = false;
      QString name = PythonQtConv::PyObjGetString(key, false, isText);
      // Keys of other types are turned into text with `str`, because a `QVariantMap` has string
      // keys. The keys 1 and "1" thus fall together, and the one visited later wins.
      if (!isText)
      {
        PyObject* text = PyObject_Str(key);
        name = text ? PythonQtConv::PyObjGetString(text, true, isText) : QString();
        Py_XDECREF(text);
        PyErr_Clear();
      }
      map.insert(name, naturalVariantWithin(value, open, ok));
      if (!ok)
      {
        break;
      }
    }
    open.pop_back();
    return ok ? QVariant(map) : QVariant();
  }
  // Tested ahead of the general QObject lookup so that a wrapper whose object was deleted becomes
  // a null `QObject*`. That lookup would give null and let the dead wrapper fall through to be
  // stored as a Python object.
  if (isWrapper(object))
  {
    return QVariant::fromValue(wrappedObject(object));
  }
  bool isPySide = false;
  if (QObject* qobject = qobjectFromPython(object, &isPySide))
  {
    if (isPySide)
    {
      keepForCpp(object, qobject);
    }
    return QVariant::fromValue(qobject);
  }
  const int valueType = pySideValueType(object);
  if (valueType != QMetaType::UnknownType)
  {
    QVariant value;
    // A failed conversion is no error here: the object falls through and is kept as it is.
    if (valueFromPySide(object, valueType, value))
    {
      return value;
    }
  }
  // Kept as the Python object itself: it comes back unchanged.
  return QVariant::fromValue(PythonQtObjectPtr(object));
}
} // namespace

namespace PythonQtInternal
{
//----------------------------------------------------------------------------
bool convertToVariant(PyObject* object, int typeId, bool strict, QVariant& out)
{
  // The switch handles types with fixed ids; what follows it goes by type flags and type name.
  // `strict` admits little beyond the matching Python type, while the lenient mode also takes near
  // relatives such as a whole float for an integer. `out` may have been written even when false is
  // returned, so callers must test the result before using it.
  bool ok = false;
  switch (typeId)
  {
    case QMetaType::QVariant:
      out = naturalVariant(object, &ok);
      return ok;
    case QMetaType::Bool:
    {
      const bool value = PythonQtConv::PyObjGetBool(object, strict, ok);
      out = QVariant(value);
      return ok;
    }
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    {
      const qint64 value = PythonQtConv::PyObjGetLongLong(object, strict, ok);
      // The value is read at full 64-bit width and then checked against the target, so an
      // oversized number is refused instead of cut. For an `Int`, a lenient 3.0 passes as 3, while
      // 3.5 was already refused by the reader.
      if (!ok || !integerFits(value, typeId))
      {
        return false;
      }
      // A null second argument makes a default-constructed value of exactly this type; its storage
      // is then overwritten in place.
      out = QVariant(typeId, nullptr);
      storeInteger(value, QMetaType::sizeOf(typeId), out.data());
      return true;
    }
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    {
      // Python integers skip the signed reader below, which would refuse the upper half of the
      // unsigned range. Bools and other number-like objects do go through it: a lenient True gives
      // 1, a strict one is refused.
      if (!PyLong_Check(object) || PyBool_Check(object))
      {
        const qint64 value = PythonQtConv::PyObjGetLongLong(object, strict, ok);
        if (!ok || value < 0)
        {
          return false;
        }
        out = QVariant(typeId, nullptr);
        storeInteger(value, QMetaType::sizeOf(typeId), out.data());
        return true;
      }
      const unsigned long long value = PyLong_AsUnsignedLongLong(object);
      // The error flag is the reliable sign here, raised both for negative numbers and for those
      // above 64 bits.
      if (PyErr_Occurred())
      {
        PyErr_Clear();
        return false;
      }
      out = QVariant(typeId, nullptr);
      // The cast to signed keeps the bits, and the store writes those same bits back, so values
      // above the signed maximum survive.
      storeInteger(qint64(value), QMetaType::sizeOf(typeId), out.data());
      return true;
    }
    case QMetaType::Double:
    case QMetaType::Float:
    {
      const double value = PythonQtConv::PyObjGetDouble(object, strict, ok);
      if (!ok)
      {
        return false;
      }
      out = typeId == QMetaType::Float ? QVariant(float(value)) : QVariant(value);
      return true;
    }
    case QMetaType::QString:
      out = QVariant(PythonQtConv::PyObjGetString(object, strict, ok));
      return ok;
    case QMetaType::QChar:
    {
      // Text is required even in lenient mode, so the number 5 does not become the character "5".
      // The length counts UTF-16 units: a character outside the basic plane, such as an emoji, has
      // two and is refused.
      const QString text = PythonQtConv::PyObjGetString(object, true, ok);
      if (!ok || text.size() != 1)
      {
        return false;
      }
      out = QVariant(text.at(0));
      return true;
    }
    case QMetaType::QByteArray:
      if (PyBytes_Check(object) || PyByteArray_Check(object))
      {
        out = naturalVariant(object);
        return true;
      }
      // Text becomes its UTF-8 bytes, but not in strict mode, where bytes and bytearray alone
      // match.
      if (!strict && PyUnicode_Check(object))
      {
        out = QVariant(PythonQtConv::PyObjGetString(object, true, ok).toUtf8());
        return ok;
      }
      return false;
    case QMetaType::QStringList:
    {
      if (!isSequence(object))
      {
        return false;
      }
      QStringList list;
      const Py_ssize_t count = PySequence_Fast_GET_SIZE(object);
      // One unsuitable element refuses the whole list. The lenient mode takes elements such as
      // numbers and None, so [1, None] gives "1" and a null string.
      for (Py_ssize_t i = 0; i < count; ++i)
      {
        list << PythonQtConv::PyObjGetString(PySequence_Fast_GET_ITEM(object, i), strict, ok);
        if (!ok)
        {
          return false;
        }
      }
      out = list;
      return true;
    }
    case QMetaType::QVariantList:
    {
      if (isSequence(object))
      {
        out = naturalVariant(object, &ok);
        return ok;
      }
      // The lenient mode goes on to accept other iterables, such as a set or a generator. Text,
      // bytes and dictionaries can be iterated too, but would fall apart into characters, numbers
      // or keys, so they are refused.
      if (strict || PyUnicode_Check(object) || PyBytes_Check(object) || PyDict_Check(object))
      {
        return false;
      }
      // Runs the object's own iteration, which may raise; the new list holds the items while they
      // are converted and is released afterwards.
      PyObject* list = PySequence_List(object);
      if (!list)
      {
        PyErr_Clear();
        return false;
      }
      out = naturalVariant(list, &ok);
      Py_DECREF(list);
      return ok;
    }
    case QMetaType::QVariantMap:
    case QMetaType::QVariantHash:
    {
      if (!PyDict_Check(object))
      {
        return false;
      }
      // Both targets share this step, so keys that are not text become text for the hash as well.
      const QVariantMap map = naturalVariant(object, &ok).toMap();
      if (!ok)
      {
        return false;
      }
      if (typeId == QMetaType::QVariantMap)
      {
        out = map;
      }
      else
      {
        QVariantHash hash;
        for (auto it = map.constBegin(); it != map.constEnd(); ++it)
        {
          hash.insert(it.key(), it.value());
        }
        out = hash;
      }
      return true;
    }
    case QMetaType::QObjectStar:
    {
      // None must be told apart before the lookup, which gives null both for a foreign object and
      // for a deleted one; those are refused below, while None is a valid null pointer.
      if (object == Py_None)
      {
        out = QVariant::fromValue(static_cast<QObject*>(nullptr));
        return true;
      }
      bool isPySide = false;
      QObject* qobject = qobjectFromPython(object, &isPySide);
      if (!qobject)
      {
        return false;
      }
      if (isPySide)
      {
        keepForCpp(object, qobject);
      }
      out = QVariant::fromValue(qobject);
      return true;
    }
    case QMetaType::QIcon:
    case QMetaType::QPixmap:
    case QMetaType::QImage:
      if (PyUnicode_Check(object))
      {
        // A file name, as scripts give icons.
        const QString path = PythonQtConv::PyObjGetString(object, true, ok);
        if (typeId == QMetaType::QIcon)
        {
          out = QIcon(path);
        }
        else if (typeId == QMetaType::QPixmap)
        {
          out = QPixmap(path);
        }
        else
        {
          out = QImage(path);
        }
        return true;
      }
      return valueFromPySide(object, typeId, out);
    case QMetaType::QCursor:
      if (valueFromPySide(object, typeId, out))
      {
        return true;
      }
      // A number may stand for a cursor shape, within 0 to `Qt::LastCursor`. Bools are kept out
      // because True would read as shape 1.
      if (!strict && !PyBool_Check(object))
      {
        const qint64 shape = PythonQtConv::PyObjGetLongLong(object, false, ok);
        if (ok && shape >= 0 && shape <= Qt::LastCursor)
        {
          out = QCursor(Qt::CursorShape(shape));
          return true;
        }
      }
      return false;
    case QMetaType::QUrl:
      if (!strict && PyUnicode_Check(object))
      {
        out = QUrl(PythonQtConv::PyObjGetString(object, true, ok));
        return ok;
      }
      return valueFromPySide(object, typeId, out);
    default:
      break;
  }

  // This id is assigned at run time, so it cannot be a case label in the switch. Any object is
  // accepted, None included.
  if (typeId == qMetaTypeId<PythonQtObjectPtr>())
  {
    out = QVariant::fromValue(PythonQtObjectPtr(object));
    return true;
  }
  const QMetaType::TypeFlags flags = QMetaType::typeFlags(typeId);
  const QByteArray typeName = QMetaType::typeName(typeId);
  if (flags & QMetaType::PointerToQObject)
  {
    void* pointer = nullptr;
    // Prefers the class name from the meta-object and falls back on the spelling of the type when
    // there is none.
    const QMetaObject* metaObject = QMetaType::metaObjectForType(typeId);
    if (!pointerFromPython(object,
                           metaObject ? QByteArray(metaObject->className())
                                      : normalizedPointerClass(typeName),
                           pointer))
    {
      return false;
    }
    // The variant constructor copies the value found at the given address. The value is the
    // pointer itself, so its address is passed.
    out = QVariant(typeId, &pointer);
    return true;
  }
  if (flags & QMetaType::IsEnumeration)
  {
    // A bool is an int to Python and would pass the reader below, so it is turned away first.
    if (PyBool_Check(object))
    {
      return false;
    }
    // Reads leniently whatever `strict` says, since enumeration values from PySide2 are
    // integer-like objects rather than plain ints.
    const qint64 value = PythonQtConv::PyObjGetLongLong(object, false, ok);
    if (!ok)
    {
      return false;
    }
    out = QVariant(typeId, nullptr);
    storeInteger(value, QMetaType::sizeOf(typeId), out.data());
    return true;
  }
  if (typeName.endsWith('*'))
  {
    void* pointer = nullptr;
    if (!pointerFromPython(object, normalizedPointerClass(typeName), pointer))
    {
      return false;
    }
    out = QVariant(typeId, &pointer);
    return true;
  }
  const QByteArray listClass = objectListClass(typeName);
  if (!listClass.isEmpty() && isSequence(object))
  {
    // A list of QObject pointers of one class: all QList<T*> share one layout.
    QList<QObject*> list;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(object);
    for (Py_ssize_t i = 0; i < count; ++i)
    {
      void* pointer = nullptr;
      // A None element gives a null entry; an object of another class refuses the whole list.
      if (!pointerFromPython(PySequence_Fast_GET_ITEM(object, i), listClass, pointer))
      {
        return false;
      }
      list << static_cast<QObject*>(pointer);
    }
    out = QVariant(typeId, &list);
    return true;
  }
  // A failure here is not final: the lenient conversion at the end may still succeed, for example
  // from text.
  if (qtClass(typeName) && valueFromPySide(object, typeId, out))
  {
    return true;
  }
  if (typeId == qMetaTypeId<QList<int>>())
  {
    // Whole numbers as scripts give extents and indices; each must fit an int.
    if (!isSequence(object))
    {
      return false;
    }
    QList<int> list;
    const Py_ssize_t count = PySequence_Fast_GET_SIZE(object);
    for (Py_ssize_t i = 0; i < count; ++i)
    {
      PyObject* item = PySequence_Fast_GET_ITEM(object, i);
      const qint64 value = PythonQtConv::PyObjGetLongLong(item, strict, ok);
      // The separate bool test matters in lenient mode, where the reader would take True as 1.
      if (!ok || PyBool_Check(item) || !integerFits(value, QMetaType::Int))
      {
        return false;
      }
      list << int(value);
    }
    out = QVariant::fromValue(list);
    return true;
  }
  if (!strict && object != Py_None)
  {
    // Qt's own conversions (text to number, date from text, ...).
    QVariant value = naturalVariant(object, &ok);
    // Values that stayed Python objects are left out, as Qt has nothing to convert them from.
    // `convert` changes `value` in place, so `out` is assigned just once it has succeeded.
    if (ok && value.isValid() && value.userType() != qMetaTypeId<PythonQtObjectPtr>() &&
        value.convert(typeId))
    {
      out = value;
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
Value::Value(int typeId, const QByteArray& typeName, const QMetaObject* context)
  : TypeId(typeId)
  , TypeName(typeName)
{
  // Settles the kind once, from the most specific test to the loosest; `data`, `fromPython`,
  // `toPython` and `toVariant` all go by it afterwards.
  if (typeName.isEmpty() || typeName == "void")
  {
    this->TheKind = Void;
    return;
  }
  if (typeName == "PyObject*")
  {
    this->TheKind = PythonObject;
    return;
  }
  // A caller may know just the name; the id is then looked up from it. If that fails too, the
  // tests on the spelling of the name below decide.
  if (this->TypeId == QMetaType::UnknownType)
  {
    // Lists of ints are known to Qt only once something asked for their type.
    this->TypeId =
      typeName == "QList<int>" ? qMetaTypeId<QList<int>>() : QMetaType::type(typeName.constData());
  }
  if (this->TypeId == QMetaType::QVariant)
  {
    this->TheKind = VariantItself;
  }
  else if (this->TypeId != QMetaType::UnknownType && this->TypeId != QMetaType::Void)
  {
    // The storage is filled with a default value straight away, so `data` has a place of the right
    // type to offer before anything has been converted.
    this->TheKind = Variant;
    this->Storage = QVariant(this->TypeId, nullptr);
  }
  else if (typeName == "const char*")
  {
    this->TheKind = Text;
  }
  else if (typeName.endsWith('*'))
  {
    this->TheKind = Pointer;
  }
  else if (!objectListClass(typeName).isEmpty())
  {
    this->TheKind = ObjectList;
  }
  else if (isEnumerationName(typeName, context))
  {
    this->TheKind = Enumeration;
  }
  else
  {
    // Shares its kind with a real void; the cleared `Supported` is what tells an unknown type from
    // a method without a result.
    this->TheKind = Void;
    this->Supported = false;
  }
}

//----------------------------------------------------------------------------
Value::~Value() = default;

//----------------------------------------------------------------------------
void* Value::data()
{
  // Gives the address of the C++ value itself, the form in which Qt's meta-call takes arguments
  // and results. For `Variant` that is the content inside the storage, for `VariantItself` the
  // QVariant as a whole, and for pointers the address of the pointer, not the pointer. It is null
  // for `Void`.
  switch (this->TheKind)
  {
    case Variant:
      return this->Storage.data();
    case VariantItself:
      return &this->Storage;
    case Pointer:
    case Text:
      return &this->PointerValue;
    case Enumeration:
      return &this->EnumValue;
    case PythonObject:
      return &this->PyValue;
    case ObjectList:
      return &this->ObjectListValue;
    default:
      return nullptr;
  }
}

//----------------------------------------------------------------------------
bool Value::fromPython(PyObject* object, bool strict)
{
  // Forgets the object of an earlier conversion, so that a reused value does not keep pointing to
  // it after a failure.
  this->PySideObject = nullptr;
  bool ok = false;
  switch (this->TheKind)
  {
    case Variant:
      // The second test protects `data`: whoever reads that address takes it for `TypeId`, so a
      // variant of another type must not pass as a success.
      ok = convertToVariant(object, this->TypeId, strict, this->Storage) &&
           this->Storage.userType() == this->TypeId;
      break;
    case VariantItself:
      this->Storage = naturalVariant(object, &ok);
      break;
    case Pointer:
      ok = pointerFromPython(object, normalizedPointerClass(this->TypeName), this->PointerValue);
      break;
    case Enumeration:
    {
      const qint64 value =
        PyBool_Check(object) ? 0 : PythonQtConv::PyObjGetLongLong(object, false, ok);
      // The reader is not run for a bool, so `ok` is still false there; the value 0 is a mere
      // filler.
      ok = ok && !PyBool_Check(object);
      this->EnumValue = int(value);
      break;
    }
    case PythonObject:
      // The reference is borrowed: it is not counted here, and the destructor releases nothing.
      // The object must therefore outlive this value.
      this->PyValue = object;
      ok = true;
      break;
    case Text:
      ok = true;
      if (object == Py_None)
      {
        this->Storage = QVariant();
        this->PointerValue = nullptr;
      }
      else if (PyUnicode_Check(object) || PyBytes_Check(object))
      {
        // The bytes are kept in `Storage` because `PointerValue` points into them. Assigning to
        // `Storage` again, or destroying this value, ends the life of the C string.
        this->Storage =
          PyUnicode_Check(object)
            ? QVariant(PythonQtConv::PyObjGetString(object, true, ok).toUtf8())
            : QVariant(QByteArray(PyBytes_AS_STRING(object), PyBytes_GET_SIZE(object)));
        this->PointerValue =
          const_cast<char*>(static_cast<const QByteArray*>(this->Storage.constData())->constData());
      }
      else
      {
        ok = false;
      }
      break;
    case ObjectList:
    {
      const QByteArray className = objectListClass(this->TypeName);
      this->ObjectListValue.clear();
      ok = isSequence(object);
      // `ok` is tested before the size is read, which keeps the unchecked macro away from objects
      // that are not lists or tuples. A refused element also ends the loop here.
      for (Py_ssize_t i = 0; ok && i < PySequence_Fast_GET_SIZE(object); ++i)
      {
        void* pointer = nullptr;
        ok = pointerFromPython(PySequence_Fast_GET_ITEM(object, i), className, pointer);
        this->ObjectListValue << static_cast<QObject*>(pointer);
      }
      break;
    }
    default:
      ok = false;
      break;
  }
  // Notes the Python object behind a converted PySide QObject. This pointer is borrowed as well.
  if (ok && !isWrapper(object) && state().QObjectClass)
  {
    bool isPySide = false;
    if (qobjectFromPython(object, &isPySide) && isPySide)
    {
      this->PySideObject = object;
    }
  }
  // Probing may leave exceptions behind even on success. Clearing them here means the caller has
  // the returned flag as the sole sign of failure.
  PyErr_Clear();
  return ok;
}

//----------------------------------------------------------------------------
PyObject* Value::toPython(bool takeReference)
{
  if (this->TheKind == PythonObject)
  {
    PyObject* object = this->PyValue;
    if (!object)
    {
      Py_RETURN_NONE;
    }
    // Moves the held reference to the caller and empties the field, which fits a value that
    // already owns a new reference, such as a result. Otherwise the caller gets an added reference
    // and the field keeps its pointer.
    if (takeReference)
    {
      this->PyValue = nullptr;
      return object;
    }
    Py_INCREF(object);
    return object;
  }
  return rawToPython(this->TheKind, this->TypeId, this->TypeName, this->data());
}

//----------------------------------------------------------------------------
QVariant Value::toVariant() const
{
  // Some kinds lose detail on the way: a `Pointer` becomes a plain `void*` without its class, and
  // an `Enumeration` a plain `int`. A Python object is held through `PythonQtObjectPtr`.
  switch (this->TheKind)
  {
    case Variant:
    case VariantItself:
      return this->Storage;
    case Pointer:
      return QVariant::fromValue(this->PointerValue);
    case Enumeration:
      return QVariant(this->EnumValue);
    case PythonObject:
      return this->PyValue ? QVariant::fromValue(PythonQtObjectPtr(this->PyValue)) : QVariant();
    case ObjectList:
      return QVariant::fromValue(this->ObjectListValue);
    case Text:
      // Copies the text up to its terminating zero, so the result does not depend on the original
      // buffer.
      return this->PointerValue ? QVariant(QByteArray(static_cast<const char*>(this->PointerValue)))
                                : QVariant();
    default:
      return QVariant();
  }
}

//----------------------------------------------------------------------------
PyObject* argumentToPython(int typeId, const QByteArray& typeName, void* data,
                           const QMetaObject* context)
{
  // Built just to classify the type; the argument stays where `data` points and is not copied into
  // it.
  Value type(typeId, typeName, context);
  if (type.kind() == Value::PythonObject)
  {
    PyObject* object = data ? *static_cast<PyObject**>(data) : nullptr;
    if (!object)
    {
      Py_RETURN_NONE;
    }
    // The argument still belongs to its sender, so the caller here needs a reference of its own.
    Py_INCREF(object);
    return object;
  }
  // Passes the id from `type` rather than the parameter, because the constructor may have found it
  // from the name when the caller gave none.
  return rawToPython(type.kind(), type.TypeId, typeName, data);
}
} // namespace PythonQtInternal

namespace
{
PyObject* rawToPython(Value::Kind kind, int typeId, const QByteArray& typeName, const void* data)
{
  // `data` is the address of the value, as `Value::data` returns it, so pointer kinds are
  // dereferenced once below. Null also covers `Void`, which has no value, and turns into None.
  if (!data)
  {
    Py_RETURN_NONE;
  }
  switch (kind)
  {
    case Value::Variant:
      return PythonQtConv::QVariantToPyObject(QVariant(typeId, data));
    case Value::VariantItself:
      return PythonQtConv::QVariantToPyObject(*static_cast<const QVariant*>(data));
    case Value::Pointer:
      return pointerToPython(normalizedPointerClass(typeName), *static_cast<void* const*>(data));
    case Value::Enumeration:
      return PyLong_FromLong(*static_cast<const int*>(data));
    case Value::Text:
    {
      const char* text = *static_cast<const char* const*>(data);
      if (!text)
      {
        Py_RETURN_NONE;
      }
      // Bytes that are not valid UTF-8 become replacement characters, so a C string in another
      // encoding does not raise an exception.
      return PyUnicode_DecodeUTF8(text, Py_ssize_t(qstrlen(text)), "replace");
    }
    case Value::ObjectList:
    {
      const auto& list = *static_cast<const QList<QObject*>*>(data);
      PyObject* result = PyList_New(list.size());
      for (int i = 0; i < list.size(); ++i)
      {
        // `PyList_SET_ITEM` takes over the new reference from `wrapQObject`, so there is nothing
        // to release here.
        PyList_SET_ITEM(result, i, wrapQObject(list.at(i)));
      }
      return result;
    }
    default:
      Py_RETURN_NONE;
  }
}
} // namespace

//----------------------------------------------------------------------------
PyObject* PythonQtConv::QVariantToPyObject(const QVariant& v)
{
  // The scopes nest, so the recursive calls for list and map elements may each take the lock
  // again. The caller receives a new reference.
  const PythonQtGILScope lock;
  if (!v.isValid())
  {
    Py_RETURN_NONE;
  }
  const int typeId = v.userType();
  const void* data = v.constData();
  switch (typeId)
  {
    case QMetaType::Bool:
      return PyBool_FromLong(v.toBool());
    case QMetaType::Int:
    case QMetaType::Long:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::Char:
    case QMetaType::SChar:
      // The width is asked from QMetaType because `long` has 4 bytes on some platforms and 8 on
      // others.
      return integerToPython(QMetaType::sizeOf(typeId), true, data);
    case QMetaType::UInt:
    case QMetaType::ULong:
    case QMetaType::ULongLong:
    case QMetaType::UShort:
    case QMetaType::UChar:
      return integerToPython(QMetaType::sizeOf(typeId), false, data);
    case QMetaType::Double:
    case QMetaType::Float:
      return PyFloat_FromDouble(v.toDouble());
    case QMetaType::QChar:
    case QMetaType::QString:
      return QStringToPyObject(v.toString());
    case QMetaType::QByteArray:
    {
      const QByteArray bytes = v.toByteArray();
      return PyBytes_FromStringAndSize(bytes.constData(), bytes.size());
    }
    case QMetaType::QStringList:
      return QStringListToPyObject(v.toStringList());
    case QMetaType::QVariantList:
    {
      const QVariantList list = v.toList();
      PyObject* result = PyList_New(list.size());
      for (int i = 0; i < list.size(); ++i)
      {
        // The list takes over the element's reference, in contrast to `PyList_Append` further
        // down.
        PyList_SET_ITEM(result, i, QVariantToPyObject(list.at(i)));
      }
      return result;
    }
    case QMetaType::QVariantMap:
      return QVariantMapToPyObject(v.toMap());
    case QMetaType::QVariantHash:
    {
      // Goes through a sorted map to share the dictionary code, which also makes the insertion
      // order independent of the hash.
      const QVariantHash hash = v.toHash();
      QVariantMap map;
      for (auto it = hash.constBegin(); it != hash.constEnd(); ++it)
      {
        map.insert(it.key(), it.value());
      }
      return QVariantMapToPyObject(map);
    }
    case QMetaType::QObjectStar:
      return wrapQObject(v.value<QObject*>());
    case QMetaType::VoidStar:
      return pointerToPython("void", *static_cast<void* const*>(data));
    case QMetaType::Nullptr:
      Py_RETURN_NONE;
    default:
      break;
  }
  // Hands back the very object that was stored, so what `naturalVariant` could not convert makes
  // the round trip unchanged.
  if (typeId == qMetaTypeId<PythonQtObjectPtr>())
  {
    PyObject* object = v.value<PythonQtObjectPtr>().object();
    if (!object)
    {
      Py_RETURN_NONE;
    }
    Py_INCREF(object);
    return object;
  }
  const QMetaType::TypeFlags flags = QMetaType::typeFlags(typeId);
  if (flags & QMetaType::PointerToQObject)
  {
    return wrapQObject(*static_cast<QObject* const*>(data));
  }
  if (flags & QMetaType::IsEnumeration)
  {
    return integerToPython(QMetaType::sizeOf(typeId), true, data);
  }
  const QByteArray typeName = QMetaType::typeName(typeId);
  if (typeName.endsWith('*'))
  {
    return pointerToPython(normalizedPointerClass(typeName), *static_cast<void* const*>(data));
  }
  // Qt's own classes are tried before the container tests, so a type that has a Python class
  // arrives as that class even if it could also be read as a list.
  if (PyObject* qtType = qtClass(typeName))
  {
    return valueToPySide(typeId, data, qtType);
  }
  // A type that converts both to a list and to a map is left for the dictionary branch below, so
  // its keys are not lost.
  if (v.canConvert<QVariantList>() && !v.canConvert<QVariantMap>())
  {
    QSequentialIterable iterable = v.value<QSequentialIterable>();
    PyObject* result = PyList_New(0);
    for (const QVariant& item : iterable)
    {
      PyObject* element = QVariantToPyObject(item);
      PyList_Append(result, element);
      // `PyList_Append` adds a reference of its own, so the one from the conversion must be given
      // up or the element would leak.
      Py_DECREF(element);
    }
    return result;
  }
  if (v.canConvert<QVariantMap>())
  {
    // Qt 5's toMap() gives an empty map for a QMap or QHash of another value type: read the
    // container through its associative iterable instead.
    const QAssociativeIterable iterable = v.value<QAssociativeIterable>();
    PyObject* result = PyDict_New();
    for (auto it = iterable.begin(); it != iterable.end(); ++it)
    {
      // Keys keep their own type here: a map from `int` gives a dictionary with int keys, whereas
      // a `QVariantMap` gives text keys.
      PyObject* key = QVariantToPyObject(it.key());
      PyObject* value = QVariantToPyObject(it.value());
      PyDict_SetItem(result, key, value);
      Py_DECREF(key);
      Py_DECREF(value);
    }
    return result;
  }
  // A GUI type gets this far when no Python class was found for it. The warning appears once per
  // type; the static set behind it is protected by the interpreter lock taken at the top.
  if (typeId >= QMetaType::FirstGuiType && typeId <= QMetaType::LastGuiType)
  {
    static QSet<int> warned;
    if (!warned.contains(typeId))
    {
      warned.insert(typeId);
      qWarning() << "PythonQtConv::QVariantToPyObject failed: a" << typeName
                 << "value needs PySide2, which is not available";
    }
    Py_RETURN_NONE;
  }
  qWarning() << "PythonQtConv::QVariantToPyObject failed: no conversion of a" << typeName
             << "value to Python";
  // Gives None rather than null: null would tell the interpreter that an exception is pending, and
  // none is.
  Py_RETURN_NONE;
}

//----------------------------------------------------------------------------
PyObject* PythonQtConv::QVariantMapToPyObject(const QVariantMap& map)
{
  const PythonQtGILScope lock;
  PyObject* result = PyDict_New();
  // The map is walked in ascending key order. `PyDict_SetItem` takes references of its own, hence
  // the two releases in each round.
  for (auto it = map.constBegin(); it != map.constEnd(); ++it)
  {
    PyObject* key = QStringToPyObject(it.key());
    PyObject* value = QVariantToPyObject(it.value());
    PyDict_SetItem(result, key, value);
    Py_DECREF(key);
    Py_DECREF(value);
  }
  return result;
}

//----------------------------------------------------------------------------
PyObject* PythonQtConv::QStringToPyObject(const QString& text)
{
  const PythonQtGILScope lock;
  const QByteArray utf8 = text.toUtf8();
  // The size is passed explicitly, so text with embedded zeros is kept whole. "surrogatepass"
  // admits encoded surrogates, which strict UTF-8 decoding would reject; if decoding still fails,
  // the second attempt puts replacement characters in place of the bad bytes.
  PyObject* result = PyUnicode_DecodeUTF8(utf8.constData(), utf8.size(), "surrogatepass");
  if (!result)
  {
    PyErr_Clear();
    result = PyUnicode_DecodeUTF8(utf8.constData(), utf8.size(), "replace");
  }
  return result;
}

//----------------------------------------------------------------------------
PyObject* PythonQtConv::QStringListToPyObject(const QStringList& list)
{
  const PythonQtGILScope lock;
  PyObject* result = PyList_New(list.size());
  for (int i = 0; i < list.size(); ++i)
  {
    PyList_SET_ITEM(result, i, QStringToPyObject(list.at(i)));
  }
  return result;
}

//----------------------------------------------------------------------------
QVariant PythonQtConv::PyObjToQVariant(PyObject* obj, int type)
{
  const PythonQtGILScope lock;
  if (!obj)
  {
    return QVariant();
  }
  // Without a wanted type the object decides the type itself. This path can also log the warning
  // about containers that hold themselves.
  if (type == -1)
  {
    return naturalVariant(obj);
  }
  QVariant result;
  // The caller gets either the exact type asked for or an invalid variant. `QVariant` is exempt
  // from the check because its result bears the type of its content; None asked for as `QVariant`
  // is then also invalid, so that alone does not prove a failure.
  if (!convertToVariant(obj, type, false, result) ||
      (type != QMetaType::QVariant && result.userType() != type))
  {
    PyErr_Clear();
    return QVariant();
  }
  return result;
}

//----------------------------------------------------------------------------
QString PythonQtConv::PyObjGetString(PyObject* obj, bool strict, bool& ok)
{
  const PythonQtGILScope lock;
  ok = false;
  if (!obj)
  {
    return QString();
  }
  if (PyUnicode_Check(obj))
  {
    Py_ssize_t size = 0;
    // The buffer belongs to the string object and must not be freed. With the size given, embedded
    // zeros survive.
    const char* utf8 = PyUnicode_AsUTF8AndSize(obj, &size);
    if (!utf8)
    {
      // Lone surrogates cannot be UTF-8: keep the rest of the text.
      PyErr_Clear();
      PyObject* bytes = PyUnicode_AsEncodedString(obj, "utf-8", "replace");
      if (!bytes)
      {
        PyErr_Clear();
        return QString();
      }
      ok = true;
      const QString text = QString::fromUtf8(PyBytes_AsString(bytes), int(PyBytes_Size(bytes)));
      Py_DECREF(bytes);
      return text;
    }
    ok = true;
    return QString::fromUtf8(utf8, int(size));
  }
  // Beyond this point come the lenient sources. None gives a null string and counts as success, so
  // `ok` has to be read along with the text.
  if (strict)
  {
    return QString();
  }
  if (obj == Py_None)
  {
    ok = true;
    return QString();
  }
  if (PyBytes_Check(obj))
  {
    ok = true;
    return QString::fromUtf8(PyBytes_AsString(obj), int(PyBytes_Size(obj)));
  }
  if (PyByteArray_Check(obj))
  {
    ok = true;
    return QString::fromUtf8(PyByteArray_AsString(obj), int(PyByteArray_Size(obj)));
  }
  if (PyLong_Check(obj) || PyFloat_Check(obj))
  {
    // Uses Python's own spelling: 1.5 gives "1.5", and True, being an int, gives "True" rather
    // than "1".
    PyObject* text = PyObject_Str(obj);
    if (text)
    {
      const QString result = PyObjGetString(text, true, ok);
      Py_DECREF(text);
      return result;
    }
    PyErr_Clear();
  }
  return QString();
}

//----------------------------------------------------------------------------
qint64 PythonQtConv::PyObjGetLongLong(PyObject* obj, bool strict, bool& ok)
{
  const PythonQtGILScope lock;
  ok = false;
  if (!obj)
  {
    return 0;
  }
  // A strict caller does not get True as 1; a lenient one does.
  if (PyLong_Check(obj) && !(strict && PyBool_Check(obj)))
  {
    int overflow = 0;
    const long long value = PyLong_AsLongLongAndOverflow(obj, &overflow);
    // -1 is both a valid value and the error mark, so it takes the pending exception to tell them
    // apart. Numbers beyond 64 bits are refused, not clamped.
    if (overflow || (value == -1 && PyErr_Occurred()))
    {
      PyErr_Clear();
      return 0;
    }
    ok = true;
    return value;
  }
  if (strict)
  {
    return 0;
  }
  if (PyFloat_Check(obj))
  {
    // Only whole numbers: a fraction would be lost silently.
    const double value = PyFloat_AsDouble(obj);
    // The round trip through the integer exposes a fraction: 3.0 comes back equal, while 2.5 comes
    // back as 2.0 and is refused.
    if (value == double(qint64(value)))
    {
      ok = true;
      return qint64(value);
    }
    return 0;
  }
  // `__index__` is preferred when the type has it, and `__int__` serves the others. Text stays
  // excluded, so "12" is not read as a number here.
  if (PyIndex_Check(obj) ||
      (Py_TYPE(obj)->tp_as_number && Py_TYPE(obj)->tp_as_number->nb_int && !PyUnicode_Check(obj)))
  {
    // Integer-like objects such as PySide2 enumeration values.
    PyObject* number = PyIndex_Check(obj) ? PyNumber_Index(obj) : PyNumber_Long(obj);
    if (!number)
    {
      PyErr_Clear();
      return 0;
    }
    // The result is a real int, so the strict call ends in the first branch and does not come back
    // here; it also applies the 64-bit check.
    const qint64 value = PyObjGetLongLong(number, true, ok);
    Py_DECREF(number);
    return value;
  }
  return 0;
}

//----------------------------------------------------------------------------
double PythonQtConv::PyObjGetDouble(PyObject* obj, bool strict, bool& ok)
{
  const PythonQtGILScope lock;
  ok = false;
  if (!obj)
  {
    return 0.;
  }
  if (PyFloat_Check(obj))
  {
    ok = true;
    return PyFloat_AsDouble(obj);
  }
  // Strict means float alone: even the int 1 is refused.
  if (strict)
  {
    return 0.;
  }
  if (PyLong_Check(obj))
  {
    const double value = PyLong_AsDouble(obj);
    // An int too large for a double, such as 10**400, raises an exception instead of becoming
    // infinity, and is refused. Large ints that do fit may be rounded.
    if (PyErr_Occurred())
    {
      PyErr_Clear();
      return 0.;
    }
    ok = true;
    return value;
  }
  return 0.;
}

//----------------------------------------------------------------------------
bool PythonQtConv::PyObjGetBool(PyObject* obj, bool strict, bool& ok)
{
  const PythonQtGILScope lock;
  ok = false;
  if (!obj)
  {
    return false;
  }
  if (PyBool_Check(obj))
  {
    ok = true;
    return obj == Py_True;
  }
  if (strict)
  {
    return false;
  }
  // Numbers and None follow Python's truth rules, so 0, 0.0 and None give false. Text and
  // containers are refused although Python could judge them too; otherwise the text "False", not
  // being empty, would count as true.
  if (PyLong_Check(obj) || PyFloat_Check(obj) || obj == Py_None)
  {
    ok = true;
    return PyObject_IsTrue(obj) == 1;
  }
  return false;
}
