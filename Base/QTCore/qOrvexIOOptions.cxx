/*
 * Keeps the property map of an options widget and judges validity from it. The stored flag is a
 * snapshot taken by updateValid, whereas the base isValid looks at the map on each call.
 */
#include "qOrvexIOOptions.h"
#include "qOrvexIOOptions_p.h"

qOrvexIOOptionsPrivate::~qOrvexIOOptionsPrivate() = default;

qOrvexIOOptions::qOrvexIOOptions()
  : d_ptr(new qOrvexIOOptionsPrivate)
{
}

qOrvexIOOptions::qOrvexIOOptions(qOrvexIOOptionsPrivate* pimpl)
  : d_ptr(pimpl)
{
}

qOrvexIOOptions::~qOrvexIOOptions() = default;

bool qOrvexIOOptions::isValid() const
{
  Q_D(const qOrvexIOOptions);
  return !d->Properties.isEmpty();
}

void qOrvexIOOptions::updateValid()
{
  Q_D(qOrvexIOOptions);
  // Goes through the virtual isValid, so a subclass's own rule decides the flag.
  d->Valid = this->isValid();
}

const qOrvexIO::IOProperties& qOrvexIOOptions::properties() const
{
  Q_D(const qOrvexIOOptions);
  return d->Properties;
}
