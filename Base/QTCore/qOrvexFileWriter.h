#ifndef qOrvexFileWriter_h
#define qOrvexFileWriter_h

#include "qOrvexIO.h"

#include <QStringList>

class qOrvexFileWriterPrivate;
class vtkObject;

/// Base of the file writers: a writer says which scene objects (nodes, or the scene itself
/// for scene writers) it can write, offers name filters for them and writes the object named
/// by the properties.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexFileWriter : public qOrvexIO
{
  Q_OBJECT

public:
  typedef qOrvexIO Superclass;
  explicit qOrvexFileWriter(QObject* parent = nullptr);
  ~qOrvexFileWriter() override;

  /// Default: false.
  virtual bool canWriteObject(vtkObject* object) const;
  /// Default: 0.5 when `canWriteObject` is true, else 0.
  virtual double canWriteObjectConfidence(vtkObject* object) const;

  /// Name filters offered for the object: a description followed by patterns in parentheses;
  /// a pattern may leave out the leading asterisk ("Volume (.nrrd)"). A filter holding "*.*"
  /// or "(*)" accepts any file name.
  virtual QStringList extensions(vtkObject* object) const = 0;

  /// Writes the node "nodeID" (or the scene) into "fileName". The base clears the written
  /// nodes and returns false.
  virtual bool write(const qOrvexIO::IOProperties& properties);

  /// IDs of the nodes written by the last write.
  virtual QStringList writtenNodes() const;
  virtual void setWrittenNodes(const QStringList& nodes);

protected:
  qOrvexFileWriter(qOrvexFileWriterPrivate* pimpl, QObject* parent);

private:
  Q_DECLARE_PRIVATE(qOrvexFileWriter);
  Q_DISABLE_COPY(qOrvexFileWriter);
};

#endif
