#ifndef ctkVTKObjectEventsObserver_h
#define ctkVTKObjectEventsObserver_h

#include "CTKVTKCoreExport.h"

#include <QList>
#include <QObject>

class vtkObject;
class ctkVTKConnection;
class ctkVTKObjectEventsObserverPrivate;

/// The VTK-event connections of a Qt object: adds, moves, blocks and removes
/// them, and ends them all when destroyed. GUI thread only; events may fire
/// on other threads (see ctkVTKConnection). Connections are made by the
/// installed ctkVTKConnectionFactory.
///
/// Where a method takes a VTK object, an event, a receiver and a slot to find
/// connections, a null object, event 0, a null receiver or a null slot match
/// anything.
class CTKVTKCORE_EXPORT ctkVTKObjectEventsObserver : public QObject
{
  Q_OBJECT
public:
  explicit ctkVTKObjectEventsObserver(QObject* parent = nullptr);
  ~ctkVTKObjectEventsObserver() override;

  /// Connects \a vtk_event of \a vtk_obj to \a qt_slot of \a qt_obj; returns
  /// the connection's id, empty when nothing was connected. With
  /// Qt::UniqueConnection an identical existing connection is kept and its id
  /// returned.
  QString addConnection(vtkObject* vtk_obj, unsigned long vtk_event, const QObject* qt_obj,
                        const char* qt_slot, float priority = 0.0,
                        Qt::ConnectionType connectionType = Qt::AutoConnection);
  /// Moves the connection from \a old_vtk_obj to \a vtk_obj (either may be null).
  QString addConnection(vtkObject* old_vtk_obj, vtkObject* vtk_obj, unsigned long vtk_event,
                        const QObject* qt_obj, const char* qt_slot, float priority = 0.0,
                        Qt::ConnectionType connectionType = Qt::AutoConnection);
  /// Removes the connection of event, receiver and slot from every object,
  /// then connects \a vtk_obj when not null.
  QString reconnectConnection(vtkObject* vtk_obj, unsigned long vtk_event, const QObject* qt_obj,
                              const char* qt_slot, float priority = 0.0,
                              Qt::ConnectionType connectionType = Qt::AutoConnection);

  /// Removes the matching connections; returns how many.
  int removeConnection(vtkObject* vtk_obj, unsigned long vtk_event = 0,
                       const QObject* qt_obj = nullptr, const char* qt_slot = nullptr);
  int removeAllConnections();
  bool containsConnection(vtkObject* vtk_obj, unsigned long vtk_event = 0,
                          const QObject* qt_obj = nullptr, const char* qt_slot = nullptr) const;

  /// Blocks or unblocks the connection of \a id; false (with a warning) when
  /// there is none.
  bool blockConnection(const QString& id, bool blocked);
  /// Blocks or unblocks the matching connections; returns how many.
  int blockConnection(bool block, vtkObject* vtk_obj, unsigned long vtk_event,
                      const QObject* qt_obj);
  /// Also applies to connections added later, until unblocked.
  void blockAllConnections(bool block);
  bool allBlocked() const;

  ctkVTKConnection* findConnection(const QString& id) const;
  QList<ctkVTKConnection*> findConnections(vtkObject* vtk_obj, unsigned long vtk_event,
                                           const QObject* qt_obj, const char* qt_slot) const;

protected:
  QScopedPointer<ctkVTKObjectEventsObserverPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKObjectEventsObserver);
  Q_DISABLE_COPY(ctkVTKObjectEventsObserver);
};

#endif
