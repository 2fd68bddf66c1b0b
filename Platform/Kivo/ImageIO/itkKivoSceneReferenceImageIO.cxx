/*
 * Moves volumes between ITK filters and volume nodes of a scene in the same process by copying
 * voxel memory, with a node reference standing where a file name would. Reading takes two calls in
 * a fixed order: ReadImageInformation resolves the reference, takes image and geometry under a
 * mutex and keeps the voxel array in a snapshot, which Read then copies out. Writing happens in a
 * single call, which checks the request, builds a new image and swaps it into the node under the
 * same mutex. Geometry and tensors change sign on the first two axes in both directions. Events
 * caused by a write are held back and fired later through the event broker.
 */
#include "itkKivoSceneReferenceImageIO.h"

#include "vtkEventBroker.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoITKSupport_p.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeArchetypeStorageNode.h"
#include "vtkKivoVolumeNode.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkWeakPointer.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace
{
/// LPS <-> RAS: the first two axes change sign.
constexpr double LpsRas[3] = { -1.0, -1.0, 1.0 };

/// The node classes whose volumes are handed over in memory, exactly these (not subclasses).
bool IsAcceptedClass(const char* className)
{
  static const std::set<std::string> accepted = {
    "vtkKivoScalarVolumeNode", "vtkKivoLabelMapVolumeNode", "vtkKivoVectorVolumeNode",
    "vtkKivoDiffusionWeightedVolumeNode", "vtkKivoDiffusionTensorVolumeNode"
  };
  // The null test comes first because the lookup builds a std::string from the name.
  return className && accepted.count(className) > 0;
}

bool IsTensorVolume(vtkKivoVolumeNode* node)
{
  // Reading and writing both use this test to decide whether voxels live in the tensors or the
  // scalars of the point data.
  return std::strcmp(node->GetClassName(), "vtkKivoDiffusionTensorVolumeNode") == 0;
}

/// The volume node a reference names, held, or the reason there is none.
struct ResolvedReference
{
  // Holds the scene for as long as the result lives. Error is filled in exactly when Node stays
  // null.
  vtkSmartPointer<vtkKivoScene> Scene;
  vtkSmartPointer<vtkKivoVolumeNode> Node;
  std::string Error;
};

// Works through four gates, reference syntax, live scene, node ID and node class, and returns at
// the first that fails with a reason the callers put into their exception text.
ResolvedReference Resolve(const std::string& reference)
{
  ResolvedReference resolved;
  std::uintptr_t address = 0;
  std::string nodeID;
  if (!vtkKivoScene::ParseNodeReference(reference, address, nodeID))
  {
    resolved.Error = "it is not a reference of the form orvex:<scene address>#<node ID>";
    return resolved;
  }
  // The address serves as a lookup key and is not cast to a pointer here, so a reference to a
  // scene that is gone ends in an error.
  resolved.Scene = vtkKivoScene::GetLiveScene(address);
  if (!resolved.Scene)
  {
    resolved.Error = "no scene of this process lives at its address";
    return resolved;
  }
  vtkKivoNode* node = resolved.Scene->GetNodeByID(nodeID);
  if (!node)
  {
    resolved.Error = "the scene has no node " + nodeID;
    return resolved;
  }
  if (!IsAcceptedClass(node->GetClassName()))
  {
    resolved.Error = "node " + nodeID + " is a " + node->GetClassName() +
                     ", not a volume that can be handed over in memory";
    return resolved;
  }
  // The static cast relies on the class name check just above; widening the accepted list to a
  // class that is not a volume node would break it.
  resolved.Node = static_cast<vtkKivoVolumeNode*>(node);
  return resolved;
}

// Upper triangle of a symmetric 3 x 3 tensor, ITK's order of six components.
const int TensorUpper[6][2] = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 1 }, { 1, 2 }, { 2, 2 } };

