/*
 * Tests a colour legend display node by itself and inside a scene: its starting values, the limits
 * its setters apply, how changes are batched into events, which label formats it takes, and
 * whether its state survives copying and a trip through a scene file. Two helpers carry the shared
 * work: one fills a legend with non-default values, from which the batching and round-trip tests
 * start, and the other compares two legends. Each test builds its own nodes, so the tests share no
 * state and may run in any order.
 */
#include "vtkKivoColorLegendDisplayNode.h"

#include "vtkKivoMessageCollection.h"
#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoTestingNodes.h"

#include <vtkTextProperty.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

namespace
{
/// Sets every property of the legend to a value other than its default.
void SetEveryProperty(vtkKivoColorLegendDisplayNode* legend)
{
  legend->SetOrientationToHorizontal();
  legend->SetPosition(0.25, 0.75);
  legend->SetSize(0.1, 0.8);
  // The line break and the parentheses must come through the scene file unaltered, because the
  // round-trip test compares this title.
  legend->SetTitleText("Density (HU)\nsecond line");
  legend->GetTitleTextProperty()->SetColor(1.0, 0.5, 0.0);
  legend->GetTitleTextProperty()->SetFontSize(21);
  legend->GetTitleTextProperty()->BoldOn();
  legend->GetLabelTextProperty()->SetFontFamilyToCourier();
  legend->GetLabelTextProperty()->ShadowOff();
  legend->SetLabelFormat("%5.2f mm");
  legend->SetUseColorNamesForLabels(true);
  // 12 labels and 64 colours lie within the setters' limits (0 to 64 and 2 to 9999), so both are
  // stored as given.
  legend->SetNumberOfLabels(12);
  legend->SetMaxNumberOfColors(64);
}

/// Compares every legend property.
void CompareProperties(vtkKivoColorLegendDisplayNode* actual,
                       vtkKivoColorLegendDisplayNode* expected)
{
  // A failing QCOMPARE returns from this helper, not from the calling test, which is marked as
  // failed but runs on.
  QCOMPARE(actual->GetOrientation(), expected->GetOrientation());
  QCOMPARE(actual->GetPosition()[0], expected->GetPosition()[0]);
  QCOMPARE(actual->GetPosition()[1], expected->GetPosition()[1]);
  QCOMPARE(actual->GetSize()[0], expected->GetSize()[0]);
  QCOMPARE(actual->GetSize()[1], expected->GetSize()[1]);
  QCOMPARE(actual->GetTitleText(), expected->GetTitleText());
  // Each legend has its own text property objects, so their contents are compared as strings;
  // comparing the pointers would fail even for equal settings.
  QCOMPARE(vtkKivoDisplayNode::GetTextPropertyAsString(actual->GetTitleTextProperty()),
           vtkKivoDisplayNode::GetTextPropertyAsString(expected->GetTitleTextProperty()));
  QCOMPARE(vtkKivoDisplayNode::GetTextPropertyAsString(actual->GetLabelTextProperty()),
           vtkKivoDisplayNode::GetTextPropertyAsString(expected->GetLabelTextProperty()));
  QCOMPARE(actual->GetLabelFormat(), expected->GetLabelFormat());
  QCOMPARE(actual->GetUseColorNamesForLabels(), expected->GetUseColorNamesForLabels());
  QCOMPARE(actual->GetNumberOfLabels(), expected->GetNumberOfLabels());
  QCOMPARE(actual->GetMaxNumberOfColors(), expected->GetMaxNumberOfColors());
}
} // namespace

