#ifndef ctkVTKConnection_h
#define ctkVTKConnection_h

#include "CTKVTKCoreExport.h"

#include <QMetaType>
#include <QObject>

class vtkCallbackCommand;
class vtkCommand;
class vtkObject;
class ctkVTKConnectionPrivate;

// Queued deliveries pass the caller through the Qt event loop.
Q_DECLARE_METATYPE(vtkObject*)

/// One observation of one VTK event on one VTK object, delivered to one Qt
/// slot. Slots may take (), (vtkObject*), (vtkObject*, void*),
/// (vtkObject*, void*, unsigned long), (vtkObject*, vtkObject*) or
/// (vtkObject*, void*, unsigned long, void*): caller, call data, event id and
/// client data (null). The Qt connection type decides the thread the slot
/// runs on when the event fires on another thread.
///
/// The connection ends when disconnect() is called, when the VTK object is
/// deleted or when the receiver is destroyed (the connection then deletes
/// itself). Subclasses may attach the observation elsewhere by overriding
/// addObserver() and removeObserver().
class CTKVTKCORE_EXPORT ctkVTKConnection : public QObject
{
  Q_OBJECT
public:
  explicit ctkVTKConnection(QObject* parent = nullptr);
  ~ctkVTKConnection() override;

  /// Observes \a vtk_event of \a vtk_obj for \a qt_slot (given with SLOT()) of
  /// \a qt_obj; false, with a warning, for a slot the receiver lacks or whose
  /// parameters are not supported.
  bool setup(vtkObject* vtk_obj, unsigned long vtk_event, const QObject* qt_obj,
             const char* qt_slot, float priority = 0.0,
             Qt::ConnectionType type = Qt::AutoConnection);

  /// Ends the observation; does nothing the second time.
  void disconnect();

  /// While blocked, events are swallowed.
  void setBlocked(bool block);
  bool isBlocked() const;

  /// Unique in the process.
  QString id() const;
  vtkObject* vtkobject() const;
  const QObject* object() const;
  QString slot() const;
  unsigned long vtkEvent() const;
  float priority() const;
  QString shortDescription() const;

  /// Whether the connection still observes (set up and not disconnected).
  bool isConnected() const;

  /// Null arguments and event 0 match anything.
  bool isEqual(vtkObject* vtk_obj, unsigned long vtk_event, const QObject* qt_obj,
               const char* qt_slot) const;

  /// The live connection that owns \a callback, else null.
  static ctkVTKConnection* connectionFromCallback(vtkCommand* callback);

  /// True while an event is being delivered through this connection.
  bool isExecuting() const;

protected:
  virtual void addObserver(vtkObject* caller, unsigned long vtk_event, vtkCallbackCommand* callback,
                           float priority = 0.0f);
  virtual void removeObserver(vtkObject* caller, unsigned long vtk_event,
                              vtkCallbackCommand* callback);

Q_SIGNALS:
  // Internal: one signal per supported slot signature.
  void emitNoArgument();
  void emitCaller(vtkObject* caller);
  void emitCallerCallData(vtkObject* caller, void* callData);
  void emitCallerCallDataEvent(vtkObject* caller, void* callData, unsigned long vtk_event);
  void emitCallerObject(vtkObject* caller, vtkObject* callDataObject);
  void emitCallerCallDataEventClientData(vtkObject* caller, void* callData, unsigned long vtk_event,
                                         void* clientData);

private Q_SLOTS:
  void onReceiverDestroyed();

private:
  friend class ctkVTKConnectionPrivate;
  QScopedPointer<ctkVTKConnectionPrivate> d_ptr;
  Q_DECLARE_PRIVATE(ctkVTKConnection);
  Q_DISABLE_COPY(ctkVTKConnection);
};

#endif
