#include "ctkVTKConnection.h"

#include <QAtomicInt>
#include <QDebug>
#include <QHash>
#include <QMetaMethod>
#include <QMutex>
#include <QPointer>
#include <QVector>

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkObject.h>
#include <vtkSmartPointer.h>

namespace
{
/// Queued deliveries need the caller type registered before the first one.
struct MetaTypeRegistration
{
  MetaTypeRegistration() { qRegisterMetaType<vtkObject*>("vtkObject*"); }
} registration;

enum SlotKind
{
  NoArgument,
  Caller,
  CallerCallData,
  CallerCallDataEvent,
  CallerObject,
  CallerCallDataEventClientData,
  Unsupported
};

SlotKind slotKind(const QByteArray& parameters)
{
  static const QHash<QByteArray, SlotKind> kinds{ { "", NoArgument },
                                                  { "vtkObject*", Caller },
                                                  { "vtkObject*,void*", CallerCallData },
                                                  { "vtkObject*,void*,ulong", CallerCallDataEvent },
                                                  { "vtkObject*,vtkObject*", CallerObject },
                                                  { "vtkObject*,void*,ulong,void*",
                                                    CallerCallDataEventClientData } };
  return kinds.value(parameters, Unsupported);
}

const char* signalOf(SlotKind kind)
{
  switch (kind)
  {
    case NoArgument:
      return SIGNAL(emitNoArgument());
    case Caller:
      return SIGNAL(emitCaller(vtkObject*));
    case CallerCallData:
      return SIGNAL(emitCallerCallData(vtkObject*, void*));
    case CallerCallDataEvent:
      return SIGNAL(emitCallerCallDataEvent(vtkObject*, void*, unsigned long));
    case CallerObject:
      return SIGNAL(emitCallerObject(vtkObject*, vtkObject*));
    case CallerCallDataEventClientData:
      return SIGNAL(emitCallerCallDataEventClientData(vtkObject*, void*, unsigned long, void*));
    case Unsupported:
      break;
  }
  return nullptr;
}

/// The method name and parameters of a SLOT() or SIGNAL() text, normalized,
/// without the leading code digit.
QByteArray normalizedMethod(const char* method)
{
  if (!method)
  {
    return QByteArray();
  }
  // The texts come from a handful of SLOT() uses: normalizing each once saves
  // that work at every connection made and every connection looked for.
  thread_local QHash<QByteArray, QByteArray> normalized;
  const QByteArray raw = QByteArray::fromRawData(method, static_cast<int>(qstrlen(method)));
  auto known = normalized.constFind(raw);
  if (known != normalized.constEnd())
  {
    return known.value();
  }
  QByteArray text(method);
  if (!text.isEmpty() && (text.at(0) == '1' || text.at(0) == '2'))
  {
    text = text.mid(1);
  }
  const QByteArray result = QMetaObject::normalizedSignature(text.constData());
  normalized.insert(QByteArray(method), result);
  return result;
}

/// The method index of the connection's signal for a slot kind.
int signalIndexOf(SlotKind kind)
{
  static const QVector<int> indexes = []()
  {
    QVector<int> found;
    for (int k = NoArgument; k < Unsupported; ++k)
    {
      found << ctkVTKConnection::staticMetaObject.indexOfSignal(
        normalizedMethod(signalOf(static_cast<SlotKind>(k))).constData());
    }
    return found;
  }();
  return kind < Unsupported ? indexes.at(kind) : -1;
}

/// What a receiver's class makes of a slot text.
struct SlotLookup
{
  QByteArray Method;
  SlotKind Kind = Unsupported;
  int MethodIndex = -1;
};

/// Looked up once per class and text: finding a method by name walks every method of the
/// class and of its bases, at every connection made. A remembered index is checked against
/// the method's signature, since a class made at run time may leave its place to another.
SlotLookup lookUpSlot(const QMetaObject* metaObject, const char* qt_slot)
{
  thread_local QHash<QPair<const QMetaObject*, QByteArray>, SlotLookup> known;
  const QByteArray raw = QByteArray::fromRawData(qt_slot, static_cast<int>(qstrlen(qt_slot)));
  auto found = known.constFind(qMakePair(metaObject, raw));
  if (found != known.constEnd() && found->MethodIndex >= 0 &&
      found->MethodIndex < metaObject->methodCount() &&
      metaObject->method(found->MethodIndex).methodSignature() == found->Method)
  {
    return found.value();
  }
  SlotLookup lookup;
  lookup.Method = normalizedMethod(qt_slot);
  const int open = lookup.Method.indexOf('(');
  lookup.Kind =
    open < 0 ? Unsupported : slotKind(lookup.Method.mid(open + 1, lookup.Method.size() - open - 2));
  if (lookup.Kind != Unsupported)
  {
    lookup.MethodIndex = metaObject->indexOfMethod(lookup.Method.constData());
  }
  if (lookup.MethodIndex >= 0)
  {
    known.insert(qMakePair(metaObject, QByteArray(qt_slot)), lookup);
  }
  return lookup;
}

QMutex RegistryMutex;
QHash<vtkCommand*, ctkVTKConnection*> Registry;
QAtomicInt Counter;
} // namespace

