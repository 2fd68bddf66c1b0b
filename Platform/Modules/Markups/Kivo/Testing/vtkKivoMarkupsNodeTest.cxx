// The markups nodes as their callers use them: control points and their events, limits and
// placing, world positions under parent transforms, measurements, labels made from the label
// format and the command-line form of the points.

#include "vtkKivoMarkupsNode.h"

#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMeasurementLength.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoTransformNode.h"

#include "halvaneCommaDecimalLocale.h"
#include "halvaneVTKEventCounter.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>
#include <vtkThinPlateSplineTransform.h>
#include <vtkTransform.h>
#include <vtkXMLDataElement.h>

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

// Puts markups nodes through small scripted steps and compares the IDs, labels, statuses, events
// and measured values that result with tables. Apply() turns a step such as "unset:1" into a call
// on the node, so a row is a list of steps with its expected outcome. An EventRecorder attached
// before the steps notes the events in the order they fire and, at point events, checks the node's
// length against DefinedLength(). Rows make their nodes anew; what lasts from row to row is the
// comma locale, searched for once and kept in the test object.
Q_DECLARE_METATYPE(std::string)

namespace
{
// The classes are registered before a test asks the scene to make a node from its class name;
// typeInformation() checks that the registration took place.
vtkSmartPointer<vtkKivoScene> NewMarkupsScene()
{
  auto scene = vtkSmartPointer<vtkKivoScene>::New();
  vtkKivoMarkupsNode::RegisterNodeClasses(scene);
  return scene;
}

// The result is a plain pointer that holds no reference, so callers keep the scene alive while
// they use it. It is null if the class is not a markups class.
vtkKivoMarkupsNode* AddMarkups(vtkKivoScene* scene, const char* className, const char* name)
{
  return vtkKivoMarkupsNode::SafeDownCast(scene->AddNewNodeByClass(className, name));
}

// The IDs come in the order of the list, so a comparison finds points that changed places as well
// as points that are gone.
QStringList IDs(vtkKivoMarkupsNode* node)
{
  QStringList ids;
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    ids << QString::fromStdString(node->GetNthControlPointID(n));
  }
  return ids;
}

QStringList Labels(vtkKivoMarkupsNode* node)
{
  QStringList labels;
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    labels << QString::fromStdString(node->GetNthControlPointLabel(n));
  }
  return labels;
}

// The tolerance applies to the distance, not to each coordinate: 1e-9 off in both x and y is about
// 1.41e-9 and fails. A NaN coordinate also fails, since the comparison is then false.
bool Near(const double* a, const double* b, double tolerance = 1e-9)
{
  return std::sqrt(vtkMath::Distance2BetweenPoints(a, b)) <= tolerance;
}

/// Polyline length through the defined points, computed here independently of the node.
double DefinedLength(vtkKivoMarkupsNode* node)
{
  // Points that are not defined are left out and their neighbours joined directly. For (0, 0, 0),
  // (3, 4, 0), (3, 4, 12) the length is 5 + 12 = 17; with the middle point unset it is 13. World
  // positions are used, so the result follows a parent transform.
  std::vector<vtkVector3d> points;
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    if (node->GetNthControlPointPositionStatus(n) == vtkKivoMarkupsNode::PositionDefined)
    {
      points.push_back(node->GetNthControlPointPositionWorldVector(n));
    }
  }
  double length = 0.0;
  // Starting at 1 leaves the length at 0 for an empty list and for a single point.
  for (size_t i = 1; i < points.size(); ++i)
  {
    length +=
      std::sqrt(vtkMath::Distance2BetweenPoints(points[i].GetData(), points[i - 1].GetData()));
  }
  return length;
}

/// Records the events of a markups node as "<event>:<index>" ("null" for no index; ModifiedEvent
/// as "33"), and checks at each point event that the node's "length" measurement, when it has
/// one, already agrees with its points.
class EventRecorder
{
public:
  // The node keeps the address of this object as client data, so the recorder must stay where it
  // is, and the node must outlive it.
  explicit EventRecorder(vtkKivoMarkupsNode* node)
    : Node(node)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long event, void* clientData, void* callData)
      {
        auto* self = static_cast<EventRecorder*>(clientData);
        // ModifiedEvent is noted without an index and returns before the length check, which is
        // meant for the point events.
        if (event == vtkCommand::ModifiedEvent)
        {
          self->Events << "33";
          return;
        }
        // The call data points to an int that is read at once, within the callback. A null pointer
        // means that the event is about no single point, and gives for example "19003:null".
        self->Events << QString("%1:%2").arg(event).arg(
          callData ? QString::number(*static_cast<int*>(callData)) : QString("null"));
        vtkKivoMeasurement* length = self->Node->GetMeasurement("length");
        // An undefined value counts as a mismatch as long as the defined points have a length.
        // With fewer than two defined points, or points in one place, the last condition is false
        // and no mismatch is noted.
        if (length &&
            (!length->GetValueDefined() ||
             std::abs(length->GetValue() - DefinedLength(self->Node)) > 1e-9) &&
            DefinedLength(self->Node) > 0.0)
        {
          self->Inconsistent << self->Events.last();
        }
      });
    // An event that is not in this list goes unnoticed, so the tables make no statement about
    // others.
    for (unsigned long event :
         { static_cast<unsigned long>(vtkCommand::ModifiedEvent), 19001ul, 19002ul, 19003ul,
           19004ul, 19005ul, 19006ul, 19007ul, 19008ul, 19012ul, 15000ul })
    {
      this->Tags.push_back(node->AddObserver(event, this->Command));
    }
  }
  // The tests let the node live on after the recorder; an observer left on it would call into a
  // destroyed object.
  ~EventRecorder()
  {
    for (unsigned long tag : this->Tags)
    {
      this->Node->RemoveObserver(tag);
    }
  }

  // The entries stand in the order of firing, which the tables compare as well.
  QStringList Events;
  /// Events at which the length did not match the points.
  QStringList Inconsistent;

private:
  // Not owned; the scene of the test keeps the node.
  vtkKivoMarkupsNode* Node;
  vtkNew<vtkCallbackCommand> Command;
  // One tag for each AddObserver call, kept because removing an observer takes its tag.
  std::vector<unsigned long> Tags;
};

/// Applies one step of the little operation language of the tables: "add", "add:<label>",
/// "insert:<n>", "remove:<n>", "removeAll", "swap:<m>,<n>", "move:<n>" (to (1, 1, 1)),
/// "moveNaN:<n>", "preview:<n>" (to (9, 9, 9)), "define:<n>", "unset:<n>", "missing:<n>",
/// "reset:<n>", "restore:<n>", "label:<n>", "fixed", "format", "batch" (moves points 0, 1, 2 to
/// (i, i, i + 1)).
void Apply(vtkKivoMarkupsNode* node, const QString& step)
{
  // "swap:0,2" gives op "swap" and argument "0,2", from which n is 0 and the second index is read
  // further down. The argument runs to the end of the step, so a label may itself contain colons.
  // A step without a number gives n = 0.
  const QString op = step.section(':', 0, 0);
  const QString argument = step.section(':', 1);
  const int n = argument.section(',', 0, 0).toInt();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  if (op == "add")
  {
    // The position depends on the count, so that added points differ: the first three lie at (0,
    // 0, 0), (1, 2, 0) and (2, 4, 0). Without an argument the label is empty, and the node makes
    // one from its format.
    const int count = node->GetNumberOfControlPoints();
    node->AddControlPoint(vtkVector3d(count, 2.0 * count, 0.0), argument.toStdString());
  }
  else if (op == "insert")
  {
    node->InsertControlPoint(n, vtkVector3d(-1.0, -1.0, -1.0));
  }
  else if (op == "remove")
  {
    node->RemoveNthControlPoint(n);
  }
  else if (op == "removeAll")
  {
    node->RemoveAllControlPoints();
  }
  else if (op == "swap")
  {
    node->SwapControlPoints(n, argument.section(',', 1).toInt());
  }
  else if (op == "move")
  {
    node->SetNthControlPointPosition(n, 1.0, 1.0, 1.0);
  }
  else if (op == "moveNaN")
  {
    // One coordinate that is not finite is enough for the whole position to be refused.
    node->SetNthControlPointPosition(n, 1.0, nan, 1.0);
  }
  else if (op == "preview")
  {
    node->SetNthControlPointPosition(n, 9.0, 9.0, 9.0, vtkKivoMarkupsNode::PositionPreview);
  }
  else if (op == "define")
  {
    // Passes the point's present position back, so that just its status changes.
    node->SetNthControlPointPosition(n, node->GetNthControlPointPosition(n),
                                     vtkKivoMarkupsNode::PositionDefined);
  }
  else if (op == "unset")
  {
    node->UnsetNthControlPointPosition(n);
  }
  else if (op == "missing")
  {
    node->SetNthControlPointPositionMissing(n);
  }
  else if (op == "reset")
  {
    node->ResetNthControlPointPosition(n);
  }
  else if (op == "restore")
  {
    node->RestoreNthControlPointPosition(n);
  }
  else if (op == "label")
  {
    node->SetNthControlPointLabel(n, "renamed");
  }
  else if (op == "fixed")
  {
    // Toggles the setting: on a new node the first "fixed" switches it on and a second one would
    // switch it off again.
    node->SetFixedNumberOfControlPoints(!node->GetFixedNumberOfControlPoints());
  }
  else if (op == "format")
  {
    node->SetControlPointLabelFormat("P%d");
  }
  else if (op == "batch")
  {
    // StartModify holds ModifiedEvent back until EndModify. The value it returns is passed on, so
    // that a batch inside another one does not release the event too early. The list must have at
    // least three points.
    int wasModifying = node->StartModify();
    for (int i = 0; i < 3; ++i)
    {
      node->SetNthControlPointPosition(i, i, i, i + 1.0);
    }
    node->EndModify(wasModifying);
  }
  else
  {
    // QFAIL marks the test as failed but returns from Apply() alone; the caller goes on with its
    // next step.
    QFAIL(qPrintable("unknown step " + step));
  }
}