class vtkKivoColorLegendDisplayNodeTest : public QObject
{
  Q_OBJECT

private slots:
  void defaults();
  void valuesAreClamped();
  void changesInOneBatchFireOneModified();
  // Qt Test pairs this slot with labelFormats() by its _data suffix and calls it first to fill the
  // table of rows.
  void labelFormats_data();
  void labelFormats();
  void propertiesSurviveCopyAndSceneFile();
};

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayNodeTest::defaults()
{
  vtkNew<vtkKivoColorLegendDisplayNode> legend;
  QCOMPARE(QString(legend->GetNodeTagName()), QString("ColorLegendDisplay"));
  // The enumerator is cast because QCOMPARE needs the same type on both sides and the getter gives
  // an int.
  QCOMPARE(legend->GetOrientation(), int(vtkKivoColorLegendDisplayNode::Vertical));
  QCOMPARE(legend->GetPosition()[0], 0.95);
  QCOMPARE(legend->GetPosition()[1], 0.5);
  QCOMPARE(legend->GetSize()[0], 0.15);
  QCOMPARE(legend->GetSize()[1], 0.5);
  QCOMPARE(legend->GetTitleText(), std::string());
  QCOMPARE(legend->GetLabelFormat(), std::string("%.1f"));
  QCOMPARE(std::string(vtkKivoColorLegendDisplayNode::GetDefaultTextLabelFormat()),
           std::string("%s"));
  QCOMPARE(legend->GetUseColorNamesForLabels(), false);
  QCOMPARE(legend->GetNumberOfLabels(), 5);
  QCOMPARE(legend->GetMaxNumberOfColors(), 256);
  for (vtkTextProperty* text : { legend->GetTitleTextProperty(), legend->GetLabelTextProperty() })
  {
    QVERIFY(text);
    // White text: 1.0 in each of the three channels adds up to 3.0.
    QCOMPARE(text->GetColor()[0] + text->GetColor()[1] + text->GetColor()[2], 3.0);
    QCOMPARE(text->GetShadow(), 1);
  }
  QVERIFY(!legend->GetPrimaryDisplayNode());

  vtkNew<vtkKivoScene> scene;
  // A new scene does not know the class, so the check after registering shows that the call itself
  // made it known. Registering twice must do no harm.
  QVERIFY(!scene->IsNodeClassRegistered("vtkKivoColorLegendDisplayNode"));
  vtkKivoColorLegendDisplayNode::RegisterNodeClasses(scene);
  vtkKivoColorLegendDisplayNode::RegisterNodeClasses(scene);
  QVERIFY(scene->IsNodeClassRegistered("vtkKivoColorLegendDisplayNode"));
  QCOMPARE(QString(scene->GetClassNameByTag("ColorLegendDisplay")),
           QString("vtkKivoColorLegendDisplayNode"));
}

void vtkKivoColorLegendDisplayNodeTest::valuesAreClamped()
{
  vtkNew<vtkKivoColorLegendDisplayNode> legend;
  // The two components are clamped separately to 0..1: -0.5 becomes 0.0 and 1.5 becomes 1.0.
  legend->SetPosition(-0.5, 1.5);
  QCOMPARE(legend->GetPosition()[0], 0.0);
  QCOMPARE(legend->GetPosition()[1], 1.0);
  legend->SetSize(2.0, -1.0);
  QCOMPARE(legend->GetSize()[0], 1.0);
  QCOMPARE(legend->GetSize()[1], 0.0);
  // Out-of-range counts move to the nearest limit instead of being refused: 100 becomes 64 and -3
  // becomes 0, so a legend without labels is allowed.
  legend->SetNumberOfLabels(100);
  QCOMPARE(legend->GetNumberOfLabels(), 64);
  legend->SetNumberOfLabels(-3);
  QCOMPARE(legend->GetNumberOfLabels(), 0);
  legend->SetMaxNumberOfColors(1);
  QCOMPARE(legend->GetMaxNumberOfColors(), 2);
  legend->SetMaxNumberOfColors(100000);
  QCOMPARE(legend->GetMaxNumberOfColors(), 9999);
  // 7 names no orientation; the legend still reports Vertical, the value it started with.
  legend->SetOrientation(7);
  QCOMPARE(legend->GetOrientation(), int(vtkKivoColorLegendDisplayNode::Vertical));
}

void vtkKivoColorLegendDisplayNodeTest::changesInOneBatchFireOneModified()
{
  vtkNew<vtkKivoColorLegendDisplayNode> legend;
  vtkKivoEventRecorder recorder;
  recorder.Observe(legend, vtkCommand::ModifiedEvent);
  // StartModify holds events back and returns the earlier state, which EndModify needs in order to
  // restore it.
  int wasModifying = legend->StartModify();
  SetEveryProperty(legend);
  legend->SetVisibility(0);
  legend->SetShowMode(1);
  legend->AddViewNodeID("vtkKivoViewNode1");
  // This has to be checked before EndModify, which releases the held changes as a single event.
  QVERIFY(recorder.Records.empty());
  legend->EndModify(wasModifying);
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 1);

  // A text property edited on its own modifies the legend; setting the same value does not.
  legend->GetLabelTextProperty()->SetFontSize(30);
  // The recorder's count is cumulative: one event from the batch plus one from the font size.
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 2);
  // These values repeat those of SetEveryProperty; if they differ from it, the setters fire and
  // the count no longer stays at 2.
  legend->SetPosition(0.25, 0.75);
  legend->SetTitleText("Density (HU)\nsecond line");
  QCOMPARE(recorder.Count(vtkCommand::ModifiedEvent), 2);
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayNodeTest::labelFormats_data()
{
  // The column names and types must match the QFETCH lines in labelFormats().
  QTest::addColumn<QString>("format");
  QTest::addColumn<bool>("accepted");
  QTest::newRow("number") << "%.1f" << true;
  // "%%" is a literal percent sign, so this format still has just one conversion.
  QTest::newRow("number with flags, width and text") << "value %+08.3e %%" << true;
  QTest::newRow("colour name") << "%s" << true;
  QTest::newRow("plain text") << "mm" << true;
  QTest::newRow("integer conversion") << "%d" << false;
  QTest::newRow("pointer write") << "%n" << false;
  // A label is written from a single argument, so a second conversion, or a width given as '*',
  // would read an argument that was not passed.
  QTest::newRow("two conversions") << "%s %f" << false;
  QTest::newRow("width from the arguments") << "%*f" << false;
  QTest::newRow("enormous width") << "%100000f" << false;
  QTest::newRow("percent at the end") << "50%" << false;
}

