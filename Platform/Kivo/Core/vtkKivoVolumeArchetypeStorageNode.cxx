/*
 * Reads volumes from image files or DICOM series into volume nodes and writes them back as NRRD,
 * NIfTI or MetaImage. Reading tries the IO classes of the other formats first and falls back to
 * DICOM, where DCMTK must accept a file before GDCM opens it; single files, plain slice series and
 * DICOM stacks all end up in one LoadedImage. ReadDataInternal then turns LPS geometry and tensors
 * into the RAS form the node keeps, and WriteDataInternal does the reverse. Reading and writing
 * through ITK run inside vtkKivoRunITK, whose result and error string lead to ReportError.
 */
#include "vtkKivoVolumeArchetypeStorageNode.h"

#include "vtkKivoDICOMSeries_p.h"
#include "vtkKivoDiffusionTensorVolumeNode.h"
#include "vtkKivoI18N.h"
#include "vtkKivoITKSupport_p.h"
#include "vtkKivoLabelMapVolumeNode.h"
#include "vtkKivoMGHImageIO_p.h"
#include "vtkKivoVolumeNode.h"
#include "vtkKivoVoxelFile_p.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkDataArray.h"
#include "vtkImageData.h"
#include "vtkIntArray.h"
#include "vtkMatrix4x4.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPointData.h"
#include "vtkSMPTools.h"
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
#include "vtk_zlib.h"

#include <png.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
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

// Registers at most once per process, even when several threads arrive together. ReaderOrError and
// WriteDataInternal both call it before they use an IO.
void RegisterImageIO()
{
  // Registered with ITK's factory as well, so that ITK's own readers in this process know
  // the formats this library writes.
  static std::once_flag once;
  std::call_once(once,
                 []()
                 {
                   vtkKivoRegisterITKFactory<itk::NrrdImageIOFactory>();
                   vtkKivoRegisterITKFactory<itk::NiftiImageIOFactory>();
                   vtkKivoRegisterITKFactory<itk::MetaImageIOFactory>();
                   vtkKivoRegisterITKFactory<itk::GDCMImageIOFactory>();
                 });
}

// An image read from files, in LPS.
struct LoadedImage
{
  // Stays null after ReadHeader, which fills the other fields; the functions that read voxels set
  // it.
  vtkSmartPointer<vtkImageData> Image;
  // The size in the header of one file. After files are stacked the third entry still counts the
  // slices of that file, so the slice count of the volume has to come from Image.
  int Size[3] = { 1, 1, 1 };
  int ScalarType = VTK_VOID;
  int Components = 1;
  double Spacing[3] = { 1.0, 1.0, 1.0 };
  double Origin[3] = { 0.0, 0.0, 0.0 };
  double Direction[3][3] = { { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } }; // [row][axis]
  IOPixelEnum PixelType = IOPixelEnum::SCALAR;
};

// Whether libpng decodes the whole file. ITK's PNG reader leaves libpng no way back from an
// error, so that a damaged PNG file ends the process: a PNG file is decoded here first, where
// errors come back.
bool DecodesAsPNG(const std::string& fileName)
{
  struct Decoding
  {
    FILE* File = nullptr;
    png_structp PNG = nullptr;
    png_infop Info = nullptr;
    std::vector<png_byte> Row;
    bool Intact = false;
  };
  // Made before setjmp and not changed after it, so that a jump back leaves it intact.
  const std::unique_ptr<Decoding> decoding(new Decoding);
  decoding->File = std::fopen(fileName.c_str(), "rb");
  if (!decoding->File)
  {
    return false;
  }
  // The first handler jumps back to the setjmp below, because libpng requires that an error
  // handler does not return. The second swallows warnings, which do not make a file damaged.
  decoding->PNG = png_create_read_struct(
    PNG_LIBPNG_VER_STRING, nullptr, [](png_structp png, png_const_charp) { png_longjmp(png, 1); },
    [](png_structp, png_const_charp) {});
  decoding->Info = decoding->PNG ? png_create_info_struct(decoding->PNG) : nullptr;
  // setjmp returns 0 at first and 1 when the error handler jumps back, so an error leaves the
  // block with Intact still false. The clean-up after the block then runs on both paths.
  if (decoding->Info && setjmp(png_jmpbuf(decoding->PNG)) == 0)
  {
    png_init_io(decoding->PNG, decoding->File);
    png_read_info(decoding->PNG, decoding->Info);
    // Gives 1 for a plain image and 7 for an interlaced one. Every pass has to go over all rows,
    // so both loops are needed to reach the end of the pixel data.
    const int passes = png_set_interlace_handling(decoding->PNG);
    png_read_update_info(decoding->PNG, decoding->Info);
    // The row size is final only after png_read_update_info. One row is enough, since the pixels
    // are thrown away.
    decoding->Row.resize(png_get_rowbytes(decoding->PNG, decoding->Info));
    const png_uint_32 height = png_get_image_height(decoding->PNG, decoding->Info);
    for (int pass = 0; pass < passes; ++pass)
    {
      for (png_uint_32 y = 0; y < height; ++y)
      {
        png_read_row(decoding->PNG, decoding->Row.data(), nullptr);
      }
    }
    // Reads the chunks behind the pixels too, so a file cut off after its last row is still found
    // damaged.
    png_read_end(decoding->PNG, nullptr);
    decoding->Intact = true;
  }
  png_destroy_read_struct(&decoding->PNG, decoding->Info ? &decoding->Info : nullptr, nullptr);
  std::fclose(decoding->File);
  return decoding->Intact;
}

