#ifndef qOrvexNodeWriter_h
#define qOrvexNodeWriter_h

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexFileWriter.h"

#include <QStringList>

class qOrvexNodeWriterPrivate;
class vtkKivoNode;

/// Generic writer of storable nodes: writes a node through its storage node after copying the
/// file name, format and compression of the request onto it. Modules register one per data
/// type (a description, a file type and the node classes it accepts, subclasses included);
/// module writers derive from it and reuse its write.
///
/// Properties read by write: "nodeID", "fileName", "fileFormat" (applied when not empty),
/// "useCompression" and, only together with it, "compressionParameter".
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexNodeWriter : public qOrvexFileWriter
{
  Q_OBJECT
  /// Whether the options editor offers the compression box.
  Q_PROPERTY(bool supportUseCompression READ supportUseCompression WRITE setSupportUseCompression)

public:
  typedef qOrvexFileWriter Superclass;
  qOrvexNodeWriter(const QString& description, const qOrvexIO::IOFileType& fileType,
                   const QStringList& nodeClassNames, bool supportUseCompression,
                   QObject* parent = nullptr);
  ~qOrvexNodeWriter() override;

  QString description() const override;
  qOrvexIO::IOFileType fileType() const override;

  /// A new node writer options editor, without parent, owned by the caller.
  qOrvexIOOptions* options() const override;

  /// True for a storable node of one of the node classes.
  bool canWriteObject(vtkObject* object) const override;

  /// The write formats of the node's storage node, in its order; a storable node without
  /// one gets its default storage node first.
  QStringList extensions(vtkObject* object) const override;

  /// Writes the node "nodeID" through its storage node (a default one is added when it has
  /// none); the storage node's messages are added to the user messages.
  bool write(const qOrvexIO::IOProperties& properties) override;

  /// The node of that ID in the scene, or else a storable node of that ID stored in a scene
  /// view (except the "Master Scene View"); null when there is none.
  virtual vtkKivoNode* getNodeByID(const char* id) const;

  QStringList nodeClassNames() const;
  void setNodeClassNames(const QStringList& nodeClassNames);

  bool supportUseCompression() const;
  void setSupportUseCompression(bool support);

private:
  Q_DECLARE_PRIVATE(qOrvexNodeWriter);
  Q_DISABLE_COPY(qOrvexNodeWriter);
};

#endif
