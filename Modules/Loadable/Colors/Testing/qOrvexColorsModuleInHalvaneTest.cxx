// The Colors module in the running program: build/bin/Halvane, started as a user starts it with a
// home of its own, holds the default colour tables in its scene, and a colour table file added
// through the Add Data dialog becomes a colour node.

#include "halvaneChildRun.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class qOrvexColorsModuleInHalvaneTest : public QObject
{
  Q_OBJECT

  QScopedPointer<QTemporaryDir> Root;

  halvaneChildRun run(const QString& checks) const
  {
    return halvaneRunChild(halvaneProgramPath(),
                           { "--exit-after-startup", "--python-code", halvanePythonChecks(checks) },
                           this->Root->path());
  }

private Q_SLOTS:
  void init();

  void defaultTablesAreInTheScene();
  void colorTableFileAddedThroughAddData();
};

void qOrvexColorsModuleInHalvaneTest::init()
{
  this->Root.reset(new QTemporaryDir);
  QVERIFY(QDir(this->Root->path()).mkpath("tmp"));
}

//-----------------------------------------------------------------------------
void qOrvexColorsModuleInHalvaneTest::defaultTablesAreInTheScene()
{
  const halvaneChildRun run = this->run(
    "import orvex\n"
    "logic = orvex.app.applicationLogic().GetColorLogic()\n"
    "print('logic=%s %s' % (logic.GetClassName(), logic is orvex.app.moduleLogic('Colors')))\n"
    "for nodeID in (logic.GetDefaultVolumeColorNodeID(), logic.GetDefaultLabelMapColorNodeID(),\n"
    "               'vtkKivoColorTableNodeFileViridis.txt'):\n"
    "    node = orvex.kivoScene.GetNodeByID(nodeID)\n"
    "    print('table=%s %s %d' % (node.GetClassName(), node.GetName(), "
    "node.GetNumberOfColors()))\n");
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  // The application's colour logic is the module's.
  QCOMPARE(run.value("logic"), QString("vtkOrvexColorLogic True"));
  QCOMPARE(run.values("table"),
           QStringList({ "vtkKivoColorTableNode Grey 256", "vtkKivoColorTableNode Labels 256",
                         "vtkKivoColorTableNode Viridis 256" }));
}

//-----------------------------------------------------------------------------
void qOrvexColorsModuleInHalvaneTest::colorTableFileAddedThroughAddData()
{
  const QString fileName = QDir(this->Root->path()).filePath("Organs.ctbl");
  QFile file(fileName);
  QVERIFY(file.open(QIODevice::WriteOnly));
  file.write("# Color table file\n"
             "0 Background 0 0 0 0\n"
             "1 liver 200 100 50 255\n"
             "2 spleen 50 150 250 255\n");
  file.close();

  // The Add Data dialog with the file, accepted as a user would once it shows; it lists the file
  // under the reader the IO manager chose.
  const halvaneChildRun run = this->run(
    QString("import orvex\n"
            "def accept():\n"
            "    dialog = qt.QApplication.activeModalWidget()\n"
            "    print('dialog=' + dialog.windowTitle())\n"
            "    table = dialog.findChild(qt.QTableWidget)\n"
            "    for row in range(table.rowCount()):\n"
            "        print('row=%s %s' % (table.item(row, 0).text(), "
            "table.cellWidget(row, 1).currentText()))\n"
            "    buttons = dialog.findChild(qt.QDialogButtonBox, 'ButtonBox')\n"
            "    buttons.button(qt.QDialogButtonBox.Ok).click()\n"
            "qt.QTimer.singleShot(0, accept)\n"
            "print('added=%s' % orvex.app.ioManager().openAddDataDialog(%1))\n"
            "nodes = orvex.kivoScene.GetNodesByClassByName('vtkKivoColorNode', 'Organs')\n"
            "for i in range(nodes.GetNumberOfItems()):\n"
            "    node = nodes.GetItemAsObject(i)\n"
            "    color = [0.0] * 4\n"
            "    node.GetColor(1, color)\n"
            "    print('node=%s %d %s %s %s' % (node.GetClassName(), node.GetNumberOfColors(),\n"
            "        node.GetColorName(1), node.GetColorName(2), "
            "' '.join('%d' % round(255 * c) for c in color)))\n"
            "    print('storage=%s' % node.GetStorageNode().GetFileName())\n")
      .arg("'" + fileName + "'"));
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("dialog"), QString("Add data into the scene"));
  QCOMPARE(run.values("row"), QStringList(fileName + " Color"));
  QCOMPARE(run.value("added"), QString("True"));
  QCOMPARE(run.values("node"), QStringList("vtkKivoColorTableNode 3 liver spleen 200 100 50 255"));
  QCOMPARE(run.value("storage"), fileName);
}

QTEST_GUILESS_MAIN(qOrvexColorsModuleInHalvaneTest)
#include "qOrvexColorsModuleInHalvaneTest.moc"
