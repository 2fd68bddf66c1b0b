/*
 * Tests a network cookie jar that keeps its lasting cookies in an INI file. Each test points a jar
 * at a path in a fresh temporary folder, stores cookies as if they came from a URL, and then
 * checks both what the jar would send for a URL and what the settings file holds. A second jar on
 * the same path stands for the next run of the program, which shows what lives in the file and
 * what lives in memory only. The organization and application names have to be set before the test
 * of the default path, which is built from them.
 */
#include "qOrvexPersistentCookieJar.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkCookie>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace
{
// Covers the permission bits of everyone but the owner, so a file's permissions masked with it are
// empty exactly when no one else has access.
const QFileDevice::Permissions GroupOrOther = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                              QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                              QFileDevice::WriteOther | QFileDevice::ExeOther;

/// The cookies of one Set-Cookie header line.
QList<QNetworkCookie> setCookie(const QByteArray& header)
{
  // The parser splits at newlines, so one byte array can carry several cookies:
  // "session=s1\nkept=2; Max-Age=3600" gives two.
  return QNetworkCookie::parseCookies(header);
}

// The cookies as "name=value" in the jar's order, so a comparison with the result checks the order
// as well as the content.
QStringList names(const QList<QNetworkCookie>& cookies)
{
  QStringList result;
  for (const QNetworkCookie& cookie : cookies)
  {
    result << QString::fromUtf8(cookie.name() + "=" + cookie.value());
  }
  return result;
}

/// The keys stored in the file, as "host/name".
QStringList storedKeys(const QString& filePath)
{
  // Settings objects on the same file share their changes within a process, so this also sees
  // values that another object has set but not yet written out.
  return QSettings(filePath, QSettings::IniFormat).allKeys();
}
} // namespace

// Qt Test runs init() and cleanup() around each test function and each data row, so no cookie file
// carries over from one row to the next.
class qOrvexPersistentCookieJarTest : public QObject
{
  Q_OBJECT

  QTemporaryDir* Folder = nullptr;
  // init() only works out this path; the file does not exist until a jar or the test itself writes
  // it.
  QString FilePath;

private Q_SLOTS:
  void initTestCase();
  void init();
  void cleanup();

  void defaultFileIsBesideTheUserSettings();
  void cookiesForUrl_data();
  void cookiesForUrl();
  void fileHoldsTheFullRawFormPerHost();
  void laterCookieOfTheSameNameReplacesTheEarlier();
  void fileIsReadableByTheUserOnly();
  void sessionCookiesStayInMemory();
  void expiredCookiesAreRemovedFromTheFile();
  void bareValuesAreReadAsCookiesWithoutAttributes();
  void hostIsTheFullyDecodedOne_data();
  void hostIsTheFullyDecodedOne();
  void newFileHasNoCookies();
  void unwritableFileFails();
};

void qOrvexPersistentCookieJarTest::initTestCase()
{
  // These two names make up the path of the user settings, so they are set once before any test
  // creates a jar.
  QCoreApplication::setOrganizationName("Brenholt Clinic Test");
  QCoreApplication::setApplicationName("qOrvexPersistentCookieJarTest");
}

void qOrvexPersistentCookieJarTest::init()
{
  this->Folder = new QTemporaryDir;
  this->FilePath = this->Folder->filePath("cookies.ini");
}

void qOrvexPersistentCookieJarTest::cleanup()
{
  // The destructor of QTemporaryDir removes the folder with the cookie files in it.
  delete this->Folder;
  this->Folder = nullptr;
}

void qOrvexPersistentCookieJarTest::defaultFileIsBesideTheUserSettings()
{
  // Puts the process-wide default format into a known state, so the check after the jar is made
  // shows that its constructor left the format alone.
  QSettings::setDefaultFormat(QSettings::NativeFormat);
  qOrvexPersistentCookieJar jar;
  QCOMPARE(QSettings::defaultFormat(), QSettings::NativeFormat);
  // Used only for its file name, organization/application.ini below the user's settings folder, so
  // the expected cookie file lies in the organization's folder.
  const QSettings userSettings(QSettings::IniFormat, QSettings::UserScope,
                               QCoreApplication::organizationName(),
                               QCoreApplication::applicationName());
  QCOMPARE(jar.filePath(), QFileInfo(userSettings.fileName()).absolutePath() + "/cookies.ini");
}

