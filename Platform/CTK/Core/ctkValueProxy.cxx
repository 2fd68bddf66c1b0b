/*
 * Supplies construction and destruction only; subclasses implement the two conversions.
 */
#include "ctkValueProxy.h"

ctkValueProxy::ctkValueProxy(QObject* parent)
  : QObject(parent)
{
}

ctkValueProxy::~ctkValueProxy() = default;

#include "moc_ctkValueProxy.cpp"
