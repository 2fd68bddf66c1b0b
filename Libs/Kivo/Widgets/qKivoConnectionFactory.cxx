/*
 * Creates a new qKivoEventBrokerConnection for each request, with the observer as its parent, and
 * returns it as the general CTK connection type.
 */
#include "qKivoConnectionFactory.h"
#include "qKivoEventBrokerConnection.h"

#include <ctkVTKObjectEventsObserver.h>

//----------------------------------------------------------------------------
ctkVTKConnection* qKivoConnectionFactory::createConnection(ctkVTKObjectEventsObserver* parent) const
{
  return new qKivoEventBrokerConnection(parent);
}

//----------------------------------------------------------------------------
qKivoConnectionFactory::~qKivoConnectionFactory() = default;
