/*
 * Keeps one factory in a function-local static that instance() fills with a default on first need
 * and setInstance() replaces, while createConnection() is the virtual step a subclass overrides.
 */
#include "ctkVTKConnectionFactory.h"
#include "ctkVTKConnection.h"
#include "ctkVTKObjectEventsObserver.h"

#include <QDebug>

#include <memory>

namespace
{
std::unique_ptr<ctkVTKConnectionFactory>& installedFactory()
{
  static std::unique_ptr<ctkVTKConnectionFactory> factory;
  return factory;
}
} // namespace

ctkVTKConnectionFactory::ctkVTKConnectionFactory() = default;

ctkVTKConnectionFactory::~ctkVTKConnectionFactory() = default;

ctkVTKConnectionFactory* ctkVTKConnectionFactory::instance()
{
  std::unique_ptr<ctkVTKConnectionFactory>& factory = installedFactory();
  if (!factory)
  {
    factory.reset(new ctkVTKConnectionFactory);
  }
  return factory.get();
}

void ctkVTKConnectionFactory::setInstance(ctkVTKConnectionFactory* newInstance)
{
  if (!newInstance)
  {
    qWarning() << Q_FUNC_INFO << "failed: a connection factory is needed";
    return;
  }
  std::unique_ptr<ctkVTKConnectionFactory>& factory = installedFactory();
  // Resetting a unique_ptr to the pointer it already holds would delete the factory and keep a
  // dangling pointer, so reinstalling the same one does nothing.
  if (factory.get() != newInstance)
  {
    factory.reset(newInstance);
  }
}

ctkVTKConnection* ctkVTKConnectionFactory::createConnection(
  ctkVTKObjectEventsObserver* parent) const
{
  return new ctkVTKConnection(parent);
}
