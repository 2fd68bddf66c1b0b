#ifndef qOrvexCoreIOManager_h
#define qOrvexCoreIOManager_h

#include "qOrvexBaseQTCoreExport.h"
#include "qOrvexIO.h"

#include <QFileInfo>
#include <QImage>
#include <QList>
#include <QObject>
#include <QRegExp>
#include <QScopedPointer>
#include <QStringList>

class qOrvexCoreIOManagerPrivate;
class qOrvexFileReader;
class qOrvexFileWriter;
class qOrvexIOOptions;
class vtkCollection;
class vtkKivoMessageCollection;
class vtkKivoNode;
class vtkKivoScene;
class vtkKivoStorableNode;
class vtkKivoStorageNode;
class vtkObject;

/// The registry of the file readers and writers of the application, and the loading, saving
/// and exporting of nodes and scenes through them.
///
/// Registered readers and writers become children of the manager. Registration order breaks
/// ties of confidence and decides which reader of a type is tried first. Every operation
/// accepts a null message collection and then reports nothing to the user; diagnostics go to
/// the Qt log.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexCoreIOManager : public QObject
{
  Q_OBJECT
  /// The scene format that saving offers first, such as "Kivo Bundle (.kvb)"; empty at first.
  Q_PROPERTY(QString defaultSceneFileType READ defaultSceneFileType WRITE setDefaultSceneFileType)

public:
  typedef QObject Superclass;
  explicit qOrvexCoreIOManager(QObject* parent = nullptr);
  ~qOrvexCoreIOManager() override;

  // Registration.
  /// Appends a writer to the writers, else a reader to the readers, and becomes the parent of
  /// any non-null object. Nothing is ever unregistered.
  void registerIO(qOrvexIO* io);
  const QList<qOrvexFileReader*>& readers() const;
  const QList<qOrvexFileWriter*>& writers() const;
  /// The readers or writers of exactly this file type, in registration order.
  QList<qOrvexFileReader*> readers(const qOrvexIO::IOFileType& fileType) const;
  QList<qOrvexFileWriter*> writers(const qOrvexIO::IOFileType& fileType) const;
  Q_INVOKABLE int registeredFileReaderCount(const qOrvexIO::IOFileType& fileType) const;
  Q_INVOKABLE int registeredFileWriterCount(const qOrvexIO::IOFileType& fileType) const;

  // Lookups by file.
  /// The file type of the best reader of the file, "NoFile" when none accepts it.
  Q_INVOKABLE qOrvexIO::IOFileType fileType(const QString& file) const;
  /// The file types of the readers that accept the file, best first (a stable order on ties).
  Q_INVOKABLE QStringList fileTypes(const QString& file) const;
  /// The descriptions of the readers that accept the file, best first.
  Q_INVOKABLE QStringList fileDescriptions(const QString& file) const;
  /// Asks the readers, in registration order, to claim a group of files of the listing; the
  /// first that does gives its description.
  Q_INVOKABLE bool examineFileInfoList(QFileInfoList& fileInfoList, QFileInfo& archetypeEntry,
                                       QString& readerDescription,
                                       qOrvexIO::IOProperties& ioProperties) const;

  // Lookups by file type or description.
  QStringList fileDescriptionsByType(const qOrvexIO::IOFileType& fileType) const;
  /// The first reader with exactly this description, or null.
  qOrvexFileReader* reader(const QString& fileDescription) const;
  Q_INVOKABLE qOrvexIO::IOFileType fileTypeFromDescription(const QString& fileDescription) const;
  /// Options of the reader with that description, owned by the caller; null without one.
  qOrvexIOOptions* fileOptions(const QString& fileDescription) const;
  Q_INVOKABLE QStringList fileWriterDescriptions(const qOrvexIO::IOFileType& fileType) const;

  // Lookups by scene object (a node, or the scene for scene writers).
  /// The best writer of the object among those offering \a extension (a name filter), else
  /// the best writer of the object; null when none can write it.
  qOrvexFileWriter* writer(vtkObject* object, const QString& extension = QString()) const;
  Q_INVOKABLE qOrvexIO::IOFileType fileWriterFileType(vtkObject* object,
                                                      const QString& extension = QString()) const;
  qOrvexIOOptions* fileWriterOptions(vtkObject* object, const QString& extension) const;
  /// The name filters of every writer of the object, best writer first, each once.
  Q_INVOKABLE QStringList fileWriterExtensions(vtkObject* object) const;
  /// The longest extension named by a writer filter of the object that ends the file name.
  Q_INVOKABLE QString extractKnownExtension(const QString& fileName, vtkObject* object);
  /// The file name without its known extensions, repeated ones included ("a.nrrd.nrrd": "a").
  Q_INVOKABLE QString stripKnownExtension(const QString& fileName, vtkObject* object);
  /// The writable extension of the file name of the node's storage node, else that storage
  /// node's default write extension; "." when there is none.
  Q_INVOKABLE QString completeOrvexWritableFileNameSuffix(vtkKivoStorableNode* node) const;

  /// Extensions of the write (read) formats of every storage node class of the scene.
  Q_INVOKABLE QStringList allWritableFileExtensions() const;
  Q_INVOKABLE QStringList allReadableFileExtensions() const;

  // File names.
  /// 1 to 255 of the letters A-Z and a-z, digits, space and - _ . ( ) $ ! ~ # ' % ^ { },
  /// followed by \a extension (a regular expression).
  Q_INVOKABLE static QRegExp fileNameRegExp(const QString& extension = QString());
  /// Keeps the letters, digits and marks of every script and the ASCII characters that
  /// `fileNameRegExp()` accepts, then trims blanks from both ends.
  Q_INVOKABLE static QString forceFileNameValidCharacters(const QString& filename);
  /// The stem of a data file named after a node: its valid characters, cut at a character to
  /// at most 120 bytes of UTF-8, so that with an extension and a number added for uniqueness
  /// every common file system takes the name.
  Q_INVOKABLE static QString fileNameStemFromNodeName(const QString& nodeName);

  // Default storage nodes.
  /// Gives the node its default storage node; null (with a message) when that fails.
  Q_INVOKABLE static vtkKivoStorageNode* createAndAddDefaultStorageNode(vtkKivoStorableNode* node);
  /// Gives every storable node of the scene that is saved with the scene and has no storage
  /// node its default one.
  Q_INVOKABLE void addDefaultStorageNodes();

  /// The storable nodes kept by the scene's scene views other than the "Master Scene View",
  /// view by view in scene order; a node kept by several views comes once per view.
  static QList<vtkKivoNode*> sceneViewStorableNodes(vtkKivoScene* scene);
  /// The scene's node of that ID, else the first of `sceneViewStorableNodes` with that ID;
  /// null when none.
  static vtkKivoNode* nodeByID(const char* nodeID, vtkKivoScene* scene);

  QString defaultSceneFileType() const;

  // Loading. Every load attempt emits newFileLoaded with "fileType" and "nodeIDs".
  /// Loads the file "fileName" (a string list: each file, with the "name" at its position)
  /// with the readers of the type, in registration order, until one succeeds.
  Q_INVOKABLE virtual bool loadNodes(const qOrvexIO::IOFileType& fileType,
                                     const qOrvexIO::IOProperties& parameters,
                                     vtkCollection* loadedNodes = nullptr,
                                     vtkKivoMessageCollection* userMessages = nullptr);
  /// Loads each map (its file type under "fileType"); true when all were loaded.
  Q_INVOKABLE virtual bool loadNodes(const QList<qOrvexIO::IOProperties>& files,
                                     vtkCollection* loadedNodes = nullptr,
                                     vtkKivoMessageCollection* userMessages = nullptr);
  /// The first node created by the load, or null.
  Q_INVOKABLE vtkKivoNode* loadNodesAndGetFirst(qOrvexIO::IOFileType fileType,
                                                const qOrvexIO::IOProperties& parameters,
                                                vtkKivoMessageCollection* userMessages = nullptr);
  Q_INVOKABLE bool loadScene(const QString& fileName, bool clear = true,
                             vtkKivoMessageCollection* userMessages = nullptr);
  /// Loads the file as the type of its best reader.
  Q_INVOKABLE bool loadFile(const QString& fileName,
                            vtkKivoMessageCollection* userMessages = nullptr);

  // Saving and exporting.
  /// Writes with the writers of the type whose name filters match "fileName", until one
  /// succeeds; creates the target folder. Emits fileSaved for a save that succeeded.
  Q_INVOKABLE bool saveNodes(qOrvexIO::IOFileType fileType,
                             const qOrvexIO::IOProperties& parameters,
                             vtkKivoMessageCollection* userMessages = nullptr,
                             vtkKivoScene* scene = nullptr);
  Q_INVOKABLE bool saveScene(const QString& fileName, QImage screenShot,
                             vtkKivoMessageCollection* userMessages = nullptr);
  /// Writes each node ("nodeID") to "fileName" in "fileFormat" from a copy in a temporary
  /// scene, hardening its transforms when asked; the application's scene is not changed.
  /// Every map is checked before anything is written.
  Q_INVOKABLE bool exportNodes(const QList<qOrvexIO::IOProperties>& parameterMaps,
                               bool hardenTransforms,
                               vtkKivoMessageCollection* userMessages = nullptr);
  Q_INVOKABLE bool exportNodes(const QStringList& nodeIDs, const QStringList& fileNames,
                               const qOrvexIO::IOProperties& commonParameterMap,
                               bool hardenTransforms,
                               vtkKivoMessageCollection* userMessages = nullptr);

  /// Let scripts announce a load or save done outside the manager.
  Q_INVOKABLE void emitNewFileLoaded(const QVariantMap& loadedFileParameters);
  Q_INVOKABLE void emitFileSaved(const QVariantMap& savedFileParameters);

public Q_SLOTS:
  void setDefaultSceneFileType(QString fileType);

Q_SIGNALS:
  void newFileLoaded(const qOrvexIO::IOProperties& loadedFileParameters);
  void fileSaved(const qOrvexIO::IOProperties& savedFileParameters);

protected:
  QScopedPointer<qOrvexCoreIOManagerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCoreIOManager);
  Q_DISABLE_COPY(qOrvexCoreIOManager);
};

#endif
