#include "qOrvexPersistentCookieJar.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QHostAddress>
#include <QMap>
#include <QNetworkCookie>
#include <QSettings>
#include <QUrl>

namespace
{
const QFileDevice::Permissions UserOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

/// The key of a cookie: its name up to the first zero byte.
QString cookieKey(const QNetworkCookie& cookie)
{
  return QString::fromUtf8(cookie.name().constData());
}

/// A stored value is a cookie's full raw form; a bare value is the cookie's value alone.
QNetworkCookie storedCookie(const QString& key, const QVariant& value)
{
  const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(value.toByteArray());
  if (parsed.size() == 1 && parsed.first().name() == key.toUtf8())
  {
    return parsed.first();
  }
  return QNetworkCookie(key.toUtf8(), value.toString().toUtf8());
}

bool isExpired(const QNetworkCookie& cookie, const QDateTime& now)
{
  return !cookie.isSessionCookie() && cookie.expirationDate() < now;
}

/// RFC 6265 domain matching; an IP address matches itself only.
bool domainMatches(const QString& host, const QString& cookieDomain)
{
  QString domain = cookieDomain.toLower();
  if (domain.startsWith('.'))
  {
    domain.remove(0, 1);
  }
  if (domain.isEmpty() || host == domain)
  {
    return true;
  }
  return host.endsWith("." + domain) && QHostAddress(host).isNull();
}

/// RFC 6265 path matching: the cookie path, or below it at a "/" boundary.
bool pathMatches(const QString& urlPath, const QString& cookiePath)
{
  if (cookiePath.isEmpty())
  {
    return true;
  }
  const QString path = urlPath.isEmpty() ? QString("/") : urlPath;
  if (!path.startsWith(cookiePath))
  {
    return false;
  }
  return path.size() == cookiePath.size() || cookiePath.endsWith('/') ||
         path.at(cookiePath.size()) == '/';
}

bool mayBeSent(const QNetworkCookie& cookie, const QUrl& url, const QString& host,
               const QDateTime& now)
{
  if (isExpired(cookie, now))
  {
    return false;
  }
  if (cookie.isSecure() && url.scheme().compare("https", Qt::CaseInsensitive) != 0)
  {
    return false;
  }
  return pathMatches(url.path(), cookie.path()) && domainMatches(host, cookie.domain());
}

/// Removes the expired cookies of every host; true when one was removed.
bool removeExpiredCookies(QSettings& settings, const QDateTime& now)
{
  bool removed = false;
  for (const QString& host : settings.childGroups())
  {
    settings.beginGroup(host);
    for (const QString& key : settings.childKeys())
    {
      if (isExpired(storedCookie(key, settings.value(key)), now))
      {
        settings.remove(key);
        removed = true;
      }
    }
    settings.endGroup();
  }
  return removed;
}

/// Makes \a path a file that only its owner can read and write, creating it empty when
/// missing, so that cookies are never written to a file others can read.
bool makeUserOnlyFile(const QString& path)
{
  if (!QFileInfo::exists(path))
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
    {
      return false;
    }
  }
  return QFile::setPermissions(path, UserOnly);
}

/// Writes the changes out to a user-only file; true without error.
bool writeSettings(QSettings& settings)
{
  if (!makeUserOnlyFile(settings.fileName()))
  {
    return false;
  }
  settings.sync();
  return settings.status() == QSettings::NoError;
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexPersistentCookieJarPrivate
{
public:
  QString FilePath;
  /// Session cookies of this run by host and name: they end with the run and are never
  /// written to the file.
  QHash<QString, QMap<QString, QNetworkCookie>> SessionCookies;
};

//-----------------------------------------------------------------------------
qOrvexPersistentCookieJar::qOrvexPersistentCookieJar(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexPersistentCookieJarPrivate)
{
  Q_D(qOrvexPersistentCookieJar);
  // Beside the file of a default settings object in INI format: the user settings.
  const QSettings::Format previousFormat = QSettings::defaultFormat();
  QSettings::setDefaultFormat(QSettings::IniFormat);
  {
    const QSettings settings;
    d->FilePath = QFileInfo(settings.fileName()).dir().filePath("cookies.ini");
  }
  QSettings::setDefaultFormat(previousFormat);
}

qOrvexPersistentCookieJar::~qOrvexPersistentCookieJar() = default;

QString qOrvexPersistentCookieJar::filePath() const
{
  Q_D(const qOrvexPersistentCookieJar);
  return d->FilePath;
}

void qOrvexPersistentCookieJar::setFilePath(const QString& filePath)
{
  Q_D(qOrvexPersistentCookieJar);
  d->FilePath = filePath;
}

QList<QNetworkCookie> qOrvexPersistentCookieJar::cookiesForUrl(const QUrl& url) const
{
  Q_D(const qOrvexPersistentCookieJar);
  const QString host = url.host(QUrl::FullyDecoded);
  if (host.isEmpty())
  {
    return QList<QNetworkCookie>();
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QList<QNetworkCookie> cookies;
  if (QFileInfo::exists(d->FilePath))
  {
    QSettings settings(d->FilePath, QSettings::IniFormat);
    settings.beginGroup(host);
    for (const QString& key : settings.childKeys())
    {
      const QNetworkCookie cookie = storedCookie(key, settings.value(key));
      if (mayBeSent(cookie, url, host, now))
      {
        cookies << cookie;
      }
    }
    settings.endGroup();
    if (removeExpiredCookies(settings, now))
    {
      writeSettings(settings);
    }
  }
  for (const QNetworkCookie& cookie : d->SessionCookies.value(host))
  {
    if (mayBeSent(cookie, url, host, now))
    {
      cookies << cookie;
    }
  }
  return cookies;
}

bool qOrvexPersistentCookieJar::setCookiesFromUrl(const QList<QNetworkCookie>& cookieList,
                                                  const QUrl& url)
{
  Q_D(qOrvexPersistentCookieJar);
  const QString host = url.host(QUrl::FullyDecoded);
  if (host.isEmpty())
  {
    return false;
  }
  // A file from an earlier run may be readable by others: close it before adding secrets.
  if (QFileInfo::exists(d->FilePath))
  {
    QFile::setPermissions(d->FilePath, UserOnly);
  }
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QSettings settings(d->FilePath, QSettings::IniFormat);
  bool fileChanged = removeExpiredCookies(settings, now);
  QMap<QString, QNetworkCookie>& sessionCookies = d->SessionCookies[host];
  settings.beginGroup(host);
  for (const QNetworkCookie& cookie : cookieList)
  {
    // A cookie replaces the one of the same name, wherever that one is kept.
    const QString key = cookieKey(cookie);
    sessionCookies.remove(key);
    if (settings.contains(key))
    {
      settings.remove(key);
      fileChanged = true;
    }
    if (cookie.isSessionCookie())
    {
      sessionCookies.insert(key, cookie);
    }
    else if (!isExpired(cookie, now)) // an expired cookie is how a server deletes one
    {
      settings.setValue(key, cookie.toRawForm(QNetworkCookie::Full));
      fileChanged = true;
    }
  }
  settings.endGroup();
  if (sessionCookies.isEmpty())
  {
    d->SessionCookies.remove(host);
  }
  return !fileChanged || writeSettings(settings);
}

#include "moc_qOrvexPersistentCookieJar.cpp"
