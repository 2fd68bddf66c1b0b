/*
 * Turns ITK transform files into the transform of a vtkKivoTransformNode and back, flipping
 * between the files' LPS and the node's RAS axes on the way. Reading collects the ITK transforms,
 * converts them one by one with ToVTK, chains the results and changes the node only once all of
 * them have converted. Writing looks at the object the node stores, lays a matrix or a
 * displacement grid out as ITK's flat parameter arrays and has ITK's factory make the transform by
 * class name. Both directions need RegisterTransformIO first, and both return 0 after ReportError
 * on failure.
 */
#include "vtkKivoTransformStorageNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoITKSupport_p.h"
#include "vtkKivoTransformNode.h"

#include "vtkBSplineTransform.h"
#include "vtkDoubleArray.h"
#include "vtkGeneralTransform.h"
#include "vtkGridTransform.h"
#include "vtkImageData.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkTransform.h"

// ITK stays inside this file: transform IO through its non-templated factories.
#include "itkHDF5TransformIOFactory.h"
#include "itkObjectFactoryBase.h"
#include "itkTransform.h"
#include "itkTransformFactoryBase.h"
#include "itkTransformFileReader.h"
#include "itkTransformFileWriter.h"
#include "itkTxtTransformIOFactory.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

vtkStandardNewMacro(vtkKivoTransformStorageNode);

vtkKivoNode* vtkKivoTransformStorageNode::CreateNodeInstance()
{
  return vtkKivoTransformStorageNode::New();
}

namespace
{
using ItkTransform = itk::TransformBaseTemplate<double>;

void RegisterTransformIO()
{
  // The factories live in ITK's process-wide registry, so they are added once however many nodes
  // read or write; call_once also makes a second thread wait until the first has finished
  // registering.
  static std::once_flag once;
  std::call_once(once,
                 []()
                 {
                   vtkKivoRegisterITKFactory<itk::TxtTransformIOFactory>();
                   vtkKivoRegisterITKFactory<itk::HDF5TransformIOFactory>();
                   itk::TransformFactoryBase::RegisterDefaultTransforms();
                 });
}

void ConvertMatrixLpsRas(vtkMatrix4x4* matrix)
{
  // Computes S * M * S, with S the diagonal of vtkKivoLpsRas. S is its own inverse, so the same
  // call serves reading and writing. With S = (-1, -1, 1) a translation of (10, 20, 30) becomes
  // (-10, -20, 30), element (0, 1) keeps its sign and element (0, 2) changes it.
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 4; ++column)
    {
      // The translation column belongs to the output side only, so it takes the row's sign but no
      // column sign.
      matrix->SetElement(row, column,
                         matrix->GetElement(row, column) * vtkKivoLpsRas[row] *
                           (column < 3 ? vtkKivoLpsRas[column] : 1.0));
    }
  }
}

bool StartsWith(const std::string& text, const char* prefix)
{
  // Searching backwards from position 0 can match only at the start, so "FixedParameters:" does
  // not pass for "Parameters:".
  return text.rfind(prefix, 0) == 0;
}

// Geometry of an ITK grid: size, origin, spacing and a row-major direction matrix (LPS).
struct ItkGrid
{
  int Size[3];
  double Origin[3];
  double Spacing[3];
  // Element row * 3 + axis is the row component of the direction in which index axis runs, so each
  // axis is a column.
  double Direction[9];
};

bool GridFromFixedParameters(const ItkTransform::FixedParametersType& fixed, ItkGrid& grid)
{
  // A three-dimensional grid takes 3 sizes, 3 origin, 3 spacing and 9 direction values; a
  // two-dimensional one has 10 in all and is turned down here.
  if (fixed.GetSize() != 18)
  {
    return false;
  }
  for (int i = 0; i < 3; ++i)
  {
    grid.Size[i] = static_cast<int>(std::lround(fixed[i]));
    grid.Origin[i] = fixed[3 + i];
    grid.Spacing[i] = fixed[6 + i];
    // Written as a negated comparison so that a NaN spacing fails too. Sizes of at least 1 keep
    // the node count and the index reversal in GridToRASImage meaningful.
    if (grid.Size[i] < 1 || !(grid.Spacing[i] > 0.0))
    {
      return false;
    }
  }
  for (int i = 0; i < 9; ++i)
  {
    grid.Direction[i] = fixed[9 + i];
  }
  return true;
}

