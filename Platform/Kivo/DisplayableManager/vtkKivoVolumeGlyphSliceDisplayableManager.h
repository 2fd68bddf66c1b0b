/**
 * @class vtkKivoVolumeGlyphSliceDisplayableManager
 * @brief The manager of a slice view for glyphs of vector and tensor volumes. It draws nothing
 * here: the glyphs of tensor volumes come with the module that shows those volumes, which may
 * put its own manager under this name.
 */

#ifndef vtkKivoVolumeGlyphSliceDisplayableManager_h
#define vtkKivoVolumeGlyphSliceDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractSliceViewDisplayableManager.h"

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoVolumeGlyphSliceDisplayableManager
  : public vtkKivoAbstractSliceViewDisplayableManager
{
public:
  static vtkKivoVolumeGlyphSliceDisplayableManager* New();
  vtkTypeMacro(vtkKivoVolumeGlyphSliceDisplayableManager,
               vtkKivoAbstractSliceViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

protected:
  vtkKivoVolumeGlyphSliceDisplayableManager();
  ~vtkKivoVolumeGlyphSliceDisplayableManager() override;

private:
  vtkKivoVolumeGlyphSliceDisplayableManager(const vtkKivoVolumeGlyphSliceDisplayableManager&) =
    delete;
  void operator=(const vtkKivoVolumeGlyphSliceDisplayableManager&) = delete;
};

#endif
