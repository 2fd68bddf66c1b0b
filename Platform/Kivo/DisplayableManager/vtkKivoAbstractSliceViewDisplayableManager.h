/**
 * @class vtkKivoAbstractSliceViewDisplayableManager
 * @brief Base of the managers of slice views: the slice node and the conversions between
 * device pixels, slice XYZ and RAS.
 *
 * XYZ is the slice node's XY space: x and y are pixels of a light-box pane counted from its
 * lower left corner, z the pane number (row by row from the top left), so that XYZ to RAS is
 * the slice node's XY-to-RAS matrix and pixel (x, y) of pane z shows exactly the point at XYZ
 * (x, y, z). Panes lie where the light box places them: with R rows and C columns in a w x h
 * window (device pixels, origin at the bottom left), column c starts at pixel round(c w / C)
 * and row r (from the top) at round((R - 1 - r) h / R), as VTK rounds the panes' viewports.
 */

#ifndef vtkKivoAbstractSliceViewDisplayableManager_h
#define vtkKivoAbstractSliceViewDisplayableManager_h

#include "KivoDisplayableManagerModule.h" // For export macro
#include "vtkKivoAbstractDisplayableManager.h"

class vtkKivoSliceNode;

class KIVODISPLAYABLEMANAGER_EXPORT vtkKivoAbstractSliceViewDisplayableManager
  : public vtkKivoAbstractDisplayableManager
{
public:
  static vtkKivoAbstractSliceViewDisplayableManager* New();
  vtkTypeMacro(vtkKivoAbstractSliceViewDisplayableManager, vtkKivoAbstractDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The view node as a slice node; null otherwise.
  vtkKivoSliceNode* GetKivoSliceNode();

  ///@{
  /// Conversions in this manager's view.
  void ConvertDeviceToXYZ(double x, double y, double xyz[3]);
  void ConvertRASToXYZ(double ras[3], double xyz[3]);
  void ConvertXYZToRAS(double xyz[3], double ras[3]);
  ///@}

  ///@{
  /// The same for any slice node shown in the interactor's window (a window of unknown size
  /// is one pane at the origin); no slice node gives zeros.
  static void ConvertDeviceToXYZ(vtkRenderWindowInteractor* interactor, vtkKivoSliceNode* sliceNode,
                                 double x, double y, double xyz[3]);
  static void ConvertRASToXYZ(vtkKivoSliceNode* sliceNode, const double ras[3], double xyz[3]);
  static void ConvertXYZToRAS(vtkKivoSliceNode* sliceNode, const double xyz[3], double ras[3]);
  ///@}

protected:
  vtkKivoAbstractSliceViewDisplayableManager();
  ~vtkKivoAbstractSliceViewDisplayableManager() override;

private:
  vtkKivoAbstractSliceViewDisplayableManager(const vtkKivoAbstractSliceViewDisplayableManager&) =
    delete;
  void operator=(const vtkKivoAbstractSliceViewDisplayableManager&) = delete;
};

#endif
