/*
 * Reads and writes one property of the parent object and converts between its absolute form and
 * the home-relative one. Relative writes are resolved first and then take the same route as
 * absolute writes, and each announcement reads the property again. No path is cached, so the
 * target stays the only holder of the value.
 */
#include "qOrvexRelativePathMapper.h"

#include "qOrvexCoreApplication.h"

#include <QDebug>
#include <QVariant>

//-----------------------------------------------------------------------------
class qOrvexRelativePathMapperPrivate
{
public:
  QByteArray PropertyName;
};

//-----------------------------------------------------------------------------
qOrvexRelativePathMapper::qOrvexRelativePathMapper(QObject* targetObject,
                                                   const QByteArray& propertyName,
                                                   const QByteArray& signal)
  : Superclass(targetObject)
  , d_ptr(new qOrvexRelativePathMapperPrivate)
{
  Q_D(qOrvexRelativePathMapper);
  d->PropertyName = propertyName;
  // Without a signal only writes made through the mapper are announced.
  if (signal.isEmpty())
  {
    return;
  }
  // The form of the property is decided once, from the value it holds now.
  const char* typeName = targetObject ? targetObject->property(propertyName).typeName() : nullptr;
  // A property holding a string list, even an empty one, announces through the list signals.
  // Another type, or a missing property with its null type name, is treated as a single path.
  if (typeName && qstrcmp(typeName, "QStringList") == 0)
  {
    QObject::connect(targetObject, signal.constData(), this, SLOT(emitPathsChanged()));
  }
  else
  {
    QObject::connect(targetObject, signal.constData(), this, SLOT(emitPathChanged()));
  }
}

qOrvexRelativePathMapper::~qOrvexRelativePathMapper() = default;

QObject* qOrvexRelativePathMapper::targetObject() const
{
  // The parent link doubles as the target reference: the mapper is deleted with its target, and
  // giving it another parent would redirect every read and write.
  return this->parent();
}

QByteArray qOrvexRelativePathMapper::propertyName() const
{
  Q_D(const qOrvexRelativePathMapper);
  return d->PropertyName;
}

QString qOrvexRelativePathMapper::path() const
{
  Q_D(const qOrvexRelativePathMapper);
  const QObject* target = this->targetObject();
  return target ? target->property(d->PropertyName).toString() : QString();
}

QStringList qOrvexRelativePathMapper::paths() const
{
  Q_D(const qOrvexRelativePathMapper);
  const QObject* target = this->targetObject();
  return target ? target->property(d->PropertyName).toStringList() : QStringList();
}

QString qOrvexRelativePathMapper::relativePath() const
{
  const qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    qWarning() << Q_FUNC_INFO << "failed: no core application to give the home directory";
    // Reading falls back to the unconverted path, whereas the relative setters write nothing
    // without the application.
    return this->path();
  }
  return app->toOrvexHomeRelativePath(this->path());
}

QStringList qOrvexRelativePathMapper::relativePaths() const
{
  const qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    qWarning() << Q_FUNC_INFO << "failed: no core application to give the home directory";
    return this->paths();
  }
  return app->toOrvexHomeRelativePaths(this->paths());
}

void qOrvexRelativePathMapper::setPath(const QString& path)
{
  Q_D(qOrvexRelativePathMapper);
  QObject* target = this->targetObject();
  // Stops a repeated write, which also ends the echo when two bound properties update each other:
  // the second arrival of the same path returns here without a signal.
  if (!target || this->path() == path)
  {
    return;
  }
  target->setProperty(d->PropertyName, path);
  // Announced here because the target's own signal may not be connected. The value is read back,
  // so listeners get what the target kept, which can differ from the argument.
  this->emitPathChanged();
}

void qOrvexRelativePathMapper::setPaths(const QStringList& paths)
{
  Q_D(qOrvexRelativePathMapper);
  QObject* target = this->targetObject();
  if (!target || this->paths() == paths)
  {
    return;
  }
  target->setProperty(d->PropertyName, paths);
  this->emitPathsChanged();
}

void qOrvexRelativePathMapper::setRelativePath(const QString& path)
{
  const qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    qWarning() << Q_FUNC_INFO << "failed: no core application to give the home directory";
    return;
  }
  // Made absolute first, so that setPath compares like with like against the target's value.
  this->setPath(app->toOrvexHomeAbsolutePath(path));
}

void qOrvexRelativePathMapper::setRelativePaths(const QStringList& paths)
{
  const qOrvexCoreApplication* app = qOrvexCoreApplication::application();
  if (!app)
  {
    qWarning() << Q_FUNC_INFO << "failed: no core application to give the home directory";
    return;
  }
  this->setPaths(app->toOrvexHomeAbsolutePaths(paths));
}

void qOrvexRelativePathMapper::emitPathChanged()
{
  // The absolute form goes out before the relative one.
  emit this->pathChanged(this->path());
  emit this->relativePathChanged(this->relativePath());
}

void qOrvexRelativePathMapper::emitPathsChanged()
{
  emit this->pathsChanged(this->paths());
  emit this->relativePathsChanged(this->relativePaths());
}

#include "moc_qOrvexRelativePathMapper.cpp"
