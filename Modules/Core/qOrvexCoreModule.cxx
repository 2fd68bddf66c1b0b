/*
 * Gives core modules a base with an empty set-up. The destructor is defined here because
 * QScopedPointer needs the complete private class.
 */
#include "qOrvexCoreModule.h"

class qOrvexCoreModulePrivate
{
};

qOrvexCoreModule::qOrvexCoreModule(QObject* parent)
  : Superclass(parent)
  , CoreModulePrivate(new qOrvexCoreModulePrivate)
{
}

qOrvexCoreModule::~qOrvexCoreModule() = default;

void qOrvexCoreModule::setup() {}

#include "moc_qOrvexCoreModule.cpp"
