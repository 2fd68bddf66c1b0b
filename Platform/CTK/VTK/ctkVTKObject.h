#ifndef ctkVTKObject_h
#define ctkVTKObject_h

#include "ctkVTKObjectEventsObserver.h"

/// Gives a QObject subclass its own VTK-event connections, with itself as the
/// receiver. Place it after Q_OBJECT:
///
///   class qFooWidget : public QWidget
///   {
///     Q_OBJECT
///     QVTK_OBJECT
///   ...
///     qvtkReconnect(oldNode, newNode, vtkCommand::ModifiedEvent, SLOT(updateWidget()));
///
/// The members behave as the ctkVTKObjectEventsObserver methods they call.
#define QVTK_OBJECT                                                                                \
protected:                                                                                         \
  QString qvtkConnect(vtkObject* vtk_obj, unsigned long vtk_event, const char* qt_slot,            \
                      float priority = 0.0, Qt::ConnectionType type = Qt::AutoConnection)          \
  {                                                                                                \
    return this->qvtkObserver()->addConnection(vtk_obj, vtk_event, this, qt_slot, priority, type); \
  }                                                                                                \
  QString qvtkReconnect(vtkObject* old_vtk_obj, vtkObject* vtk_obj, unsigned long vtk_event,       \
                        const char* qt_slot, float priority = 0.0,                                 \
                        Qt::ConnectionType type = Qt::AutoConnection)                              \
  {                                                                                                \
    return this->qvtkObserver()->addConnection(old_vtk_obj, vtk_obj, vtk_event, this, qt_slot,     \
                                               priority, type);                                    \
  }                                                                                                \
  QString qvtkReconnect(vtkObject* vtk_obj, unsigned long vtk_event, const char* qt_slot,          \
                        float priority = 0.0, Qt::ConnectionType type = Qt::AutoConnection)        \
  {                                                                                                \
    return this->qvtkObserver()->reconnectConnection(vtk_obj, vtk_event, this, qt_slot, priority,  \
                                                     type);                                        \
  }                                                                                                \
  int qvtkDisconnect(vtkObject* vtk_obj, unsigned long vtk_event, const char* qt_slot)             \
  {                                                                                                \
    return this->qvtkObserver()->removeConnection(vtk_obj, vtk_event, this, qt_slot);              \
  }                                                                                                \
  int qvtkDisconnectAll()                                                                          \
  {                                                                                                \
    return this->qvtkObserver()->removeAllConnections();                                           \
  }                                                                                                \
  bool qvtkIsConnected(vtkObject* vtk_obj, unsigned long vtk_event, const char* qt_slot) const     \
  {                                                                                                \
    return this->qvtkObserver()->containsConnection(vtk_obj, vtk_event, this, qt_slot);            \
  }                                                                                                \
  int qvtkBlock(vtkObject* vtk_obj, unsigned long vtk_event, bool block)                           \
  {                                                                                                \
    return this->qvtkObserver()->blockConnection(block, vtk_obj, vtk_event, this);                 \
  }                                                                                                \
  void qvtkBlockAll(bool block)                                                                    \
  {                                                                                                \
    this->qvtkObserver()->blockAllConnections(block);                                              \
  }                                                                                                \
  ctkVTKObjectEventsObserver* qvtkObserver() const                                                 \
  {                                                                                                \
    return const_cast<ctkVTKObjectEventsObserver*>(&this->MyQVTK);                                 \
  }                                                                                                \
                                                                                                   \
private:                                                                                           \
  ctkVTKObjectEventsObserver MyQVTK{ this };

#endif
