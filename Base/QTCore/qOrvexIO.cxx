/*
 * Builds the state that readers and writers share: the private object with its message collection,
 * and the registration of the two IO types with Qt's meta-type system. The public constructor
 * delegates to the protected one, which takes ownership of the private object it is given.
 */
#include "qOrvexIO.h"
#include "qOrvexIO_p.h"

#include "vtkKivoMessageCollection.h"

#include <QMetaType>

qOrvexIOPrivate::qOrvexIOPrivate()
  : UserMessages(vtkSmartPointer<vtkKivoMessageCollection>::New())
{
}

qOrvexIOPrivate::~qOrvexIOPrivate() = default;

namespace
{
void registerIOMetaTypes()
{
  // The two IO types travel in signals, invokable methods and through Python under these names.
  qRegisterMetaType<qOrvexIO::IOFileType>("qOrvexIO::IOFileType");
  qRegisterMetaType<qOrvexIO::IOProperties>("qOrvexIO::IOProperties");
}
} // namespace

qOrvexIO::qOrvexIO(QObject* parent)
  : qOrvexIO(new qOrvexIOPrivate, parent)
{
}

qOrvexIO::qOrvexIO(qOrvexIOPrivate* pimpl, QObject* parent)
  : QObject(parent)
  , d_ptr(pimpl)
{
  Q_D(qOrvexIO);
  // The private object is created without knowing its owner, so the back pointer is set here.
  d->q_ptr = this;
  registerIOMetaTypes();
}

qOrvexIO::~qOrvexIO() = default;

qOrvexIOOptions* qOrvexIO::options() const
{
  return nullptr;
}

vtkKivoMessageCollection* qOrvexIO::userMessages() const
{
  Q_D(const qOrvexIO);
  return d->UserMessages;
}

#include "moc_qOrvexIO.cpp"
