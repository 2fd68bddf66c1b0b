/*
 * Supplies the writer defaults: no object is accepted and nothing is written until a subclass
 * overrides canWriteObject and write. The IDs of the written nodes sit in the private object,
 * where write empties them and setWrittenNodes replaces them.
 */
#include "qOrvexFileWriter.h"
#include "qOrvexIO_p.h"

qOrvexFileWriter::qOrvexFileWriter(QObject* parent)
  : qOrvexFileWriter(new qOrvexFileWriterPrivate, parent)
{
}

qOrvexFileWriter::qOrvexFileWriter(qOrvexFileWriterPrivate* pimpl, QObject* parent)
  : Superclass(pimpl, parent)
{
}

qOrvexFileWriter::~qOrvexFileWriter() = default;

bool qOrvexFileWriter::canWriteObject(vtkObject* object) const
{
  Q_UNUSED(object);
  return false;
}

double qOrvexFileWriter::canWriteObjectConfidence(vtkObject* object) const
{
  // Follows the virtual canWriteObject, so overriding that alone gives 0.5 for accepted objects.
  return this->canWriteObject(object) ? 0.5 : 0.0;
}

bool qOrvexFileWriter::write(const qOrvexIO::IOProperties& properties)
{
  Q_UNUSED(properties);
  Q_D(qOrvexFileWriter);
  d->WrittenNodes.clear();
  return false;
}

QStringList qOrvexFileWriter::writtenNodes() const
{
  Q_D(const qOrvexFileWriter);
  return d->WrittenNodes;
}

void qOrvexFileWriter::setWrittenNodes(const QStringList& nodes)
{
  Q_D(qOrvexFileWriter);
  d->WrittenNodes = nodes;
}

#include "moc_qOrvexFileWriter.cpp"