/// Six-component LPS tensors from the node's nine-component RAS ones.
vtkSmartPointer<vtkDataArray> TensorsToLPS(vtkDataArray* ras)
{
  // NewInstance keeps the value type of the input and returns an owned reference, which Take
  // adopts without adding a second one.
  auto lps = vtkSmartPointer<vtkDataArray>::Take(ras->NewInstance());
  lps->SetNumberOfComponents(6);
  lps->SetNumberOfTuples(ras->GetNumberOfTuples());
  double in[9];
  double out[6];
  for (vtkIdType i = 0; i < ras->GetNumberOfTuples(); ++i)
  {
    ras->GetTuple(i, in);
    for (int c = 0; c < 6; ++c)
    {
      const int row = TensorUpper[c][0];
      const int column = TensorUpper[c][1];
      // Each component takes the signs of both its axes. The xy term gets -1 * -1 = 1 and keeps
      // its value, while xz gets -1 * 1 = -1, so 0.5 becomes -0.5.
      out[c] = LpsRas[row] * LpsRas[column] * in[row * 3 + column];
    }
    lps->SetTuple(i, out);
  }
  return lps;
}

/// The node's nine-component RAS tensors from six-component (upper triangle) or nine-component
/// LPS ones.
vtkSmartPointer<vtkDataArray> TensorsToRAS(vtkDataArray* lps)
{
  // Maps each place of the full matrix to its upper-triangle component. Place 7 (row 2, column 1)
  // reads component 4, the same one as place 5 (row 1, column 2).
  static const int symmetric[9] = { 0, 1, 2, 1, 3, 4, 2, 4, 5 };
  auto ras = vtkSmartPointer<vtkDataArray>::Take(lps->NewInstance());
  ras->SetNumberOfComponents(9);
  ras->SetNumberOfTuples(lps->GetNumberOfTuples());
  ras->SetName("tensors");
  // Any count other than six is read as a full matrix, so callers must pass six or nine
  // components; Write checks this beforehand.
  const bool upperOnly = lps->GetNumberOfComponents() == 6;
  double in[9];
  double out[9];
  for (vtkIdType i = 0; i < lps->GetNumberOfTuples(); ++i)
  {
    lps->GetTuple(i, in);
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        const int index = row * 3 + column;
        // The sign rule is its own inverse, so this undoes what TensorsToLPS did.
        out[index] = LpsRas[row] * LpsRas[column] * in[upperOnly ? symmetric[index] : index];
      }
    }
    ras->SetTuple(i, out);
  }
  return ras;
}

/// Held while a written image is handed to a node, while the events held back then are fired,
/// and while a node's image is taken for reading: the node's pending events and image are not
/// made for two threads at once.
std::recursive_mutex& HandOverMutex()
{
  // Recursive because events are fired with the lock held: an observer that reads or writes a
  // volume through this class on the same thread locks it again.
  static auto* mutex = new std::recursive_mutex; // never destroyed: used up to the last write
  return *mutex;
}

/// Fires, on the thread that serves the event broker's modified requests, the events the nodes
/// held back while a written image was handed to them.
class PendingNodeEvents : public vtkObject
{
public:
  static PendingNodeEvents* New();
  vtkTypeMacro(PendingNodeEvents, vtkObject);

  // Weak, since a node may be deleted between the write and the moment its events are fired; such
  // an entry turns null and is skipped.
  std::vector<vtkWeakPointer<vtkKivoNode>> Nodes;

  // Serving the request comes down to this call. The nodes' events go out under the lock, this
  // object's own event after it is released.
  void Modified() override
  {
    {
      std::lock_guard<std::recursive_mutex> lock(HandOverMutex());
      for (vtkKivoNode* node : this->Nodes)
      {
        // A node inside a modify batch fires them when the batch ends.
        if (node && !node->GetDisableModifiedEvent())
        {
          node->InvokePendingModifiedEvent();
        }
      }
    }
    this->Superclass::Modified();
  }

protected:
  PendingNodeEvents() = default;
  ~PendingNodeEvents() override = default;

private:
  PendingNodeEvents(const PendingNodeEvents&) = delete;
  void operator=(const PendingNodeEvents&) = delete;
};
vtkStandardNewMacro(PendingNodeEvents);

