#include "itkFactoryRegistration.h"

#include <itkBMPImageIOFactory.h>
#include <itkBioRadImageIOFactory.h>
#include <itkGDCMImageIOFactory.h>
#include <itkGiplImageIOFactory.h>
#include <itkHDF5TransformIOFactory.h>
#include <itkJPEGImageIOFactory.h>
#include <itkLSMImageIOFactory.h>
#include <itkMINCImageIOFactory.h>
#include <itkMRCImageIOFactory.h>
#include <itkMatlabTransformIOFactory.h>
#include <itkMetaImageIOFactory.h>
#include <itkNiftiImageIOFactory.h>
#include <itkNrrdImageIOFactory.h>
#include <itkPNGImageIOFactory.h>
#include <itkStimulateImageIOFactory.h>
#include <itkTIFFImageIOFactory.h>
#include <itkTxtTransformIOFactory.h>
#include <itkVTKImageIOFactory.h>

#include <algorithm>

// ITK's own registration functions, exported by its IO libraries; ITK declares them only in the
// headers its CMake generates for programs that use its register managers.
namespace itk
{
void BMPImageIOFactoryRegister__Private();
void BioRadImageIOFactoryRegister__Private();
void GDCMImageIOFactoryRegister__Private();
void GiplImageIOFactoryRegister__Private();
void JPEGImageIOFactoryRegister__Private();
void LSMImageIOFactoryRegister__Private();
void MINCImageIOFactoryRegister__Private();
void MRCImageIOFactoryRegister__Private();
void MetaImageIOFactoryRegister__Private();
void NiftiImageIOFactoryRegister__Private();
void NrrdImageIOFactoryRegister__Private();
void PNGImageIOFactoryRegister__Private();
void StimulateImageIOFactoryRegister__Private();
void TIFFImageIOFactoryRegister__Private();
void VTKImageIOFactoryRegister__Private();
void HDF5TransformIOFactoryRegister__Private();
void MatlabTransformIOFactoryRegister__Private();
void TxtTransformIOFactoryRegister__Private();
} // namespace itk

namespace
{
/// One factory: ITK's function that registers it, and whether a registered factory is one.
struct Registration
{
  void (*Register)();
  bool (*IsOne)(orvex_itk::ObjectFactoryBase*);
};

template<class Factory>
bool IsA(orvex_itk::ObjectFactoryBase* factory)
{
  return dynamic_cast<Factory*>(factory) != nullptr;
}

/// Sorted by factory name, upper case before lower case, then the transform IO factories.
/// Debian's ITK has no DCMTK, MGH or Scanco image IO, which would stand before GDCM, before
/// MINC and before Stimulate.
const Registration Registrations[] = {
  { orvex_itk::BMPImageIOFactoryRegister__Private, IsA<orvex_itk::BMPImageIOFactory> },
  { orvex_itk::BioRadImageIOFactoryRegister__Private, IsA<orvex_itk::BioRadImageIOFactory> },
  { orvex_itk::GDCMImageIOFactoryRegister__Private, IsA<orvex_itk::GDCMImageIOFactory> },
  { orvex_itk::GiplImageIOFactoryRegister__Private, IsA<orvex_itk::GiplImageIOFactory> },
  { orvex_itk::JPEGImageIOFactoryRegister__Private, IsA<orvex_itk::JPEGImageIOFactory> },
  { orvex_itk::LSMImageIOFactoryRegister__Private, IsA<orvex_itk::LSMImageIOFactory> },
  { orvex_itk::MINCImageIOFactoryRegister__Private, IsA<orvex_itk::MINCImageIOFactory> },
  { orvex_itk::MRCImageIOFactoryRegister__Private, IsA<orvex_itk::MRCImageIOFactory> },
  { orvex_itk::MetaImageIOFactoryRegister__Private, IsA<orvex_itk::MetaImageIOFactory> },
  { orvex_itk::NiftiImageIOFactoryRegister__Private, IsA<orvex_itk::NiftiImageIOFactory> },
  { orvex_itk::NrrdImageIOFactoryRegister__Private, IsA<orvex_itk::NrrdImageIOFactory> },
  { orvex_itk::PNGImageIOFactoryRegister__Private, IsA<orvex_itk::PNGImageIOFactory> },
  { orvex_itk::StimulateImageIOFactoryRegister__Private, IsA<orvex_itk::StimulateImageIOFactory> },
  { orvex_itk::TIFFImageIOFactoryRegister__Private, IsA<orvex_itk::TIFFImageIOFactory> },
  { orvex_itk::VTKImageIOFactoryRegister__Private, IsA<orvex_itk::VTKImageIOFactory> },
  { orvex_itk::HDF5TransformIOFactoryRegister__Private, IsA<orvex_itk::HDF5TransformIOFactory> },
  { orvex_itk::MatlabTransformIOFactoryRegister__Private,
    IsA<orvex_itk::MatlabTransformIOFactory> },
  { orvex_itk::TxtTransformIOFactoryRegister__Private, IsA<orvex_itk::TxtTransformIOFactory> },
};

/// Registers the factories when the library is loaded. A factory that other code registered
/// already (a storage node, or a program by itself) is left where it is: ITK would offer a
/// second one too, and which of the two reads a file would depend on the order.
struct RegisterFactories
{
  RegisterFactories()
  {
    for (const Registration& registration : Registrations)
    {
      const auto registered = orvex_itk::ObjectFactoryBase::GetRegisteredFactories();
      if (std::none_of(registered.begin(), registered.end(), registration.IsOne))
      {
        registration.Register();
      }
    }
  }
};

const RegisterFactories Registrar;
} // namespace

void orvex_itk::itkFactoryRegistration() {}