class ctkVTKConnectionPrivate
{
public:
  static void onEvent(vtkObject* caller, unsigned long eventId, void* clientData, void* callData);
  static void onDeleteEvent(vtkObject* caller, unsigned long eventId, void* clientData,
                            void* callData);

  ctkVTKConnection* Self = nullptr;
  vtkSmartPointer<vtkCallbackCommand> Callback;
  vtkSmartPointer<vtkCallbackCommand> DeleteCallback;
  vtkObject* VTKObject = nullptr;
  unsigned long VTKEvent = vtkCommand::NoEvent;
  QPointer<const QObject> Receiver;
  QByteArray NormalizedSlot;
  SlotKind Kind = Unsupported;
  float Priority = 0.0f;
  Qt::ConnectionType ConnectionType = Qt::AutoConnection;
  QAtomicInt Blocked;
  QAtomicInt Executing;
  /// The link from this connection's signal to the receiver's slot.
  QMetaObject::Connection Forward;
  /// The link to the receiver's destroyed(); ended through this handle, which Qt does at
  /// once, where a disconnect by signal and slot walks all the receiver's such links.
  QMetaObject::Connection ReceiverDestroyed;
  bool Connected = false;
  QString Id;
};

void ctkVTKConnectionPrivate::onEvent(vtkObject* caller, unsigned long eventId, void* clientData,
                                      void* callData)
{
  ctkVTKConnection* self = static_cast<ctkVTKConnection*>(clientData);
  ctkVTKConnectionPrivate* d = self->d_func();
  if (d->Blocked.loadAcquire() || !d->Connected)
  {
    return;
  }
  d->Executing.ref();
  switch (d->Kind)
  {
    case NoArgument:
      emit self->emitNoArgument();
      break;
    case Caller:
      emit self->emitCaller(caller);
      break;
    case CallerCallData:
      emit self->emitCallerCallData(caller, callData);
      break;
    case CallerCallDataEvent:
      emit self->emitCallerCallDataEvent(caller, callData, eventId);
      break;
    case CallerObject:
      emit self->emitCallerObject(caller, reinterpret_cast<vtkObject*>(callData));
      break;
    case CallerCallDataEventClientData:
      emit self->emitCallerCallDataEventClientData(caller, callData, eventId, nullptr);
      break;
    case Unsupported:
      break;
  }
  d->Executing.deref();
}

void ctkVTKConnectionPrivate::onDeleteEvent(vtkObject*, unsigned long, void* clientData, void*)
{
  ctkVTKConnection* self = static_cast<ctkVTKConnection*>(clientData);
  ctkVTKConnectionPrivate* d = self->d_func();
  // The object is going away: forget it without touching its observers.
  d->VTKObject = nullptr;
  self->disconnect();
  self->deleteLater();
}