// Converts an LPS grid of vectors into an image of RAS vectors whose axes run along +R, +A,
// +S (VTK grids have no direction): axes that point the other way are reversed. Fails for
// grids whose axes are not aligned with the coordinate axes.
template<class VectorAt>
vtkSmartPointer<vtkImageData> GridToRASImage(const ItkGrid& grid, VectorAt vectorAt,
                                             std::string& error)
{
  bool reversed[3];
  double origin[3];
  for (int axis = 0; axis < 3; ++axis)
  {
    // After the change to RAS each axis must run along its own coordinate axis, in either sense: 1
    // or -1 on the diagonal and 0 elsewhere, within 1e-6. A grid with two axes swapped fails as
    // well, not just an oblique one.
    for (int row = 0; row < 3; ++row)
    {
      double value = vtkKivoLpsRas[row] * grid.Direction[row * 3 + axis];
      double expected = row == axis ? 1.0 : 0.0;
      if (std::abs(std::abs(value) - expected) > 1e-6)
      {
        error = "the grid is not aligned with the coordinate axes";
        return nullptr;
      }
    }
    reversed[axis] = vtkKivoLpsRas[axis] * grid.Direction[axis * 3 + axis] < 0.0;
    double first = vtkKivoLpsRas[axis] * grid.Origin[axis];
    // A reversed axis starts at what was its last node. With 5 nodes, spacing 2, LPS origin 10 and
    // direction +1 along x, the nodes run from -10 to -18 in RAS, so the image origin is -10 - 4 *
    // 2 = -18 and image index 0 reads grid index 4.
    origin[axis] = reversed[axis] ? first - (grid.Size[axis] - 1) * grid.Spacing[axis] : first;
  }
  auto image = vtkSmartPointer<vtkImageData>::New();
  image->SetDimensions(grid.Size);
  image->SetSpacing(grid.Spacing[0], grid.Spacing[1], grid.Spacing[2]);
  image->SetOrigin(origin);
  image->AllocateScalars(VTK_DOUBLE, 3);
  // The scalars are interleaved triples with x running fastest, so the loops must keep the order
  // k, j, i, c for the moving pointer to fill the right element.
  auto* values = static_cast<double*>(image->GetScalarPointer());
  const int* n = grid.Size;
  for (int k = 0; k < n[2]; ++k)
  {
    int sk = reversed[2] ? n[2] - 1 - k : k;
    for (int j = 0; j < n[1]; ++j)
    {
      int sj = reversed[1] ? n[1] - 1 - j : j;
      for (int i = 0; i < n[0]; ++i)
      {
        int si = reversed[0] ? n[0] - 1 - i : i;
        // The node number in the grid's own order, x fastest, is computed in size_t so that a
        // large grid does not overflow int.
        size_t source = static_cast<size_t>(si) +
                        static_cast<size_t>(n[0]) * (sj + static_cast<size_t>(n[1]) * sk);
        for (int c = 0; c < 3; ++c)
        {
          *values++ = vtkKivoLpsRas[c] * vectorAt(source, c);
        }
      }
    }
  }
  return image;
}

// Fixed parameters of an LPS grid holding the image's RAS grid (axes -L, -P, +S).
ItkTransform::FixedParametersType FixedParametersFromImage(vtkImageData* image)
{
  // With the direction diagonal taken from vtkKivoLpsRas the values keep their storage order and
  // only the vectors change sign. When GridToRASImage reads such a grid back, the two signs
  // multiply to +1, so it reverses no axis either.
  int extent[6];
  image->GetExtent(extent);
  double origin[3];
  image->GetOrigin(origin);
  double spacing[3];
  image->GetSpacing(spacing);
  ItkTransform::FixedParametersType fixed(18);
  fixed.Fill(0.0);
  for (int axis = 0; axis < 3; ++axis)
  {
    fixed[axis] = extent[2 * axis + 1] - extent[2 * axis] + 1;
    // An image extent need not start at 0, so the origin moves to the first stored node: extent 2
    // to 6 with origin 0 and spacing 2 gives 5 nodes, the first at 4, which is written as -4 for x
    // and y.
    fixed[3 + axis] = vtkKivoLpsRas[axis] * (origin[axis] + extent[2 * axis] * spacing[axis]);
    fixed[6 + axis] = spacing[axis];
    fixed[9 + axis * 3 + axis] = vtkKivoLpsRas[axis];
  }
  return fixed;
}

