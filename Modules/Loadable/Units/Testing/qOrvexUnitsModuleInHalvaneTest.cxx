// The Units module in the running program: build/bin/Halvane, started as a user starts it with a
// home of its own, shows the "Units" page in its settings dialog, and the length precision that
// the user's settings file holds is the number of decimals of its unit-aware widgets after
// start-up (the page's picture is kept as a test artefact).

#include "halvaneChildRun.h"

#include <QDir>
#include <QImage>
#include <QRegularExpression>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Python run once the program has started: prints, as "key=value" lines, the user settings
/// file, the length unit of the scene's selection node and every unit-aware widget of quantity
/// "length" with its decimals and shown text; then opens the settings dialog on the "Units" page
/// as the application does, and while it is shown prints its page list, the shown page and the
/// precision of each section, and saves its picture to \a picture.
QString unitsChecks(const QString& picture)
{
  return QString("import orvex\n"
                 "print('settings=' + orvex.app.orvexUserSettingsFilePath)\n"
                 "selection = orvex.kivoScene.GetNodeByID('vtkKivoSelectionNodeSingleton')\n"
                 "print('lengthPrecision=%d' % selection.GetUnitNode('length').GetPrecision())\n"
                 "for widget in qt.QApplication.allWidgets():\n"
                 "    if widget.property('quantity') == 'length' and "
                 "widget.property('decimals') is not None:\n"
                 "        spinBox = widget.findChild(qt.QDoubleSpinBox)\n"
                 "        print('lengthWidget=%s %s %d %s' % (widget.metaObject().className(), "
                 "widget.objectName(), widget.property('decimals'), spinBox.text()))\n"
                 "def lookAtTheDialog():\n"
                 "    dialog = qt.QApplication.activeModalWidget()\n"
                 "    pages = dialog.findChild(qt.QTreeWidget)\n"
                 "    print('pages=' + ','.join(pages.topLevelItem(i).text(0) "
                 "for i in range(pages.topLevelItemCount())))\n"
                 "    print('current=' + pages.currentItem().text(0))\n"
                 "    for page in dialog.findChildren(qt.QWidget):\n"
                 "        if page.metaObject().className() == 'qOrvexUnitsSettingsPanel' and "
                 "page.isVisible():\n"
                 "            for section in page.findChildren(qt.QGroupBox):\n"
                 "                precision = section.findChild(qt.QSpinBox, 'PrecisionSpinBox')\n"
                 "                print('section=%s %d' % (section.title(), precision.value()))\n"
                 "    dialog.grab().save(%1)\n"
                 "    dialog.reject()\n"
                 "qt.QTimer.singleShot(0, lookAtTheDialog)\n"
                 "orvex.app.openSettingsDialog('Units')\n")
    .arg("'" + picture + "'");
}
} // namespace

class qOrvexUnitsModuleInHalvaneTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void storedLengthPrecisionRulesAfterStartUp();
};

void qOrvexUnitsModuleInHalvaneTest::storedLengthPrecisionRulesAfterStartUp()
{
  QTemporaryDir root;
  QVERIFY(QDir(root.path()).mkpath("tmp"));
  // Kept beside the test's other files for a reader to look at.
  const QString picture = QDir::current().filePath("HalvaneUnitsSettingsPage.png");
  QFile::remove(picture);
  const QStringList arguments{ "--exit-after-startup", "--python-code",
                               halvanePythonChecks(unitsChecks(picture)) };

  // A first start in a new home: the default precision, 3, everywhere.
  const halvaneChildRun first = halvaneRunChild(halvaneProgramPath(), arguments, root.path());
  QVERIFY2(first.ExitCode == 0, qPrintable(first.Out + first.Err));
  QVERIFY(first.value("pages").split(',').contains("Units"));
  QCOMPARE(first.value("current"), QString("Units"));
  QCOMPARE(first.values("section"),
           QStringList({ "Length 3", "Time 3", "Frequency 3", "Velocity 3", "Intensity 3" }));
  QCOMPARE(first.value("lengthPrecision"), QString("3"));
  QVERIFY(!QImage(picture).isNull());

  // The settings file now holds "length/precision" 5, as a user's earlier session left it.
  const QString settingsFile = first.value("settings");
  QVERIFY(QFile::exists(settingsFile));
  {
    QSettings settings(settingsFile, QSettings::IniFormat);
    settings.setValue("length/precision", 5);
  }

  const halvaneChildRun second = halvaneRunChild(halvaneProgramPath(), arguments, root.path());
  QVERIFY2(second.ExitCode == 0, qPrintable(second.Out + second.Err));
  QCOMPARE(second.value("lengthPrecision"), QString("5"));
  QCOMPARE(second.values("section").value(0), QString("Length 5"));
  QCOMPARE(second.values("section").value(1), QString("Time 3"));
  // The slice views' offset sliders, with five decimals in what they show.
  const QStringList widgets = second.values("lengthWidget");
  QVERIFY(!widgets.filter(QRegularExpression("^qKivoSliderWidget SliceOffsetSlider ")).isEmpty());
  for (const QString& widget : widgets)
  {
    QVERIFY2(widget.contains(QRegularExpression(" 5 .*\\b0\\.0{5}mm$")), qPrintable(widget));
  }
  // What the user chose is kept.
  QCOMPARE(QSettings(settingsFile, QSettings::IniFormat).value("length/precision").toInt(), 5);
}

QTEST_GUILESS_MAIN(qOrvexUnitsModuleInHalvaneTest)
#include "qOrvexUnitsModuleInHalvaneTest.moc"
