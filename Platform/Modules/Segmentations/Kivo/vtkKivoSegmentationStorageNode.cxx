/*
 * Loads and saves segmentations in two kinds of file: images whose components are labelmap layers,
 * and VTK multi-block files with one surface per segment. The file name's extension picks the
 * path, and the static functions of vtkInternals do the work and hand back an error text that the
 * two entry points prefix and report. Reading fills a fresh segmentation that reaches the node
 * only on success; writing converts a deep copy when the source representation is not the one the
 * file needs. Both formats carry segment metadata as text, so the helpers that escape and join on
 * writing must stay the exact inverse of those that split, unescape and parse on reading. In
 * images, segment extents count from the file's first voxel, and a stored offset ties that voxel
 * to the grid the layers had in memory.
 */
#include "vtkKivoSegmentationStorageNode.h"

#include "vtkKivoI18N.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoXMLAttributes.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"
#include "vtkSegment.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include "vtkCallbackCommand.h"
#include "vtkCompositeDataSet.h"
#include "vtkDataArray.h"
#include "vtkDoubleArray.h"
#include "vtkFieldData.h"
#include "vtkInformation.h"
#include "vtkIntArray.h"
#include "vtkMath.h"
#include "vtkMatrix4x4.h"
#include "vtkMultiBlockDataSet.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkPolyData.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"
#include "vtkXMLMultiBlockDataReader.h"
#include "vtkXMLMultiBlockDataWriter.h"

#include "itkMetaDataObject.h"
#include "itkNiftiImageIO.h"
#include "itkNrrdImageIO.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <set>
#include <sstream>
#include <vector>

vtkStandardNewMacro(vtkKivoSegmentationStorageNode);