// One ITK transform (from parent, LPS) as a VTK transform (from parent, RAS).
vtkSmartPointer<vtkAbstractTransform> ToVTK(const ItkTransform* transform, std::string& error)
{
  // Each null result comes with a reason in error, which ReadDataInternal reports.
  if (transform->GetInputSpaceDimension() != 3 || transform->GetOutputSpaceDimension() != 3)
  {
    error = "only three-dimensional transforms are supported";
    return nullptr;
  }
  std::string type = transform->GetTransformTypeAsString();
  if (transform->GetTransformCategory() == ItkTransform::Linear)
  {
    // TransformPoint with points of fixed dimension belongs to the typed class, so the base
    // pointer has to be cast first.
    const auto* transform3 = dynamic_cast<const itk::Transform<double, 3, 3>*>(transform);
    if (!transform3)
    {
      error = "unsupported linear transform " + type;
      return nullptr;
    }
    // An affine map is known by the images of the origin and the unit points.
    itk::Point<double, 3> zero;
    zero.Fill(0.0);
    itk::Point<double, 3> mappedZero = transform3->TransformPoint(zero);
    vtkNew<vtkMatrix4x4> matrix;
    for (int column = 0; column < 3; ++column)
    {
      itk::Point<double, 3> unit;
      unit.Fill(0.0);
      unit[column] = 1.0;
      itk::Point<double, 3> mapped = transform3->TransformPoint(unit);
      for (int row = 0; row < 3; ++row)
      {
        // Subtracting the image of the origin removes the translation: for a shift of 5 along x
        // the origin maps to 5 and the unit point to 6, which leaves 1 here. Probing points this
        // way works without knowing how each linear type arranges its parameters.
        matrix->SetElement(row, column, mapped[row] - mappedZero[row]);
      }
    }
    for (int row = 0; row < 3; ++row)
    {
      matrix->SetElement(row, 3, mappedZero[row]);
    }
    ConvertMatrixLpsRas(matrix);
    auto linear = vtkSmartPointer<vtkTransform>::New();
    linear->SetMatrix(matrix);
    return linear;
  }
  const ItkTransform::ParametersType& parameters = transform->GetParameters();
  ItkGrid grid;
  if (!GridFromFixedParameters(transform->GetFixedParameters(), grid))
  {
    error = "the grid of the " + type + " is not three-dimensional";
    return nullptr;
  }
  size_t nodes = static_cast<size_t>(grid.Size[0]) * grid.Size[1] * grid.Size[2];
  // The lambdas below index the parameters without a check of their own, so the array must hold
  // exactly three values per node.
  if (parameters.GetSize() != 3 * nodes)
  {
    error = "the " + type + " has " + std::to_string(parameters.GetSize()) +
            " parameters where its grid needs " + std::to_string(3 * nodes);
    return nullptr;
  }
  if (transform->GetTransformCategory() == ItkTransform::BSpline)
  {
    // Coefficients: all x values, then all y values, then all z values.
    vtkSmartPointer<vtkImageData> coefficients = GridToRASImage(
      grid, [&](size_t node, int c) { return parameters[c * nodes + node]; }, error);
    if (!coefficients)
    {
      return nullptr;
    }
    auto bspline = vtkSmartPointer<vtkBSplineTransform>::New();
    // Coefficients outside the grid count as zero, so the displacement fades out beyond it instead
    // of carrying on with the edge values.
    bspline->SetBorderModeToZero();
    bspline->SetCoefficientData(coefficients);
    return bspline;
  }
  if (transform->GetTransformCategory() == ItkTransform::DisplacementField)
  {
    // Displacements: one vector per voxel.
    vtkSmartPointer<vtkImageData> displacements = GridToRASImage(
      grid, [&](size_t node, int c) { return parameters[3 * node + c]; }, error);
    if (!displacements)
    {
      return nullptr;
    }
    auto gridTransform = vtkSmartPointer<vtkGridTransform>::New();
    gridTransform->SetInterpolationModeToLinear();
    gridTransform->SetDisplacementGridData(displacements);
    return gridTransform;
  }
  error = "unsupported transform type " + type;
  return nullptr;
}

