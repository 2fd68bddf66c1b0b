#include "vtkKivoVolumeArchetypeStorageNode.h"

#include "vtkKivoDiffusionTensorVolumeNode.h"
#include "vtkKivoI18N.h"
#include "vtkKivoITKSupport_p.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoMGHImageIO_p.h"
#include "vtkKivoVolumeNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkIntArray.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkShortArray.h"
#include "vtkSmartPointer.h"
#include "vtkStringArray.h"

// ITK stays inside this file: the non-templated image IO classes read into and write from
// plain buffers.
#include "itkArchetypeSeriesFileNames.h"
#include "itkBMPImageIO.h"
#include "itkBioRadImageIO.h"
#include "itkGDCMImageIO.h"
#include "itkGDCMImageIOFactory.h"
#include "itkGDCMSeriesFileNames.h"
#include "itkJPEGImageIO.h"
#include "itkMINCImageIO.h"
#include "itkMetaImageIO.h"
#include "itkMetaImageIOFactory.h"
#include "itkNiftiImageIO.h"
#include "itkNiftiImageIOFactory.h"
#include "itkNrrdImageIO.h"
#include "itkNrrdImageIOFactory.h"
#include "itkPNGImageIO.h"
#include "itkTIFFImageIO.h"
#include "orvex_itk.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <numeric>
#include <vector>

vtkStandardNewMacro(vtkKivoVolumeArchetypeStorageNode);

vtkKivoNode* vtkKivoVolumeArchetypeStorageNode::CreateNodeInstance()
{
  return vtkKivoVolumeArchetypeStorageNode::New();
}

namespace
{
using itk::IOComponentEnum;
using itk::IOPixelEnum;

void RegisterImageIO()
{
  // Registered with ITK's factory as well, so that ITK's own readers in this process know
  // the formats this library writes.
  static std::once_flag once;
  std::call_once(once,
                 []()
                 {
                   itk::NrrdImageIOFactory::RegisterOneFactory();
                   itk::NiftiImageIOFactory::RegisterOneFactory();
                   itk::MetaImageIOFactory::RegisterOneFactory();
                   itk::GDCMImageIOFactory::RegisterOneFactory();
                 });
}

int ToVTKType(IOComponentEnum type)
{
  switch (type)
  {
    case IOComponentEnum::UCHAR:
      return VTK_UNSIGNED_CHAR;
    case IOComponentEnum::CHAR:
      return VTK_SIGNED_CHAR;
    case IOComponentEnum::USHORT:
      return VTK_UNSIGNED_SHORT;
    case IOComponentEnum::SHORT:
      return VTK_SHORT;
    case IOComponentEnum::UINT:
      return VTK_UNSIGNED_INT;
    case IOComponentEnum::INT:
      return VTK_INT;
    case IOComponentEnum::ULONG:
      return VTK_UNSIGNED_LONG;
    case IOComponentEnum::LONG:
      return VTK_LONG;
    case IOComponentEnum::ULONGLONG:
      return VTK_UNSIGNED_LONG_LONG;
    case IOComponentEnum::LONGLONG:
      return VTK_LONG_LONG;
    case IOComponentEnum::FLOAT:
      return VTK_FLOAT;
    case IOComponentEnum::DOUBLE:
      return VTK_DOUBLE;
    default:
      return VTK_VOID;
  }
}

IOComponentEnum ToITKType(int type)
{
  switch (type)
  {
    case VTK_UNSIGNED_CHAR:
      return IOComponentEnum::UCHAR;
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
      return IOComponentEnum::CHAR;
    case VTK_UNSIGNED_SHORT:
      return IOComponentEnum::USHORT;
    case VTK_SHORT:
      return IOComponentEnum::SHORT;
    case VTK_UNSIGNED_INT:
      return IOComponentEnum::UINT;
    case VTK_INT:
      return IOComponentEnum::INT;
    case VTK_UNSIGNED_LONG:
      return IOComponentEnum::ULONG;
    case VTK_LONG:
      return IOComponentEnum::LONG;
    case VTK_UNSIGNED_LONG_LONG:
      return IOComponentEnum::ULONGLONG;
    case VTK_LONG_LONG:
    case VTK_ID_TYPE:
      return IOComponentEnum::LONGLONG;
    case VTK_FLOAT:
      return IOComponentEnum::FLOAT;
    case VTK_DOUBLE:
      return IOComponentEnum::DOUBLE;
    default:
      return IOComponentEnum::UNKNOWNCOMPONENTTYPE;
  }
}

// An image read from files, in LPS.
struct LoadedImage
{
  vtkSmartPointer<vtkImageData> Image;
  double Spacing[3] = { 1.0, 1.0, 1.0 };
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double Direction[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }; // [row][axis]
  IOPixelEnum PixelType = IOPixelEnum::SCALAR;
};

// The IO that can read the file, among the formats of this library. DICOM comes last: GDCM
// looks into any file.
itk::ImageIOBase::Pointer ReaderFor(const std::string& fileName)
{
  std::vector<itk::ImageIOBase::Pointer> candidates = {
    itk::NrrdImageIO::New().GetPointer(), itk::NiftiImageIO::New().GetPointer(),
    itk::MetaImageIO::New().GetPointer(), vtkKivoMGHImageIO::New().GetPointer(),
    itk::PNGImageIO::New().GetPointer(),  itk::TIFFImageIO::New().GetPointer(),
    itk::JPEGImageIO::New().GetPointer(), itk::BMPImageIO::New().GetPointer(),
    itk::MINCImageIO::New().GetPointer(), itk::BioRadImageIO::New().GetPointer(),
    itk::GDCMImageIO::New().GetPointer()
  };
  for (const auto& io : candidates)
  {
    if (io->CanReadFile(fileName.c_str()))
    {
      return io;
    }
  }
  return nullptr;
}

// The IO that can read the file; null with the reason in error.
itk::ImageIOBase::Pointer ReaderOrError(const std::string& fileName, std::string& error)
{
  RegisterImageIO();
  itk::ImageIOBase::Pointer io = ReaderFor(fileName);
  if (!io)
  {
    error = vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "the file format is not recognised");
  }
  return io;
}