namespace
{
// These names serve as representation keys in the segmentation and, for the labelmap, also as text
// in the file header, so changing the spelling would break the match with saved files.
const char* const BinaryLabelmap = "Binary labelmap";
const char* const ClosedSurface = "Closed surface";

/// LPS <-> RAS: the first two axes change sign.
constexpr double LpsRas[3] = { -1.0, -1.0, 1.0 };

std::string Lowercase(std::string text)
{
  // The characters go through unsigned char because std::tolower is undefined for negative values,
  // which bytes of a non-ASCII path can be where char is signed.
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return text;
}

bool EndsWith(const std::string& text, const std::string& suffix)
{
  // The size test comes first since the subtraction below it would wrap around for a text shorter
  // than the suffix.
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

// "|", ":", "&" and "%" are separators in header values: written as %XX.
std::string Escape(const std::string& text)
{
  std::string escaped;
  for (char c : text)
  {
    // The percent sign is escaped along with the separators, otherwise a literal "%7C" in a name
    // would come back as "|". Line breaks are included because a header field takes one line. For
    // example "a|b" becomes "a%7Cb" and "50%" becomes "50%25".
    if (c == '%' || c == '|' || c == ':' || c == '&' || c == '\n' || c == '\r')
    {
      // Three characters and the terminating zero: a percent sign and two hexadecimal digits.
      char code[4];
      std::snprintf(code, sizeof(code), "%%%02X", static_cast<unsigned char>(c));
      escaped += code;
    }
    else
    {
      escaped += c;
    }
  }
  return escaped;
}

// Inverse of Escape. A percent sign that is not followed by two hexadecimal digits is kept as it
// stands, so "50%" without escaping passes unchanged.
std::string Unescape(const std::string& text)
{
  std::string plain;
  for (size_t i = 0; i < text.size(); ++i)
  {
    if (text[i] == '%' && i + 2 < text.size() &&
        std::isxdigit(static_cast<unsigned char>(text[i + 1])) &&
        std::isxdigit(static_cast<unsigned char>(text[i + 2])))
    {
      plain += static_cast<char>(std::stoi(text.substr(i + 1, 2), nullptr, 16));
      // Together with the loop's own increment this moves past the three characters of one code,
      // so a decoded "%" is not taken as the start of another code: "%257C" gives "%7C", not "|".
      i += 2;
    }
    else
    {
      plain += text[i];
    }
  }
  return plain;
}

// Cuts at each separator without unescaping, so callers unescape the parts afterwards. A separator
// at the end adds no empty part, which suits the writers that end each item with one: "a|b|" gives
// "a" and "b", while "a||b" keeps the empty middle part. Empty text gives no parts.
std::vector<std::string> Split(const std::string& text, char separator)
{
  std::vector<std::string> parts;
  size_t start = 0;
  while (start < text.size())
  {
    size_t end = text.find(separator, start);
    if (end == std::string::npos)
    {
      end = text.size();
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

// Exactly \a count numbers separated by blanks, nothing else.
template<class T>
bool ParseNumbers(const std::string& text, int count, T* values)
{
  std::istringstream stream(text);
  // The classic locale keeps the point as decimal sign whatever the global locale of the
  // application is.
  stream.imbue(std::locale::classic());
  for (int i = 0; i < count; ++i)
  {
    // Values read before a failure have already been stored, so after false the caller must treat
    // the array as spoiled.
    if (!(stream >> values[i]))
    {
      return false;
    }
    if constexpr (std::is_floating_point<T>::value)
    {
      if (!std::isfinite(values[i]))
      {
        return false;
      }
    }
  }
  // Trailing blanks are allowed, other leftovers are not. "1.5" read as one integer stops at the
  // point and fails here, and so does "1 2 3 4" when three numbers are asked for.
  stream >> std::ws;
  return stream.eof();
}

std::string FormatNumbers(const int* values, int count)
{
  std::string text;
  for (int i = 0; i < count; ++i)
  {
    text += (i ? " " : "") + std::to_string(values[i]);
  }
  return text;
}

// Extents are inclusive pairs of minimum and maximum per axis, so 0 to 0 is one voxel and 0 to -1
// is none. One empty axis makes the whole box empty.
bool IsEmptyExtent(const int extent[6])
{
  return extent[1] < extent[0] || extent[3] < extent[2] || extent[5] < extent[4];
}

// Grows the target to the smallest box around both. An empty box is neutral on either side:
// without the two early exits the numbers of 0 to -1 would enter the minimum, and uniting it with
// 5 to 9 would give 0 to 9 instead of 5 to 9.
void UniteExtent(int target[6], const int extent[6])
{
  if (IsEmptyExtent(extent))
  {
    return;
  }
  if (IsEmptyExtent(target))
  {
    std::copy(extent, extent + 6, target);
    return;
  }
  for (int axis = 0; axis < 3; ++axis)
  {
    target[2 * axis] = std::min(target[2 * axis], extent[2 * axis]);
    target[2 * axis + 1] = std::max(target[2 * axis + 1], extent[2 * axis + 1]);
  }
}

// Joins the tags as "key:value|" with both halves escaped, so the first colon of an item is the
// separator for the readers. The map sorts by key, which gives the same text for the same tags.
std::string Tags(vtkSegment* segment)
{
  std::map<std::string, std::string> tags;
  segment->GetTags(tags);
  std::string text;
  for (const auto& tag : tags)
  {
    text += Escape(tag.first) + ":" + Escape(tag.second) + "|";
  }
  return text;
}

// Writes one "name|value|description&" group per parameter of the converter;
// SetConversionParameters takes it apart again.
std::string ConversionParameters(vtkSegmentation* segmentation)
{
  vtkSegmentationConverter* converter = segmentation->GetConverter();
  std::vector<std::string> names;
  converter->GetConversionParameterNames(names);
  std::string text;
  for (const std::string& name : names)
  {
    text += Escape(name) + "|" + Escape(converter->GetConversionParameter(name)) + "|" +
            Escape(converter->GetConversionParameterDescription(name)) + "&";
  }
  return text;
}

// Splits before unescaping, since an escaped "|" or "&" inside a value would otherwise be taken
// for a separator. Missing fields become empty: "name|value|" has two parts, so its description is
// empty. Groups without a name are skipped, and empty text changes nothing.
void SetConversionParameters(vtkSegmentation* segmentation, const std::string& text)
{
  for (const std::string& entry : Split(text, '&'))
  {
    std::vector<std::string> fields = Split(entry, '|');
    if (!fields.empty() && !fields[0].empty())
    {
      segmentation->SetConversionParameter(Unescape(fields[0]),
                                           fields.size() > 1 ? Unescape(fields[1]) : "",
                                           fields.size() > 2 ? Unescape(fields[2]) : "");
    }
  }
}

// The segment metadata a file holds.
struct SegmentEntry
{
  // A field that the header lacks keeps the default given here, except for the extent, which
  // ReadLabelmap then sets to the whole image.
  std::string Id;
  std::string Name;
  double Color[3] = { 0.5, 0.5, 0.5 };
  bool NameAutoGenerated = false;
  bool ColorAutoGenerated = false;
  // Index of the file component that holds this segment's voxels. Segments with the same index
  // share one image and are told apart by their label value.
  int Layer = 0;
  int LabelValue = 1;
  // Inclusive box in the file's own voxel indices, counted from 0 and without the stored offset.
  // It starts out empty.
  int Extent[6] = { 0, -1, 0, -1, 0, -1 };
  std::map<std::string, std::string> Tags;
};

// Sets the number of tuples; false when memory is short.
bool Resize(vtkDataArray* array, vtkIdType tuples)
{
  // Allocate reports a failure through its return value, which SetNumberOfTuples does not offer,
  // so the memory is claimed first. Zero tuples need no allocation and count as success.
  if (tuples > 0 && !array->Allocate(tuples * array->GetNumberOfComponents()))
  {
    return false;
  }
  array->SetNumberOfTuples(tuples);
  return true;
}

// A colour of a plain label map's segment, from its value.
void ColorOfLabel(int value, double color[3])
{
  // Multiplying by a fraction and keeping the part after the point spreads neighbouring values
  // over the colour circle and repeats the same colour for the same value: 1 gives a hue of about
  // 0.618, 2 about 0.236 and 3 about 0.854.
  const double hue = std::fmod(value * 0.618033988749895, 1.0);
  vtkMath::HSVToRGB(hue, 0.6, 0.9, color, color + 1, color + 2);
}

// Copies the voxels of component \a component of an interleaved buffer with the file's size
// into the layer (which has its extent within the file's box, shifted by \a offset).
template<class In, class Out>
void CopyFromFile(const In* buffer, const int size[3], int components, int component,
                  const int offset[3], vtkImageData* layer, Out* out)
{
  // The layer's extent must lie inside the file's box once the offset is taken away, as there is
  // no range check here. The output needs no index of its own because the layer's scalars have one
  // component and the loops run in their memory order, x fastest.
  int* e = layer->GetExtent();
  for (int k = e[4]; k <= e[5]; ++k)
  {
    for (int j = e[2]; j <= e[3]; ++j)
    {
      // Start of a row in the file's buffer, in elements. With size 4 x 3 x 2, two components,
      // component 1 and no offset, voxel (1, 2, 1) is number (1 * 3 + 2) * 4 + 1 = 21, and its
      // element is 21 * 2 + 1 = 43. The size_t cast keeps the product from overflowing int in
      // large images.
      const In* row = buffer +
                      ((static_cast<size_t>(k - offset[2]) * size[1] + (j - offset[1])) * size[0] +
                       (e[0] - offset[0])) *
                        components +
                      component;
      for (int i = e[0]; i <= e[1]; ++i, row += components)
      {
        *out++ = static_cast<Out>(*row);
      }
    }
  }
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSegmentationStorageNode::CreateNodeInstance()
{
  return vtkKivoSegmentationStorageNode::New();
}

vtkKivoSegmentationStorageNode::vtkKivoSegmentationStorageNode()
{
  // Starting value; InitializeSupportedWriteFileTypes replaces it according to the stored
  // segmentation.
  this->SetDefaultWriteFileExtension("seg.nrrd");
}

vtkKivoSegmentationStorageNode::~vtkKivoSegmentationStorageNode() = default;

void vtkKivoSegmentationStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CropToMinimumExtent: " << this->CropToMinimumExtent << "\n";
}

bool vtkKivoSegmentationStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  return vtkKivoSegmentationNode::SafeDownCast(refNode) != nullptr;
}

//----------------------------------------------------------------------------
vtkKivoSegmentationNode* vtkKivoSegmentationStorageNode::GetStoredNode()
{
  // Finds the data node backwards, through the scene's list of nodes that refer to this one. The
  // first segmentation node in that list is taken, and without a scene or such a node the result
  // is null.
  vtkKivoScene* scene = this->GetScene();
  if (!scene)
  {
    return nullptr;
  }
  std::vector<vtkKivoNode*> referencing;
  scene->GetReferencingNodes(this, referencing);
  for (vtkKivoNode* node : referencing)
  {
    if (auto* segmentationNode = vtkKivoSegmentationNode::SafeDownCast(node))
    {
      return segmentationNode;
    }
  }
  return nullptr;
}

void vtkKivoSegmentationStorageNode::InitializeSupportedReadFileTypes()
{
  // The names with ".seg." and those without lead to the same readers. Whether an image is a
  // segmentation or a plain label map is decided by its header fields in ReadLabelmap, not by its
  // name.
  for (const char* format :
       { "Segmentation (.seg.nrrd)", "Segmentation (.seg.nhdr)", "Segmentation (.seg.vtm)",
         "Segmentation (.nrrd)", "Segmentation (.nhdr)", "Segmentation (.vtm)",
         "Segmentation (.nii.gz)", "Segmentation (.nii)", "Segmentation (.hdr)" })
  {
    this->SupportedReadFileTypes->InsertNextValue(format);
  }
}

void vtkKivoSegmentationStorageNode::InitializeSupportedWriteFileTypes()
{
  vtkKivoSegmentationNode* node = this->GetStoredNode();
  vtkSegmentation* segmentation = node ? node->GetSegmentation() : nullptr;
  // Without a stored node or segmentation this is false, so labelmap formats are offered first
  // then.
  const bool surfaceSource =
    segmentation && segmentation->GetSourceRepresentationName() != BinaryLabelmap;
  // The surface format goes to the head of the list or to its end, so the first entry and the
  // default extension below agree with the source representation and saving needs no conversion by
  // default.
  if (surfaceSource)
  {
    this->SupportedWriteFileTypes->InsertNextValue("Segmentation (.seg.vtm)");
  }
  for (const char* format :
       { "Segmentation (.seg.nrrd)", "Segmentation (.seg.nhdr)", "Segmentation (.nrrd)" })
  {
    this->SupportedWriteFileTypes->InsertNextValue(format);
  }
  if (!surfaceSource)
  {
    this->SupportedWriteFileTypes->InsertNextValue("Segmentation (.seg.vtm)");
  }
  this->SetDefaultWriteFileExtension(surfaceSource ? "seg.vtm" : "seg.nrrd");
}

//----------------------------------------------------------------------------
class vtkKivoSegmentationStorageNode::vtkInternals
{
public:
  /// Reads a labelmap file into the segmentation; false with the reason in \a error.
  static bool ReadLabelmap(const std::string& fileName, bool nifti, vtkSegmentation* segmentation,
                           std::string& error);
  // Builds one segment per block. As with ReadLabelmap, a failure can leave the segmentation
  // partly filled, so the caller has to discard it.
  static bool ReadSurfaces(const std::string& fileName, vtkSegmentation* segmentation,
                           std::string& error);
  // Needs a binary labelmap in each segment. It packs the layers into one interleaved image,
  // shrunk to the labelled voxels when crop is set, and puts the metadata into the header.
  static bool WriteLabelmap(const std::string& fileName, vtkSegmentation* segmentation, bool crop,
                            bool compress, std::string& error);
  // Stores each segment's closed surface as a block, with the metadata as strings in the block's
  // field data.
  static bool WriteSurfaces(const std::string& fileName, vtkSegmentation* segmentation,
                            std::string& error);
};

//----------------------------------------------------------------------------
int vtkKivoSegmentationStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoSegmentationNode::SafeDownCast(refNode);
  if (!node)
  {
    this->ReportError("ReadData: not a segmentation node");
    return 0;
  }
  const std::string fileName = this->GetFullNameFromFileName();
  const std::string lowercase = Lowercase(fileName);
  const std::string prefix =
    vtkKivoTr("vtkKivoSegmentationStorageNode", "Cannot read segmentation file ") + fileName + ": ";
  // A fresh object is filled, so a file that fails halfway leaves the node's present segmentation
  // as it was.
  vtkNew<vtkSegmentation> segmentation;
  std::string error;
  bool read = false;
  // The endings are compared in lower case, and the short ones cover the long ones: ".seg.nrrd"
  // also ends with ".nrrd". The full name in its original case is what goes to the reader.
  if (EndsWith(lowercase, ".vtm"))
  {
    read = vtkInternals::ReadSurfaces(fileName, segmentation, error);
  }
  else if (EndsWith(lowercase, ".nrrd") || EndsWith(lowercase, ".nhdr"))
  {
    read = vtkInternals::ReadLabelmap(fileName, false, segmentation, error);
  }
  else if (EndsWith(lowercase, ".nii") || EndsWith(lowercase, ".nii.gz") ||
           EndsWith(lowercase, ".hdr"))
  {
    read = vtkInternals::ReadLabelmap(fileName, true, segmentation, error);
  }
  else
  {
    error = vtkKivoTr("vtkKivoSegmentationStorageNode", "unsupported file type");
  }
  if (!read)
  {
    this->ReportError(prefix + error);
    return 0;
  }
  node->SetAndObserveSegmentation(segmentation);
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoSegmentationStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* node = vtkKivoSegmentationNode::SafeDownCast(refNode);
  vtkSegmentation* segmentation = node ? node->GetSegmentation() : nullptr;
  if (!segmentation)
  {
    this->ReportError("WriteData: not a segmentation node");
    return 0;
  }
  const std::string fileName = this->GetFullNameFromFileName();
  const std::string lowercase = Lowercase(fileName);
  const std::string prefix =
    vtkKivoTr("vtkKivoSegmentationStorageNode", "Cannot write segmentation file ") + fileName +
    ": ";
  const bool surfaces = EndsWith(lowercase, ".vtm");
  // Checked before any conversion, which may take long. The NIfTI endings that reading accepts are
  // refused here.
  if (!surfaces && !EndsWith(lowercase, ".nrrd") && !EndsWith(lowercase, ".nhdr"))
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoSegmentationStorageNode",
                                         "the file name has no extension of a segmentation "
                                         "format that can be written"));
    return 0;
  }
  // The file's kind of representation, made on a copy when the source is the other kind.
  const char* needed = surfaces ? ClosedSurface : BinaryLabelmap;
  vtkSmartPointer<vtkSegmentation> written = segmentation;
  if (segmentation->GetSourceRepresentationName() != needed)
  {
    // A conversion on the node's own segmentation would leave it with an additional representation
    // just because it was saved. The copy takes it instead and goes away with the smart pointer.
    written = vtkSmartPointer<vtkSegmentation>::New();
    written->DeepCopy(segmentation);
    if (!written->CreateRepresentation(needed))
    {
      this->ReportError(
        prefix +
        vtkKivoTr("vtkKivoSegmentationStorageNode", "the segments cannot be converted to ") +
        needed);
      return 0;
    }
  }
  std::string error;
  const bool ok = surfaces
                    ? vtkInternals::WriteSurfaces(fileName, written, error)
                    : vtkInternals::WriteLabelmap(fileName, written, this->CropToMinimumExtent,
                                                  this->UseCompression != 0, error);
  if (!ok)
  {
    this->ReportError(prefix + error);
    return 0;
  }
  return 1;
}

