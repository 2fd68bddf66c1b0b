/*
 * Checks the options editor of the segmentation reader: the state in which its check box and
 * colour table selector start, and what they put into the property map. Before each test init()
 * clears the stored opacity choice, resets the scene and adds one colour table, so no test
 * inherits a choice from the one before. The tests then act through the application settings or
 * through child widgets found by object name, and compare properties(). The last test shows the
 * editor at two widths and looks at where the layout places the controls.
 */
#include "qOrvexSegmentationsIOOptionsWidget.h"

#include "qOrvexSegmentationsReader.h"
#include "qOrvexSegmentationsTesting.h"

#include "qOrvexApplication.h"
#include "qOrvexTestingApplications.h"

#include "qKivoColorTableComboBox.h"

#include <ctkSettingsDialog.h>

#include <QCheckBox>
#include <QLabel>
#include <QScopedPointer>
#include <QSet>
#include <QSettings>
#include <QTest>

namespace
{
// Has to be the key the editor reads: with another one the "stored off" row would find the box
// still checked.
const char* const AutoOpacitiesKey = "Segmentations/AutoOpacities";

QSettings* applicationSettings()
{
  return qOrvexApplication::application()->settingsDialog()->settings();
}
} // namespace

class qOrvexSegmentationsIOOptionsWidgetTest : public QObject
{
  Q_OBJECT

private slots:
  void initTestCase();
  void init();
  void cleanupTestCase();

