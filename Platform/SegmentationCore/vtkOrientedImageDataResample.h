/**
 * @class vtkOrientedImageDataResample
 * @brief Resampling, merging, masking and comparison of oriented images (static functions).
 *
 * Images may have any scalar type unless a function says otherwise. "Resampled onto X" means
 * nearest-neighbour sampling onto X's grid (its origin, spacing and directions) unless linear
 * interpolation is asked for; voxels outside the source's extent read as 0 (or the given
 * background value). A function that writes into an image never moves that image's origin,
 * spacing or directions.
 */

#ifndef vtkOrientedImageDataResample_h
#define vtkOrientedImageDataResample_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro

class vtkAbstractTransform;
class vtkImageData;
class vtkOrientedImageData;

class VTKSEGMENTATIONCORE_EXPORT vtkOrientedImageDataResample : public vtkObject
{
public:
  static vtkOrientedImageDataResample* New();
  vtkTypeMacro(vtkOrientedImageDataResample, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    /// input = min(input, modifier)
    OPERATION_MINIMUM = 0,
    /// input = max(input, modifier)
    OPERATION_MAXIMUM = 1,
    /// input = fill value where modifier > mask threshold
    OPERATION_MASKING = 2
  };

  /// Samples \a inputImage onto the reference's grid into \a outputImage, which gets the
  /// reference's geometry and extent (with \a padImage, the union of that extent and the extent
  /// covering the input on the reference grid) and the input's scalar type and components.
  /// Each output voxel goes reference IJK -> world -> inverse of \a inputImageTransform (which
  /// maps input world to reference world) -> input IJK. The output may be the input or the
  /// reference. False for null arguments or an empty input.
  static bool ResampleOrientedImageToReferenceOrientedImage(
    vtkOrientedImageData* inputImage, vtkOrientedImageData* referenceImage,
    vtkOrientedImageData* outputImage, bool linearInterpolation = false, bool padImage = false,
    vtkAbstractTransform* inputImageTransform = nullptr, double backgroundValue = 0);

  /// Resamples the modifier onto the input's grid and combines the two voxel by voxel by the
  /// operation where the input's extent, the modifier's extent on the input's grid and
  /// \a extent (when given) intersect. The input's extent and geometry never change. A null
  /// modifier leaves the input as it is (true).
  static bool ModifyImage(vtkOrientedImageData* inputImage, vtkOrientedImageData* modifierImage,
                          int operation, const int extent[6] = nullptr, double maskThreshold = 0,
                          double fillValue = 1);

  /// Voxels of the input where the mask, resampled onto the input's grid, is 0 (with
  /// \a notMask: not 0) become \a fillValue. Mask voxels outside the mask's extent count as 0.
  static bool ApplyImageMask(vtkOrientedImageData* input, vtkOrientedImageData* mask,
                             double fillValue, bool notMask = false);

  /// Fills every component of the image, or of the part of it inside \a extent.
  static void FillImage(vtkImageData* image, double fillValue, const int extent[6] = nullptr);

  /// True when the image-to-world matrices agree within 1e-4 per element (extents are not
  /// compared).
  static bool DoGeometriesMatch(vtkOrientedImageData* image1, vtkOrientedImageData* image2);

  /// True when the extents are equal.
  static bool DoExtentsMatch(vtkOrientedImageData* image1, vtkOrientedImageData* image2);

  /// World-axis-aligned bounds of the image's box (outer voxel faces) taken through
  /// \a transform (identity when null). All six values are always written.
  static void TransformOrientedImageDataBounds(vtkOrientedImageData* image,
                                               vtkAbstractTransform* transform, double bounds[6]);

  /// Extent of the reference grid whose voxel centres lie in the box of \a image's
  /// \a imageExtent (outer voxel faces) taken through \a transform (image world to reference
  /// world; identity when null). Empty when \a imageExtent is empty.
  static bool TransformExtentToReferenceGrid(vtkOrientedImageData* image, const int imageExtent[6],
                                             vtkOrientedImageData* reference,
                                             int referenceExtent[6],
                                             vtkAbstractTransform* transform = nullptr);

  /// Changes the scalar type, keeping the values, to the first of unsigned char, signed char,
  /// unsigned short, short, unsigned int, int, float, double at least as wide as the present type
  /// that holds the present values and \a value. True when the value fits (already or now).
  static bool CastImageForValue(vtkOrientedImageData* image, double value);

  /// The tightest extent holding the voxels above the threshold (first component); the empty
  /// extent (0, -1, 0, -1, 0, -1) when there are none. False for a null image.
  static bool CalculateEffectiveExtent(vtkOrientedImageData* image, int effectiveExtent[6],
                                       double threshold = 0);

  /// Same geometry, extent, scalar type, components and voxel values.
  static bool IsEqual(vtkOrientedImageData* image1, vtkOrientedImageData* image2);

protected:
  vtkOrientedImageDataResample() = default;
  ~vtkOrientedImageDataResample() override = default;

private:
  vtkOrientedImageDataResample(const vtkOrientedImageDataResample&) = delete;
  void operator=(const vtkOrientedImageDataResample&) = delete;
};

#endif
