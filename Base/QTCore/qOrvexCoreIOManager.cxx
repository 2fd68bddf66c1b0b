/*
 * Picks, among the registered readers and writers, the ones that load, save or export the nodes of
 * a scene, and answers questions about file types, descriptions and extensions. Objects enter
 * through registerIO and stay in two lists in registration order, from which readers and writers
 * are chosen by type, confidence, description or extension. loadNodes and saveNodes try the
 * candidates until one succeeds; the scene and single-file functions build a property map and end
 * in one of these two. exportNodes prepares copies in a temporary scene and hands them to
 * saveNodes. Outcomes go to the return value, the optional message collection and the signals.
 */
#include "qOrvexCoreIOManager.h"

#include "qOrvexCoreApplication.h"
#include "qOrvexFileReader.h"
#include "qOrvexFileWriter.h"

#include "ctkUtils.h"

#include "vtkDataFileFormatHelper.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoMessageCollection.h"
#include "vtkKivoScene.h"
#include "vtkKivoSceneViewNode.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoTransformableNode.h"

#include <vtkCollection.h>
#include <vtkCommand.h>
#include <vtkGeneralTransform.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>

#include <QDebug>
#include <QDir>
#include <QElapsedTimer>
#include <QMetaType>

#include <algorithm>
#include <cstring>
#include <vector>