std::string ReadingFailed(const std::string& fileName)
{
  return vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "Reading failed: cannot read the volume ") +
         fileName + ": ";
}

// Reads geometry and voxels of one file; throws ITK exceptions, returns false with a reason
// for what ITK accepts but this library cannot hold.
bool ReadOne(itk::ImageIOBase* io, const std::string& fileName, LoadedImage& loaded,
             std::string& error)
{
  io->SetFileName(fileName);
  io->ReadImageInformation();
  const unsigned int dimensions = io->GetNumberOfDimensions();
  if (dimensions < 2)
  {
    error = "the image has fewer than two dimensions";
    return false;
  }
  for (unsigned int axis = 3; axis < dimensions; ++axis)
  {
    if (io->GetDimensions(axis) != 1)
    {
      error = "images of more than three dimensions are not supported";
      return false;
    }
  }
  int size[3] = { 1, 1, 1 };
  for (unsigned int axis = 0; axis < std::min(dimensions, 3u); ++axis)
  {
    size[axis] = static_cast<int>(io->GetDimensions(axis));
    loaded.Spacing[axis] = io->GetSpacing(axis);
    loaded.Origin[axis] = io->GetOrigin(axis);
    std::vector<double> direction = io->GetDirection(axis);
    for (unsigned int row = 0; row < 3; ++row)
    {
      loaded.Direction[row][axis] =
        row < direction.size() ? direction[row] : (row == axis ? 1.0 : 0.0);
    }
  }
  if (dimensions == 2)
  {
    // The third axis of a plane: the normal of its first two.
    double* d[3] = { loaded.Direction[0], loaded.Direction[1], loaded.Direction[2] };
    double i[3] = { d[0][0], d[1][0], d[2][0] };
    double j[3] = { d[0][1], d[1][1], d[2][1] };
    double k[3] = { i[1] * j[2] - i[2] * j[1], i[2] * j[0] - i[0] * j[2],
                    i[0] * j[1] - i[1] * j[0] };
    for (int row = 0; row < 3; ++row)
    {
      loaded.Direction[row][2] = k[row];
    }
  }
  int type = ToVTKType(io->GetComponentType());
  if (type == VTK_VOID)
  {
    error = "unsupported voxel type " +
            itk::ImageIOBase::GetComponentTypeAsString(io->GetComponentType());
    return false;
  }
  int components = static_cast<int>(io->GetNumberOfComponents());
  loaded.PixelType = io->GetPixelType();
  loaded.Image = vtkSmartPointer<vtkImageData>::New();
  loaded.Image->SetDimensions(size);
  loaded.Image->AllocateScalars(type, components);
  vtkDataArray* scalars = loaded.Image->GetPointData()->GetScalars();
  size_t bytes = static_cast<size_t>(scalars->GetNumberOfValues()) * scalars->GetDataTypeSize();
  if (static_cast<size_t>(io->GetImageSizeInBytes()) != bytes)
  {
    error = "the image size does not match its voxel type";
    return false;
  }
  itk::ImageIORegion region(dimensions);
  for (unsigned int axis = 0; axis < dimensions; ++axis)
  {
    region.SetIndex(axis, 0);
    region.SetSize(axis, io->GetDimensions(axis));
  }
  io->SetIORegion(region);
  io->Read(scalars->GetVoidPointer(0));
  return true;
}

