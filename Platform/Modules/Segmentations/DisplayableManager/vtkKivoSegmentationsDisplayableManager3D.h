/**
 * @class vtkKivoSegmentationsDisplayableManager3D
 * @brief Draws the scene's segmentations in a 3D view: one actor per shown segment's closed
 * surface.
 *
 * A segmentation display node is drawn when it is visible, visible in 3D, displayable in this
 * view and its 3D representation is "Closed surface". Each segment that is visible and visible
 * in 3D and has a closed surface gets an actor in its colour at display node opacity x 3D
 * opacity x the segment's 3D opacity, under the segmentation's transform. Nothing is
 * converted here: a segmentation without closed surfaces shows nothing.
 */

#ifndef vtkKivoSegmentationsDisplayableManager3D_h
#define vtkKivoSegmentationsDisplayableManager3D_h

#include "vtkKivoAbstractThreeDViewDisplayableManager.h"
#include "vtkOrvexSegmentationsModuleKivoDisplayableManagerModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class vtkActor;
class vtkKivoSegmentationDisplayNode;
class vtkKivoSegmentationNode;

class VTKORVEXSEGMENTATIONSMODULEKIVODISPLAYABLEMANAGER_EXPORT
  vtkKivoSegmentationsDisplayableManager3D : public vtkKivoAbstractThreeDViewDisplayableManager
{
public:
  static vtkKivoSegmentationsDisplayableManager3D* New();
  vtkTypeMacro(vtkKivoSegmentationsDisplayableManager3D,
               vtkKivoAbstractThreeDViewDisplayableManager);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The actor drawing the segment for the display node; null when it is not drawn.
  vtkActor* GetSegmentActor(vtkKivoSegmentationDisplayNode* displayNode,
                            const std::string& segmentId);

  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;

protected:
  vtkKivoSegmentationsDisplayableManager3D();
  ~vtkKivoSegmentationsDisplayableManager3D() override;

  void UpdateFromKivoScene() override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoDisplayableNodeModifiedEvent(vtkObject* caller) override;

private:
  vtkKivoSegmentationsDisplayableManager3D(const vtkKivoSegmentationsDisplayableManager3D&) =
    delete;
  void operator=(const vtkKivoSegmentationsDisplayableManager3D&) = delete;
  /// Makes the actors again and asks for a render.
  void Redraw();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
