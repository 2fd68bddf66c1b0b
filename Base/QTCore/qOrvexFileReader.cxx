/*
 * Decides whether a reader can take a file, and how strongly, by matching the file's absolute path
 * against the wildcard patterns of the reader's name filters. The default canLoadFile and
 * canLoadFileConfidence both rest on supportedNameFilters, so a subclass that overrides just
 * extensions changes all three answers. The IDs of the loaded nodes live in the private object,
 * where load empties them and setLoadedNodes replaces them.
 */
#include "qOrvexFileReader.h"
#include "qOrvexIO_p.h"

#include "ctkUtils.h"

#include <QRegExp>

qOrvexFileReader::qOrvexFileReader(QObject* parent)
  : qOrvexFileReader(new qOrvexFileReaderPrivate, parent)
{
}

qOrvexFileReader::qOrvexFileReader(qOrvexFileReaderPrivate* pimpl, QObject* parent)
  : Superclass(pimpl, parent)
{
}

qOrvexFileReader::~qOrvexFileReader() = default;

QStringList qOrvexFileReader::extensions() const
{
  return QStringList() << "*.*";
}

bool qOrvexFileReader::canLoadFile(const QString& file) const
{
  return !this->supportedNameFilters(file).isEmpty();
}

double qOrvexFileReader::canLoadFileConfidence(const QString& file) const
{
  // Asking the virtual canLoadFile first lets a stricter test in a subclass force 0. A subclass
  // that accepts a file none of its filters match gets 0.5.
  if (!this->canLoadFile(file))
  {
    return 0.0;
  }
  int longestMatch = 0;
  this->supportedNameFilters(file, &longestMatch);
  // "*.nii.gz" counts 7 characters and gives 0.57, so it outranks "*.gz" with 3 and 0.53.
  return 0.5 + 0.01 * longestMatch;
}

bool qOrvexFileReader::load(const qOrvexIO::IOProperties& properties)
{
  Q_UNUSED(properties);
  Q_D(qOrvexFileReader);
  // Emptied even though nothing is read, so that loadedNodes does not report the nodes of an
  // earlier load.
  d->LoadedNodes.clear();
  return false;
}

QStringList qOrvexFileReader::loadedNodes() const
{
  Q_D(const qOrvexFileReader);
  return d->LoadedNodes;
}

bool qOrvexFileReader::examineFileInfoList(QFileInfoList& fileInfoList,
                                           QFileInfo& archetypeFileInfo,
                                           qOrvexIO::IOProperties& ioProperties) const
{
  Q_UNUSED(fileInfoList);
  Q_UNUSED(archetypeFileInfo);
  Q_UNUSED(ioProperties);
  return false;
}

void qOrvexFileReader::setLoadedNodes(const QStringList& nodes)
{
  Q_D(qOrvexFileReader);
  d->LoadedNodes = nodes;
}

QStringList qOrvexFileReader::supportedNameFilters(const QString& fileName,
                                                   int* longestExtensionMatchPtr) const
{
  // Reset before the early returns, so that a rejected file reports 0 and not what the caller's
  // variable held before.
  if (longestExtensionMatchPtr)
  {
    *longestExtensionMatchPtr = 0;
  }
  QStringList matchingNameFilters;
  const QFileInfo file(fileName);
  if (!file.isFile() || !file.isReadable())
  {
    return matchingNameFilters;
  }
  // Backup copies left by editors ("scan.nrrd~") are not data files.
  if (file.suffix().contains('~'))
  {
    return matchingNameFilters;
  }
  const QString absolutePath = file.absoluteFilePath();
  for (const QString& nameFilter : this->extensions())
  {
    for (const QString& pattern : ctk::nameFilterToExtensions(nameFilter))
    {
      // The pattern must match the whole path (its asterisks span folders too), so "*.nii"
      // does not accept "brain.nii.gz".
      QRegExp expression(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
      if (!expression.exactMatch(absolutePath))
      {
        continue;
      }
      matchingNameFilters << nameFilter;
      const int length = QString(pattern).remove('*').size();
      if (longestExtensionMatchPtr && length > *longestExtensionMatchPtr)
      {
        *longestExtensionMatchPtr = length;
      }
    }
  }
  // A filter is added once per matching pattern: "Volume (*.nrrd *.seq.nrrd)" would appear twice
  // for "a.seq.nrrd".
  matchingNameFilters.removeDuplicates();
  return matchingNameFilters;
}

#include "moc_qOrvexFileReader.cpp"