// Reads every file as one slice of a series: each must hold one slice, all of the same size
// and voxel type. ioFor gives the IO of a file (null: not readable).
template<class IOFor>
bool ReadSlices(const std::vector<std::string>& fileNames, IOFor&& ioFor,
                std::vector<LoadedImage>& slices, std::string& error)
{
  for (const std::string& fileName : fileNames)
  {
    itk::ImageIOBase::Pointer io = ioFor(fileName);
    LoadedImage slice;
    if (!io)
    {
      error = fileName + ": the file format is not recognised";
      return false;
    }
    if (!ReadOne(io, fileName, slice, error))
    {
      error = fileName + ": " + error;
      return false;
    }
    int* size = slice.Image->GetDimensions();
    if (size[2] != 1)
    {
      error = fileName + ": a file of a series must hold one slice";
      return false;
    }
    if (!slices.empty())
    {
      vtkImageData* first = slices.front().Image;
      if (std::memcmp(first->GetDimensions(), size, 2 * sizeof(int)) != 0 ||
          first->GetScalarType() != slice.Image->GetScalarType() ||
          first->GetNumberOfScalarComponents() != slice.Image->GetNumberOfScalarComponents())
      {
        error = fileName + ": the slices of the series differ in size or voxel type";
        return false;
      }
    }
    slices.push_back(slice);
  }
  return true;
}

// Stacks the slices in their order into one image with the first slice's geometry.
void StackSlices(const std::vector<LoadedImage>& slices, LoadedImage& loaded)
{
  loaded = slices.front();
  int* size = loaded.Image->GetDimensions();
  const int count = static_cast<int>(slices.size());
  auto stacked = vtkSmartPointer<vtkImageData>::New();
  stacked->SetDimensions(size[0], size[1], count);
  stacked->AllocateScalars(loaded.Image->GetScalarType(),
                           loaded.Image->GetNumberOfScalarComponents());
  const size_t sliceBytes = static_cast<size_t>(size[0]) * size[1] *
                            loaded.Image->GetNumberOfScalarComponents() *
                            loaded.Image->GetScalarSize();
  auto* target = static_cast<char*>(stacked->GetScalarPointer());
  for (int k = 0; k < count; ++k)
  {
    std::memcpy(target + k * sliceBytes, slices[k].Image->GetScalarPointer(), sliceBytes);
  }
  loaded.Image = stacked;
}

// Reads a DICOM series file by file and stacks the slices along their normal.
bool ReadSeries(const std::vector<std::string>& fileNames, LoadedImage& loaded, std::string& error)
{
  std::vector<LoadedImage> slices;
  if (!ReadSlices(
        fileNames,
        [](const std::string&)
        { return itk::ImageIOBase::Pointer(itk::GDCMImageIO::New().GetPointer()); },
        slices, error))
  {
    return false;
  }
  const LoadedImage& reference = slices.front();
  double normal[3] = { reference.Direction[0][2], reference.Direction[1][2],
                       reference.Direction[2][2] };
  auto position = [&normal](const LoadedImage& slice) {
    return slice.Origin[0] * normal[0] + slice.Origin[1] * normal[1] + slice.Origin[2] * normal[2];
  };
  std::stable_sort(slices.begin(), slices.end(),
                   [&position](const LoadedImage& a, const LoadedImage& b)
                   { return position(a) < position(b); });
  StackSlices(slices, loaded);
  const int count = static_cast<int>(slices.size());
  double distance = (position(slices.back()) - position(slices.front())) / (count - 1);
  loaded.Spacing[2] = distance > 1e-6 ? distance : 1.0;
  return true;
}