/// A point list "F" with three defined points (0, 0, 0), (3, 4, 0), (3, 4, 12).
vtkKivoMarkupsNode* AddThreePointList(vtkKivoScene* scene)
{
  // The segments are 5 and 12 long, so a length measured on this list is 17. The IDs are "1", "2",
  // "3" and the first invalid index is 3.
  vtkKivoMarkupsNode* node = AddMarkups(scene, "vtkKivoMarkupsFiducialNode", "F");
  node->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  node->AddControlPoint(vtkVector3d(3.0, 4.0, 0.0));
  node->AddControlPoint(vtkVector3d(3.0, 4.0, 12.0));
  return node;
}

} // namespace

// Qt Test uses one object for all slots and rows, so what a row stores in a member is still there
// for the next.
class vtkKivoMarkupsNodeTest : public QObject
{
  Q_OBJECT

private Q_SLOTS:
  void typeInformation_data();
  void typeInformation();
  void controlPointList_data();
  void controlPointList();
  void labelFormat_data();
  void labelFormat();
  void positionStatus_data();
  void positionStatus();
  void restoreWithoutDefinedPositionFails();
  void changesFireTheirEvents_data();
  void changesFireTheirEvents();
  void perPointAccessors();
  void addingBeyondTheLimit_data();
  void addingBeyondTheLimit();
  void placementComplete_data();
  void placementComplete();
  void placing_data();
  void placing();
  void worldPositionsFollowTheParentTransform_data();
  void worldPositionsFollowTheParentTransform();
  void transformChangeUpdatesMeasurementsBeforeItsEvent();
  void applyingATransformMovesThePoints();
  void closestControlPoint();
  void lineLengthAndAngle();
  void angleModes_data();
  void angleModes();
  void tooFewPointsLeaveTheValueUndefined_data();
  void tooFewPointsLeaveTheValueUndefined();
  void enablingAMeasurementRecomputesIt();
  void writeCLI_data();
  void writeCLI();
  void writeCLIUnderACommaDecimalLocale_data();
  void writeCLIUnderACommaDecimalLocale();

private:
  // A member and not a local variable, because a locale made in this folder has to last for all
  // the rows that use it.
  QTemporaryDir LocaleFolder;
  // Empty as long as no search was made, and also when the search found nothing.
  std::string CommaLocale;
  // Tells these two cases apart, so that a failed search is not repeated for every row.
  bool CommaLocaleSearched = false;
};

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::typeInformation_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QString>("markupType");
  QTest::addColumn<QString>("typeDisplayName");
  QTest::addColumn<QString>("baseName");
  QTest::addColumn<QString>("tag");
  QTest::addColumn<QString>("icon");
  QTest::addColumn<QString>("placeIcon");
  QTest::addColumn<int>("maximum");
  QTest::addColumn<int>("required");
  // Each entry reads "name units on" or "name units off", in the order in which the node lists its
  // measurements.
  QTest::addColumn<QStringList>("measurements");
  QTest::addColumn<QString>("displayClass");
  // A maximum or required number of -1 means that there is none, as for the point list and the two
  // curves.
  QTest::newRow("point list") << "vtkKivoMarkupsFiducialNode"
                              << "Fiducial"
                              << "Point List"
                              << "F"
                              << "MarkupsFiducial"
                              << ":/Icons/MarkupsPointList.png"
                              << ":/Icons/MarkupsFiducialMouseModePlace.png" << -1 << -1
                              << QStringList() << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("line") << "vtkKivoMarkupsLineNode"
                        << "Line"
                        << "Line"
                        << "L"
                        << "MarkupsLine"
                        << ":/Icons/MarkupsLine.png"
                        << ":/Icons/MarkupsLineMouseModePlace.png" << 2 << 2
                        << QStringList{ "length mm on" } << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("angle") << "vtkKivoMarkupsAngleNode"
                         << "Angle"
                         << "Angle"
                         << "A"
                         << "MarkupsAngle"
                         << ":/Icons/MarkupsAngle.png"
                         << ":/Icons/MarkupsAngleMouseModePlace.png" << 3 << 3
                         << QStringList{ "angle deg on" } << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("open curve") << "vtkKivoMarkupsCurveNode"
                              << "Curve"
                              << "Open Curve"
                              << "OC"
                              << "MarkupsCurve"
                              << ":/Icons/MarkupsOpenCurve.png"
                              << ":/Icons/MarkupsOpenCurveMouseModePlace.png" << -1 << -1
                              << QStringList{ "length mm on" } << "vtkKivoMarkupsDisplayNode";
  // The two measurements start in different states: the length is computed from the beginning, the
  // area after someone enables it.
  QTest::newRow("closed curve") << "vtkKivoMarkupsClosedCurveNode"
                                << "ClosedCurve"
                                << "Closed Curve"
                                << "CC"
                                << "MarkupsClosedCurve"
                                << ":/Icons/MarkupsClosedCurve.png"
                                << ":/Icons/MarkupsClosedCurveMouseModePlace.png" << -1 << -1
                                << QStringList{ "length mm on", "area cm2 off" }
                                << "vtkKivoMarkupsDisplayNode";
  QTest::newRow("plane") << "vtkKivoMarkupsPlaneNode"
                         << "Plane"
                         << "Plane"
                         << "P"
                         << "MarkupsPlane"
                         << ":/Icons/MarkupsPlane.png"
                         << ":/Icons/MarkupsPlaneMouseModePlace.png" << 3 << 3
                         << QStringList{ "area cm2 off" } << "vtkKivoMarkupsPlaneDisplayNode";
  // An ROI is placed with a single point, so its maximum and its required number are both 1.
  QTest::newRow("ROI") << "vtkKivoMarkupsROINode"
                       << "ROI"
                       << "ROI"
                       << "R"
                       << "MarkupsROI"
                       << ":/Icons/MarkupsROI.png"
                       << ":/Icons/MarkupsROIMouseModePlace.png" << 1 << 1
                       << QStringList{ "volume cm3 off" } << "vtkKivoMarkupsROIDisplayNode";
}

