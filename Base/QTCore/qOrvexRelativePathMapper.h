#ifndef qOrvexRelativePathMapper_h
#define qOrvexRelativePathMapper_h

#include "qOrvexBaseQTCoreExport.h"

#include <QObject>
#include <QStringList>

class qOrvexRelativePathMapperPrivate;

/// Presents a path property of another object (a directory button, a path list) both as the
/// absolute path the object holds and relative to the application home directory, so that a
/// settings key bound to the relative form stores paths inside home relative to it.
///
/// The mapper is a child of its target. `path`/`relativePath` serve a property holding one
/// path, `paths`/`relativePaths` one holding a list. Every read goes to the target property;
/// the home-relative forms need the core application.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexRelativePathMapper : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QByteArray propertyName READ propertyName)
  Q_PROPERTY(QString path READ path WRITE setPath NOTIFY pathChanged)
  Q_PROPERTY(QStringList paths READ paths WRITE setPaths NOTIFY pathsChanged)
  Q_PROPERTY(
    QString relativePath READ relativePath WRITE setRelativePath NOTIFY relativePathChanged)
  Q_PROPERTY(
    QStringList relativePaths READ relativePaths WRITE setRelativePaths NOTIFY relativePathsChanged)

public:
  typedef QObject Superclass;
  /// Maps \a propertyName of \a targetObject. When \a signal (Qt's encoded form, as made by
  /// SIGNAL()) is given, the target's own changes are announced too.
  qOrvexRelativePathMapper(QObject* targetObject, const QByteArray& propertyName,
                           const QByteArray& signal);
  ~qOrvexRelativePathMapper() override;

  QObject* targetObject() const;
  QByteArray propertyName() const;

  QString path() const;
  QStringList paths() const;
  QString relativePath() const;
  QStringList relativePaths() const;

public Q_SLOTS:
  /// Writes the target property unless it already holds the value.
  void setPath(const QString& path);
  void setPaths(const QStringList& paths);
  /// Resolve against the home directory, then as setPath/setPaths.
  void setRelativePath(const QString& path);
  void setRelativePaths(const QStringList& paths);

Q_SIGNALS:
  void pathChanged(QString value);
  void pathsChanged(QStringList value);
  void relativePathChanged(QString value);
  void relativePathsChanged(QStringList value);

protected Q_SLOTS:
  void emitPathChanged();
  void emitPathsChanged();

protected:
  QScopedPointer<qOrvexRelativePathMapperPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexRelativePathMapper);
  Q_DISABLE_COPY(qOrvexRelativePathMapper);
};

#endif