// The files a main file of another format than DICOM is read with: the listed files (with
// the main file first unless it is among them) or, when series are searched, its numbered
// series; the main file alone when it holds more than one slice.
std::vector<std::string> SlicesOf(itk::ImageIOBase* io, const std::string& fileName,
                                  std::vector<std::string> listed, bool searchSeries)
{
  io->SetFileName(fileName);
  io->ReadImageInformation();
  const unsigned int dimensions = io->GetNumberOfDimensions();
  if (dimensions > 2 && io->GetDimensions(2) != 1)
  {
    return { fileName };
  }
  if (!listed.empty())
  {
    if (std::find(listed.begin(), listed.end(), fileName) == listed.end())
    {
      listed.insert(listed.begin(), fileName);
    }
    return listed;
  }
  if (!searchSeries)
  {
    return { fileName };
  }
  auto series = orvex_itk::ArchetypeSeriesFileNames::New();
  series->SetArchetype(fileName);
  std::vector<std::string> files = series->GetFileNames(0);
  if (std::find(files.begin(), files.end(), fileName) == files.end())
  {
    return { fileName };
  }
  return files;
}

// The other files of the DICOM series the file belongs to (the file itself included).
std::vector<std::string> SeriesOf(const std::string& fileName)
{
  namespace fs = std::filesystem;
  auto series = itk::GDCMSeriesFileNames::New();
  series->SetDirectory(fs::u8path(fileName).parent_path().u8string());
  std::error_code error;
  fs::path canonical = fs::weakly_canonical(fs::u8path(fileName), error);
  for (const std::string& uid : series->GetSeriesUIDs())
  {
    std::vector<std::string> files = series->GetFileNames(uid);
    for (const std::string& file : files)
    {
      if (fs::weakly_canonical(fs::u8path(file), error) == canonical)
      {
        return files;
      }
    }
  }
  return { fileName };
}

// Reads the main file of another format than DICOM, stacked with the other files of its
// series when it has one (see SlicesOf).
bool ReadSlicesOrOne(itk::ImageIOBase* io, const std::string& fileName,
                     const std::vector<std::string>& listed, bool searchSeries, LoadedImage& loaded,
                     std::string& error)
{
  std::vector<std::string> files = SlicesOf(io, fileName, listed, searchSeries);
  if (files.size() < 2)
  {
    return ReadOne(io, fileName, loaded, error);
  }
  std::vector<LoadedImage> slices;
  if (!ReadSlices(files, ReaderFor, slices, error))
  {
    return false;
  }
  StackSlices(slices, loaded);
  return true;
}

// Nine-component RAS tensors from six-component (xx, xy, xz, yy, yz, zz) or nine-component
// LPS ones.
vtkSmartPointer<vtkDataArray> TensorsToRAS(vtkDataArray* lps)
{
  auto tensors = vtkSmartPointer<vtkDataArray>::Take(lps->NewInstance());
  tensors->SetNumberOfComponents(9);
  tensors->SetNumberOfTuples(lps->GetNumberOfTuples());
  tensors->SetName("tensors");
  static const int symmetric[9] = { 0, 1, 2, 1, 3, 4, 2, 4, 5 };
  for (vtkIdType i = 0; i < lps->GetNumberOfTuples(); ++i)
  {
    double in[9];
    double out[9];
    lps->GetTuple(i, in);
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        int index = row * 3 + column;
        double value = lps->GetNumberOfComponents() == 6 ? in[symmetric[index]] : in[index];
        out[index] = vtkKivoLpsRas[row] * vtkKivoLpsRas[column] * value;
      }
    }
    tensors->SetTuple(i, out);
  }
  return tensors;
}

// Six-component LPS tensors (xx, xy, xz, yy, yz, zz) from nine-component RAS ones.
vtkSmartPointer<vtkDataArray> TensorsToLPS(vtkDataArray* ras)
{
  auto tensors = vtkSmartPointer<vtkDataArray>::Take(ras->NewInstance());
  tensors->SetNumberOfComponents(6);
  tensors->SetNumberOfTuples(ras->GetNumberOfTuples());
  static const int upper[6][2] = { { 0, 0 }, { 0, 1 }, { 0, 2 }, { 1, 1 }, { 1, 2 }, { 2, 2 } };
  for (vtkIdType i = 0; i < ras->GetNumberOfTuples(); ++i)
  {
    double in[9];
    double out[6];
    ras->GetTuple(i, in);
    for (int c = 0; c < 6; ++c)
    {
      int row = upper[c][0];
      int column = upper[c][1];
      out[c] = vtkKivoLpsRas[row] * vtkKivoLpsRas[column] * in[row * 3 + column];
    }
    tensors->SetTuple(i, out);
  }
  return tensors;
}