// Whether the geometry fields of a NIfTI or Analyze header (voxel sizes, quaternion, offsets
// and the affine rows) are numbers of a size a geometry can have. ITK's NIfTI reader aborts
// the process on a header whose orientation is not finite.
bool NiftiGeometryIsSound(const std::string& fileName)
{
  std::string headerFile = fileName;
  // In a pair of files the .img holds the voxels and the .hdr the geometry, so scan.img is checked
  // through scan.hdr.
  const size_t dot = fileName.rfind('.');
  if (dot != std::string::npos && fileName.compare(dot, std::string::npos, ".img") == 0)
  {
    headerFile = fileName.substr(0, dot) + ".hdr";
  }
  // Large enough for the longer of the two header versions; the shorter one uses the first 348
  // bytes.
  unsigned char header[540] = {};
  // gzopen also reads uncompressed files as they are, so .nii and .nii.gz take the same path.
  gzFile file = gzopen(headerFile.c_str(), "rb");
  if (!file)
  {
    return true; // ITK reports what cannot be opened
  }
  const int read = gzread(file, header, sizeof(header));
  gzclose(file);
  int32_t size = 0;
  std::memcpy(&size, header, sizeof(size));
  // The header starts with its own size, 348 for NIfTI-1 and Analyze or 540 for NIfTI-2. In a file
  // of the other byte order neither number appears: 348 is 0x0000015C and arrives as 0x5C010000,
  // which the swap below turns back.
  const bool swap = size != 348 && size != 540;
  if (swap)
  {
    size = static_cast<int32_t>(__builtin_bswap32(static_cast<uint32_t>(size)));
  }
  const bool second = size == 540;
  // The second test covers a header that is cut off, and also a failed read, for which gzread
  // returns -1.
  if ((size != 348 && size != 540) || read < size)
  {
    return true; // not a header ITK takes
  }
  // Reads the number at a byte offset, a double in NIfTI-2 and a float in NIfTI-1. The bytes are
  // swapped while they are still an integer and moved with memcpy, which needs no alignment and
  // does not reinterpret a pointer.
  auto value = [&](size_t offset) -> double
  {
    if (second)
    {
      uint64_t bits = 0;
      std::memcpy(&bits, header + offset, sizeof(bits));
      bits = swap ? __builtin_bswap64(bits) : bits;
      double number = 0;
      std::memcpy(&number, &bits, sizeof(number));
      return number;
    }
    uint32_t bits = 0;
    std::memcpy(&bits, header + offset, sizeof(bits));
    bits = swap ? __builtin_bswap32(bits) : bits;
    float number = 0;
    std::memcpy(&number, &bits, sizeof(number));
    return number;
  };
  // pixdim[0..7], then quatern_b..qoffset_z and srow_x..srow_z (contiguous in both versions).
  const size_t step = second ? 8 : 4;
  const size_t pixdim = second ? 104 : 76;
  const size_t quatern = second ? 352 : 256;
  std::vector<size_t> offsets;
  // For NIfTI-1 this adds the offsets 76 to 104 and the next loop 256 to 324, in steps of 4. For
  // NIfTI-2 they are 104 to 160 and 352 to 488, in steps of 8.
  for (size_t i = 0; i < 8; ++i)
  {
    offsets.push_back(pixdim + i * step);
  }
  for (size_t i = 0; i < 6 + 12; ++i)
  {
    offsets.push_back(quatern + i * step);
  }
  // Far beyond any scanner's millimetres, and far from where their products overflow.
  const double largest = 1e15;
  for (size_t offset : offsets)
  {
    const double number = value(offset);
    // NaN compares false with everything, so the size test alone would let it through.
    if (!std::isfinite(number) || std::abs(number) > largest)
    {
      return false;
    }
  }
  return true;
}

// The IO that can read the file, among the formats of this library other than DICOM: GDCM
// must see a file only after DCMTK read it (see vtkKivoDICOMSeries_p.h). Null, with the
// damage in damage when asked for, for a file whose reading would end the process in ITK.
itk::ImageIOBase::Pointer ReaderFor(const std::string& fileName, std::string* damage = nullptr)
{
  std::vector<itk::ImageIOBase::Pointer> candidates = {
    itk::NrrdImageIO::New().GetPointer(), itk::NiftiImageIO::New().GetPointer(),
    itk::MetaImageIO::New().GetPointer(), vtkKivoMGHImageIO::New().GetPointer(),
    itk::PNGImageIO::New().GetPointer(),  itk::TIFFImageIO::New().GetPointer(),
    itk::JPEGImageIO::New().GetPointer(), itk::BMPImageIO::New().GetPointer(),
    itk::MINCImageIO::New().GetPointer(), itk::BioRadImageIO::New().GetPointer()
  };
  // The first IO that accepts the file decides, so the order of the list matters. A file found
  // damaged ends the search and is not offered to the IOs after it.
  for (const auto& io : candidates)
  {
    if (!io->CanReadFile(fileName.c_str()))
    {
      continue;
    }
    std::string found;
    if (dynamic_cast<itk::PNGImageIO*>(io.GetPointer()) && !DecodesAsPNG(fileName))
    {
      found = vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "the PNG file is damaged");
    }
    else if (dynamic_cast<itk::NiftiImageIO*>(io.GetPointer()) && !NiftiGeometryIsSound(fileName))
    {
      found = vtkKivoTr("vtkKivoVolumeArchetypeStorageNode",
                        "the NIfTI header holds a geometry that is not finite");
    }
    if (found.empty())
    {
      return io;
    }
    // Callers that pass no string get only the null pointer.
    if (damage)
    {
      *damage = found;
    }
    return nullptr;
  }
  return nullptr;
}

