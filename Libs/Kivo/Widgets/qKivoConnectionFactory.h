#ifndef qKivoConnectionFactory_h
#define qKivoConnectionFactory_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKConnectionFactory.h>

/// Makes event-broker connections: once installed with
/// ctkVTKConnectionFactory::setInstance(), every VTK observation that a Qt
/// object makes through the CTK connection mechanism is registered with the
/// scene library's event broker instead of the VTK object.
class QKIVOWIDGETS_EXPORT qKivoConnectionFactory : public ctkVTKConnectionFactory
{
public:
  /// A new qKivoEventBrokerConnection owned by \a parent.
  ctkVTKConnection* createConnection(ctkVTKObjectEventsObserver* parent) const override;
  ~qKivoConnectionFactory() override;
};

#endif