// Rounded labels of floating-point values; returns false when a label needs more than short.
template<class In>
bool FitsShort(const In* values, vtkIdType count)
{
  for (vtkIdType i = 0; i < count; ++i)
  {
    const double label = std::isfinite(values[i]) ? std::round(values[i]) : 0.0;
    if (label < VTK_SHORT_MIN || label > VTK_SHORT_MAX)
    {
      return false;
    }
  }
  return true;
}

template<class In, class Out>
void RoundLabels(const In* values, Out* labels, vtkIdType count)
{
  for (vtkIdType i = 0; i < count; ++i)
  {
    const double value = values[i];
    labels[i] =
      std::isfinite(value)
        ? static_cast<Out>(std::round(std::clamp(value, double(INT_MIN), double(INT_MAX))))
        : Out(0);
  }
}

template<class In>
vtkDataArray* NewLabelsFrom(const In* values, vtkIdType count, int components)
{
  vtkDataArray* labels = nullptr;
  if (FitsShort(values, count))
  {
    auto* shorts = vtkShortArray::New();
    shorts->SetNumberOfComponents(components);
    shorts->SetNumberOfValues(count);
    RoundLabels(values, shorts->GetPointer(0), count);
    labels = shorts;
  }
  else
  {
    auto* ints = vtkIntArray::New();
    ints->SetNumberOfComponents(components);
    ints->SetNumberOfValues(count);
    RoundLabels(values, ints->GetPointer(0), count);
    labels = ints;
  }
  return labels;
}

int CompressionLevel(const std::string& parameter)
{
  if (parameter == "gzip_fast")
  {
    return 1;
  }
  if (parameter == "gzip_small")
  {
    return 9;
  }
  return 6;
}
} // namespace

//----------------------------------------------------------------------------
vtkKivoVolumeArchetypeStorageNode::vtkKivoVolumeArchetypeStorageNode()
{
  this->SetDefaultWriteFileExtension("nrrd");
  this->CompressionPresets = { { "gzip_fast", "Faster" },
                               { "gzip_normal", "Normal" },
                               { "gzip_small", "Minimum size" } };
  this->CompressionParameter = "gzip_normal";
}

vtkKivoVolumeArchetypeStorageNode::~vtkKivoVolumeArchetypeStorageNode() = default;

void vtkKivoVolumeArchetypeStorageNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "CenterImage: " << this->CenterImage << "\n";
  os << indent << "SingleFile: " << this->SingleFile << "\n";
  os << indent << "UseOrientationFromFile: " << this->UseOrientationFromFile << "\n";
}

//----------------------------------------------------------------------------
bool vtkKivoVolumeArchetypeStorageNode::CanReadInReferenceNode(vtkKivoNode* refNode)
{
  return refNode && refNode->IsA("vtkKivoVolumeNode");
}

void vtkKivoVolumeArchetypeStorageNode::ConfigureForDataExchange()
{
  this->SetUseCompression(0);
  this->SetUseOrientationFromFile(1);
}

void vtkKivoVolumeArchetypeStorageNode::InitializeSupportedReadFileTypes()
{
  for (const char* format :
       { "NRRD (.nrrd)", "NRRD (.nhdr)",    "NIfTI (.nii.gz)",  "NIfTI (.nii)",     "NIfTI (.hdr)",
         "NIfTI (.img)", "NIfTI (.img.gz)", "MetaImage (.mha)", "MetaImage (.mhd)", "MGH (.mgh)",
         "MGH (.mgz)",   "MGH (.mgh.gz)",   "MINC (.mnc)",      "Bio-Rad (.pic)",   "PNG (.png)",
         "TIFF (.tif)",  "TIFF (.tiff)",    "JPEG (.jpg)",      "JPEG (.jpeg)",     "BMP (.bmp)",
         "DICOM (.dcm)", "DICOM (.ima)" })
  {
    this->SupportedReadFileTypes->InsertNextValue(format);
  }
}

void vtkKivoVolumeArchetypeStorageNode::InitializeSupportedWriteFileTypes()
{
  for (const char* format : { "NRRD (.nrrd)", "NRRD (.nhdr)", "NIfTI (.nii.gz)", "NIfTI (.nii)",
                              "MetaImage (.mha)", "MetaImage (.mhd)" })
  {
    this->SupportedWriteFileTypes->InsertNextValue(format);
  }
}

