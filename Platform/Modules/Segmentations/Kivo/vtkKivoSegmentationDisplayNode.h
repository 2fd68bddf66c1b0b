/**
 * @class vtkKivoSegmentationDisplayNode
 * @brief How a segmentation node is drawn: overall 2D fill and outline switches and opacities,
 * and display properties per segment ID.
 *
 * Defaults: shown in slice views (Visibility2D on), 2D fill and outline on, opacities 1.0 (3D),
 * 0.5 (2D fill) and 1.0 (2D outline), no preferred display representations. A segment without
 * an entry of its own is shown with the default SegmentDisplayProperties. Every change fires
 * ModifiedEvent (batched by StartModify/EndModify), which the segmentation node relays as its
 * DisplayModifiedEvent.
 */

#ifndef vtkKivoSegmentationDisplayNode_h
#define vtkKivoSegmentationDisplayNode_h

#include "vtkKivoDisplayNode.h"
#include "vtkOrvexSegmentationsModuleKivoModule.h" // For export macro
#include "vtkVector.h"                             // For vtkVector3d

#include <memory> // For std::unique_ptr
#include <set>    // For std::set
#include <string> // For std::string
#include <vector> // For std::vector

class vtkSegmentation;
class vtkStringArray;

class VTKORVEXSEGMENTATIONSMODULEKIVO_EXPORT vtkKivoSegmentationDisplayNode
  : public vtkKivoDisplayNode
{
public:
  static vtkKivoSegmentationDisplayNode* New();
  vtkTypeMacro(vtkKivoSegmentationDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "SegmentationDisplay"; }

  /// Override colour component meaning "use the segment's own colour".
  static constexpr double SEGMENT_COLOR_NO_OVERRIDE = -1.0;

  /// Display properties of one segment.
  struct SegmentDisplayProperties
  {
    double OverrideColor[3] = { SEGMENT_COLOR_NO_OVERRIDE, SEGMENT_COLOR_NO_OVERRIDE,
                                SEGMENT_COLOR_NO_OVERRIDE };
    bool Visible = true;
    bool Visible3D = true;
    bool Visible2DFill = true;
    bool Visible2DOutline = true;
    double Opacity3D = 1.0;
    double Opacity2DFill = 1.0;
    double Opacity2DOutline = 1.0;
    bool Pickable = true;

    bool operator==(const SegmentDisplayProperties& other) const
    {
      return this->OverrideColor[0] == other.OverrideColor[0] &&
             this->OverrideColor[1] == other.OverrideColor[1] &&
             this->OverrideColor[2] == other.OverrideColor[2] && this->Visible == other.Visible &&
             this->Visible3D == other.Visible3D && this->Visible2DFill == other.Visible2DFill &&
             this->Visible2DOutline == other.Visible2DOutline &&
             this->Opacity3D == other.Opacity3D && this->Opacity2DFill == other.Opacity2DFill &&
             this->Opacity2DOutline == other.Opacity2DOutline && this->Pickable == other.Pickable;
    }
    bool operator!=(const SegmentDisplayProperties& other) const { return !(*this == other); }
  };

  ///@{
  /// Overall switches and opacities of the whole segmentation.
  vtkGetMacro(Visibility2DFill, bool);
  vtkSetMacro(Visibility2DFill, bool);
  vtkBooleanMacro(Visibility2DFill, bool);
  vtkGetMacro(Visibility2DOutline, bool);
  vtkSetMacro(Visibility2DOutline, bool);
  vtkBooleanMacro(Visibility2DOutline, bool);
  vtkGetMacro(Opacity3D, double);
  vtkSetMacro(Opacity3D, double);
  vtkGetMacro(Opacity2DFill, double);
  vtkSetMacro(Opacity2DFill, double);
  vtkGetMacro(Opacity2DOutline, double);
  vtkSetMacro(Opacity2DOutline, double);
  ///@}

  ///@{
  /// Representation drawn in slice and 3D views; empty chooses automatically.
  vtkGetMacro(PreferredDisplayRepresentationName2D, std::string);
  vtkSetMacro(PreferredDisplayRepresentationName2D, std::string);
  vtkGetMacro(PreferredDisplayRepresentationName3D, std::string);
  vtkSetMacro(PreferredDisplayRepresentationName3D, std::string);
  ///@}

  ///@{
  /// The representation drawn: the preferred one when the segmentation holds it, else the
  /// source representation when it is drawable in that dimension, else the first held one that is
  /// ("Binary labelmap" or "Closed surface" in 2D, "Closed surface" in 3D); "" without any.
  std::string GetDisplayRepresentationName2D();
  std::string GetDisplayRepresentationName3D();
  ///@}

  /// Names of the representations whose data is poly data: "Closed surface" and any other a
  /// segment holds as poly data.
  VTK_WRAPEXCLUDE void GetPolyDataRepresentationNames(std::set<std::string>& names);

  ///@{
  /// The whole entry of a segment. Get returns false, with the defaults, when the segment has
  /// no entry; Set creates or replaces the entry.
  VTK_WRAPEXCLUDE bool GetSegmentDisplayProperties(std::string segmentId,
                                                   SegmentDisplayProperties& properties);
  VTK_WRAPEXCLUDE void SetSegmentDisplayProperties(std::string segmentId,
                                                   const SegmentDisplayProperties& properties);
  ///@}

  ///@{
  /// One property of a segment. Setting creates the segment's entry when it has none.
  bool GetSegmentVisibility(std::string segmentId);
  void SetSegmentVisibility(std::string segmentId, bool visible);
  bool GetSegmentVisibility3D(std::string segmentId);
  void SetSegmentVisibility3D(std::string segmentId, bool visible);
  bool GetSegmentVisibility2DFill(std::string segmentId);
  void SetSegmentVisibility2DFill(std::string segmentId, bool visible);
  bool GetSegmentVisibility2DOutline(std::string segmentId);
  void SetSegmentVisibility2DOutline(std::string segmentId, bool visible);
  double GetSegmentOpacity3D(std::string segmentId);
  void SetSegmentOpacity3D(std::string segmentId, double opacity);
  double GetSegmentOpacity2DFill(std::string segmentId);
  void SetSegmentOpacity2DFill(std::string segmentId, double opacity);
  double GetSegmentOpacity2DOutline(std::string segmentId);
  void SetSegmentOpacity2DOutline(std::string segmentId, double opacity);
  bool GetSegmentPickable(std::string segmentId);
  void SetSegmentPickable(std::string segmentId, bool pickable);
  ///@}

  /// Sets the 3D, 2D fill and 2D outline opacities of the segment at once.
  void SetSegmentOpacity(std::string segmentId, double opacity);

  ///@{
  /// The override colour replaces the segment's own colour in views until it is unset.
  void SetSegmentOverrideColor(std::string segmentId, double r, double g, double b);
  void UnsetSegmentOverrideColor(std::string segmentId);
  /// The override colour when set, else the segment's own colour (grey without segment).
  vtkVector3d GetSegmentColor(std::string segmentId);
  ///@}

  /// Sets the visibility of every segment of the segmentation (and of every entry), with one
  /// ModifiedEvent.
  void SetAllSegmentsVisibility(bool visible);

  /// Drops the segment's entry (the segmentation node calls it when the segment is removed).
  void RemoveSegmentDisplayProperties(std::string segmentId);

  ///@{
  /// IDs of the segments shown (per-segment visibility on), in segmentation order, whatever
  /// the node's own visibility. Empty while the display node belongs to no segmentation node.
  void GetVisibleSegmentIDs(vtkStringArray* segmentIds);
  void GetVisibleSegmentIDs(std::vector<std::string>& segmentIds);
  ///@}

  /// The segmentation of the segmentation node this display node belongs to, or null.
  vtkSegmentation* GetSegmentation();

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSegmentationDisplayNode();
  ~vtkKivoSegmentationDisplayNode() override;

  bool Visibility2DFill = true;
  bool Visibility2DOutline = true;
  double Opacity3D = 1.0;
  double Opacity2DFill = 0.5;
  double Opacity2DOutline = 1.0;
  std::string PreferredDisplayRepresentationName2D;
  std::string PreferredDisplayRepresentationName3D;

private:
  vtkKivoSegmentationDisplayNode(const vtkKivoSegmentationDisplayNode&) = delete;
  void operator=(const vtkKivoSegmentationDisplayNode&) = delete;

  /// Applies the change to the segment's entry (created when absent); Modified when the entry
  /// changed or was created.
  template<class Change>
  void ChangeSegment(const std::string& segmentId, Change change);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
