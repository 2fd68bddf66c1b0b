/*
 * Lets ITK's object factories create the scene reference image IO: constructing the factory
 * records the override, and a process-wide, run-once call hands one instance to ITK.
 */
#include "itkKivoSceneReferenceImageIOFactory.h"

#include "itkKivoSceneReferenceImageIO.h"

#include "itkCreateObjectFunction.h"
#include "itkVersion.h"

#include <mutex>

namespace itk
{
KivoSceneReferenceImageIOFactory::KivoSceneReferenceImageIOFactory()
{
  // ITK's image IO lookup asks for every override of this base class name, so the new class joins
  // the candidates.
  this->RegisterOverride("itkImageIOBase", "itkKivoSceneReferenceImageIO",
                         "Image IO for in-memory scene references", true,
                         CreateObjectFunction<KivoSceneReferenceImageIO>::New());
}

KivoSceneReferenceImageIOFactory::~KivoSceneReferenceImageIOFactory() = default;

const char* KivoSceneReferenceImageIOFactory::GetITKSourceVersion() const
{
  return ITK_SOURCE_VERSION;
}

const char* KivoSceneReferenceImageIOFactory::GetDescription() const
{
  return "Image IO for in-memory scene references (orvex:<address>#<node ID>)";
}

void KivoSceneReferenceImageIOFactory::RegisterOneFactory()
{
  static std::once_flag once;
  // Concurrent callers wait for the first to finish; if it throws, the next call tries again.
  std::call_once(once,
                 []()
                 {
                   // Kept among ITK's built-in factories, which survive a reload.
                   ObjectFactoryBase::RegisterFactoryInternal(
                     KivoSceneReferenceImageIOFactory::New());
                 });
}
} // namespace itk