//----------------------------------------------------------------------------
std::string vtkKivoVolumeArchetypeStorageNode::GetVolumeNodeClassNameFromHeader(bool labelMap)
{
  std::string fileName = this->GetFullNameFromFileName();
  std::string prefix = ReadingFailed(fileName);
  std::error_code fileError;
  if (fileName.empty() ||
      !std::filesystem::is_regular_file(std::filesystem::u8path(fileName), fileError))
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "file not found"));
    return std::string();
  }
  unsigned int components = 0;
  IOComponentEnum componentType = IOComponentEnum::UNKNOWNCOMPONENTTYPE;
  IOPixelEnum pixelType = IOPixelEnum::UNKNOWNPIXELTYPE;
  bool gradients = false;
  std::string error;
  const bool success =
    vtkKivoRunITK(error,
                  [&]()
                  {
                    itk::ImageIOBase::Pointer io = ReaderOrError(fileName, error);
                    if (!io)
                    {
                      return false;
                    }
                    io->SetFileName(fileName);
                    io->ReadImageInformation();
                    components = io->GetNumberOfComponents();
                    componentType = io->GetComponentType();
                    pixelType = io->GetPixelType();
                    for (const std::string& key : io->GetMetaDataDictionary().GetKeys())
                    {
                      gradients = gradients || key.rfind("DWMRI_gradient_", 0) == 0;
                    }
                    return true;
                  });
  if (!success)
  {
    this->ReportError(prefix + error);
    return std::string();
  }
  if (labelMap)
  {
    if (components != 1)
    {
      this->ReportError(prefix + vtkKivoTr("vtkKivoVolumeArchetypeStorageNode",
                                           "a label map needs one value per voxel, the file "
                                           "holds several"));
      return std::string();
    }
    return "vtkKivoLabelMapVolumeNode";
  }
  if (pixelType == IOPixelEnum::SYMMETRICSECONDRANKTENSOR ||
      pixelType == IOPixelEnum::DIFFUSIONTENSOR3D)
  {
    return "vtkKivoDiffusionTensorVolumeNode";
  }
  if (gradients)
  {
    return "vtkKivoDiffusionWeightedVolumeNode";
  }
  if ((components == 3 || components == 4) && componentType == IOComponentEnum::UCHAR)
  {
    return "vtkKivoVectorVolumeNode";
  }
  return "vtkKivoScalarVolumeNode";
}

//----------------------------------------------------------------------------
vtkDataArray* vtkKivoVolumeArchetypeStorageNode::NewLabelArray(vtkDataArray* values)
{
  if (!values)
  {
    return nullptr;
  }
  vtkDataArray* labels = nullptr;
  const vtkIdType count = values->GetNumberOfValues();
  const int components = values->GetNumberOfComponents();
  switch (values->GetDataType())
  {
    case VTK_FLOAT:
      labels = NewLabelsFrom(static_cast<float*>(values->GetVoidPointer(0)), count, components);
      break;
    case VTK_DOUBLE:
      labels = NewLabelsFrom(static_cast<double*>(values->GetVoidPointer(0)), count, components);
      break;
    default:
      labels = values->NewInstance();
      labels->DeepCopy(values);
      return labels;
  }
  labels->SetName(values->GetName());
  return labels;
}