  void newEditorWithoutStoredChoice();
  void storedChoiceStartsTheBox_data();
  void storedChoiceStartsTheBox();
  void controlsWriteTheProperties();
  void narrowEditorWrapsItsControls();

private:
  QScopedPointer<qOrvexSegmentationsTestingLogics> Logics;
  // Held by the scene and replaced in init(), so the pointer is good for one test only.
  vtkKivoColorTableNode* Table = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentationsIOOptionsWidgetTest::initTestCase()
{
  QVERIFY(applicationSettings());
  this->Logics.reset(new qOrvexSegmentationsTestingLogics);
}

void qOrvexSegmentationsIOOptionsWidgetTest::init()
{
  // The key is removed, not set to true: a stored true also checks the box, but then shows up in
  // properties().
  applicationSettings()->remove(AutoOpacitiesKey);
  this->Logics->resetScene();
  vtkNew<vtkKivoColorTableNode> table;
  table->SetName("Organ colours");
  table->SetTypeToUser();
  table->SetNumberOfColors(4);
  this->Table = vtkKivoColorTableNode::SafeDownCast(this->Logics->Scene->AddNode(table));
}

void qOrvexSegmentationsIOOptionsWidgetTest::cleanupTestCase()
{
  this->Logics.reset();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsIOOptionsWidgetTest::newEditorWithoutStoredChoice()
{
  qOrvexSegmentationsIOOptionsWidget widget;
  widget.setKivoScene(this->Logics->Scene);
  QCOMPARE(widget.windowTitle(), QString("Segmentations Options"));
  auto* box = widget.findChild<QCheckBox*>("AutoOpacitiesCheckBox");
  // Checked is only the displayed default here; the property map tested below still lacks the key.
  QVERIFY(box && box->isChecked());
  QCOMPARE(box->text(), QString("Automatic Segment Opacities"));
  QCOMPARE(widget.findChild<QLabel*>("ColorLabel")->text(), QString("Color node:"));
  auto* selector = widget.findChild<qKivoColorTableComboBox*>("ColorNodeSelector");
  QVERIFY(selector);
  QCOMPARE(selector->nodeTypes(), QStringList{ "vtkKivoColorTableNode" });
  QVERIFY(selector->noneEnabled());
  QVERIFY(!selector->addEnabled());
  QVERIFY(!selector->removeEnabled());
  QCOMPARE(selector->kivoScene(), this->Logics->Scene);
  QVERIFY(!selector->currentNode());
  // Nothing chosen yet: the reader uses its defaults.
  QVERIFY(!widget.properties().contains("autoOpacities"));
  QVERIFY(!widget.properties().contains("colorNodeID"));
}

void qOrvexSegmentationsIOOptionsWidgetTest::storedChoiceStartsTheBox_data()
{
  QTest::addColumn<bool>("stored");
  QTest::newRow("stored off") << false;
  QTest::newRow("stored on") << true;
}

void qOrvexSegmentationsIOOptionsWidgetTest::storedChoiceStartsTheBox()
{
  QFETCH(bool, stored);
  applicationSettings()->setValue(AutoOpacitiesKey, stored);
  qOrvexSegmentationsReader reader(this->Logics->Logic);
  reader.setKivoScene(this->Logics->Scene);
  // The caller owns the returned editor, hence the scoped pointer.
  QScopedPointer<qOrvexIOOptions> options(reader.options());
  auto* widget = dynamic_cast<qOrvexSegmentationsIOOptionsWidget*>(options.data());
  QVERIFY(widget);
  QCOMPARE(widget->findChild<QCheckBox*>("AutoOpacitiesCheckBox")->isChecked(), stored);
  // The whole map is compared, so a stored choice is reported even if untouched, while the
  // untouched selector adds no colorNodeID.
  QCOMPARE(widget->properties(), qOrvexIO::IOProperties({ { "autoOpacities", stored } }));
}

void qOrvexSegmentationsIOOptionsWidgetTest::controlsWriteTheProperties()
{
  qOrvexSegmentationsIOOptionsWidget widget;
  widget.setKivoScene(this->Logics->Scene);
  auto* selector = widget.findChild<qKivoColorTableComboBox*>("ColorNodeSelector");
  selector->setCurrentNode(this->Table);
  // Choosing a table reports the box too: it was not clicked, yet its checked state appears as
  // true.
  QCOMPARE(
    widget.properties(),
    qOrvexIO::IOProperties({ { "autoOpacities", true }, { "colorNodeID", this->Table->GetID() } }));
  widget.findChild<QCheckBox*>("AutoOpacitiesCheckBox")->click();
  QCOMPARE(widget.properties().value("autoOpacities"), QVariant(false));
  selector->setCurrentNode(nullptr);
  // Deselecting keeps the key with an empty ID, unlike a selector that was never used.
  QCOMPARE(widget.properties().value("colorNodeID"), QVariant(QString()));
}

void qOrvexSegmentationsIOOptionsWidgetTest::narrowEditorWrapsItsControls()
{
  qOrvexSegmentationsIOOptionsWidget widget;
  widget.setKivoScene(this->Logics->Scene);
  const char* controls[] = { "AutoOpacitiesCheckBox", "ColorLabel", "ColorNodeSelector" };
  // Counts the distinct vertical centres of the controls: centres 15, 15, 15 make one row, 15, 15,
  // 40 make two.
  auto rows = [&]()
  {
    QSet<int> centres;
    for (const char* name : controls)
    {
      centres << widget.findChild<QWidget*>(name)->geometry().center().y();
    }
    return centres.size();
  };

  const int wide = widget.sizeHint().width();
  widget.resize(wide, widget.heightForWidth(wide));
  widget.show();
  QVERIFY(QTest::qWaitForWindowExposed(&widget));
  // Layout follows from events after the window is shown or resized, so the row count is polled.
  QTRY_COMPARE(rows(), 1);

  widget.resize(180, widget.heightForWidth(180));
  QTRY_VERIFY(rows() > 1);
  for (const char* name : controls)
  {
    // Fails if the height computed for 180 pixels is too small for the wrapped rows, and names the
    // control that sticks out.
    QVERIFY2(widget.rect().contains(widget.findChild<QWidget*>(name)->geometry()), name);
  }
  widget.grab().save(QDir::current().filePath("qOrvexSegmentationsIOOptionsWidgetNarrow.png"));
}

int main(int argc, char* argv[])
{
  return qOrvexTestingExecInGUIApplication<qOrvexSegmentationsIOOptionsWidgetTest>(argc, argv);
}

#include "qOrvexSegmentationsIOOptionsWidgetTest.moc"