void vtkKivoMarkupsNodeTest::typeInformation()
{
  QFETCH(QString, className);
  auto scene = NewMarkupsScene();
  QVERIFY(scene->IsNodeClassRegistered(className.toStdString()));
  vtkSmartPointer<vtkKivoNode> created;
  // CreateNodeByClass hands its reference to the caller. TakeReference adopts it without adding
  // another, which would leave the node undeleted.
  created.TakeReference(scene->CreateNodeByClass(className.toUtf8().constData()));
  auto* node = vtkKivoMarkupsNode::SafeDownCast(created);
  QVERIFY(node);
  QTEST(QString(node->GetMarkupType()), "markupType");
  QTEST(QString::fromStdString(node->GetTypeDisplayName()), "typeDisplayName");
  QTEST(QString(node->GetDefaultNodeNamePrefix()), "baseName");
  QTEST(QString(node->GetNodeTagName()), "tag");
  QTEST(QString(node->GetIcon()), "icon");
  QTEST(QString(node->GetPlaceAddIcon()), "placeIcon");
  QTEST(node->GetMaximumNumberOfControlPoints(), "maximum");
  QTEST(node->GetRequiredNumberOfControlPoints(), "required");
  // The values from here to the fixed number are the same for every type and so are not columns of
  // the table. A start index of -1 means that no point is singled out for placing next.
  QCOMPARE(node->GetControlPointLabelFormat(), std::string("%N-%d"));
  QCOMPARE(node->GetControlPointPlacementStartIndex(), -1);
  QCOMPARE(node->GetLocked(), 0);
  QVERIFY(!node->GetFixedNumberOfControlPoints());
  // The scene names its type by the class's display name.
  QTEST(QString::fromStdString(scene->GetTypeDisplayNameByClassName(className.toStdString())),
        "typeDisplayName");
  QStringList measurements;
  for (int n = 0; n < node->GetNumberOfMeasurements(); ++n)
  {
    vtkKivoMeasurement* measurement = node->GetNthMeasurement(n);
    // All three texts go into one arg() call, which fills the places in a single pass; a percent
    // sign in a name would not be taken for a place marker.
    measurements << QString("%1 %2 %3")
                      .arg(measurement->GetName(), measurement->GetUnits(),
                           measurement->GetEnabled() ? "on" : "off");
  }
  QTEST(measurements, "measurements");
  // Added to a scene, the node gets its display node, and JSON files are its storage.
  scene->AddNode(node);
  // The display node is made after the node has joined a scene, and the next line relies on its
  // being there.
  node->CreateDefaultDisplayNodes();
  QTEST(QString(node->GetDisplayNode()->GetClassName()), "displayClass");
  QCOMPARE(node->GetDefaultStorageNodeClassName(), std::string("vtkKivoMarkupsJsonStorageNode"));
  // The file name decides on the storage class, and its extension is compared without regard to
  // case.
  QCOMPARE(node->GetDefaultStorageNodeClassName("points.FCSV"),
           std::string("vtkKivoMarkupsFiducialStorageNode"));
  // Checked first because the next line uses the storage node without a test for null.
  QVERIFY(node->AddDefaultStorageNode());
  QCOMPARE(QString(node->GetStorageNode()->GetClassName()),
           QString("vtkKivoMarkupsJsonStorageNode"));
  vtkSmartPointer<vtkKivoStorageNode> storage;
  // As with CreateNodeByClass above, the caller receives the reference and has to take it over.
  storage.TakeReference(node->CreateDefaultStorageNode());
  QCOMPARE(QString(storage->GetClassName()), QString("vtkKivoMarkupsJsonStorageNode"));
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::controlPointList_data()
{
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QStringList>("ids");
  QTest::addColumn<QStringList>("labels");
  QTest::newRow("added points are numbered and labelled from the format")
    << QStringList{ "add", "add", "add" } << QStringList{ "1", "2", "3" }
    << QStringList{ "F-1", "F-2", "F-3" };
  QTest::newRow("a given label is kept")
    << QStringList{ "add", "add:Apex" } << QStringList{ "1", "2" } << QStringList{ "F-1", "Apex" };
  // The inserted point is the third one made, so it has ID "3" although it stands first.
  QTest::newRow("an inserted point goes before the index")
    << QStringList{ "add", "add", "insert:0" } << QStringList{ "3", "1", "2" }
    << QStringList{ "F-3", "F-1", "F-2" };
  QTest::newRow("inserting at the end appends")
    << QStringList{ "add", "insert:1" } << QStringList{ "1", "2" } << QStringList{ "F-1", "F-2" };
  // Three points used the numbers 1 to 3. With two of them removed the next point is still 4, so
  // an ID kept elsewhere never comes to mean another point.
  QTest::newRow("a removed point's number is not given again")
    << QStringList{ "add", "add", "add", "remove:2", "remove:1", "add" } << QStringList{ "1", "4" }
    << QStringList{ "F-1", "F-4" };
  // Whole points change places: the labels move together with the IDs.
  QTest::newRow("swapped points take their IDs along")
    << QStringList{ "add", "add", "add", "swap:0,2" } << QStringList{ "3", "2", "1" }
    << QStringList{ "F-3", "F-2", "F-1" };
  // Removing all points at once starts the numbering afresh, unlike removing them one at a time as
  // in the row further up.
  QTest::newRow("an emptied list numbers from 1 again")
    << QStringList{ "add", "add", "removeAll", "add" } << QStringList{ "1" }
    << QStringList{ "F-1" };
  // A changed format leaves existing labels alone: the first point stays "F-1" and the second
  // becomes "P2".
  QTest::newRow("the label format of the time of adding is used")
    << QStringList{ "add", "format", "add" } << QStringList{ "1", "2" }
    << QStringList{ "F-1", "P2" };
}

void vtkKivoMarkupsNodeTest::controlPointList()
{
  QFETCH(QStringList, steps);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddMarkups(scene, "vtkKivoMarkupsFiducialNode", "F");
  for (const QString& step : steps)
  {
    Apply(node, step);
  }
  QTEST(IDs(node), "ids");
  QTEST(Labels(node), "labels");
  // The lookup by ID has to be the inverse of the lookup by index, also after points were
  // inserted, removed or swapped.
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    QCOMPARE(node->GetNthControlPointIndexByID(node->GetNthControlPointID(n).c_str()), n);
  }
  // No row makes anywhere near 99 points, so this ID is unknown and gives -1.
  QCOMPARE(node->GetNthControlPointIndexByID("99"), -1);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::labelFormat_data()
{
  QTest::addColumn<QString>("format");
  QTest::addColumn<QString>("name");
  QTest::addColumn<int>("number");
  QTest::addColumn<QString>("label");
  // %N stands for the name of the node and %d for the number of the point.
  QTest::newRow("name and number") << "%N-%d"
                                   << "F" << 2 << "F-2";
  // %S gives the short name of the type, "F" for a point list, and not the node's own name
  // "Kidney".
  QTest::newRow("short type name") << "%S%d"
                                   << "Kidney" << 4 << "F4";
  QTest::newRow("percent sign") << "%d%%"
                                << "F" << 50 << "50%";
  // A leading zero in the width pads with zeros: 7 in a width of 3 becomes "007".
  QTest::newRow("zero padded width") << "P%03d"
                                     << "F" << 7 << "P007";
  QTest::newRow("space padded width") << "[%3d]"
                                      << "F" << 7 << "[  7]";
  // The width is a minimum, so a longer number is never cut.
  QTest::newRow("width narrower than the number") << "%2d"
                                                  << "F" << 1234 << "1234";
  // Conversions other than those supported are copied as text. Handed to printf, %s would make it
  // read a string argument that was never passed.
  QTest::newRow("printf text conversion stays text") << "%s-%d"
                                                     << "F" << 1 << "%s-1";
  // In printf, %n writes to memory through an argument; here it has to come out as two plain
  // characters.
  QTest::newRow("printf write conversion stays text") << "%n%d"
                                                      << "F" << 1 << "%n1";
  QTest::newRow("float conversion stays text") << "%5.2f"
                                               << "F" << 1 << "%5.2f";
  // A width of three digits is not taken for a conversion, so this format cannot blow a label up
  // to a hundred characters.
  QTest::newRow("three-digit width stays text") << "%100d"
                                                << "F" << 1 << "%100d";
  QTest::newRow("lone percent at the end") << "F%"
                                           << "F" << 1 << "F%";
  // The format is gone through once. If the inserted name were expanded again, its %d would turn
  // into 5, and its %N would bring in the name over and over.
  QTest::newRow("the name is not expanded again") << "%N"
                                                  << "a%d%N" << 5 << "a%d%N";
  QTest::newRow("no conversion") << "Point"
                                 << "F" << 3 << "Point";
}

void vtkKivoMarkupsNodeTest::labelFormat()
{
  QFETCH(QString, format);
  QFETCH(QString, name);
  QFETCH(int, number);
  // A label depends on the format, the name, the type and the number, so no scene is needed.
  vtkNew<vtkKivoMarkupsFiducialNode> node;
  node->SetName(name.toUtf8().constData());
  node->SetControlPointLabelFormat(format.toStdString());
  QTEST(QString::fromStdString(node->GenerateControlPointLabel(number)), "label");
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::positionStatus_data()
{
  QTest::addColumn<QStringList>("steps");
  // In these rows the status is 0 after unset or reset, 2 once the point is defined again and 3
  // when it is missing.
  QTest::addColumn<int>("status");
  QTest::addColumn<QStringList>("events");
  QTest::addColumn<int>("startIndex");
  // Point 1 of the list starts defined at (3, 4, 0).
  QTest::newRow("unset keeps the position")
    << QStringList{ "unset:1" } << 0 << QStringList{ "19005:1", "19008:1", "33" } << -1;
  // Each step ends with a Modified of its own, since the steps are not wrapped in a batch.
  QTest::newRow("unset then restore")
    << QStringList{ "unset:1", "restore:1" } << 2
    << QStringList{ "19005:1", "19008:1", "33", "19004:1", "19008:1", "33" } << -1;
  // A preview takes the point out of the defined ones, so it fires the same events as unset,
  // although the position changes too.
  QTest::newRow("preview moves, restore brings the last defined position back")
    << QStringList{ "preview:1", "restore:1" } << 2
    << QStringList{ "19005:1", "19008:1", "33", "19004:1", "19008:1", "33" } << -1;
  QTest::newRow("missing") << QStringList{ "missing:1" } << 3
                           << QStringList{ "19005:1", "19006:1", "19008:1", "33" } << -1;
  QTest::newRow("missing then restore")
    << QStringList{ "missing:1", "restore:1" } << 2
    << QStringList{ "19005:1", "19006:1", "19008:1", "33", "19004:1", "19007:1", "19008:1", "33" }
    << -1;
  // The events are the same as for unset; what sets reset apart is the start index, which now
  // names point 1.
  QTest::newRow("reset makes the point the next one to place")
    << QStringList{ "reset:1" } << 0 << QStringList{ "19005:1", "19008:1", "33" } << 1;
  // The second call finds the point unset already and fires nothing at all, not even Modified.
  QTest::newRow("unsetting twice changes nothing the second time")
    << QStringList{ "unset:1", "unset:1" } << 0 << QStringList{ "19005:1", "19008:1", "33" } << -1;
}

void vtkKivoMarkupsNodeTest::positionStatus()
{
  QFETCH(QStringList, steps);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddThreePointList(scene);
  // Attached after the three points were added, so that their events do not show up in the list.
  EventRecorder recorder(node);
  for (const QString& step : steps)
  {
    Apply(node, step);
  }
  QTEST(node->GetNthControlPointPositionStatus(1), "status");
  QTEST(recorder.Events, "events");
  QTEST(node->GetControlPointPlacementStartIndex(), "startIndex");
  const double defined[3] = { 3.0, 4.0, 0.0 };
  const double preview[3] = { 9.0, 9.0, 9.0 };
  // Only a row that previews and does not restore may end at (9, 9, 9). All others have to end at
  // (3, 4, 0), also when the point is unset or missing by then.
  const bool previewed = steps.first().startsWith("preview");
  const bool restored = steps.last().startsWith("restore");
  QVERIFY(Near(node->GetNthControlPointPosition(1), previewed && !restored ? preview : defined));
  // The other two points stay defined throughout, so the count is 2 until point 1 is restored.
  QCOMPARE(node->GetNumberOfDefinedControlPoints(), restored ? 3 : 2);
}

void vtkKivoMarkupsNodeTest::restoreWithoutDefinedPositionFails()
{
  // A point that never had a position, as a scene file can hold it.
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddMarkups(scene, "vtkKivoMarkupsFiducialNode", "F");
  // The point is read from XML because one made by AddControlPoint would be defined at first and
  // so would have a position to go back to.
  vtkNew<vtkXMLDataElement> element;
  element->SetName("MarkupsFiducial");
  vtkNew<vtkXMLDataElement> point;
  point->SetName("ControlPoint");
  point->SetAttribute("id", "1");
  point->SetAttribute("position", "0 0 0");
  // The status decides, not the coordinates: "0 0 0" is a valid position, but with this status it
  // does not count as one that was ever defined.
  point->SetAttribute("positionStatus", "undefined");
  element->AddNestedElement(point);
  node->ReadXMLAttributes(element);
  QCOMPARE(node->GetNumberOfControlPoints(), 1);
  EventRecorder recorder(node);
  // A failed restore reports false, leaves the status as it is and fires no events.
  QVERIFY(!node->RestoreNthControlPointPosition(0));
  QCOMPARE(node->GetNthControlPointPositionStatus(0), int(vtkKivoMarkupsNode::PositionUndefined));
  QVERIFY(recorder.Events.isEmpty());
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::changesFireTheirEvents_data()
{
  QTest::addColumn<QString>("step");
  QTest::addColumn<QStringList>("events");
  QTest::addColumn<int>("warnings");
  // The list starts with three points, so the added one has index 3.
  QTest::newRow("add") << "add" << QStringList{ "19002:3", "33" } << 0;
  QTest::newRow("insert") << "insert:1" << QStringList{ "19002:1", "33" } << 0;
  QTest::newRow("remove") << "remove:1" << QStringList{ "19003:1", "33" } << 0;
  // No single point is meant when all go, so the event carries no index and fires once, not three
  // times.
  QTest::newRow("remove all") << "removeAll" << QStringList{ "19003:null", "33" } << 0;
  QTest::newRow("move") << "move:1" << QStringList{ "19008:1", "33" } << 0;
  QTest::newRow("unset") << "unset:2" << QStringList{ "19005:2", "19008:2", "33" } << 0;
  QTest::newRow("missing") << "missing:2" << QStringList{ "19005:2", "19006:2", "19008:2", "33" }
                           << 0;
  // Both indices now hold another point and each gets its own event, but Modified comes once.
  QTest::newRow("swap") << "swap:0,2" << QStringList{ "19008:0", "19008:2", "33" } << 0;
  QTest::newRow("label") << "label:1" << QStringList{ "19008:1", "33" } << 0;
  QTest::newRow("fixed number") << "fixed" << QStringList{ "19012:null", "33" } << 0;
  QTest::newRow("label format") << "format" << QStringList{ "19001:null", "33" } << 0;
  // Point events are not held back by the batch; they fire as each point moves, and just the
  // Modified waits for the end.
  QTest::newRow("a batch gives one Modified at its end")
    << "batch" << QStringList{ "19008:0", "19008:1", "19008:2", "33" } << 0;
  // Index 3 is one past the last point, the smallest index that is invalid.
  QTest::newRow("invalid index warns and changes nothing") << "remove:3" << QStringList() << 1;
  QTest::newRow("negative index warns and changes nothing") << "move:-1" << QStringList() << 1;
  QTest::newRow("position that is not finite is refused") << "moveNaN:1" << QStringList() << 1;
}

void vtkKivoMarkupsNodeTest::changesFireTheirEvents()
{
  QFETCH(QString, step);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddThreePointList(scene);
  // A length measurement on the point list, to see it consistent at every event.
  vtkNew<vtkKivoMeasurementLength> length;
  // The value is computed as soon as the measurement is added: 5 + 12 = 17.
  node->AddMeasurement(length);
  QCOMPARE(length->GetValue(), 17.0);
  // Copies taken before the step, for the rows in which nothing is allowed to change.
  const QStringList idsBefore = IDs(node);
  const vtkVector3d secondBefore = node->GetNthControlPointPositionVector(1);

  halvaneVTKEventCounter warnings(node, vtkCommand::WarningEvent);
  EventRecorder recorder(node);
  Apply(node, step);
  QTEST(recorder.Events, "events");
  QTEST(warnings.Count, "warnings");
  // The measurement has to be up to date before a point event goes out, so that observers never
  // read a stale length.
  QVERIFY2(recorder.Inconsistent.isEmpty(), qPrintable(recorder.Inconsistent.join(' ')));
  // No events must also mean no change: a refused step that altered the list silently would be
  // found here.
  if (recorder.Events.isEmpty())
  {
    QCOMPARE(IDs(node), idsBefore);
    QCOMPARE(node->GetNthControlPointPositionVector(1), secondBefore);
  }
}

void vtkKivoMarkupsNodeTest::perPointAccessors()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddThreePointList(scene);
  // The first point shows the defaults: selected, not locked and visible. The setters below use
  // the opposite values, so one without effect would be noticed.
  QVERIFY(node->GetNthControlPointSelected(0));
  QVERIFY(!node->GetNthControlPointLocked(0));
  QVERIFY(node->GetNthControlPointVisibility(0));
  node->SetNthControlPointSelected(0, false);
  node->SetNthControlPointLocked(0, true);
  node->SetNthControlPointVisibility(0, false);
  node->SetNthControlPointDescription(0, "tip");
  node->SetNthControlPointAssociatedNodeID(0, "vtkKivoModelNode1");
  // A quarter turn about z, stored row by row. The matrix is not symmetric, so a copy with rows
  // and columns exchanged would fail the comparison.
  const double rotation[9] = { 0, -1, 0, 1, 0, 0, 0, 0, 1 };
  node->SetNthControlPointOrientationMatrix(0, rotation);
  QVERIFY(!node->GetNthControlPointSelected(0));
  QVERIFY(node->GetNthControlPointLocked(0));
  QVERIFY(!node->GetNthControlPointVisibility(0));
  QCOMPARE(node->GetNthControlPointDescription(0), std::string("tip"));
  QCOMPARE(node->GetNthControlPointAssociatedNodeID(0), std::string("vtkKivoModelNode1"));
  double orientation[9];
  node->GetNthControlPointOrientationMatrix(0, orientation);
  QVERIFY(std::equal(orientation, orientation + 9, rotation));
  // The other points keep their own flags.
  QVERIFY(node->GetNthControlPointSelected(1));
  // Point 1 still has its defaults, so the setters reached point 0 alone.
  QVERIFY(node->GetNthControlPointVisibility(1));

  halvaneVTKEventCounter warnings(node, vtkCommand::WarningEvent);
  // With an invalid index the getters warn and return a neutral value: an empty label, false, a
  // null position, status 0. The four calls account for the four warnings.
  QCOMPARE(node->GetNthControlPointLabel(5), std::string());
  QVERIFY(!node->GetNthControlPointSelected(-1));
  // The position getter gives a null pointer here, so a caller with an unchecked index has to test
  // the result before reading it.
  QVERIFY(!node->GetNthControlPointPosition(3));
  QCOMPARE(node->GetNthControlPointPositionStatus(3), 0);
  QCOMPARE(warnings.Count, 4);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::addingBeyondTheLimit_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<int>("points");
  QTest::addColumn<bool>("fixed");
  // The index expected from the extra AddControlPoint call, or -1 where the point is refused.
  QTest::addColumn<int>("index");
  QTest::newRow("a line takes two points") << "vtkKivoMarkupsLineNode" << 2 << false << -1;
  QTest::newRow("an angle takes three points") << "vtkKivoMarkupsAngleNode" << 3 << false << -1;
  // The extra point is accepted and fills the line, so the insert tried after it is refused in
  // this row as well.
  QTest::newRow("a line below its maximum") << "vtkKivoMarkupsLineNode" << 1 << false << 1;
  QTest::newRow("a point list has no limit") << "vtkKivoMarkupsFiducialNode" << 50 << false << 50;
  QTest::newRow("a fixed number takes no more") << "vtkKivoMarkupsFiducialNode" << 2 << true << -1;
}

void vtkKivoMarkupsNodeTest::addingBeyondTheLimit()
{
  QFETCH(QString, className);
  QFETCH(int, points);
  QFETCH(bool, fixed);
  QFETCH(int, index);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddMarkups(scene, className.toUtf8().constData(), "M");
  for (int n = 0; n < points; ++n)
  {
    // Every point up to the starting number must be accepted at its own index; otherwise the
    // refusal tested below might come too early.
    QCOMPARE(node->AddControlPoint(vtkVector3d(n, 0.0, 0.0)), n);
  }
  // Set after the points are in, since a node with a fixed number would have refused them.
  node->SetFixedNumberOfControlPoints(fixed);
  halvaneVTKEventCounter warnings(node, vtkCommand::WarningEvent);
  QCOMPARE(node->AddControlPoint(vtkVector3d(1.0, 1.0, 1.0)), index);
  QCOMPARE(node->GetNumberOfControlPoints(), index < 0 ? points : points + 1);
  // A refusal comes with exactly one warning, an accepted point with none.
  QCOMPARE(warnings.Count, index < 0 ? 1 : 0);
  // Only the point list has room left after that.
  QCOMPARE(node->InsertControlPoint(0, vtkVector3d(1.0, 1.0, 1.0)),
           className == "vtkKivoMarkupsFiducialNode" && !fixed);
  if (fixed)
  {
    // Nor does it lose any.
    node->RemoveNthControlPoint(0);
    // With a fixed number both ways of removing leave the list as it is, so the count below is
    // still the starting one.
    node->RemoveAllControlPoints();
    QCOMPARE(node->GetNumberOfControlPoints(), points);
  }
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::placementComplete_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<bool>("complete");
  QTest::newRow("empty line") << "vtkKivoMarkupsLineNode" << QStringList() << false;
  QTest::newRow("empty point list") << "vtkKivoMarkupsFiducialNode" << QStringList() << false;
  QTest::newRow("line with one point") << "vtkKivoMarkupsLineNode" << QStringList{ "add" } << false;
  QTest::newRow("line partly defined")
    << "vtkKivoMarkupsLineNode" << QStringList{ "add", "add", "unset:1" } << false;
  // A point in preview follows the placing and is not settled yet, so it does not count as placed.
  QTest::newRow("line with a point being placed")
    << "vtkKivoMarkupsLineNode" << QStringList{ "add", "add", "preview:1" } << false;
  QTest::newRow("full line") << "vtkKivoMarkupsLineNode" << QStringList{ "add", "add" } << true;
  // A missing point was skipped on purpose and counts as settled, unlike one that is merely unset.
  QTest::newRow("full line with a skipped point")
    << "vtkKivoMarkupsLineNode" << QStringList{ "add", "add", "missing:0" } << true;
  QTest::newRow("full angle") << "vtkKivoMarkupsAngleNode" << QStringList{ "add", "add", "add" }
                              << true;
  // A point list requires no particular number, so it could always take another point and is not
  // complete until its number is fixed.
  QTest::newRow("point list all defined")
    << "vtkKivoMarkupsFiducialNode" << QStringList{ "add", "add" } << false;
  // "fixed" stands last because further "add" steps would be refused once the number is fixed.
  QTest::newRow("fixed point list with holes")
    << "vtkKivoMarkupsFiducialNode" << QStringList{ "add", "add", "add", "unset:1", "fixed" }
    << false;
  // Fixing the number is what completes this list: the same two points without it are the
  // incomplete row further up.
  QTest::newRow("fixed point list all defined")
    << "vtkKivoMarkupsFiducialNode" << QStringList{ "add", "add", "fixed" } << true;
}

void vtkKivoMarkupsNodeTest::placementComplete()
{
  QFETCH(QString, className);
  QFETCH(QStringList, steps);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddMarkups(scene, className.toUtf8().constData(), "M");
  for (const QString& step : steps)
  {
    Apply(node, step);
  }
  QTEST(node->GetControlPointPlacementComplete(), "complete");
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::placing_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<int>("index");
  QTest::addColumn<int>("points");
  // A list that can grow gets a new point at its end, even though point 0 is a hole that could be
  // filled.
  QTest::newRow("a point list appends")
    << "vtkKivoMarkupsFiducialNode" << QStringList{ "add", "add", "unset:0" } << 2 << 3;
  // Without room to grow the point goes into the hole at index 1, and the count stays at 3.
  QTest::newRow("a fixed point list fills its first undefined point")
    << "vtkKivoMarkupsFiducialNode" << QStringList{ "add", "add", "add", "unset:1", "fixed" } << 1
    << 3;
  QTest::newRow("a fixed, complete point list takes nothing")
    << "vtkKivoMarkupsFiducialNode" << QStringList{ "add", "add", "fixed" } << -1 << 2;
  // The reset point 2 goes before the earlier hole at 0, and also before appending, which this
  // list would otherwise do.
  QTest::newRow("the start index is filled first")
    << "vtkKivoMarkupsFiducialNode" << QStringList{ "add", "add", "add", "unset:0", "reset:2" } << 2
    << 3;
  // The line has its two points already, so it can only fill the hole at index 0.
  QTest::newRow("a line that cannot grow fills its hole")
    << "vtkKivoMarkupsLineNode" << QStringList{ "add", "add", "unset:0" } << 0 << 2;
  QTest::newRow("a complete line takes nothing")
    << "vtkKivoMarkupsLineNode" << QStringList{ "add", "add" } << -1 << 2;
}

void vtkKivoMarkupsNodeTest::placing()
{
  QFETCH(QString, className);
  QFETCH(QStringList, steps);
  QFETCH(int, index);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddMarkups(scene, className.toUtf8().constData(), "M");
  for (const QString& step : steps)
  {
    Apply(node, step);
  }
  const vtkVector3d clicked(7.0, 8.0, 9.0);
  // The return value is the index of the point that was placed, or -1 when nothing took the click.
  QCOMPARE(node->PlaceControlPointWorld(clicked), index);
  QTEST(node->GetNumberOfControlPoints(), "points");
  if (index >= 0)
  {
    // The node has no parent transform, so world and local coordinates agree and the comparison
    // can be exact.
    QCOMPARE(node->GetNthControlPointPositionWorldVector(index), clicked);
    QCOMPARE(node->GetNthControlPointPositionStatus(index),
             int(vtkKivoMarkupsNode::PositionDefined));
  }
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::worldPositionsFollowTheParentTransform_data()
{
  QTest::addColumn<bool>("linear");
  QTest::newRow("linear") << true;
  QTest::newRow("non-linear") << false;
}

void vtkKivoMarkupsNodeTest::worldPositionsFollowTheParentTransform()
{
  QFETCH(bool, linear);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddThreePointList(scene);
  auto* transformNode =
    vtkKivoTransformNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTransformNode"));
  // Held as the common base class, so the checks below run unchanged for both kinds of transform.
  vtkSmartPointer<vtkAbstractTransform> toParent;
  if (linear)
  {
    vtkNew<vtkTransform> transform;
    // vtkTransform puts each call before the earlier ones by default, so a point is scaled first,
    // then turned and then moved. Point 1 at (3, 4, 0) becomes (6, 8, 0), then (-8, 6, 0), and
    // ends at (2, 1, 2).
    transform->Translate(10.0, -5.0, 2.0);
    transform->RotateZ(90.0);
    transform->Scale(2.0, 2.0, 2.0);
    toParent = transform;
  }
  else
  {
    vtkNew<vtkPoints> source;
    vtkNew<vtkPoints> target;
    const double corners[][3] = { { -20, -20, -20 }, { 20, -20, -20 }, { -20, 20, -20 },
                                  { -20, -20, 20 },  { 20, 20, 20 },   { 0, 0, 0 } };
    for (const auto& corner : corners)
    {
      source->InsertNextPoint(corner);
      // The shift in x grows with the distance from the origin, which no matrix can express. The
      // corner (20, 20, 20) has r of about 34.64 and goes to about (21.73, 22, 21).
      const double r = std::sqrt(vtkMath::Dot(corner, corner));
      target->InsertNextPoint(corner[0] + 0.05 * r, corner[1] * 1.1, corner[2] + 1.0);
    }
    vtkNew<vtkThinPlateSplineTransform> transform;
    // The inverse of this transform is found by iteration. The tolerance has to lie well below the
    // 1e-6 with which positions set in world coordinates are compared further down.
    transform->SetInverseTolerance(1e-10);
    transform->SetInverseIterations(1000);
    transform->SetSourceLandmarks(source);
    transform->SetTargetLandmarks(target);
    // The basis R suits landmarks spread in space; the other common one, R squared log R, is meant
    // for a plane.
    transform->SetBasisToR();
    toParent = transform;
  }
  transformNode->SetAndObserveTransformToParent(toParent);
  QVERIFY(node->SetAndObserveTransformNodeID(transformNode->GetID()));

  // Local to world through the transform.
  double local[3];
  double world[3];
  double expected[3];
  node->GetNthControlPointPosition(1, local);
  node->GetNthControlPointPositionWorld(1, world);
  // The expected value comes straight from the transform, without going through the node.
  toParent->TransformPoint(local, expected);
  QVERIFY(Near(world, expected));
  // World to local: setting a world position reads back as the same world position.
  const double target[3] = { 4.0, -3.0, 6.5 };
  node->SetNthControlPointPositionWorld(2, target);
  node->GetNthControlPointPositionWorld(2, world);
  QVERIFY2(Near(world, target, 1e-6),
           qPrintable(QString("%1 %2 %3").arg(world[0]).arg(world[1]).arg(world[2])));
  node->GetNthControlPointPosition(2, local);
  // The local position must differ clearly from the world one. If the transform were ignored,
  // setting and reading back would still agree, and this check would find it.
  QVERIFY(!Near(local, target, 1e-3));
  // The point is given in world coordinates and has to be stored through the inverse, like the one
  // set above.
  const int added = node->AddControlPointWorld(vtkVector3d(1.0, 2.0, 3.0));
  const double addedWorld[3] = { 1.0, 2.0, 3.0 };
  node->GetNthControlPointPositionWorld(added, world);
  QVERIFY(Near(world, addedWorld, 1e-6));
  // All points at once.
  vtkNew<vtkPoints> points;
  node->GetControlPointPositionsWorld(points);
  // Three points from the start and the one just added.
  QCOMPARE(points->GetNumberOfPoints(), vtkIdType(4));
  points->GetPoint(2, world);
  QVERIFY(Near(world, target, 1e-6));
  points->SetPoint(0, 0.5, 0.5, 0.5);
  // The number of points is unchanged, so their positions are replaced in place; the IDs checked
  // at the end show that no point was made anew.
  node->SetControlPointPositionsWorld(points);
  node->GetNthControlPointPositionWorld(0, world);
  const double moved[3] = { 0.5, 0.5, 0.5 };
  QVERIFY(Near(world, moved, 1e-6));
  QCOMPARE(IDs(node), QStringList({ "1", "2", "3", "4" }));
}

void vtkKivoMarkupsNodeTest::transformChangeUpdatesMeasurementsBeforeItsEvent()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* line = AddMarkups(scene, "vtkKivoMarkupsLineNode", "L");
  line->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  line->AddControlPoint(vtkVector3d(3.0, 4.0, 0.0));
  auto* transformNode =
    vtkKivoTransformNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTransformNode"));

  // Each transform event finds the length already in world coordinates.
  std::vector<double> lengthsAtEvent;
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(&lengthsAtEvent);
  // SetCallback takes a plain function pointer, so the lambda cannot capture anything and gets the
  // vector through the client data.
  command->SetCallback(
    [](vtkObject* caller, unsigned long, void* clientData, void*)
    {
      static_cast<std::vector<double>*>(clientData)
        ->push_back(vtkKivoMarkupsNode::SafeDownCast(caller)->GetMeasurement("length")->GetValue());
    });
  line->AddObserver(vtkKivoTransformableNode::TransformModifiedEvent, command);

  // The transform node is still the identity, so this first event finds the length at 5.
  QVERIFY(line->SetAndObserveTransformNodeID(transformNode->GetID()));
  vtkNew<vtkMatrix4x4> scaling;
  scaling->SetElement(0, 0, 2.0);
  scaling->SetElement(1, 1, 2.0);
  scaling->SetElement(2, 2, 2.0);
  // Doubling the scale makes the length 10 although no control point was touched.
  transformNode->SetMatrixTransformToParent(scaling);
  // Comparing the whole vector also shows that each of the two changes fired the event once.
  QCOMPARE(lengthsAtEvent, std::vector<double>({ 5.0, 10.0 }));
  // Taking the transform away fires the event again, and the length is back to 5 by then.
  QVERIFY(line->SetAndObserveTransformNodeID(nullptr));
  QCOMPARE(lengthsAtEvent.back(), 5.0);
}

void vtkKivoMarkupsNodeTest::applyingATransformMovesThePoints()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddThreePointList(scene);
  // An undefined point still remembers where it was, and that position has to go through the
  // transform as well.
  node->UnsetNthControlPointPosition(2);
  auto* transformNode =
    vtkKivoTransformNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTransformNode"));
  vtkNew<vtkTransform> transform;
  // The rotation acts first, then the shift. Point 1 at (3, 4, 0) turns to (3, 0, 4) and ends at
  // (4, 2, 7).
  transform->Translate(1.0, 2.0, 3.0);
  transform->RotateX(90.0);
  transformNode->SetAndObserveTransformToParent(transform);
  QVERIFY(node->SetAndObserveTransformNodeID(transformNode->GetID()));
  // World positions of all three points, the unset one included, as the measure for the local
  // positions afterwards.
  std::vector<vtkVector3d> worldBefore;
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    worldBefore.push_back(node->GetNthControlPointPositionWorldVector(n));
  }

  EventRecorder recorder(node);
  // Hardening works the parent transform into the points and then detaches the node from it, so
  // nothing should move in world coordinates.
  QVERIFY(node->HardenTransform());
  QVERIFY(!node->GetParentTransformNode());
  // The points change together, and one event without an index stands for all of them.
  QVERIFY(recorder.Events.contains("19008:null"));
  for (int n = 0; n < node->GetNumberOfControlPoints(); ++n)
  {
    // Without a parent transform local and world positions are the same, so the local ones must
    // now equal the world positions noted before.
    QVERIFY(
      Near(node->GetNthControlPointPositionVector(n).GetData(), worldBefore[n].GetData(), 1e-9));
  }
  // The undefined point's remembered position moved along: restoring it lands in place.
  QVERIFY(node->RestoreNthControlPointPosition(2));
  QVERIFY(Near(node->GetNthControlPointPosition(2), worldBefore[2].GetData(), 1e-9));
  // The point's axes turned with the transform.
  double orientation[9];
  node->GetNthControlPointOrientationMatrix(0, orientation);
  // The rotation alone, row by row: y turns to z and z to -y. The shift has no influence on
  // directions.
  const double turned[9] = { 1, 0, 0, 0, 0, -1, 0, 1, 0 };
  for (int i = 0; i < 9; ++i)
  {
    QVERIFY(std::abs(orientation[i] - turned[i]) < 1e-9);
  }
}