//----------------------------------------------------------------------------
int vtkKivoVolumeArchetypeStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* volume = vtkKivoVolumeNode::SafeDownCast(refNode);
  std::string fileName = this->GetFullNameFromFileName();
  std::string prefix = ReadingFailed(fileName);

  std::vector<std::string> listed;
  for (int i = 0; i < this->GetNumberOfFileNames(); ++i)
  {
    listed.push_back(this->GetFullNameFromNthFileName(i));
  }
  LoadedImage loaded;
  std::string error;
  const bool success = vtkKivoRunITK(
    error,
    [&]()
    {
      itk::ImageIOBase::Pointer io = ReaderOrError(fileName, error);
      if (!io)
      {
        return false;
      }
      std::vector<std::string> files;
      const bool dicom = dynamic_cast<itk::GDCMImageIO*>(io.GetPointer()) != nullptr;
      if (dicom && this->GetNumberOfFileNames() > 0)
      {
        files.push_back(fileName);
        for (int i = 0; i < this->GetNumberOfFileNames(); ++i)
        {
          std::string other = this->GetFullNameFromNthFileName(i);
          if (std::find(files.begin(), files.end(), other) == files.end())
          {
            files.push_back(other);
          }
        }
      }
      else if (dicom && !this->SingleFile)
      {
        files = SeriesOf(fileName);
      }
      if (!dicom)
      {
        return ReadSlicesOrOne(io, fileName, listed, !this->SingleFile, loaded, error);
      }
      return files.size() > 1 ? ReadSeries(files, loaded, error)
                              : ReadOne(io, fileName, loaded, error);
    });
  if (!success)
  {
    this->ReportError(prefix + error);
    return 0;
  }

  // Voxels as the node class keeps them.
  vtkImageData* image = loaded.Image;
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  scalars->SetName("ImageScalars");
  if (volume->IsA("vtkKivoDiffusionTensorVolumeNode"))
  {
    int components = scalars->GetNumberOfComponents();
    if (components != 6 && components != 9)
    {
      this->ReportError(
        prefix + vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "the file holds no tensors"));
      return 0;
    }
    vtkSmartPointer<vtkDataArray> tensors = TensorsToRAS(scalars);
    image->GetPointData()->SetScalars(nullptr);
    image->GetPointData()->SetTensors(tensors);
  }
  else if (volume->IsA("vtkKivoLabelMapVolumeNode") &&
           (scalars->GetDataType() == VTK_FLOAT || scalars->GetDataType() == VTK_DOUBLE))
  {
    vtkSmartPointer<vtkDataArray> labels;
    labels.TakeReference(NewLabelArray(scalars));
    image->GetPointData()->SetScalars(labels);
  }

  // Geometry: LPS to RAS, then the options.
  int* size = image->GetDimensions();
  vtkNew<vtkMatrix4x4> ijkToRAS;
  for (int row = 0; row < 3; ++row)
  {
    for (int axis = 0; axis < 3; ++axis)
    {
      double direction =
        this->UseOrientationFromFile ? loaded.Direction[row][axis] : (row == axis ? 1.0 : 0.0);
      ijkToRAS->SetElement(row, axis, vtkKivoLpsRas[row] * direction * loaded.Spacing[axis]);
    }
    ijkToRAS->SetElement(row, 3, vtkKivoLpsRas[row] * loaded.Origin[row]);
  }
  if (this->CenterImage)
  {
    for (int row = 0; row < 3; ++row)
    {
      double center = 0.0;
      for (int axis = 0; axis < 3; ++axis)
      {
        center += ijkToRAS->GetElement(row, axis) * (size[axis] - 1) / 2.0;
      }
      ijkToRAS->SetElement(row, 3, -center);
    }
  }

  int wasModifying = volume->StartModify();
  volume->SetIJKToRASMatrix(ijkToRAS);
  volume->SetAndObserveImageData(image);
  volume->EndModify(wasModifying);
  return 1;
}

