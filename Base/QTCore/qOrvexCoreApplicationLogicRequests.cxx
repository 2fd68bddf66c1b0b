// Application-logic requests served by the core application: the logic's observations, the
// modified, read-data and write-data requests, invoke-event and edit-node requests (which may
// be raised on the processing thread) and the render-pause hooks.

#include "qOrvexCoreApplication.h"
#include "qOrvexCoreApplication_p.h"

#include "vtkOrvexApplicationLogic.h"
#include "vtkPersonInformation.h"

#include <QMutexLocker>
#include <QSettings>
#include <QTimer>

#include <utility>

namespace
{
/// Receives the logic's edit-node requests on the thread that raises them, so that the node
/// is held weakly before the GUI thread gets to it.
class qOrvexCoreApplicationEditNodeRelay : public QObject
{
  Q_OBJECT
public:
  qOrvexCoreApplicationEditNodeRelay(qOrvexCoreApplication& application,
                                     qOrvexCoreApplicationPrivate& d)
    : QObject(&application)
    , Application(application)
    , D(d)
  {
  }

public Q_SLOTS:
  void onEditNodeRequested(vtkObject* caller, void* callData, unsigned long event)
  {
    QSharedPointer<qOrvexRequestTarget> callerTarget = qOrvexRequestTarget::hold(caller);
    QSharedPointer<qOrvexRequestTarget> nodeTarget =
      qOrvexRequestTarget::hold(static_cast<vtkObject*>(callData));
    qOrvexCoreApplicationPrivate* d = &this->D;
    // The functor owns the only references, so the weak pointers end on the GUI thread.
    QMetaObject::invokeMethod(
      &this->Application,
      [d, callerTarget = std::move(callerTarget), nodeTarget = std::move(nodeTarget), event]()
      { d->serveEditNode(*callerTarget, *nodeTarget, event); },
      Qt::AutoConnection);
  }

private:
  qOrvexCoreApplication& Application;
  qOrvexCoreApplicationPrivate& D;
};
} // namespace

QSharedPointer<qOrvexRequestTarget> qOrvexRequestTarget::hold(void* object)
{
  return QSharedPointer<qOrvexRequestTarget>(new qOrvexRequestTarget(object));
}

qOrvexRequestTarget::qOrvexRequestTarget(void* object)
  : Address(object)
  , Object(static_cast<vtkObject*>(object))
{
}

void qOrvexCoreApplicationPrivate::observeApplicationLogic()
{
  Q_Q(qOrvexCoreApplication);
  // Requests 1001 and 1103 may be raised on the processing thread and are taken up there at
  // once; the others reach the GUI thread through queued deliveries.
  q->qvtkConnect(this->AppLogic, vtkCommand::ModifiedEvent,
                 SLOT(onOrvexApplicationLogicModified()));
  q->qvtkConnect(this->AppLogic, vtkKivoApplicationLogic::RequestInvokeEvent,
                 SLOT(requestInvokeEvent(vtkObject*, void*)), 0.0, Qt::DirectConnection);
  for (unsigned long event : { vtkKivoApplicationLogic::RequestModifiedEvent,
                               vtkKivoApplicationLogic::RequestReadDataEvent,
                               vtkKivoApplicationLogic::RequestWriteDataEvent })
  {
    q->qvtkConnect(this->AppLogic, event,
                   SLOT(onOrvexApplicationLogicRequest(vtkObject*, void*, unsigned long)));
  }
  q->qvtkConnect(this->AppLogic, vtkKivoApplicationLogic::PauseRenderEvent, SLOT(pauseRender()));
  q->qvtkConnect(this->AppLogic, vtkKivoApplicationLogic::ResumeRenderEvent, SLOT(resumeRender()));
  auto* editNodeRelay = new qOrvexCoreApplicationEditNodeRelay(*q, *this);
  q->qvtkObserver()->addConnection(
    this->AppLogic, vtkKivoApplicationLogic::EditNodeEvent, editNodeRelay,
    SLOT(onEditNodeRequested(vtkObject*, void*, unsigned long)), 0.0, Qt::DirectConnection);
  if (vtkPersonInformation* userInformation = this->AppLogic->GetUserInformation())
  {
    q->qvtkConnect(userInformation, vtkCommand::ModifiedEvent, SLOT(onUserInformationModified()));
  }
  QObject::connect(q, SIGNAL(invokeEventRequested(uint, void*, ulong, void*)), q,
                   SLOT(scheduleInvokeEvent(uint, void*, ulong, void*)));
}

QSharedPointer<qOrvexRequestTarget> qOrvexCoreApplicationPrivate::takeRequestedInvokeTarget(
  void* caller)
{
  {
    QMutexLocker locker(&this->RequestedInvokeTargetsMutex);
    for (int i = 0; i < this->RequestedInvokeTargets.size(); ++i)
    {
      if (this->RequestedInvokeTargets.at(i)->Address == caller)
      {
        return this->RequestedInvokeTargets.takeAt(i);
      }
    }
  }
  // Scheduled directly on the GUI thread: the target is alive now.
  return qOrvexRequestTarget::hold(caller);
}

