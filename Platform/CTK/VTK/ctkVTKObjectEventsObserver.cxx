/*
 * Keeps a QObject's VTK-event connections in two lists, one in order of adding and one keyed by
 * VTK object, so a search that names an object looks only at that object's entries. Adding asks
 * the factory for a connection, sets it up and records it in both lists; finding, blocking and
 * removing go through one walk that skips ended connections. Entries of ended connections stay
 * until a prune, so the lists may be longer than the number of live connections. Nothing here
 * locks, so calls belong on one thread.
 */
#include "ctkVTKObjectEventsObserver.h"
#include "ctkVTKConnection.h"
#include "ctkVTKConnectionFactory.h"

#include <QDebug>
#include <QHash>
#include <QPointer>
#include <QVector>

#include <algorithm>

class ctkVTKObjectEventsObserverPrivate
{
public:
  /// Inline entries: a list of pointers of this size would allocate each entry on its own.
  using Entries = QVector<QPointer<ctkVTKConnection>>;

  /// Calls \a visit for each connection still in use that may match \a vtk_obj (all of them
  /// for null); a connection that ended by itself (object deleted, receiver destroyed) is
  /// skipped.
  template<class Visit>
  void forEachCandidate(vtkObject* vtk_obj, const Visit& visit) const
  {
    // The visitor must not add or prune: the loop runs over the live list, not a copy.
    const Entries* list = &this->Connections;
    if (vtk_obj)
    {
      auto found = this->ByObject.constFind(vtk_obj);
      if (found == this->ByObject.constEnd())
      {
        return;
      }
      list = &found.value();
    }
    for (const QPointer<ctkVTKConnection>& connection : *list)
    {
      // The guarded pointer turns null when a connection is deleted; one that still exists may
      // have ended already.
      if (connection && connection->isConnected())
      {
        visit(connection.data());
      }
    }
  }

  void append(ctkVTKConnection* connection, vtkObject* vtk_obj)
  {
    // Both lists must get the entry: a search by object looks only in ByObject, one with a null
    // object only in Connections.
    this->Connections.append(connection);
    this->ByObject[vtk_obj].append(connection);
  }

  /// Drops the ended connections from the lists.
  void prune()
  {
    auto ended = [](const QPointer<ctkVTKConnection>& connection)
    { return !connection || !connection->isConnected(); };
    this->Connections.erase(
      std::remove_if(this->Connections.begin(), this->Connections.end(), ended),
      this->Connections.end());
    for (auto it = this->ByObject.begin(); it != this->ByObject.end();)
    {
      it->erase(std::remove_if(it->begin(), it->end(), ended), it->end());
      if (it->isEmpty())
      {
        // Emptied keys go too, or addresses of deleted objects would pile up; erase() returns the
        // next entry, so only the other branch advances.
        it = this->ByObject.erase(it);
      }
      else
      {
        ++it;
      }
    }
    this->SizeAfterPrune = this->Connections.size();
  }

  /// Prunes once the lists may have doubled, so that adding and removing one
  /// connection stays cheap among many (ended ones are skipped meanwhile).
  void pruneSometimes()
  {
    // With 100 entries left by the last prune, the next comes at 2 * 100 + 16 = 216. The 16 keeps
    // short lists from being pruned at each call: after a prune down to 0 the next waits for 16
    // entries.
    if (this->Connections.size() >= 2 * this->SizeAfterPrune + 16)
    {
      this->prune();
    }
  }

  Entries Connections;
  /// The same connections by the VTK object they were made for (the object
  /// may be gone since: entries are checked before use).
  QHash<vtkObject*, Entries> ByObject;
  int SizeAfterPrune = 0;
  bool AllBlocked = false;
};

ctkVTKObjectEventsObserver::ctkVTKObjectEventsObserver(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkVTKObjectEventsObserverPrivate)
{
}

ctkVTKObjectEventsObserver::~ctkVTKObjectEventsObserver()
{
  // Done here while the lists still exist, so VTK objects that outlive the observer no longer call
  // into it.
  this->removeAllConnections();
}

QString ctkVTKObjectEventsObserver::addConnection(vtkObject* vtk_obj, unsigned long vtk_event,
                                                  const QObject* qt_obj, const char* qt_slot,
                                                  float priority, Qt::ConnectionType connectionType)
{
  Q_D(ctkVTKObjectEventsObserver);
  if (!vtk_obj || !qt_obj || !qt_slot)
  {
    return QString();
  }
  if (connectionType & Qt::UniqueConnection)
  {
    ctkVTKConnection* existing = nullptr;
    // Event 0 is a wildcard when searching, so match it exactly here.
    d->forEachCandidate(vtk_obj,
                        [&](ctkVTKConnection* connection)
                        {
                          if (!existing && connection->vtkEvent() == vtk_event &&
                              connection->isEqual(vtk_obj, vtk_event, qt_obj, qt_slot))
                          {
                            existing = connection;
                          }
                        });
    if (existing)
    {
      // The kept connection retains its own priority and type; the ones passed in are ignored.
      return existing->id();
    }
  }
  d->pruneSometimes();
  ctkVTKConnection* connection = ctkVTKConnectionFactory::instance()->createConnection(this);
  if (!connection)
  {
    qWarning() << Q_FUNC_INFO << "failed: the connection factory made no connection";
    return QString();
  }
  if (!connection->setup(vtk_obj, vtk_event, qt_obj, qt_slot, priority, connectionType))
  {
    // Not recorded yet, so a failed connection is deleted here and leaves no entry.
    delete connection;
    return QString();
  }
  // A connection added while all are blocked starts blocked, and is released by
  // blockAllConnections(false) with the rest.
  connection->setBlocked(d->AllBlocked);
  d->append(connection, vtk_obj);
  return connection->id();
}