//----------------------------------------------------------------------------
int vtkKivoVolumeArchetypeStorageNode::WriteDataInternal(vtkKivoNode* refNode)
{
  auto* volume = vtkKivoVolumeNode::SafeDownCast(refNode);
  std::string fileName = this->GetFullNameFromFileName();
  std::string prefix =
    vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "Writing failed: cannot write the volume ") +
    fileName + ": ";
  RegisterImageIO();

  vtkImageData* image = volume->GetImageData();
  vtkDataArray* tensors = image ? image->GetPointData()->GetTensors() : nullptr;
  vtkDataArray* scalars = image ? image->GetPointData()->GetScalars() : nullptr;
  vtkSmartPointer<vtkDataArray> values = scalars;
  IOPixelEnum pixelType = IOPixelEnum::SCALAR;
  if (volume->IsA("vtkKivoDiffusionTensorVolumeNode") && tensors &&
      tensors->GetNumberOfComponents() == 9)
  {
    values = TensorsToLPS(tensors);
    pixelType = IOPixelEnum::SYMMETRICSECONDRANKTENSOR;
  }
  else if (scalars && scalars->GetNumberOfComponents() > 1)
  {
    bool color = scalars->GetDataType() == VTK_UNSIGNED_CHAR;
    pixelType = color && scalars->GetNumberOfComponents() == 3
                  ? IOPixelEnum::RGB
                  : (color && scalars->GetNumberOfComponents() == 4 ? IOPixelEnum::RGBA
                                                                    : IOPixelEnum::VECTOR);
  }
  if (!values || values->GetNumberOfTuples() == 0)
  {
    this->ReportError(prefix +
                      vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "the volume has no voxels"));
    return 0;
  }
  IOComponentEnum componentType = ToITKType(values->GetDataType());
  if (componentType == IOComponentEnum::UNKNOWNCOMPONENTTYPE)
  {
    this->ReportError(
      prefix + vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "the voxel type cannot be written"));
    return 0;
  }

  std::string extension = this->GetSupportedFileExtension(fileName.c_str(), false, true);
  itk::ImageIOBase::Pointer io;
  if (extension == ".nrrd" || extension == ".nhdr")
  {
    io = itk::NrrdImageIO::New();
  }
  else if (extension == ".nii" || extension == ".nii.gz")
  {
    io = itk::NiftiImageIO::New();
  }
  else if (extension == ".mha" || extension == ".mhd")
  {
    io = itk::MetaImageIO::New();
  }
  std::string lowercase = fileName;
  std::transform(lowercase.begin(), lowercase.end(), lowercase.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (!io || lowercase.size() < extension.size() ||
      lowercase.compare(lowercase.size() - extension.size(), extension.size(), extension) != 0)
  {
    this->ReportError(prefix + vtkKivoTr("vtkKivoVolumeArchetypeStorageNode",
                                         "the file name has no extension of a volume format "
                                         "that can be written"));
    return 0;
  }

  int extent[6];
  image->GetExtent(extent);
  vtkNew<vtkMatrix4x4> ijkToRAS;
  volume->GetIJKToRASMatrix(ijkToRAS);
  double* spacing = volume->GetSpacing();
  std::string error;
  const bool written = vtkKivoRunITK(
    error,
    [&]()
    {
      io->SetNumberOfDimensions(3);
      itk::ImageIORegion region(3);
      for (unsigned int axis = 0; axis < 3; ++axis)
      {
        itk::SizeValueType size =
          static_cast<itk::SizeValueType>(extent[2 * axis + 1] - extent[2 * axis] + 1);
        io->SetDimensions(axis, size);
        io->SetSpacing(axis, spacing[axis]);
        // Voxel (0, 0, 0) of the file is the first voxel of the extent.
        double origin = ijkToRAS->GetElement(axis, 3);
        for (int column = 0; column < 3; ++column)
        {
          origin += ijkToRAS->GetElement(axis, column) * extent[2 * column];
        }
        io->SetOrigin(axis, vtkKivoLpsRas[axis] * origin);
        std::vector<double> direction(3);
        for (unsigned int row = 0; row < 3; ++row)
        {
          direction[row] = vtkKivoLpsRas[row] * ijkToRAS->GetElement(row, axis) / spacing[axis];
        }
        io->SetDirection(axis, direction);
        region.SetIndex(axis, 0);
        region.SetSize(axis, size);
      }
      io->SetComponentType(componentType);
      io->SetNumberOfComponents(static_cast<unsigned int>(values->GetNumberOfComponents()));
      io->SetPixelType(pixelType);
      io->SetUseCompression(this->UseCompression != 0);
      if (this->UseCompression)
      {
        io->SetCompressionLevel(CompressionLevel(this->CompressionParameter));
      }
      io->SetIORegion(region);
      io->SetFileName(fileName);
      io->Write(values->GetVoidPointer(0));
      return true;
    });
  if (!written)
  {
    this->ReportError(prefix + error);
    return 0;
  }
  return 1;
}

//----------------------------------------------------------------------------
void vtkKivoVolumeArchetypeStorageNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  if (auto* source = vtkKivoVolumeArchetypeStorageNode::SafeDownCast(anode))
  {
    this->SetCenterImage(source->CenterImage);
    this->SetSingleFile(source->SingleFile);
    this->SetUseOrientationFromFile(source->UseOrientationFromFile);
  }
  this->EndModify(wasModifying);
}

void vtkKivoVolumeArchetypeStorageNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("centerImage", this->CenterImage);
  xml.Write("singleFile", this->SingleFile);
  xml.Write("useOrientationFromFile", this->UseOrientationFromFile);
}

void vtkKivoVolumeArchetypeStorageNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  xml.Read("centerImage", this->CenterImage);
  xml.Read("singleFile", this->SingleFile);
  xml.Read("useOrientationFromFile", this->UseOrientationFromFile);
  this->Modified();
  this->EndModify(wasModifying);
}
