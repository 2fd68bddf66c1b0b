// Not part of the library's API: an ITK image IO for the MGH format of FreeSurfer, which
// Debian's ITK does not ship. Only .cxx files of this library include it.
//
// A file (.mgh; gzip-compressed as .mgz or .mgh.gz) is a big-endian header of 284 bytes
// (version 1, width, height, depth, frames, voxel type, degrees of freedom, a flag telling
// whether the geometry below is valid, voxel sizes, the RAS directions of the three axes
// and the RAS position of the volume centre) followed by the voxels, x fastest, frame after
// frame. Unsigned char, int, float and short voxels are read; frames become the components
// of one image. Reading only: writing is refused.

#ifndef vtkKivoMGHImageIO_p_h
#define vtkKivoMGHImageIO_p_h

#include "itkImageIOBase.h"

#include <string>

class vtkKivoMGHImageIO : public itk::ImageIOBase
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(vtkKivoMGHImageIO);

  using Self = vtkKivoMGHImageIO;
  using Superclass = itk::ImageIOBase;
  using Pointer = itk::SmartPointer<Self>;

  itkNewMacro(Self);
  itkTypeMacro(vtkKivoMGHImageIO, ImageIOBase);

  /// A file with an MGH extension whose header starts with version 1.
  bool CanReadFile(const char* fileName) override;
  /// Reads and checks the header; throws when the file is damaged or holds fewer voxels than
  /// the header announces.
  void ReadImageInformation() override;
  /// Reads every voxel of the file (the whole image) into the buffer.
  void Read(void* buffer) override;

  bool CanWriteFile(const char*) override { return false; }
  void WriteImageInformation() override;
  void Write(const void* buffer) override;

  /// Whether the file name ends with .mgh, .mgz or .mgh.gz (any case).
  static bool HasMGHExtension(const std::string& fileName);

protected:
  vtkKivoMGHImageIO();
  ~vtkKivoMGHImageIO() override = default;
};

#endif
