// The thresholding test module as a host runs it: a child process given its arguments as a
// list, its description, progress elements, output volume and return parameters, and the ways
// it fails on demand.

#include "TestModulesTesting.h"

#include "ModuleDescription.h"
#include "ModuleDescriptionParser.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>

namespace
{
const QString Program = QStringLiteral(TESTTHRESHOLD_PROGRAM);
// Holds a space, a semicolon, a command substitution and double quotes, each of which a shell
// would act on, so it comes back unchanged only if no shell saw it.
const QByteArray Text = "a b; touch X $(touch Y) \"q\"";

/// The module's description as its "--xml" answer gives it.
bool describe(ModuleDescription& description)
{
  QProcess process;
  process.start(Program, { "--xml" });
  // The wait fails when the program didn't start or is still running after a minute. A crash is
  // tested apart from the exit code, because the code alone doesn't tell the two endings apart.
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
      process.exitCode() != 0)
  {
    return false;
  }
  return ModuleDescriptionParser().Parse(process.readAllStandardOutput().toStdString(),
                                         description) == 0;
}

// Gives the values in the order they were printed, since the matches are found from left to right.
// Text that isn't a number becomes 0, which no slice reports, so it shows up in the comparison.
QList<double> progressValues(const QByteArray& out)
{
  QList<double> values;
  QRegularExpression element("<filter-progress>([^<]*)</filter-progress>");
  for (auto match = element.globalMatch(QString::fromUtf8(out)); match.hasNext();)
  {
    values << match.next().captured(1).toDouble();
  }
  return values;
}
} // namespace

// Starts the program afresh in each test and talks to it only through arguments, pipes, files and
// its exit. Each row of the two data functions gets its own temporary folder and ramp, so the rows
// don't depend on each other.
class TestThresholdTest : public QObject
{
  Q_OBJECT

private slots:
  void describesItselfInXml();
  void thresholdsTheRamp_data();
  void thresholdsTheRamp();
  void failsOnDemand_data();
  void failsOnDemand();
};

void TestThresholdTest::describesItselfInXml()
{
  ModuleDescription description;
  QVERIFY(describe(description));
  QCOMPARE(description.GetCategory(), std::string("Testing"));
  QCOMPARE(description.GetTitle(), std::string("Test Threshold"));
  QVERIFY(description.HasReturnParameters());

  QStringList advanced;
  for (const ModuleParameterGroup& group : description.GetParameterGroups())
  {
    if (group.GetAdvanced() == "true")
    {
      advanced << QString::fromStdString(group.GetLabel());
    }
  }
  // Exactly one group may be marked advanced; a second one would lengthen the list and fail.
  QCOMPARE(advanced, QStringList{ "Run" });
  const ModuleParameter* input = description.GetParameter("inputVolume");
  QVERIFY(input);
  QCOMPARE(input->GetIndex(), std::string("0"));
  const ModuleParameter* output = description.GetParameter("outputVolume");
  QVERIFY(output);
  QCOMPARE(output->GetChannel(), std::string("output"));
  QCOMPARE(output->GetReference(), std::string("inputVolume"));
  // The same choices in the same order as the program's own constraint, so the description offers
  // nothing that the command line would refuse.
  QCOMPARE(description.GetParameter("failure")->GetElements(),
           (std::vector<std::string>{ "none", "exit 3", "standard error", "crash", "hang",
                                      "close and hang" }));
}

void TestThresholdTest::thresholdsTheRamp_data()
{
  QTest::addColumn<double>("threshold");
  QTest::addColumn<int>("above");
  // The ramp holds every whole number from -60 to 59 once, so the count can be worked out: 17 to
  // 59 makes 43 voxels, with 17 itself included.
  QTest::newRow("inside the ramp") << 17.0 << 43;
  // No voxel equals -0.5, so 0 to 59 count, which makes 60.
  QTest::newRow("between two values") << -0.5 << 60;
  // All 6 x 5 x 4 = 120 voxels count, and the threshold reaches the program as a negative
  // argument.
  QTest::newRow("below every voxel") << -100.0 << 120;
  QTest::newRow("above every voxel") << 60.0 << 0;
}

