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
 * Import and export: label map volumes (one segment per label value, sharing one new layer),
 * models and folders of models into segments; segments to models, to a label map volume and
 * to STL/OBJ surface files or NRRD/NIfTI label map files. Files are named after the node and
 * segment names with every character other than letters, digits, space, "-", "_" and "."
 * replaced by "_", so that a name never leaves the destination folder.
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
class vtkKivoLabelMapVolumeNode;
class vtkKivoMessageCollection;
class vtkKivoModelNode;
class vtkKivoScalarVolumeNode;
class vtkKivoSegmentationNode;
class vtkKivoTransformNode;
class vtkKivoVolumeNode;
class vtkOrientedImageData;
class vtkSegment;
class vtkSegmentation;
class vtkStringArray;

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

  /// One segment per distinct non-zero label value of the label map, in ascending order, named
  /// and coloured from the label map's colour node entries ("Label_<value>" and palette
  /// colours otherwise), all in one new layer resampled onto the segmentation's reference
  /// geometry (the label map's grid becomes the reference when there is none). Both nodes'
  /// transforms are honoured. Segments go before \a insertBeforeSegmentId ("" appends). False
  /// without voxels.
  static bool ImportLabelmapToSegmentationNode(vtkKivoLabelMapVolumeNode* labelmapNode,
                                               vtkKivoSegmentationNode* segmentationNode,
                                               std::string insertBeforeSegmentId = "");
  /// The same, then every new segment whose name is a type of the terminology context (found
  /// through the application logic's "Terminologies" module logic) takes that type's
  /// terminology entry, name and recommended colour.
  bool ImportLabelmapToSegmentationNodeWithTerminology(vtkKivoLabelMapVolumeNode* labelmapNode,
                                                       vtkKivoSegmentationNode* segmentationNode,
                                                       std::string terminologyContextName,
                                                       std::string insertBeforeSegmentId = "");

  /// A segment named and coloured after the model holding its mesh (in the segmentation's
  /// frame) as closed surface, converted to the source representation when needed.
  static bool ImportModelToSegmentationNode(vtkKivoModelNode* modelNode,
                                            vtkKivoSegmentationNode* segmentationNode,
                                            std::string insertBeforeSegmentId = "");
  /// Every model of the item's branch, in branch order; false when one fails.
  static bool ImportModelsToSegmentationNode(vtkIdType folderItemId,
                                             vtkKivoSegmentationNode* segmentationNode,
                                             std::string insertBeforeSegmentId = "");

  ///@{
  /// One new model node per segment (all when the list is empty) holding a copy of its closed
  /// surface (made when missing), named after the segment, in its display colour and 3D
  /// opacity, under the segmentation's transform, its hierarchy item under \a folderItemId.
  static bool ExportSegmentsToModels(vtkKivoSegmentationNode* segmentationNode,
                                     const std::vector<std::string>& segmentIds,
                                     vtkIdType folderItemId);
  static bool ExportSegmentsToModels(vtkKivoSegmentationNode* segmentationNode,
                                     vtkStringArray* segmentIds, vtkIdType folderItemId);
  /// The segments visible in the first display node (all without display node).
  static bool ExportVisibleSegmentsToModels(vtkKivoSegmentationNode* segmentationNode,
                                            vtkIdType folderItemId);
  ///@}

  ///@{
  /// Paints the segments (all when the list is empty) into the label map node: on the reference
  /// volume's grid (through the transforms between the nodes) or the segmentation's common
  /// labelmap grid, with the extent of \a extentComputationMode (a vtkSegmentation extent
  /// mode). A segment's value is the index of the colour table entry of its name (the next free
  /// value when none matches), else its place in the list from 1; later segments win. The
  /// extent starts at 0 with IJK-to-RAS moved. The label map gets the segmentation's transform
  /// and a display node whose colour node is the table or a new table of the segments.
  static bool ExportSegmentsToLabelmapNode(vtkKivoSegmentationNode* segmentationNode,
                                           const std::vector<std::string>& segmentIDs,
                                           vtkKivoLabelMapVolumeNode* labelmapNode,
                                           vtkKivoVolumeNode* referenceVolumeNode = nullptr,
                                           int extentComputationMode = 5,
                                           vtkKivoColorTableNode* exportColorTable = nullptr);
  static bool ExportSegmentsToLabelmapNode(vtkKivoSegmentationNode* segmentationNode,
                                           vtkStringArray* segmentIDs,
                                           vtkKivoLabelMapVolumeNode* labelmapNode,
                                           vtkKivoVolumeNode* referenceVolumeNode = nullptr,
                                           int extentComputationMode = 5,
                                           vtkKivoColorTableNode* exportColorTable = nullptr);
  /// The segments visible in the first display node (all without display node).
  static bool ExportVisibleSegmentsToLabelmapNode(vtkKivoSegmentationNode* segmentationNode,
                                                  vtkKivoLabelMapVolumeNode* labelmapNode,
                                                  vtkKivoVolumeNode* referenceVolumeNode = nullptr,
                                                  int extentComputationMode = 5);
  ///@}

  /// Writes the segments' closed surfaces (made when missing) in world coordinates times
  /// \a sizeScale, x and y negated with \a lps. "STL": "<node>_<segment>.stl" per segment, or
  /// "<node>.stl" with \a merge; "OBJ": "<node>.obj" (one group and material per segment) and
  /// "<node>.mtl". False, naming the file, when one cannot be written.
  static bool ExportSegmentsClosedSurfaceRepresentationToFiles(
    std::string destinationFolder, vtkKivoSegmentationNode* segmentationNode,
    vtkStringArray* segmentIds = nullptr, std::string fileFormat = "STL", bool lps = true,
    double sizeScale = 1.0, bool merge = false);
  /// Writes "<node>.<extension>" ("nrrd", "nii", "nii.gz"; any case): the label map volume
  /// ExportSegmentsToLabelmapNode makes, in world coordinates. Nothing is added to the scene.
  static bool ExportSegmentsBinaryLabelmapRepresentationToFiles(
    std::string destinationFolder, vtkKivoSegmentationNode* segmentationNode,
    vtkStringArray* segmentIds = nullptr, std::string extension = "nrrd",
    bool useCompression = true, vtkKivoVolumeNode* referenceVolumeNode = nullptr,
    int extentComputationMode = 5, vtkKivoColorTableNode* colorTableNode = nullptr);

  /// Whether the voxels of the segments (all when null or empty), on the volume's grid, reach
  /// outside the volume's extent.
  static bool IsEffectiveExentOutsideReferenceVolume(vtkKivoVolumeNode* referenceVolumeNode,
                                                     vtkKivoSegmentationNode* segmentationNode,
                                                     vtkStringArray* segmentIDs = nullptr);
  /// Whether a corner voxel of the segmentation geometry's extent lies outside the reference
  /// extent by more than half a voxel.
  static bool IsSegmentationExentOutsideReferenceGeometry(
    vtkOrientedImageData* referenceGeometry, vtkOrientedImageData* segmentationGeometry);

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