void vtkKivoMarkupsNodeTest::closestControlPoint()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddThreePointList(scene);
  double near1[3] = { 3.0, 4.0, 1.0 };
  // The distances are 1 to point 1, about 5.1 to point 0 and 11 to point 2.
  QCOMPARE(node->GetClosestControlPointIndexToPositionWorld(near1), 1);
  node->SetNthControlPointVisibility(1, false);
  QCOMPARE(node->GetClosestControlPointIndexToPositionWorld(near1), 1);
  // Hidden points count unless the second argument asks for visible ones; with it point 1 drops
  // out and point 0 is next.
  QCOMPARE(node->GetClosestControlPointIndexToPositionWorld(near1, true), 0);
  // Points without a position are never the closest.
  node->UnsetNthControlPointPosition(0);
  node->SetNthControlPointPositionMissing(2);
  // Point 0 is unset, point 1 hidden and point 2 missing, so no candidate is left.
  QCOMPARE(node->GetClosestControlPointIndexToPositionWorld(near1, true), -1);
  vtkNew<vtkKivoMarkupsFiducialNode> empty;
  QCOMPARE(empty->GetClosestControlPointIndexToPositionWorld(near1), -1);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::lineLengthAndAngle()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* line = AddMarkups(scene, "vtkKivoMarkupsLineNode", "L");
  line->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  line->AddControlPoint(vtkVector3d(3.0, 4.0, 0.0));
  vtkKivoMeasurement* length = line->GetMeasurement("length");
  QVERIFY(length);
  QCOMPARE(line->GetNumberOfMeasurements(), 1);
  QVERIFY(length->GetEnabled());
  QVERIFY(length->GetValueDefined());
  QCOMPARE(length->GetValue(), 5.0);
  QCOMPARE(std::string(length->GetUnits()), std::string("mm"));
  QCOMPARE(length->GetLastComputationResult(), int(vtkKivoMeasurement::OK));
  // Lengths are printed with three decimals, angles below with one, and the unit follows without a
  // space.
  QCOMPARE(length->GetValueWithUnitsAsPrintableString(), std::string("5.000mm"));

  vtkKivoMarkupsNode* angle = AddMarkups(scene, "vtkKivoMarkupsAngleNode", "A");
  angle->AddControlPoint(vtkVector3d(1.0, 0.0, 0.0));
  // The second point is the vertex; the arms run from it along x and y, which makes 90 degrees.
  angle->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  angle->AddControlPoint(vtkVector3d(0.0, 1.0, 0.0));
  vtkKivoMeasurement* degrees = angle->GetMeasurement("angle");
  QVERIFY(degrees);
  QCOMPARE(degrees->GetValue(), 90.0);
  QCOMPARE(std::string(degrees->GetUnits()), std::string("deg"));
  QCOMPARE(degrees->GetValueWithUnitsAsPrintableString(), std::string("90.0deg"));

  // A point list measures nothing.
  QCOMPARE(AddMarkups(scene, "vtkKivoMarkupsFiducialNode", "F")->GetNumberOfMeasurements(), 0);

  // An observer of the point event already reads the new value.
  double lengthAtEvent = 0.0;
  vtkNew<vtkCallbackCommand> command;
  command->SetClientData(&lengthAtEvent);
  command->SetCallback(
    [](vtkObject* caller, unsigned long, void* clientData, void*)
    {
      *static_cast<double*>(clientData) =
        vtkKivoMarkupsNode::SafeDownCast(caller)->GetMeasurement("length")->GetValue();
    });
  line->AddObserver(vtkKivoMarkupsNode::PointModifiedEvent, command);
  // A value of 5 in the callback would mean that the event went out before the length was
  // recomputed, and 0 that it never came.
  line->SetNthControlPointPosition(1, 6.0, 8.0, 0.0);
  QCOMPARE(lengthAtEvent, 10.0);
}

