// The dynamic wrappers of QObjects: one Python type per C++ class, derived
// from the type of its base class, holding descriptors built from the
// class's own part of its meta-object.
#include "PythonQtInternals_p.h"

#include "PythonQt.h"
#include "PythonQtConv.h"

#include <QDebug>
#include <QMetaProperty>
#include <QSet>
#include <QStringList>

#include <memory>
#include <vector>

using namespace PythonQtInternal;

namespace
{
// Gives Python access to QObjects through their meta-objects. wrapQObject and constructObject both
// end in newWrapper, which registers the wrapper under the object's address so that later requests
// can reuse it. wrapperType builds a Python type on first use, base classes first, and fills it
// with property and method descriptors. Reading a method yields a bound method, whose call goes
// through callTarget to callOverloads, where arguments are converted and the meta-call is made;
// properties go straight to the meta-call. These steps share the tables in state(), and
// initWrapperTypes has to run before a type or wrapper is made.
struct Wrapper
{
  PyObject ob_base; // what PyObject_HEAD declares
  // Held by pointer because Python allocates this struct as plain memory and runs no C++
  // constructors; newWrapper creates it and wrapperDealloc deletes it. It reads as null once the
  // QObject is destroyed.
  QPointer<QObject>* Object;
  QObject* Raw; // cache key, valid as an address only
  // With this set, wrapperDealloc deletes the QObject, unless it has a parent by then.
  bool OwnedByPython;
};

struct PropertyDescriptor
{
  PyObject ob_base; // what PyObject_HEAD declares
  const QMetaObject* MetaObject;
  // Counted from the root of the class hierarchy, as QMetaObject::property() and metacall()
  // expect, so it stays valid for objects of derived classes.
  int Index;
};

// The overloads that share one name, stored once in the type's dictionary. Name and Indices are
// owned here and deleted in descriptorDealloc; the meta-object is only pointed to.
struct MethodDescriptor
{
  PyObject ob_base; // what PyObject_HEAD declares
  const QMetaObject* MetaObject;
  QByteArray* Name;
  // Absolute method indices in MetaObject, inherited ones included, in ascending order.
  // wrapperType puts in at least one.
  QVector<int>* Indices;
  bool IsSignal;
};

// What reading a method or signal from an object or class returns. It holds strong references to
// Self and Descriptor, so a stored bound method keeps the wrapper alive, though the QObject behind
// it can still be deleted.
struct BoundMethod
{
  PyObject ob_base; // what PyObject_HEAD declares
  PyObject* Self;   // a wrapper, or null for a method taken from the class
  MethodDescriptor* Descriptor;
  const QMetaObject* Owner; // the class it was taken from, without Self
};

// This and the next three stay null until initWrapperTypes has run.
PyTypeObject* WrapperBase = nullptr;
PyTypeObject* PropertyDescriptorType = nullptr;
PyTypeObject* MethodDescriptorType = nullptr;
PyTypeObject* BoundMethodType = nullptr;

// Casts without a check, so self must be a wrapper; wrappedObject is the checked form.
QObject* objectOf(PyObject* self)
{
  QPointer<QObject>* pointer = reinterpret_cast<Wrapper*>(self)->Object;
  return pointer ? pointer->data() : nullptr;
}

/// The living object, or null with a RuntimeError set.
QObject* livingObject(PyObject* self, const char* what)
{
  QObject* object = objectOf(self);
  if (!object)
  {
    PyErr_Format(PyExc_RuntimeError, "%s: the wrapped C++ object of type %s was deleted", what,
                 Py_TYPE(self)->tp_name);
  }
  return object;
}

// Names such as __class__ are exempt from the deleted-object check, so that Python can still
// inspect a wrapper whose object is gone.
bool isDunder(PyObject* name)
{
  if (!PyUnicode_Check(name))
  {
    return false;
  }
  const Py_ssize_t length = PyUnicode_GetLength(name);
  // The length test comes first so that the four reads stay in range and do not overlap: "____" is
  // rejected, "__a__" with 5 characters passes.
  return length > 4 && PyUnicode_ReadChar(name, 0) == '_' && PyUnicode_ReadChar(name, 1) == '_' &&
         PyUnicode_ReadChar(name, length - 1) == '_' && PyUnicode_ReadChar(name, length - 2) == '_';
}

// An empty result stands for a name that is not a str or cannot be encoded. The error is cleared,
// so callers test for emptiness and not for an exception.
QByteArray utf8(PyObject* name)
{
  const char* text = PyUnicode_Check(name) ? PyUnicode_AsUTF8(name) : nullptr;
  if (!text)
  {
    PyErr_Clear();
    return QByteArray();
  }
  return QByteArray(text);
}

// Walks the method resolution order, which begins with the type itself, so a Python subclass of a
// wrapper type resolves to the nearest C++ class. Null means that no registered type is among the
// ancestors.
const QMetaObject* metaObjectOfType(PyTypeObject* type)
{
  PyObject* mro = type->tp_mro;
  for (Py_ssize_t i = 0; mro && i < PyTuple_GET_SIZE(mro); ++i)
  {
    const QMetaObject* metaObject = state().MetaObjectOfType.value(PyTuple_GET_ITEM(mro, i));
    if (metaObject)
    {
      return metaObject;
    }
  }
  return nullptr;
}

// Returns a new reference, but the table entry made here is a borrowed one: the cache does not
// keep wrappers alive, and wrapperDealloc has to take the entry out. An older entry for the same
// address is replaced.
PyObject* newWrapper(QObject* object, PyTypeObject* type, bool ownedByPython)
{
  PyObject* self = type->tp_alloc(type, 0);
  if (!self)
  {
    return nullptr;
  }
  Wrapper* wrapper = reinterpret_cast<Wrapper*>(self);
  wrapper->Object = new QPointer<QObject>(object);
  wrapper->Raw = object;
  wrapper->OwnedByPython = ownedByPython;
  state().Wrappers.insert(object, self);
  return self;
}

// --- The base of every wrapper type --------------------------------------------

void wrapperDealloc(PyObject* self)
{
  Wrapper* wrapper = reinterpret_cast<Wrapper*>(self);
  State& s = state();
  // The entry may belong to another wrapper by now. If an object at 0x1000 is deleted and a new
  // one is allocated there, wrapQObject stores the new wrapper under that address, and the old
  // wrapper must not remove it.
  if (s.Wrappers.value(wrapper->Raw) == self)
  {
    s.Wrappers.remove(wrapper->Raw);
  }
  // Has to be read before the QPointer is deleted.
  QObject* object = objectOf(self);
  delete wrapper->Object;
  wrapper->Object = nullptr;
  // With a parent, the object's lifetime belongs to Qt's object tree, even if Python created it.
  if (object && wrapper->OwnedByPython && !object->parent())
  {
    // Created from Python and never given a Qt parent: Python owned it.
    delete object;
  }
  // An instance of a heap type holds a reference to its type. It is dropped last, because tp_free
  // is still needed from the type.
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

// Looks at class attributes and the instance dictionary first, then at dynamic properties, then at
// the PySide2 view. The fallbacks run only after an AttributeError, so another kind of exception
// raised by a property getter reaches the caller unchanged.
PyObject* wrapperGetAttr(PyObject* self, PyObject* name)
{
  const bool dunder = isDunder(name);
  if (!dunder && !objectOf(self))
  {
    const QByteArray text = utf8(name);
    PyErr_Format(PyExc_RuntimeError,
                 "cannot read '%s': the wrapped C++ object of type %s was deleted",
                 text.constData(), Py_TYPE(self)->tp_name);
    return nullptr;
  }
  PyObject* value = PyObject_GenericGetAttr(self, name);
  if (value || dunder || !PyErr_ExceptionMatches(PyExc_AttributeError))
  {
    return value;
  }
  QObject* object = objectOf(self);
  const QByteArray key = utf8(name);
  if (!key.isEmpty() && object->dynamicPropertyNames().contains(key))
  {
    PyErr_Clear();
    return PythonQtConv::QVariantToPyObject(object->property(key.constData()));
  }
  if (hasPySide())
  {
    // The rest of Qt's API, through PySide2's view of the nearest Qt class.
    PyObject *type, *error, *traceback;
    // The first AttributeError is put aside, so that the caller sees the error about the wrapper's
    // own type if the view has no such attribute either.
    PyErr_Fetch(&type, &error, &traceback);
    PyObject* view = qtView(object);
    value = view ? PyObject_GetAttr(view, name) : nullptr;
    Py_XDECREF(view);
    if (value)
    {
      Py_XDECREF(type);
      Py_XDECREF(error);
      Py_XDECREF(traceback);
      return value;
    }
    PyErr_Clear();
    PyErr_Restore(type, error, traceback);
  }
  return nullptr;
}

// Writes to an existing dynamic property are redirected to Qt. Everything else, including del,
// where value is null, takes Python's usual way through descriptors and the instance dictionary,
// so a new name becomes a Python attribute and not a dynamic property.
int wrapperSetAttr(PyObject* self, PyObject* name, PyObject* value)
{
  if (!isDunder(name))
  {
    QObject* object = objectOf(self);
    if (!object)
    {
      const QByteArray text = utf8(name);
      PyErr_Format(PyExc_RuntimeError,
                   "cannot set '%s': the wrapped C++ object of type %s was deleted",
                   text.constData(), Py_TYPE(self)->tp_name);
      return -1;
    }
    // A borrowed reference, found on the type without running the descriptor. If it has a setter,
    // as PythonQt.Property does, it takes precedence over a dynamic property of the same name.
    PyObject* descriptor = _PyType_Lookup(Py_TYPE(self), name);
    const QByteArray key = utf8(name);
    if (value && !(descriptor && Py_TYPE(descriptor)->tp_descr_set) && !key.isEmpty() &&
        object->dynamicPropertyNames().contains(key))
    {
      object->setProperty(key.constData(), naturalVariant(value));
      return 0;
    }
  }
  return PyObject_GenericSetAttr(self, name, value);
}

// Compares the addresses stored at creation, so it also works for wrappers whose object is
// deleted. Ordering operators and foreign types get NotImplemented, which lets Python try the
// other operand.
PyObject* wrapperRichCompare(PyObject* self, PyObject* other, int op)
{
  if ((op != Py_EQ && op != Py_NE) || !isWrapper(other))
  {
    Py_RETURN_NOTIMPLEMENTED;
  }
  const bool same = reinterpret_cast<Wrapper*>(self)->Raw == reinterpret_cast<Wrapper*>(other)->Raw;
  return PyBool_FromLong(op == Py_EQ ? same : !same);
}

// Uses the same address as wrapperRichCompare, so equal wrappers have equal hashes, and the value
// does not change when the object is deleted.
Py_hash_t wrapperHash(PyObject* self)
{
  // The shift drops low bits that alignment usually keeps at zero: address 0x1000 gives 0x200,
  // which is 512.
  Py_hash_t hash =
    Py_hash_t(reinterpret_cast<quintptr>(reinterpret_cast<Wrapper*>(self)->Raw) >> 3);
  // Python reserves -1 as the error result of a hash function.
  return hash == -1 ? -2 : hash;
}

PyObject* wrapperRepr(PyObject* self)
{
  QObject* object = objectOf(self);
  if (!object)
  {
    return PyUnicode_FromFormat("<%s object (deleted)>", Py_TYPE(self)->tp_name);
  }
  const QByteArray name = object->objectName().toUtf8();
  return name.isEmpty() ? PyUnicode_FromFormat("<%s object at %p>", Py_TYPE(self)->tp_name, object)
                        : PyUnicode_FromFormat("<%s object at %p (objectName \"%s\")>",
                                               Py_TYPE(self)->tp_name, object, name.constData());
}

PyObject* constructObject(PyTypeObject* type, PyObject* args, PyObject* kwargs);

PyObject* wrapperNew(PyTypeObject* type, PyObject* args, PyObject* kwargs)
{
  return constructObject(type, args, kwargs);
}

PyObject* wrapperClassName(PyObject* self, PyObject*)
{
  QObject* object = livingObject(self, "className()");
  return object ? PyUnicode_FromString(object->metaObject()->className()) : nullptr;
}

PyObject* wrapperProperty(PyObject* self, PyObject* name)
{
  QObject* object = livingObject(self, "property()");
  if (!object)
  {
    return nullptr;
  }
  bool ok = false;
  const QString key = PythonQtConv::PyObjGetString(name, true, ok);
  if (!ok)
  {
    PyErr_SetString(PyExc_TypeError, "property(name): name must be a str");
    return nullptr;
  }
  return PythonQtConv::QVariantToPyObject(object->property(key.toUtf8().constData()));
}

// A declared property is converted to its own type and written by meta-call. Any other name goes
// to QObject::setProperty(), which returns false for dynamic properties, so False does not mean
// that nothing was stored.
PyObject* wrapperSetProperty(PyObject* self, PyObject* args)
{
  PyObject* name = nullptr;
  PyObject* value = nullptr;
  if (!PyArg_ParseTuple(args, "UO:setProperty", &name, &value))
  {
    return nullptr;
  }
  QObject* object = livingObject(self, "setProperty()");
  if (!object)
  {
    return nullptr;
  }
  const QByteArray key = utf8(name);
  const QMetaObject* metaObject = object->metaObject();
  const int index = metaObject->indexOfProperty(key.constData());
  if (index >= 0)
  {
    const QMetaProperty property = metaObject->property(index);
    Value converted(property.userType(), property.typeName(), metaObject);
    if (!converted.fromPython(value, false))
    {
      PyErr_Format(PyExc_TypeError, "setProperty('%s'): cannot convert %.100s to %s",
                   key.constData(), Py_TYPE(value)->tp_name, property.typeName());
      return nullptr;
    }
    int status = -1;
    int flags = 0;
    // argv[0] points at raw storage of the property's type, which is why the Value is built from
    // that type.
    void* argv[] = { converted.data(), nullptr, &status, &flags };
    QMetaObject::metacall(object, QMetaObject::WriteProperty, index, argv);
    // A read-only property gives False here, where assignment to the attribute raises
    // AttributeError.
    return PyBool_FromLong(property.isWritable());
  }
  return PyBool_FromLong(object->setProperty(key.constData(), naturalVariant(value)));
}

// The wrapper outlives the object: its QPointer becomes null, and reading ordinary attributes then
// raises RuntimeError. A second call on the same wrapper does nothing, since deleting null has no
// effect.
PyObject* wrapperDelete(PyObject* self, PyObject*)
{
  QObject* object = objectOf(self);
  delete object;
  Py_RETURN_NONE;
}

PyObject* wrapperDir(PyObject* self, PyObject*)
{
  return dirWithFallback(self);
}

PyMethodDef wrapperMethods[] = {
  { "className", wrapperClassName, METH_NOARGS, "className(): the C++ class name." },
  { "property", wrapperProperty, METH_O, "property(name): a Qt or dynamic property." },
  { "setProperty", wrapperSetProperty, METH_VARARGS,
    "setProperty(name, value): sets a Qt property, or a dynamic one." },
  { "delete", wrapperDelete, METH_NOARGS, "delete(): deletes the C++ object." },
  { "__dir__", wrapperDir, METH_NOARGS, nullptr },
  { nullptr, nullptr, 0, nullptr },
};

// The types made by wrapperType derive from this one and inherit its behaviour, so no slots are
// set per C++ class.
PyType_Slot wrapperSlots[] = {
  { Py_tp_dealloc, reinterpret_cast<void*>(wrapperDealloc) },
  { Py_tp_getattro, reinterpret_cast<void*>(wrapperGetAttr) },
  { Py_tp_setattro, reinterpret_cast<void*>(wrapperSetAttr) },
  { Py_tp_richcompare, reinterpret_cast<void*>(wrapperRichCompare) },
  { Py_tp_hash, reinterpret_cast<void*>(wrapperHash) },
  { Py_tp_repr, reinterpret_cast<void*>(wrapperRepr) },
  { Py_tp_new, reinterpret_cast<void*>(wrapperNew) },
  { Py_tp_methods, wrapperMethods },
  { Py_tp_doc, const_cast<char*>("The Python wrapper of a QObject.") },
  { 0, nullptr },
};

PyType_Spec wrapperSpec = { "PythonQt.QObjectWrapper", sizeof(Wrapper), 0,
                            Py_TPFLAGS_DEFAULT | Py_TPFLAGS_BASETYPE, wrapperSlots };

// --- Properties ----------------------------------------------------------------

void descriptorDealloc(PyObject* self)
{
  PyTypeObject* type = Py_TYPE(self);
  // Both descriptor types share this function, but only method descriptors own C++ allocations. A
  // property descriptor is a smaller struct without these fields, so the type has to be tested
  // before the cast.
  if (type == MethodDescriptorType)
  {
    MethodDescriptor* descriptor = reinterpret_cast<MethodDescriptor*>(self);
    delete descriptor->Name;
    delete descriptor->Indices;
  }
  type->tp_free(self);
  Py_DECREF(type);
}

// Called through Python's descriptor protocol. Read from the class, it returns the descriptor
// itself; read from an object, it lets Qt write the value into storage of the property's type and
// converts that.
PyObject* propertyGet(PyObject* self, PyObject* instance, PyObject*)
{
  if (!instance || instance == Py_None)
  {
    Py_INCREF(self);
    return self;
  }
  PropertyDescriptor* descriptor = reinterpret_cast<PropertyDescriptor*>(self);
  const QMetaProperty property = descriptor->MetaObject->property(descriptor->Index);
  QObject* object = livingObject(instance, property.name());
  if (!object)
  {
    return nullptr;
  }
  if (!property.isReadable())
  {
    PyErr_Format(PyExc_AttributeError, "property '%s' of %s is not readable", property.name(),
                 descriptor->MetaObject->className());
    return nullptr;
  }
  Value value(property.userType(), property.typeName(), descriptor->MetaObject);
  // Without storage of the right type the meta-call would have nowhere to write its value.
  if (!value.isSupported())
  {
    PyErr_Format(PyExc_TypeError, "property '%s' has the type %s, which cannot reach Python",
                 property.name(), property.typeName());
    return nullptr;
  }
  int status = -1;
  void* argv[] = { value.data(), nullptr, &status };
  QMetaObject::metacall(object, QMetaObject::ReadProperty, descriptor->Index, argv);
  return value.toPython();
}

// A null newValue means del, which calls the property's RESET function if it has one. Otherwise
// the value is converted, with enumeration keys as a second attempt, and written by meta-call.
int propertySet(PyObject* self, PyObject* instance, PyObject* newValue)
{
  PropertyDescriptor* descriptor = reinterpret_cast<PropertyDescriptor*>(self);
  const QMetaProperty property = descriptor->MetaObject->property(descriptor->Index);
  QObject* object = livingObject(instance, property.name());
  if (!object)
  {
    return -1;
  }
  if (!newValue)
  {
    if (property.isResettable())
    {
      property.reset(object);
      return 0;
    }
    PyErr_Format(PyExc_AttributeError, "property '%s' cannot be deleted", property.name());
    return -1;
  }
  if (!property.isWritable())
  {
    PyErr_Format(PyExc_AttributeError, "property '%s' of %s is read-only", property.name(),
                 descriptor->MetaObject->className());
    return -1;
  }
  Value value(property.userType(), property.typeName(), descriptor->MetaObject);
  bool converted = value.fromPython(newValue, false);
  if (!converted && property.isEnumType() && PyUnicode_Check(newValue))
  {
    // An enumeration value given by its key.
    const QByteArray key = utf8(newValue);
    const QMetaEnum enumerator = property.enumerator();
    // Flags accept several keys joined by '|', so for an alignment "AlignLeft|AlignTop" gives 1 |
    // 32 = 33. A plain enumeration takes a single key.
    const int number = property.isFlagType() ? enumerator.keysToValue(key.constData())
                                             : enumerator.keyToValue(key.constData());
    // Qt returns -1 for an unknown key, which ends in the TypeError below.
    PyObject* integer = number == -1 ? nullptr : PyLong_FromLong(number);
    converted = integer && value.fromPython(integer, false);
    Py_XDECREF(integer);
  }
  if (!converted)
  {
    PyErr_Format(PyExc_TypeError, "cannot set property '%s' of type %s from a %.100s",
                 property.name(), property.typeName(), Py_TYPE(newValue)->tp_name);
    return -1;
  }
  int status = -1;
  int flags = 0;
  void* argv[] = { value.data(), nullptr, &status, &flags };
  QMetaObject::metacall(object, QMetaObject::WriteProperty, descriptor->Index, argv);
  // Done only after the write, since the setter may have changed the object's Qt parent.
  if (value.pySideObject())
  {
    followQtParent(value.pySideObject());
  }
  return 0;
}

// Having both get and set makes this a data descriptor, so it takes precedence over an entry of
// the same name in the instance dictionary.
PyType_Slot propertySlots[] = {
  { Py_tp_dealloc, reinterpret_cast<void*>(descriptorDealloc) },
  { Py_tp_descr_get, reinterpret_cast<void*>(propertyGet) },
  { Py_tp_descr_set, reinterpret_cast<void*>(propertySet) },
  { 0, nullptr },
};

PyType_Spec propertySpec = { "PythonQt.Property", sizeof(PropertyDescriptor), 0, Py_TPFLAGS_DEFAULT,
                             propertySlots };

// --- Methods and signals --------------------------------------------------------

PyObject* methodGet(PyObject* self, PyObject* instance, PyObject* type)
{
  // PyObject_New leaves the struct's own fields uninitialized, so Self, Owner and Descriptor are
  // all set before the object is handed out.
  BoundMethod* bound = PyObject_New(BoundMethod, BoundMethodType);
  if (!bound)
  {
    return nullptr;
  }
  bound->Self = instance == Py_None ? nullptr : instance;
  Py_XINCREF(bound->Self);
  // Kept only for access through a class. That class may be derived from the one holding the
  // descriptor, and isStaticMethod has to start there to find static methods registered for the
  // derived class.
  bound->Owner = bound->Self || !type || !PyType_Check(type)
                   ? nullptr
                   : metaObjectOfType(reinterpret_cast<PyTypeObject*>(type));
  bound->Descriptor = reinterpret_cast<MethodDescriptor*>(self);
  Py_INCREF(self);
  return reinterpret_cast<PyObject*>(bound);
}

// There is no set function, so this is a non-data descriptor: an attribute in the instance
// dictionary hides the method.
PyType_Slot methodSlots[] = {
  { Py_tp_dealloc, reinterpret_cast<void*>(descriptorDealloc) },
  { Py_tp_descr_get, reinterpret_cast<void*>(methodGet) },
  { 0, nullptr },
};

PyType_Spec methodSpec = { "PythonQt.Method", sizeof(MethodDescriptor), 0, Py_TPFLAGS_DEFAULT,
                           methodSlots };

void boundDealloc(PyObject* self)
{
  BoundMethod* bound = reinterpret_cast<BoundMethod*>(self);
  Py_XDECREF(bound->Self);
  Py_XDECREF(reinterpret_cast<PyObject*>(bound->Descriptor));
  PyTypeObject* type = Py_TYPE(self);
  type->tp_free(self);
  Py_DECREF(type);
}

/// Whether \a name was registered as a static method of \a metaObject's class
/// or one of its bases.
bool isStaticMethod(const QMetaObject* metaObject, const QByteArray& name)
{
  for (const QMetaObject* mo = metaObject; mo; mo = mo->superClass())
  {
    if (state().StaticMethods.value(mo).contains(name))
    {
      return true;
    }
  }
  return false;
}

/// The object and arguments of a call: a method taken from the class takes
/// its object as the first argument, unless it is a registered static one
/// (then \a object is null).
bool callTarget(BoundMethod* bound, PyObject* args, PyObject** callArgs, QObject** object)
{
  const QByteArray& name = *bound->Descriptor->Name;
  *object = nullptr;
  if (bound->Self)
  {
    *object = livingObject(bound->Self, name.constData());
    *callArgs = args;
    Py_INCREF(args);
    return *object != nullptr;
  }
  const QMetaObject* declaring = bound->Descriptor->MetaObject;
  PyObject* first = PyTuple_Size(args) > 0 ? PyTuple_GET_ITEM(args, 0) : nullptr;
  QObject* instance = first && isWrapper(first) ? wrappedObject(first) : nullptr;
  // The first argument counts as the object only if its C++ class fits. For Class.method(obj, 5),
  // obj becomes the target and (5,) is left as the arguments.
  if (instance && instance->metaObject()->inherits(declaring))
  {
    *object = instance;
    *callArgs = PyTuple_GetSlice(args, 1, PyTuple_Size(args));
    return true;
  }
  if (isStaticMethod(bound->Owner ? bound->Owner : declaring, name))
  {
    *callArgs = args;
    // boundCall releases callArgs after the call, so the unchanged tuple needs a reference of its
    // own, just as the slice above is a new one.
    Py_INCREF(args);
    return true;
  }
  PyErr_Format(PyExc_TypeError, "%s.%s() needs a %s object as its first argument",
               declaring->className(), name.constData(), declaring->className());
  return false;
}

// Serves method calls and also signalEmit, because a signal is emitted by invoking it like a
// method.
PyObject* boundCall(PyObject* self, PyObject* args, PyObject* kwargs)
{
  BoundMethod* bound = reinterpret_cast<BoundMethod*>(self);
  PyObject* callArgs = nullptr;
  QObject* object = nullptr;
  if (!callTarget(bound, args, &callArgs, &object))
  {
    return nullptr;
  }
  PyObject* result =
    callOverloads(object, bound->Descriptor->MetaObject, *bound->Descriptor->Indices,
                  *bound->Descriptor->Name, callArgs, kwargs);
  Py_DECREF(callArgs);
  return result;
}

/// The signal a callable is connected to: the overload with the most
/// parameters, the first declared among equals.
int connectableSignal(const MethodDescriptor* descriptor)
{
  // Starts below zero so that a signal without parameters can be chosen too. With clicked(bool)
  // and clicked() the counts are 1 and 0, so clicked(bool) wins.
  int best = -1;
  int bestCount = -1;
  for (int index : *descriptor->Indices)
  {
    const int count = descriptor->MetaObject->method(index).parameterCount();
    if (count > bestCount)
    {
      best = index;
      bestCount = count;
    }
  }
  return best;
}

// Common check for connect, disconnect and emit, needed because slots have the same Python type as
// signals and so carry these methods too. Returns self without a new reference, or null with an
// error set.
BoundMethod* boundSignal(PyObject* self, const char* what)
{
  BoundMethod* bound = reinterpret_cast<BoundMethod*>(self);
  if (!bound->Descriptor->IsSignal)
  {
    PyErr_Format(PyExc_AttributeError, "%s is a slot, not a signal: it has no %s()",
                 bound->Descriptor->Name->constData(), what);
    return nullptr;
  }
  if (!bound->Self)
  {
    PyErr_Format(PyExc_TypeError, "%s() needs the signal of an object, not of its class", what);
    return nullptr;
  }
  return bound;
}

PyObject* signalConnect(PyObject* self, PyObject* callable)
{
  BoundMethod* bound = boundSignal(self, "connect");
  // boundSignal has to come first: it rules out a null Self, which livingObject does not check
  // for.
  QObject* object = bound ? livingObject(bound->Self, "connect()") : nullptr;
  if (!object)
  {
    return nullptr;
  }
  if (!PyCallable_Check(callable))
  {
    PyErr_Format(PyExc_TypeError, "connect(): a %.100s is not callable",
                 Py_TYPE(callable)->tp_name);
    return nullptr;
  }
  return PyBool_FromLong(connectSignal(object, connectableSignal(bound->Descriptor), callable));
}

// connect settles on one overload, but this goes through each of them. Without an argument,
// callable stays null and is passed on like that.
PyObject* signalDisconnect(PyObject* self, PyObject* args)
{
  PyObject* callable = nullptr;
  if (!PyArg_ParseTuple(args, "|O:disconnect", &callable))
  {
    return nullptr;
  }
  BoundMethod* bound = boundSignal(self, "disconnect");
  QObject* object = bound ? livingObject(bound->Self, "disconnect()") : nullptr;
  if (!object)
  {
    return nullptr;
  }
  bool any = false;
  for (int index : *bound->Descriptor->Indices)
  {
    // The call stands to the left of || so that it runs for each overload, even after one has
    // succeeded.
    any = disconnectSignal(object, index, callable) || any;
  }
  return PyBool_FromLong(any);
}

// Unlike connect, which picks its overload by parameter count alone, the arguments given decide
// here which overload is emitted.
PyObject* signalEmit(PyObject* self, PyObject* args)
{
  BoundMethod* bound = boundSignal(self, "emit");
  if (!bound)
  {
    return nullptr;
  }
  return boundCall(self, args, nullptr);
}

PyObject* boundRepr(PyObject* self)
{
  BoundMethod* bound = reinterpret_cast<BoundMethod*>(self);
  return PyUnicode_FromFormat("<%s %s.%s>", bound->Descriptor->IsSignal ? "signal" : "slot",
                              bound->Descriptor->MetaObject->className(),
                              bound->Descriptor->Name->constData());
}

// Built on each access, one line per overload, such as "void setValue(int)".
PyObject* boundDoc(PyObject* self, void*)
{
  BoundMethod* bound = reinterpret_cast<BoundMethod*>(self);
  QStringList signatures;
  for (int index : *bound->Descriptor->Indices)
  {
    const QMetaMethod method = bound->Descriptor->MetaObject->method(index);
    signatures << QString::fromLatin1(method.typeName()) + ' ' +
                    QString::fromLatin1(method.methodSignature());
  }
  return PythonQtConv::QStringToPyObject(signatures.join('\n'));
}

PyObject* boundName(PyObject* self, void*)
{
  return PyUnicode_FromString(reinterpret_cast<BoundMethod*>(self)->Descriptor->Name->constData());
}

PyObject* boundParameterCount(PyObject* self, void*)
{
  // The largest number of parameters among the overloads, for completion.
  BoundMethod* bound = reinterpret_cast<BoundMethod*>(self);
  int count = 0;
  for (int index : *bound->Descriptor->Indices)
  {
    count = qMax(count, bound->Descriptor->MetaObject->method(index).parameterCount());
  }
  return PyLong_FromLong(count);
}

PyMethodDef boundMethods[] = {
  { "connect", signalConnect, METH_O, "connect(callable): calls it on every emission." },
  { "disconnect", signalDisconnect, METH_VARARGS,
    "disconnect([callable]): removes that connection, or every Python connection." },
  { "emit", signalEmit, METH_VARARGS, "emit(*args): emits the signal." },
  { nullptr, nullptr, 0, nullptr },
};

PyGetSetDef boundGetSet[] = {
  { "__doc__", boundDoc, nullptr, nullptr, nullptr },
  { "__name__", boundName, nullptr, nullptr, nullptr },
  { "parameterCount", boundParameterCount, nullptr, nullptr, nullptr },
  { nullptr, nullptr, nullptr, nullptr, nullptr },
};

PyType_Slot boundSlots[] = {
  { Py_tp_dealloc, reinterpret_cast<void*>(boundDealloc) },
  { Py_tp_call, reinterpret_cast<void*>(boundCall) },
  { Py_tp_repr, reinterpret_cast<void*>(boundRepr) },
  { Py_tp_methods, boundMethods },
  { Py_tp_getset, boundGetSet },
  { 0, nullptr },
};

PyType_Spec boundSpec = { "PythonQt.BoundMethod", sizeof(BoundMethod), 0, Py_TPFLAGS_DEFAULT,
                          boundSlots };

// --- Construction from Python --------------------------------------------------------

PyObject* constructObject(PyTypeObject* type, PyObject* args, PyObject* kwargs)
{
  // Null for the bare QObjectWrapper type, which stands for no C++ class.
  const QMetaObject* metaObject = metaObjectOfType(type);
  if (!metaObject)
  {
    PyErr_Format(PyExc_TypeError, "cannot create '%s' instances", type->tp_name);
    return nullptr;
  }
  if (kwargs && PyDict_Size(kwargs) > 0)
  {
    PyErr_Format(PyExc_TypeError, "%s(): keyword arguments are not supported", type->tp_name);
    return nullptr;
  }
  const Py_ssize_t count = PyTuple_Size(args);
  QObject* object = nullptr;
  // The first pass asks for strict conversions, so a constructor that fits strictly wins over an
  // earlier one that fits only loosely. Both loops end as soon as an object exists.
  for (int pass = 0; pass < 2 && !object; ++pass)
  {
    const bool strict = pass == 0;
    for (int i = 0; i < metaObject->constructorCount() && !object; ++i)
    {
      const QMetaMethod constructor = metaObject->constructor(i);
      if (constructor.parameterCount() != count)
      {
        continue;
      }
      const QList<QByteArray> typeNames = constructor.parameterTypes();
      // Owns the converted arguments until the call is over. Each Value stays at a fixed address
      // while the vector grows, which the pointers in argv rely on.
      std::vector<std::unique_ptr<Value>> values;
      QVector<void*> argv(int(count) + 1, nullptr);
      // For CreateInstance, Qt stores the pointer to the new object through argv[0]. The arguments
      // follow from argv[1], so two arguments need 3 entries.
      argv[0] = &object;
      bool ok = true;
      for (int p = 0; p < count && ok; ++p)
      {
        values.emplace_back(new Value(constructor.parameterType(p), typeNames.at(p), metaObject));
        ok = values.back()->isSupported() &&
             values.back()->fromPython(PyTuple_GET_ITEM(args, p), strict);
        argv[p + 1] = values.back()->data();
      }
      if (ok)
      {
        metaObject->static_metacall(QMetaObject::CreateInstance, i, argv.data());
      }
    }
  }
  // A class without a fitting invokable constructor can still be created through a registered
  // function, which takes no arguments.
  if (!object && count == 0 && state().Creators.contains(metaObject))
  {
    object = state().Creators.value(metaObject)();
  }
  if (!object)
  {
    // Tells a class that has no way of being created from one that was called with unsuitable
    // arguments.
    if (metaObject->constructorCount() == 0 && !state().Creators.contains(metaObject))
    {
      PyErr_Format(PyExc_TypeError, "%s cannot be created from Python", metaObject->className());
    }
    else
    {
      PyErr_Format(PyExc_TypeError, "no constructor of %s takes these %d arguments",
                   metaObject->className(), int(count));
    }
    return nullptr;
  }
  // The class's own wrapper type, or the Python subclass being created.
  PyTypeObject* target = type;
  // wrapperType does not enter Python subclasses in this table, so such a subclass stays the
  // target and keeps its own methods. For a C++ class the type follows the created object's
  // meta-object, which may be more derived than the class called.
  if (state().MetaObjectOfType.contains(reinterpret_cast<PyObject*>(type)))
  {
    PyObject* exactType = wrapperType(object->metaObject());
    if (!exactType)
    {
      // No wrapper exists yet that could own the object.
      delete object;
      return nullptr;
    }
    target = reinterpret_cast<PyTypeObject*>(exactType);
  }
  // Conversions that failed while constructors were tried may have left an error set, and
  // returning a result with an error pending makes Python raise SystemError.
  PyErr_Clear();
  return newWrapper(object, target, true);
}
} // namespace

namespace PythonQtInternal
{
//----------------------------------------------------------------------------
bool initWrapperTypes(PyObject* pythonQtModule)
{
  WrapperBase = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&wrapperSpec));
  PropertyDescriptorType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&propertySpec));
  MethodDescriptorType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&methodSpec));
  BoundMethodType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&boundSpec));
  if (!WrapperBase || !PropertyDescriptorType || !MethodDescriptorType || !BoundMethodType)
  {
    return false;
  }
  // The module takes a reference of its own; the one from creation stays with the global pointer.
  PyModule_AddObjectRef(pythonQtModule, "QObjectWrapper", reinterpret_cast<PyObject*>(WrapperBase));
  return true;
}