void vtkKivoColorLegendDisplayNodeTest::labelFormats()
{
  QFETCH(QString, format);
  QFETCH(bool, accepted);
  // A new legend for each row means that a refused format leaves the default "%.1f" in place, and
  // the warning counter starts at zero.
  vtkNew<vtkKivoColorLegendDisplayNode> legend;
  vtkKivoErrorCounter warnings(legend, vtkCommand::WarningEvent);
  legend->SetLabelFormat(format.toStdString());
  QCOMPARE(legend->GetLabelFormat(), accepted ? format.toStdString() : std::string("%.1f"));
  QCOMPARE(warnings.Messages.size(), size_t(accepted ? 0 : 1));
}

//----------------------------------------------------------------------------
void vtkKivoColorLegendDisplayNodeTest::propertiesSurviveCopyAndSceneFile()
{
  vtkNew<vtkKivoScene> scene;
  vtkKivoColorLegendDisplayNode::RegisterNodeClasses(scene);
  vtkNew<vtkKivoScalarVolumeNode> volume;
  volume->SetName("CT");
  scene->AddNode(volume);
  volume->CreateDefaultDisplayNodes();
  vtkNew<vtkKivoColorLegendDisplayNode> legend;
  SetEveryProperty(legend);
  legend->SetAndObservePrimaryDisplayNode(volume->GetDisplayNode());
  scene->AddNode(legend);
  // The volume already has its default display node at index 0, so the legend becomes index 1, the
  // place checked after reading.
  volume->AddAndObserveDisplayNodeID(legend->GetID());
  QVERIFY(legend->GetPrimaryDisplayNode() == volume->GetDisplayNode());

  // The copy is not added to a scene, so its reference is compared by node ID, not by the node it
  // leads to.
  vtkNew<vtkKivoColorLegendDisplayNode> copy;
  copy->Copy(legend);
  CompareProperties(copy, legend);
  QCOMPARE(QString(copy->GetNodeReferenceID("primaryDisplay")),
           QString(volume->GetDisplayNode()->GetID()));

  // The folder is deleted when this object goes out of scope, so it has to outlive both the
  // writing and the reading.
  QTemporaryDir folder;
  const QByteArray sceneFile = QDir(folder.path()).filePath("legend.kivo").toUtf8();
  vtkNew<vtkKivoMessageCollection> messages;
  QCOMPARE(scene->Commit(sceneFile.constData(), messages), 1);
  vtkNew<vtkKivoScene> read;
  // The reading scene needs its own registration, before Connect, to turn the legend's tag in the
  // file back into a node.
  vtkKivoColorLegendDisplayNode::RegisterNodeClasses(read);
  read->SetURL(sceneFile.constData());
  read->SetRootDirectory(folder.path().toUtf8().constData());
  QCOMPARE(read->Connect(messages), 1);
  auto* readLegend = vtkKivoColorLegendDisplayNode::SafeDownCast(
    read->GetFirstNodeByClass("vtkKivoColorLegendDisplayNode"));
  QVERIFY(readLegend);
  CompareProperties(readLegend, legend);
  auto* readVolume =
    vtkKivoScalarVolumeNode::SafeDownCast(read->GetFirstNodeByClass("vtkKivoScalarVolumeNode"));
  QVERIFY(readVolume);
  QCOMPARE(readVolume->GetNumberOfDisplayNodes(), 2);
  QVERIFY(readVolume->GetNthDisplayNode(1) == readLegend);
  // The reference must lead to the display node in the new scene, not to the one in the scene that
  // was written.
  QVERIFY(readLegend->GetPrimaryDisplayNode() == readVolume->GetDisplayNode());
}

// No application object is created; these tests use no event loop or widgets.
QTEST_APPLESS_MAIN(vtkKivoColorLegendDisplayNodeTest)
#include "vtkKivoColorLegendDisplayNodeTest.moc"