void vtkKivoMarkupsNodeTest::angleModes_data()
{
  QTest::addColumn<int>("mode");
  QTest::addColumn<double>("axisZ");
  QTest::addColumn<double>("angle");
  // The minimal mode pays no attention to the axis: both directions give 90.
  QTest::newRow("minimal, axis +z") << int(vtkKivoMarkupsAngleNode::Minimal) << 1.0 << 90.0;
  QTest::newRow("minimal, axis -z") << int(vtkKivoMarkupsAngleNode::Minimal) << -1.0 << 90.0;
  QTest::newRow("oriented signed, axis +z")
    << int(vtkKivoMarkupsAngleNode::OrientedSigned) << 1.0 << 90.0;
  // The turn from the first arm (+x) to the second (+y) is counterclockwise seen along +z. About
  // -z the same turn runs the other way and is -90.
  QTest::newRow("oriented signed, axis -z")
    << int(vtkKivoMarkupsAngleNode::OrientedSigned) << -1.0 << -90.0;
  QTest::newRow("oriented positive, axis +z")
    << int(vtkKivoMarkupsAngleNode::OrientedPositive) << 1.0 << 90.0;
  // The positive mode expresses -90 in the range from 0 up to 360: -90 + 360 = 270.
  QTest::newRow("oriented positive, axis -z")
    << int(vtkKivoMarkupsAngleNode::OrientedPositive) << -1.0 << 270.0;
}

