#ifndef ctkVTKConnectionFactory_h
#define ctkVTKConnectionFactory_h

#include "CTKVTKCoreExport.h"

class ctkVTKConnection;
class ctkVTKObjectEventsObserver;

/// Makes the connections of every events observer in the process. Installing
/// a subclass routes all later connections through it (for example through
/// an event broker); the installed factory is owned here.
class CTKVTKCORE_EXPORT ctkVTKConnectionFactory
{
public:
  ctkVTKConnectionFactory();
  virtual ~ctkVTKConnectionFactory();

  /// The installed factory; a default one until another is installed.
  static ctkVTKConnectionFactory* instance();
  /// Installs \a newInstance and deletes the previous factory; null is refused.
  static void setInstance(ctkVTKConnectionFactory* newInstance);

  /// A new connection whose Qt parent is \a parent.
  virtual ctkVTKConnection* createConnection(ctkVTKObjectEventsObserver* parent) const;

private:
  ctkVTKConnectionFactory(const ctkVTKConnectionFactory&) = delete;
  ctkVTKConnectionFactory& operator=(const ctkVTKConnectionFactory&) = delete;
};

#endif