/// Gives the node its new image and geometry in one step. Whatever the change fires, on the
/// node and on its display nodes (which recompute what they derive from the image), waits for
/// the modified request: a view on another thread must not be reconfigured from this one.
void HandOver(vtkKivoVolumeNode* node, vtkImageData* image, vtkMatrix4x4* ijkToRAS)
{
  vtkNew<PendingNodeEvents> pending;
  {
    std::lock_guard<std::recursive_mutex> lock(HandOverMutex());
    // Pairs each node with the modify state it had before, so that a batch the caller had already
    // opened is still open afterwards.
    std::vector<std::pair<vtkKivoNode*, int>> held;
    // Batches must be open on the node and its display nodes before the first setter runs,
    // otherwise that setter would fire events on the writing thread.
    held.emplace_back(node, node->StartModify());
    for (int i = 0; i < node->GetNumberOfDisplayNodes(); ++i)
    {
      if (vtkKivoDisplayNode* display = node->GetNthDisplayNode(i))
      {
        held.emplace_back(display, display->StartModify());
      }
    }
    // Matrix and image change under one lock, the one ReadImageInformation takes, so a reader gets
    // both old or both new.
    node->SetIJKToRASMatrix(ijkToRAS);
    node->SetAndObserveImageData(image);
    // The earlier states come back before the lock is released, because
    // PendingNodeEvents::Modified skips a node whose events are still disabled.
    for (const auto& entry : held)
    {
      entry.first->SetDisableModifiedEvent(entry.second); // what is pending stays pending
      pending->Nodes.emplace_back(entry.first);
    }
  }
  // Requested once the node list is complete and the lock is free, so a serving thread does not
  // have to wait for this one.
  vtkEventBroker::GetInstance()->RequestModified(pending);
}
} // namespace

