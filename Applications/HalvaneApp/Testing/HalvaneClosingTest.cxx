// Closing the scene, exiting and restarting the running program, each run a child Halvane under
// the test's X server with a home of its own, driven by a Python script that answers the
// program's questions by clicking the shown buttons: no crash whatever the answer, the views kept
// through Close Scene, the save question asked for real changes only and on restart too, and a
// failed save that leaves the scene as it was.

#include "halvaneChildRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class HalvaneClosingTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  QString path(const QString& name) const { return QDir(this->Root->path()).filePath(name); }

  /// Runs the script's scenario and case in a child Halvane.
  halvaneChildRun run(const QString& scenario, const QString& kind = QString()) const
  {
    QFile source(HALVANE_CLOSING_SCRIPT);
    if (!source.open(QIODevice::ReadOnly))
    {
      return halvaneChildRun();
    }
    const QString script = this->path("closing.py");
    QFile file(script);
    if (!file.open(QIODevice::WriteOnly))
    {
      return halvaneChildRun();
    }
    // The test's own folders hold no quote or backslash.
    file.write(QString("scenario = '%1'\ncase = '%2'\nfolder = '%3'\n")
                 .arg(scenario, kind, this->path("data"))
                 .toUtf8() +
               source.readAll());
    file.close();
    return halvaneRunChild(halvaneProgramPath(), { "--testing", "--python-script", script },
                           this->Root->path());
  }

  static QString output(const halvaneChildRun& run) { return run.Out + run.Err; }

private Q_SLOTS:
  void init();

  void closeSceneAnswered_data();
  void closeSceneAnswered();
  void exitAsksForRealChangesOnly_data();
  void exitAsksForRealChangesOnly();
  void restartAsksToSaveFirst();
  void failedSaveThenCancelLeavesTheScene();
};

void HalvaneClosingTest::init()
{
  this->Root.reset(new QTemporaryDir);
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
  QVERIFY(QDir(this->Root->path()).mkpath("data"));
}

//-----------------------------------------------------------------------------
void HalvaneClosingTest::closeSceneAnswered_data()
{
  QTest::addColumn<QString>("answer");
  QTest::newRow("discard empties the scene and keeps the views") << "discard";
  QTest::newRow("save opens the save dialog, whose cancel keeps the scene") << "save";
  QTest::newRow("cancel keeps the scene") << "cancel";
}

void HalvaneClosingTest::closeSceneAnswered()
{
  // The program ended with a segmentation fault whichever button answered the question.
  QFETCH(QString, answer);
  const halvaneChildRun run = this->run("close scene", answer);
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("checked"), QString("close scene"));
}

//-----------------------------------------------------------------------------
void HalvaneClosingTest::exitAsksForRealChangesOnly_data()
{
  QTest::addColumn<QString>("steps");
  QTest::addColumn<QString>("question");
  const QString none = "nothing";
  const QString data = "Some data have been modified. Do you want to save them before exit?";
  const QString scene = "The scene has been modified. Do you want to save it before exit?";
  QTest::newRow("fresh start asks nothing") << "fresh start" << none;
  QTest::newRow("load asks nothing") << "loaded" << none;
  QTest::newRow("saved data asks nothing") << "saved data" << none;
  QTest::newRow("moved camera and zoomed views ask nothing") << "camera moved" << none;
  QTest::newRow("changed voxel asks about data") << "changed voxel" << data;
  QTest::newRow("renamed volume asks about the scene") << "renamed node" << scene;
  QTest::newRow("changed transform asks about data") << "changed transform" << data;
}

void HalvaneClosingTest::exitAsksForRealChangesOnly()
{
  QFETCH(QString, steps);
  QFETCH(QString, question);
  const halvaneChildRun run = this->run("exit", steps);
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("checked"), QString("exit"));
  QCOMPARE(run.value("asked"), question);
}

//-----------------------------------------------------------------------------
void HalvaneClosingTest::restartAsksToSaveFirst()
{
  // "Restart now?" answered Yes quit at once, modified data and all.
  const halvaneChildRun run = this->run("restart");
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("checked"), QString("restart"));
}

//-----------------------------------------------------------------------------
void HalvaneClosingTest::failedSaveThenCancelLeavesTheScene()
{
  // The scene's root directory stayed at the folder of the failed save.
  const halvaneChildRun run = this->run("failed save");
  QVERIFY2(run.ExitCode == 0, qPrintable(output(run)));
  QCOMPARE(run.value("checked"), QString("failed save"));
}

QTEST_GUILESS_MAIN(HalvaneClosingTest)
#include "HalvaneClosingTest.moc"
