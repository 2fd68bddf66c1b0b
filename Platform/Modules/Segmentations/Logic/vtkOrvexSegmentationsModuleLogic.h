/**
 * @class vtkOrvexSegmentationsModuleLogic
 * @brief Segmentations module logic: registers the segmentation node classes with its scene,
 * gives new nodes their defaults, keeps segment status, writes labelmaps into segments, copies
 * images to and from volumes and loads segmentation files.
 *
 * Defaults for new nodes (not while the scene is importing, restoring or closing): an empty
 * segmentation node gets the "Smoothing factor" conversion parameter 0.5 (surface smoothing
 * on, the default) or -0.5 (off); a segment editor node gets the default overwrite mode (0).
 *
 * Segment status is the segment tag "Segmentation.Status": "notstarted", "inprogress",
 * "completed", "flagged" for 0-3, decimal text for other values; no tag reads as 0.
 */

#ifndef vtkOrvexSegmentationsModuleLogic_h
#define vtkOrvexSegmentationsModuleLogic_h

#include "vtkOrvexModuleLogic.h"
#include "vtkOrvexSegmentationsModuleLogicModule.h" // For export macro

#include <string> // For std::string
#include <vector> // For std::vector

class vtkKivoColorTableNode;
class vtkKivoMessageCollection;
class vtkKivoScalarVolumeNode;
class vtkKivoSegmentationNode;
class vtkKivoTransformNode;
class vtkKivoVolumeNode;
class vtkOrientedImageData;
class vtkSegment;
class vtkSegmentation;

