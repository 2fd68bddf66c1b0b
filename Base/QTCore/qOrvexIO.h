#ifndef qOrvexIO_h
#define qOrvexIO_h

#include "qOrvexBaseQTCoreExport.h"
#include "qOrvexObject.h"

#include <QObject>
#include <QScopedPointer>
#include <QString>
#include <QVariantMap>

class qOrvexIOOptions;
class qOrvexIOPrivate;
class vtkKivoMessageCollection;

/// Base of every file reader and writer: names the file type it handles, describes itself for
/// the user, and collects the messages for the user of its last load or write.
///
/// The core IO manager hands the object the scene to work on (`setKivoScene`) and clears its
/// user messages before each use.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexIO
  : public QObject
  , public qOrvexObject
{
  Q_OBJECT

public:
  typedef QObject Superclass;
  /// A plain identifier agreed between readers, writers, the IO manager and the dialogs.
  typedef QString IOFileType;
  /// The arguments of every load, write and export.
  typedef QVariantMap IOProperties;

  explicit qOrvexIO(QObject* parent = nullptr);
  ~qOrvexIO() override;

  /// A short name for the user; also used to find a reader by description.
  Q_INVOKABLE virtual QString description() const = 0;
  Q_INVOKABLE virtual qOrvexIO::IOFileType fileType() const = 0;
  /// A new options object owned by the caller, or null (the default) when there is none.
  Q_INVOKABLE virtual qOrvexIOOptions* options() const;

  /// Errors and warnings for the user of the last load or write; owned by this object.
  Q_INVOKABLE vtkKivoMessageCollection* userMessages() const;

protected:
  qOrvexIO(qOrvexIOPrivate* pimpl, QObject* parent);
  QScopedPointer<qOrvexIOPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexIO);
  Q_DISABLE_COPY(qOrvexIO);
};

#endif