void qOrvexCoreApplicationPrivate::serveEditNode(const qOrvexRequestTarget& caller,
                                                 const qOrvexRequestTarget& node,
                                                 unsigned long event)
{
  Q_Q(qOrvexCoreApplication);
  if (node.Address && !node.Object)
  {
    // The node was deleted while the request waited for the GUI thread.
    return;
  }
  q->editNode(caller.Object, node.Object.GetPointer(), event);
}

void qOrvexCoreApplication::setRenderPaused(bool pause)
{
  Q_UNUSED(pause);
}

void qOrvexCoreApplication::pauseRender() {}

void qOrvexCoreApplication::resumeRender() {}

void qOrvexCoreApplication::onOrvexApplicationLogicModified() {}

void qOrvexCoreApplication::onUserInformationModified()
{
  Q_D(qOrvexCoreApplication);
  vtkPersonInformation* userInformation = d->AppLogic ? d->AppLogic->GetUserInformation() : nullptr;
  if (!userInformation)
  {
    return;
  }
  this->userSettings()->setValue("UserInformation",
                                 QString::fromStdString(userInformation->GetAsString()));
}

void qOrvexCoreApplication::editNode(vtkObject* caller, void* callData, unsigned long event)
{
  Q_UNUSED(caller);
  Q_UNUSED(callData);
  Q_UNUSED(event);
}

void qOrvexCoreApplication::onOrvexApplicationLogicRequest(vtkObject* caller, void* callData,
                                                           unsigned long event)
{
  Q_UNUSED(caller);
  const char* slot = nullptr;
  switch (event)
  {
    case vtkKivoApplicationLogic::RequestModifiedEvent:
      slot = SLOT(processAppLogicModified());
      break;
    case vtkKivoApplicationLogic::RequestReadDataEvent:
      slot = SLOT(processAppLogicReadData());
      break;
    case vtkKivoApplicationLogic::RequestWriteDataEvent:
      slot = SLOT(processAppLogicWriteData());
      break;
    default:
      return;
  }
  const auto* request = static_cast<vtkKivoApplicationLogic::ProcessingRequest*>(callData);
  QTimer::singleShot(request ? request->Delay : 0, this, slot);
}

void qOrvexCoreApplication::processAppLogicModified()
{
  Q_D(qOrvexCoreApplication);
  if (d->AppLogic)
  {
    d->AppLogic->ProcessModified();
  }
}

void qOrvexCoreApplication::processAppLogicReadData()
{
  Q_D(qOrvexCoreApplication);
  if (d->AppLogic)
  {
    d->AppLogic->ProcessReadData();
  }
}

void qOrvexCoreApplication::processAppLogicWriteData()
{
  Q_D(qOrvexCoreApplication);
  if (d->AppLogic)
  {
    d->AppLogic->ProcessWriteData();
  }
}

void qOrvexCoreApplication::requestInvokeEvent(vtkObject* caller, void* callData)
{
  Q_UNUSED(caller);
  Q_D(qOrvexCoreApplication);
  // Runs on the thread that raised the request; the record may not outlive this call. The
  // target may be deleted before the GUI thread schedules the event, so it is held weakly
  // from here on.
  const auto* request = static_cast<vtkKivoApplicationLogic::InvokeEventRequest*>(callData);
  if (!request)
  {
    return;
  }
  {
    QMutexLocker locker(&d->RequestedInvokeTargetsMutex);
    d->RequestedInvokeTargets.append(qOrvexRequestTarget::hold(request->Caller));
  }
  emit this->invokeEventRequested(request->Delay, request->Caller, request->EventId,
                                  request->CallData);
}

void qOrvexCoreApplication::scheduleInvokeEvent(unsigned int delay, void* caller,
                                                unsigned long event, void* callData)
{
  Q_D(qOrvexCoreApplication);
  QTimer* timer = new QTimer(this);
  timer->setSingleShot(true);
  timer->setProperty("caller", QVariant::fromValue(caller));
  timer->setProperty("eventID", QVariant::fromValue(event));
  timer->setProperty("callData", QVariant::fromValue(callData));
  d->InvokeEventTargets.insert(timer, d->takeRequestedInvokeTarget(caller));
  QObject::connect(timer, SIGNAL(timeout()), this, SLOT(invokeEvent()));
  timer->start(static_cast<int>(delay));
}

void qOrvexCoreApplication::invokeEvent()
{
  Q_D(qOrvexCoreApplication);
  QTimer* timer = qobject_cast<QTimer*>(this->sender());
  if (!timer || !d->InvokeEventTargets.contains(timer))
  {
    return;
  }
  const QSharedPointer<qOrvexRequestTarget> target = d->InvokeEventTargets.take(timer);
  if (target && target->Object)
  {
    target->Object->InvokeEvent(timer->property("eventID").value<unsigned long>(),
                                timer->property("callData").value<void*>());
  }
  timer->deleteLater();
}

#include "qOrvexCoreApplicationLogicRequests.moc"
