/*
 * Holds one id per sender in a hash for incoming signals, and the senders in order of mapping in a
 * list, which answers the search from id back to sender.
 */
#include "ctkSignalMapper.h"

#include <QAction>
#include <QHash>

class ctkSignalMapperPrivate
{
public:
  QHash<QObject*, int> Ids;
  /// Senders in the order they were mapped, for the reverse look-up.
  QList<QObject*> Order;
};

ctkSignalMapper::ctkSignalMapper(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkSignalMapperPrivate)
{
}

ctkSignalMapper::~ctkSignalMapper() = default;

void ctkSignalMapper::setMapping(QObject* sender, int id)
{
  Q_D(ctkSignalMapper);
  if (!sender)
  {
    return;
  }
  d->Ids.insert(sender, id);
  // Moves a sender mapped before to the end as well, so the newest mapping wins in mapping().
  d->Order.removeAll(sender);
  d->Order.append(sender);
  connect(sender, SIGNAL(destroyed(QObject*)), this, SLOT(onSenderDestroyed(QObject*)),
          Qt::UniqueConnection);
}

void ctkSignalMapper::removeMappings(QObject* sender)
{
  Q_D(ctkSignalMapper);
  d->Order.removeAll(sender);
  if (d->Ids.remove(sender))
  {
    disconnect(sender, SIGNAL(destroyed(QObject*)), this, SLOT(onSenderDestroyed(QObject*)));
  }
}

QObject* ctkSignalMapper::mapping(int id) const
{
  Q_D(const ctkSignalMapper);
  // Newest first: with A and then B mapped to 1 the answer is B; once B is remapped to 2, it is A.
  for (int i = d->Order.size() - 1; i >= 0; --i)
  {
    if (d->Ids.value(d->Order.at(i)) == id)
    {
      return d->Order.at(i);
    }
  }
  return nullptr;
}

void ctkSignalMapper::map()
{
  Q_D(ctkSignalMapper);
  QObject* sender = this->sender();
  if (sender && d->Ids.contains(sender))
  {
    emit mapped(d->Ids.value(sender));
  }
}

void ctkSignalMapper::map(QAction* action)
{
  Q_D(ctkSignalMapper);
  if (action && d->Ids.contains(action))
  {
    emit mapped(d->Ids.value(action));
  }
}

// Only the QObject part of the sender is left by now, so the pointer serves purely as a key.
void ctkSignalMapper::onSenderDestroyed(QObject* sender)
{
  Q_D(ctkSignalMapper);
  d->Ids.remove(sender);
  d->Order.removeAll(sender);
}

#include "moc_ctkSignalMapper.cpp"