// ITK's text reader fills parameters missing from a cut-off line with defaults, so a damaged
// file would read as another transform: count the values of each "Parameters:" line.
bool TextParametersComplete(const std::string& fileName,
                            const std::vector<ItkTransform::Pointer>& transforms,
                            std::string& error)
{
  std::ifstream file(std::filesystem::u8path(fileName));
  std::string line;
  size_t index = 0;
  bool inTransform = false;
  while (std::getline(file, line))
  {
    if (StartsWith(line, "Transform:"))
    {
      // The index follows the "Transform:" lines, not the "Parameters:" lines, so a transform
      // without values still takes its place in the list. The first such line leaves the index at
      // 0 and later ones advance it.
      index += inTransform ? 1 : 0;
      inTransform = true;
      continue;
    }
    if (!inTransform || !StartsWith(line, "Parameters:") || index >= transforms.size())
    {
      continue;
    }
    // Counting stops at the first token that is not a number. An affine line of 12 values cut off
    // after the seventh gives 7 against 12, and the whole read fails.
    std::istringstream values(line.substr(std::strlen("Parameters:")));
    size_t count = 0;
    double value;
    while (values >> value)
    {
      ++count;
    }
    size_t expected = transforms[index]->GetNumberOfParameters();
    if (count != expected)
    {
      error = "transform " + std::to_string(index) + " has " + std::to_string(count) +
              " parameters where " + std::to_string(expected) + " are needed";
      return false;
    }
  }
  return true;
}

// An ITK transform made by class name through ITK's transform factory.
ItkTransform::Pointer CreateItkTransform(const char* className)
{
  // The result is null when no registered factory knows the name or the object is not a transform
  // in double precision; WriteDataInternal tests for that before it uses the file writer.
  itk::LightObject::Pointer object = itk::ObjectFactoryBase::CreateInstance(className);
  return dynamic_cast<ItkTransform*>(object.GetPointer());
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoTransformStorageNode::vtkKivoTransformStorageNode()
{
  this->SetDefaultWriteFileExtension("tfm");
  this->UseCompression = 0;
}

vtkKivoTransformStorageNode::~vtkKivoTransformStorageNode() = default;

void vtkKivoTransformStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
bool vtkKivoTransformStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  return refNode && refNode->IsA("vtkKivoTransformNode");
}

void vtkKivoTransformStorageNode::InitializeSupportedReadFileTypes()
{
  this->SupportedReadFileTypes->InsertNextValue("Transform (.tfm)");
  this->SupportedReadFileTypes->InsertNextValue("Transform (.txt)");
  this->SupportedReadFileTypes->InsertNextValue("Transform (.h5)");
  this->SupportedReadFileTypes->InsertNextValue("Transform (.hdf5)");
}

// The .hdf5 extension is accepted for reading only; HDF5 files are offered for writing as .h5.
void vtkKivoTransformStorageNode::InitializeSupportedWriteFileTypes()
{
  this->SupportedWriteFileTypes->InsertNextValue("Transform (.tfm)");
  this->SupportedWriteFileTypes->InsertNextValue("Transform (.txt)");
  this->SupportedWriteFileTypes->InsertNextValue("Transform (.h5)");
}