//----------------------------------------------------------------------------
bool vtkKivoSegmentationStorageNode::vtkInternals::ReadLabelmap(const std::string& fileName,
                                                                bool nifti,
                                                                vtkSegmentation* segmentation,
                                                                std::string& error)
{
  itk::ImageIOBase::Pointer io;
  if (nifti)
  {
    io = itk::NiftiImageIO::New();
  }
  else
  {
    io = itk::NrrdImageIO::New();
  }
  try
  {
    // From here to the end of the block the header alone is read; the voxels follow after all
    // sizes have been checked. ITK reports failures by exceptions, which are turned into the error
    // text so that they do not leave this function.
    if (!io->CanReadFile(fileName.c_str()))
    {
      error = "the file cannot be read as an image";
      return false;
    }
    io->SetFileName(fileName);
    io->ReadImageInformation();
  }
  catch (const itk::ExceptionObject& exception)
  {
    error = exception.GetDescription();
    return false;
  }

  // Geometry and size, checked before anything is allocated.
  const unsigned int dimensions = io->GetNumberOfDimensions();
  if (dimensions < 2 || dimensions > 4)
  {
    error = "the image has " + std::to_string(dimensions) + " dimensions";
    return false;
  }
  int size[3] = { 1, 1, 1 };
  double spacing[3] = { 1.0, 1.0, 1.0 };
  double origin[3] = { 0.0, 0.0, 0.0 };
  double direction[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } };
  vtkIdType voxels = 1;
  for (unsigned int axis = 0; axis < std::min(dimensions, 3u); ++axis)
  {
    const itk::SizeValueType length = io->GetDimensions(axis);
    // Half of the int range, together with the limit of a quarter on the offset further down,
    // keeps shifted extents within int: at most 1073741822 + 536870911 = 1610612733, below
    // 2147483647.
    if (length < 1 || length > static_cast<itk::SizeValueType>(VTK_INT_MAX / 2))
    {
      error = "the size of image axis " + std::to_string(axis) + " is invalid";
      return false;
    }
    size[axis] = static_cast<int>(length);
    // Division instead of multiplication, so the test itself cannot overflow. The running product
    // is multiplied only after it passed.
    if (voxels > std::numeric_limits<vtkIdType>::max() / size[axis])
    {
      error = "the image is too large";
      return false;
    }
    voxels *= size[axis];
    spacing[axis] = io->GetSpacing(axis);
    origin[axis] = io->GetOrigin(axis);
    std::vector<double> d = io->GetDirection(axis);
    for (unsigned int row = 0; row < 3; ++row)
    {
      // The vector has one element per image dimension. For a plane the missing third row becomes
      // 0 for both of its axes, and of a four-dimensional image the first three rows are used.
      direction[row][axis] = row < d.size() ? d[row] : (row == axis ? 1.0 : 0.0);
    }
  }
  if (dimensions == 2)
  {
    // The third axis of a plane: the normal of its first two.
    double i[3] = { direction[0][0], direction[1][0], direction[2][0] };
    double j[3] = { direction[0][1], direction[1][1], direction[2][1] };
    double k[3];
    // The cross product keeps the axes right-handed: (1, 0, 0) and (0, 1, 0) give (0, 0, 1), while
    // a flipped second axis (0, -1, 0) gives (0, 0, -1).
    vtkMath::Cross(i, j, k);
    for (int row = 0; row < 3; ++row)
    {
      direction[row][2] = k[row];
    }
  }
  // In images of two or three dimensions the components of a voxel are the layers.
  int layers = static_cast<int>(io->GetNumberOfComponents());
  if (dimensions == 4)
  {
    // A fourth axis lists the layers, one component per voxel then.
    if (layers != 1 || io->GetDimensions(3) < 1 ||
        io->GetDimensions(3) > static_cast<itk::SizeValueType>(VTK_INT_MAX))
    {
      error = "the fourth image axis is not a list of layers";
      return false;
    }
    layers = static_cast<int>(io->GetDimensions(3));
  }
  // Guards the element count voxels * layers, which the buffer and the copy loops rely on.
  if (layers < 1 || voxels > std::numeric_limits<vtkIdType>::max() / layers)
  {
    error = "the image is too large";
    return false;
  }
  const int scalarType = [&]()
  {
    // Maps the file's voxel type to a VTK type of the same kind. CHAR becomes VTK_SIGNED_CHAR
    // because the sign of plain char depends on the platform. Types without a case yield VTK_VOID
    // and are refused below.
    switch (io->GetComponentType())
    {
      case itk::IOComponentEnum::UCHAR:
        return VTK_UNSIGNED_CHAR;
      case itk::IOComponentEnum::CHAR:
        return VTK_SIGNED_CHAR;
      case itk::IOComponentEnum::USHORT:
        return VTK_UNSIGNED_SHORT;
      case itk::IOComponentEnum::SHORT:
        return VTK_SHORT;
      case itk::IOComponentEnum::UINT:
        return VTK_UNSIGNED_INT;
      case itk::IOComponentEnum::INT:
        return VTK_INT;
      case itk::IOComponentEnum::LONG:
        return VTK_LONG;
      case itk::IOComponentEnum::ULONG:
        return VTK_UNSIGNED_LONG;
      case itk::IOComponentEnum::LONGLONG:
        return VTK_LONG_LONG;
      case itk::IOComponentEnum::ULONGLONG:
        return VTK_UNSIGNED_LONG_LONG;
      case itk::IOComponentEnum::FLOAT:
        return VTK_FLOAT;
      case itk::IOComponentEnum::DOUBLE:
        return VTK_DOUBLE;
      default:
        return VTK_VOID;
    }
  }();
  if (scalarType == VTK_VOID)
  {
    error = "unsupported voxel type";
    return false;
  }

  // Segment metadata, each value checked against the image.
  itk::MetaDataDictionary& dictionary = io->GetMetaDataDictionary();
  // Returns false and leaves the text as it was when the key is missing or does not hold a string.
  // Defaults of an entry therefore survive an absent field, and text must not be used after a
  // false result.
  auto value = [&dictionary](const std::string& key, std::string& text)
  { return itk::ExposeMetaData<std::string>(dictionary, key, text); };
  std::vector<SegmentEntry> entries;
  std::string text;
  // A segmentation file, also one without segments, has the segmentation's own fields.
  const bool segmentationFile =
    !nifti && (value("Segment0_ID", text) || value("Segmentation_SourceRepresentation", text));
  if (segmentationFile)
  {
    for (int index = 0;; ++index)
    {
      const std::string key = "Segment" + std::to_string(index) + "_";
      SegmentEntry entry;
      // The segments must be numbered from 0 without gaps, as the first missing ID ends the list:
      // with Segment0 and Segment2 just the first is read.
      if (!value(key + "ID", entry.Id))
      {
        break;
      }
      if (entry.Id.empty())
      {
        error = "empty segment ID in " + key + "ID";
        return false;
      }
      value(key + "Name", entry.Name);
      // A missing colour keeps the default grey, but one that is present and malformed rejects the
      // file. The fields below follow the same pattern.
      if (value(key + "Color", text) && !ParseNumbers(text, 3, entry.Color))
      {
        error = "invalid value of " + key + "Color";
        return false;
      }
      int flag = 0;
      if (value(key + "NameAutoGenerated", text))
      {
        if (!ParseNumbers(text, 1, &flag))
        {
          error = "invalid value of " + key + "NameAutoGenerated";
          return false;
        }
        entry.NameAutoGenerated = flag != 0;
      }
      if (value(key + "ColorAutoGenerated", text))
      {
        if (!ParseNumbers(text, 1, &flag))
        {
          error = "invalid value of " + key + "ColorAutoGenerated";
          return false;
        }
        entry.ColorAutoGenerated = flag != 0;
      }
      // The index later selects a component of the buffer and an element of layerImages, so it has
      // to lie from 0 to layers - 1.
      if (value(key + "Layer", text) &&
          (!ParseNumbers(text, 1, &entry.Layer) || entry.Layer < 0 || entry.Layer >= layers))
      {
        error = key + "Layer names no layer of the file (" + text + ", the file has " +
                std::to_string(layers) + ")";
        return false;
      }
      // Label values start at 1; 0 is the background, as in plain label maps below.
      if (value(key + "LabelValue", text) &&
          (!ParseNumbers(text, 1, &entry.LabelValue) || entry.LabelValue < 1))
      {
        error = "invalid value of " + key + "LabelValue: " + text;
        return false;
      }
      if (value(key + "Extent", text))
      {
        if (!ParseNumbers(text, 6, entry.Extent))
        {
          error = "invalid value of " + key + "Extent";
          return false;
        }
        // An empty extent is accepted whatever its numbers are, since no voxel will be copied for
        // it. Any other must lie inside the image because CopyFromFile reads without a range
        // check.
        if (!IsEmptyExtent(entry.Extent))
        {
          for (int axis = 0; axis < 3; ++axis)
          {
            if (entry.Extent[2 * axis] < 0 || entry.Extent[2 * axis + 1] >= size[axis])
            {
              error = key + "Extent lies outside the image";
              return false;
            }
          }
        }
      }
      else
      {
        // Without a stored extent the segment may have voxels anywhere, so the whole image is
        // taken.
        const int whole[6] = { 0, size[0] - 1, 0, size[1] - 1, 0, size[2] - 1 };
        std::copy(whole, whole + 6, entry.Extent);
      }
      if (value(key + "Tags", text))
      {
        for (const std::string& tag : Split(text, '|'))
        {
          // Colons inside keys and values are escaped, so the first one divides the two. The
          // halves are unescaped after the cut.
          size_t colon = tag.find(':');
          if (colon == std::string::npos)
          {
            error = "invalid value of " + key + "Tags";
            return false;
          }
          entry.Tags[Unescape(tag.substr(0, colon))] = Unescape(tag.substr(colon + 1));
        }
      }
      entries.push_back(entry);
    }
  }
  // Grid index of the file's first voxel. A file voxel i along an axis gets index i + offset in
  // the layer, so with an offset of 5 the file's 0 to 9 become 5 to 14.
  int offset[3] = { 0, 0, 0 };
  if (segmentationFile && value("Segmentation_ReferenceImageExtentOffset", text) &&
      (!ParseNumbers(text, 3, offset) ||
       std::any_of(offset, offset + 3,
                   [](int o) { return o < -VTK_INT_MAX / 4 || o > VTK_INT_MAX / 4; })))
  {
    error = "invalid value of Segmentation_ReferenceImageExtentOffset";
    return false;
  }

  // The voxels.
  vtkSmartPointer<vtkDataArray> buffer;
  // CreateDataArray returns an object the caller owns; TakeReference adopts that reference, where
  // a plain assignment would add another and leak the array.
  buffer.TakeReference(vtkDataArray::CreateDataArray(scalarType));
  buffer->SetNumberOfComponents(layers);
  if (!Resize(buffer, voxels))
  {
    error = "not enough memory for the image";
    return false;
  }
  const size_t bytes = static_cast<size_t>(voxels) * layers * buffer->GetDataTypeSize();
  try
  {
    // Read gets a bare pointer and writes as many bytes as the image reader counts, so that count
    // has to equal the allocation exactly.
    if (static_cast<size_t>(io->GetImageSizeInBytes()) != bytes)
    {
      error = "the image size does not match its voxel type";
      return false;
    }
    itk::ImageIORegion region(dimensions);
    for (unsigned int axis = 0; axis < dimensions; ++axis)
    {
      region.SetIndex(axis, 0);
      // The region spans all dimensions of the file, including the fourth one that lists the
      // layers, so one call reads them all.
      region.SetSize(axis, io->GetDimensions(axis));
    }
    io->SetIORegion(region);
    io->Read(buffer->GetVoidPointer(0));
  }
  catch (const itk::ExceptionObject& exception)
  {
    error = exception.GetDescription();
    return false;
  }
  // With a single layer both arrangements are the same and the copy is skipped. Otherwise two full
  // buffers exist until the assignment at the end of the block.
  if (dimensions == 4 && layers > 1)
  {
    // Layer-major to interleaved, so both forms are read alike below.
    vtkSmartPointer<vtkDataArray> interleaved;
    interleaved.TakeReference(vtkDataArray::CreateDataArray(scalarType));
    interleaved->SetNumberOfComponents(layers);
    if (!Resize(interleaved, voxels))
    {
      error = "not enough memory for the image";
      return false;
    }
    const int size0 = buffer->GetDataTypeSize();
    auto* from = static_cast<unsigned char*>(buffer->GetVoidPointer(0));
    auto* to = static_cast<unsigned char*>(interleaved->GetVoidPointer(0));
    for (int layer = 0; layer < layers; ++layer)
    {
      for (vtkIdType n = 0; n < voxels; ++n)
      {
        // Works on bytes, so no dispatch over the voxel type is needed. With 10 voxels and 3
        // layers, voxel 4 of layer 2 moves from element 2 * 10 + 4 = 24 to element 4 * 3 + 2 = 14.
        std::copy(from + (layer * voxels + n) * size0, from + (layer * voxels + n + 1) * size0,
                  to + (n * layers + layer) * size0);
      }
    }
    buffer = interleaved;
  }

  // Image-to-world of the file's voxels in RAS; the grid's index origin is moved back by the
  // offset, so layers keep the extents they had.
  vtkNew<vtkMatrix4x4> imageToWorld;
  for (int row = 0; row < 3; ++row)
  {
    // Along an axis with identity direction, spacing 2, file origin 10 and offset 5, the x element
    // is -2 and the position becomes -10 + 2 * 5 = 0. Index 5 then lies at 0 - 2 * 5 = -10, which
    // is the file's origin in RAS.
    double position = LpsRas[row] * origin[row];
    for (int column = 0; column < 3; ++column)
    {
      const double element = LpsRas[row] * direction[row][column] * spacing[column];
      imageToWorld->SetElement(row, column, element);
      position -= element * offset[column];
    }
    imageToWorld->SetElement(row, 3, position);
  }

  // Voxel type of the layers in memory. It differs from the file's type in just one case, a plain
  // label map of floating point values.
  int layerScalarType = scalarType;
  if (!segmentationFile)
  {
    // A plain label map: one value per voxel, whole values only, one segment per value.
    if (layers != 1)
    {
      error = vtkKivoTr("vtkKivoSegmentationStorageNode",
                        "not a label map: it has several components per voxel");
      return false;
    }
    // The set removes duplicates and sorts, so the segments are created in ascending order of
    // their values.
    std::set<double> labels;
    const vtkIdType count = voxels * layers;
    for (vtkIdType n = 0; n < count; ++n)
    {
      const double label = buffer->GetComponent(n / layers, static_cast<int>(n % layers));
      // NaN fails the first comparison because it is unequal to everything, and infinity fails the
      // second. Values that pass fit into int, so the casts to a label value below are exact.
      if (label != std::floor(label) || std::abs(label) > VTK_INT_MAX)
      {
        error = vtkKivoTr("vtkKivoSegmentationStorageNode",
                          "not a label map: it holds values that are not whole numbers");
        return false;
      }
      if (label > 0)
      {
        labels.insert(label);
      }
      else if (label < 0)
      {
        error =
          vtkKivoTr("vtkKivoSegmentationStorageNode", "not a label map: it holds negative values");
        return false;
      }
    }
    if (scalarType == VTK_FLOAT || scalarType == VTK_DOUBLE)
    {
      // The values were just shown to be whole and within int, so the layer can hold integer
      // labels without loss.
      layerScalarType = VTK_INT;
    }
    for (double label : labels)
    {
      // Layer keeps its default 0, so all segments of a plain label map share its one image. A
      // value of 3 gives a segment with the ID and name "Label_3".
      SegmentEntry entry;
      entry.LabelValue = static_cast<int>(label);
      entry.Id = entry.Name = "Label_" + std::to_string(entry.LabelValue);
      ColorOfLabel(entry.LabelValue, entry.Color);
      entry.ColorAutoGenerated = true;
      const int whole[6] = { 0, size[0] - 1, 0, size[1] - 1, 0, size[2] - 1 };
      std::copy(whole, whole + 6, entry.Extent);
      entries.push_back(entry);
    }
  }

  // One image per layer, its extent the union of its segments' extents.
  std::vector<vtkSmartPointer<vtkOrientedImageData>> layerImages(layers);
  for (int layer = 0; layer < layers; ++layer)
  {
    int extent[6] = { 0, -1, 0, -1, 0, -1 };
    bool used = false;
    for (const SegmentEntry& entry : entries)
    {
      if (entry.Layer == layer)
      {
        UniteExtent(extent, entry.Extent);
        used = true;
      }
    }
    // A layer no segment refers to keeps a null image and its voxels are dropped. The entries'
    // layer indices are the ones tested here, so the images used for the segments further down are
    // not null.
    if (!used)
    {
      continue;
    }
    auto image = vtkSmartPointer<vtkOrientedImageData>::New();
    image->SetImageToWorldMatrix(imageToWorld);
    if (IsEmptyExtent(extent))
    {
      // The image has no voxels but still carries the geometry and the voxel type. The cast is
      // needed because SetExtent takes a pointer to non-const values.
      const int empty[6] = { 0, -1, 0, -1, 0, -1 };
      image->SetExtent(const_cast<int*>(empty));
      image->AllocateScalars(layerScalarType, 1);
    }
    else
    {
      int shifted[6];
      for (int i = 0; i < 6; ++i)
      {
        // Extents hold two values per axis, so i / 2 is the axis: elements 0 and 1 take offset[0],
        // 2 and 3 take offset[1], 4 and 5 take offset[2].
        shifted[i] = extent[i] + offset[i / 2];
      }
      image->SetExtent(shifted);
      image->AllocateScalars(layerScalarType, 1);
      void* out = image->GetScalarPointer();
      void* in = buffer->GetVoidPointer(0);
      if (!out)
      {
        error = "not enough memory for the image";
        return false;
      }
      // The macro supplies a case for each VTK scalar type and names the input type VTK_TT. The
      // inner switch picks the output type; two branches are enough because the layer has either
      // the file's type or VTK_INT.
      switch (scalarType)
      {
        vtkTemplateMacro(switch (layerScalarType) {
          case VTK_INT:
            CopyFromFile(static_cast<VTK_TT*>(in), size, layers, layer, offset, image,
                         static_cast<int*>(out));
            break;
          default:
            CopyFromFile(static_cast<VTK_TT*>(in), size, layers, layer, offset, image,
                         static_cast<VTK_TT*>(out));
        });
      }
    }
    layerImages[layer] = image;
  }

  // Segments, then the parameters: a reference geometry set first would resample layers that
  // differ from it by rounding.
  for (const SegmentEntry& entry : entries)
  {
    vtkNew<vtkSegment> segment;
    segment->SetName(entry.Name.c_str());
    segment->SetColor(const_cast<double*>(entry.Color));
    segment->SetNameAutoGenerated(entry.NameAutoGenerated);
    segment->SetColorAutoGenerated(entry.ColorAutoGenerated);
    segment->SetLabelValue(entry.LabelValue);
    for (const auto& tag : entry.Tags)
    {
      segment->SetTag(tag.first, tag.second);
    }
    // Segments of one layer receive the same image object, which is how they stay a shared layer
    // in the segmentation.
    segment->AddRepresentation(BinaryLabelmap, layerImages[entry.Layer]);
    if (!segmentation->AddSegment(segment, entry.Id))
    {
      error = "segment " + entry.Id + " cannot be added";
      return false;
    }
  }
  // The parameters precede the representations made below, so those conversions run with the
  // stored settings.
  if (segmentationFile && value("Segmentation_ConversionParameters", text))
  {
    SetConversionParameters(segmentation, text);
  }
  if (segmentationFile && value("Segmentation_ContainedRepresentationNames", text))
  {
    for (const std::string& name : Split(text, '|'))
    {
      if (!name.empty() && name != BinaryLabelmap)
      {
        // Other representations are not in the file and are computed again. The result is not
        // examined, so one that cannot be made does not fail the read.
        segmentation->CreateRepresentation(Unescape(name));
      }
    }
  }
  return true;
}