// Passes on the reason of the scan only for a file that claims to be DICOM. For any other file
// that reason would mislead, as it was never meant to be DICOM.
std::string NotReadableDICOM(const vtkKivoDICOM::Slice& slice)
{
  return slice.ClaimsDICOM
           ? vtkKivoTr("vtkKivoVolumeArchetypeStorageNode",
                       "the file is not a readable DICOM image: ") +
               slice.Error
           : vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "the file format is not recognised");
}

// The warning for a file left out of a series.
std::string Skipped(const vtkKivoDICOM::Slice& slice, const std::string& reason)
{
  return vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "skipped ") + slice.FileName + ": " +
         reason;
}

std::string Skipped(const vtkKivoDICOM::Slice& slice)
{
  return Skipped(slice, slice.ClaimsDICOM
                          ? NotReadableDICOM(slice)
                          : vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "not a DICOM file"));
}

// The IO that can read the file; null with the reason in error. A file of no other format
// is DICOM when DCMTK reads it completely as an image, which dicom then describes.
itk::ImageIOBase::Pointer ReaderOrError(const std::string& fileName, std::string& error,
                                        vtkKivoDICOM::Slice& dicom)
{
  RegisterImageIO();
  std::string damage;
  itk::ImageIOBase::Pointer io = ReaderFor(fileName, &damage);
  if (io)
  {
    return io;
  }
  // A file that was recognised but is damaged stops here; scanning it as DICOM would hide the real
  // reason behind a message about DICOM.
  if (!damage.empty())
  {
    error = damage;
    return nullptr;
  }
  dicom = vtkKivoDICOM::Scan(fileName, vtkKivoDICOM::ScanDepth::WholeFile);
  if (!dicom.Readable)
  {
    error = NotReadableDICOM(dicom);
    return nullptr;
  }
  return itk::GDCMImageIO::New().GetPointer();
}

std::string ReadingFailed(const std::string& fileName)
{
  return vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "Reading failed: cannot read the volume ") +
         fileName + ": ";
}

// Reads the geometry and voxel type of one file; throws ITK exceptions, returns false with
// a reason for what ITK accepts but this library cannot hold.
bool ReadHeader(itk::ImageIOBase* io, const std::string& fileName, LoadedImage& loaded,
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
  // Further axes are accepted when they have length 1: 256 x 256 x 100 x 1 loads as a volume, 256
  // x 256 x 100 x 2 is refused.
  for (unsigned int axis = 3; axis < dimensions; ++axis)
  {
    if (io->GetDimensions(axis) != 1)
    {
      error = "images of more than three dimensions are not supported";
      return false;
    }
  }
  for (unsigned int axis = 0; axis < std::min(dimensions, 3u); ++axis)
  {
    loaded.Size[axis] = static_cast<int>(io->GetDimensions(axis));
    loaded.Spacing[axis] = io->GetSpacing(axis);
    loaded.Origin[axis] = io->GetOrigin(axis);
    // GetDirection returns the direction of one axis, which is stored as a column. For a plane it
    // has two entries, and the missing third becomes 0 for both axes.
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
    // i and j are columns of the matrix and k is their cross product: i = (1, 0, 0) and j = (0,
    // -1, 0) give k = (0, 0, -1). Size, spacing and origin of the third axis keep the defaults of
    // LoadedImage.
    double i[3] = { d[0][0], d[1][0], d[2][0] };
    double j[3] = { d[0][1], d[1][1], d[2][1] };
    double k[3] = { i[1] * j[2] - i[2] * j[1], i[2] * j[0] - i[0] * j[2],
                    i[0] * j[1] - i[1] * j[0] };
    for (int row = 0; row < 3; ++row)
    {
      loaded.Direction[row][2] = k[row];
    }
  }
  loaded.ScalarType = vtkKivoVTKScalarType(io->GetComponentType());
  // VTK_VOID means that the component type has no VTK type to allocate the voxels with.
  if (loaded.ScalarType == VTK_VOID)
  {
    error = "unsupported voxel type " +
            itk::ImageIOBase::GetComponentTypeAsString(io->GetComponentType());
    return false;
  }
  loaded.Components = static_cast<int>(io->GetNumberOfComponents());
  loaded.PixelType = io->GetPixelType();
  return true;
}

// Allocates the voxels of an image of the loaded type and size with the given number of
// slices; false when memory is short.
bool Allocate(const LoadedImage& loaded, int slices, vtkImageData* image, std::string& error)
{
  // The slice count is passed apart from loaded.Size, because ReadStack allocates one slice for
  // each file while its header describes a single file.
  image->SetDimensions(loaded.Size[0], loaded.Size[1], slices);
  image->AllocateScalars(loaded.ScalarType, loaded.Components);
  vtkDataArray* scalars = image->GetPointData()->GetScalars();
  // A failed allocation shows as missing scalars or a wrong number of tuples. The product is made
  // in vtkIdType, since 2048 x 2048 x 600 = 2516582400 does not fit an int.
  if (!scalars || scalars->GetNumberOfTuples() !=
                    static_cast<vtkIdType>(loaded.Size[0]) * loaded.Size[1] * slices)
  {
    error = "not enough memory for the image";
    return false;
  }
  return true;
}