void vtkKivoMarkupsNodeTest::angleModes()
{
  QFETCH(int, mode);
  QFETCH(double, axisZ);
  auto scene = NewMarkupsScene();
  auto* angle =
    vtkKivoMarkupsAngleNode::SafeDownCast(AddMarkups(scene, "vtkKivoMarkupsAngleNode", "A"));
  double axis[3];
  angle->GetOrientationRotationAxis(axis);
  QCOMPARE(axis[2], 1.0);
  QCOMPARE(angle->GetAngleMeasurementMode(), int(vtkKivoMarkupsAngleNode::Minimal));
  angle->AddControlPoint(vtkVector3d(1.0, 0.0, 0.0));
  angle->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  angle->AddControlPoint(vtkVector3d(0.0, 1.0, 0.0));
  // Mode and axis are set after the points are in, so both setters must bring the measurement up
  // to date themselves.
  angle->SetAngleMeasurementMode(mode);
  angle->SetOrientationRotationAxis(0.0, 0.0, axisZ);
  QTEST(angle->GetMeasurement("angle")->GetValue(), "angle");
}

void vtkKivoMarkupsNodeTest::tooFewPointsLeaveTheValueUndefined_data()
{
  QTest::addColumn<QString>("className");
  QTest::addColumn<QStringList>("steps");
  QTest::addColumn<QString>("measurement");
  QTest::newRow("line with one point")
    << "vtkKivoMarkupsLineNode" << QStringList{ "add" } << "length";
  // Two points are there but one has no position, so the count of points alone is not enough for a
  // length.
  QTest::newRow("line with an unset point")
    << "vtkKivoMarkupsLineNode" << QStringList{ "add", "add", "unset:0" } << "length";
  QTest::newRow("empty angle") << "vtkKivoMarkupsAngleNode" << QStringList() << "angle";
  QTest::newRow("angle with two points")
    << "vtkKivoMarkupsAngleNode" << QStringList{ "add", "add" } << "angle";
  // A missing point completes the placement of an angle, as placementComplete() shows for a line,
  // but gives no position to measure with.
  QTest::newRow("angle with a skipped point")
    << "vtkKivoMarkupsAngleNode" << QStringList{ "add", "add", "add", "missing:2" } << "angle";
}

