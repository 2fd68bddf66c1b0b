#include "ctkDICOMDatabase.h"

#include <QFileInfo>

class ctkDICOMDatabasePrivate
{
public:
  QString DatabaseFileName;
};

ctkDICOMDatabase::ctkDICOMDatabase(QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkDICOMDatabasePrivate)
{
}

ctkDICOMDatabase::~ctkDICOMDatabase()
{
  this->closeDatabase();
}

bool ctkDICOMDatabase::isOpen() const
{
  Q_D(const ctkDICOMDatabase);
  return !d->DatabaseFileName.isEmpty();
}

QString ctkDICOMDatabase::databaseFilename() const
{
  Q_D(const ctkDICOMDatabase);
  return d->DatabaseFileName;
}

QString ctkDICOMDatabase::databaseDirectory() const
{
  Q_D(const ctkDICOMDatabase);
  return d->DatabaseFileName.isEmpty() ? QString() : QFileInfo(d->DatabaseFileName).absolutePath();
}

void ctkDICOMDatabase::closeDatabase()
{
  Q_D(ctkDICOMDatabase);
  d->DatabaseFileName.clear();
}

#include "moc_ctkDICOMDatabase.cpp"