ctkVTKConnection::ctkVTKConnection(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkVTKConnectionPrivate)
{
  Q_D(ctkVTKConnection);
  d->Self = this;
  d->Callback = vtkSmartPointer<vtkCallbackCommand>::New();
  d->Callback->SetClientData(this);
  d->Callback->SetCallback(ctkVTKConnectionPrivate::onEvent);
  d->DeleteCallback = vtkSmartPointer<vtkCallbackCommand>::New();
  d->DeleteCallback->SetClientData(this);
  d->DeleteCallback->SetCallback(ctkVTKConnectionPrivate::onDeleteEvent);
  // One string made at once: connections are made by the thousand.
  char id[48];
  qsnprintf(id, sizeof(id), "%llx-%d",
            static_cast<unsigned long long>(reinterpret_cast<quintptr>(this)),
            Counter.fetchAndAddRelaxed(1));
  d->Id = QString::fromLatin1(id);
  QMutexLocker locker(&RegistryMutex);
  Registry.insert(d->Callback, this);
}

ctkVTKConnection::~ctkVTKConnection()
{
  Q_D(ctkVTKConnection);
  this->disconnect();
  {
    QMutexLocker locker(&RegistryMutex);
    Registry.remove(d->Callback);
  }
  d->Callback->SetClientData(nullptr);
  d->Callback->SetCallback(nullptr);
  d->DeleteCallback->SetClientData(nullptr);
  d->DeleteCallback->SetCallback(nullptr);
}

bool ctkVTKConnection::setup(vtkObject* vtk_obj, unsigned long vtk_event, const QObject* qt_obj,
                             const char* qt_slot, float priority, Qt::ConnectionType type)
{
  Q_D(ctkVTKConnection);
  if (d->Connected)
  {
    qWarning() << Q_FUNC_INFO << "failed: the connection is already set up";
    return false;
  }
  if (!vtk_obj || !qt_obj || !qt_slot)
  {
    qWarning() << Q_FUNC_INFO << "failed: a VTK object, a receiver and a slot are needed";
    return false;
  }
  const SlotLookup lookup = lookUpSlot(qt_obj->metaObject(), qt_slot);
  const QByteArray& method = lookup.Method;
  const SlotKind kind = lookup.Kind;
  if (kind == Unsupported)
  {
    qWarning() << Q_FUNC_INFO << "failed: unsupported slot signature" << qt_slot << "of"
               << qt_obj->metaObject()->className();
    return false;
  }
  const int methodIndex = lookup.MethodIndex;
  if (methodIndex < 0)
  {
    qWarning() << Q_FUNC_INFO << "failed:" << qt_obj->metaObject()->className() << "has no slot"
               << method;
    return false;
  }
  // Uniqueness is the events observer's business.
  const Qt::ConnectionType connectionType =
    static_cast<Qt::ConnectionType>(type & ~Qt::UniqueConnection);
  // By method index when the text names a method of its own kind (a slot or invokable for
  // SLOT(), a signal for SIGNAL()), which spares Qt parsing the texts again; anything else
  // goes through Qt's own checks and messages.
  const QMetaMethod::MethodType methodType = qt_obj->metaObject()->method(methodIndex).methodType();
  const bool slotText = qt_slot[0] == '1' && methodType != QMetaMethod::Signal;
  const bool signalText = qt_slot[0] == '2' && methodType == QMetaMethod::Signal;
  d->Forward =
    slotText || signalText
      ? QMetaObject::connect(this, signalIndexOf(kind), qt_obj, methodIndex, connectionType)
      : QObject::connect(this, signalOf(kind), qt_obj, qt_slot, connectionType);
  if (!d->Forward)
  {
    return false;
  }
  d->VTKObject = vtk_obj;
  d->VTKEvent = vtk_event;
  d->Receiver = qt_obj;
  d->NormalizedSlot = method;
  d->Kind = kind;
  d->Priority = priority;
  d->ConnectionType = connectionType;
  d->Connected = true;
  this->addObserver(vtk_obj, vtk_event, d->Callback, priority);
  // Last of all the observers of the deletion, and attached directly: the
  // object is gone for everyone once it fires.
  vtk_obj->AddObserver(vtkCommand::DeleteEvent, d->DeleteCallback, -1.0e30f);
  // By method index: a link to a member function would allocate a slot object for each
  // connection.
  static const int destroyedIndex = QObject::staticMetaObject.indexOfSignal("destroyed(QObject*)");
  static const int receiverDestroyedIndex =
    ctkVTKConnection::staticMetaObject.indexOfSlot("onReceiverDestroyed()");
  d->ReceiverDestroyed = QMetaObject::connect(qt_obj, destroyedIndex, this, receiverDestroyedIndex,
                                              Qt::DirectConnection);
  return true;
}

