/**
 * @class itk::KivoSceneReferenceImageIOFactory
 * @brief Makes ITK's image readers and writers of this process resolve in-memory scene
 * references through itk::KivoSceneReferenceImageIO.
 */

#ifndef itkKivoSceneReferenceImageIOFactory_h
#define itkKivoSceneReferenceImageIOFactory_h

#include "KivoImageIOExport.h" // For export macro

#include "itkObjectFactoryBase.h"

namespace itk
{
class KIVOIMAGEIO_EXPORT KivoSceneReferenceImageIOFactory : public ObjectFactoryBase
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(KivoSceneReferenceImageIOFactory);

  using Self = KivoSceneReferenceImageIOFactory;
  using Superclass = ObjectFactoryBase;
  using Pointer = SmartPointer<Self>;
  using ConstPointer = SmartPointer<const Self>;

  const char* GetITKSourceVersion() const override;
  const char* GetDescription() const override;

  itkFactorylessNewMacro(Self);
  itkTypeMacro(KivoSceneReferenceImageIOFactory, ObjectFactoryBase);

  /// Registers the factory with ITK, once per process whatever the number of calls; it stays
  /// registered when ITK reloads its factories.
  static void RegisterOneFactory();

protected:
  KivoSceneReferenceImageIOFactory();
  ~KivoSceneReferenceImageIOFactory() override;
};
} // namespace itk

#endif