//----------------------------------------------------------------------------
bool vtkKivoSegmentationStorageNode::vtkInternals::WriteLabelmap(const std::string& fileName,
                                                                 vtkSegmentation* segmentation,
                                                                 bool crop, bool compress,
                                                                 std::string& error)
{
  // Layers in order, all on the first layer's grid.
  const int layerCount = segmentation->GetNumberOfLayers(BinaryLabelmap);
  std::vector<vtkSmartPointer<vtkOrientedImageData>> layers;
  // Keyed by the segmentation's own data objects, even for layers replaced by a resampled copy,
  // because the segments still point to the originals when their layer number is looked up.
  std::map<vtkDataObject*, int> layerIndex;
  for (int layer = 0; layer < layerCount; ++layer)
  {
    vtkDataObject* data = segmentation->GetLayerDataObject(layer, BinaryLabelmap);
    auto* image = vtkOrientedImageData::SafeDownCast(data);
    if (!image)
    {
      error = "a segment has no binary labelmap";
      return false;
    }
    layerIndex[data] = layer;
    // The file has one geometry for all components, so a layer on another grid has to be
    // resampled. An empty one is taken as it is, since it adds no voxels.
    if (!layers.empty() && !vtkOrientedImageDataResample::DoGeometriesMatch(image, layers[0]) &&
        !image->IsEmpty())
    {
      auto resampled = vtkSmartPointer<vtkOrientedImageData>::New();
      vtkNew<vtkOrientedImageData> reference;
      // The shallow copy allows a change of the extent without touching the first layer, which is
      // written itself.
      reference->ShallowCopy(layers[0]);
      const int empty[6] = { 0, -1, 0, -1, 0, -1 };
      reference->SetExtent(const_cast<int*>(empty));
      if (!vtkOrientedImageDataResample::ResampleOrientedImageToReferenceOrientedImage(
            image, reference, resampled, false, true))
      {
        error = "a layer cannot be resampled onto the first layer's grid";
        return false;
      }
      layers.push_back(resampled);
    }
    else
    {
      layers.push_back(image);
    }
  }

  // The written box: union of the layers' extents, or of the segments' voxels when cropping.
  std::vector<std::string> ids = segmentation->GetSegmentIDs();
  // Extents by segment ID in grid indices, before the offset is subtracted for the header.
  std::map<std::string, std::array<int, 6>> segmentExtents;
  int box[6] = { 0, -1, 0, -1, 0, -1 };
  for (const std::string& id : ids)
  {
    vtkSegment* segment = segmentation->GetSegment(id);
    vtkOrientedImageData* layer = layers[layerIndex[segment->GetRepresentation(BinaryLabelmap)]];
    std::array<int, 6> extent;
    // Without cropping a segment gets the full extent of its layer, so segments that share a layer
    // have equal extents.
    layer->GetExtent(extent.data());
    if (crop)
    {
      // Voxels of this segment only.
      extent = { 0, -1, 0, -1, 0, -1 };
      if (!layer->IsEmpty())
      {
        int* e = layer->GetExtent();
        vtkDataArray* values = layer->GetPointData()->GetScalars();
        const double label = segment->GetLabelValue();
        vtkIdType n = 0;
        for (int k = e[4]; k <= e[5]; ++k)
          for (int j = e[2]; j <= e[3]; ++j)
            for (int i = e[0]; i <= e[1]; ++i, ++n)
            {
              // A layer can hold several segments, so the label value decides which voxels count.
              // Each match is united as a box of one voxel. A segment without voxels keeps an
              // empty extent and does not widen the written box.
              if (values->GetComponent(n, 0) == label)
              {
                const int voxel[6] = { i, i, j, j, k, k };
                UniteExtent(extent.data(), voxel);
              }
            }
      }
    }
    segmentExtents[id] = extent;
    UniteExtent(box, extent.data());
  }
  // With no segments or no voxels the size would come out as 0 along the axes, so one background
  // voxel is written to keep the image valid. The segments' own extents stay empty.
  if (IsEmptyExtent(box))
  {
    const int single[6] = { 0, 0, 0, 0, 0, 0 };
    std::copy(single, single + 6, box);
  }
  // A box from 5 to 14 along x gives an offset of 5 and a size of 14 - 5 + 1 = 10.
  const int offset[3] = { box[0], box[2], box[4] };
  const int size[3] = { box[1] - box[0] + 1, box[3] - box[2] + 1, box[5] - box[4] + 1 };
  // Even without layers the image needs one component, which then holds the single zero voxel.
  const int components = std::max(1, static_cast<int>(layers.size()));

  // One voxel type for all layers.
  int scalarType = layers.empty() ? VTK_UNSIGNED_CHAR : layers[0]->GetScalarType();
  for (vtkOrientedImageData* layer : layers)
  {
    if (layer->GetScalarType() != scalarType)
    {
      // One differing layer is enough to end up with VTK_INT: for the types unsigned char, short,
      // unsigned char the second layer switches to it, and the third differs from it and sets it
      // again.
      scalarType = VTK_INT;
    }
  }
  vtkSmartPointer<vtkDataArray> buffer;
  buffer.TakeReference(vtkDataArray::CreateDataArray(scalarType));
  buffer->SetNumberOfComponents(components);
  const vtkIdType voxels = static_cast<vtkIdType>(size[0]) * size[1] * size[2];
  if (!Resize(buffer, voxels))
  {
    error = "not enough memory for the image";
    return false;
  }
  // The box can be larger than a layer, and voxels the layer does not cover must read as
  // background. Zero bytes mean the value 0 in each of the numeric types.
  std::fill_n(static_cast<unsigned char*>(buffer->GetVoidPointer(0)),
              static_cast<size_t>(voxels) * components * buffer->GetDataTypeSize(), 0);
  for (size_t l = 0; l < layers.size(); ++l)
  {
    vtkOrientedImageData* layer = layers[l];
    if (layer->IsEmpty())
    {
      continue;
    }
    int* e = layer->GetExtent();
    vtkDataArray* values = layer->GetPointData()->GetScalars();
    vtkIdType n = 0;
    for (int k = e[4]; k <= e[5]; ++k)
      for (int j = e[2]; j <= e[3]; ++j)
        for (int i = e[0]; i <= e[1]; ++i, ++n)
        {
          // Cropping can make the box smaller than the layer. The skipped voxels still advance n
          // through the loop header, which keeps it in step with the layer's scalars.
          if (i < box[0] || i > box[1] || j < box[2] || j > box[3] || k < box[4] || k > box[5])
          {
            continue;
          }
          // Voxel number within the box: with an offset of 5 and a size of 10 along x, i = 7 in
          // the third row of the first slice gives (0 + 2) * 10 + 2 = 22.
          const vtkIdType target =
            (static_cast<vtkIdType>(k - offset[2]) * size[1] + (j - offset[1])) * size[0] +
            (i - offset[0]);
          // The layer number is the component, the same number that is stored as the segment's
          // Layer field.
          buffer->SetComponent(target, static_cast<int>(l), values->GetComponent(n, 0));
        }
  }

  // Header fields: the segments' first, so that "Segment0_ID" comes early in the file.
  itk::MetaDataDictionary dictionary;
  auto put = [&dictionary](const std::string& key, const std::string& text)
  { itk::EncapsulateMetaData<std::string>(dictionary, key, text); };
  for (size_t index = 0; index < ids.size(); ++index)
  {
    vtkSegment* segment = segmentation->GetSegment(ids[index]);
    const std::string key = "Segment" + std::to_string(index) + "_";
    // ReadLabelmap stops at the first number without an ID, so this field is written for each
    // segment without exception.
    put(key + "ID", ids[index]);
    put(key + "Name", segment->GetName() ? segment->GetName() : "");
    double* color = segment->GetColor();
    put(key + "Color", vtkKivoXMLAttributes::FormatDouble(color[0]) + " " +
                         vtkKivoXMLAttributes::FormatDouble(color[1]) + " " +
                         vtkKivoXMLAttributes::FormatDouble(color[2]));
    put(key + "ColorAutoGenerated", segment->GetColorAutoGenerated() ? "1" : "0");
    put(key + "NameAutoGenerated", segment->GetNameAutoGenerated() ? "1" : "0");
    put(key + "Layer", std::to_string(layerIndex[segment->GetRepresentation(BinaryLabelmap)]));
    put(key + "LabelValue", std::to_string(segment->GetLabelValue()));
    std::array<int, 6> extent = segmentExtents[ids[index]];
    // Moves the extent to the file's indices, so 7 to 9 with an offset of 5 is stored as 2 to 4.
    // An empty extent keeps its numbers, which the reader accepts in any form.
    if (!IsEmptyExtent(extent.data()))
    {
      for (int i = 0; i < 6; ++i)
      {
        extent[i] -= offset[i / 2];
      }
    }
    put(key + "Extent", FormatNumbers(extent.data(), 6));
    put(key + "Tags", Tags(segment));
  }
  std::vector<std::string> contained;
  segmentation->GetContainedRepresentationNames(contained);
  std::string containedText;
  for (const std::string& name : contained)
  {
    containedText += Escape(name) + "|";
  }
  // The labelmap is named as source even when the voxels were converted from another
  // representation. The field also marks a file without segments as a segmentation for
  // ReadLabelmap.
  put("Segmentation_SourceRepresentation", BinaryLabelmap);
  put("Segmentation_ContainedRepresentationNames", containedText);
  put("Segmentation_ReferenceImageExtentOffset", FormatNumbers(offset, 3));
  put("Segmentation_ConversionParameters", ConversionParameters(segmentation));

  // Geometry: the grid's voxel at the offset is the file's first voxel; RAS to LPS.
  vtkNew<vtkMatrix4x4> imageToWorld;
  // Without layers the matrix remains the identity that vtkMatrix4x4 starts with.
  if (!layers.empty())
  {
    layers[0]->GetImageToWorldMatrix(imageToWorld);
  }
  itk::IOComponentEnum itkType;
  // Counterpart of the type mapping in ReadLabelmap. Both VTK_CHAR and VTK_SIGNED_CHAR map to
  // CHAR, and a type without a case ends the write before the file is opened.
  switch (scalarType)
  {
    case VTK_UNSIGNED_CHAR:
      itkType = itk::IOComponentEnum::UCHAR;
      break;
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
      itkType = itk::IOComponentEnum::CHAR;
      break;
    case VTK_UNSIGNED_SHORT:
      itkType = itk::IOComponentEnum::USHORT;
      break;
    case VTK_SHORT:
      itkType = itk::IOComponentEnum::SHORT;
      break;
    case VTK_UNSIGNED_INT:
      itkType = itk::IOComponentEnum::UINT;
      break;
    case VTK_INT:
      itkType = itk::IOComponentEnum::INT;
      break;
    case VTK_FLOAT:
      itkType = itk::IOComponentEnum::FLOAT;
      break;
    case VTK_DOUBLE:
      itkType = itk::IOComponentEnum::DOUBLE;
      break;
    default:
      error = "the voxel type cannot be written";
      return false;
  }
  try
  {
    itk::NrrdImageIO::Pointer io = itk::NrrdImageIO::New();
    io->SetNumberOfDimensions(3);
    itk::ImageIORegion region(3);
    for (unsigned int axis = 0; axis < 3; ++axis)
    {
      double column[3] = { imageToWorld->GetElement(0, axis), imageToWorld->GetElement(1, axis),
                           imageToWorld->GetElement(2, axis) };
      // A matrix column is the axis direction times the spacing, so its length is the spacing. A
      // column (-2, 0, 0) gives spacing 2 and, after the change to LPS, the direction (1, 0, 0).
      const double spacing = vtkMath::Norm(column);
      io->SetDimensions(axis, static_cast<itk::SizeValueType>(size[axis]));
      io->SetSpacing(axis, spacing);
      // Here axis stands for a row of world coordinates, while for the spacing and direction it is
      // a column of the matrix. The sum is the position of the voxel at the offset: with
      // translation 0, element -2 and offset 5 it is -10, stored as 10 in LPS, which ReadLabelmap
      // turns back into a translation of 0.
      double origin = imageToWorld->GetElement(axis, 3);
      for (int c = 0; c < 3; ++c)
      {
        origin += imageToWorld->GetElement(axis, c) * offset[c];
      }
      io->SetOrigin(axis, LpsRas[axis] * origin);
      std::vector<double> direction(3);
      for (unsigned int row = 0; row < 3; ++row)
      {
        direction[row] = LpsRas[row] * imageToWorld->GetElement(row, axis) / spacing;
      }
      io->SetDirection(axis, direction);
      region.SetIndex(axis, 0);
      region.SetSize(axis, static_cast<itk::SizeValueType>(size[axis]));
    }
    io->SetComponentType(itkType);
    io->SetNumberOfComponents(static_cast<unsigned int>(components));
    // With several layers the components are declared as a vector, which brings them back as the
    // component count when the file is read.
    io->SetPixelType(components > 1 ? itk::IOPixelEnum::VECTOR : itk::IOPixelEnum::SCALAR);
    io->SetUseCompression(compress);
    // Dictionary, region and file name have to be set before Write, which puts out header and
    // voxels in one go.
    io->SetMetaDataDictionary(dictionary);
    io->SetIORegion(region);
    io->SetFileName(fileName);
    io->Write(buffer->GetVoidPointer(0));
  }
  catch (const itk::ExceptionObject& exception)
  {
    error = exception.GetDescription();
    return false;
  }
  return true;
}

