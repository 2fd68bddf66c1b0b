/*
 * Keeps an ordered list of control points and the measurements taken over them, and exchanges both
 * with XML, plain data and command line arguments. Points are held by vtkInternals in the node's
 * own coordinates, and the World methods convert through the parent transform. A change of
 * positions, statuses or point count calls OnControlPointsModified, which recomputes the
 * measurements, and only then fires point events and Modified, so observers find both in step. A
 * counter supplies the IDs and default label numbers of new points. Coordinates that are not
 * finite are kept out of the list.
 */
#include "vtkKivoMarkupsNode.h"

#include "vtkKivoMarkupsAngleNode.h"
#include "vtkKivoMarkupsClosedCurveNode.h"
#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoMarkupsDisplayNode.h"
#include "vtkKivoMarkupsFiducialNode.h"
#include "vtkKivoMarkupsFiducialStorageNode.h"
#include "vtkKivoMarkupsJsonStorageNode.h"
#include "vtkKivoMarkupsLineNode.h"
#include "vtkKivoMarkupsPlaneDisplayNode.h"
#include "vtkKivoMarkupsPlaneNode.h"
#include "vtkKivoMarkupsROIDisplayNode.h"
#include "vtkKivoMarkupsROINode.h"
#include "vtkKivoMeasurement.h"
#include "vtkKivoScene.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkAbstractTransform.h"
#include "vtkCallbackCommand.h"
#include "vtkCollection.h"
#include "vtkCommand.h"
#include "vtkMath.h"
#include "vtkNew.h"
#include "vtkPoints.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkXMLDataElement.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <limits>
#include <locale>
#include <map>
#include <set>
#include <sstream>

namespace
{
// WriteXML and ReadXMLAttributes share the two element names, so changing one here makes points or
// measurements of files already saved go unread.
const char ControlPointElementName[] = "ControlPoint";
const char MeasurementElementName[] = "Measurement";
// A node named "F" gives its point number 3 the label "F-3" with this format.
const char DefaultLabelFormat[] = "%N-%d";
/// Widest "%d" field of a label format: a wider one stays text, so that a format read from a
/// file cannot make labels of any size.
const size_t MaximumLabelNumberWidthDigits = 2;

// One entry of the point list. Positions are in the node's own coordinates, not world. A fresh one
// is undefined, selected, unlocked and visible, with an identity orientation, and the setters and
// readers fill in the rest.
struct ControlPoint
{
  std::string ID;
  std::string Label;
  std::string Description;
  std::string AssociatedNodeID;
  double Position[3] = { 0.0, 0.0, 0.0 };
  // The place the point had when it was last in the defined status. It survives unsetting, so that
  // RestoreNthControlPointPosition can bring the point back, and means nothing while
  // HasLastDefinedPosition is false.
  double LastDefinedPosition[3] = { 0.0, 0.0, 0.0 };
  bool HasLastDefinedPosition = false;
  // Row by row 3x3 matrix: column c is made of elements c, 3 + c and 6 + c, so the second axis is
  // elements 1, 4 and 7.
  double Orientation[9] = { 1.0, 0.0, 0.0, 0.0, 1.0, 0.0, 0.0, 0.0, 1.0 };
  bool Selected = true;
  bool Locked = false;
  bool Visibility = true;
  int PositionStatus = vtkKivoMarkupsNode::PositionUndefined;