namespace
{
// Used by loadScene and saveScene, and the one type for which saveNodes accepts a write that
// reports no nodes.
const char* const SceneFileType = "SceneFile";
// Answer of the type lookups when no reader or writer fits. Passing it on to loadNodes or
// saveNodes is allowed: they look for objects registered under this type and fail when there are
// none.
const char* const NoFileType = "NoFile";

/// Objects with their confidence, best first; equal confidences keep their order.
template<class T>
QList<T*> byConfidence(QList<QPair<double, T*>> candidates)
{
  // A stable sort lets the registration order decide between equals: A 0.5, B 0.9, C 0.5 comes out
  // as B, A, C.
  std::stable_sort(candidates.begin(), candidates.end(),
                   [](const QPair<double, T*>& a, const QPair<double, T*>& b)
                   { return a.first > b.first; });
  QList<T*> sorted;
  for (const auto& candidate : candidates)
  {
    sorted << candidate.second;
  }
  return sorted;
}

// A null collection is accepted and drops the text, so callers can report errors without testing
// whether anybody listens.
void addError(vtkKivoMessageCollection* userMessages, const QString& text)
{
  if (userMessages)
  {
    userMessages->AddMessage(vtkCommand::ErrorEvent, text.toStdString());
  }
}

void addWarning(vtkKivoMessageCollection* userMessages, const QString& text)
{
  if (userMessages)
  {
    userMessages->AddMessage(vtkCommand::WarningEvent, text.toStdString());
  }
}

/// Whether the value can be read as a string: a string, or what Qt converts to one.
bool isStringValue(const QVariant& value)
{
  // A missing key gives an invalid value and fails here. The test looks at the type and not at the
  // content: an empty string passes, and so does the number 5, which reads as "5". Callers that
  // need a non-empty string must check that themselves, as saveNodes does for the file name.
  return value.isValid() && value.canConvert<QString>();
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexCoreIOManagerPrivate
{
  Q_DECLARE_PUBLIC(qOrvexCoreIOManager);

protected:
  qOrvexCoreIOManager* const q_ptr;

public:
  explicit qOrvexCoreIOManagerPrivate(qOrvexCoreIOManager& object)
    : q_ptr(&object)
  {
  }

  /// The application's scene; null without a core application.
  vtkKivoScene* currentScene() const;
  /// The readers that accept the file, best first.
  QList<qOrvexFileReader*> fileReaders(const QString& fileName) const;
  /// The writers of the object with a positive confidence, best first.
  QList<qOrvexFileWriter*> fileWriters(vtkObject* object) const;
  /// The writers of the type whose name filters match "fileName": specific filters first,
  /// then those matching only through a catch-all filter.
  QList<qOrvexFileWriter*> writers(const qOrvexIO::IOFileType& fileType,
                                   const qOrvexIO::IOProperties& parameters,
                                   vtkKivoScene* scene) const;
  /// Extensions of the write or read formats of the scene's storage node classes.
  QStringList storageFileExtensions(bool writable) const;

  // Both lists are filled only by registerIO and hold plain pointers; the objects belong to the
  // manager through their QObject parent. The order of registration matters, since it settles ties
  // and the order in which loadNodes and saveNodes try candidates.
  QList<qOrvexFileReader*> Readers;
  QList<qOrvexFileWriter*> Writers;
  // Only stored and handed back here; saveScene does not consult it. Empty until
  // setDefaultSceneFileType is called.
  QString DefaultSceneFileType;
};

// Asked for anew at each use and never kept, so a change of the application's scene takes effect
// with the next call. Callers must handle null.
vtkKivoScene* qOrvexCoreIOManagerPrivate::currentScene() const
{
  qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  return app ? app->kivoScene() : nullptr;
}

QList<qOrvexFileReader*> qOrvexCoreIOManagerPrivate::fileReaders(const QString& fileName) const
{
  QList<QPair<double, qOrvexFileReader*>> candidates;
  for (qOrvexFileReader* reader : this->Readers)
  {
    const double confidence = reader->canLoadFileConfidence(fileName);
    // Zero or less means the reader refuses the file; such readers are left out rather than sorted
    // last.
    if (confidence > 0.0)
    {
      candidates << qMakePair(confidence, reader);
    }
  }
  return byConfidence(candidates);
}

// The object goes to each writer as it is, null included, so the writer's own confidence decides
// whether it takes part.
QList<qOrvexFileWriter*> qOrvexCoreIOManagerPrivate::fileWriters(vtkObject* object) const
{
  QList<QPair<double, qOrvexFileWriter*>> candidates;
  for (qOrvexFileWriter* writer : this->Writers)
  {
    const double confidence = writer->canWriteObjectConfidence(object);
    if (confidence > 0.0)
    {
      candidates << qMakePair(confidence, writer);
    }
  }
  return byConfidence(candidates);
}

QList<qOrvexFileWriter*> qOrvexCoreIOManagerPrivate::writers(
  const qOrvexIO::IOFileType& fileType, const qOrvexIO::IOProperties& parameters,
  vtkKivoScene* scene) const
{
  const QString fileName = parameters.value("fileName").toString();
  const QString nodeID = parameters.value("nodeID").toString();
  vtkKivoNode* node = nullptr;
  if (!nodeID.isEmpty())
  {
    // A node kept only by a scene view is written like any other.
    node = qOrvexCoreIOManager::nodeByID(nodeID.toUtf8().constData(), scene);
    // An unknown node only causes a warning. The search goes on with a null node, and each writer
    // decides which extensions it offers for that.
    if (!node)
    {
      qWarning() << Q_FUNC_INFO << "warning: Unable to find node with ID" << nodeID
                 << "in the given scene.";
    }
  }
  // The patterns are matched against the whole path. In wildcard mode "*" also covers slashes, so
  // "*.nrrd" matches "/data/a.nrrd".
  const QString absolutePath = QFileInfo(fileName).absoluteFilePath();
  QList<qOrvexFileWriter*> matching;
  QList<qOrvexFileWriter*> catchAll;
  for (qOrvexFileWriter* writer : this->Writers)
  {
    if (writer->fileType() != fileType)
    {
      continue;
    }
    for (const QString& nameFilter : writer->extensions(node))
    {
      bool matched = false;
      for (QString pattern : ctk::nameFilterToExtensions(nameFilter))
      {
        // exactMatch must cover the path from its first character, so an extension given as
        // ".nrrd" has to become "*.nrrd" to match at all.
        if (!pattern.startsWith('*'))
        {
          pattern.prepend('*');
        }
        QRegExp expression(pattern, Qt::CaseInsensitive, QRegExp::Wildcard);
        matched = matched || expression.exactMatch(absolutePath);
      }
      if (!matched)
      {
        continue;
      }
      // One catch-all pattern makes the whole filter a catch-all: "All (*.nrrd *.*)" counts as one
      // even when the file ends in ".nrrd". This keeps writers that accept everything from being
      // tried before those that name the extension.
      if (nameFilter.contains("*.*") || nameFilter.contains("(*)"))
      {
        catchAll << writer;
      }
      else if (!matching.contains(writer))
      {
        matching << writer;
      }
    }
  }
  for (qOrvexFileWriter* writer : catchAll)
  {
    // A writer with both a specific and a catch-all filter is already in the list and keeps its
    // earlier place; one with several catch-all filters is added once.
    if (!matching.contains(writer))
    {
      matching << writer;
    }
  }
  return matching;
}

QStringList qOrvexCoreIOManagerPrivate::storageFileExtensions(bool writable) const
{
  QStringList extensions;
  vtkKivoScene* scene = this->currentScene();
  if (!scene)
  {
    qWarning() << (writable ? "allWritableFileExtensions" : "allReadableFileExtensions")
               << ": manager has no scene defined";
    return extensions;
  }
  // The registered classes are asked, not the nodes present in the scene, so the answer does not
  // depend on what is loaded.
  for (int i = 0; i < scene->GetNumberOfRegisteredNodeClasses(); ++i)
  {
    auto* storageNode = vtkKivoStorageNode::SafeDownCast(scene->GetNthRegisteredNodeClass(i));
    if (!storageNode)
    {
      continue;
    }
    // The list of formats may be null; the loop condition below then skips the class.
    vtkStringArray* formats = writable ? storageNode->GetSupportedWriteFileTypes()
                                       : storageNode->GetSupportedReadFileTypes();
    for (vtkIdType n = 0; formats && n < formats->GetNumberOfValues(); ++n)
    {
      const std::string extension =
        vtkDataFileFormatHelper::GetFileExtensionFromFormatString(formats->GetValue(n).c_str());
      if (!extension.empty())
      {
        extensions << QString::fromStdString(extension);
      }
    }
  }
  // Several storage classes can name the same extension. The first occurrence stays, so the order
  // follows the registration of the classes.
  extensions.removeDuplicates();
  return extensions;
}

//-----------------------------------------------------------------------------
qOrvexCoreIOManager::qOrvexCoreIOManager(QObject* parent)
  : QObject(parent)
  , d_ptr(new qOrvexCoreIOManagerPrivate(*this))
{
  // The signals carry IO properties; connections by name need the type's registered name.
  qRegisterMetaType<qOrvexIO::IOFileType>("qOrvexIO::IOFileType");
  qRegisterMetaType<qOrvexIO::IOProperties>("qOrvexIO::IOProperties");
}

// Defined here because the private class is a complete type only in this file.
qOrvexCoreIOManager::~qOrvexCoreIOManager() = default;

//-----------------------------------------------------------------------------
// Registration

void qOrvexCoreIOManager::registerIO(qOrvexIO* io)
{
  Q_D(qOrvexCoreIOManager);
  if (!io)
  {
    return;
  }
  // Writers are tested first, and an object goes into at most one list. One that is neither a
  // writer nor a reader is listed nowhere but is still adopted below.
  if (auto* writer = qobject_cast<qOrvexFileWriter*>(io))
  {
    d->Writers << writer;
  }
  else if (auto* reader = qobject_cast<qOrvexFileReader*>(io))
  {
    d->Readers << reader;
  }
  // From here on the manager owns the object and deletes it with itself, so callers must not
  // delete it. Each object should be registered once, since the lists are not checked for
  // duplicates.
  io->setParent(this);
}

// Refers to the live list, not a copy: registering a reader while iterating over the result
// changes the list under the loop. The overload that takes a file type returns a list of its own.
const QList<qOrvexFileReader*>& qOrvexCoreIOManager::readers() const
{
  Q_D(const qOrvexCoreIOManager);
  return d->Readers;
}

const QList<qOrvexFileWriter*>& qOrvexCoreIOManager::writers() const
{
  Q_D(const qOrvexCoreIOManager);
  return d->Writers;
}

// Matches the type exactly and keeps the registration order. loadNodes tries the readers in this
// order, so of two readers of one type the one registered first gets the file first.
QList<qOrvexFileReader*> qOrvexCoreIOManager::readers(const qOrvexIO::IOFileType& fileType) const
{
  Q_D(const qOrvexCoreIOManager);
  QList<qOrvexFileReader*> matching;
  for (qOrvexFileReader* reader : d->Readers)
  {
    if (reader->fileType() == fileType)
    {
      matching << reader;
    }
  }
  return matching;
}

QList<qOrvexFileWriter*> qOrvexCoreIOManager::writers(const qOrvexIO::IOFileType& fileType) const
{
  Q_D(const qOrvexCoreIOManager);
  QList<qOrvexFileWriter*> matching;
  for (qOrvexFileWriter* writer : d->Writers)
  {
    if (writer->fileType() == fileType)
    {
      matching << writer;
    }
  }
  return matching;
}

int qOrvexCoreIOManager::registeredFileReaderCount(const qOrvexIO::IOFileType& fileType) const
{
  return this->readers(fileType).size();
}

int qOrvexCoreIOManager::registeredFileWriterCount(const qOrvexIO::IOFileType& fileType) const
{
  return this->writers(fileType).size();
}

//-----------------------------------------------------------------------------
// Lookups

qOrvexIO::IOFileType qOrvexCoreIOManager::fileType(const QString& file) const
{
  const QStringList types = this->fileTypes(file);
  return types.isEmpty() ? QString(NoFileType) : types.first();
}

// Best reader first. A type appears once for each accepting reader, so two readers of the same
// type give it twice.
QStringList qOrvexCoreIOManager::fileTypes(const QString& file) const
{
  Q_D(const qOrvexCoreIOManager);
  QStringList types;
  for (qOrvexFileReader* reader : d->fileReaders(file))
  {
    types << reader->fileType();
  }
  return types;
}

// Goes through the same sorted readers as fileTypes, so entries at the same position in both
// results describe the same reader as long as the confidences do not change between the calls.
QStringList qOrvexCoreIOManager::fileDescriptions(const QString& file) const
{
  Q_D(const qOrvexCoreIOManager);
  QStringList descriptions;
  for (qOrvexFileReader* reader : d->fileReaders(file))
  {
    descriptions << reader->description();
  }
  return descriptions;
}

// The first reader in registration order that recognizes something in the list wins; confidence
// plays no part. The list, the archetype entry and the properties go to each reader by reference,
// so their final content is up to the readers asked. readerDescription is set only when true is
// returned.
bool qOrvexCoreIOManager::examineFileInfoList(QFileInfoList& fileInfoList,
                                              QFileInfo& archetypeEntry, QString& readerDescription,
                                              qOrvexIO::IOProperties& ioProperties) const
{
  Q_D(const qOrvexCoreIOManager);
  for (qOrvexFileReader* reader : d->Readers)
  {
    if (reader->examineFileInfoList(fileInfoList, archetypeEntry, ioProperties))
    {
      readerDescription = reader->description();
      return true;
    }
  }
  return false;
}

QStringList qOrvexCoreIOManager::fileDescriptionsByType(const qOrvexIO::IOFileType& fileType) const
{
  QStringList descriptions;
  for (qOrvexFileReader* reader : this->readers(fileType))
  {
    descriptions << reader->description();
  }
  return descriptions;
}

// The description serves as the key, compared exactly. If two readers share one, the reader
// registered first is found and the other cannot be reached this way.
qOrvexFileReader* qOrvexCoreIOManager::reader(const QString& fileDescription) const
{
  Q_D(const qOrvexCoreIOManager);
  for (qOrvexFileReader* reader : d->Readers)
  {
    if (reader->description() == fileDescription)
    {
      return reader;
    }
  }
  return nullptr;
}

qOrvexIO::IOFileType qOrvexCoreIOManager::fileTypeFromDescription(
  const QString& fileDescription) const
{
  qOrvexFileReader* reader = this->reader(fileDescription);
  return reader ? reader->fileType() : QString(NoFileType);
}

qOrvexIOOptions* qOrvexCoreIOManager::fileOptions(const QString& fileDescription) const
{
  Q_D(const qOrvexCoreIOManager);
  qOrvexFileReader* reader = this->reader(fileDescription);
  if (!reader)
  {
    return nullptr;
  }
  // The reader receives the current scene before its options are handed out, so options that look
  // at the scene see the present one and not that of an earlier call.
  reader->setKivoScene(d->currentScene());
  return reader->options();
}

QStringList qOrvexCoreIOManager::fileWriterDescriptions(const qOrvexIO::IOFileType& fileType) const
{
  QStringList descriptions;
  for (qOrvexFileWriter* writer : this->writers(fileType))
  {
    descriptions << writer->description();
  }
  return descriptions;
}

// Finds two winners in one pass: the most confident writer of all and the most confident one that
// lists the extension. With A at 0.9 listing only X and B at 0.5 listing Y, asking for Y gives B,
// while asking for an unlisted Z falls back to A. The result is null only when no writer accepts
// the object.
qOrvexFileWriter* qOrvexCoreIOManager::writer(vtkObject* object, const QString& extension) const
{
  Q_D(const qOrvexCoreIOManager);
  qOrvexFileWriter* bestWriter = nullptr;
  qOrvexFileWriter* bestMatchingWriter = nullptr;
  double bestConfidence = 0.0;
  double bestMatchingConfidence = 0.0;
  for (qOrvexFileWriter* writer : d->Writers)
  {
    const double confidence = writer->canWriteObjectConfidence(object);
    if (confidence <= 0.0)
    {
      continue;
    }
    // Strictly greater, so of equally confident writers the one registered first wins.
    if (confidence > bestConfidence)
    {
      bestConfidence = confidence;
      bestWriter = writer;
    }
    // The extension must equal an entry of the writer's list character for character; a bare
    // ".nrrd" does not match an entry "NRRD (*.nrrd)". An empty extension matches every writer.
    const bool matching = extension.isEmpty() || writer->extensions(object).contains(extension);
    if (matching && confidence > bestMatchingConfidence)
    {
      bestMatchingConfidence = confidence;
      bestMatchingWriter = writer;
    }
  }
  return bestMatchingWriter ? bestMatchingWriter : bestWriter;
}

// Because of the fallback in writer(), a type can come back even when no writer lists the
// extension.
qOrvexIO::IOFileType qOrvexCoreIOManager::fileWriterFileType(vtkObject* object,
                                                             const QString& extension) const
{
  qOrvexFileWriter* writer = this->writer(object, extension);
  return writer ? writer->fileType() : QString(NoFileType);
}

qOrvexIOOptions* qOrvexCoreIOManager::fileWriterOptions(vtkObject* object,
                                                        const QString& extension) const
{
  Q_D(const qOrvexCoreIOManager);
  qOrvexFileWriter* writer = this->writer(object, extension);
  if (!writer)
  {
    return nullptr;
  }
  writer->setKivoScene(d->currentScene());
  return writer->options();
}

// Extensions of the most confident writer come first. Removing duplicates keeps the first
// occurrence and so preserves that order.
QStringList qOrvexCoreIOManager::fileWriterExtensions(vtkObject* object) const
{
  Q_D(const qOrvexCoreIOManager);
  QStringList extensions;
  for (qOrvexFileWriter* writer : d->fileWriters(object))
  {
    extensions << writer->extensions(object);
  }
  extensions.removeDuplicates();
  return extensions;
}

QString qOrvexCoreIOManager::extractKnownExtension(const QString& fileName, vtkObject* object)
{
  QString knownExtension;
  for (const QString& nameFilter : this->fileWriterExtensions(object))
  {
    const QString extension = QString::fromStdString(
      vtkDataFileFormatHelper::GetFileExtensionFromFormatString(nameFilter.toUtf8().constData()));
    // The longest match wins: with ".gz" and ".nii.gz" both known, "a.nii.gz" gives ".nii.gz",
    // whatever the order of the filters. The comparison is case-sensitive, so "a.NRRD" does not
    // end in ".nrrd".
    if (!extension.isEmpty() && fileName.endsWith(extension) &&
        extension.size() > knownExtension.size())
    {
      knownExtension = extension;
    }
  }
  return knownExtension;
}

QString qOrvexCoreIOManager::stripKnownExtension(const QString& fileName, vtkObject* object)
{
  QString strippedName = fileName;
  QString extension = this->extractKnownExtension(strippedName, object);
  // Repeated extensions all go ("a.nrrd.nrrd" gives "a"); the longest one is found anew
  // after each removal.
  while (!extension.isEmpty())
  {
    strippedName.chop(extension.size());
    // The loop goes on only while the extension just removed is there again. "a.nii.gz.nrrd"
    // becomes "a.nii.gz" and stops. With ".nrrd" and ".seg.nrrd" known, "a.seg.nrrd.nrrd" first
    // loses ".nrrd", then the longer ".seg.nrrd", and ends as "a".
    if (!strippedName.endsWith(extension))
    {
      break;
    }
    extension = this->extractKnownExtension(strippedName, object);
  }
  return strippedName;
}

// Returns a lone dot, never an empty string, when the node is null, has no storage node or offers
// no extension. Callers must treat "." as "no extension known".
QString qOrvexCoreIOManager::completeOrvexWritableFileNameSuffix(vtkKivoStorableNode* node) const
{
  vtkKivoStorageNode* storageNode = node ? node->GetStorageNode() : nullptr;
  if (!storageNode)
  {
    qWarning() << Q_FUNC_INFO << " failed: no storage node is available";
    return QString(".");
  }
  // Null asks about the storage node's own file name; its default extension answers when that
  // name has no writable one.
  const QString extension =
    QString::fromStdString(storageNode->GetSupportedFileExtension(nullptr, false, true));
  return extension.isEmpty() ? QString(".") : extension;
}

QStringList qOrvexCoreIOManager::allWritableFileExtensions() const
{
  Q_D(const qOrvexCoreIOManager);
  return d->storageFileExtensions(true);
}

QStringList qOrvexCoreIOManager::allReadableFileExtensions() const
{
  Q_D(const qOrvexCoreIOManager);
  return d->storageFileExtensions(false);
}

QRegExp qOrvexCoreIOManager::fileNameRegExp(const QString& extension)
{
  // Allows 1 to 255 of the listed ASCII characters before the extension. The extension becomes
  // part of the pattern, so a literal dot in it has to be escaped.
  QRegExp regExp("[A-Za-z0-9\\ \\-\\_\\.\\(\\)\\$\\!\\~\\#\\'\\%\\^\\{\\}]{1,255}" + extension);
  regExp.setCaseSensitivity(Qt::CaseSensitive);
  return regExp;
}

QString qOrvexCoreIOManager::forceFileNameValidCharacters(const QString& filename)
{
  QRegExp regExp = qOrvexCoreIOManager::fileNameRegExp();
  QString validFilename;
  // Works on whole code points, because characters outside the basic plane take two QChars and
  // would be split into unusable halves. Refused characters are dropped, not replaced: "T1/axial:
  // 2" becomes "T1axial 2".
  for (const uint code : filename.toUcs4())
  {
    const QString character = QString::fromUcs4(&code, 1);
    // Names are written in every script; of ASCII only what every file system takes.
    const bool valid = code < 0x80 ? regExp.exactMatch(character)
                                   : QChar::isLetterOrNumber(code) || QChar::isMark(code);
    if (valid)
    {
      validFilename += character;
    }
  }
  // Dropping characters can leave spaces at the ends: "scan ?" becomes "scan ", then "scan". The
  // result is empty when nothing valid remains.
  return validFilename.trimmed();
}

// Applies the character rules first, then cuts to the storage nodes' limit, which is counted in
// UTF-8 bytes and not in characters: "a" costs 1 byte, "é" 2 and a Chinese character 3.
QString qOrvexCoreIOManager::fileNameStemFromNodeName(const QString& nodeName)
{
  QString stem;
  int bytes = 0;
  for (const uint code : qOrvexCoreIOManager::forceFileNameValidCharacters(nodeName).toUcs4())
  {
    const QString character = QString::fromUcs4(&code, 1);
    bytes += character.toUtf8().size();
    // The character that would pass the limit is left out as a whole, so the stem never ends in a
    // partial UTF-8 sequence. A stem of exactly the limit is still accepted.
    if (bytes > static_cast<int>(vtkKivoStorageNode::MaximumFileStemBytes))
    {
      break;
    }
    stem += character;
  }
  // The cut may fall right after a space, so the ends are trimmed again. A name without valid
  // characters gives an empty stem, which callers have to handle.
  return stem.trimmed();
}

//-----------------------------------------------------------------------------
// Default storage nodes

vtkKivoStorageNode* qOrvexCoreIOManager::createAndAddDefaultStorageNode(vtkKivoStorableNode* node)
{
  if (!node)
  {
    qCritical() << Q_FUNC_INFO << " failed: invalid input node";
    return nullptr;
  }
  if (!node->AddDefaultStorageNode())
  {
    qCritical() << Q_FUNC_INFO << " failed: error while adding default storage node";
    return nullptr;
  }
  return node->GetStorageNode();
}

void qOrvexCoreIOManager::addDefaultStorageNodes()
{
  Q_D(qOrvexCoreIOManager);
  vtkKivoScene* scene = d->currentScene();
  if (!scene)
  {
    return;
  }
  // The count is taken before the loop, so nodes appended to the scene while it runs are not
  // visited.
  const int count = scene->GetNumberOfNodes();
  for (int i = 0; i < count; ++i)
  {
    auto* node = vtkKivoStorableNode::SafeDownCast(scene->GetNthNode(i));
    // Existing storage nodes are left alone, which keeps the file names they carry, and nodes that
    // are not saved with the scene need none. Calling the method again therefore affects only
    // nodes still without storage.
    if (!node || !node->GetSaveWithScene() || node->GetStorageNode())
    {
      continue;
    }
    node->AddDefaultStorageNode();
  }
}

// Collects nodes out of the scenes stored inside scene views. The pointers belong to those stored
// scenes and stay valid only while these keep the nodes. Several views can hold a node with the
// same ID, so an ID may occur more than once. A null scene gives an empty list.
QList<vtkKivoNode*> qOrvexCoreIOManager::sceneViewStorableNodes(vtkKivoScene* scene)
{
  QList<vtkKivoNode*> storedNodes;
  std::vector<vtkKivoNode*> sceneViews;
  if (scene)
  {
    scene->GetNodesByClass("vtkKivoSceneViewNode", sceneViews);
  }
  for (vtkKivoNode* node : sceneViews)
  {
    auto* sceneView = vtkKivoSceneViewNode::SafeDownCast(node);
    // The view named "Master Scene View" is left out. A view without a name is kept; the null
    // check protects strcmp.
    if (!sceneView || (sceneView->GetName() && !strcmp(sceneView->GetName(), "Master Scene View")))
    {
      continue;
    }
    std::vector<vtkKivoNode*> nodes;
    if (vtkKivoScene* storedScene = sceneView->GetStoredScene())
    {
      storedScene->GetNodesByClass("vtkKivoStorableNode", nodes);
    }
    for (vtkKivoNode* storedNode : nodes)
    {
      storedNodes << storedNode;
    }
  }
  return storedNodes;
}

// The scene itself is searched first, so a live node hides stored versions with the same ID. Among
// scene views the first one holding the ID wins.
vtkKivoNode* qOrvexCoreIOManager::nodeByID(const char* nodeID, vtkKivoScene* scene)
{
  if (!scene || !nodeID)
  {
    return nullptr;
  }
  if (vtkKivoNode* node = scene->GetNodeByID(nodeID))
  {
    return node;
  }
  for (vtkKivoNode* storedNode : sceneViewStorableNodes(scene))
  {
    if (storedNode->GetID() && !strcmp(storedNode->GetID(), nodeID))
    {
      return storedNode;
    }
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
// Default scene file type

QString qOrvexCoreIOManager::defaultSceneFileType() const
{
  Q_D(const qOrvexCoreIOManager);
  return d->DefaultSceneFileType;
}

void qOrvexCoreIOManager::setDefaultSceneFileType(QString fileType)
{
  Q_D(qOrvexCoreIOManager);
  d->DefaultSceneFileType = fileType;
}

//-----------------------------------------------------------------------------
// Loading

bool qOrvexCoreIOManager::loadNodes(const qOrvexIO::IOFileType& fileType,
                                    const qOrvexIO::IOProperties& parameters,
                                    vtkCollection* loadedNodes,
                                    vtkKivoMessageCollection* userMessages)
{
  Q_D(qOrvexCoreIOManager);

  // A list of files: each is a load of its own, with the name at its position (the last
  // name for the files beyond the list of names).
  if (parameters.value("fileName").type() == QVariant::StringList)
  {
    const QStringList fileNames = parameters.value("fileName").toStringList();
    const QStringList names = parameters.value("name").toStringList();
    bool success = true;
    for (int i = 0; i < fileNames.size(); ++i)
    {
      qOrvexIO::IOProperties fileParameters = parameters;
      fileParameters["fileName"] = fileNames[i];
      if (!names.isEmpty())
      {
        // With three files and the names "a" and "b", the files are named "a", "b" and "b". A
        // single name given as a plain string reads as a list of one and goes to every file.
        // Without names the parameter stays untouched.
        fileParameters["name"] = names.value(i, names.last());
      }
      // The load stands to the left of &&, so one failed file does not stop the remaining ones. An
      // empty list of files loads nothing and returns true.
      success = this->loadNodes(fileType, fileParameters, loadedNodes, userMessages) && success;
    }
    return success;
  }

  // This copy is for the signal only; the readers receive the caller's parameters unchanged.
  qOrvexIO::IOProperties loadedFileParameters = parameters;
  loadedFileParameters["fileType"] = fileType;

  const QString fileName = parameters.value("fileName").toString();
  // The collection may already hold messages from earlier calls, so only a comparison of counts
  // shows whether this load added any.
  const int messageCountBefore = userMessages ? userMessages->GetNumberOfMessages() : 0;
  const QString prefix = tr("Loading %1").arg(fileName) + " - ";
  QStringList loadedNodeIDs;
  bool success = false;
  for (qOrvexFileReader* reader : this->readers(fileType))
  {
    QElapsedTimer timer;
    timer.start();
    // Readers are reused for each load. Without clearing, messages of an earlier file would be
    // passed on again under this file's prefix.
    reader->userMessages()->ClearMessages();
    reader->setKivoScene(d->currentScene());
    // Confidence serves only as a yes or no here: the readers of the type are tried in
    // registration order, not best first.
    if (reader->canLoadFileConfidence(fileName) <= 0.0)
    {
      continue;
    }
    const bool loaded = reader->load(parameters);
    // Passed on for failed attempts as well, so the user can see why a reader gave up even when a
    // later one succeeds.
    if (userMessages)
    {
      userMessages->AddMessages(reader->userMessages(), prefix.toStdString());
    }
    if (loaded)
    {
      qDebug() << reader->description() << "Reader has successfully read the file" << fileName
               << QString("[%1s]").arg(timer.elapsed() / 1000.0, 0, 'f', 2);
      loadedNodeIDs = reader->loadedNodes();
      success = true;
      break;
    }
  }

  // Without a word from the readers, say at least that the file did not load.
  if (!success && userMessages && userMessages->GetNumberOfMessages() == messageCountBefore)
  {
    addError(userMessages, tr("%1 load failed.").arg(prefix));
  }

  // The signal is sent after a failure too, then with an empty "nodeIDs". An empty list alone does
  // not prove a failure, since a reader may succeed without reporting nodes. For a list of files
  // the signal comes once per file.
  loadedFileParameters["nodeIDs"] = loadedNodeIDs;
  emit this->newFileLoaded(loadedFileParameters);

  if (loadedNodes)
  {
    vtkKivoScene* scene = d->currentScene();
    for (const QString& nodeID : loadedNodeIDs)
    {
      // The nodes are looked up after the signal, so one that a listener has removed meanwhile is
      // missing from the collection and only causes the warning below.
      vtkKivoNode* node = scene ? scene->GetNodeByID(nodeID.toStdString()) : nullptr;
      if (node)
      {
        loadedNodes->AddItem(node);
      }
      else
      {
        qWarning() << Q_FUNC_INFO << " error: cannot find node by ID " << nodeID;
      }
    }
  }
  return success;
}

// Each map carries its own "fileType". A failure makes the overall result false, but the remaining
// files are still loaded.
bool qOrvexCoreIOManager::loadNodes(const QList<qOrvexIO::IOProperties>& files,
                                    vtkCollection* loadedNodes,
                                    vtkKivoMessageCollection* userMessages)
{
  bool success = true;
  for (const qOrvexIO::IOProperties& fileProperties : files)
  {
    const int messageCountBefore = userMessages ? userMessages->GetNumberOfMessages() : 0;
    const QString fileType = fileProperties.value("fileType").toString();
    success = this->loadNodes(fileType, fileProperties, loadedNodes, userMessages) && success;
    // Only files that produced messages get a separator, so quiet loads leave no empty sections.
    if (userMessages && userMessages->GetNumberOfMessages() > messageCountBefore)
    {
      userMessages->AddSeparator();
    }
  }
  return success;
}

vtkKivoNode* qOrvexCoreIOManager::loadNodesAndGetFirst(qOrvexIO::IOFileType fileType,
                                                       const qOrvexIO::IOProperties& parameters,
                                                       vtkKivoMessageCollection* userMessages)
{
  vtkNew<vtkCollection> loadedNodes;
  this->loadNodes(fileType, parameters, loadedNodes, userMessages);
  // The success flag is ignored: the first node is returned even if other files of a list failed,
  // and null if nothing was loaded. The collection gives up its reference on return, so the scene
  // is what keeps the node alive.
  return vtkKivoNode::SafeDownCast(loadedNodes->GetItemAsObject(0));
}

bool qOrvexCoreIOManager::loadScene(const QString& fileName, bool clear,
                                    vtkKivoMessageCollection* userMessages)
{
  qOrvexIO::IOProperties properties;
  properties["fileName"] = fileName;
  properties["clear"] = clear;
  return this->loadNodes(SceneFileType, properties, nullptr, userMessages);
}

// The best reader decides the type, and loadNodes then tries only readers of that type; less
// confident readers of other types get no second chance. With no reader at all the type is
// "NoFile" and the load fails through the usual path.
bool qOrvexCoreIOManager::loadFile(const QString& fileName, vtkKivoMessageCollection* userMessages)
{
  qOrvexIO::IOProperties properties;
  properties["fileName"] = fileName;
  return this->loadNodes(this->fileType(fileName), properties, nullptr, userMessages);
}

//-----------------------------------------------------------------------------
// Saving

bool qOrvexCoreIOManager::saveNodes(qOrvexIO::IOFileType fileType,
                                    const qOrvexIO::IOProperties& parameters,
                                    vtkKivoMessageCollection* userMessages, vtkKivoScene* scene)
{
  Q_D(qOrvexCoreIOManager);
  // exportNodes passes its temporary scene here; other callers leave it null to save from the
  // application's scene.
  if (!scene)
  {
    scene = d->currentScene();
  }
  const QVariant fileNameValue = parameters.value("fileName");
  // Wrong parameters are mistakes of the calling code, so they go to the log and not to the user's
  // messages.
  if (!isStringValue(fileNameValue))
  {
    qCritical() << Q_FUNC_INFO << "failed: "
                << "fileName"
                << " must be included as a string parameter.";
    return false;
  }
  const QString fileName = fileNameValue.toString();
  if (fileName.isEmpty())
  {
    qCritical() << Q_FUNC_INFO << "failed: "
                << "fileName"
                << " parameter must not be empty.";
    return false;
  }

  const QList<qOrvexFileWriter*> writers = d->writers(fileType, parameters, scene);
  if (writers.isEmpty())
  {
    qCritical() << Q_FUNC_INFO << "error: No writer found to write file" << fileName << "of type"
                << fileType;
    addError(userMessages,
             tr("No writer found to write file %1 of type %2.").arg(fileName, fileType));
    return false;
  }

  // The directory must exist before a writer runs. mkpath also creates missing parents, and the
  // folders stay even if writing fails afterwards.
  const QDir folder = QFileInfo(fileName).dir();
  if (!folder.exists() && !QDir().mkpath(folder.absolutePath()))
  {
    qCritical() << Q_FUNC_INFO << "error: Unable to create directory" << folder.absolutePath();
    addError(userMessages, tr("Unable to create directory '%1'").arg(folder.absolutePath()));
    return false;
  }

  QStringList writtenNodes;
  bool written = false;
  for (qOrvexFileWriter* writer : writers)
  {
    // The same writer objects serve saves from the application's scene and exports from a
    // temporary one, so the scene has to be set before each write.
    writer->setKivoScene(scene);
    writer->userMessages()->ClearMessages();
    written = writer->write(parameters);
    if (userMessages)
    {
      userMessages->AddMessages(writer->userMessages());
    }
    // The first writer to succeed ends the search. Messages of writers that failed before it have
    // already been passed on and stay in the collection.
    if (written)
    {
      writtenNodes = writer->writtenNodes();
      break;
    }
  }
  if (!written)
  {
    qCritical() << Q_FUNC_INFO << "error: Saving failed with all writers found for file" << fileName
                << "of type" << fileType;
    addError(userMessages, tr("Saving failed with all writers found for file '%1' of type '%2'.")
                             .arg(fileName, fileType));
    return false;
  }
  // A writer that reports success but names no written node counts as a failure, and fileSaved is
  // not sent. Scene files are exempt from this check.
  if (writtenNodes.isEmpty() && fileType != SceneFileType)
  {
    qCritical() << Q_FUNC_INFO << "error: No nodes were saved in scene";
    addError(userMessages, tr("No nodes were saved in the scene"));
    return false;
  }
  // Announced only once the save is known to have succeeded: listeners record the file as
  // saved (recent files, modified flags).
  emit this->fileSaved(parameters);
  return true;
}

bool qOrvexCoreIOManager::saveScene(const QString& fileName, QImage screenShot,
                                    vtkKivoMessageCollection* userMessages)
{
  qOrvexIO::IOProperties properties;
  properties["fileName"] = fileName;
  properties["screenShot"] = screenShot;
  return this->saveNodes(SceneFileType, properties, userMessages);
}

//-----------------------------------------------------------------------------
// Exporting

bool qOrvexCoreIOManager::exportNodes(const QStringList& nodeIDs, const QStringList& fileNames,
                                      const qOrvexIO::IOProperties& commonParameterMap,
                                      bool hardenTransforms, vtkKivoMessageCollection* userMessages)
{
  if (nodeIDs.size() != fileNames.size())
  {
    qCritical() << Q_FUNC_INFO << " failed: Mismatch in number of nodeIDs and filenames";
    return false;
  }
  // The node ID and file name replace any values in the common map. "fileFormat" is not set here,
  // so the common map must contain it, or the overload below refuses the whole export.
  QList<qOrvexIO::IOProperties> parameterMaps;
  for (int i = 0; i < nodeIDs.size(); ++i)
  {
    qOrvexIO::IOProperties parameters = commonParameterMap;
    parameters["nodeID"] = nodeIDs[i];
    parameters["fileName"] = fileNames[i];
    parameterMaps << parameters;
  }
  return this->exportNodes(parameterMaps, hardenTransforms, userMessages);
}

bool qOrvexCoreIOManager::exportNodes(const QList<qOrvexIO::IOProperties>& parameterMaps,
                                      bool hardenTransforms, vtkKivoMessageCollection* userMessages)
{
  Q_D(qOrvexCoreIOManager);

  // Every map is checked before anything is written, so a bad map never leaves a partial
  // export behind.
  for (const qOrvexIO::IOProperties& parameters : parameterMaps)
  {
    // Only the presence of the three values is checked. An empty "fileFormat" is allowed and lets
    // the most confident writer decide; an empty "fileName" is refused later by saveNodes, for
    // that node alone.
    for (const char* key : { "nodeID", "fileName", "fileFormat" })
    {
      if (!isStringValue(parameters.value(key)))
      {
        qCritical() << Q_FUNC_INFO << "failed:" << key << "must be included as a string parameter.";
        return false;
      }
    }
  }

  vtkKivoScene* scene = d->currentScene();
  if (!scene)
  {
    qCritical() << Q_FUNC_INFO << "failed: no scene to export from";
    return false;
  }

  // Copies go into a scene of their own: hardening transforms or adding storage and display
  // nodes never touches the application's scene.
  vtkNew<vtkKivoScene> temporaryScene;
  // One temporary scene serves all nodes of the call. It gets the application's registered classes
  // so that AddNewNodeByClass can create the same kinds of node, and it goes away with its
  // contents on every return.
  scene->CopyDefaultNodesToScene(temporaryScene);
  scene->CopyRegisteredNodesToScene(temporaryScene);
  scene->CopySingletonNodesToScene(temporaryScene);
  temporaryScene->SetDataIOManager(scene->GetDataIOManager());

  bool success = true;
  for (const qOrvexIO::IOProperties& parameters : parameterMaps)
  {
    const QString nodeID = parameters.value("nodeID").toString();
    // Looks in the scene itself only; unlike nodeByID, this does not find nodes kept by scene
    // views. A missing node is reported and the others are still exported.
    auto* node = vtkKivoStorableNode::SafeDownCast(scene->GetNodeByID(nodeID.toStdString()));
    if (!node)
    {
      addError(userMessages, tr("Unable to find a storable node with ID %1").arg(nodeID));
      success = false;
      continue;
    }
    const QString nodeName = QString::fromUtf8(node->GetName() ? node->GetName() : "");

    auto* copy =
      vtkKivoStorableNode::SafeDownCast(temporaryScene->AddNewNodeByClass(node->GetClassName()));
    if (!copy)
    {
      qCritical() << Q_FUNC_INFO << "error: Unable to add node to temporary scene";
      addError(userMessages, tr("Error encountered while exporting %1.").arg(nodeName));
      success = false;
      continue;
    }
    // Hardening changes the data: it must then work on data of its own.
    copy->CopyContent(node, hardenTransforms);
    copy->SetName(node->GetName());

    auto* transformableNode = vtkKivoTransformableNode::SafeDownCast(node);
    if (hardenTransforms && transformableNode)
    {
      auto* transformableCopy = vtkKivoTransformableNode::SafeDownCast(copy);
      if (!transformableCopy)
      {
        qCritical() << Q_FUNC_INFO
                    << " failed: Node is transformable but its copy is not... this should never "
                       "happen.";
        // This ends the whole export, whereas the other failures in the loop skip just the one
        // node. Files written for earlier nodes remain.
        return false;
      }
      // Without a parent transform the copy is already in world coordinates and there is nothing
      // to harden.
      if (vtkKivoTransformNode* parentTransform = transformableNode->GetParentTransformNode())
      {
        vtkNew<vtkGeneralTransform> transformFromWorld;
        // Combines the whole chain of parents into one transform, so a single transform node is
        // enough in the temporary scene. With nested translations of 10 and 5, the transform from
        // world is -15.
        parentTransform->GetTransformFromWorld(transformFromWorld);
        auto* transformCopy = vtkKivoTransformNode::SafeDownCast(
          temporaryScene->AddNewNodeByClass("vtkKivoTransformNode"));
        if (!transformCopy)
        {
          qCritical() << Q_FUNC_INFO << "Unable to add a transform node to temporary scene";
          addError(userMessages, tr("Error encountered while exporting %1.").arg(nodeName));
          success = false;
          continue;
        }
        // The new transform node has no parent, so its parent space is the world and the
        // from-world transform fits as its from-parent transform. Hardening then moves the copy by
        // +15 in the example above. The transform must be filled and attached before
        // HardenTransform runs.
        transformCopy->SetAndObserveTransformFromParent(transformFromWorld);
        transformableCopy->SetAndObserveTransformNodeID(transformCopy->GetID());
        transformableCopy->HardenTransform();
      }
    }

    qOrvexIO::IOProperties copyParameters = parameters;
    // saveNodes looks the node up in the temporary scene, where the copy has an ID of its own; the
    // original's ID could find nothing or another node there.
    copyParameters["nodeID"] = QString::fromUtf8(copy->GetID());
    // Only the type of this writer is used. saveNodes chooses again among the writers of that type
    // by file name, so format and file name must agree. Without a writer the type is "NoFile" and
    // saveNodes reports the failure.
    qOrvexFileWriter* writer = this->writer(node, parameters.value("fileFormat").toString());
    const QString fileType = writer ? writer->fileType() : QString(NoFileType);

    // The copy needs storage of its own, so that writing it leaves the original's storage node
    // alone. Messages of this storage node are collected after the save.
    if (!copy->AddDefaultStorageNode())
    {
      qCritical() << Q_FUNC_INFO << "error: Unable to create default storage in temporary scene";
      addError(
        userMessages,
        tr("Unable to create default storage node for %1 in temporary scene.").arg(nodeName));
      success = false;
      continue;
    }

    auto* displayableNode = vtkKivoDisplayableNode::SafeDownCast(node);
    auto* displayableCopy = vtkKivoDisplayableNode::SafeDownCast(copy);
    // Only the node that GetDisplayNode returns is copied. Failure here costs the display
    // properties but not the export, hence a warning and an unchanged result.
    if (displayableNode && displayableCopy && displayableNode->GetDisplayNode())
    {
      vtkKivoDisplayNode* displayNode = displayableNode->GetDisplayNode();
      auto* displayCopy = vtkKivoDisplayNode::SafeDownCast(
        temporaryScene->AddNewNodeByClass(displayNode->GetClassName()));
      if (displayCopy)
      {
        displayCopy->CopyContent(displayNode, false);
        displayableCopy->SetAndObserveDisplayNodeID(displayCopy->GetID());
      }
      else
      {
        addWarning(
          userMessages,
          tr("Unable to save display properties for %1 in temporary scene.").arg(nodeName));
      }
    }

    // A failed save makes the result false, but the loop goes on, so one call can export some
    // nodes and report errors for others.
    if (!this->saveNodes(fileType, copyParameters, userMessages, temporaryScene))
    {
      addError(userMessages, tr("Error encountered while exporting %1.").arg(nodeName));
      success = false;
    }
    // Read after the save and whatever its outcome, since the storage node may hold messages that
    // the writer did not pass on.
    vtkKivoStorageNode* storageNode = copy->GetStorageNode();
    if (userMessages && storageNode && storageNode->GetUserMessages()->GetNumberOfMessages() > 0)
    {
      userMessages->AddMessages(storageNode->GetUserMessages());
    }
  }
  return success;
}

// Sends the signal without loading anything, for files loaded by other means. The map is passed on
// unchecked, so the caller must supply the keys that listeners expect, such as "fileType" and
// "nodeIDs".
void qOrvexCoreIOManager::emitNewFileLoaded(const QVariantMap& loadedFileParameters)
{
  emit this->newFileLoaded(loadedFileParameters);
}

// The counterpart for saves made outside saveNodes. Listeners take this signal as proof of a
// finished save, so it should be called only after the file is written.
void qOrvexCoreIOManager::emitFileSaved(const QVariantMap& savedFileParameters)
{
  emit this->fileSaved(savedFileParameters);
}

#include "moc_qOrvexCoreIOManager.cpp"