// Each row stores one cookie received from "storedFrom" and says whether it is sent for
// "askedFor".
void qOrvexPersistentCookieJarTest::cookiesForUrl_data()
{
  QTest::addColumn<QString>("storedFrom");
  QTest::addColumn<QByteArray>("header");
  QTest::addColumn<QString>("askedFor");
  QTest::addColumn<bool>("sent");

  // A Max-Age gives the cookie an expiry date and so makes it persistent; the session cookie row
  // leaves it out.
  const QByteArray persistent = "; Max-Age=3600";
  QTest::newRow("a cookie with a path is sent below it")
    << "http://example.org/a/login"
    << "id=1; Path=/a" + persistent << "http://example.org/a/b" << true;
  QTest::newRow("a cookie with a path is not sent for another path")
    << "http://example.org/a/login"
    << "id=1; Path=/a" + persistent << "http://example.org/b" << false;
  // "/a" is a textual prefix of "/ab", but the next character is "b" and not a slash, so a plain
  // prefix test would wrongly send the cookie.
  QTest::newRow("a path matches at a slash only")
    << "http://example.org/a/login"
    << "id=1; Path=/a" + persistent << "http://example.org/ab" << false;
  QTest::newRow("a secure cookie is sent over https")
    << "https://example.org/"
    << "id=1; Secure" + persistent << "https://example.org/x" << true;
  QTest::newRow("a secure cookie is not sent over http")
    << "https://example.org/"
    << "id=1; Secure" + persistent << "http://example.org/x" << false;
  QTest::newRow("a cookie of the parent domain is sent to its host")
    << "http://www.example.org/"
    << "id=1; Domain=example.org" + persistent << "http://www.example.org/" << true;
  // Storing such a cookie still reports success, as cookiesForUrl() expects true for every row;
  // the domain shows its effect when cookies are asked for.
  QTest::newRow("a cookie naming another domain is not sent")
    << "http://www.example.org/"
    << "id=1; Domain=example.com" + persistent << "http://www.example.org/" << false;
  // "badexample.org" ends with "example.org" as text, but the character before the match is "d"
  // and not a dot.
  QTest::newRow("a domain matches at a dot only")
    << "http://badexample.org/"
    << "id=1; Domain=example.org" + persistent << "http://badexample.org/" << false;
  // Stored from /a over http and asked for at /z/y over https: without a Path attribute the jar
  // does not limit the cookie to the path it came from.
  QTest::newRow("a cookie without attributes is sent anywhere on its host")
    << "http://example.org/a"
    << "id=1" + persistent << "https://example.org/z/y" << true;
  QTest::newRow("a session cookie is sent during the run")
    << "http://example.org/a" << QByteArray("id=1") << "http://example.org/" << true;
  QTest::newRow("cookies of another host are not sent")
    << "http://example.org/"
    << "id=1" + persistent << "http://example.com/" << false;
}

void qOrvexPersistentCookieJarTest::cookiesForUrl()
{
  QFETCH(QString, storedFrom);
  QFETCH(QByteArray, header);
  QFETCH(QString, askedFor);
  QFETCH(bool, sent);

  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  QVERIFY(jar.setCookiesFromUrl(setCookie(header), QUrl(storedFrom)));
  // The whole list is compared, so a row that sends nothing must give an empty list.
  QCOMPARE(names(jar.cookiesForUrl(QUrl(askedFor))), sent ? QStringList{ "id=1" } : QStringList());
}

