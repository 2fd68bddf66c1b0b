/*
 * Keeps one registry of effect prototypes, made on first use, and hands out clones of them. Two
 * paths destroy it: a post routine that Qt runs as the application ends, and the destructor of a
 * file-static object for processes without an application. Both lead to cleanup(), which resets
 * the shared pointer, so the path that comes second finds nothing to delete.
 */
#include "qOrvexSegmentEditorEffectFactory.h"

#include "qOrvexSegmentEditorAbstractEffect.h"

#include <QCoreApplication>
#include <QDebug>

namespace
{
qOrvexSegmentEditorEffectFactory* Instance = nullptr;
// True while the post routine is queued with Qt, so that a factory made again after cleanup() does
// not queue it twice.
bool PostRoutineAdded = false;

/// Destroys the factory at process exit when no application did it before: the file-static
/// object's destructor runs when the library is unloaded.
class qOrvexSegmentEditorEffectFactoryCleanup
{
public:
  ~qOrvexSegmentEditorEffectFactoryCleanup() { qOrvexSegmentEditorEffectFactory::cleanup(); }
};
qOrvexSegmentEditorEffectFactoryCleanup Cleanup;

/// The prototypes own widgets (their options frames), which must go while the application
/// still exists: Qt runs its post routines from the application's destructor.
void cleanupBeforeApplicationEnds()
{
  // Qt runs a queued post routine once, so the flag is cleared for a later application object, for
  // which instance() has to queue it again.
  PostRoutineAdded = false;
  qOrvexSegmentEditorEffectFactory::cleanup();
}
} // namespace

//-----------------------------------------------------------------------------
qOrvexSegmentEditorEffectFactory::qOrvexSegmentEditorEffectFactory(QObject* parent)
  : Superclass(parent)
{
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorEffectFactory::~qOrvexSegmentEditorEffectFactory()
{
  // registerEffect stores the bare pointer and sets no QObject parent, so the prototypes have to
  // be deleted here.
  qDeleteAll(this->m_RegisteredEffects);
  this->m_RegisteredEffects.clear();
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorEffectFactory* qOrvexSegmentEditorEffectFactory::instance()
{
  if (!Instance)
  {
    Instance = new qOrvexSegmentEditorEffectFactory();
    if (QCoreApplication::instance() && !PostRoutineAdded)
    {
      qAddPostRoutine(cleanupBeforeApplicationEnds);
      PostRoutineAdded = true;
    }
  }
  return Instance;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorEffectFactory::cleanup()
{
  delete Instance;
  Instance = nullptr;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorEffectFactory::registerEffect(qOrvexSegmentEditorAbstractEffect* effect)
{
  if (!effect)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid effect to register!";
    return false;
  }
  const QString name = effect->name();
  if (name.isEmpty())
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Segment editor effect cannot be registered with empty name!";
    return false;
  }
  const QList<qOrvexSegmentEditorAbstractEffect*> registered = this->m_RegisteredEffects;
  for (qOrvexSegmentEditorAbstractEffect* prototype : registered)
  {
    if (prototype->name() == name)
    {
      return false;
    }
  }
  // Added before the signal goes out, so a slot that asks for the registered effects already finds
  // the new one.
  this->m_RegisteredEffects << effect;
  emit this->effectRegistered(name);
  return true;
}

//-----------------------------------------------------------------------------
QList<qOrvexSegmentEditorAbstractEffect*> qOrvexSegmentEditorEffectFactory::registeredEffects()
{
  return this->m_RegisteredEffects;
}

//-----------------------------------------------------------------------------
QList<qOrvexSegmentEditorAbstractEffect*> qOrvexSegmentEditorEffectFactory::copyEffects(
  QList<qOrvexSegmentEditorAbstractEffect*>& effects)
{
  QList<qOrvexSegmentEditorAbstractEffect*> copiedEffects;
  const QList<qOrvexSegmentEditorAbstractEffect*> prototypes = this->m_RegisteredEffects;
  for (qOrvexSegmentEditorAbstractEffect* prototype : prototypes)
  {
    const QString name = prototype->name();
    bool present = false;
    // Null entries in the caller's list are skipped and match no name.
    for (qOrvexSegmentEditorAbstractEffect* effect : effects)
    {
      if (effect && effect->name() == name)
      {
        present = true;
        break;
      }
    }
    if (present)
    {
      continue;
    }
    qOrvexSegmentEditorAbstractEffect* clone = prototype->clone();
    if (!clone)
    {
      qCritical().noquote().nospace() << Q_FUNC_INFO << " failed to clone effect: " << name;
      continue;
    }
    // The clone joins the caller's list as well as the result, so a second call with the same list
    // clones nothing new as long as clones keep their prototype's name.
    effects << clone;
    copiedEffects << clone;
  }
  return copiedEffects;
}

#include "moc_qOrvexSegmentEditorEffectFactory.cpp"