//----------------------------------------------------------------------------
namespace
{
// Stores the value as a string array with a single element; the field data keeps its own
// reference, so the local one may go.
void AddText(vtkFieldData* data, const char* name, const std::string& value)
{
  vtkNew<vtkStringArray> array;
  array->SetName(name);
  array->InsertNextValue(value);
  data->AddArray(array);
}

// Leaves the value untouched and returns false when the field data is null, the array is missing
// or not of strings, or it is empty. Callers use this to keep defaults.
bool GetText(vtkFieldData* data, const char* name, std::string& value)
{
  auto* array = vtkStringArray::SafeDownCast(data ? data->GetAbstractArray(name) : nullptr);
  if (!array || array->GetNumberOfValues() < 1)
  {
    return false;
  }
  value = array->GetValue(0);
  return true;
}
} // namespace

bool vtkKivoSegmentationStorageNode::vtkInternals::WriteSurfaces(const std::string& fileName,
                                                                 vtkSegmentation* segmentation,
                                                                 std::string& error)
{
  vtkNew<vtkMultiBlockDataSet> blocks;
  std::vector<std::string> ids = segmentation->GetSegmentIDs();
  blocks->SetNumberOfBlocks(static_cast<unsigned int>(ids.size()));
  std::vector<std::string> contained;
  segmentation->GetContainedRepresentationNames(contained);
  std::string containedText;
  for (const std::string& name : contained)
  {
    containedText += Escape(name) + "|";
  }
  for (size_t index = 0; index < ids.size(); ++index)
  {
    vtkSegment* segment = segmentation->GetSegment(ids[index]);
    // A separate object with shared geometry, so that setting the field data below does not alter
    // the segment's own surface. A segment without a closed surface is written as an empty one.
    vtkNew<vtkPolyData> surface;
    if (auto* own = vtkPolyData::SafeDownCast(segment->GetRepresentation(ClosedSurface)))
    {
      surface->ShallowCopy(own);
    }
    // The segment's metadata travels in the block's own field data.
    vtkNew<vtkFieldData> fields;
    AddText(fields, "SegmentID", ids[index]);
    AddText(fields, "SegmentName", segment->GetName() ? segment->GetName() : "");
    double* color = segment->GetColor();
    AddText(fields, "SegmentColor",
            vtkKivoXMLAttributes::FormatDouble(color[0]) + " " +
              vtkKivoXMLAttributes::FormatDouble(color[1]) + " " +
              vtkKivoXMLAttributes::FormatDouble(color[2]));
    AddText(fields, "SegmentNameAutoGenerated", segment->GetNameAutoGenerated() ? "1" : "0");
    AddText(fields, "SegmentColorAutoGenerated", segment->GetColorAutoGenerated() ? "1" : "0");
    AddText(fields, "SegmentLabelValue", std::to_string(segment->GetLabelValue()));
    AddText(fields, "SegmentTags", Tags(segment));
    // The settings of the whole segmentation are repeated in each block, as the metadata lives in
    // the blocks alone.
    AddText(fields, "SegmentationConversionParameters", ConversionParameters(segmentation));
    AddText(fields, "SegmentationContainedRepresentationNames", containedText);
    surface->SetFieldData(fields);
    // The block is set before its metadata is requested. The name set there is a label for the
    // block; ReadSurfaces takes the ID from the field data.
    blocks->SetBlock(static_cast<unsigned int>(index), surface);
    blocks->GetMetaData(static_cast<unsigned int>(index))
      ->Set(vtkCompositeDataSet::NAME(), ids[index].c_str());
  }
  vtkNew<vtkXMLMultiBlockDataWriter> writer;
  writer->SetFileName(fileName.c_str());
  writer->SetInputData(blocks);
  if (!writer->Write())
  {
    error = "the surfaces cannot be written";
    return false;
  }
  return true;
}

