// Not part of the library's API: the voxels of raw and gzip-compressed NRRD and NIfTI files
// read by this library itself, which is several times faster than ITK's readers (one large
// read, or libdeflate instead of zlib, and no intermediate copies). Only .cxx files of this
// library include it.
//
// ITK reads the header first and stays the judge of geometry and voxel type; the file's own
// header is read here only to find where and how the voxels lie. Whatever is not plainly one
// of the known layouts (other encodings, several data files, voxels ITK would rescale,
// reorder or convert, a raw file whose length differs from what its header says) is left to
// ITK.

#ifndef vtkKivoVoxelFile_p_h
#define vtkKivoVoxelFile_p_h

#include <string>

class vtkDataArray;

namespace itk
{
class ImageIOBase;
}

namespace vtkKivoVoxelFile
{
enum class Result
{
  NotHandled, ///< Not a layout read here: ITK reads the voxels.
  Read,       ///< The voxels are in the array.
  Failed      ///< The file is damaged; the reason is in the error.
};

/// Reads the voxels of fileName, whose header \a io (a NRRD or NIfTI image IO) has read, into
/// \a voxels, an empty array of the file's voxel type and number of components. Sizes are
/// checked against the header before any memory is taken; gzip data that is damaged, cut
/// short or longer than the header says fails.
Result Read(itk::ImageIOBase* io, const std::string& fileName, vtkDataArray* voxels,
            std::string& error);
} // namespace vtkKivoVoxelFile

#endif