namespace itk
{
// Carries the result of ReadImageInformation over to Read. For tensor volumes, Values is the
// converted six-component array, otherwise it is the node's own scalar array.
struct KivoSceneReferenceImageIO::Snapshot
{
  // Lets Read notice that the file name has changed since the information was read.
  std::string Reference;
  // Held, so that a write handing the node a new image meanwhile changes nothing here.
  vtkSmartPointer<vtkDataArray> Values;
};

KivoSceneReferenceImageIO::KivoSceneReferenceImageIO() = default;

// Defaulted below the definition of Snapshot, so that the type is complete where Described is
// destroyed.
KivoSceneReferenceImageIO::~KivoSceneReferenceImageIO() = default;

void KivoSceneReferenceImageIO::PrintSelf(std::ostream& os, Indent indent) const
{
  Superclass::PrintSelf(os, indent);
  os << indent << "Described: " << (this->Described ? this->Described->Reference : "(none)")
     << "\n";
}

bool KivoSceneReferenceImageIO::SupportsDimension(unsigned long dimension)
{
  // Two dimensions matter for writing; a read reports three even for a single slice.
  return dimension == 2 || dimension == 3;
}

bool KivoSceneReferenceImageIO::CanReadFile(const char* fileName)
{
  // Checks the node, not its content: a volume without voxels passes here and makes
  // ReadImageInformation throw.
  return fileName && Resolve(fileName).Node != nullptr;
}

bool KivoSceneReferenceImageIO::CanWriteFile(const char* fileName)
{
  // A node that has no image yet is accepted, as a write supplies a new one.
  return fileName && Resolve(fileName).Node != nullptr;
}

void KivoSceneReferenceImageIO::ReadImageInformation()
{
  // Dropped first, so that if anything below throws, Read refuses instead of delivering the voxels
  // of an earlier call.
  this->Described.reset();
  const std::string reference = this->GetFileName();
  ResolvedReference resolved = Resolve(reference);
  vtkKivoVolumeNode* node = resolved.Node;
  if (!node)
  {
    itkExceptionMacro(<< "Cannot read " << reference << ": " << resolved.Error);
  }
  // The image and the geometry that go with it, taken together.
  std::unique_lock<std::recursive_mutex> lock(HandOverMutex());
  // The smart pointer keeps this image alive after the lock is released, even if a write replaces
  // it in the node.
  vtkSmartPointer<vtkImageData> image = node->GetImageData();
  vtkNew<vtkMatrix4x4> ijkToRAS;
  node->GetIJKToRASMatrix(ijkToRAS);
  double directions[3][3];
  // ITK wants unit directions and spacing apart, whereas the matrix holds their product; the
  // matrix is used below for the origin.
  node->GetIJKToRASDirections(directions);
  double spacing[3];
  std::copy(node->GetSpacing(), node->GetSpacing() + 3, spacing);
  lock.unlock();

  vtkSmartPointer<vtkDataArray> values;
  IOPixelEnum pixelType = IOPixelEnum::SCALAR;
  if (image && IsTensorVolume(node))
  {
    // Tensors that are missing or do not have nine components leave values null, which ends in the
    // "no voxels" exception below.
    vtkDataArray* tensors = image->GetPointData()->GetTensors();
    if (tensors && tensors->GetNumberOfComponents() == 9)
    {
      values = TensorsToLPS(tensors);
      pixelType = IOPixelEnum::SYMMETRICSECONDRANKTENSOR;
    }
  }
  else if (image)
  {
    values = image->GetPointData()->GetScalars();
    const int components = values ? values->GetNumberOfComponents() : 0;
    // Colour is assumed for unsigned char alone: three such components give RGB and four RGBA,
    // while three shorts, or two unsigned chars, give VECTOR.
    const bool color = values && values->GetDataType() == VTK_UNSIGNED_CHAR;
    if (components > 1)
    {
      pixelType = color && components == 3
                    ? IOPixelEnum::RGB
                    : (color && components == 4 ? IOPixelEnum::RGBA : IOPixelEnum::VECTOR);
    }
  }
  // A non-null array implies a non-null image, so the last comparison can use image. The counts
  // must agree because Read copies the array as one block sized by the image dimensions.
  if (!values || values->GetNumberOfTuples() == 0 ||
      values->GetNumberOfTuples() != image->GetNumberOfPoints())
  {
    itkExceptionMacro(<< "Cannot read " << reference << ": node " << node->GetID()
                      << " has no voxels");
  }
  const IOComponentEnum componentType = vtkKivoITKComponentType(values->GetDataType());
  if (componentType == IOComponentEnum::UNKNOWNCOMPONENTTYPE)
  {
    itkExceptionMacro(<< "Cannot read " << reference << ": the voxel type "
                      << values->GetDataTypeAsString() << " has no ITK counterpart");
  }

  int extent[6];
  image->GetExtent(extent);
  this->SetNumberOfDimensions(3);
  for (unsigned int axis = 0; axis < 3; ++axis)
  {
    // Extents are inclusive: 10 to 265 gives 256 voxels.
    this->SetDimensions(axis,
                        static_cast<SizeValueType>(extent[2 * axis + 1] - extent[2 * axis] + 1));
    this->SetSpacing(axis, spacing[axis]);
    // The first voxel of the extent is voxel (0, 0, 0) for ITK.
    double origin = ijkToRAS->GetElement(axis, 3);
    // Moves the origin to the first voxel of the extent. With a matrix origin of -100, a step of 2
    // along i and an extent starting at i = 10, x becomes -100 + 20 = -80, which is 80 in LPS.
    for (int column = 0; column < 3; ++column)
    {
      origin += ijkToRAS->GetElement(axis, column) * extent[2 * column];
    }
    this->SetOrigin(axis, LpsRas[axis] * origin);
    std::vector<double> direction(3);
    for (unsigned int row = 0; row < 3; ++row)
    {
      // The sign follows the row, which is the patient axis; the column is the voxel axis. An i
      // direction of (1, 0, 0) turns into (-1, 0, 0).
      direction[row] = LpsRas[row] * directions[row][axis];
    }
    this->SetDirection(axis, direction);
  }
  this->SetComponentType(componentType);
  this->SetNumberOfComponents(static_cast<unsigned int>(values->GetNumberOfComponents()));
  this->SetPixelType(pixelType);

  // Stored last, after every check has passed, so an existing snapshot means that the information
  // is complete.
  this->Described.reset(new Snapshot);
  this->Described->Reference = reference;
  this->Described->Values = values;
}

void KivoSceneReferenceImageIO::Read(void* buffer)
{
  const std::string reference = this->GetFileName();
  if (!this->Described || this->Described->Reference != reference)
  {
    itkExceptionMacro(<< "Cannot read " << reference
                      << ": its image information was not read first");
  }
  vtkDataArray* values = this->Described->Values;
  // The copy below has no notion of a partial region, so a streamed request is refused.
  for (unsigned int axis = 0; axis < this->GetNumberOfDimensions(); ++axis)
  {
    if (this->GetIORegion().GetIndex(axis) != 0 ||
        this->GetIORegion().GetSize(axis) != this->GetDimensions(axis))
    {
      itkExceptionMacro(<< "Cannot read " << reference << ": only the whole image can be read");
    }
  }
  // GetNumberOfValues counts components as well: 10 x 10 x 10 voxels of three shorts make 3000
  // values and 6000 bytes. The comparison keeps the copy within the buffer size ITK computed from
  // its own settings.
  const SizeType bytes =
    static_cast<SizeType>(values->GetNumberOfValues()) * values->GetDataTypeSize();
  if (this->GetImageSizeInBytes() != bytes)
  {
    itkExceptionMacro(<< "Cannot read " << reference << ": the image size does not match");
  }
  std::memcpy(buffer, values->GetVoidPointer(0), bytes);
}

// Empty because geometry and voxels must reach the node in one step, which Write does.
void KivoSceneReferenceImageIO::WriteImageInformation() {}

void KivoSceneReferenceImageIO::Write(const void* buffer)
{
  const std::string reference = this->GetFileName();
  ResolvedReference resolved = Resolve(reference);
  vtkKivoVolumeNode* node = resolved.Node;
  if (!node)
  {
    itkExceptionMacro(<< "Cannot write " << reference << ": " << resolved.Error);
  }
  const unsigned int dimensions = this->GetNumberOfDimensions();
  if (!this->SupportsDimension(dimensions))
  {
    itkExceptionMacro(<< "Cannot write " << reference << ": a volume has two or three "
                      << "dimensions, not " << dimensions);
  }
  // The node receives an entirely new image, so a region covering part of it could not be merged
  // with the old voxels.
  for (unsigned int axis = 0; axis < dimensions; ++axis)
  {
    if (this->GetIORegion().GetIndex(axis) != 0 ||
        this->GetIORegion().GetSize(axis) != this->GetDimensions(axis))
    {
      itkExceptionMacro(<< "Cannot write " << reference << ": only the whole image can be written");
    }
  }
  const int scalarType = vtkKivoVTKScalarType(this->GetComponentType());
  if (scalarType == VTK_VOID)
  {
    itkExceptionMacro(<< "Cannot write " << reference << ": the voxel type "
                      << GetComponentTypeAsString(this->GetComponentType())
                      << " cannot be held by a volume");
  }
  const int components = static_cast<int>(this->GetNumberOfComponents());
  // Six components are taken as an upper triangle and nine as a full matrix; both end up as nine
  // in the node.
  const bool tensors = IsTensorVolume(node);
  if (tensors && components != 6 && components != 9)
  {
    itkExceptionMacro(<< "Cannot write " << reference << ": a diffusion tensor volume takes "
                      << "tensors of 6 or 9 components, not " << components);
  }
  if (std::strcmp(node->GetClassName(), "vtkKivoLabelMapVolumeNode") == 0 && components != 1)
  {
    itkExceptionMacro(<< "Cannot write " << reference << ": a label map takes one value per "
                      << "voxel, not " << components);
  }

  // Geometry: LPS to RAS; a plane gets the normal of its two axes as third direction.
  int size[3] = { 1, 1, 1 };
  // These defaults describe the third axis of a plane: one slice, spacing 1, position 0.
  double spacing[3] = { 1.0, 1.0, 1.0 };
  double origin[3] = { 0.0, 0.0, 0.0 };
  double direction[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }; // [row][axis], LPS
  for (unsigned int axis = 0; axis < dimensions; ++axis)
  {
    size[axis] = static_cast<int>(this->GetDimensions(axis));
    spacing[axis] = this->GetSpacing(axis);
    origin[axis] = this->GetOrigin(axis);
    const std::vector<double> column = this->GetDirection(axis);
    for (unsigned int row = 0; row < 3; ++row)
    {
      // A plane's direction columns have two entries, so (a, b) becomes (a, b, 0).
      direction[row][axis] = row < column.size() ? column[row] : (row == axis ? 1.0 : 0.0);
    }
  }
  if (dimensions == 2)
  {
    for (int row = 0; row < 3; ++row)
    {
      const int a = (row + 1) % 3;
      const int b = (row + 2) % 3;
      // Cross product of the first two columns. Axes (1, 0, 0) and (0, 1, 0) give (0, 0, 1);
      // swapped, they give (0, 0, -1), so the frame stays right-handed.
      direction[row][2] = direction[a][0] * direction[b][1] - direction[b][0] * direction[a][1];
    }
  }
  vtkNew<vtkMatrix4x4> ijkToRAS;
  for (int row = 0; row < 3; ++row)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      // Each column is a unit direction times its spacing, with the sign taken from the row. An
      // identity direction with spacing 2 puts -2 at (0, 0), and an LPS origin of 80 becomes -80.
      ijkToRAS->SetElement(row, axis, LpsRas[row] * direction[row][axis] * spacing[axis]);
    }
    ijkToRAS->SetElement(row, 3, LpsRas[row] * origin[row]);
  }

  // The voxels, in a new image of the node's own form.
  const vtkIdType count = static_cast<vtkIdType>(size[0]) * size[1] * size[2];
  auto values = vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(scalarType));
  values->SetNumberOfComponents(components);
  values->SetNumberOfTuples(count);
  const SizeType bytes =
    static_cast<SizeType>(values->GetNumberOfValues()) * values->GetDataTypeSize();
  // Both tests must precede the copy: the array has to have reached the requested length, and its
  // bytes must equal what ITK says the buffer holds.
  if (values->GetNumberOfTuples() != count || this->GetImageSizeInBytes() != bytes)
  {
    itkExceptionMacro(<< "Cannot write " << reference << ": no memory for "
                      << this->GetImageSizeInBytes() << " bytes");
  }
  std::memcpy(values->GetVoidPointer(0), buffer, bytes);
  values->SetName("ImageScalars");
  auto image = vtkSmartPointer<vtkImageData>::New();
  // The new extent starts at zero, which fits an origin given as the position of the first voxel.
  image->SetDimensions(size);
  if (tensors)
  {
    // Stored where ReadImageInformation looks for a tensor volume's voxels; the scalars stay
    // unset.
    image->GetPointData()->SetTensors(TensorsToRAS(values));
  }
  else if (std::strcmp(node->GetClassName(), "vtkKivoLabelMapVolumeNode") == 0 &&
           (scalarType == VTK_FLOAT || scalarType == VTK_DOUBLE))
  {
    // Floating-point labels go through NewLabelArray first; labels of other types are stored as
    // they came.
    vtkSmartPointer<vtkDataArray> labels =
      vtkSmartPointer<vtkDataArray>::Take(vtkKivoVolumeArchetypeStorageNode::NewLabelArray(values));
    image->GetPointData()->SetScalars(labels);
  }
  else
  {
    image->GetPointData()->SetScalars(values);
  }
  // The first change to the node. Every check above throws before this point, so a refused write
  // leaves the old image and geometry in place.
  HandOver(node, image, ijkToRAS);
}
} // namespace itk