class VTKORVEXSEGMENTATIONSMODULELOGIC_EXPORT vtkOrvexSegmentationsModuleLogic
  : public vtkOrvexModuleLogic
{
public:
  static vtkOrvexSegmentationsModuleLogic* New();
  vtkTypeMacro(vtkOrvexSegmentationsModuleLogic, vtkOrvexModuleLogic);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// How SetBinaryLabelmapToSegment combines the labelmap with the segment.
  enum MergeModes
  {
    MODE_REPLACE = 0,
    MODE_MERGE_MAX = 1,
    MODE_MERGE_MIN = 2,
    MODE_MERGE_MASK = 3
  };

  /// Segment status values.
  enum SegmentStatus
  {
    NotStarted = 0,
    InProgress,
    Completed,
    Flagged
  };

  ///@{
  /// Defaults given to new nodes.
  vtkGetMacro(DefaultSurfaceSmoothingEnabled, bool);
  vtkSetMacro(DefaultSurfaceSmoothingEnabled, bool);
  vtkGetMacro(DefaultOverwriteMode, int);
  vtkSetMacro(DefaultOverwriteMode, int);
  ///@}

  ///@{
  /// Segment status (see the class description); no range check.
  static const char* GetStatusTagName() { return "Segmentation.Status"; }
  static int GetSegmentStatus(vtkSegment* segment);
  static void SetSegmentStatus(vtkSegment* segment, int status);
  static const char* GetSegmentStatusAsHumanReadableString(int status);
  static std::string GetSegmentStatusAsMachineReadableString(int status);
  /// The value of a machine-readable name or of decimal text; -1 for anything else.
  static int GetSegmentStatusFromMachineReadableString(std::string text);
  ///@}

  /// Reads the file into a new segmentation node (with a new storage node and default display
  /// nodes) of the logic's scene, named \a nodeName when given, else after the file. With a
  /// colour table, the segments of a plain label map take their names and colours from its
  /// entries and the node uses the table for labelmap conversions. With \a autoOpacities, a
  /// segment whose voxels hold another segment's centre is drawn with 3D opacity 0.3. Null,
  /// with the scene as it was, when the file cannot be read; the reasons for the user are
  /// added to \a userMessages when given.
  virtual vtkKivoSegmentationNode* LoadSegmentationFromFile(
    const char* fileName, bool autoOpacities = true, const char* nodeName = nullptr,
    vtkKivoColorTableNode* colorTableNode = nullptr,
    vtkKivoMessageCollection* userMessages = nullptr);

  /// Writes the labelmap into the segment's layer by the merge mode, within the labelmap's
  /// extent intersected with \a extent (null or empty: the whole labelmap). Add (modes 0, 1,
  /// 3) grows the layer's extent where needed, never its grid; in mode 3 a segment of the same
  /// layer that is not listed in \a segmentIdsToOverwrite keeps its voxels (the edited segment
  /// moves to a layer of its own), listed ones lose them. Remove (mode 2) clears the segment's
  /// voxels where the labelmap is 0, every segment's of the layer with
  /// \a minimumOfAllSegments. Mode 0 replaces the segment's voxels within the region. Derived
  /// representations are made again; SegmentModified and RepresentationModified fire with the
  /// segment's ID. False without node, segment or labelmap, or when the source representation
  /// is not "Binary labelmap".
  static bool SetBinaryLabelmapToSegment(
    vtkOrientedImageData* labelmap, vtkKivoSegmentationNode* segmentationNode,
    std::string segmentID, int mergeMode = MODE_REPLACE, const int extent[6] = nullptr,
    bool minimumOfAllSegments = false, const std::vector<std::string>& segmentIdsToOverwrite = {});

  /// Clears the segment's voxels (its layer keeps its extent) and makes derived
  /// representations again.
  static bool ClearSegment(vtkKivoSegmentationNode* segmentationNode, std::string segmentID);

  /// Merges the segmentation's labelmap layers (see vtkSegmentation::CollapseBinaryLabelmaps).
  static bool CollapseBinaryLabelmaps(vtkKivoSegmentationNode* segmentationNode,
                                      bool forceToSingleLayer);

  /// Gives the volume the image's voxels (shared or copied) with IJK-to-RAS = the image's
  /// image-to-world; with \a shiftImageDataExtentToZeroStart the extent starts at 0 and the
  /// origin moves to the image's first voxel. Fires the volume's ImageDataModifiedEvent.
  static bool CopyOrientedImageDataToVolumeNode(vtkOrientedImageData* image,
                                                vtkKivoVolumeNode* volumeNode,
                                                bool shallowCopy = true,
                                                bool shiftImageDataExtentToZeroStart = true);

  /// The volume's voxels and grid as an oriented image, expressed in the frame of
  /// \a outputParentTransformNode (world when null). False without voxels or when the
  /// transform between the frames is not linear.
  static bool CreateOrientedImageDataFromVolumeNode(
    vtkKivoScalarVolumeNode* volumeNode, vtkOrientedImageData* outputImage,
    vtkKivoTransformNode* outputParentTransformNode = nullptr);

  /// The scene's segmentation node holding that segmentation object, or null.
  static vtkKivoSegmentationNode* GetSegmentationNodeForSegmentation(vtkKivoScene* scene,
                                                                     vtkSegmentation* segmentation);

  /// The item's own segmentation node, or for a segment item (attribute "segmentID") its
  /// parent's; null otherwise.
  static vtkKivoSegmentationNode* GetSegmentationNodeForSegmentSubjectHierarchyItem(
    vtkIdType segmentShItemID, vtkKivoScene* scene);
  /// The segment a segment item stands for, or null.
  static vtkSegment* GetSegmentForSegmentSubjectHierarchyItem(vtkIdType segmentShItemID,
                                                              vtkKivoScene* scene);

protected:
  vtkOrvexSegmentationsModuleLogic();
  ~vtkOrvexSegmentationsModuleLogic() override;

  void SetKivoSceneInternal(vtkKivoScene* scene) override;
  void OnKivoSceneNodeAdded(vtkKivoNode* node) override;

  bool DefaultSurfaceSmoothingEnabled = true;
  int DefaultOverwriteMode = 0;

private:
  vtkOrvexSegmentationsModuleLogic(const vtkOrvexSegmentationsModuleLogic&) = delete;
  void operator=(const vtkOrvexSegmentationsModuleLogic&) = delete;
};

#endif