// Reads the voxels of the file whose header io read into the buffer of the given size.
bool ReadVoxels(itk::ImageIOBase* io, void* buffer, size_t bytes, std::string& error)
{
  // Read gets a bare pointer and fills it by the size in the header, so that size has to equal the
  // buffer's first. The io must still hold the file name and header that ReadHeader gave it.
  if (static_cast<size_t>(io->GetImageSizeInBytes()) != bytes)
  {
    error = "the image size does not match its voxel type";
    return false;
  }
  const unsigned int dimensions = io->GetNumberOfDimensions();
  itk::ImageIORegion region(dimensions);
  // Covers the whole image on all axes of the file, including the ones of length 1 that
  // LoadedImage leaves out.
  for (unsigned int axis = 0; axis < dimensions; ++axis)
  {
    region.SetIndex(axis, 0);
    region.SetSize(axis, io->GetDimensions(axis));
  }
  io->SetIORegion(region);
  io->Read(buffer);
  return true;
}

// Reads geometry and voxels of one file; throws ITK exceptions, returns false with a reason
// for what ITK accepts but this library cannot hold.
bool ReadOne(itk::ImageIOBase* io, const std::string& fileName, LoadedImage& loaded,
             std::string& error)
{
  if (!ReadHeader(io, fileName, loaded, error))
  {
    return false;
  }
  loaded.Image = vtkSmartPointer<vtkImageData>::New();
  // Raw and gzip NRRD and NIfTI voxels are read by this library, faster than through ITK.
  auto voxels = vtk::TakeSmartPointer(vtkDataArray::CreateDataArray(loaded.ScalarType));
  voxels->SetNumberOfComponents(loaded.Components);
  // Failed is final and passes on its reason, Read still needs a check of the size, and NotHandled
  // goes on to the ITK path below.
  switch (vtkKivoVoxelFile::Read(io, fileName, voxels, error))
  {
    case vtkKivoVoxelFile::Result::Failed:
      return false;
    case vtkKivoVoxelFile::Result::Read:
      if (voxels->GetNumberOfTuples() !=
          static_cast<vtkIdType>(loaded.Size[0]) * loaded.Size[1] * loaded.Size[2])
      {
        error = "the image size does not match its voxel type";
        return false;
      }
      loaded.Image->SetDimensions(loaded.Size[0], loaded.Size[1], loaded.Size[2]);
      // The image takes a reference to the array, so the voxels are not copied.
      loaded.Image->GetPointData()->SetScalars(voxels);
      return true;
    case vtkKivoVoxelFile::Result::NotHandled:
      break;
  }
  if (!Allocate(loaded, loaded.Size[2], loaded.Image, error))
  {
    return false;
  }
  vtkDataArray* scalars = loaded.Image->GetPointData()->GetScalars();
  // The byte count is made from values, not tuples: 100 voxels of 3 shorts are 300 values and 600
  // bytes.
  return ReadVoxels(io, scalars->GetVoidPointer(0),
                    static_cast<size_t>(scalars->GetNumberOfValues()) * scalars->GetDataTypeSize(),
                    error);
}

