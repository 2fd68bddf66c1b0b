#ifndef qOrvexPersistentCookieJar_h
#define qOrvexPersistentCookieJar_h

#include "qOrvexBaseQTCoreExport.h"

#include <QNetworkCookieJar>

class qOrvexPersistentCookieJarPrivate;

/// A network cookie jar that keeps cookies in an INI file, so that a web server's cookies are
/// offered again after a restart.
///
/// The file ("cookies.ini" beside the user settings file by default) has one group per host
/// the cookies came from, one key per cookie name and the cookie's full raw form as value. It
/// is readable and writable by the user only. Session cookies (no expiry) live in memory for
/// this run only; expired cookies are dropped from the file whenever it is read. Nothing is
/// cached: every call reads or writes the file.
class Q_ORVEX_BASE_QTCORE_EXPORT qOrvexPersistentCookieJar : public QNetworkCookieJar
{
  Q_OBJECT
public:
  typedef QNetworkCookieJar Superclass;
  explicit qOrvexPersistentCookieJar(QObject* parent = nullptr);
  ~qOrvexPersistentCookieJar() override;

  QString filePath() const;
  /// Only changes the file used by the next cookie operation.
  void setFilePath(const QString& filePath);

  /// The stored cookies of the URL's host that may be sent to \a url.
  QList<QNetworkCookie> cookiesForUrl(const QUrl& url) const override;
  /// Stores every cookie under the URL's host; false when the file could not be written.
  bool setCookiesFromUrl(const QList<QNetworkCookie>& cookieList, const QUrl& url) override;

protected:
  QScopedPointer<qOrvexPersistentCookieJarPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexPersistentCookieJar);
  Q_DISABLE_COPY(qOrvexPersistentCookieJar);
};

#endif
