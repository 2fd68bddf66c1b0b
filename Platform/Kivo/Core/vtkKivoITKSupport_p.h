// Pieces shared by the storage nodes that read and write their files through ITK. ITK stays
// out of the library's public headers: only .cxx files include this one.

#ifndef vtkKivoITKSupport_p_h
#define vtkKivoITKSupport_p_h

#include "itkMacro.h"
#include "itkObjectFactoryBase.h"

#include <exception>
#include <string>

/// LPS <-> RAS: the first two axes change sign.
constexpr double vtkKivoLpsRas[3] = { -1.0, -1.0, 1.0 };

/// Runs \a work, which calls ITK and returns whether it succeeded (setting \a error when it
/// did not). An exception thrown by it fails it too, \a error then being the exception's
/// description.
template<class Work>
bool vtkKivoRunITK(std::string& error, Work&& work)
{
  try
  {
    return work();
  }
  catch (const itk::ExceptionObject& exception)
  {
    error = exception.GetDescription();
  }
  catch (const std::exception& exception)
  {
    error = exception.what();
  }
  return false;
}

/// Registers a factory of class Factory with ITK unless one is registered already (by the image
/// IO registration library of the application, say): ITK would offer both, and which of the
/// two reads a file would depend on the order.
template<class Factory>
void vtkKivoRegisterITKFactory()
{
  for (itk::ObjectFactoryBase* factory : itk::ObjectFactoryBase::GetRegisteredFactories())
  {
    if (dynamic_cast<Factory*>(factory))
    {
      return;
    }
  }
  Factory::RegisterOneFactory();
}

#endif
