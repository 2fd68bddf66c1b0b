// The one function of libImageIORegistration, whose loading registers ITK's image and transform
// IO factories with ITK's object-factory registry.

#ifndef itkFactoryRegistration_h
#define itkFactoryRegistration_h

#include "ImageIORegistrationExport.h"

#include "orvex_itk.h" // The namespace the function is declared in

namespace orvex_itk
{
/// Does nothing. Calling it makes the caller link libImageIORegistration, and the loader then
/// runs the library's registration of the factories before the caller's own code runs.
IMAGEIOREGISTRATION_EXPORT void itkFactoryRegistration();
} // namespace orvex_itk

#endif
