// Pieces shared by the storage nodes that read and write their files through ITK. ITK stays
// out of the library's public headers: only .cxx files include this one.

#ifndef vtkKivoITKSupport_p_h
#define vtkKivoITKSupport_p_h

#include "itkCommonEnums.h"
#include "itkMacro.h"
#include "itkObjectFactoryBase.h"

#include "vtkType.h"

#include <exception>
#include <string>

/// LPS <-> RAS: the first two axes change sign.
constexpr double vtkKivoLpsRas[3] = { -1.0, -1.0, 1.0 };

/// ITK's component type of VTK's scalar type \a type; UNKNOWNCOMPONENTTYPE for types ITK's
/// image IO does not know (strings, bits).
inline itk::IOComponentEnum vtkKivoITKComponentType(int type)
{
  using itk::IOComponentEnum;
  switch (type)
  {
    case VTK_UNSIGNED_CHAR:
      return IOComponentEnum::UCHAR;
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
      return IOComponentEnum::CHAR;
    case VTK_UNSIGNED_SHORT:
      return IOComponentEnum::USHORT;
    case VTK_SHORT:
      return IOComponentEnum::SHORT;
    case VTK_UNSIGNED_INT:
      return IOComponentEnum::UINT;
    case VTK_INT:
      return IOComponentEnum::INT;
    case VTK_UNSIGNED_LONG:
      return IOComponentEnum::ULONG;
    case VTK_LONG:
      return IOComponentEnum::LONG;
    case VTK_UNSIGNED_LONG_LONG:
      return IOComponentEnum::ULONGLONG;
    case VTK_LONG_LONG:
    case VTK_ID_TYPE:
      return IOComponentEnum::LONGLONG;
    case VTK_FLOAT:
      return IOComponentEnum::FLOAT;
    case VTK_DOUBLE:
      return IOComponentEnum::DOUBLE;
    default:
      return IOComponentEnum::UNKNOWNCOMPONENTTYPE;
  }
}

/// VTK's scalar type of ITK's component type \a type; VTK_VOID where VTK has none.
inline int vtkKivoVTKScalarType(itk::IOComponentEnum type)
{
  using itk::IOComponentEnum;
  switch (type)
  {
    case IOComponentEnum::UCHAR:
      return VTK_UNSIGNED_CHAR;
    case IOComponentEnum::CHAR:
      return VTK_SIGNED_CHAR;
    case IOComponentEnum::USHORT:
      return VTK_UNSIGNED_SHORT;
    case IOComponentEnum::SHORT:
      return VTK_SHORT;
    case IOComponentEnum::UINT:
      return VTK_UNSIGNED_INT;
    case IOComponentEnum::INT:
      return VTK_INT;
    case IOComponentEnum::ULONG:
      return VTK_UNSIGNED_LONG;
    case IOComponentEnum::LONG:
      return VTK_LONG;
    case IOComponentEnum::ULONGLONG:
      return VTK_UNSIGNED_LONG_LONG;
    case IOComponentEnum::LONGLONG:
      return VTK_LONG_LONG;
    case IOComponentEnum::FLOAT:
      return VTK_FLOAT;
    case IOComponentEnum::DOUBLE:
      return VTK_DOUBLE;
    default:
      return VTK_VOID;
  }
}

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
