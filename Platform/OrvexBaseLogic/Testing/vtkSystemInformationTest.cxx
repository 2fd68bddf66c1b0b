/*
 * Compares what vtkSystemInformation reports with what the Linux /proc files say, and checks its
 * rendering probe with and without an X display. Each test makes a fresh object, calls the
 * Run...Check methods it needs and then reads the getters, which stay null or zero until then.
 * ProcValue supplies the reference values, and ScopedDisplay changes DISPLAY for a single test and
 * puts it back.
 */
#include "vtkSystemInformation.h"

#include <vtkNew.h>

#include <QFile>
#include <QTest>
#include <QTextStream>

#include <cstdlib>
#include <string>

/// Reads "key : value" lines of a /proc file; the first value of the key.
static QString ProcValue(const QString& fileName, const QString& key)
{
  // A line "MemTotal:  2048 kB" yields "2048 kB" for the key MemTotal. A file that cannot be
  // opened and a key that is not found both give a null string, which callers have to check.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
  {
    return QString();
  }
  QTextStream stream(&file);
  QString line;
  while (stream.readLineInto(&line))
  {
    const int colon = line.indexOf(':');
    // Skips lines without a colon (index -1) and lines that start with one. The whole key must
    // match, so MemTotal does not pick up a longer name.
    if (colon > 0 && line.left(colon).trimmed() == key)
    {
      return line.mid(colon + 1).trimmed();
    }
  }
  return QString();
}

/// Sets or unsets DISPLAY for the life of the object.
class ScopedDisplay
{
public:
  // The old state is captured in the initialisers, before the body alters the variable. A null
  // value unsets DISPLAY.
  explicit ScopedDisplay(const char* value)
    : Saved(qgetenv("DISPLAY"))
    , HadValue(qEnvironmentVariableIsSet("DISPLAY"))
  {
    if (value)
    {
      qputenv("DISPLAY", value);
    }
    else
    {
      qunsetenv("DISPLAY");
    }
  }
  ~ScopedDisplay()
  {
    if (this->HadValue)
    {
      qputenv("DISPLAY", this->Saved);
    }
    else
    {
      qunsetenv("DISPLAY");
    }
  }

private:
  QByteArray Saved;
  // Kept apart from Saved because qgetenv returns an empty array both for an unset variable and
  // for one set to nothing.
  bool HadValue;
};

class vtkSystemInformationTest : public QObject
{
  Q_OBJECT

private slots:
  void reportsNothingBeforeTheChecks();
  void reportsThisMachine();
  void renderingCheckFindsOpenGL();
  void renderingCheckWithoutDisplayReportsWhy_data();
  void renderingCheckWithoutDisplayReportsWhy();
};

//----------------------------------------------------------------------------
void vtkSystemInformationTest::reportsNothingBeforeTheChecks()
{
  vtkNew<vtkSystemInformation> info;
  QVERIFY(info->GetOSName() == nullptr);
  QVERIFY(info->GetProcessorName() == nullptr);
  QCOMPARE(info->GetTotalPhysicalMemory(), vtkTypeUInt64(0));
  QCOMPARE(info->GetRenderingCapabilities(), 0);
}

//----------------------------------------------------------------------------
void vtkSystemInformationTest::reportsThisMachine()
{
  vtkNew<vtkSystemInformation> info;
  info->RunCPUCheck();
  info->RunOSCheck();
  info->RunMemoryCheck();

  QCOMPARE(info->GetOSName(), "Linux");
  QFile release("/proc/sys/kernel/osrelease");
  QVERIFY(release.open(QIODevice::ReadOnly));
  // The kernel's file ends in a newline, hence the trimming.
  QCOMPARE(QString(info->GetOSRelease()), QString(release.readAll()).trimmed());
  QVERIFY(info->GetOSVersion() != nullptr);
  QCOMPARE(info->Is64Bits(), sizeof(void*) == 8);

  // MemTotal is in kB; the probe answers in MB.
  const qulonglong memTotal =
    ProcValue("/proc/meminfo", "MemTotal").split(' ').first().toULongLong();
  QVERIFY(memTotal > 0);
  // Whole division rounds down: 2000000 kB is expected as 1953 MB.
  QCOMPARE(info->GetTotalPhysicalMemory(), vtkTypeUInt64(memTotal / 1024));

  QVERIFY(info->GetNumberOfLogicalCPU() >= 1);
  QVERIFY(info->GetNumberOfPhysicalCPU() >= 1);
  QVERIFY(info->GetNumberOfPhysicalCPU() <= info->GetNumberOfLogicalCPU());
  const QString model = ProcValue("/proc/cpuinfo", "model name");
  // Not every processor's cpuinfo has this key, so the comparison is made only where it exists.
  // Both sides are simplified so that runs of spaces do not matter.
  if (!model.isEmpty())
  {
    QCOMPARE(QString(info->GetProcessorName()).simplified(), model.simplified());
  }
  const QString vendor = ProcValue("/proc/cpuinfo", "vendor_id");
  if (!vendor.isEmpty())
  {
    QCOMPARE(QString(info->GetProcessorVendor()), vendor);
  }
}

//----------------------------------------------------------------------------
void vtkSystemInformationTest::renderingCheckFindsOpenGL()
{
  if (!qEnvironmentVariableIsSet("DISPLAY"))
  {
    QSKIP("needs an X display (the tests run under Xvfb)");
  }
  vtkNew<vtkSystemInformation> info;
  info->RunRenderingCheck();
  // The mask 0x1F covers the five lowest bits, which must all be set; higher bits may take any
  // value.
  const int capabilities = info->GetRenderingCapabilities();
  // Mesa's llvmpipe under Xvfb gives an OpenGL 4.5 core context.
  QCOMPARE(capabilities & 0x1F, 0x1F);
  QVERIFY(QString(info->GetRenderingCapabilitiesDetails()).contains("OpenGL"));
}

//----------------------------------------------------------------------------
void vtkSystemInformationTest::renderingCheckWithoutDisplayReportsWhy_data()
{
  QTest::addColumn<QByteArray>("display");
  QTest::addColumn<QString>("reason");
  // The empty array stands for an unset variable: the test turns it into a null pointer for
  // ScopedDisplay.
  QTest::newRow("no DISPLAY") << QByteArray() << "DISPLAY is not set";
  QTest::newRow("display that does not exist") << QByteArray(":4711") << "cannot open X display";
}

void vtkSystemInformationTest::renderingCheckWithoutDisplayReportsWhy()
{
  QFETCH(QByteArray, display);
  QFETCH(QString, reason);
  // Must come before the check, which has to see the changed variable, and lasts to the end of the
  // test, even when a comparison fails and returns early.
  ScopedDisplay scoped(display.isEmpty() ? nullptr : display.constData());
  vtkNew<vtkSystemInformation> info;
  info->RunRenderingCheck();
  QCOMPARE(info->GetRenderingCapabilities(), 0);
  const QString details = info->GetRenderingCapabilitiesDetails();
  QVERIFY(details.startsWith("No OpenGL context could be created."));
  // Prints the full details on failure, since the reason alone would not show what was reported.
  QVERIFY2(details.contains(reason), qPrintable(details));
}

QTEST_APPLESS_MAIN(vtkSystemInformationTest)
#include "vtkSystemInformationTest.moc"