//----------------------------------------------------------------------------
bool isWrapper(PyObject* object)
{
  // Derived types pass as well, so wrappers of C++ classes and of Python subclasses are both
  // recognized. Before initWrapperTypes the answer is false.
  return object && WrapperBase && PyObject_TypeCheck(object, WrapperBase);
}

//----------------------------------------------------------------------------
QObject* wrappedObject(PyObject* wrapper)
{
  return isWrapper(wrapper) ? objectOf(wrapper) : nullptr;
}

//----------------------------------------------------------------------------
const QMetaObject* knownMetaObject(const QByteArray& className)
{
  // wrapperType enters each class it builds, base classes included. An unknown name gives null.
  return state().KnownClasses.value(className);
}

//----------------------------------------------------------------------------
bool inheritsClass(const QMetaObject* metaObject, const QByteArray& className)
{
  // Compares names and not pointers, and counts the class itself as a match. A null meta-object
  // gives false.
  for (const QMetaObject* mo = metaObject; mo; mo = mo->superClass())
  {
    if (className == mo->className())
    {
      return true;
    }
  }
  return false;
}

//----------------------------------------------------------------------------
PyObject* wrapperType(const QMetaObject* metaObject)
{
  // The result is a borrowed reference: the one from creating the type stays with the Types table.
  // The recursion ends at the class without a superclass, whose base is WrapperBase.
  State& s = state();
  if (PyObject* known = s.Types.value(metaObject))
  {
    return known;
  }
  PyObject* base = metaObject->superClass() ? wrapperType(metaObject->superClass())
                                            : reinterpret_cast<PyObject*>(WrapperBase);
  if (!base)
  {
    return nullptr;
  }
  PyObject* dict = PyDict_New();
  PyObject* moduleName = PyUnicode_FromString(s.ModuleName.constData());
  PyDict_SetItemString(dict, "__module__", moduleName);
  Py_DECREF(moduleName);

  // Starts at the offset, since inherited properties are found on the base type. A class with
  // offset 3 and count 5 adds the properties 3 and 4.
  for (int i = metaObject->propertyOffset(); i < metaObject->propertyCount(); ++i)
  {
    PropertyDescriptor* descriptor = PyObject_New(PropertyDescriptor, PropertyDescriptorType);
    descriptor->MetaObject = metaObject;
    descriptor->Index = i;
    PyDict_SetItemString(dict, metaObject->property(i).name(),
                         reinterpret_cast<PyObject*>(descriptor));
    Py_DECREF(descriptor);
  }

  // Slots, invokables and signals of this class, each name with every
  // overload of the whole hierarchy, in declaration order.
  QSet<QByteArray> done;
  for (int i = metaObject->methodOffset(); i < metaObject->methodCount(); ++i)
  {
    const QMetaMethod method = metaObject->method(i);
    const QByteArray name = method.name();
    // A name that is in the dictionary but not in done belongs to a property, which keeps
    // precedence over a method of the same name.
    if (method.access() == QMetaMethod::Private || done.contains(name) ||
        PyDict_GetItemString(dict, name.constData()))
    {
      continue;
    }
    done.insert(name);
    const bool isSignal = method.methodType() == QMetaMethod::Signal;
    QVector<int> indices;
    QSet<QByteArray> signatures;
    // Starts from 0 and not from methodOffset(): this type's attribute hides the one of the same
    // name on the base type, so inherited overloads would be out of reach if they were not listed
    // here too.
    for (int j = 0; j < metaObject->methodCount(); ++j)
    {
      const QMetaMethod candidate = metaObject->method(j);
      // Signals and slots of one name are not mixed, because IsSignal holds for the whole
      // descriptor. Among methods with the same signature the lowest index is kept, which is the
      // one nearest the root class.
      if (candidate.name() != name || candidate.access() == QMetaMethod::Private ||
          (candidate.methodType() == QMetaMethod::Signal) != isSignal ||
          signatures.contains(candidate.methodSignature()))
      {
        continue;
      }
      signatures.insert(candidate.methodSignature());
      indices << j;
    }
    MethodDescriptor* descriptor = PyObject_New(MethodDescriptor, MethodDescriptorType);
    descriptor->MetaObject = metaObject;
    descriptor->Name = new QByteArray(name);
    descriptor->Indices = new QVector<int>(indices);
    descriptor->IsSignal = isSignal;
    PyDict_SetItemString(dict, name.constData(), reinterpret_cast<PyObject*>(descriptor));
    Py_DECREF(descriptor);
  }

  // Enumeration values as class attributes (Class.Value).
  for (int i = metaObject->enumeratorOffset(); i < metaObject->enumeratorCount(); ++i)
  {
    const QMetaEnum enumerator = metaObject->enumerator(i);
    for (int k = 0; k < enumerator.keyCount(); ++k)
    {
      // Properties, methods and earlier keys of the same name are not overwritten.
      if (!PyDict_GetItemString(dict, enumerator.key(k)))
      {
        PyObject* value = PyLong_FromLong(enumerator.value(k));
        PyDict_SetItemString(dict, enumerator.key(k), value);
        Py_DECREF(value);
      }
    }
  }

  // Calls type(name, (base,), dict), much as a Python class statement would.
  PyObject* type = PyObject_CallFunction(reinterpret_cast<PyObject*>(&PyType_Type), "s(O)O",
                                         metaObject->className(), base, dict);
  Py_DECREF(dict);
  if (!type)
  {
    return nullptr;
  }
  // Entered only after success, so a type that could not be built is tried again on the next
  // request.
  s.Types.insert(metaObject, type);
  s.MetaObjectOfType.insert(type, metaObject);
  s.KnownClasses.insert(metaObject->className(), metaObject);
  return type;
}

