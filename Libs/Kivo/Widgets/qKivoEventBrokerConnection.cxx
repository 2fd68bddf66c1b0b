/*
 * Redirects the two virtual hooks through which a CTK connection starts and stops observing, so
 * that the event broker makes and ends the observation. Both hooks pass the same key: subject,
 * event, null observer and callback.
 */
#include "qKivoEventBrokerConnection.h"

#include <vtkCallbackCommand.h>
#include <vtkEventBroker.h>

//----------------------------------------------------------------------------
qKivoEventBrokerConnection::qKivoEventBrokerConnection(QObject* parent)
  : ctkVTKConnection(parent)
{
}

//----------------------------------------------------------------------------
qKivoEventBrokerConnection::~qKivoEventBrokerConnection()
{
  // The base destructor would only reach the base removeObserver(): end the
  // observation here, while this is still an event-broker connection.
  this->disconnect();
}

//----------------------------------------------------------------------------
void qKivoEventBrokerConnection::addObserver(vtkObject* caller, unsigned long vtkEvent,
                                             vtkCallbackCommand* callback, float priority)
{
  vtkEventBroker::GetInstance()->AddObservation(caller, vtkEvent, nullptr, callback, priority);
}

//----------------------------------------------------------------------------
void qKivoEventBrokerConnection::removeObserver(vtkObject* caller, unsigned long vtkEvent,
                                                vtkCallbackCommand* callback)
{
  // The callback is what singles out this connection: a null observer does not narrow the match,
  // and other connections may observe the same object and event.
  vtkEventBroker::GetInstance()->RemoveObservations(caller, vtkEvent, nullptr, callback);
}

#include "moc_qKivoEventBrokerConnection.cpp"
