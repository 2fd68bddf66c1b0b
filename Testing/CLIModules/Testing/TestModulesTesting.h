// What the tests of the two testing command-line modules share: an int16 ramp volume written as
// NRRD with ITK, and volumes read back. ITK's image IO is registered through the image IO
// registration library, as in the application.

#ifndef TestModulesTesting_h
#define TestModulesTesting_h

#include "itkFactoryRegistration.h"

#include <itkImage.h>
#include <itkImageFileReader.h>
#include <itkImageFileWriter.h>
#include <itkImageRegionIteratorWithIndex.h>

#include <string>

using RampImage = itk::Image<short, 3>;

/// Voxel (i, j, k) of the ramp: every value from -60 to 59 once, rising along x, then y, then z.
inline short rampValue(const RampImage::IndexType& index)
{
  return static_cast<short>(-60 + index[0] + 6 * index[1] + 30 * index[2]);
}

/// A 6 x 5 x 4 ramp with unequal spacing and an origin off the axes.
inline RampImage::Pointer rampImage()
{
  auto image = RampImage::New();
  RampImage::RegionType region;
  region.SetSize({ { 6, 5, 4 } });
  image->SetRegions(region);
  const double spacing[3] = { 0.5, 1.25, 2.0 };
  const double origin[3] = { -3.0, 4.5, 10.0 };
  image->SetSpacing(spacing);
  image->SetOrigin(origin);
  image->Allocate();
  for (itk::ImageRegionIteratorWithIndex<RampImage> it(image, region); !it.IsAtEnd(); ++it)
  {
    it.Set(rampValue(it.GetIndex()));
  }
  return image;
}

inline void writeRamp(const std::string& fileName)
{
  orvex_itk::itkFactoryRegistration();
  auto writer = itk::ImageFileWriter<RampImage>::New();
  writer->SetFileName(fileName);
  writer->SetInput(rampImage());
  writer->Update();
}

template<typename TImage>
typename TImage::Pointer readVolume(const std::string& fileName)
{
  orvex_itk::itkFactoryRegistration();
  auto reader = itk::ImageFileReader<TImage>::New();
  reader->SetFileName(fileName);
  reader->Update();
  return reader->GetOutput();
}

#endif