//----------------------------------------------------------------------------
PyObject* wrapQObject(QObject* object, bool ownedByPython)
{
  // Returns a new reference in each successful case. ownedByPython matters only when a wrapper is
  // created here; an existing wrapper keeps its own flag.
  if (!object)
  {
    Py_RETURN_NONE;
  }
  State& s = state();
  if (PyObject* known = s.Wrappers.value(object))
  {
    // The address may have been reused after an earlier object was deleted. The old wrapper's
    // QPointer is null then, and newWrapper replaces the entry.
    if (objectOf(known) == object)
    {
      Py_INCREF(known);
      return known;
    }
  }
  PyObject* type = wrapperType(object->metaObject());
  if (!type)
  {
    return nullptr;
  }
  return newWrapper(object, reinterpret_cast<PyTypeObject*>(type), ownedByPython);
}

//----------------------------------------------------------------------------
PyObject* dirWithFallback(PyObject* self)
{
  PyObject* names = nullptr;
  // object.__dir__ is called directly because dir(self) would lead back here through wrapperDir.
  PyObject* objectDir =
    PyObject_GetAttrString(reinterpret_cast<PyObject*>(&PyBaseObject_Type), "__dir__");
  if (objectDir)
  {
    names = PyObject_CallOneArg(objectDir, self);
    Py_DECREF(objectDir);
  }
  if (!names)
  {
    return nullptr;
  }
  PyObject* list = PySequence_List(names);
  Py_DECREF(names);
  if (!list)
  {
    return nullptr;
  }
  QObject* object = objectOf(self);
  if (object)
  {
    for (const QByteArray& name : object->dynamicPropertyNames())
    {
      PyObject* text = PyUnicode_FromString(name.constData());
      PyList_Append(list, text);
      Py_DECREF(text);
    }
    if (hasPySide())
    {
      PyObject* view = qtView(object);
      PyObject* viewNames = view ? PyObject_Dir(view) : nullptr;
      if (viewNames)
      {
        PyObject* extended = PySequence_InPlaceConcat(list, viewNames);
        // For a list, the in-place concatenation returns the same list with one more reference,
        // which is dropped at once.
        Py_XDECREF(extended);
        Py_DECREF(viewNames);
      }
      Py_XDECREF(view);
      // The PySide2 names are only an addition, so failing to get them must not make dir() fail.
      PyErr_Clear();
    }
  }
  return list;
}

