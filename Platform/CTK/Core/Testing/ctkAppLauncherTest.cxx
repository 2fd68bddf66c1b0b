/*
 * Exercises the code that saves and restores environment variables per launcher level, reads
 * launcher settings files, and chooses where and in which format settings are stored. The cases
 * have no fixture members; what they share is process-wide, namely the environment and the
 * QCoreApplication names. Variables are therefore removed after each case, while a case that
 * depends on the application names sets them itself before it builds a settings object. Settings
 * files are written to temporary folders that vanish with the case.
 */
#include "ctkAppLauncherEnvironment.h"
#include "ctkAppLauncherSettings.h"
#include "ctkSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace
{
// Comparing the sizes catches a short write as well as an error, for which write() returns -1. The
// file is closed when the local object goes out of scope, so the content can be read as soon as
// the function returns.
bool writeFile(const QString& path, const QByteArray& content)
{
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}
} // namespace

class ctkAppLauncherTest : public QObject
{
  Q_OBJECT
private Q_SLOTS:
  void cleanup();
  // Qt Test takes the rows for a test slot from the slot with the same name plus "_data", so the
  // two names must be changed together.
  void currentLevel_data();
  void currentLevel();
  void savedEnvironmentRoundTrips();
  void unsavedLevels();
  void readsVariablesAndPaths();
  void refusesMissingAndMalformedFiles();
  void organizationDirIsTheSettingsFolder();
  void settingsUseApplicationNamesAndDefaultFormat();
};

// Qt Test calls this slot by its name after each test function and each data row, failed ones
// included, so a level or a saved copy set by one row can't reach the next.
void ctkAppLauncherTest::cleanup()
{
  // The list of names is a snapshot, so unsetting variables inside the loop doesn't disturb the
  // iteration.
  for (const QString& name : QProcessEnvironment::systemEnvironment().keys())
  {
    if (name.startsWith("APPLAUNCHER_") || name.startsWith("CTKTEST_"))
    {
      qunsetenv(name.toLatin1().constData());
    }
  }
}

void ctkAppLauncherTest::currentLevel_data()
{
  QTest::addColumn<QByteArray>("value");
  QTest::addColumn<int>("level");
  QTest::newRow("unset is level 0") << QByteArray() << 0;
  QTest::newRow("a number is the level") << QByteArray("2") << 2;
  QTest::newRow("text is level 0") << QByteArray("two") << 0;
}

void ctkAppLauncherTest::currentLevel()
{
  QFETCH(QByteArray, value);
  QFETCH(int, level);
  // A null array means that the variable stays unset. Testing isEmpty() instead would also skip a
  // row that wants it set to empty text.
  if (!value.isNull())
  {
    qputenv("APPLAUNCHER_LEVEL", value);
  }
  QCOMPARE(ctkAppLauncherEnvironment::currentLevel(), level);
}