void qOrvexPersistentCookieJarTest::fileHoldsTheFullRawFormPerHost()
{
  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  QVERIFY(jar.setCookiesFromUrl(
    setCookie("token=abc; Path=/a; Domain=example.org; Secure; HttpOnly; Max-Age=3600"),
    QUrl("https://example.org/a/login")));
  // This cookie has neither path nor domain, so it is also sent for /a/x further down, although it
  // was stored from /b/settings.
  QVERIFY(jar.setCookiesFromUrl(setCookie("theme=dark; Max-Age=3600"),
                                QUrl("https://example.org/b/settings")));

  // Two paths of one host share its group; the value is the settings file's byte array.
  QFile file(this->FilePath);
  QVERIFY(file.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(file.readAll());
  QVERIFY2(text.startsWith("[example.org]\n"), qPrintable(text));
  // QNetworkCookie writes the attributes in its own order and turns Max-Age into an absolute
  // expiry date, which the pattern leaves open because it depends on the clock. The INI format
  // marks a byte array with @ByteArray and quotes the value because of the semicolons in it.
  QVERIFY2(QRegularExpression("\ntoken=\"@ByteArray\\(token=abc; secure; HttpOnly; "
                              "expires=[^;]+; domain=example.org; path=/a\\)\"\n")
             .match(text)
             .hasMatch(),
           qPrintable(text));
  // The token was stored first but is listed last, since the keys come back sorted by name. The
  // path of a cookie is not part of its key.
  QCOMPARE(storedKeys(this->FilePath), QStringList({ "example.org/theme", "example.org/token" }));

  // A new jar on the same file (a new run) reads the cookie back with its attributes.
  qOrvexPersistentCookieJar nextRun;
  nextRun.setFilePath(this->FilePath);
  const QList<QNetworkCookie> cookies = nextRun.cookiesForUrl(QUrl("https://example.org/a/x"));
  QCOMPARE(names(cookies), QStringList({ "theme=dark", "token=abc" }));
  // The comparison above has fixed the order, so the last cookie is the token and the list is not
  // empty.
  const QNetworkCookie token = cookies.last();
  QCOMPARE(token.path(), QString("/a"));
  QCOMPARE(token.domain(), QString("example.org"));
  QVERIFY(token.isSecure());
  QVERIFY(token.isHttpOnly());
  QVERIFY(token.expirationDate() > QDateTime::currentDateTimeUtc());
}

void qOrvexPersistentCookieJarTest::laterCookieOfTheSameNameReplacesTheEarlier()
{
  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  const QUrl url("http://example.org/");
  QVERIFY(jar.setCookiesFromUrl(setCookie("a=1; Max-Age=3600"), url));
  QVERIFY(jar.setCookiesFromUrl(setCookie("a=2; Max-Age=3600"), url));
  // The key is made of host and name, so the second cookie overwrites the first instead of being
  // added beside it.
  QCOMPARE(storedKeys(this->FilePath), QStringList{ "example.org/a" });
  QCOMPARE(names(jar.cookiesForUrl(url)), QStringList{ "a=2" });
}

void qOrvexPersistentCookieJarTest::fileIsReadableByTheUserOnly()
{
  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  QVERIFY(jar.setCookiesFromUrl(setCookie("a=1; Max-Age=3600"), QUrl("http://example.org/")));
  // Here the jar has created the file itself, so these are the permissions it gives to a new file.
  QFileDevice::Permissions permissions = QFile::permissions(this->FilePath);
  QVERIFY(permissions & QFileDevice::ReadOwner);
  QVERIFY(permissions & QFileDevice::WriteOwner);
  QCOMPARE(permissions & GroupOrOther, QFileDevice::Permissions());

  // A file that others could read, left by an earlier version, is closed before writing to it.
  const QString older = this->Folder->filePath("older.ini");
  QFile file(older);
  // Opening for writing is enough to create the empty file whose permissions are then widened.
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  QVERIFY(QFile::setPermissions(older, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ReadOther));
  jar.setFilePath(older);
  QVERIFY(jar.setCookiesFromUrl(setCookie("a=1; Max-Age=3600"), QUrl("http://example.org/")));
  // Reading was granted to group and others above, so this holds only if the jar took those
  // permissions away from an existing file.
  QCOMPARE(QFile::permissions(older) & GroupOrOther, QFileDevice::Permissions());
}

void qOrvexPersistentCookieJarTest::sessionCookiesStayInMemory()
{
  const QUrl url("http://example.org/");
  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  QVERIFY(jar.setCookiesFromUrl(setCookie("kept=1; Max-Age=3600"), url));
  // One call brings a session cookie and a new value for a stored cookie: only "kept" has an
  // expiry date, so only "kept" goes into the file.
  QVERIFY(jar.setCookiesFromUrl(setCookie("session=s1\nkept=2; Max-Age=3600"), url));
  // The answer merges the file's cookies with those in memory.
  QCOMPARE(names(jar.cookiesForUrl(url)), QStringList({ "kept=2", "session=s1" }));
  QCOMPARE(storedKeys(this->FilePath), QStringList{ "example.org/kept" });

  // The next run has the persistent cookie only.
  qOrvexPersistentCookieJar nextRun;
  nextRun.setFilePath(this->FilePath);
  QCOMPARE(names(nextRun.cookiesForUrl(url)), QStringList{ "kept=2" });

  // A session cookie replaces a stored cookie of its name, in the file too.
  QVERIFY(jar.setCookiesFromUrl(setCookie("kept=3"), url));
  QCOMPARE(names(jar.cookiesForUrl(url)), QStringList({ "kept=3", "session=s1" }));
  // Had the old entry stayed in the file, the next run would bring back "kept=2", which the server
  // has already replaced.
  QCOMPARE(storedKeys(this->FilePath), QStringList());
}

void qOrvexPersistentCookieJarTest::expiredCookiesAreRemovedFromTheFile()
{
  {
    // The inner block matters: the settings object writes its values when it is destroyed, before
    // the jar reads the file.
    QSettings settings(this->FilePath, QSettings::IniFormat);
    settings.setValue("example.org/old",
                      QByteArray("old=1; expires=Thu, 01-Jan-2015 00:00:00 GMT; path=/"));
    // A max-age counts from the moment the text is parsed, so this cookie is current whenever the
    // test runs.
    settings.setValue("example.org/fresh", QByteArray("fresh=1; max-age=3600"));
    settings.setValue("other.org/old",
                      QByteArray("old=1; expires=Thu, 01-Jan-2015 00:00:00 GMT; path=/"));
  }
  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  const QUrl url("http://example.org/");
  QCOMPARE(names(jar.cookiesForUrl(url)), QStringList{ "fresh=1" });
  // Of the three stored keys one is left. The expired cookie of other.org is gone too, although
  // only example.org was asked for.
  QCOMPARE(storedKeys(this->FilePath), QStringList{ "example.org/fresh" });

  // A server deletes a cookie by sending it expired.
  QVERIFY(jar.setCookiesFromUrl(setCookie("fresh=; expires=Thu, 01-Jan-2015 00:00:00 GMT"), url));
  // The expired cookie counts as stored successfully, but it takes the old one out of the answer
  // and out of the file.
  QCOMPARE(jar.cookiesForUrl(url), QList<QNetworkCookie>());
  QCOMPARE(storedKeys(this->FilePath), QStringList());
}

void qOrvexPersistentCookieJarTest::bareValuesAreReadAsCookiesWithoutAttributes()
{
  QFile file(this->FilePath);
  QVERIFY(file.open(QIODevice::WriteOnly));
  // Written as plain text, so the value lacks the @ByteArray form that the jar itself writes, and
  // holds no name: the name comes from the key.
  file.write("[example.org]\nsession=abc\n");
  file.close();

  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  // Without attributes nothing limits the cookie, so it is sent for both schemes and for a deeper
  // path.
  for (const char* url : { "http://example.org/", "https://example.org/a/b" })
  {
    const QList<QNetworkCookie> cookies = jar.cookiesForUrl(QUrl(url));
    QCOMPARE(names(cookies), QStringList{ "session=abc" });
    QVERIFY(cookies.first().path().isEmpty());
    QVERIFY(cookies.first().domain().isEmpty());
    QVERIFY(!cookies.first().isSecure());
  }
}

void qOrvexPersistentCookieJarTest::hostIsTheFullyDecodedOne_data()
{
  QTest::addColumn<QString>("url");
  QTest::addColumn<QString>("group");
  QTest::newRow("upper-case letters") << "http://WWW.Example.ORG/a"
                                      << "www.example.org";
  // The host is given in its ASCII form, and the group has to carry the decoded letters.
  QTest::newRow("non-ASCII letters") << "http://xn--BCHER-kva.de/"
                                     << "bücher.de";
}

void qOrvexPersistentCookieJarTest::hostIsTheFullyDecodedOne()
{
  QFETCH(QString, url);
  QFETCH(QString, group);
  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  QVERIFY(jar.setCookiesFromUrl(setCookie("a=1; Max-Age=3600"), QUrl(url)));
  // Reading the group through QSettings undoes any escaping of the host name in the file, so the
  // decoded form can be compared directly.
  QCOMPARE(QSettings(this->FilePath, QSettings::IniFormat).childGroups(), QStringList{ group });
  QCOMPARE(names(jar.cookiesForUrl(QUrl(url))), QStringList{ "a=1" });
}

void qOrvexPersistentCookieJarTest::newFileHasNoCookies()
{
  qOrvexPersistentCookieJar jar;
  jar.setFilePath(this->FilePath);
  const QUrl url("http://example.org/");
  QVERIFY(jar.setCookiesFromUrl(setCookie("a=1; Max-Age=3600"), url));
  const QString other = this->Folder->filePath("other/cookies.ini");
  // The jar already holds a cookie for this host from the first file; after the switch that cookie
  // must no longer be answered.
  jar.setFilePath(other);
  QCOMPARE(jar.filePath(), other);
  // Setting a path creates nothing on disk.
  QVERIFY(!QFile::exists(other));
  QCOMPARE(jar.cookiesForUrl(url), QList<QNetworkCookie>());
  // The folder "other" does not exist yet, so storing a cookie has to create the folder as well as
  // the file.
  QVERIFY(jar.setCookiesFromUrl(setCookie("b=1; Max-Age=3600"), url));
  QCOMPARE(names(jar.cookiesForUrl(url)), QStringList{ "b=1" });
}

void qOrvexPersistentCookieJarTest::unwritableFileFails()
{
  // A regular file where the folder should be: no user, not even root, can write there.
  const QString blocker = this->Folder->filePath("blocker");
  QFile file(blocker);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.close();
  qOrvexPersistentCookieJar jar;
  jar.setFilePath(blocker + "/cookies.ini");
  const QUrl url("http://example.org/");
  QVERIFY(!jar.setCookiesFromUrl(setCookie("a=1; Max-Age=3600"), url));
  // The cookie that could not be written is not kept in memory as a substitute either.
  QCOMPARE(jar.cookiesForUrl(url), QList<QNetworkCookie>());
}

QTEST_GUILESS_MAIN(qOrvexPersistentCookieJarTest)
#include "qOrvexPersistentCookieJarTest.moc"
