#ifndef qOrvexFileReader_h
#define qOrvexFileReader_h

#include "qOrvexIO.h"

#include <QFileInfo>
#include <QStringList>

class qOrvexFileReaderPrivate;

/// Base of the file readers. By default a reader offers itself for a readable regular file
/// that matches one of its name filters (`extensions`, "*.*" unless overridden), with a
/// confidence that grows with the length of the matched pattern.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexFileReader : public qOrvexIO
{
  Q_OBJECT

public:
  typedef qOrvexIO Superclass;
  explicit qOrvexFileReader(QObject* parent = nullptr);
  ~qOrvexFileReader() override;

  /// Name filters: a description followed by wildcard patterns in parentheses, for example
  /// "Volume (*.nrrd *.nhdr)". Default: "*.*".
  Q_INVOKABLE virtual QStringList extensions() const;

  /// True when `supportedNameFilters(file)` is not empty.
  Q_INVOKABLE virtual bool canLoadFile(const QString& file) const;

  /// 0 when the file cannot be loaded, else 0.5 + 0.01 x the length of the longest matched
  /// pattern without its asterisks ("*.nrrd" gives 0.55).
  Q_INVOKABLE virtual double canLoadFileConfidence(const QString& file) const;

  /// Reads the file named by "fileName" into the scene. The base clears the loaded nodes and
  /// returns false.
  Q_INVOKABLE virtual bool load(const qOrvexIO::IOProperties& properties);

  /// IDs of the nodes created by the last load.
  Q_INVOKABLE virtual QStringList loadedNodes() const;

  /// Claims a group of files of a folder listing that form one data set: removes them from
  /// \a fileInfoList, sets the file to load and its properties, and returns true. The base
  /// claims nothing.
  Q_INVOKABLE virtual bool examineFileInfoList(QFileInfoList& fileInfoList,
                                               QFileInfo& archetypeFileInfo,
                                               qOrvexIO::IOProperties& ioProperties) const;

  virtual void setLoadedNodes(const QStringList& nodes);

  /// The name filters that match the file (each once, in order). A missing, unreadable or
  /// non-regular file, or one whose suffix holds a tilde ("scan.nrrd~"), matches none. When
  /// \a longestExtensionMatchPtr is given it receives the length of the longest matched
  /// pattern with its asterisks removed (0 without a match).
  Q_INVOKABLE QStringList supportedNameFilters(const QString& fileName,
                                               int* longestExtensionMatchPtr = nullptr) const;

protected:
  qOrvexFileReader(qOrvexFileReaderPrivate* pimpl, QObject* parent);

private:
  Q_DECLARE_PRIVATE(qOrvexFileReader);
  Q_DISABLE_COPY(qOrvexFileReader);
};

#endif
