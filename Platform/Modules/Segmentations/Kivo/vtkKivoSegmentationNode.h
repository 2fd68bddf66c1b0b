/**
 * @class vtkKivoSegmentationNode
 * @brief Holds a vtkSegmentation in the scene and tells its observers what happens to it.
 *
 * The node creates a segmentation at construction and observes it: the segmentation's events
 * 62100-62106 are fired again on the node with the same call data (the segment ID, valid for
 * the length of the call), and its ModifiedEvent makes the node modified. A removed segment's
 * entry is dropped from the node's segmentation display nodes before the event is relayed.
 * Changes of a display node arrive as DisplayModifiedEvent (17000).
 *
 * Stores the segment-list filter of the segments table (flag, and options text whose format
 * the table owns), saved with the scene; defaults: off, empty. Segment content is written by
 * a vtkKivoSegmentationStorageNode. ReferenceImageGeometryChangedEvent fires whenever the
 * segmentation's "Reference image geometry" conversion parameter changes its text.
 */

#ifndef vtkKivoSegmentationNode_h
#define vtkKivoSegmentationNode_h

#include "vtkKivoDisplayableNode.h"
#include "vtkOrvexSegmentationsModuleKivoModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class vtkAbstractTransform;
class vtkKivoColorTableNode;
class vtkKivoScalarVolumeNode;
class vtkKivoScene;
class vtkKivoSegmentationDisplayNode;
class vtkOrientedImageData;
class vtkPolyData;
class vtkSegmentation;