void ctkVTKConnection::disconnect()
{
  Q_D(ctkVTKConnection);
  if (!d->Connected)
  {
    return;
  }
  d->Connected = false;
  if (d->VTKObject)
  {
    this->removeObserver(d->VTKObject, d->VTKEvent, d->Callback);
    d->VTKObject->RemoveObserver(d->DeleteCallback);
  }
  QObject::disconnect(d->Forward);
  QObject::disconnect(d->ReceiverDestroyed);
}

void ctkVTKConnection::addObserver(vtkObject* caller, unsigned long vtk_event,
                                   vtkCallbackCommand* callback, float priority)
{
  caller->AddObserver(vtk_event, callback, priority);
}

void ctkVTKConnection::removeObserver(vtkObject* caller, unsigned long vtk_event,
                                      vtkCallbackCommand* callback)
{
  Q_UNUSED(vtk_event);
  caller->RemoveObserver(callback);
}

void ctkVTKConnection::onReceiverDestroyed()
{
  Q_D(ctkVTKConnection);
  d->Receiver = nullptr;
  this->disconnect();
  this->deleteLater();
}

void ctkVTKConnection::setBlocked(bool block)
{
  Q_D(ctkVTKConnection);
  d->Blocked.storeRelease(block ? 1 : 0);
}

bool ctkVTKConnection::isBlocked() const
{
  Q_D(const ctkVTKConnection);
  return d->Blocked.loadAcquire() != 0;
}

QString ctkVTKConnection::id() const
{
  Q_D(const ctkVTKConnection);
  return d->Id;
}

vtkObject* ctkVTKConnection::vtkobject() const
{
  Q_D(const ctkVTKConnection);
  return d->VTKObject;
}

const QObject* ctkVTKConnection::object() const
{
  Q_D(const ctkVTKConnection);
  return d->Receiver.data();
}

QString ctkVTKConnection::slot() const
{
  Q_D(const ctkVTKConnection);
  return QString::fromLatin1(d->NormalizedSlot);
}

unsigned long ctkVTKConnection::vtkEvent() const
{
  Q_D(const ctkVTKConnection);
  return d->VTKEvent;
}

float ctkVTKConnection::priority() const
{
  Q_D(const ctkVTKConnection);
  return d->Priority;
}

QString ctkVTKConnection::shortDescription() const
{
  Q_D(const ctkVTKConnection);
  return QString("%1 %2 -> %3::%4")
    .arg(d->VTKObject ? d->VTKObject->GetClassName() : "(deleted)")
    .arg(vtkCommand::GetStringFromEventId(d->VTKEvent))
    .arg(d->Receiver ? d->Receiver->metaObject()->className() : "(destroyed)")
    .arg(QString::fromLatin1(d->NormalizedSlot));
}

bool ctkVTKConnection::isConnected() const
{
  Q_D(const ctkVTKConnection);
  return d->Connected;
}

bool ctkVTKConnection::isEqual(vtkObject* vtk_obj, unsigned long vtk_event, const QObject* qt_obj,
                               const char* qt_slot) const
{
  Q_D(const ctkVTKConnection);
  if (vtk_obj && vtk_obj != d->VTKObject)
  {
    return false;
  }
  if (vtk_event != vtkCommand::NoEvent && vtk_event != d->VTKEvent)
  {
    return false;
  }
  if (qt_obj && qt_obj != d->Receiver.data())
  {
    return false;
  }
  return !qt_slot || normalizedMethod(qt_slot) == d->NormalizedSlot;
}

ctkVTKConnection* ctkVTKConnection::connectionFromCallback(vtkCommand* callback)
{
  QMutexLocker locker(&RegistryMutex);
  return Registry.value(callback, nullptr);
}

bool ctkVTKConnection::isExecuting() const
{
  Q_D(const ctkVTKConnection);
  return d->Executing.loadAcquire() > 0;
}

#include "moc_ctkVTKConnection.cpp"