void ctkAppLauncherTest::savedEnvironmentRoundTrips()
{
  qputenv("CTKTEST_KEPT", "start value");
  const QProcessEnvironment startup = QProcessEnvironment::systemEnvironment();

  // What the application does at start-up: save everything, apply it, then
  // change its own variables.
  QProcessEnvironment saved;
  // No level is set here, so the copies get the prefix for level 0: CTKTEST_KEPT is stored as
  // APPLAUNCHER_0_CTKTEST_KEPT. A requested name that the start environment lacks must be skipped,
  // not saved as empty text.
  ctkAppLauncherEnvironment::saveEnvironment(startup, startup.keys() << "CTKTEST_ABSENT", saved);
  QCOMPARE(saved.value("APPLAUNCHER_0_CTKTEST_KEPT"), QString("start value"));
  QVERIFY(!saved.contains("APPLAUNCHER_0_CTKTEST_ABSENT"));
  for (const QString& name : saved.keys())
  {
    qputenv(name.toLatin1().constData(), saved.value(name).toUtf8());
  }
  // Only the live variables change from here on; the prefixed copies keep the start values, and
  // environment(0) has to answer from those.
  qputenv("CTKTEST_KEPT", "changed");
  qputenv("CTKTEST_ADDED", "later");

  const QProcessEnvironment restored = ctkAppLauncherEnvironment::environment(0);
  QCOMPARE(restored.value("CTKTEST_KEPT"), QString("start value"));
  QVERIFY(!restored.contains("CTKTEST_ADDED"));
  // Equal counts show that no start variable was lost and that neither the prefixed copies nor
  // later additions slipped in.
  QCOMPARE(restored.keys().size(), startup.keys().size());

  // Saving again never nests the saved copies.
  QProcessEnvironment again;
  // The process environment now holds both CTKTEST_KEPT and its prefixed copy, so passing all of
  // its names offers the copy for saving too.
  ctkAppLauncherEnvironment::saveEnvironment(QProcessEnvironment::systemEnvironment(),
                                             QProcessEnvironment::systemEnvironment().keys(),
                                             again);
  QVERIFY(!again.contains("APPLAUNCHER_0_APPLAUNCHER_0_CTKTEST_KEPT"));
}

void ctkAppLauncherTest::unsavedLevels()
{
  qputenv("APPLAUNCHER_LEVEL", "1");
  qputenv("APPLAUNCHER_0_CTKTEST_X", "saved");
  qputenv("CTKTEST_X", "now");
  // Level 1 is the current level, so the answer comes from the live variables: "now" wins over the
  // "saved" copy of level 0. The level variable and the prefixed copies are left out of the
  // result.
  const QProcessEnvironment current = ctkAppLauncherEnvironment::environment(1);
  QCOMPARE(current.value("CTKTEST_X"), QString("now"));
  QVERIFY(!current.contains("APPLAUNCHER_LEVEL"));
  QVERIFY(!current.contains("APPLAUNCHER_0_CTKTEST_X"));

  // The expected warning must be announced before the call that causes it; Qt Test also fails the
  // case if it doesn't arrive.
  QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no environment saved for level 3"));
  QVERIFY(ctkAppLauncherEnvironment::environment(3).isEmpty());
}

void ctkAppLauncherTest::readsVariablesAndPaths()
{
  QTemporaryDir dir;
  const QString file = dir.filePath("HalvaneLauncherSettings.ini");
  // The doubled backslash puts a single one in the file, giving the keys "1\path", "2\path" and
  // "size" with which QSettings stores arrays in ini files.
  QVERIFY(writeFile(file, "[General]\n"
                          "additionalPathVariables=PYTHONPATH,QT_PLUGIN_PATH\n"
                          "[EnvironmentVariables]\n"
                          "HALVANE_HOME=<APPLAUNCHER_DIR>\n"
                          "APP_NAME=<APPLAUNCHER_NAME>-<env:CTKTEST_SUFFIX>\n"
                          "[Paths]\n"
                          "1\\path=<APPLAUNCHER_DIR>/bin\n"
                          "2\\path=/usr/local/bin\n"
                          "size=2\n"
                          "[LibraryPaths]\n"
                          "1\\path=<APPLAUNCHER_DIR>/lib\n"
                          "size=1\n"
                          "[PYTHONPATH]\n"
                          "1\\path=<APPLAUNCHER_DIR>/lib/python\n"
                          "size=1\n"));
  // Must be set before the values are expanded: the name "Halvane" and this suffix make APP_NAME
  // "Halvane-test".
  qputenv("CTKTEST_SUFFIX", "test");
  ctkAppLauncherSettings settings;
  settings.setLauncherName("Halvane");
  settings.setLauncherDir("/opt/halvane");
  QVERIFY(settings.readSettings(file));

  const QHash<QString, QString> variables = settings.envVars();
  QCOMPARE(variables.value("HALVANE_HOME"), QString("/opt/halvane"));
  QCOMPARE(variables.value("APP_NAME"), QString("Halvane-test"));
  // With false the stored text comes back with its placeholders unexpanded.
  QCOMPARE(settings.envVars(false).value("HALVANE_HOME"), QString("<APPLAUNCHER_DIR>"));

  const QHash<QString, QStringList> paths = settings.pathsEnvVars();
  // The [Paths] section ends up under PATH and [LibraryPaths] under LD_LIBRARY_PATH, in the order
  // of the array indexes. These names and the colon separator are the Linux ones.
  QCOMPARE(paths.value("PATH"), QStringList({ "/opt/halvane/bin", "/usr/local/bin" }));
  QCOMPARE(paths.value("LD_LIBRARY_PATH"), QStringList{ "/opt/halvane/lib" });
  QCOMPARE(paths.value("PYTHONPATH"), QStringList{ "/opt/halvane/lib/python" });
  QVERIFY(!paths.contains("QT_PLUGIN_PATH")); // declared but empty
  QCOMPARE(settings.pathSep(), QString(":"));
}