class VTKORVEXSEGMENTATIONSMODULEKIVO_EXPORT vtkKivoSegmentationNode : public vtkKivoDisplayableNode
{
public:
  static vtkKivoSegmentationNode* New();
  vtkTypeMacro(vtkKivoSegmentationNode, vtkKivoDisplayableNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Segmentation"; }

  enum
  {
    /// The segmentation's reference image geometry changed.
    ReferenceImageGeometryChangedEvent = 23000,
    /// The node holds another segmentation object.
    SegmentationChangedEvent = 23001
  };

  /// Registers the node classes of this library (segmentation, segmentation display,
  /// segmentation storage and segment editor nodes) with the scene, for scenes without the
  /// Segmentations logic.
  static void RegisterNodeClasses(vtkKivoScene* scene);

  ///@{
  /// Reference roles: the node whose grid labelmaps use (usually the source volume), and the
  /// colour table used when labelmaps are converted to segments.
  static const char* GetReferenceImageGeometryReferenceRole()
  {
    return "referenceImageGeometryRef";
  }
  static const char* GetLabelmapConversionColorTableReferenceRole()
  {
    return "labelmapConversionColorTableNodeRef";
  }
  ///@}

  ///@{
  /// The segmentation held (a reference is kept). Setting another one moves the relay of
  /// events to it and fires SegmentationChangedEvent; null is allowed.
  vtkSegmentation* GetSegmentation();
  void SetAndObserveSegmentation(vtkSegmentation* segmentation);
  ///@}

  /// Adds a vtkKivoSegmentationDisplayNode to the scene and observes it, when the node is in
  /// a scene and has no display node.
  void CreateDefaultDisplayNodes() override;

  ///@{
  /// Segmentation files are read and written by vtkKivoSegmentationStorageNode.
  std::string GetDefaultStorageNodeClassName(const char* fileName = nullptr) override;
  vtkKivoStorageNode* CreateDefaultStorageNode() override;
  ///@}

  /// Makes the volume's grid (its IJK-to-RAS taken through the transforms between the volume
  /// and this node, and its extent) the segmentation's reference image geometry, references
  /// the volume as its source of geometry and fires ReferenceImageGeometryChangedEvent. False
  /// without volume or voxels.
  bool SetReferenceImageGeometryParameterFromVolumeNode(vtkKivoScalarVolumeNode* volume);

  /// Edit mask modes of GenerateEditMask (and of the segment editor).
  enum EditMaskModes
  {
    EditAllowedEverywhere = 0,
    EditAllowedInsideAllSegments,
    EditAllowedInsideVisibleSegments,
    EditAllowedOutsideAllSegments,
    EditAllowedOutsideVisibleSegments,
    EditAllowedInsideSingleSegment
  };

  /// Fills \a maskImage, on the grid and extent of \a referenceGeometry, with unsigned char
  /// voxels, non-zero where editing the segment \a editedSegmentID is forbidden: mode 0
  /// nowhere; 1 outside every other segment; 2 outside every other visible segment; 3 inside
  /// every other segment; 4 inside every other visible segment; 5 outside the segment
  /// \a maskSegmentID. Visible means shown by \a displayNode (every segment when null). With
  /// \a sourceVolume and \a editableIntensityRange (inclusive), voxels whose intensity lies
  /// outside the range are forbidden too. False for an unknown mode, a missing mask image or
  /// geometry, and mode 5 with an unknown mask segment.
  bool GenerateEditMask(vtkOrientedImageData* maskImage, int editMode,
                        vtkOrientedImageData* referenceGeometry, std::string editedSegmentID = "",
                        std::string maskSegmentID = "",
                        vtkOrientedImageData* sourceVolume = nullptr,
                        double editableIntensityRange[2] = nullptr,
                        vtkKivoSegmentationDisplayNode* displayNode = nullptr);

  ///@{
  /// Centre of the segment's voxels' bounding box (labelmap source) or of its surface's bounds,
  /// in the segmentation's frame (GetSegmentCenter) or in world (GetSegmentCenterRAS, through
  /// the parent transform). Points into a buffer of the node; null when the segment is absent
  /// or empty.
  double* GetSegmentCenter(const std::string& segmentID) VTK_SIZEHINT(3);
  double* GetSegmentCenterRAS(const char* segmentID) VTK_SIZEHINT(3);
  ///@}

  ///@{
  /// Shorthands for the segmentation's representation calls.
  bool SetSourceRepresentationToBinaryLabelmap();
  bool SetSourceRepresentationToClosedSurface();
  bool CreateBinaryLabelmapRepresentation();
  bool CreateClosedSurfaceRepresentation();
  void RemoveClosedSurfaceRepresentation();
  ///@}

  /// The segment alone as a 0/1 unsigned char image on its labelmap's grid and extent. False
  /// when the segment has no binary labelmap.
  bool GetBinaryLabelmapRepresentation(const std::string& segmentId, vtkOrientedImageData* out);
  /// A copy of the segment's closed surface; false when it has none.
  bool GetClosedSurfaceRepresentation(const std::string& segmentId, vtkPolyData* out);

  ///@{
  /// Adds a segment made from a copy of the data (non-zero voxels of the image form the
  /// segment) and returns its ID, "" on failure.
  std::string AddSegmentFromClosedSurfaceRepresentation(vtkPolyData* polyData,
                                                        const std::string& segmentName = "",
                                                        double color[3] = nullptr,
                                                        const std::string& segmentId = "");
  std::string AddSegmentFromBinaryLabelmapRepresentation(vtkOrientedImageData* labelmap,
                                                         const std::string& segmentName = "",
                                                         double color[3] = nullptr,
                                                         const std::string& segmentId = "");
  ///@}

  /// Labelmaps follow non-linear transforms by resampling.
  bool CanApplyNonLinearTransforms() const override { return true; }
  /// Linear: every layer's image-to-world and the reference image geometry are multiplied by
  /// the matrix, surfaces transformed. Non-linear: every layer is resampled onto its own grid
  /// grown to hold the transformed content, surfaces transformed.
  void ApplyTransform(vtkAbstractTransform* transform) override;

  ///@{
  /// The colour table of labelmap conversions; a null ID removes the reference.
  vtkKivoColorTableNode* GetLabelmapConversionColorTableNode();
  void SetLabelmapConversionColorTableNodeID(const char* id);
  ///@}

  ///@{
  /// Segment-list filter of the segments table.
  vtkGetMacro(SegmentListFilterEnabled, bool);
  vtkSetMacro(SegmentListFilterEnabled, bool);
  vtkBooleanMacro(SegmentListFilterEnabled, bool);
  vtkGetMacro(SegmentListFilterOptions, std::string);
  vtkSetMacro(SegmentListFilterOptions, std::string);
  ///@}

  /// A deep copy gives the node its own copy of the segmentation (no segment shared); a
  /// shallow copy makes it hold the source's segmentation object.
  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSegmentationNode();
  ~vtkKivoSegmentationNode() override;

  bool SegmentListFilterEnabled = false;
  std::string SegmentListFilterOptions;

private:
  vtkKivoSegmentationNode(const vtkKivoSegmentationNode&) = delete;
  void operator=(const vtkKivoSegmentationNode&) = delete;

  static void OnSegmentationEvent(vtkObject* caller, unsigned long event, void* clientData,
                                  void* callData);
  static void OnConverterModified(vtkObject* caller, unsigned long event, void* clientData,
                                  void* callData);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
