/*
 * Passes the constructor arguments on to QSettings, which does all the storing and reading.
 */
#include "ctkSettings.h"

ctkSettings::ctkSettings(QObject* parent)
  : QSettings(parent)
{
}

ctkSettings::ctkSettings(const QString& fileName, QSettings::Format format, QObject* parent)
  : QSettings(fileName, format, parent)
{
}

ctkSettings::~ctkSettings() = default;

#include "moc_ctkSettings.cpp"