void ctkAppLauncherTest::refusesMissingAndMalformedFiles()
{
  QTemporaryDir dir;
  ctkAppLauncherSettings settings;
  QVERIFY(!settings.readSettings(dir.filePath("missing.ini")));
  // A folder exists but isn't a readable settings file, so checking for existence alone wouldn't
  // pass.
  QVERIFY(!settings.readSettings(dir.path()));
  const QString broken = dir.filePath("broken.ini");
  // The section header has no closing bracket: the file opens normally and must be refused while
  // it is parsed.
  QVERIFY(writeFile(broken, "[EnvironmentVariables\nA=1\n"));
  QVERIFY(!settings.readSettings(broken));
}

void ctkAppLauncherTest::organizationDirIsTheSettingsFolder()
{
  // Files are looked for in the folder QSettings writes to, whether a domain is set or not.
  QCoreApplication::setOrganizationName("Halvane Project");
  QCoreApplication::setApplicationName("LauncherTest");
  for (const QString& domain : { QString(), QString("halvane.example") })
  {
    QCoreApplication::setOrganizationDomain(domain);
    const QSettings settings(QSettings::IniFormat, QSettings::UserScope,
                             QCoreApplication::organizationName(),
                             QCoreApplication::applicationName());
    // The names are set before both objects are built. For an ini file in user scope the last
    // folder of the path is the one compared, not the whole path.
    QCOMPARE(ctkAppLauncherSettings().organizationDir(),
             QFileInfo(settings.fileName()).dir().dirName());
  }
  // The domain belongs to the whole process, so it is cleared for the cases that follow.
  QCoreApplication::setOrganizationDomain("");
}

void ctkAppLauncherTest::settingsUseApplicationNamesAndDefaultFormat()
{
  QCoreApplication::setOrganizationName("HalvaneTest");
  QCoreApplication::setApplicationName("LauncherTest");
  // Has to come before the construction below, because a QSettings built without a format takes
  // the default one at that moment.
  QSettings::setDefaultFormat(QSettings::IniFormat);
  ctkSettings settings;
  QCOMPARE(settings.format(), QSettings::IniFormat);
  QVERIFY(settings.fileName().endsWith("HalvaneTest/LauncherTest.ini"));

  QTemporaryDir dir;
  ctkSettings fileSettings(dir.filePath("x.ini"), QSettings::IniFormat);
  fileSettings.setValue("a", 1);
  fileSettings.sync();
  // Reading through a plain QSettings shows that the file is an ordinary ini file which doesn't
  // need ctkSettings to be understood.
  QCOMPARE(QSettings(dir.filePath("x.ini"), QSettings::IniFormat).value("a").toInt(), 1);
}

QTEST_GUILESS_MAIN(ctkAppLauncherTest)
#include "ctkAppLauncherTest.moc"
