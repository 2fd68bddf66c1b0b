// The Colors module in the running program: build/bin/Halvane, started as a user starts it with a
// home of its own, holds the default colour tables in its scene, a colour table file added
// through the Add Data dialog becomes a colour node, and a legend made in the Colors panel shows in
// the Red slice view (its picture is kept as a test artefact).

#include "halvaneChildRun.h"
#include "halvaneGreyRamp.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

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
  void legendMadeInThePanelShowsInTheRedView();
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

//-----------------------------------------------------------------------------
void qOrvexColorsModuleInHalvaneTest::legendMadeInThePanelShowsInTheRedView()
{
  // Kept beside the test's other files for a reader to look at.
  const QString picture = QDir::current().filePath("HalvaneRedViewColorLegend.png");
  QFile::remove(picture);
  // A volume shown through Grey with window 256 and level 128, made in the scene (the program
  // reads no volume files yet) and not shown in the Red view, so that only its legend is grey
  // there. The user picks it in the Colors panel and presses Create.
  const halvaneChildRun run = this->run(
    QString("import orvex, orvex.util, PythonQt\n"
            "from vtkmodules.vtkCommonCore import VTK_SHORT\n"
            "from vtkmodules.vtkCommonDataModel import vtkImageData\n"
            "image = vtkImageData()\n"
            "image.SetDimensions(16, 16, 16)\n"
            "image.AllocateScalars(VTK_SHORT, 1)\n"
            "image.GetPointData().GetScalars().Fill(0)\n"
            "volume = orvex.kivoScene.AddNewNodeByClass('vtkKivoScalarVolumeNode', 'Phantom')\n"
            "volume.SetAndObserveImageData(image)\n"
            "volume.CreateDefaultDisplayNodes()\n"
            "display = volume.GetDisplayNode()\n"
            "display.SetAndObserveColorNodeID('vtkKivoColorTableNodeGrey')\n"
            "display.SetAutoWindowLevel(False)\n"
            "display.SetWindowLevel(256, 128)\n"
            "orvex.util.selectModule('Colors')\n"
            "panel = [w for w in qt.QApplication.allWidgets()\n"
            "         if w.metaObject().className() == 'qOrvexColorsModuleWidget'][0]\n"
            "nodes = PythonQt.fromQt(panel.findChild(qt.QWidget, 'DisplayableNodeComboBox'))\n"
            "nodes.setCurrentNodeID(volume.GetID())\n"
            "panel.findChild(qt.QPushButton, 'CreateColorLegendButton').click()\n"
            "legend = orvex.vtkOrvexColorLogic.GetColorLegendDisplayNode(volume)\n"
            "print('legend=%s %s' % (legend.GetClassName(), legend.GetTitleText()))\n"
            "view = orvex.app.layoutManager().sliceWidget('Red').sliceView()\n"
            "view.forceRender()\n"
            "shown = PythonQt.toQt(view)\n"
            "print('view=%s' % shown.isVisible())\n"
            "shown.grab().save(%1)\n")
      .arg("'" + picture + "'"));
  QVERIFY2(run.ExitCode == 0, qPrintable(run.Out + run.Err));
  QCOMPARE(run.value("legend"), QString("vtkKivoColorLegendDisplayNode Phantom"));
  QCOMPARE(run.value("view"), QString("True"));

  // A bar near the right edge, centred, dark at the bottom.
  const QImage image(picture);
  QVERIFY(image.width() > 100 && image.height() > 100);
  halvaneGreyRamp column = halvaneFindRamp(image, true);
  std::reverse(column.Values.begin(), column.Values.end());
  QVERIFY2(column.Rises(), "the bar brightens upwards");
  QVERIFY(column.Line > 0.75 * image.width());
  QVERIFY(qAbs(column.Middle() - 0.5 * image.height()) < 0.1 * image.height());
}

QTEST_GUILESS_MAIN(qOrvexColorsModuleInHalvaneTest)
#include "qOrvexColorsModuleInHalvaneTest.moc"