//----------------------------------------------------------------------------
int vtkKivoTransformStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* transformNode = vtkKivoTransformNode::SafeDownCast(refNode);
  std::string fileName = this->GetFullNameFromFileName();
  std::string prefix =
    vtkKivoTr("vtkKivoTransformStorageNode", "Reading failed: cannot read the transform file ") +
    fileName + ": ";
  RegisterTransformIO();

  // These smart pointers keep the transforms alive after the reader is destroyed at the end of the
  // lambda.
  std::vector<ItkTransform::Pointer> parts;
  std::string error;
  bool read = vtkKivoRunITK(error,
                            [&]()
                            {
                              auto reader = itk::TransformFileReaderTemplate<double>::New();
                              reader->SetFileName(fileName);
                              reader->Update();
                              for (const auto& transform : *reader->GetTransformList())
                              {
                                parts.emplace_back(transform);
                              }
                              return true;
                            });
  if (!read)
  {
    this->ReportError(prefix + error);
    return 0;
  }
  std::string extension = this->GetLowercaseExtensionFromFileName(fileName);
  // Only the text formats are checked, since the count is taken from the lines of the file.
  if ((extension == ".tfm" || extension == ".txt") &&
      !TextParametersComplete(fileName, parts, error))
  {
    this->ReportError(prefix + error);
    return 0;
  }
  // Has to come before the call of front() below, which needs at least one element.
  if (parts.empty())
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoTransformStorageNode", "it holds no transform"));
    return 0;
  }
  // A composite comes first, followed by its parts; the last part applies first.
  if (StartsWith(parts.front()->GetTransformTypeAsString(), "CompositeTransform"))
  {
    parts.erase(parts.begin());
  }
  else
  {
    // Without a leading composite only the first transform is used and later ones are dropped.
    parts.resize(1);
  }
  vtkNew<vtkGeneralTransform> fromParent;
  // In this mode each added part applies after those already there. Walking the list from the
  // back, parts A and B therefore give A(B(p)) for a point p.
  fromParent->PostMultiply();
  for (auto it = parts.rbegin(); it != parts.rend(); ++it)
  {
    // Parts can be converted to RAS one at a time because the flips between neighbours cancel: (S
    // * A * S) * (S * B * S) = S * A * B * S.
    vtkSmartPointer<vtkAbstractTransform> part = ToVTK(*it, error);
    if (!part)
    {
      this->ReportError(prefix + error);
      return 0;
    }
    fromParent->Concatenate(part);
  }

  // All failure returns lie above this point, so a file that cannot be read leaves the node with
  // its former transform.
  int wasModifying = transformNode->StartModify();
  vtkNew<vtkMatrix4x4> matrix;
  if (vtkKivoTransformNode::GetMatrixOfLinearTransform(fromParent, matrix))
  {
    transformNode->SetMatrixTransformFromParent(matrix);
  }
  else if (fromParent->GetNumberOfConcatenatedTransforms() == 1)
  {
    // A single deformation is taken out of the concatenation so that the node stores the B-spline
    // or grid object itself. WriteDataInternal recognises only those two classes; left wrapped,
    // the transform could not be saved again.
    transformNode->SetAndObserveTransformFromParent(fromParent->GetConcatenatedTransform(0));
  }
  else
  {
    // A non-linear chain of several parts stays one general transform, which the node can use but
    // WriteDataInternal refuses to save.
    transformNode->SetAndObserveTransformFromParent(fromParent);
  }
  transformNode->EndModify(wasModifying);
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoTransformStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* transformNode = vtkKivoTransformNode::SafeDownCast(refNode);
  std::string fileName = this->GetFullNameFromFileName();
  std::string prefix =
    vtkKivoTr("vtkKivoTransformStorageNode", "Writing failed: cannot write the transform file ") +
    fileName + ": ";
  RegisterTransformIO();

  ItkTransform::Pointer transform;
  vtkNew<vtkMatrix4x4> fromParent;
  // The object the node stores (its other direction is only a computed inverse).
  vtkAbstractTransform* stored = transformNode->IsTransformToParentStored()
                                   ? transformNode->GetTransformToParent()
                                   : transformNode->GetTransformFromParent();
  auto* bspline = vtkBSplineTransform::SafeDownCast(stored);
  auto* grid = vtkGridTransform::SafeDownCast(stored);
  vtkImageData* image =
    bspline ? bspline->GetCoefficientData() : (grid ? grid->GetDisplacementGrid() : nullptr);
  bool emptyDeformation = (bspline || grid) && !image;
  // The order of the test matters: for an empty deformation the matrix call is skipped and
  // fromParent stays the identity a new vtkMatrix4x4 holds. Otherwise the call fills the matrix,
  // or returns 0 for a non-linear transform and leads to the grid branch.
  if (emptyDeformation || transformNode->GetMatrixTransformFromParent(fromParent))
  {
    // A deformation without a grid moves no point: it is saved as the identity.
    ConvertMatrixLpsRas(fromParent);
    transform = CreateItkTransform("AffineTransform_double_3_3");
    if (transform)
    {
      // ITK's affine layout is the 3x3 part row by row in elements 0 to 8, then the translation in
      // 9 to 11.
      ItkTransform::ParametersType parameters(12);
      for (int row = 0; row < 3; ++row)
      {
        for (int column = 0; column < 3; ++column)
        {
          parameters[row * 3 + column] = fromParent->GetElement(row, column);
        }
        parameters[9 + row] = fromParent->GetElement(row, 3);
      }
      // With the center at the origin ITK's translation equals the matrix's last column; another
      // center would add a term of its own to the offset.
      ItkTransform::FixedParametersType center(3);
      center.Fill(0.0);
      transform->SetFixedParameters(center);
      transform->SetParametersByValue(parameters);
    }
  }
  else
  {
    // A deformation stored as to parent has no grid for the direction the file needs, only a
    // computed inverse, so it is refused. The loop below also relies on three components per node.
    if (transformNode->IsTransformToParentStored() || !image ||
        image->GetNumberOfScalarComponents() != 3)
    {
      this->ReportError(prefix + vtkKivoTr("vtkKivoTransformStorageNode",
                                           "only linear transforms, and B-spline and "
                                           "displacement grid transforms known from parent, "
                                           "can be saved in transform files"));
      return 0;
    }
    // ITK's parameters have no scale or shift, so both are worked into the values: a stored x
    // displacement of 4 with scale 0.5 and shift 1 is 3 in RAS and is written as -3. A B-spline
    // has a scale but no shift.
    double scale = bspline ? bspline->GetDisplacementScale() : grid->GetDisplacementScale();
    double shift = grid ? grid->GetDisplacementShift() : 0.0;
    vtkDataArray* values = image->GetPointData()->GetScalars();
    vtkIdType nodes = values->GetNumberOfTuples();
    ItkTransform::ParametersType parameters(static_cast<unsigned int>(3 * nodes));
    for (vtkIdType node = 0; node < nodes; ++node)
    {
      for (int c = 0; c < 3; ++c)
      {
        // For 1000 nodes, the y value of node 7 goes to element 1007 for a B-spline and to element
        // 22 for a displacement field. ToVTK reads with the same two formulas, so they must change
        // together.
        double value = vtkKivoLpsRas[c] * (values->GetComponent(node, c) * scale + shift);
        // B-spline coefficients are grouped by component, displacements by voxel.
        parameters[bspline ? c * nodes + node : 3 * node + c] = value;
      }
    }
    transform = CreateItkTransform(bspline ? "BSplineTransform_double_3_3"
                                           : "DisplacementFieldTransform_double_3_3");
    if (transform)
    {
      // The fixed parameters go first because they define the grid, and with it how many
      // parameters the transform takes.
      transform->SetFixedParameters(FixedParametersFromImage(image));
      // Set by value because the local array is gone by the time the writer runs.
      transform->SetParametersByValue(parameters);
    }
  }
  if (!transform)
  {
    this->ReportError(
      prefix + vtkKivoTr("vtkKivoTransformStorageNode", "the transform type is not available"));
    return 0;
  }
  std::string error;
  bool written = vtkKivoRunITK(error,
                               [&]()
                               {
                                 auto writer = itk::TransformFileWriterTemplate<double>::New();
                                 writer->SetFileName(fileName);
                                 writer->SetInput(transform);
                                 writer->Update();
                                 return true;
                               });
  if (!written)
  {
    this->ReportError(prefix + error);
    return 0;
  }
  return 1;
}