bool vtkKivoSegmentationStorageNode::vtkInternals::ReadSurfaces(const std::string& fileName,
                                                                vtkSegmentation* segmentation,
                                                                std::string& error)
{
  vtkNew<vtkXMLMultiBlockDataReader> reader;
  if (!reader->CanReadFile(fileName.c_str()))
  {
    error = "not a VTK multi-block file";
    return false;
  }
  // Update returns no status, so the observer records any error event in this flag. It must be
  // attached before Update is called.
  bool failed = false;
  vtkNew<vtkCallbackCommand> onError;
  onError->SetClientData(&failed);
  onError->SetCallback([](vtkObject*, unsigned long, void* clientData, void*)
                       { *static_cast<bool*>(clientData) = true; });
  reader->AddObserver(vtkCommand::ErrorEvent, onError);
  reader->SetFileName(fileName.c_str());
  reader->Update();
  auto* blocks = vtkMultiBlockDataSet::SafeDownCast(reader->GetOutputDataObject(0));
  // An error counts even when some output exists, so a partly read file is not taken for a
  // complete one.
  if (failed || !blocks)
  {
    error = "the multi-block file is damaged";
    return false;
  }
  // Set before the segments are added, since the closed surface is the one representation they
  // bring along.
  segmentation->SetSourceRepresentationName(ClosedSurface);
  std::string parameters;
  for (unsigned int index = 0; index < blocks->GetNumberOfBlocks(); ++index)
  {
    auto* surface = vtkPolyData::SafeDownCast(blocks->GetBlock(index));
    // Each block must be a surface itself; an absent block or a nested group fails the read.
    if (!surface)
    {
      error = "block " + std::to_string(index) + " is not a surface";
      return false;
    }
    vtkFieldData* fields = surface->GetFieldData();
    vtkNew<vtkSegment> segment;
    std::string text;
    std::string id;
    // The ID stays empty when the block has none and is passed on like that. The other fields are
    // optional too and then leave the segment's own values, or a label value of 1.
    GetText(fields, "SegmentID", id);
    if (GetText(fields, "SegmentName", text))
    {
      segment->SetName(text.c_str());
    }
    double color[3];
    if (GetText(fields, "SegmentColor", text))
    {
      if (!ParseNumbers(text, 3, color))
      {
        error = "invalid SegmentColor of block " + std::to_string(index);
        return false;
      }
      segment->SetColor(color);
    }
    // GetText has to come first in the condition: when the field is missing, text still holds the
    // value of an earlier one and must not be compared. Anything but "1" counts as false.
    segment->SetNameAutoGenerated(GetText(fields, "SegmentNameAutoGenerated", text) && text == "1");
    segment->SetColorAutoGenerated(GetText(fields, "SegmentColorAutoGenerated", text) &&
                                   text == "1");
    int label = 1;
    if (GetText(fields, "SegmentLabelValue", text) && (!ParseNumbers(text, 1, &label) || label < 1))
    {
      error = "invalid SegmentLabelValue of block " + std::to_string(index);
      return false;
    }
    segment->SetLabelValue(label);
    if (GetText(fields, "SegmentTags", text))
    {
      for (const std::string& tag : Split(text, '|'))
      {
        size_t colon = tag.find(':');
        // A tag without a colon is skipped here, while ReadLabelmap rejects the file for it.
        if (colon != std::string::npos)
        {
          segment->SetTag(Unescape(tag.substr(0, colon)), Unescape(tag.substr(colon + 1)));
        }
      }
    }
    // Each block overwrites the text of the one before, and a block without the field leaves it,
    // so the last block that has it decides.
    GetText(fields, "SegmentationConversionParameters", parameters);
    vtkNew<vtkPolyData> own;
    own->ShallowCopy(surface);
    // The metadata now lives in the segment, so the surface kept by it gets empty field data. The
    // shallow copy keeps this change away from the reader's output.
    own->SetFieldData(vtkNew<vtkFieldData>());
    segment->AddRepresentation(ClosedSurface, own);
    if (!segmentation->AddSegment(segment, id))
    {
      error = "segment " + id + " cannot be added";
      return false;
    }
  }
  // Applied once after all blocks. With no blocks, or none holding the field, the text is empty
  // and nothing is set.
  SetConversionParameters(segmentation, parameters);
  return true;
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationStorageNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // Start and end enclose the base class's copy and this class's setting, so they are reported as
  // one modification. The end call needs the value the start call returned.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoSegmentationStorageNode::SafeDownCast(anode))
  {
    this->SetCropToMinimumExtent(source->CropToMinimumExtent);
  }
  this->EndModify(wasModifying);
}

void vtkKivoSegmentationStorageNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  // The attribute name must be the same as in ReadXMLAttributes, or the setting is lost when a
  // scene is loaded.
  xml.Write("cropToMinimumExtent", this->CropToMinimumExtent);
}

void vtkKivoSegmentationStorageNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  bool crop;
  // The variable has no starting value and is used only after a successful read. A scene without
  // the attribute leaves the present setting.
  if (xml.Read("cropToMinimumExtent", crop))
  {
    this->SetCropToMinimumExtent(crop);
  }
  this->EndModify(wasModifying);
}