// Reads every file, of another format than DICOM, as one slice of a series: each must hold
// one slice, all of the same size and voxel type.
bool ReadSlices(const std::vector<std::string>& fileNames, std::vector<LoadedImage>& slices,
                std::string& error)
{
  for (const std::string& fileName : fileNames)
  {
    // Each file gets an IO of its own, so the files may even be of different formats as long as
    // size and voxel type agree.
    itk::ImageIOBase::Pointer io = ReaderFor(fileName);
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
      // Comparing with the first slice is enough to make all of them alike. Two dimensions are
      // compared, as the third was just found to be 1. StackSlices relies on this check, since it
      // copies every slice with the byte count of the first.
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
  // Spacing, origin and direction come from the first slice, so the order of the files decides
  // where the volume starts. The list must not be empty.
  loaded = slices.front();
  int* size = loaded.Image->GetDimensions();
  const int count = static_cast<int>(slices.size());
  auto stacked = vtkSmartPointer<vtkImageData>::New();
  stacked->SetDimensions(size[0], size[1], count);
  stacked->AllocateScalars(loaded.Image->GetScalarType(),
                           loaded.Image->GetNumberOfScalarComponents());
  // For 512 x 512 slices of one short this is 524288, and slice 3 starts at byte 1572864. The cast
  // makes the multiplication run in size_t instead of int.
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

// Reads the slices of the stack through GDCM, on all cores, into one volume.
bool ReadStack(const vtkKivoDICOM::Stack& stack, LoadedImage& loaded, std::string& error)
{
  const std::vector<vtkKivoDICOM::Slice>& files = stack.Slices;
  itk::ImageIOBase::Pointer firstIO = itk::GDCMImageIO::New().GetPointer();
  // The first file of the stack gives the volume its origin and direction, and sets the size and
  // voxel type that the other files must match.
  if (!ReadHeader(firstIO, files.front().FileName, loaded, error))
  {
    error = files.front().FileName + ": " + error;
    return false;
  }
  const int count = static_cast<int>(files.size());
  auto slices = vtkSmartPointer<vtkImageData>::New();
  if (!Allocate(loaded, count, slices, error))
  {
    return false;
  }
  const size_t sliceBytes = static_cast<size_t>(loaded.Size[0]) * loaded.Size[1] *
                            loaded.Components * slices->GetScalarSize();
  auto* target = static_cast<char*>(slices->GetScalarPointer());
  std::mutex failureMutex;
  std::string failure;
  // The grain of 1 allows ranges as small as one file. Each file writes to its own part of the
  // target, so the voxels need no lock; only the shared failure text does.
  vtkSMPTools::For(0, count, 1,
                   [&](vtkIdType begin, vtkIdType end)
                   {
                     for (vtkIdType k = begin; k < end; ++k)
                     {
                       const std::string& fileName = files[k].FileName;
                       std::string sliceError;
                       // IO, header and error string are separate for each file, because threads
                       // must not share them. vtkKivoRunITK is called inside the worker, so that a
                       // failure becomes a return value in the thread where it happens.
                       const bool read = vtkKivoRunITK(
                         sliceError,
                         [&]()
                         {
                           itk::ImageIOBase::Pointer io = itk::GDCMImageIO::New().GetPointer();
                           LoadedImage slice;
                           if (!ReadHeader(io, fileName, slice, sliceError))
                           {
                             return false;
                           }
                           // Has to come before ReadVoxels, because the target reserves exactly
                           // one slice of the first file's size and type for each file.
                           if (slice.Size[0] != loaded.Size[0] || slice.Size[1] != loaded.Size[1] ||
                               slice.Size[2] != 1 || slice.ScalarType != loaded.ScalarType ||
                               slice.Components != loaded.Components)
                           {
                             sliceError = "the slices of the series differ in size or voxel type";
                             return false;
                           }
                           return ReadVoxels(io, target + k * sliceBytes, sliceBytes, sliceError);
                         });
                       if (!read)
                       {
                         std::lock_guard<std::mutex> lock(failureMutex);
                         // Keeps the failure that gets the lock first, so which file is named can
                         // vary between runs. The remaining files are still read, and the volume
                         // is given up after the loop.
                         failure = failure.empty() ? fileName + ": " + sliceError : failure;
                       }
                     }
                   });
  if (!failure.empty())
  {
    error = failure;
    return false;
  }
  loaded.Image = slices;
  // When the stack asks for another number of slices than it has files, Resample makes the final
  // image from the slices read; otherwise they are used as they are.
  if (stack.VolumeSlices != count)
  {
    loaded.Image = vtkSmartPointer<vtkImageData>::New();
    vtkKivoDICOM::Resample(stack, slices, loaded.Image);
  }
  // The slice distance belongs to the stack as a whole and replaces the third spacing found in the
  // header of the first file.
  loaded.Spacing[2] = stack.Spacing;
  return true;
}

// The files of the folder of the main file that DCMTK finds in its series with images of its
// size and pixel format, in the order of their names; the other files of the series and DICOM
// files it cannot read there are told of in the warnings.
std::vector<std::string> SeriesOf(const vtkKivoDICOM::Slice& main,
                                  std::vector<std::string>& warnings)
{
  namespace fs = std::filesystem;
  std::error_code error;
  // Canonical paths are compared because one file can be spelled in several ways: a main file
  // given as a.dcm is listed as ./a.dcm when the current folder is searched.
  const fs::path mainPath = fs::weakly_canonical(fs::u8path(main.FileName), error);
  const fs::path folder = fs::u8path(main.FileName).parent_path();
  std::vector<std::string> others;
  // With the error code a folder that cannot be opened gives an empty listing instead of an
  // exception, and the main file is then read alone.
  for (const fs::directory_entry& entry :
       fs::directory_iterator(folder.empty() ? fs::path(".") : folder, error))
  {
    std::error_code entryError;
    if (entry.is_regular_file(entryError) &&
        fs::weakly_canonical(entry.path(), entryError) != mainPath)
    {
      others.push_back(entry.path().u8string());
    }
  }
  // The order of a directory listing is unspecified; sorting makes the result repeatable.
  std::sort(others.begin(), others.end());
  std::vector<std::string> series;
  // Headers are enough to pick the files here, since ReadDICOM scans the chosen ones again as
  // whole files.
  for (const vtkKivoDICOM::Slice& slice :
       vtkKivoDICOM::Scan(others, vtkKivoDICOM::ScanDepth::Header))
  {
    if (slice.Readable && slice.SeriesUID == main.SeriesUID && !slice.SameImageFormat(main))
    {
      // Of the series, but no slices of this volume.
      warnings.push_back(Skipped(slice, vtkKivoTr("vtkKivoVolumeArchetypeStorageNode",
                                                  "its images differ in size or pixel format")));
    }
    else if (slice.Readable && slice.SeriesUID == main.SeriesUID)
    {
      series.push_back(slice.FileName);
    }
    else if (!slice.Readable && slice.ClaimsDICOM)
    {
      warnings.push_back(Skipped(slice));
    }
  }
  return series;
}

// Reads a DICOM file that DCMTK read completely with the other slices of its series: the
// listed files or, when the series is searched, the files of its folder in its series. Only
// what DCMTK reads completely reaches GDCM; other files are skipped with a warning.
bool ReadDICOM(const vtkKivoDICOM::Slice& main, const std::vector<std::string>& listed,
               bool searchSeries, LoadedImage& loaded, std::vector<std::string>& warnings,
               std::string& error)
{
  // The main file is scanned already and becomes the first slice, so it is taken out of the list,
  // as are names listed twice: main a with the list a, b, b leaves b.
  std::vector<std::string> others;
  for (const std::string& fileName : listed)
  {
    if (fileName != main.FileName &&
        std::find(others.begin(), others.end(), fileName) == others.end())
    {
      others.push_back(fileName);
    }
  }
  // The folder is searched only when no files are listed, so a list with just the main file reads
  // that file alone. Without a series UID there is nothing to match other files by.
  if (listed.empty() && searchSeries && main.Frames == 1 && !main.SeriesUID.empty())
  {
    others = SeriesOf(main, warnings);
  }
  if (main.Frames > 1 && !others.empty())
  {
    warnings.push_back(vtkKivoTr("vtkKivoVolumeArchetypeStorageNode",
                                 "the file holds several frames and is read alone, without the "
                                 "other files listed"));
    others.clear();
  }
  std::vector<vtkKivoDICOM::Slice> slices = { main };
  // A file that cannot be used is left out and the volume is built from the rest, unlike in
  // ReadSlices, where one bad file fails the whole series.
  for (const vtkKivoDICOM::Slice& slice :
       vtkKivoDICOM::Scan(others, vtkKivoDICOM::ScanDepth::WholeFile))
  {
    if (!slice.Readable)
    {
      warnings.push_back(Skipped(slice));
    }
    else if (slice.Frames > 1)
    {
      warnings.push_back(
        Skipped(slice, vtkKivoTr("vtkKivoVolumeArchetypeStorageNode",
                                 "it holds several frames and cannot be a slice")));
    }
    else
    {
      slices.push_back(slice);
    }
  }
  if (slices.size() == 1)
  {
    return ReadOne(itk::GDCMImageIO::New(), main.FileName, loaded, error);
  }
  vtkKivoDICOM::Stack stack;
  if (!vtkKivoDICOM::MakeStack(slices, stack, error))
  {
    return false;
  }
  warnings.insert(warnings.end(), stack.Warnings.begin(), stack.Warnings.end());
  // When one slice is left in the stack its own name is used, as it need not be the main file.
  if (stack.Slices.size() == 1)
  {
    return ReadOne(itk::GDCMImageIO::New(), stack.Slices.front().FileName, loaded, error);
  }
  return ReadStack(stack, loaded, error);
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
    // Main file a with the list b, c gives a, b, c. A list that names the main file keeps its
    // order, so with b, a the geometry comes from b, because StackSlices takes it from the first
    // file.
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
  // A file name may yield a series that does not contain the file itself; such a series is
  // ignored.
  if (std::find(files.begin(), files.end(), fileName) == files.end())
  {
    return { fileName };
  }
  return files;
}

// Reads the main file of another format than DICOM, stacked with the other files of its
// series when it has one (see SlicesOf).
bool ReadSlicesOrOne(itk::ImageIOBase* io, const std::string& fileName,
                     const std::vector<std::string>& listed, bool searchSeries, LoadedImage& loaded,
                     std::string& error)
{
  std::vector<std::string> files = SlicesOf(io, fileName, listed, searchSeries);
  // A single file is read with the io at hand, while ReadSlices looks for a new IO for every file.
  if (files.size() < 2)
  {
    return ReadOne(io, fileName, loaded, error);
  }
  std::vector<LoadedImage> slices;
  if (!ReadSlices(files, slices, error))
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
  // NewInstance keeps the voxel type of the input, and Take adopts its reference, so the array is
  // not leaked.
  auto tensors = vtkSmartPointer<vtkDataArray>::Take(lps->NewInstance());
  tensors->SetNumberOfComponents(9);
  tensors->SetNumberOfTuples(lps->GetNumberOfTuples());
  tensors->SetName("tensors");
  // For each of the nine matrix entries, the index of its value among the six. Row 2, column 1 is
  // entry 7 and maps to 4, the yz value, just as entry 5 for row 1, column 2 does.
  static const int symmetric[9] = { 0, 1, 2, 1, 3, 4, 2, 4, 5 };
  for (vtkIdType i = 0; i < lps->GetNumberOfTuples(); ++i)
  {
    double in[9];
    double out[9];
    // GetTuple writes one double for each component, so more than 9 would overrun the array;
    // ReadDataInternal lets only 6 or 9 through.
    lps->GetTuple(i, in);
    for (int row = 0; row < 3; ++row)
    {
      for (int column = 0; column < 3; ++column)
      {
        int index = row * 3 + column;
        double value = lps->GetNumberOfComponents() == 6 ? in[symmetric[index]] : in[index];
        // An entry takes the sign of both its axes. LPS and RAS differ in the sign of x and y, so
        // xy keeps its value while xz and yz are negated.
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
  // Row and column of each value to write. Only the upper triangle is read, as a symmetric tensor
  // repeats it below: c = 4 takes in[1 * 3 + 2] = in[5], the yz value, and changes its sign.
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
    // Rounded first, because the rounded label is what gets stored: 32767.4 becomes 32767 and
    // fits, 32767.5 becomes 32768 and does not. NaN and infinities count as 0, the label
    // RoundLabels gives them.
    const double label = std::isfinite(values[i]) ? std::round(values[i]) : 0.0;
    if (label < VTK_SHORT_MIN || label > VTK_SHORT_MAX)
    {
      return false;
    }
  }
  return true;
}

// Rounds halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3, and turns NaN and infinities
// into 0. Values are clamped to the int range before the cast, because converting a number that
// the target type cannot hold is undefined; 3e9 ends as 2147483647. For short output the values
// must have passed FitsShort.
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

// Returns an array whose reference the caller must release. The count is that of values over all
// components, not of voxels. An empty input gives shorts, as FitsShort finds nothing to refuse.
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

// Knows the names of the presets set in the constructor. The name gzip_normal has no branch of its
// own: like an unknown name it gives 6, between the fastest level 1 and the smallest output at 9.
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
  // The first text of each preset is the one CompressionLevel compares with. A preset added here
  // without a branch there would compress at level 6.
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
  // IsA follows the inheritance, so classes derived from the volume node are accepted too; null is
  // refused.
  return refNode && refNode->IsA("vtkKivoVolumeNode");
}

// Switches compression off, which saves the time of packing and unpacking, and makes a later read
// take the axis directions from the file.
void vtkKivoVolumeArchetypeStorageNode::ConfigureForDataExchange()
{
  this->SetUseCompression(0);
  this->SetUseOrientationFromFile(1);
}

// Lists the extensions for reading. The reader is not picked from this list: ReaderFor asks each
// IO about the file itself.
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

// Each extension here needs its branch in WriteDataInternal; one that is only listed would be
// refused there as not writable.
void vtkKivoVolumeArchetypeStorageNode::InitializeSupportedWriteFileTypes()
{
  for (const char* format : { "NRRD (.nrrd)", "NRRD (.nhdr)", "NIfTI (.nii.gz)", "NIfTI (.nii)",
                              "MetaImage (.mha)", "MetaImage (.mhd)" })
  {
    this->SupportedWriteFileTypes->InsertNextValue(format);
  }
}

//----------------------------------------------------------------------------
namespace
{
// Reads the header of the file (DICOM only after DCMTK read it) and hands its IO to take;
// false with the reason when the file is missing or its header cannot be read.
bool ReadMainHeader(const std::string& fileName, const std::function<void(itk::ImageIOBase*)>& take,
                    std::string& error)
{
  // With the error code, a path that cannot be examined gives false instead of an exception and is
  // reported as not found.
  std::error_code fileError;
  if (fileName.empty() ||
      !std::filesystem::is_regular_file(std::filesystem::u8path(fileName), fileError))
  {
    error = vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "file not found");
    return false;
  }
  return vtkKivoRunITK(error,
                       [&]()
                       {
                         vtkKivoDICOM::Slice dicom;
                         itk::ImageIOBase::Pointer io = ReaderOrError(fileName, error, dicom);
                         if (!io)
                         {
                           return false;
                         }
                         io->SetFileName(fileName);
                         io->ReadImageInformation();
                         // The io is released when this lambda ends, so take has to copy what it
                         // needs and must not keep the pointer.
                         take(io);
                         return true;
                       });
}
} // namespace

//----------------------------------------------------------------------------
std::string vtkKivoVolumeArchetypeStorageNode::GetVolumeNodeClassNameFromHeader(bool labelMap)
{
  // The class is chosen from the header alone and the order of the tests matters: a requested
  // label map comes first, then tensors, then diffusion gradients, then 8-bit colour, and a scalar
  // volume when nothing matches. An empty string means failure, with the error already reported.
  std::string fileName = this->GetFullNameFromFileName();
  unsigned int components = 0;
  IOComponentEnum componentType = IOComponentEnum::UNKNOWNCOMPONENTTYPE;
  IOPixelEnum pixelType = IOPixelEnum::UNKNOWNPIXELTYPE;
  bool gradients = false;
  std::string error;
  auto take = [&](itk::ImageIOBase* io)
  {
    components = io->GetNumberOfComponents();
    componentType = io->GetComponentType();
    pixelType = io->GetPixelType();
    for (const std::string& key : io->GetMetaDataDictionary().GetKeys())
    {
      // rfind with position 0 is a test for a prefix: DWMRI_gradient_0000 matches, a key with that
      // text further in does not. NRRD files keep diffusion gradients under such keys.
      gradients = gradients || key.rfind("DWMRI_gradient_", 0) == 0;
    }
  };
  const std::string prefix = ReadingFailed(fileName);
  if (!ReadMainHeader(fileName, take, error))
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
int vtkKivoVolumeArchetypeStorageNode::GetNumberOfSlicesFromHeader()
{
  std::string fileName = this->GetFullNameFromFileName();
  // Stays 0 on failure, while a readable image of two dimensions gives 1, so the caller can tell
  // them apart.
  int slices = 0;
  std::string error;
  auto take = [&slices](itk::ImageIOBase* io)
  { slices = io->GetNumberOfDimensions() > 2 ? static_cast<int>(io->GetDimensions(2)) : 1; };
  if (!ReadMainHeader(fileName, take, error))
  {
    this->ReportError(ReadingFailed(fileName) + error);
    return 0;
  }
  return slices;
}

//----------------------------------------------------------------------------
vtkDataArray* vtkKivoVolumeArchetypeStorageNode::NewLabelArray(vtkDataArray* values)
{
  // The result is a new array, even when nothing needs rounding, and the caller must release it;
  // null gives null. Float and double labels are rounded into short or int, while other types are
  // copied unchanged.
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
  // NewLabelsFrom sees only the bare values, so the name has to be carried over here.
  labels->SetName(values->GetName());
  return labels;
}

//----------------------------------------------------------------------------
int vtkKivoVolumeArchetypeStorageNode::ReadDataInternal(vtkKivoNode* refNode)
{
  auto* volume = vtkKivoVolumeNode::SafeDownCast(refNode);
  std::string fileName = this->GetFullNameFromFileName();
  std::string prefix = ReadingFailed(fileName);

  // Left empty when no files are listed, which is what allows a series to be searched for.
  std::vector<std::string> listed;
  for (int i = 0; i < this->GetNumberOfFileNames(); ++i)
  {
    listed.push_back(this->GetFullNameFromNthFileName(i));
  }
  LoadedImage loaded;
  std::string error;
  std::vector<std::string> warnings;
  const bool success = vtkKivoRunITK(
    error,
    [&]()
    {
      vtkKivoDICOM::Slice dicom;
      itk::ImageIOBase::Pointer io = ReaderOrError(fileName, error, dicom);
      if (!io)
      {
        return false;
      }
      // ReaderOrError fills dicom only when no other format took the file, so Readable tells which
      // path fits the io. SingleFile turns off the search for a series, but files that are listed
      // are read all the same.
      if (!dicom.Readable)
      {
        return ReadSlicesOrOne(io, fileName, listed, !this->SingleFile, loaded, error);
      }
      return ReadDICOM(dicom, listed, !this->SingleFile, loaded, warnings, error);
    });
  // Reported before the result is checked, so that a failed read still tells which files were
  // skipped.
  for (const std::string& warning : warnings)
  {
    this->ReportWarning(vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "Reading the volume ") +
                        fileName + ": " + warning);
  }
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
    // The image may hold the last reference to the scalars, so that pointer must not be used from
    // here on; the converted values live in tensors.
    image->GetPointData()->SetScalars(nullptr);
    image->GetPointData()->SetTensors(tensors);
  }
  else if (volume->IsA("vtkKivoLabelMapVolumeNode") &&
           (scalars->GetDataType() == VTK_FLOAT || scalars->GetDataType() == VTK_DOUBLE))
  {
    vtkSmartPointer<vtkDataArray> labels;
    // TakeReference adopts the reference that NewLabelArray returned; a plain assignment would add
    // a second one and leak the array.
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
      // With the option off the axes follow those of LPS, while spacing and origin still come from
      // the file. The sign turns the row into RAS: direction 1 with spacing 2 in row 0 gives -2.
      double direction =
        this->UseOrientationFromFile ? loaded.Direction[row][axis] : (row == axis ? 1.0 : 0.0);
      ijkToRAS->SetElement(row, axis, vtkKivoLpsRas[row] * direction * loaded.Spacing[axis]);
    }
    ijkToRAS->SetElement(row, 3, vtkKivoLpsRas[row] * loaded.Origin[row]);
  }
  if (this->CenterImage)
  {
    // Puts the middle of the volume at 0 and drops the origin of the file. With 101 voxels on an
    // axis and a matrix element of 2, center is 2 x 100 / 2 = 100, the translation becomes -100
    // and voxel 50 lies at 0.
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

  // This method changes the node only here, after its checks have passed, so a read that fails
  // above leaves the old matrix and image in place.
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
  // A smart pointer, because for tensors it becomes the only owner of the converted array and has
  // to keep it until the file is written.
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
    // Three unsigned char values are written as RGB and four as RGBA; three shorts, or two
    // unsigned chars, become a plain vector.
    bool color = scalars->GetDataType() == VTK_UNSIGNED_CHAR;
    pixelType = color && scalars->GetNumberOfComponents() == 3
                  ? IOPixelEnum::RGB
                  : (color && scalars->GetNumberOfComponents() == 4 ? IOPixelEnum::RGBA
                                                                    : IOPixelEnum::VECTOR);
  }
  // Also catches a node without an image, for which scalars and tensors are both null.
  if (!values || values->GetNumberOfTuples() == 0)
  {
    this->ReportError(prefix +
                      vtkKivoTr("vtkKivoVolumeArchetypeStorageNode", "the volume has no voxels"));
    return 0;
  }
  IOComponentEnum componentType = vtkKivoITKComponentType(values->GetDataType());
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
  // The file name itself must end in the extension, in upper or lower case, so SCAN.NRRD passes.
  // The size is tested first, because the subtraction would wrap round for a name shorter than the
  // extension. An extension without an IO above fails here as well.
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
        // An extent need not start at 0: 5 to 14 gives 14 - 5 + 1 = 10 voxels.
        itk::SizeValueType size =
          static_cast<itk::SizeValueType>(extent[2 * axis + 1] - extent[2 * axis] + 1);
        io->SetDimensions(axis, size);
        io->SetSpacing(axis, spacing[axis]);
        // Voxel (0, 0, 0) of the file is the first voxel of the extent.
        double origin = ijkToRAS->GetElement(axis, 3);
        for (int column = 0; column < 3; ++column)
        {
          // With a translation of 10, one matrix element of 2 and an extent starting at 5, the
          // origin is 10 + 2 x 5 = 20, which becomes -20 in LPS on x and y.
          origin += ijkToRAS->GetElement(axis, column) * extent[2 * column];
        }
        io->SetOrigin(axis, vtkKivoLpsRas[axis] * origin);
        std::vector<double> direction(3);
        for (unsigned int row = 0; row < 3; ++row)
        {
          // The matrix holds direction times spacing, so the division leaves the bare direction:
          // -2 in row 0 with spacing 2 becomes -1 x -2 / 2 = 1. This undoes the product made in
          // ReadDataInternal.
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
      // Write gets a bare pointer and relies on the type, component count, region and file name
      // set above for the layout, so all of them have to be set before it.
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
  // For a node of another class the cast gives null, and the three options keep their values.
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
  // ReadXMLAttributes looks up the same names, so a name changed in one place only would lose the
  // option when a scene is loaded.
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
  // The options were read straight into the fields, past the setters that would have marked the
  // node as changed.
  this->Modified();
  this->EndModify(wasModifying);
}