QString ctkVTKObjectEventsObserver::addConnection(vtkObject* old_vtk_obj, vtkObject* vtk_obj,
                                                  unsigned long vtk_event, const QObject* qt_obj,
                                                  const char* qt_slot, float priority,
                                                  Qt::ConnectionType connectionType)
{
  // A null old object must skip the removal: as a search argument it would match every object and
  // end the connections to the others.
  if (old_vtk_obj)
  {
    this->removeConnection(old_vtk_obj, vtk_event, qt_obj, qt_slot);
  }
  if (!vtk_obj)
  {
    return QString();
  }
  return this->addConnection(vtk_obj, vtk_event, qt_obj, qt_slot, priority, connectionType);
}

QString ctkVTKObjectEventsObserver::reconnectConnection(vtkObject* vtk_obj, unsigned long vtk_event,
                                                        const QObject* qt_obj, const char* qt_slot,
                                                        float priority,
                                                        Qt::ConnectionType connectionType)
{
  // Null as the object matches any, so the caller need not know the previous one; the cost is a
  // walk over all connections, which addConnection() with a known old object avoids.
  this->removeConnection(nullptr, vtk_event, qt_obj, qt_slot);
  if (!vtk_obj)
  {
    return QString();
  }
  return this->addConnection(vtk_obj, vtk_event, qt_obj, qt_slot, priority, connectionType);
}

int ctkVTKObjectEventsObserver::removeConnection(vtkObject* vtk_obj, unsigned long vtk_event,
                                                 const QObject* qt_obj, const char* qt_slot)
{
  Q_D(ctkVTKObjectEventsObserver);
  const QList<ctkVTKConnection*> connections =
    this->findConnections(vtk_obj, vtk_event, qt_obj, qt_slot);
  for (ctkVTKConnection* connection : connections)
  {
    connection->disconnect();
    // A connection delivering the event that led here must outlive it.
    if (connection->isExecuting())
    {
      connection->deleteLater();
    }
    else
    {
      delete connection;
    }
  }
  // A search without an object has walked the full list anyway, so a full prune adds little; for a
  // single object it is put off to keep removal cheap.
  if (vtk_obj)
  {
    d->pruneSometimes();
  }
  else
  {
    d->prune();
  }
  // The pointers in the list may dangle by now; only its size is used.
  return connections.size();
}

int ctkVTKObjectEventsObserver::removeAllConnections()
{
  return this->removeConnection(nullptr, 0, nullptr, nullptr);
}

bool ctkVTKObjectEventsObserver::containsConnection(vtkObject* vtk_obj, unsigned long vtk_event,
                                                    const QObject* qt_obj,
                                                    const char* qt_slot) const
{
  return !this->findConnections(vtk_obj, vtk_event, qt_obj, qt_slot).isEmpty();
}

bool ctkVTKObjectEventsObserver::blockConnection(const QString& id, bool blocked)
{
  ctkVTKConnection* connection = this->findConnection(id);
  if (!connection)
  {
    qWarning().noquote()
      << "ctkVTKObjectEventsObserver::blockConnection - Failed to find connection with id" << id;
    return false;
  }
  connection->setBlocked(blocked);
  return true;
}

int ctkVTKObjectEventsObserver::blockConnection(bool block, vtkObject* vtk_obj,
                                                unsigned long vtk_event, const QObject* qt_obj)
{
  const QList<ctkVTKConnection*> connections =
    this->findConnections(vtk_obj, vtk_event, qt_obj, nullptr);
  for (ctkVTKConnection* connection : connections)
  {
    connection->setBlocked(block);
  }
  return connections.size();
}

void ctkVTKObjectEventsObserver::blockAllConnections(bool block)
{
  Q_D(ctkVTKObjectEventsObserver);
  d->AllBlocked = block;
  // Reaches connections blocked one by one as well, so unblocking all does not restore their
  // earlier state.
  this->blockConnection(block, nullptr, 0, nullptr);
}

bool ctkVTKObjectEventsObserver::allBlocked() const
{
  Q_D(const ctkVTKObjectEventsObserver);
  // Reports the flag of the last blockAllConnections() call; blocking or unblocking single
  // connections does not change it.
  return d->AllBlocked;
}

ctkVTKConnection* ctkVTKObjectEventsObserver::findConnection(const QString& id) const
{
  Q_D(const ctkVTKObjectEventsObserver);
  if (id.isEmpty())
  {
    return nullptr;
  }
  ctkVTKConnection* found = nullptr;
  // Ids are not indexed: the walk covers the full list and cannot stop early, so the first match
  // is kept.
  d->forEachCandidate(nullptr,
                      [&](ctkVTKConnection* connection)
                      {
                        if (!found && connection->id() == id)
                        {
                          found = connection;
                        }
                      });
  return found;
}

QList<ctkVTKConnection*> ctkVTKObjectEventsObserver::findConnections(vtkObject* vtk_obj,
                                                                     unsigned long vtk_event,
                                                                     const QObject* qt_obj,
                                                                     const char* qt_slot) const
{
  Q_D(const ctkVTKObjectEventsObserver);
  QList<ctkVTKConnection*> found;
  d->forEachCandidate(vtk_obj,
                      [&](ctkVTKConnection* connection)
                      {
                        // The walk has narrowed by object only; isEqual() decides on event,
                        // receiver and slot, where nulls and 0 match anything.
                        if (connection->isEqual(vtk_obj, vtk_event, qt_obj, qt_slot))
                        {
                          found << connection;
                        }
                      });
  return found;
}

#include "moc_ctkVTKObjectEventsObserver.cpp"
