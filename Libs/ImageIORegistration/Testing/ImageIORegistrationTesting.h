// What the tests of the image IO registration library share: the factories it registers, in
// their order, and the classes of the IO factories in ITK's registry.

#ifndef ImageIORegistrationTesting_h
#define ImageIORegistrationTesting_h

#include <itkObjectFactoryBase.h>

#include <QStringList>

/// The registration order: image IO factories by name, upper case first, then transform IO.
inline QStringList imageIORegistrationOrder()
{
  return { "BMPImageIOFactory",       "BioRadImageIOFactory",     "GDCMImageIOFactory",
           "GiplImageIOFactory",      "JPEGImageIOFactory",       "LSMImageIOFactory",
           "MINCImageIOFactory",      "MRCImageIOFactory",        "MetaImageIOFactory",
           "NiftiImageIOFactory",     "NrrdImageIOFactory",       "PNGImageIOFactory",
           "StimulateImageIOFactory", "TIFFImageIOFactory",       "VTKImageIOFactory",
           "HDF5TransformIOFactory",  "MatlabTransformIOFactory", "TxtTransformIOFactory" };
}

/// The classes of the IO factories in ITK's registry, in the order in which ITK asks them; other
/// factories (the transform factory that reading a transform registers) are left out.
inline QStringList imageIORegistrationRegisteredIO()
{
  QStringList names;
  for (itk::ObjectFactoryBase* factory : itk::ObjectFactoryBase::GetRegisteredFactories())
  {
    const QString name = factory->GetNameOfClass();
    if (name.endsWith("IOFactory"))
    {
      names << name;
    }
  }
  return names;
}

#endif
