/*
 * Turns the events of a VTK scene into console lines and Qt signals. A table pairs an event's name
 * with its VTK id and the slot that receives it, and setKivoScene() walks the table to move the
 * connections from the old scene to the new one. From there an event goes through the events
 * observer to its on...Event() slot, which prints a line and emits the matching signal. Switching
 * an event off blocks its connection instead of removing it, and the list of listened names is
 * what survives a change of scene.
 */
#include "qKivoEventLogger.h"

#include <QHash>
#include <QStringList>

#include <ctkVTKObjectEventsObserver.h>

#include <vtkKivoScene.h>
#include <vtkWeakPointer.h>

#include <iostream>

namespace
{
struct LoggedEvent
{
  // The key shared by ListenedEvents and ConnectionIds. It must be spelled exactly as the NAME
  // given to the macros below, since #NAME is what the listening and switching methods look up; a
  // differing entry would be connected but out of their reach.
  const char* Name;
  unsigned long Id;
  const char* Slot;
};

// In the order the events are switched on and connected.
const LoggedEvent LoggedEvents[] = {
  { "NodeAdded", vtkKivoScene::NodeAddedEvent, SLOT(onNodeAddedEvent(vtkObject*, vtkObject*)) },
  { "NodeRemoved", vtkKivoScene::NodeRemovedEvent,
    SLOT(onNodeRemovedEvent(vtkObject*, vtkObject*)) },
  { "NewScene", vtkKivoScene::NewSceneEvent, SLOT(onNewSceneEvent()) },
  { "SceneClosed", vtkKivoScene::EndCloseEvent, SLOT(onSceneClosedEvent()) },
  { "SceneAboutToBeClosed", vtkKivoScene::StartCloseEvent, SLOT(onSceneAboutToBeClosedEvent()) },
  { "MetadataAdded", vtkKivoScene::MetadataAddedEvent, SLOT(onMetadataAddedEvent()) },
  { "ImportProgressFeedback", vtkKivoScene::ImportProgressFeedbackEvent,
    SLOT(onImportProgressFeedbackEvent()) },
  { "SaveProgressFeedback", vtkKivoScene::SaveProgressFeedbackEvent,
    SLOT(onSaveProgressFeedbackEvent()) },
  { "SceneAboutToBeImported", vtkKivoScene::StartImportEvent,
    SLOT(onSceneAboutToBeImportedEvent()) },
  { "SceneImported", vtkKivoScene::EndImportEvent, SLOT(onSceneImportedEvent()) },
  { "SceneRestored", vtkKivoScene::EndRestoreEvent, SLOT(onSceneRestoredEvent()) },
};

// VTK calls observers of a higher priority first, so at 100 the logger reports an event before
// observers left at the default of 0 act on it.
const float LoggerPriority = 100.0f;

QString nodeClassName(vtkObject* node)
{
  return node ? QString::fromUtf8(node->GetClassName()) : QString("(no node)");
}
} // namespace

class qKivoEventLoggerPrivate
{
public:
  explicit qKivoEventLoggerPrivate(qKivoEventLogger& object)
    : Observer(&object)
  {
  }

  void listen(const QString& name, bool listen);
  /// Writes \a line to standard output when console output is on.
  void print(const QString& line) const;

  ctkVTKObjectEventsObserver Observer;
  // Weak, so a scene deleted elsewhere reads as null here and is not passed on as the old scene of
  // the next setKivoScene().
  vtkWeakPointer<vtkKivoScene> Scene;
  // Names switched on, whether or not a scene is set. No name appears twice, so one removeOne() is
  // enough to switch off.
  QStringList ListenedEvents;
  QHash<QString, QString> ConnectionIds;
  bool ConsoleOutputEnabled = true;
};

//----------------------------------------------------------------------------
void qKivoEventLoggerPrivate::listen(const QString& name, bool listen)
{
  // The name list and the block state change together: the list answers the listening queries, the
  // block stops delivery. Switching on an event that is already listed leaves the connection
  // alone.
  if (listen)
  {
    const QString id = this->ConnectionIds[name];
    if (!this->ListenedEvents.contains(name))
    {
      this->ListenedEvents.append(name);
      this->Observer.blockConnection(id, false);
    }
  }
  else
  {
    this->ListenedEvents.removeOne(name);
    this->Observer.blockConnection(this->ConnectionIds.value(name), true);
  }
}

//----------------------------------------------------------------------------
void qKivoEventLoggerPrivate::print(const QString& line) const
{
  if (this->ConsoleOutputEnabled)
  {
    std::cout << line.toLocal8Bit().constData() << std::endl;
  }
}

//----------------------------------------------------------------------------
qKivoEventLogger::qKivoEventLogger(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qKivoEventLoggerPrivate(*this))
{
  Q_D(qKivoEventLogger);
  for (const LoggedEvent& event : LoggedEvents)
  {
    // No scene is set yet, so what counts here is the filled name list: setKivoScene() reads it to
    // decide which new connections to block.
    d->listen(event.Name, true);
  }
}

