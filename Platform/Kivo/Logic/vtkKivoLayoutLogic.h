/**
 * @class vtkKivoLayoutLogic
 * @brief Keeps the scene's layout node described: the XML description of every view
 * arrangement, the view nodes the descriptions name, and the properties view elements carry.
 *
 * With a scene the logic holds the scene's first layout node, creating one (singleton tag
 * "Singleton", arrangement 2, compare grid 2 x 2) when there is none, and registers in it the
 * description of every arrangement below. Descriptions already present (read from a scene
 * file) are kept, except those of the compare arrangements 12, 17 and 23, which always follow
 * the node's compare rows and columns.
 *
 * Description vocabulary, read by the CTK layout manager:
 * @verbatim
 * <layout type="horizontal|vertical|grid|tab" split="true|false">
 *   <item [row=".." column=".." rowspan=".." colspan=".."] [name=".."] [splitSize=".."]>
 *     <view class="vtkKivoSliceNode" singletontag="Red" [multiple="true"]>
 *       <property name="orientation" action="default">Axial</property>
 *     </view>
 *   </item>
 *   <item>
 *     <layout type="vertical" viewport="SecondaryWindow" dockable="false" ...>...</layout>
 *   </item>
 * </layout>
 * @endverbatim
 *
 * Views: slices "Red" (Axial, "R"), "Yellow" (Sagittal, "Y"), "Green" (Coronal, "G"),
 * "Slice4".."Slice12" (Axial, "4".."12", grey), "Compare1".. (Axial, "C1"..., grey, view
 * group 1); 3D views "1", "2", "3" (blue); plots "PlotView1".. ("P1"..); table "TableView1"
 * ("T1"). The layout name is the view node's singleton tag.
 *
 * Arrangements: 2 conventional, 3 four-up, 4 3D only, 6/7/8 one slice, 9 tabbed 3D, 10 tabbed
 * slices, 12 compare (rows), 14 empty, 15 dual 3D, 16 conventional widescreen, 17 compare
 * widescreen (columns), 19 triple 3D, 21 three over three, 22 four over four, 23 compare grid,
 * 27 two over two, 29 side by side, 30/31/32/33 slice grids 4x3, 4x2, 5x2, 3x3 (columns x
 * rows), 34 four-up table, 35 3D table, 36 conventional plot, 37 four-up plot, 38 four-up
 * quantitative, 39 plot only, 40 three plots over three slices, 42 dual-monitor four-up (3D
 * "2" in the viewport "SecondaryWindow").
 */

#ifndef vtkKivoLayoutLogic_h
#define vtkKivoLayoutLogic_h

#include "KivoLogicModule.h" // For export macro
#include "vtkKivoAbstractLogic.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#ifndef __VTK_WRAP__
#include <map>    // For std::map
#include <vector> // For std::vector
#endif

class vtkCollection;
class vtkKivoAbstractViewNode;
class vtkKivoLayoutNode;

class KIVOLOGIC_EXPORT vtkKivoLayoutLogic : public vtkKivoAbstractLogic
{
public:
  static vtkKivoLayoutLogic* New();
  vtkTypeMacro(vtkKivoLayoutLogic, vtkKivoAbstractLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The layout node of the scene; null without scene.
  vtkKivoLayoutNode* GetLayoutNode();

  /// A description showing only the view: the element of the view in \a description (with its
  /// property children) when there is one, else a plain element made from the view's class and
  /// layout name, alone in a horizontal layout. A null view gives \a description unchanged.
  std::string GetMaximizedViewLayoutDescription(vtkKivoAbstractViewNode* view,
                                                const char* description);

#ifndef __VTK_WRAP__
  /// The top-level view node that the "class" and "singletontag" attributes of a view element
  /// name. Without such a node one is created (layout name = tag, the default label, colour,
  /// orientation and view group of that name) and added to the scene. Without a tag: the first
  /// top-level node of the class, never a new one. Null without "class" or scene, or for a
  /// class that is no view node class.
  vtkKivoAbstractViewNode* GetViewFromAttributes(
    const std::map<std::string, std::string>& attributes);

  /// New collection (the caller releases it): with "singletontag" the one node above; without
  /// it every top-level view node of "class", in scene order.
  VTK_NEWINSTANCE
  vtkCollection* GetViewsFromAttributes(const std::map<std::string, std::string>& attributes);

  /// Applies the property maps ("name", optional "action", "value") to the view node. A
  /// property applies when its action equals \a action, and a property with action "default"
  /// (or none) applies once: at the first call for a node that this logic created. Names:
  /// "orientation", "lightboxrows", "lightboxcolumns" (slices), "viewlabel", "viewcolor"
  /// ("#RRGGBB"), "viewgroup". Values that cannot be used are reported and skipped.
  void ApplyProperties(const std::vector<std::map<std::string, std::string>>& properties,
                       vtkKivoNode* view, const std::string& action);
#endif

protected:
  vtkKivoLayoutLogic();
  ~vtkKivoLayoutLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void ProcessKivoNodesEvents(vtkObject* caller, unsigned long event, void* callData) override;
  void OnKivoSceneNodeRemoved(vtkKivoNode* node) override;
  void OnKivoSceneEndClose() override;
  void OnKivoSceneEndImport() override;
  void OnKivoSceneEndRestore() override;

private:
  vtkKivoLayoutLogic(const vtkKivoLayoutLogic&) = delete;
  void operator=(const vtkKivoLayoutLogic&) = delete;

  /// Finds (or creates) the layout node, registers the descriptions and the views they name.
  void UpdateLayoutNode();
  /// Re-registers the descriptions after the compare grid changed, warns about a current
  /// description that does not parse and creates the view nodes it names.
  void OnLayoutNodeModified();
  void RegisterLayoutDescriptions(vtkKivoLayoutNode* node);
  void CreateViewsOfCurrentDescription();

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
