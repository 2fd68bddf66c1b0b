/**
 * @class itk::KivoSceneReferenceImageIO
 * @brief Reads and writes volume nodes of a scene of this process named by in-memory
 * references, "orvex:<scene address>#<node ID>" (vtkKivoScene::FormatNodeReference).
 *
 * In-process command-line modules receive such references in place of file names. A
 * reference is used only when a scene of this process lives at its address and the node is
 * a scalar, label-map, vector, diffusion-weighted or diffusion-tensor volume; anything else
 * is refused (CanReadFile and CanWriteFile false, an exception naming the reference from
 * ReadImageInformation, Read and Write) without the address being followed.
 *
 * Reading gives the node's voxels and its geometry, RAS turned into ITK's LPS; tensors come
 * as six LPS components (xx, xy, xz, yy, yz, zz). Writing makes a new image and hands it to
 * the node with its geometry in one step, so the image a view shows is never rewritten in
 * place. The events of that change (the node's and its display nodes') are held back and
 * fired through the event broker's modified request: on the GUI thread in the application,
 * at once without a request callback.
 */

#ifndef itkKivoSceneReferenceImageIO_h
#define itkKivoSceneReferenceImageIO_h

#include "KivoImageIOExport.h" // For export macro

#include "itkImageIOBase.h"

#include <memory> // For std::unique_ptr

namespace itk
{
class KIVOIMAGEIO_EXPORT KivoSceneReferenceImageIO : public ImageIOBase
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(KivoSceneReferenceImageIO);

  using Self = KivoSceneReferenceImageIO;
  using Superclass = ImageIOBase;
  using Pointer = SmartPointer<Self>;
  using ConstPointer = SmartPointer<const Self>;

  itkNewMacro(Self);
  itkTypeMacro(KivoSceneReferenceImageIO, ImageIOBase);

  /// Planes and volumes.
  bool SupportsDimension(unsigned long dimension) override;

  bool CanReadFile(const char* fileName) override;
  void ReadImageInformation() override;
  /// Copies the voxels of the image ReadImageInformation described, even when the node has
  /// been given another image since.
  void Read(void* buffer) override;

  bool CanWriteFile(const char* fileName) override;
  /// Nothing to do: Write hands over geometry and voxels together.
  void WriteImageInformation() override;
  void Write(const void* buffer) override;

protected:
  KivoSceneReferenceImageIO();
  ~KivoSceneReferenceImageIO() override;
  void PrintSelf(std::ostream& os, Indent indent) const override;

private:
  struct Snapshot;
  std::unique_ptr<Snapshot> Described;
};
} // namespace itk

#endif