//----------------------------------------------------------------------------
qKivoEventLogger::~qKivoEventLogger() = default;

//----------------------------------------------------------------------------
void qKivoEventLogger::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoEventLogger);
  if (scene == d->Scene)
  {
    return;
  }
  for (const LoggedEvent& event : LoggedEvents)
  {
    // Given both scenes, the observer drops the connection to the old one and makes one to the
    // new, so d->Scene has to keep the old scene until the loop is done. A null scene gives an
    // empty id, and there is then nothing to block.
    const QString id =
      d->Observer.addConnection(d->Scene, scene, event.Id, this, event.Slot, LoggerPriority);
    d->ConnectionIds[event.Name] = id;
    // A new connection starts delivering: an event switched off stays off on the new scene.
    if (!id.isEmpty() && !d->ListenedEvents.contains(event.Name))
    {
      d->Observer.blockConnection(id, true);
    }
  }
  d->Scene = scene;
}

//----------------------------------------------------------------------------
void qKivoEventLogger::setConsoleOutputEnabled(bool enabled)
{
  Q_D(qKivoEventLogger);
  d->ConsoleOutputEnabled = enabled;
}

// The listening query and the switch of each event.
#define qKivoEventLogger_listen_macro(NAME)                                                        \
  bool qKivoEventLogger::listening##NAME##Event() const                                            \
  {                                                                                                \
    Q_D(const qKivoEventLogger);                                                                   \
    return d->ListenedEvents.contains(#NAME);                                                      \
  }                                                                                                \
  void qKivoEventLogger::listen##NAME##Event(bool listen)                                          \
  {                                                                                                \
    Q_D(qKivoEventLogger);                                                                         \
    d->listen(#NAME, listen);                                                                      \
  }

// Each use defines two methods, here listeningNodeAddedEvent() and listenNodeAddedEvent(bool),
// both looking up the text "NodeAdded".
qKivoEventLogger_listen_macro(NodeAdded);
qKivoEventLogger_listen_macro(NodeRemoved);
qKivoEventLogger_listen_macro(NewScene);
qKivoEventLogger_listen_macro(SceneClosed);
qKivoEventLogger_listen_macro(SceneAboutToBeClosed);
qKivoEventLogger_listen_macro(MetadataAdded);
qKivoEventLogger_listen_macro(ImportProgressFeedback);
qKivoEventLogger_listen_macro(SaveProgressFeedback);
qKivoEventLogger_listen_macro(SceneAboutToBeImported);
qKivoEventLogger_listen_macro(SceneImported);
qKivoEventLogger_listen_macro(SceneRestored);

//----------------------------------------------------------------------------
void qKivoEventLogger::onNodeAddedEvent(vtkObject* caller, vtkObject* call_data)
{
  Q_D(qKivoEventLogger);
  // The line is printed before the signal is emitted, so the console keeps the order of the events
  // even when a receiver sets off another one.
  d->print(QString("onNodeAddedEvent: %1").arg(nodeClassName(call_data)));
  emit this->signalNodeAddedEvent(caller, call_data);
}

//----------------------------------------------------------------------------
void qKivoEventLogger::onNodeRemovedEvent(vtkObject* caller, vtkObject* call_data)
{
  Q_D(qKivoEventLogger);
  d->print(QString("onNodeRemovedEvent: %1").arg(nodeClassName(call_data)));
  emit this->signalNodeRemovedEvent(caller, call_data);
}

// The slot of each scene event without node: the console line, then the signal.
#define qKivoEventLogger_scene_event_macro(NAME)                                                   \
  void qKivoEventLogger::on##NAME##Event()                                                         \
  {                                                                                                \
    Q_D(qKivoEventLogger);                                                                         \
    d->print(QString("qKivoEventLogger::on%1Event").arg(#NAME));                                   \
    emit this->signal##NAME##Event();                                                              \
  }

// NewScene prints "qKivoEventLogger::onNewSceneEvent" and then emits signalNewSceneEvent(); unlike
// the node slots, these pass on no caller or call data.
qKivoEventLogger_scene_event_macro(NewScene);
qKivoEventLogger_scene_event_macro(SceneClosed);
qKivoEventLogger_scene_event_macro(SceneAboutToBeClosed);
qKivoEventLogger_scene_event_macro(MetadataAdded);
qKivoEventLogger_scene_event_macro(ImportProgressFeedback);
qKivoEventLogger_scene_event_macro(SaveProgressFeedback);
qKivoEventLogger_scene_event_macro(SceneAboutToBeImported);
qKivoEventLogger_scene_event_macro(SceneImported);
qKivoEventLogger_scene_event_macro(SceneRestored);

#include "moc_qKivoEventLogger.cpp"