//----------------------------------------------------------------------------
PyObject* callOverloads(QObject* object, const QMetaObject* metaObject, const QVector<int>& methods,
                        const QByteArray& name, PyObject* args, PyObject* kwargs)
{
  if (kwargs && PyDict_Size(kwargs) > 0)
  {
    PyErr_Format(PyExc_TypeError, "%s(): keyword arguments are not supported", name.constData());
    return nullptr;
  }
  const Py_ssize_t count = PyTuple_Size(args);
  // Strict conversions are tried on the whole set before loose ones. With f(int) listed before
  // f(double), an argument that int accepts only loosely and double strictly goes to f(double).
  for (int pass = 0; pass < 2; ++pass)
  {
    const bool strict = pass == 0;
    for (int index : methods)
    {
      const QMetaMethod method = metaObject->method(index);
      if (method.parameterCount() != count)
      {
        continue;
      }
      const QList<QByteArray> typeNames = method.parameterTypes();
      std::vector<std::unique_ptr<Value>> values;
      // argv[0] is for the return value, argv[1] to argv[count] are for the arguments.
      QVector<void*> argv(int(count) + 1, nullptr);
      bool ok = true;
      for (int p = 0; p < count && ok; ++p)
      {
        // A normalized signature keeps '&' only on non-const references: the value is
        // converted as the type itself and a list passed in gets the callee's changes back.
        const QByteArray& typeName = typeNames.at(p);
        values.emplace_back(typeName.endsWith('&')
                              ? new Value(QMetaType::UnknownType, typeName.chopped(1), metaObject)
                              : new Value(method.parameterType(p), typeName, metaObject));
        ok = values.back()->isSupported() &&
             values.back()->fromPython(PyTuple_GET_ITEM(args, p), strict);
        argv[p + 1] = values.back()->data();
      }
      if (!ok)
      {
        continue;
      }
      Value result(method.returnType(), method.typeName(), metaObject);
      argv[0] = result.data();
      if (object)
      {
        // This form takes the absolute index and dispatches through the object, so inherited
        // methods need no adjustment.
        QMetaObject::metacall(object, QMetaObject::InvokeMetaMethod, index, argv.data());
      }
      else
      {
        // A static method: the meta-call of the class that declares it.
        const QMetaObject* owner = metaObject;
        // static_metacall takes an index local to one class. With offset 10 here and 4 in the base
        // class, method 7 is found in the base as 7 - 4 = 3.
        while (owner->superClass() && index < owner->methodOffset())
        {
          owner = owner->superClass();
        }
        owner->static_metacall(QMetaObject::InvokeMetaMethod, index - owner->methodOffset(),
                               argv.data());
      }
      for (const auto& value : values)
      {
        // Done after the call, because the callee may have changed an argument's Qt parent.
        if (value->pySideObject())
        {
          followQtParent(value->pySideObject());
        }
      }
      for (int p = 0; p < count; ++p)
      {
        PyObject* argument = PyTuple_GET_ITEM(args, p);
        if (typeNames.at(p).endsWith('&') && PyList_Check(argument))
        {
          PyObject* changed = values.at(std::size_t(p))->toPython();
          if (changed && PyList_Check(changed))
          {
            // Replaces the contents in place, so the caller's own list changes: [1, 2] becomes [1,
            // 2, 3] if the callee appended 3. Arguments that are not lists, such as tuples, are
            // not written back.
            PyList_SetSlice(argument, 0, PyList_GET_SIZE(argument), changed);
          }
          Py_XDECREF(changed);
        }
      }
      // An error can come from Python code run during the call or from the write-back. It is
      // passed on in place of the result, although the method has already run.
      if (PyErr_Occurred())
      {
        return nullptr;
      }
      return result.toPython(true);
    }
  }
  // Reached only if neither pass found a match, so no method has been invoked at this point.
  QStringList candidates;
  for (int index : methods)
  {
    candidates << QString::fromLatin1(metaObject->method(index).methodSignature());
  }
  QStringList given;
  for (Py_ssize_t i = 0; i < count; ++i)
  {
    given << QString::fromLatin1(Py_TYPE(PyTuple_GET_ITEM(args, i))->tp_name);
  }
  PyErr_Format(PyExc_TypeError, "%s.%s(%s): no overload takes these arguments; candidates: %s",
               object ? object->metaObject()->className() : metaObject->className(),
               name.constData(), given.join(", ").toUtf8().constData(),
               candidates.join(", ").toUtf8().constData());
  return nullptr;
}
} // namespace PythonQtInternal