  // Exact comparison of the whole point, last defined position included. CopyContent uses it to
  // decide whether to announce changed points. A new field has to be added here too, or copies
  // that differ only in that field go unannounced.
  bool operator==(const ControlPoint& other) const
  {
    return this->ID == other.ID && this->Label == other.Label &&
           this->Description == other.Description &&
           this->AssociatedNodeID == other.AssociatedNodeID &&
           std::equal(this->Position, this->Position + 3, other.Position) &&
           std::equal(this->LastDefinedPosition, this->LastDefinedPosition + 3,
                      other.LastDefinedPosition) &&
           this->HasLastDefinedPosition == other.HasLastDefinedPosition &&
           std::equal(this->Orientation, this->Orientation + 9, other.Orientation) &&
           this->Selected == other.Selected && this->Locked == other.Locked &&
           this->Visibility == other.Visibility && this->PositionStatus == other.PositionStatus;
  }
};

// Guards the list against NaN and infinity. A NaN is unequal even to itself, so one stored in a
// point would defeat the "nothing changed" comparisons of the setters.
bool IsFinite(const double* values, int count)
{
  for (int i = 0; i < count; ++i)
  {
    if (!std::isfinite(values[i]))
    {
      return false;
    }
  }
  return true;
}

// Has to hold before a status is used as an index into PositionStatusNames. PositionStatus_Last
// itself is out of range.
bool IsValidStatus(int status)
{
  return status >= vtkKivoMarkupsNode::PositionUndefined &&
         status < vtkKivoMarkupsNode::PositionStatus_Last;
}

// Tells which points PlaceControlPointWorld may still fill. A missing point counts as placed: it
// was dealt with and found to have no position.
bool IsUnplaced(int status)
{
  return status == vtkKivoMarkupsNode::PositionUndefined ||
         status == vtkKivoMarkupsNode::PositionPreview;
}

/// The label format expanded here, never by printf: it comes from files and users.
std::string ExpandLabelFormat(const std::string& format, const std::string& name,
                              const std::string& shortName, int number)
{
  std::string label;
  const size_t size = format.size();
  for (size_t i = 0; i < size; ++i)
  {
    // Ordinary characters are copied, and so is a "%" at the very end, which has nothing after it
    // to form a field.
    if (format[i] != '%' || i + 1 >= size)
    {
      label += format[i];
      continue;
    }
    const char next = format[i + 1];
    // "%%" gives one percent sign, "%N" the node's name and "%S" the short name. Inserted text is
    // not scanned again, so a node name that contains "%d" appears as it is.
    if (next == '%' || next == 'N' || next == 'S')
    {
      label += next == '%' ? std::string("%") : (next == 'N' ? name : shortName);
      ++i;
      continue;
    }
    // "%d", "%<width>d" or "%0<width>d".
    size_t j = i + 1;
    // Only the first zero is taken as the padding flag; later digits are the width. "%03d" has the
    // flag and width 3, while "%0d" has the flag and width 0, so it pads nothing.
    const bool zeroPadding = format[j] == '0';
    if (zeroPadding)
    {
      ++j;
    }
    size_t widthStart = j;
    while (j < size && std::isdigit(static_cast<unsigned char>(format[j])))
    {
      ++j;
    }
    // Anything that is not a complete number field stays text: only the "%" is added here and the
    // following characters are copied by the next rounds. "%123d" has three width digits, over the
    // limit of two, and comes out unchanged as "%123d".
    if (j >= size || format[j] != 'd' || j - widthStart > MaximumLabelNumberWidthDigits)
    {
      label += '%';
      continue;
    }
    // At most two digits reach std::stoi, so the conversion cannot overflow and the width is at
    // most 99.
    const size_t width =
      j > widthStart ? static_cast<size_t>(std::stoi(format.substr(widthStart, j - widthStart)))
                     : 0;
    std::string digits = std::to_string(number < 0 ? -number : number);
    std::string sign = number < 0 ? "-" : "";
    // The sign counts towards the width. With number -7, "%03d" needs one fill character and gives
    // "-07", the zero going after the sign, while "%3d" gives " -7" with the blank before it.
    if (sign.size() + digits.size() < width)
    {
      const size_t fill = width - sign.size() - digits.size();
      digits = zeroPadding ? sign + std::string(fill, '0') + digits
                           : std::string(fill, ' ') + sign + digits;
    }
    else
    {
      digits = sign + digits;
    }
    label += digits;
    // Leaves the index on the "d", so that the loop's increment moves on to the character after
    // the field.
    i = j;
  }
  return label;
}

/// The point number of a control point ID, or 0 when the ID is not a plain number.
int NumberOfID(const std::string& id)
{
  // Nine digits are the most that surely fit a 32-bit int, so std::stoi cannot throw. "12" gives
  // 12, "007" gives 7, and "P1" or a ten-digit ID gives 0.
  if (id.empty() || id.size() > 9 ||
      !std::all_of(id.begin(), id.end(),
                   [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
  {
    return 0;
  }
  return std::stoi(id);
}

// Indexed by the status value, so the order has to follow the PositionStatus enum. The names are
// what XML stores, so renaming one makes saved points read as undefined.
const char* const PositionStatusNames[] = { "undefined", "preview", "defined", "missing" };
} // namespace

//----------------------------------------------------------------------------
class vtkKivoMarkupsNode::vtkInternals
{
public:
  // The callback gets the node as a bare pointer, which does not keep the node alive. That is why
  // the node's destructor has to take the observers off.
  explicit vtkInternals(vtkKivoMarkupsNode* self)
    : Self(self)
  {
    this->MeasurementCallback->SetClientData(self);
    this->MeasurementCallback->SetCallback(&vtkInternals::OnMeasurementModified);
  }

  /// The point, or null with a warning naming the method.
  ControlPoint* Point(int n, const char* method)
  {
    // The range check shared by the accessors. The returned pointer goes into the vector, so it
    // holds only until points are added, removed or replaced.
    if (n < 0 || n >= static_cast<int>(this->Points.size()))
    {
      vtkWarningWithObjectMacro(this->Self, << method << ": invalid control point index " << n
                                            << " (" << this->Points.size() << " points)");
      return nullptr;
    }
    return &this->Points[static_cast<size_t>(n)];
  }

  // Counts on from the last number used and skips IDs that are taken: after number 2, with "3"
  // already in the list, the result is "4". The counter does not go back when a point is removed,
  // so the number of a removed point is not given out again until the list is emptied or replaced.
  std::string NewControlPointID()
  {
    std::set<std::string> used;
    for (const ControlPoint& point : this->Points)
    {
      used.insert(point.ID);
    }
    std::string id;
    do
    {
      id = std::to_string(++this->LastUsedControlPointNumber);
    } while (used.count(id));
    return id;
  }

  // Observers get the index as a pointer to an int that lives only during the call, so they must
  // copy the value. Events for the whole list pass null instead, which observers have to check
  // for.
  void FirePointEvent(unsigned long event, int n)
  {
    int index = n;
    this->Self->InvokeEvent(event, &index);
  }

  // Compares the two statuses twice, once around defined and once around missing, so one change
  // can fire two events. Defined to missing fires undefined and then missing; undefined to preview
  // fires none.
  void FireStatusEvents(int oldStatus, int newStatus, int n)
  {
    if (oldStatus != PositionDefined && newStatus == PositionDefined)
    {
      this->FirePointEvent(PointPositionDefinedEvent, n);
    }
    if (oldStatus == PositionDefined && newStatus != PositionDefined)
    {
      this->FirePointEvent(PointPositionUndefinedEvent, n);
    }
    if (oldStatus != PositionMissing && newStatus == PositionMissing)
    {
      this->FirePointEvent(PointPositionMissingEvent, n);
    }
    if (oldStatus == PositionMissing && newStatus != PositionMissing)
    {
      this->FirePointEvent(PointPositionNonMissingEvent, n);
    }
  }

  /// Changes a point's status, keeping its position; fires the events.
  void ChangeStatus(int n, int status, const char* method)
  {
    ControlPoint* point = this->Point(n, method);
    // Setting the status a point already has is silent, so repeated calls do not recompute
    // measurements or notify observers.
    if (!point || point->PositionStatus == status)
    {
      return;
    }
    const int oldStatus = point->PositionStatus;
    // The position has to be remembered while the old status is still known. For a point that was
    // only a preview the earlier remembered position, if there is one, stays.
    if (oldStatus == PositionDefined)
    {
      std::copy(point->Position, point->Position + 3, point->LastDefinedPosition);
      point->HasLastDefinedPosition = true;
    }
    point->PositionStatus = status;
    // Measurements are recomputed before the events go out, so an observer of the status change
    // reads values that already fit it.
    this->Self->OnControlPointsModified();
    this->FireStatusEvents(oldStatus, status, n);
    this->FirePointEvent(PointModifiedEvent, n);
    this->Self->Modified();
  }

  /// Sets one field of a point, firing PointModifiedEvent and Modified on change.
  template<typename T>
  void SetField(int n, T ControlPoint::*field, const T& value, const char* method)
  {
    // The field is chosen by a pointer to member, so one body serves strings and flags. It skips
    // OnControlPointsModified on purpose of its use: labels, flags and similar fields set through
    // it trigger no recomputing of measurements.
    ControlPoint* point = this->Point(n, method);
    if (!point || point->*field == value)
    {
      return;
    }
    point->*field = value;
    this->Self->ContentModified();
    this->FirePointEvent(PointModifiedEvent, n);
    this->Self->Modified();
  }

  bool CanGrow()
  {
    // A negative maximum means no limit. With a maximum of 2, one point leaves room (1 < 2) and
    // two points do not.
    const int maximum = this->Self->MaximumNumberOfControlPoints;
    return !this->Self->FixedNumberOfControlPoints &&
           (maximum < 0 || static_cast<int>(this->Points.size()) < maximum);
  }

  /// Why a point cannot be added, or null when it can.
  const char* AddRefusal()
  {
    // The fixed number is tested first because CanGrow is false for both reasons; after this test
    // a false can only mean the maximum.
    if (this->Self->FixedNumberOfControlPoints)
    {
      return "the number of control points is fixed";
    }
    if (!this->CanGrow())
    {
      return "the maximum number of control points is reached";
    }
    return nullptr;
  }

  // The observer tag is kept because ForgetMeasurement needs it to remove this observer and no
  // other.
  void ObserveMeasurement(vtkKivoMeasurement* measurement)
  {
    this->MeasurementObservers[measurement] =
      measurement->AddObserver(vtkCommand::ModifiedEvent, this->MeasurementCallback);
  }

  // Undoes what AddMeasurement set up. Call it while the collection still holds the measurement,
  // since the maps keep bare pointers and the collection's reference may be the last one.
  void ForgetMeasurement(vtkKivoMeasurement* measurement)
  {
    auto observer = this->MeasurementObservers.find(measurement);
    // The observer goes first, so that clearing the input below does not call back into this node.
    if (observer != this->MeasurementObservers.end())
    {
      measurement->RemoveObserver(observer->second);
      this->MeasurementObservers.erase(observer);
    }
    this->ComputedEnabled.erase(measurement);
    // The input is cleared only if it is still this node; a measurement that has since been given
    // to another node keeps its new input.
    if (measurement->GetInputKivoNode() == this->Self)
    {
      measurement->SetInputKivoNode(nullptr);
    }
  }

  /// Computes an enabled measurement, clears a disabled one, and remembers which it was.
  void UpdateMeasurement(vtkKivoMeasurement* measurement)
  {
    // Computing or clearing may modify the measurement, which would call OnMeasurementModified
    // again. The flag stops that, and restoring the former value instead of false keeps an outer
    // update guarded when calls nest.
    const bool wasUpdating = this->UpdatingMeasurements;
    this->UpdatingMeasurements = true;
    this->ComputedEnabled[measurement] = measurement->GetEnabled();
    if (measurement->GetEnabled())
    {
      measurement->Compute();
    }
    else
    {
      measurement->ClearValue(vtkKivoMeasurement::NoChange);
    }
    this->UpdatingMeasurements = wasUpdating;
  }

  // Switching a measurement on computes it at once, switching it off clears its value.
  static void OnMeasurementModified(vtkObject* caller, unsigned long, void* clientData, void*)
  {
    auto* self = static_cast<vtkKivoMarkupsNode*>(clientData);
    auto* measurement = vtkKivoMeasurement::SafeDownCast(caller);
    vtkInternals* internals = self->Internals.get();
    if (!measurement || internals->UpdatingMeasurements)
    {
      return;
    }
    // Modifications that leave the enabled state as it was at the last update are ignored. If a
    // length was computed while enabled and is then switched off, the stored true differs from
    // false and the value is cleared.
    auto computed = internals->ComputedEnabled.find(measurement);
    if (computed == internals->ComputedEnabled.end() ||
        computed->second != measurement->GetEnabled())
    {
      internals->UpdateMeasurement(measurement);
    }
  }

  // The node owns this object, so the pointer back holds no reference.
  vtkKivoMarkupsNode* Self;
  // The index in this vector is the n of the public methods. It shifts when points are inserted or
  // removed, whereas the ID stays with its point.
  std::vector<ControlPoint> Points;
  // Saved with the node, so that numbers of points removed before a save are not handed out after
  // loading.
  int LastUsedControlPointNumber = 0;
  vtkNew<vtkCollection> Measurements;
  vtkNew<vtkCallbackCommand> MeasurementCallback;
  // Keys are bare pointers. An entry has to go before its measurement does, which
  // ForgetMeasurement sees to.
  std::map<vtkKivoMeasurement*, unsigned long> MeasurementObservers;
  // The enabled state each measurement had when it was last computed or cleared;
  // OnMeasurementModified detects switching by comparing with it.
  std::map<vtkKivoMeasurement*, bool> ComputedEnabled;
  bool UpdatingMeasurements = false;
};

//----------------------------------------------------------------------------
vtkKivoMarkupsNode::vtkKivoMarkupsNode()
  : ControlPointLabelFormat(DefaultLabelFormat)
  , Internals(new vtkInternals(this))
{
}

//----------------------------------------------------------------------------
vtkKivoMarkupsNode::~vtkKivoMarkupsNode()
{
  // Measurements are reference counted and may outlive the node. Without this their observers
  // would keep a pointer to a destroyed node and call into it.
  this->RemoveAllMeasurements();
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Locked: " << this->Locked << "\n";
  os << indent << "FixedNumberOfControlPoints: " << this->FixedNumberOfControlPoints << "\n";
  os << indent << "MaximumNumberOfControlPoints: " << this->MaximumNumberOfControlPoints << "\n";
  os << indent << "RequiredNumberOfControlPoints: " << this->RequiredNumberOfControlPoints << "\n";
  os << indent << "ControlPointLabelFormat: " << this->ControlPointLabelFormat << "\n";
  os << indent << "ControlPointPlacementStartIndex: " << this->ControlPointPlacementStartIndex
     << "\n";
  os << indent << "LastUsedControlPointNumber: " << this->Internals->LastUsedControlPointNumber
     << "\n";
  os << indent << "ControlPoints: " << this->Internals->Points.size() << "\n";
  for (const ControlPoint& point : this->Internals->Points)
  {
    os << indent.GetNextIndent() << point.ID << " \"" << point.Label << "\" (" << point.Position[0]
       << ", " << point.Position[1] << ", " << point.Position[2] << ") "
       << GetPositionStatusAsString(point.PositionStatus) << (point.Selected ? " selected" : "")
       << (point.Locked ? " locked" : "") << (point.Visibility ? "" : " hidden") << "\n";
  }
  os << indent << "Measurements: " << this->GetNumberOfMeasurements() << "\n";
}

//----------------------------------------------------------------------------
const char* vtkKivoMarkupsNode::GetPositionStatusAsString(int status)
{
  // An unknown status gives an empty string, not null, so the result can be streamed or written
  // directly.
  return IsValidStatus(status) ? PositionStatusNames[status] : "";
}

int vtkKivoMarkupsNode::GetPositionStatusFromString(const char* text)
{
  // The comparison is case-sensitive. Null and unknown names give -1, which callers must replace
  // before storing, since it is not a valid status.
  for (int status = 0; text && status < PositionStatus_Last; ++status)
  {
    if (std::strcmp(text, PositionStatusNames[status]) == 0)
    {
      return status;
    }
  }
  return -1;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::RegisterNodeClasses(vtkKivoScene* scene)
{
  // Can be called repeatedly on one scene: classes already registered are passed over.
  // CreateDefaultDisplayNodes relies on this when it registers on demand.
  if (!scene)
  {
    return;
  }
  // The smart pointers own the prototypes for the length of this method.
  vtkSmartPointer<vtkKivoNode> prototypes[] = {
    vtkSmartPointer<vtkKivoMarkupsFiducialNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsLineNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsAngleNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsCurveNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsClosedCurveNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsPlaneNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsROINode>::New(),
    vtkSmartPointer<vtkKivoMarkupsDisplayNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsROIDisplayNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsPlaneDisplayNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsJsonStorageNode>::New(),
    vtkSmartPointer<vtkKivoMarkupsFiducialStorageNode>::New(),
  };
  for (vtkKivoNode* prototype : prototypes)
  {
    if (!scene->IsNodeClassRegistered(prototype->GetClassName()))
    {
      scene->RegisterNodeClass(prototype);
    }
  }
}

const char* vtkKivoMarkupsNode::GetClassNameByMarkupType(const char* markupType)
{
  // Keys are the type names used in markups files, compared case-sensitively. A null or unknown
  // type gives null, so callers have to test the result before creating a node.
  static const char* const classes[][2] = {
    { "Fiducial", "vtkKivoMarkupsFiducialNode" },
    { "Line", "vtkKivoMarkupsLineNode" },
    { "Angle", "vtkKivoMarkupsAngleNode" },
    { "Curve", "vtkKivoMarkupsCurveNode" },
    { "ClosedCurve", "vtkKivoMarkupsClosedCurveNode" },
    { "Plane", "vtkKivoMarkupsPlaneNode" },
    { "ROI", "vtkKivoMarkupsROINode" },
  };
  for (const auto& entry : classes)
  {
    if (markupType && std::strcmp(markupType, entry[0]) == 0)
    {
      return entry[1];
    }
  }
  return nullptr;
}

//----------------------------------------------------------------------------
vtkKivoMarkupsDisplayNode* vtkKivoMarkupsNode::GetMarkupsDisplayNode()
{
  return vtkKivoMarkupsDisplayNode::SafeDownCast(this->GetDisplayNode());
}

const char* vtkKivoMarkupsNode::GetDefaultDisplayNodeClassName()
{
  return "vtkKivoMarkupsDisplayNode";
}

void vtkKivoMarkupsNode::CreateDefaultDisplayNodes()
{
  vtkKivoScene* scene = this->GetScene();
  // Does nothing outside a scene or when a display node is already there, so it is harmless to
  // call again.
  if (!scene || this->GetDisplayNode())
  {
    return;
  }
  const char* className = this->GetDefaultDisplayNodeClassName();
  // A scene that has not been told about the markups classes gets them now; otherwise the creation
  // below could not find the class by name.
  if (!scene->IsNodeClassRegistered(className))
  {
    RegisterNodeClasses(scene);
  }
  vtkSmartPointer<vtkKivoNode> created;
  // Takes over the reference that comes with the created node, so it is released on each way out.
  created.TakeReference(scene->CreateNodeByClass(className));
  if (!created)
  {
    vtkWarningMacro("CreateDefaultDisplayNodes: cannot create a display node of class "
                    << className);
    return;
  }
  // The link is made with the ID of the node AddNode returned, not of the one passed in, and only
  // if adding succeeded.
  if (vtkKivoNode* added = scene->AddNode(created))
  {
    this->SetAndObserveDisplayNodeID(added->GetID());
  }
}

//----------------------------------------------------------------------------
int vtkKivoMarkupsNode::GetNumberOfControlPoints()
{
  return static_cast<int>(this->Internals->Points.size());
}

int vtkKivoMarkupsNode::GetNumberOfDefinedControlPoints(bool includePreview)
{
  // Undefined and missing points are left out, and previews count only on request, so the result
  // can be smaller than GetNumberOfControlPoints.
  return static_cast<int>(
    std::count_if(this->Internals->Points.begin(), this->Internals->Points.end(),
                  [includePreview](const ControlPoint& point)
                  {
                    return point.PositionStatus == PositionDefined ||
                           (includePreview && point.PositionStatus == PositionPreview);
                  }));
}

bool vtkKivoMarkupsNode::GetControlPointPlacementComplete()
{
  // Placement is complete when no point is undefined or a preview and the list cannot grow. A line
  // with two defined points is complete; with one it is not, because a second may be added. A list
  // with neither a maximum nor a fixed number is never complete.
  for (const ControlPoint& point : this->Internals->Points)
  {
    if (IsUnplaced(point.PositionStatus))
    {
      return false;
    }
  }
  return !this->Internals->CanGrow();
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::SetFixedNumberOfControlPoints(bool fixed)
{
  // Stops or allows adding and removing single points. The current points stay as they are,
  // whatever their number.
  if (this->FixedNumberOfControlPoints == fixed)
  {
    return;
  }
  this->FixedNumberOfControlPoints = fixed;
  this->InvokeCustomModifiedEvent(FixedNumberOfControlPointsModifiedEvent);
  this->Modified();
}

void vtkKivoMarkupsNode::SetControlPointLabelFormat(std::string format)
{
  // Only labels generated from now on use the new format; labels already on points are not
  // rewritten.
  if (this->ControlPointLabelFormat == format)
  {
    return;
  }
  this->ControlPointLabelFormat = format;
  this->InvokeCustomModifiedEvent(LabelFormatModifiedEvent);
  this->Modified();
}

std::string vtkKivoMarkupsNode::GenerateControlPointLabel(int pointNumber)
{
  // The name is read at the time of the call, so renaming the node later does not touch labels
  // made earlier. A node without a name contributes an empty string for "%N".
  return ExpandLabelFormat(this->ControlPointLabelFormat, this->GetName() ? this->GetName() : "",
                           this->GetDefaultNodeNamePrefix(), pointNumber);
}

void vtkKivoMarkupsNode::SetControlPointPlacementStartIndex(int index)
{
  // Everything below 0 becomes -1, meaning no start index. There is no upper check, because
  // PlaceControlPointWorld ignores an index beyond the list.
  index = std::max(-1, index);
  if (this->ControlPointPlacementStartIndex == index)
  {
    return;
  }
  this->ControlPointPlacementStartIndex = index;
  this->Modified();
}

//----------------------------------------------------------------------------
vtkCollection* vtkKivoMarkupsNode::GetMeasurements()
{
  // This is the live collection, not a copy. Items put into it directly miss the input node, the
  // observer and the first computing that AddMeasurement provides.
  return this->Internals->Measurements;
}

int vtkKivoMarkupsNode::GetNumberOfMeasurements()
{
  return this->Internals->Measurements->GetNumberOfItems();
}

vtkKivoMeasurement* vtkKivoMarkupsNode::GetNthMeasurement(int n)
{
  // Out of range gives null without a warning, which lets RemoveNthMeasurement report the index in
  // its own words.
  if (n < 0 || n >= this->GetNumberOfMeasurements())
  {
    return nullptr;
  }
  return vtkKivoMeasurement::SafeDownCast(this->Internals->Measurements->GetItemAsObject(n));
}

vtkKivoMeasurement* vtkKivoMarkupsNode::GetMeasurement(const char* name)
{
  // Returns the first match, so of two measurements with one name the later can be reached only by
  // index.
  for (int n = 0; name && n < this->GetNumberOfMeasurements(); ++n)
  {
    vtkKivoMeasurement* measurement = this->GetNthMeasurement(n);
    if (measurement && measurement->GetName() && std::strcmp(measurement->GetName(), name) == 0)
    {
      return measurement;
    }
  }
  return nullptr;
}

void vtkKivoMarkupsNode::AddMeasurement(vtkKivoMeasurement* measurement)
{
  // Null and a measurement that is already present are ignored, so it does not get a second
  // observer.
  if (!measurement || this->Internals->Measurements->IsItemPresent(measurement))
  {
    return;
  }
  // The input comes first because the update at the end computes from it at once. Observing starts
  // after the input is set, so that setting it does not trigger the callback.
  measurement->SetInputKivoNode(this);
  this->Internals->Measurements->AddItem(measurement);
  this->Internals->ObserveMeasurement(measurement);
  this->Internals->UpdateMeasurement(measurement);
}

void vtkKivoMarkupsNode::RemoveNthMeasurement(int n)
{
  vtkKivoMeasurement* measurement = this->GetNthMeasurement(n);
  if (!measurement)
  {
    vtkWarningMacro("RemoveNthMeasurement: invalid measurement index " << n);
    return;
  }
  // Has to precede RemoveItem, which drops the collection's reference and may destroy the
  // measurement.
  this->Internals->ForgetMeasurement(measurement);
  this->Internals->Measurements->RemoveItem(n);
}

void vtkKivoMarkupsNode::RemoveAllMeasurements()
{
  // Detaches the measurements one by one while the collection still keeps them alive, and empties
  // it only afterwards.
  for (int n = 0; n < this->GetNumberOfMeasurements(); ++n)
  {
    if (vtkKivoMeasurement* measurement = this->GetNthMeasurement(n))
    {
      this->Internals->ForgetMeasurement(measurement);
    }
  }
  if (this->GetNumberOfMeasurements() > 0)
  {
    this->Internals->Measurements->RemoveAllItems();
  }
}

void vtkKivoMarkupsNode::UpdateAllMeasurements()
{
  // Disabled measurements are visited too, and their values are cleared.
  for (int n = 0; n < this->GetNumberOfMeasurements(); ++n)
  {
    if (vtkKivoMeasurement* measurement = this->GetNthMeasurement(n))
    {
      this->Internals->UpdateMeasurement(measurement);
    }
  }
}

void vtkKivoMarkupsNode::OnControlPointsModified()
{
  // The points are the user's work a save keeps.
  this->ContentModified();
  // Code that changes points directly in the vector has to call this method before firing its
  // events, or the measurements keep describing the old points.
  this->UpdateAllMeasurements();
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::GetControlPointPositionsWorld(vtkPoints* points)
{
  if (!points)
  {
    return;
  }
  // Points of every status are included, so index n here is control point n. The position of an
  // undefined or missing point is just the last coordinates it held.
  points->SetNumberOfPoints(this->GetNumberOfControlPoints());
  for (int n = 0; n < this->GetNumberOfControlPoints(); ++n)
  {
    double world[3];
    this->TransformPointToWorld(this->Internals->Points[static_cast<size_t>(n)].Position, world);
    points->SetPoint(n, world);
  }
}

void vtkKivoMarkupsNode::SetControlPointPositionsWorld(vtkPoints* points,
                                                       bool setPositionStatusToDefined)
{
  // A null list counts as an empty one, so it removes the points unless their number is fixed.
  // Everything is converted and checked first, and a refusal leaves the node as it was.
  const int count = points ? static_cast<int>(points->GetNumberOfPoints()) : 0;
  std::vector<std::array<double, 3>> local(static_cast<size_t>(count));
  for (int n = 0; n < count; ++n)
  {
    double world[3];
    points->GetPoint(n, world);
    this->TransformPointFromWorld(world, local[static_cast<size_t>(n)].data());
    // Both sides are checked because a transform can turn a finite world position into a local one
    // that is not finite.
    if (!IsFinite(world, 3) || !IsFinite(local[static_cast<size_t>(n)].data(), 3))
    {
      vtkWarningMacro("SetControlPointPositionsWorld: position " << n << " is not finite");
      return;
    }
  }
  // A fixed list can still be moved as a whole, provided that the count matches.
  if (this->FixedNumberOfControlPoints && count != this->GetNumberOfControlPoints())
  {
    vtkWarningMacro("SetControlPointPositionsWorld: the number of control points is fixed");
    return;
  }
  if (this->MaximumNumberOfControlPoints >= 0 && count > this->MaximumNumberOfControlPoints)
  {
    vtkWarningMacro("SetControlPointPositionsWorld: " << count << " points exceed the maximum of "
                                                      << this->MaximumNumberOfControlPoints);
    return;
  }
  int wasModifying = this->StartModify();
  // Surplus points go from the end, so the remaining ones keep their index, ID and label. With
  // five points and three positions given, points 4 and 3 are removed.
  while (this->GetNumberOfControlPoints() > count)
  {
    this->RemoveNthControlPoint(this->GetNumberOfControlPoints() - 1);
  }
  for (int n = 0; n < count; ++n)
  {
    const double* position = local[static_cast<size_t>(n)].data();
    if (n < this->GetNumberOfControlPoints())
    {
      // Without the request to define them, existing points move but keep their status.
      const int status = setPositionStatusToDefined
                           ? int(PositionDefined)
                           : this->Internals->Points[static_cast<size_t>(n)].PositionStatus;
      this->SetNthControlPointPosition(n, position, status);
    }
    else
    {
      // AddControlPoint makes its point defined, so the status is taken back afterwards when that
      // was not asked for. The coordinates stay stored.
      int added = this->AddControlPoint(vtkVector3d(position[0], position[1], position[2]));
      if (added >= 0 && !setPositionStatusToDefined)
      {
        this->UnsetNthControlPointPosition(added);
      }
    }
  }
  this->EndModify(wasModifying);
}

void vtkKivoMarkupsNode::GetControlPointLabels(vtkStringArray* labels)
{
  if (!labels)
  {
    return;
  }
  labels->SetNumberOfValues(this->GetNumberOfControlPoints());
  for (int n = 0; n < this->GetNumberOfControlPoints(); ++n)
  {
    // One value per point, empty labels included, so the indices match those of the points.
    labels->SetValue(n, this->Internals->Points[static_cast<size_t>(n)].Label);
  }
}

int vtkKivoMarkupsNode::GetClosestControlPointIndexToPositionWorld(double pos[3], bool visibleOnly)
{
  // Stays -1 when the position is null or no point qualifies. Squared distances give the same
  // order as distances without a square root.
  int closest = -1;
  double closestDistance2 = std::numeric_limits<double>::infinity();
  for (int n = 0; pos && n < this->GetNumberOfControlPoints(); ++n)
  {
    const ControlPoint& point = this->Internals->Points[static_cast<size_t>(n)];
    // Undefined and missing points still hold old coordinates, which must not attract the search.
    if ((point.PositionStatus != PositionDefined && point.PositionStatus != PositionPreview) ||
        (visibleOnly && !point.Visibility))
    {
      continue;
    }
    double world[3];
    this->TransformPointToWorld(point.Position, world);
    const double distance2 = vtkMath::Distance2BetweenPoints(world, pos);
    // The strict comparison lets the lowest index win among points at the same distance.
    if (distance2 < closestDistance2)
    {
      closestDistance2 = distance2;
      closest = n;
    }
  }
  return closest;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::GetControlPointsData(std::vector<ControlPointData>& points)
{
  // Replaces the contents of the caller's vector. The last defined position is not part of this
  // data; SetControlPointsData derives it again for defined points.
  points.clear();
  points.reserve(this->Internals->Points.size());
  for (const ControlPoint& point : this->Internals->Points)
  {
    ControlPointData data;
    data.ID = point.ID;
    data.Label = point.Label;
    data.Description = point.Description;
    data.AssociatedNodeID = point.AssociatedNodeID;
    std::copy(point.Position, point.Position + 3, data.Position);
    std::copy(point.Orientation, point.Orientation + 9, data.Orientation);
    data.Selected = point.Selected;
    data.Locked = point.Locked;
    data.Visibility = point.Visibility;
    data.PositionStatus = point.PositionStatus;
    points.push_back(std::move(data));
  }
}

bool vtkKivoMarkupsNode::SetControlPointsData(const std::vector<ControlPointData>& points)
{
  // The whole list is built and checked aside, so a false result means that nothing changed. The
  // maximum is enforced here.
  if (this->MaximumNumberOfControlPoints >= 0 &&
      points.size() > static_cast<size_t>(this->MaximumNumberOfControlPoints))
  {
    vtkWarningMacro("SetControlPointsData: " << points.size() << " points exceed the maximum of "
                                             << this->MaximumNumberOfControlPoints);
    return false;
  }
  std::vector<ControlPoint> replaced;
  replaced.reserve(points.size());
  std::set<std::string> ids;
  int lastUsedNumber = 0;
  for (size_t n = 0; n < points.size(); ++n)
  {
    const ControlPointData& data = points[n];
    if (!IsFinite(data.Position, 3) || !IsFinite(data.Orientation, 9) ||
        !IsValidStatus(data.PositionStatus))
    {
      vtkWarningMacro("SetControlPointsData: control point "
                      << n << " has a position or orientation that is not finite or an unknown "
                      << "position status");
      return false;
    }
    ControlPoint point;
    point.ID = data.ID;
    point.Label = data.Label;
    point.Description = data.Description;
    point.AssociatedNodeID = data.AssociatedNodeID;
    std::copy(data.Position, data.Position + 3, point.Position);
    std::copy(data.Orientation, data.Orientation + 9, point.Orientation);
    point.Selected = data.Selected;
    point.Locked = data.Locked;
    point.Visibility = data.Visibility;
    point.PositionStatus = data.PositionStatus;
    // Without this a defined point set from data could not be restored after being unset.
    if (point.PositionStatus == PositionDefined)
    {
      std::copy(point.Position, point.Position + 3, point.LastDefinedPosition);
      point.HasLastDefinedPosition = true;
    }
    // The first point with an ID keeps it; an empty or repeated one is cleared and replaced after
    // the loop. With "1", "1", "5" the second point is cleared, and as the highest number is 5 it
    // becomes "6".
    if (point.ID.empty() || !ids.insert(point.ID).second)
    {
      point.ID.clear(); // given a new one below
    }
    // A cleared or non-numeric ID counts as 0 and so does not affect the highest number.
    lastUsedNumber = std::max(lastUsedNumber, NumberOfID(point.ID));
    replaced.push_back(std::move(point));
  }
  // New IDs from the set of kept ones: asking the list for each would take quadratic time.
  for (ControlPoint& point : replaced)
  {
    while (point.ID.empty())
    {
      std::string id = std::to_string(++lastUsedNumber);
      // The number is tried against the set because an ID too long for NumberOfID could still
      // equal it; a failed insert simply moves on to the next number.
      if (ids.insert(id).second)
      {
        point.ID = id;
      }
    }
  }
  int wasModifying = this->StartModify();
  // From here on nothing can be refused. The counter is replaced together with the points, since
  // it belongs to their IDs.
  this->Internals->Points.swap(replaced);
  this->Internals->LastUsedControlPointNumber = lastUsedNumber;
  this->OnControlPointsModified();
  // Null call data stands for the list as a whole, in contrast to the index that FirePointEvent
  // passes.
  this->InvokeEvent(PointModifiedEvent, nullptr);
  this->Modified();
  this->EndModify(wasModifying);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::WriteCLI(std::vector<std::string>& commandLine, std::string prefix,
                                  int coordinateSystem, int multipleFlag)
{
  for (int n = 0; n < this->GetNumberOfControlPoints(); ++n)
  {
    const ControlPoint& point = this->Internals->Points[static_cast<size_t>(n)];
    // Only selected points with a real position become arguments; previews and missing points are
    // left out.
    if (point.PositionStatus != PositionDefined || !point.Selected)
    {
      continue;
    }
    double world[3];
    this->TransformPointToWorld(point.Position, world);
    // Negating x and y converts between RAS and LPS: (10, 20, 30) becomes "-10,-20,30". Other
    // values of coordinateSystem leave the position as it is.
    if (coordinateSystem == 1)
    {
      world[0] = -world[0];
      world[1] = -world[1];
    }
    // Modules parse "x,y,z" in the C locale, whatever the locale of this process.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << world[0] << "," << world[1] << "," << world[2];
    // The prefix is repeated before each point as an argument of its own. With an empty prefix
    // only the coordinates are added.
    if (!prefix.empty())
    {
      commandLine.push_back(prefix);
    }
    commandLine.push_back(text.str());
    // Stops after the first point that qualified, which need not be point 0.
    if (multipleFlag == 0)
    {
      break;
    }
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoMarkupsNode::GetNthControlPointID(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointID");
  return point ? point->ID : std::string();
}

int vtkKivoMarkupsNode::GetNthControlPointIndexByID(const char* id)
{
  // A linear search. Null and unknown IDs give -1 without a warning, so it can be used to test
  // whether an ID exists.
  for (int n = 0; id && n < this->GetNumberOfControlPoints(); ++n)
  {
    if (this->Internals->Points[static_cast<size_t>(n)].ID == id)
    {
      return n;
    }
  }
  return -1;
}

std::string vtkKivoMarkupsNode::GetNthControlPointLabel(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointLabel");
  return point ? point->Label : std::string();
}

void vtkKivoMarkupsNode::SetNthControlPointLabel(int n, std::string label)
{
  // The empty label is accepted, and PlaceControlPointWorld takes it as the cue to generate one.
  this->Internals->SetField(n, &ControlPoint::Label, label, "SetNthControlPointLabel");
}

std::string vtkKivoMarkupsNode::GetNthControlPointDescription(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointDescription");
  return point ? point->Description : std::string();
}

void vtkKivoMarkupsNode::SetNthControlPointDescription(int n, std::string description)
{
  this->Internals->SetField(n, &ControlPoint::Description, description,
                            "SetNthControlPointDescription");
}

std::string vtkKivoMarkupsNode::GetNthControlPointAssociatedNodeID(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointAssociatedNodeID");
  return point ? point->AssociatedNodeID : std::string();
}

void vtkKivoMarkupsNode::SetNthControlPointAssociatedNodeID(int n, std::string id)
{
  this->Internals->SetField(n, &ControlPoint::AssociatedNodeID, id,
                            "SetNthControlPointAssociatedNodeID");
}

bool vtkKivoMarkupsNode::GetNthControlPointSelected(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointSelected");
  // An invalid index reads as false after the warning, the same answer as for an unselected point.
  return point && point->Selected;
}

void vtkKivoMarkupsNode::SetNthControlPointSelected(int n, bool selected)
{
  this->Internals->SetField(n, &ControlPoint::Selected, selected, "SetNthControlPointSelected");
}

bool vtkKivoMarkupsNode::GetNthControlPointLocked(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointLocked");
  return point && point->Locked;
}

void vtkKivoMarkupsNode::SetNthControlPointLocked(int n, bool locked)
{
  this->Internals->SetField(n, &ControlPoint::Locked, locked, "SetNthControlPointLocked");
}

bool vtkKivoMarkupsNode::GetNthControlPointVisibility(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointVisibility");
  return point && point->Visibility;
}

void vtkKivoMarkupsNode::SetNthControlPointVisibility(int n, bool visible)
{
  this->Internals->SetField(n, &ControlPoint::Visibility, visible, "SetNthControlPointVisibility");
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::GetNthControlPointPosition(int n, double pos[3])
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointPosition");
  // An invalid index still fills the output, with zeros, so callers do not go on with
  // uninitialized numbers. These are coordinates before the parent transform.
  const double zero[3] = { 0.0, 0.0, 0.0 };
  const double* position = point ? point->Position : zero;
  std::copy(position, position + 3, pos);
}

double* vtkKivoMarkupsNode::GetNthControlPointPosition(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointPosition");
  // Points into the stored list: it becomes invalid when points are added, removed or replaced,
  // and writing through it fires no events and recomputes nothing.
  return point ? point->Position : nullptr;
}

vtkVector3d vtkKivoMarkupsNode::GetNthControlPointPositionVector(int n)
{
  double position[3];
  this->GetNthControlPointPosition(n, position);
  return vtkVector3d(position[0], position[1], position[2]);
}

void vtkKivoMarkupsNode::GetNthControlPointPositionWorld(int n, double pos[3])
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointPositionWorld");
  if (!point)
  {
    // The zeros for an invalid index are world coordinates as they stand and are not transformed.
    pos[0] = pos[1] = pos[2] = 0.0;
    return;
  }
  this->TransformPointToWorld(point->Position, pos);
}

vtkVector3d vtkKivoMarkupsNode::GetNthControlPointPositionWorldVector(int n)
{
  double position[3];
  this->GetNthControlPointPositionWorld(n, position);
  return vtkVector3d(position[0], position[1], position[2]);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::SetNthControlPointPosition(int n, double x, double y, double z,
                                                    int positionStatus)
{
  // The other position setters end up here, so the checks, the bookkeeping and the order of events
  // are kept in one place.
  ControlPoint* point = this->Internals->Point(n, "SetNthControlPointPosition");
  if (!point)
  {
    return;
  }
  const double position[3] = { x, y, z };
  if (!IsFinite(position, 3))
  {
    vtkWarningMacro("SetNthControlPointPosition: position (" << x << ", " << y << ", " << z
                                                             << ") of control point " << n
                                                             << " is not finite, refused");
    return;
  }
  if (!IsValidStatus(positionStatus))
  {
    vtkWarningMacro("SetNthControlPointPosition: unknown position status " << positionStatus);
    return;
  }
  const int oldStatus = point->PositionStatus;
  // Both position and status have to match for the call to be a no-op. The same position with a
  // new status still goes through.
  if (std::equal(position, position + 3, point->Position) && oldStatus == positionStatus)
  {
    return;
  }
  // Saves the old position before it is overwritten. A point defined at (1, 2, 3) and then moved
  // as a preview to (4, 5, 6) can still be restored to (1, 2, 3).
  if (oldStatus == PositionDefined)
  {
    std::copy(point->Position, point->Position + 3, point->LastDefinedPosition);
    point->HasLastDefinedPosition = true;
  }
  std::copy(position, position + 3, point->Position);
  point->PositionStatus = positionStatus;
  // A newly defined position becomes the one to restore, replacing what was saved above.
  if (positionStatus == PositionDefined)
  {
    std::copy(position, position + 3, point->LastDefinedPosition);
    point->HasLastDefinedPosition = true;
  }
  // Measurements first, then the status events, then the general point event. Observers of any of
  // them may read the measurements.
  this->OnControlPointsModified();
  this->Internals->FireStatusEvents(oldStatus, positionStatus, n);
  this->Internals->FirePointEvent(PointModifiedEvent, n);
  this->Modified();
}

void vtkKivoMarkupsNode::SetNthControlPointPosition(int n, const double pos[3], int positionStatus)
{
  if (!pos)
  {
    vtkWarningMacro("SetNthControlPointPosition: no position given");
    return;
  }
  this->SetNthControlPointPosition(n, pos[0], pos[1], pos[2], positionStatus);
}

void vtkKivoMarkupsNode::SetNthControlPointPositionWorld(int n, double x, double y, double z,
                                                         int positionStatus)
{
  const double world[3] = { x, y, z };
  double local[3] = { x, y, z };
  // A position that is not finite is passed on untransformed, so that SetNthControlPointPosition
  // refuses it with its usual warning.
  if (IsFinite(world, 3))
  {
    this->TransformPointFromWorld(world, local);
  }
  this->SetNthControlPointPosition(n, local, positionStatus);
}

void vtkKivoMarkupsNode::SetNthControlPointPositionWorld(int n, const double pos[3],
                                                         int positionStatus)
{
  if (!pos)
  {
    vtkWarningMacro("SetNthControlPointPositionWorld: no position given");
    return;
  }
  this->SetNthControlPointPositionWorld(n, pos[0], pos[1], pos[2], positionStatus);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::GetNthControlPointOrientationMatrix(int n, double matrix[9])
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointOrientationMatrix");
  // A default point supplies the identity matrix returned for an invalid index.
  const ControlPoint identity;
  const double* orientation = point ? point->Orientation : identity.Orientation;
  std::copy(orientation, orientation + 9, matrix);
}

void vtkKivoMarkupsNode::SetNthControlPointOrientationMatrix(int n, const double matrix[9])
{
  ControlPoint* point = this->Internals->Point(n, "SetNthControlPointOrientationMatrix");
  if (!point || !matrix)
  {
    return;
  }
  // The matrix is checked only for finite values, not for being a rotation; keeping its columns
  // unit length and perpendicular is up to the caller.
  if (!IsFinite(matrix, 9))
  {
    vtkWarningMacro("SetNthControlPointOrientationMatrix: orientation of control point "
                    << n << " is not finite, refused");
    return;
  }
  if (std::equal(matrix, matrix + 9, point->Orientation))
  {
    return;
  }
  std::copy(matrix, matrix + 9, point->Orientation);
  this->Internals->FirePointEvent(PointModifiedEvent, n);
  this->Modified();
}

//----------------------------------------------------------------------------
int vtkKivoMarkupsNode::GetNthControlPointPositionStatus(int n)
{
  ControlPoint* point = this->Internals->Point(n, "GetNthControlPointPositionStatus");
  return point ? point->PositionStatus : int(PositionUndefined);
}

void vtkKivoMarkupsNode::UnsetNthControlPointPosition(int n)
{
  // Keeps the coordinates and drops only the status, so the point can be placed again or restored.
  this->Internals->ChangeStatus(n, PositionUndefined, "UnsetNthControlPointPosition");
}

void vtkKivoMarkupsNode::ResetNthControlPointPosition(int n)
{
  // Checked up front, so that an invalid index does not end up as the placement start index.
  if (!this->Internals->Point(n, "ResetNthControlPointPosition"))
  {
    return;
  }
  int wasModifying = this->StartModify();
  this->Internals->ChangeStatus(n, PositionUndefined, "ResetNthControlPointPosition");
  // Makes the next PlaceControlPointWorld fill this very point. It is set even if the point was
  // already undefined, when ChangeStatus does nothing.
  this->SetControlPointPlacementStartIndex(n);
  this->EndModify(wasModifying);
}

bool vtkKivoMarkupsNode::RestoreNthControlPointPosition(int n)
{
  ControlPoint* point = this->Internals->Point(n, "RestoreNthControlPointPosition");
  // False means the point has never been defined, so there is nothing to go back to.
  if (!point || !point->HasLastDefinedPosition)
  {
    return false;
  }
  const double* last = point->LastDefinedPosition;
  // The coordinates are passed by value, so it does no harm that the setter writes to the array
  // they are read from.
  this->SetNthControlPointPosition(n, last[0], last[1], last[2], PositionDefined);
  return true;
}

void vtkKivoMarkupsNode::SetNthControlPointPositionMissing(int n)
{
  this->Internals->ChangeStatus(n, PositionMissing, "SetNthControlPointPositionMissing");
}

void vtkKivoMarkupsNode::UnsetAllControlPoints()
{
  int wasModifying = this->StartModify();
  for (int n = 0; n < this->GetNumberOfControlPoints(); ++n)
  {
    // Each point that changes fires its own events, and points that are already undefined stay
    // silent.
    this->Internals->ChangeStatus(n, PositionUndefined, "UnsetAllControlPoints");
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
int vtkKivoMarkupsNode::AddControlPoint(vtkVector3d point, std::string label)
{
  // The count before the insertion is the index of the appended point. A refusal, already reported
  // by InsertControlPoint, gives -1.
  const int n = this->GetNumberOfControlPoints();
  return this->InsertControlPoint(n, point, label) ? n : -1;
}

int vtkKivoMarkupsNode::AddControlPointWorld(vtkVector3d point, std::string label)
{
  double local[3] = { point[0], point[1], point[2] };
  // The raw values are kept if they are not finite, and InsertControlPoint then refuses them.
  if (IsFinite(point.GetData(), 3))
  {
    this->TransformPointFromWorld(point.GetData(), local);
  }
  return this->AddControlPoint(vtkVector3d(local[0], local[1], local[2]), label);
}

bool vtkKivoMarkupsNode::InsertControlPoint(int n, vtkVector3d point, std::string label)
{
  // An index equal to the count is valid and appends. The checks come before an ID is drawn, so a
  // refused point uses up no number.
  if (n < 0 || n > this->GetNumberOfControlPoints())
  {
    vtkWarningMacro("InsertControlPoint: invalid control point index "
                    << n << " (" << this->GetNumberOfControlPoints() << " points)");
    return false;
  }
  if (const char* refusal = this->Internals->AddRefusal())
  {
    vtkWarningMacro("InsertControlPoint: " << refusal);
    return false;
  }
  if (!IsFinite(point.GetData(), 3))
  {
    vtkWarningMacro("InsertControlPoint: position (" << point[0] << ", " << point[1] << ", "
                                                     << point[2] << ") is not finite, refused");
    return false;
  }
  ControlPoint added;
  // The ID has to come before the label, which takes its number from it: ID "4" in a node named
  // "F" gives "F-4" with the default format.
  added.ID = this->Internals->NewControlPointID();
  added.Label = label.empty() ? this->GenerateControlPointLabel(NumberOfID(added.ID)) : label;
  std::copy(point.GetData(), point.GetData() + 3, added.Position);
  std::copy(point.GetData(), point.GetData() + 3, added.LastDefinedPosition);
  added.HasLastDefinedPosition = true;
  added.PositionStatus = PositionDefined;
  // Later points move up by one index, and indices or pointers that callers hold for them are
  // outdated.
  this->Internals->Points.insert(this->Internals->Points.begin() + n, added);
  this->OnControlPointsModified();
  this->Internals->FirePointEvent(PointAddedEvent, n);
  this->Modified();
  return true;
}

void vtkKivoMarkupsNode::RemoveNthControlPoint(int n)
{
  if (!this->Internals->Point(n, "RemoveNthControlPoint"))
  {
    return;
  }
  if (this->FixedNumberOfControlPoints)
  {
    vtkWarningMacro("RemoveNthControlPoint: the number of control points is fixed");
    return;
  }
  // When the event below arrives the point is already gone, and its index now belongs to the next
  // point, if there is one.
  this->Internals->Points.erase(this->Internals->Points.begin() + n);
  this->OnControlPointsModified();
  this->Internals->FirePointEvent(PointRemovedEvent, n);
  this->Modified();
}

void vtkKivoMarkupsNode::RemoveAllControlPoints()
{
  // Clearing an empty fixed list is allowed because it changes no count.
  if (this->FixedNumberOfControlPoints && !this->Internals->Points.empty())
  {
    vtkWarningMacro("RemoveAllControlPoints: the number of control points is fixed");
    return;
  }
  // An emptied list numbers its points from 1 again: no point is left to share an ID with.
  this->Internals->LastUsedControlPointNumber = 0;
  // Comes after the counter reset, so an already empty list also starts numbering from 1, only
  // without events.
  if (this->Internals->Points.empty())
  {
    return;
  }
  this->Internals->Points.clear();
  this->OnControlPointsModified();
  this->InvokeEvent(PointRemovedEvent, nullptr);
  this->Modified();
}

void vtkKivoMarkupsNode::SwapControlPoints(int m, int n)
{
  if (!this->Internals->Point(m, "SwapControlPoints") ||
      !this->Internals->Point(n, "SwapControlPoints") || m == n)
  {
    return;
  }
  // Whole points change places, IDs and labels included, so looking up an ID afterwards gives the
  // other index.
  std::swap(this->Internals->Points[static_cast<size_t>(m)],
            this->Internals->Points[static_cast<size_t>(n)]);
  this->OnControlPointsModified();
  this->Internals->FirePointEvent(PointModifiedEvent, m);
  this->Internals->FirePointEvent(PointModifiedEvent, n);
  this->Modified();
}

//----------------------------------------------------------------------------
int vtkKivoMarkupsNode::PlaceControlPointWorld(vtkVector3d position)
{
  // Returns -1 without a warning, since a click on a locked or complete markup is an ordinary
  // case.
  if (this->Locked || this->GetControlPointPlacementComplete())
  {
    return -1;
  }
  double local[3];
  this->TransformPointFromWorld(position.GetData(), local);
  if (!IsFinite(position.GetData(), 3) || !IsFinite(local, 3))
  {
    vtkWarningMacro("PlaceControlPointWorld: position (" << position[0] << ", " << position[1]
                                                         << ", " << position[2]
                                                         << ") is not finite, refused");
    return -1;
  }
  const std::vector<ControlPoint>& points = this->Internals->Points;
  const int count = static_cast<int>(points.size());
  // Finds the first undefined or preview point at or after the given index, or -1.
  auto firstUnplaced = [&points, count](int from)
  {
    for (int n = std::max(0, from); n < count; ++n)
    {
      if (IsUnplaced(points[static_cast<size_t>(n)].PositionStatus))
      {
        return n;
      }
    }
    return -1;
  };
  // From the start index on, else (fixed number) from the first point, else after the last.
  int start = count;
  // An index outside the list is ignored. A valid one is not advanced after placing, so the next
  // call searches from it again and passes over the points filled meanwhile.
  if (this->ControlPointPlacementStartIndex >= 0 && this->ControlPointPlacementStartIndex < count)
  {
    start = this->ControlPointPlacementStartIndex;
  }
  else if (this->FixedNumberOfControlPoints)
  {
    start = 0;
  }
  int index = firstUnplaced(start);
  // Starting at the count finds nothing, so a list that can grow gets a new point even if an
  // earlier one is undefined: with three points, the first unset and no start index, the new point
  // gets index 3.
  if (index < 0 && this->Internals->CanGrow())
  {
    return this->AddControlPoint(vtkVector3d(local[0], local[1], local[2]));
  }
  if (index < 0)
  {
    // Wraps round when the list cannot grow. With four fixed points, start index 2 and only point
    // 0 unplaced, the search from 2 fails and this one returns 0.
    index = firstUnplaced(0);
  }
  if (index < 0)
  {
    return -1;
  }
  int wasModifying = this->StartModify();
  ControlPoint& point = this->Internals->Points[static_cast<size_t>(index)];
  // A label that is already there is kept. An ID without a plain number falls back on the position
  // counted from 1, so point 0 gets number 1.
  if (point.Label.empty())
  {
    const int number = NumberOfID(point.ID);
    this->SetNthControlPointLabel(index,
                                  this->GenerateControlPointLabel(number > 0 ? number : index + 1));
  }
  this->SetNthControlPointPosition(index, local, PositionDefined);
  this->EndModify(wasModifying);
  return index;
}

//----------------------------------------------------------------------------
bool vtkKivoMarkupsNode::CanApplyNonLinearTransforms() const
{
  return true;
}

void vtkKivoMarkupsNode::ApplyTransform(vtkAbstractTransform* transform)
{
  if (!transform || this->Internals->Points.empty())
  {
    return;
  }
  bool refused = false;
  for (ControlPoint& point : this->Internals->Points)
  {
    double position[3];
    // Results go to local arrays first, so a point is either transformed completely or left alone.
    // The last defined position moves along, so that a later restore lands in the transformed
    // place.
    transform->TransformPoint(point.Position, position);
    double last[3];
    transform->TransformPoint(point.LastDefinedPosition, last);
    double orientation[9];
    std::copy(point.Orientation, point.Orientation + 9, orientation);
    // The orientation's columns are the point's axes: they turn with the transform.
    for (int column = 0; column < 3; ++column)
    {
      double axis[3] = { orientation[column], orientation[3 + column], orientation[6 + column] };
      double moved[3];
      // Uses the position from before the transform, because a non-linear transform turns vectors
      // differently from place to place.
      transform->TransformVectorAtPoint(point.Position, axis, moved);
      // Normalizing takes the scale out: an axis (1, 0, 0) scaled to (2, 0, 0) is stored as (1, 0,
      // 0). An axis that collapses to zero length keeps its former direction.
      if (vtkMath::Normalize(moved) > 0.0)
      {
        for (int row = 0; row < 3; ++row)
        {
          orientation[3 * row + column] = moved[row];
        }
      }
    }
    if (!IsFinite(position, 3) || !IsFinite(last, 3) || !IsFinite(orientation, 9))
    {
      refused = true;
      // Only this point is skipped; the others are still transformed, and one warning after the
      // loop covers them together.
      continue;
    }
    std::copy(position, position + 3, point.Position);
    std::copy(last, last + 3, point.LastDefinedPosition);
    std::copy(orientation, orientation + 9, point.Orientation);
  }
  if (refused)
  {
    vtkWarningMacro("ApplyTransform: the transform gives no finite position for some control "
                    "points, which stay where they were");
  }
  this->OnControlPointsModified();
  this->InvokeEvent(PointModifiedEvent, nullptr);
  this->Modified();
}

//----------------------------------------------------------------------------
std::string vtkKivoMarkupsNode::GetDefaultStorageNodeClassName(const char* fileName)
{
  const std::string extension =
    vtkKivoStorageNode::GetLowercaseExtensionFromFileName(fileName ? fileName : "");
  // Only ".fcsv" selects the fiducial storage; other extensions, and a null file name, go to JSON.
  // The extension arrives in lower case, so ".FCSV" matches too.
  return extension == ".fcsv" ? "vtkKivoMarkupsFiducialStorageNode"
                              : "vtkKivoMarkupsJsonStorageNode";
}

vtkKivoStorageNode* vtkKivoMarkupsNode::CreateDefaultStorageNode()
{
  // The caller receives the reference of the new object and has to release it.
  return vtkKivoMarkupsJsonStorageNode::New();
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoMarkupsNode::SafeDownCast(anode);
  if (source)
  {
    this->SetLocked(source->Locked);
    this->SetControlPointLabelFormat(source->ControlPointLabelFormat);
    this->SetControlPointPlacementStartIndex(source->ControlPointPlacementStartIndex);
    // Measurements are objects of their own: the copy gets its own, measuring itself.
    this->RemoveAllMeasurements();
    for (int n = 0; n < source->GetNumberOfMeasurements(); ++n)
    {
      vtkKivoMeasurement* measurement = source->GetNthMeasurement(n);
      if (!measurement)
      {
        continue;
      }
      vtkSmartPointer<vtkKivoMeasurement> copy;
      // NewInstance creates the same concrete class as the source, and TakeReference keeps its
      // reference from leaking.
      copy.TakeReference(measurement->NewInstance());
      copy->Copy(measurement);
      // Adding after Copy makes this node the input, whatever Copy brought along.
      this->AddMeasurement(copy);
    }
    // Has to be compared before the next line overwrites the points, as it decides whether
    // observers are told.
    const bool pointsChanged = !(this->Internals->Points == source->Internals->Points);
    this->Internals->Points = source->Internals->Points;
    this->Internals->LastUsedControlPointNumber = source->Internals->LastUsedControlPointNumber;
    this->SetFixedNumberOfControlPoints(source->FixedNumberOfControlPoints);
    // The measurements were computed when they were added, at which time the old points were still
    // in place, so they are computed again.
    this->OnControlPointsModified();
    if (pointsChanged)
    {
      this->InvokeEvent(PointModifiedEvent, nullptr);
      this->Modified();
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("locked", this->Locked);
  xml.Write("fixedNumberOfControlPoints", this->FixedNumberOfControlPoints);
  xml.Write("controlPointLabelFormat", this->ControlPointLabelFormat);
  xml.Write("controlPointPlacementStartIndex", this->ControlPointPlacementStartIndex);
  // Written because the highest ID left in the list may be lower than the last number given out.
  xml.Write("lastUsedControlPointNumber", this->Internals->LastUsedControlPointNumber);
  for (const ControlPoint& point : this->Internals->Points)
  {
    vtkNew<vtkXMLDataElement> pointElement;
    pointElement->SetName(ControlPointElementName);
    vtkKivoXMLAttributes attributes(pointElement);
    attributes.Write("id", point.ID);
    attributes.Write("label", point.Label);
    attributes.Write("description", point.Description);
    attributes.Write("associatedNodeID", point.AssociatedNodeID);
    attributes.Write("position", point.Position, 3);
    // The attribute is left out when there is no such position, and its presence is what sets
    // HasLastDefinedPosition again on reading.
    if (point.HasLastDefinedPosition)
    {
      attributes.Write("lastDefinedPosition", point.LastDefinedPosition, 3);
    }
    attributes.Write("orientation", point.Orientation, 9);
    attributes.Write("selected", point.Selected);
    attributes.Write("locked", point.Locked);
    attributes.Write("visibility", point.Visibility);
    attributes.Write("positionStatus", GetPositionStatusAsString(point.PositionStatus));
    element->AddNestedElement(pointElement);
  }
  for (int n = 0; n < this->GetNumberOfMeasurements(); ++n)
  {
    vtkKivoMeasurement* measurement = this->GetNthMeasurement(n);
    // Reading matches measurements by name, so one without a name could not be found again. Only
    // the enabled state is stored; values are computed anew from the points.
    if (!measurement || !measurement->GetName())
    {
      continue;
    }
    vtkNew<vtkXMLDataElement> measurementElement;
    measurementElement->SetName(MeasurementElementName);
    vtkKivoXMLAttributes attributes(measurementElement);
    attributes.Write("name", measurement->GetName());
    attributes.Write("enabled", measurement->GetEnabled());
    element->AddNestedElement(measurementElement);
  }
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  int number = 0;
  if (xml.Read("locked", number))
  {
    this->SetLocked(number);
  }
  std::string text;
  if (xml.Read("controlPointLabelFormat", text))
  {
    this->SetControlPointLabelFormat(text);
  }
  if (xml.Read("controlPointPlacementStartIndex", number))
  {
    this->SetControlPointPlacementStartIndex(number);
  }
  int lastUsedNumber = 0;
  // The start value 0 stays if the attribute is absent, and the IDs read below then raise it.
  xml.Read("lastUsedControlPointNumber", lastUsedNumber);

  // The points of the file replace the list; a point that cannot be read is left out.
  std::vector<ControlPoint> points;
  std::set<std::string> ids;
  for (int i = 0; element && i < element->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* nested = element->GetNestedElement(i);
    const char* name = nested ? nested->GetName() : nullptr;
    if (!name)
    {
      continue;
    }
    vtkKivoXMLAttributes attributes(nested);
    if (std::strcmp(name, MeasurementElementName) == 0)
    {
      bool enabled = true;
      // Only measurements the node already has are switched; an unknown name creates nothing.
      vtkKivoMeasurement* measurement =
        attributes.Read("name", text) ? this->GetMeasurement(text.c_str()) : nullptr;
      if (measurement && attributes.Read("enabled", enabled))
      {
        measurement->SetEnabled(enabled);
      }
      continue;
    }
    if (std::strcmp(name, ControlPointElementName) != 0)
    {
      continue;
    }
    // Reading stops at the maximum, so the first points in the file are the ones kept.
    if (this->MaximumNumberOfControlPoints >= 0 &&
        static_cast<int>(points.size()) >= this->MaximumNumberOfControlPoints)
    {
      vtkWarningMacro("ReadXMLAttributes: " << this->GetID() << " holds more than "
                                            << this->MaximumNumberOfControlPoints
                                            << " control points; the others are left out");
      break;
    }
    ControlPoint point;
    // The position is the one thing a point cannot do without. The other attributes fall back on
    // the defaults of ControlPoint.
    if (!attributes.Read("position", point.Position, 3) || !IsFinite(point.Position, 3))
    {
      vtkWarningMacro("ReadXMLAttributes: control point " << points.size() << " of "
                                                          << (this->GetID() ? this->GetID() : "")
                                                          << " has no finite position; left out");
      continue;
    }
    if (attributes.Read("positionStatus", text))
    {
      point.PositionStatus = GetPositionStatusFromString(text.c_str());
      // An unknown name must not leave -1 in the point, since the status is later used as an
      // index.
      if (point.PositionStatus < 0)
      {
        vtkWarningMacro("ReadXMLAttributes: unknown position status " << text << " read as "
                                                                      << "undefined");
        point.PositionStatus = PositionUndefined;
      }
    }
    double last[3];
    // Read into a local array, so that a damaged value does not reach the point and the flag stays
    // false.
    if (attributes.Read("lastDefinedPosition", last, 3) && IsFinite(last, 3))
    {
      std::copy(last, last + 3, point.LastDefinedPosition);
      point.HasLastDefinedPosition = true;
    }
    double orientation[9];
    if (attributes.Read("orientation", orientation, 9) && IsFinite(orientation, 9))
    {
      std::copy(orientation, orientation + 9, point.Orientation);
    }
    attributes.Read("id", point.ID);
    attributes.Read("label", point.Label);
    attributes.Read("description", point.Description);
    attributes.Read("associatedNodeID", point.AssociatedNodeID);
    attributes.Read("selected", point.Selected);
    attributes.Read("locked", point.Locked);
    attributes.Read("visibility", point.Visibility);
    // As in SetControlPointsData, the first holder of an ID keeps it and a repeated one is
    // replaced.
    if (point.ID.empty() || !ids.insert(point.ID).second)
    {
      point.ID.clear(); // given a new one below
    }
    // The counter ends at the larger of the saved number and the highest ID. A saved 5 with IDs
    // "1" and "2" stays 5, so the next point gets "6"; a saved 2 with an ID "7" becomes 7.
    lastUsedNumber = std::max(lastUsedNumber, NumberOfID(point.ID));
    points.push_back(point);
  }
  this->Internals->Points.swap(points);
  // A negative number in the file is raised to 0, so new IDs start from "1" at the lowest.
  this->Internals->LastUsedControlPointNumber = std::max(0, lastUsedNumber);
  // Runs after the swap because NewControlPointID looks for taken IDs in the node's own list.
  for (ControlPoint& point : this->Internals->Points)
  {
    if (point.ID.empty())
    {
      point.ID = this->Internals->NewControlPointID();
    }
  }
  bool fixed = false;
  if (xml.Read("fixedNumberOfControlPoints", fixed))
  {
    this->SetFixedNumberOfControlPoints(fixed);
  }
  // The points were swapped in directly, so the measurements are brought up to date here, once for
  // the whole list.
  this->OnControlPointsModified();
  this->InvokeEvent(PointModifiedEvent, nullptr);
  this->Modified();
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoMarkupsNode::OnNodeReferenceChanged(const char* role, vtkKivoNode* referencedNode)
{
  // World positions change with the parent transform: the measurements are brought up to date
  // before the transform event reaches observers.
  if (role && std::strcmp(role, GetTransformNodeReferenceRole()) == 0)
  {
    // Local positions are unchanged, but measurements depend on the world positions. Other
    // reference roles need no recomputing.
    this->OnControlPointsModified();
  }
  this->Superclass::OnNodeReferenceChanged(role, referencedNode);
}

void vtkKivoMarkupsNode::ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData)
{
  // The caller is compared with the current parent transform, so the same event from another
  // object does not recompute anything. Updating before the superclass handles the event lets its
  // observers read current measurements.
  if (event == TransformModifiedEvent && caller &&
      caller == this->GetNodeReference(GetTransformNodeReferenceRole()))
  {
    this->OnControlPointsModified();
  }
  this->Superclass::ProcessKivoEvents(caller, event, callData);
}