void TestThresholdTest::thresholdsTheRamp()
{
  QFETCH(double, threshold);
  QFETCH(int, above);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QDir dir(folder.path());
  writeRamp(dir.filePath("ramp.nrrd").toStdString());

  QProcess process;
  // A command run out of the text would leave its file in this folder, where the listing at the
  // end would show it.
  process.setWorkingDirectory(folder.path());
  // The arguments go as a list, with no shell to split or expand them. The delay adds about 0.04
  // seconds over the four slices.
  process.start(Program,
                { "--outputVolume", dir.filePath("out.nrrd"), "--threshold",
                  QString::number(threshold), "--upper", "1000", "--lower", "-7", "--text",
                  QString::fromUtf8(Text), "--returnparameterfile", dir.filePath("return.params"),
                  "--sliceDelay", "0.01", dir.filePath("ramp.nrrd") });
  QVERIFY(process.waitForFinished(60000));
  const QByteArray err = process.readAllStandardError();
  QVERIFY2(process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0, err);
  // A successful run has to keep standard error empty, including warnings from the libraries.
  QCOMPARE(err, QByteArray());

  // Progress rises to 1, one element and one comment per slice, after the start element.
  const QByteArray out = process.readAllStandardOutput();
  QVERIFY(out.startsWith("<filter-start>"));
  QCOMPARE(progressValues(out), (QList<double>{ 0.25, 0.5, 0.75, 1.0 }));
  QVERIFY(out.contains("<filter-comment>Slice 4 of 4</filter-comment>"));

  auto output = readVolume<RampImage>(dir.filePath("out.nrrd").toStdString());
  const auto ramp = rampImage();
  QCOMPARE(output->GetLargestPossibleRegion(), ramp->GetLargestPossibleRegion());
  QCOMPARE(output->GetSpacing(), ramp->GetSpacing());
  QCOMPARE(output->GetOrigin(), ramp->GetOrigin());
  int wrong = 0;
  for (itk::ImageRegionIteratorWithIndex<RampImage> it(output, output->GetBufferedRegion());
       !it.IsAtEnd(); ++it)
  {
    // At threshold 17, voxel (5, 2, 2) holds -60 + 5 + 12 + 60 = 17 and becomes 1000, while its
    // neighbour (4, 2, 2) holds 16 and becomes -7.
    wrong += it.Get() != (rampValue(it.GetIndex()) >= threshold ? 1000 : -7) ? 1 : 0;
  }
  QCOMPARE(wrong, 0);

  // The text comes back byte for byte, and nothing in it ran.
  QFile returned(dir.filePath("return.params"));
  QVERIFY(returned.open(QIODevice::ReadOnly));
  QCOMPARE(returned.readAll(),
           "aboveCount = " + QByteArray::number(above) + "\nechoedText = " + Text + "\n");
  ModuleDescription description;
  QVERIFY(describe(description));
  // The same file is read again through the description, as a host would, so the names in it have
  // to match the declared return parameters.
  QVERIFY(description.ReadParameterFile(dir.filePath("return.params").toStdString()));
  QCOMPARE(description.GetParameterValue("aboveCount"), std::to_string(above));
  QCOMPARE(QByteArray::fromStdString(description.GetParameterValue("echoedText")), Text);
  QCOMPARE(dir.entryList(QDir::Files | QDir::NoDotAndDotDot),
           (QStringList{ "out.nrrd", "ramp.nrrd", "return.params" }));
  // Relative names, so this looks in the test's own working directory; the listing above covers
  // the program's.
  QVERIFY(!QFile::exists("X") && !QFile::exists("Y"));
}

void TestThresholdTest::failsOnDemand_data()
{
  QTest::addColumn<QString>("failure");
  QTest::addColumn<bool>("ends");
  QTest::addColumn<bool>("crashes");
  QTest::addColumn<int>("exitCode"); // the signal of a crash
  QTest::addColumn<QByteArray>("err");
  QTest::addColumn<bool>("pipesClose"); // of a program that hangs
  QTest::newRow("exit 3") << "exit 3" << true << false << 3 << QByteArray() << true;
  // Expects the message together with exit code 0, because the program goes on with its normal run
  // after writing it.
  QTest::newRow("standard error and 0")
    << "standard error" << true << false << 0
    << QByteArray("TestThreshold: asked to write to standard error\n") << true;
  QTest::newRow("segmentation fault")
    << "crash" << true << true << int(SIGSEGV) << QByteArray() << true;
  // For the rows that hang, the exit code and the error text are placeholders that the test
  // doesn't compare.
  QTest::newRow("hang with pipes open") << "hang" << false << false << 0 << QByteArray() << false;
  QTest::newRow("hang with pipes closed")
    << "close and hang" << false << false << 0 << QByteArray() << true;
}

void TestThresholdTest::failsOnDemand()
{
  QFETCH(QString, failure);
  QFETCH(bool, ends);
  QFETCH(bool, crashes);
  QFETCH(int, exitCode);
  QFETCH(QByteArray, err);
  QFETCH(bool, pipesClose);
  QTemporaryDir folder;
  QVERIFY(folder.isValid());
  const QDir dir(folder.path());
  writeRamp(dir.filePath("ramp.nrrd").toStdString());

  QProcess process;
  process.start(Program, { "--failure", failure, "--outputVolume", dir.filePath("out.nrrd"),
                           dir.filePath("ramp.nrrd") });
  // The process has to exist before its id can be used for the path below.
  QVERIFY(process.waitForStarted());
  if (ends)
  {
    QVERIFY(process.waitForFinished(60000));
    QCOMPARE(process.exitStatus(), crashes ? QProcess::CrashExit : QProcess::NormalExit);
    // After a crash QProcess gives the signal number as the exit code on Unix, which is why the
    // row holds SIGSEGV.
    QCOMPARE(process.exitCode(), exitCode);
    QCOMPARE(process.readAllStandardError(), err);
    return;
  }
  // Five seconds without an end count as a hang. The wait also gives the program time to reach the
  // point where it closes its pipes.
  QVERIFY(!process.waitForFinished(5000));
  // Has to hold before the look into /proc: a process that had ended would have no entries there
  // and would pass for one with closed pipes.
  QCOMPARE(process.state(), QProcess::Running);
  // The program's own ends of its pipes, as the system lists them.
  const QString fds = QString("/proc/%1/fd/").arg(process.processId());
  // Descriptors 1 and 2 are standard output and standard error. Both have to be gone for the pipes
  // to count as closed.
  QCOMPARE(!QFileInfo::exists(fds + "1") && !QFileInfo::exists(fds + "2"), pipesClose);
  // The program never ends by itself, so it is killed and then waited for, which keeps it from
  // outliving the test. QProcess reports an end by signal as a crash.
  process.kill();
  QVERIFY(process.waitForFinished(60000));
  QCOMPARE(process.exitStatus(), QProcess::CrashExit);
}

QTEST_GUILESS_MAIN(TestThresholdTest)
#include "TestThresholdTest.moc"