void vtkKivoMarkupsNodeTest::tooFewPointsLeaveTheValueUndefined()
{
  QFETCH(QString, className);
  QFETCH(QStringList, steps);
  QFETCH(QString, measurement);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddMarkups(scene, className.toUtf8().constData(), "M");
  for (const QString& step : steps)
  {
    Apply(node, step);
  }
  vtkKivoMeasurement* value = node->GetMeasurement(measurement.toUtf8().constData());
  QVERIFY(value);
  // The value is marked as undefined and not set to 0, so callers can tell it from a real length
  // or angle of zero.
  QVERIFY(!value->GetValueDefined());
  QCOMPARE(value->GetLastComputationResult(), int(vtkKivoMeasurement::InsufficientInput));
  QCOMPARE(value->GetLastComputationResultAsPrintableString(), std::string("Insufficient input"));
  // The printable text is empty, so nothing like a zero with a unit can be shown for an undefined
  // value.
  QCOMPARE(value->GetValueWithUnitsAsPrintableString(), std::string());
}

void vtkKivoMarkupsNodeTest::enablingAMeasurementRecomputesIt()
{
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* line = AddMarkups(scene, "vtkKivoMarkupsLineNode", "L");
  line->AddControlPoint(vtkVector3d(0.0, 0.0, 0.0));
  line->AddControlPoint(vtkVector3d(3.0, 4.0, 0.0));
  vtkKivoMeasurement* length = line->GetMeasurement("length");
  // Switching a measurement off drops its value at once, so that a stale one cannot be read.
  length->SetEnabled(false);
  QVERIFY(!length->GetValueDefined());
  // Moving a point while the measurement is off must not bring the value back.
  line->SetNthControlPointPosition(1, 0.0, 0.0, 7.0);
  QVERIFY(!length->GetValueDefined());
  length->SetEnabled(true);
  QVERIFY(length->GetValueDefined());
  // Computed from the points as they are now: 7 for (0, 0, 7), not the 5 from before it was
  // switched off.
  QCOMPARE(length->GetValue(), 7.0);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNodeTest::writeCLI_data()
{
  // 0 stands for RAS and 1 for LPS.
  QTest::addColumn<int>("coordinateSystem");
  QTest::addColumn<int>("multiple");
  QTest::addColumn<QString>("prefix");
  QTest::addColumn<bool>("transformed");
  QTest::addColumn<QStringList>("arguments");
  // Numbers come with six significant digits, as C++ streams write them by default: 1234567
  // becomes 1.23457e+06 and 1e-7 becomes 1e-07.
  QTest::newRow("RAS, every defined and selected point")
    << 0 << 1 << "--seed" << false
    << QStringList{ "--seed", "1.5,-2,3", "--seed", "-0.25,1e-07,1.23457e+06" };
  QTest::newRow("LPS negates x and y")
    << 1 << 1 << "--seed" << false
    << QStringList{ "--seed", "-1.5,2,3", "--seed", "0.25,-1e-07,1.23457e+06" };
  // The prefix is repeated before each point in the other rows; with the flag at 0 it appears
  // once, with the first usable point.
  QTest::newRow("multiple flag 0 gives the first point only")
    << 0 << 0 << "--seed" << false << QStringList{ "--seed", "1.5,-2,3" };
  QTest::newRow("LPS, first point only")
    << 1 << 0 << "-s" << false << QStringList{ "-s", "-1.5,2,3" };
  QTest::newRow("empty prefix gives the points alone")
    << 0 << 1 << "" << false << QStringList{ "1.5,-2,3", "-0.25,1e-07,1.23457e+06" };
  // The parent transform shifts x by 10, so 1.5 becomes 11.5 and -0.25 becomes 9.75.
  QTest::newRow("world coordinates under a parent transform")
    << 0 << 1 << "--seed" << true
    << QStringList{ "--seed", "11.5,-2,3", "--seed", "9.75,1e-07,1.23457e+06" };
}

void vtkKivoMarkupsNodeTest::writeCLI()
{
  QFETCH(int, coordinateSystem);
  QFETCH(int, multiple);
  QFETCH(QString, prefix);
  QFETCH(bool, transformed);
  auto scene = NewMarkupsScene();
  vtkKivoMarkupsNode* node = AddMarkups(scene, "vtkKivoMarkupsFiducialNode", "F");
  // Of the five points just the first and the third are both defined and selected. The second is
  // unset, the fourth not selected and the fifth missing, so each reason for leaving a point out
  // occurs once.
  node->AddControlPoint(vtkVector3d(1.5, -2.0, 3.0));
  node->AddControlPoint(vtkVector3d(4.0, 5.0, 6.0));
  node->UnsetNthControlPointPosition(1);
  node->AddControlPoint(vtkVector3d(-0.25, 1e-7, 1234567.0));
  node->AddControlPoint(vtkVector3d(7.0, 8.0, 9.0));
  node->SetNthControlPointSelected(3, false);
  node->AddControlPoint(vtkVector3d(10.0, 11.0, 12.0));
  node->SetNthControlPointPositionMissing(4);
  if (transformed)
  {
    auto* transformNode =
      vtkKivoTransformNode::SafeDownCast(scene->AddNewNodeByClass("vtkKivoTransformNode"));
    vtkNew<vtkTransform> translation;
    translation->Translate(10.0, 0.0, 0.0);
    transformNode->SetAndObserveTransformToParent(translation);
    node->SetAndObserveTransformNodeID(transformNode->GetID());
  }
  // The command line has an entry already, which shows that the arguments are appended and what
  // was there is kept.
  std::vector<std::string> commandLine{ "Module" };
  node->WriteCLI(commandLine, prefix.toStdString(), coordinateSystem, multiple);
  QStringList arguments;
  for (const std::string& argument : commandLine)
  {
    arguments << QString::fromStdString(argument);
  }
  // takeFirst() also removes the entry, so what is left can be compared with the column as a
  // whole.
  QCOMPARE(arguments.takeFirst(), QString("Module"));
  QTEST(arguments, "arguments");
}

void vtkKivoMarkupsNodeTest::writeCLIUnderACommaDecimalLocale_data()
{
  // The same rows, and so the same expected text, hold under either locale.
  this->writeCLI_data();
}

void vtkKivoMarkupsNodeTest::writeCLIUnderACommaDecimalLocale()
{
  // Runs for the first row only; the later ones find the result in the members, including an empty
  // one.
  if (!this->CommaLocaleSearched)
  {
    this->CommaLocale = halvaneFindCommaDecimalLocale(this->LocaleFolder);
    this->CommaLocaleSearched = true;
  }
  if (this->CommaLocale.empty())
  {
    QSKIP("no locale with a decimal comma is installed or can be generated here");
  }
  QVERIFY(halvaneUseNumericLocale(this->CommaLocale));
  // Switches back at the end of each row, also after a skip or a failed check below, so the tests
  // that follow start in the C locale.
  struct RestoreCLocale
  {
    ~RestoreCLocale() { halvaneUseCLocale(); }
  } restore;
  // Shows that new streams really use the decimal comma now. Without this check the row could pass
  // because the locale never took effect.
  std::ostringstream stream;
  stream << 0.5;
  QCOMPARE(stream.str(), std::string("0,5"));
  // Called as an ordinary function, writeCLI() fetches its values from the current row of this
  // test. A decimal comma would garble the output, since commas already separate the coordinates:
  // 1.5,-2,3 would read 1,5,-2,3.
  this->writeCLI();
}

// No window is made by these tests, so an application object without a GUI is enough. The moc
// output has to be included below because the test class exists in this source file alone.
QTEST_GUILESS_MAIN(vtkKivoMarkupsNodeTest)
#include "vtkKivoMarkupsNodeTest.moc"
