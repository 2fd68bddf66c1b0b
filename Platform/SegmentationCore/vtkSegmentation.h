/**
 * @class vtkSegmentation
 * @brief An ordered list of segments, each under an ID unique within the segmentation.
 *
 * The segmentation observes its segments and tells what changed through its own events; the
 * call data is the segment ID as a `const char*` (null when several or none are concerned),
 * valid for the length of the call only. Every such event is followed by ModifiedEvent.
 *
 * The source representation (default "Binary labelmap") is the representation every segment
 * is edited in and saved from. Segment IDs are case-sensitive; names need not be unique.
 *
 * Binary labelmap layers: several segments may share one vtkOrientedImageData as their
 * "Binary labelmap"; each segment's voxels are those equal to its label value. A layer is one
 * such shared image object, told apart from the others by identity; layers are numbered in the
 * order their first segment has in the segmentation. When the "Reference image geometry"
 * conversion parameter is set, new layers lie on that grid. Writes into a layer never move its
 * origin, spacing or directions; they may only grow its extent.
 */

#ifndef vtkSegmentation_h
#define vtkSegmentation_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkDataObject;
class vtkOrientedImageData;
class vtkSegment;
class vtkSegmentationConversionParameters;
class vtkSegmentationConversionPath;
class vtkSegmentationConversionPaths;
class vtkSegmentationConverter;
class vtkStringArray;

class VTKSEGMENTATIONCORE_EXPORT vtkSegmentation : public vtkObject
{
public:
  static vtkSegmentation* New();
  vtkTypeMacro(vtkSegmentation, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum SegmentationEventIds
  {
    /// The source representation name changed, or a segment's source representation data
    /// was replaced.
    SourceRepresentationModified = 62100,
    /// A representation was created or removed for the whole segmentation.
    ContainedRepresentationNamesModified,
    /// After a segment was added (its ID).
    SegmentAdded,
    /// After a segment was removed (its ID, no longer held).
    SegmentRemoved,
    /// A segment's metadata or data changed (its ID).
    SegmentModified,
    /// A representation's data of a segment changed.
    RepresentationModified,
    /// The order of the segments changed.
    SegmentsOrderModified
  };

  /// How DetermineCommonLabelmapGeometry chooses the extent.
  enum ExtentComputationModes
  {
    /// The reference geometry's extent.
    EXTENT_REFERENCE_GEOMETRY = 0,
    /// The union of the segments' labelmap extents.
    EXTENT_UNION_OF_SEGMENTS = 1,
    /// Mode 1 grown by one voxel on every side.
    EXTENT_UNION_OF_SEGMENTS_PADDED = 2,
    /// The union of the extents of the segments' voxels.
    EXTENT_UNION_OF_EFFECTIVE_SEGMENTS = 3,
    /// Mode 3 grown by one voxel on every side.
    EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_PADDED = 4,
    /// The union of modes 3 and 0.
    EXTENT_UNION_OF_EFFECTIVE_SEGMENTS_AND_REFERENCE_GEOMETRY = 5
  };

  ///@{
  /// Segments in segmentation order. Out-of-range indices give "" and null, unknown IDs null
  /// and -1.
  int GetNumberOfSegments();
  void GetSegmentIDs(std::vector<std::string>& segmentIds);
  void GetSegmentIDs(vtkStringArray* segmentIds);
  std::vector<std::string> GetSegmentIDs();
  std::string GetNthSegmentID(int index);
  vtkSegment* GetNthSegment(int index);
  vtkSegment* GetSegment(const std::string& segmentId);
  int GetSegmentIndex(const std::string& segmentId);
  std::string GetSegmentIdBySegment(vtkSegment* segment);
  /// The first segment of that name, "" when none has it.
  std::string GetSegmentIdBySegmentName(const std::string& name);
  ///@}

  /// Moves the segment to the index (the others close up) and fires SegmentsOrderModified.
  /// False for an unknown ID or an index out of range.
  bool SetSegmentIndex(const std::string& segmentId, int newIndex);

  /// The base itself when no segment has that ID, else base + "_1", "_2", ...; an empty base
  /// counts as "Segment".
  std::string GenerateUniqueSegmentID(const std::string& base);

  /// Adds a new segment with an empty source representation and returns its ID ("" on
  /// failure). An empty name gives "Segment_<n>" (n = number of segments + 1, raised until no
  /// segment has the name) with the name marked auto-generated; an empty ID gives a generated
  /// one, a given ID is made unique; without a colour the first palette colour no segment has
  /// is used and marked auto-generated. A binary labelmap segment joins the first layer under
  /// the smallest label value unused there (the first layer is an empty image on the reference
  /// geometry when there is none yet).
  std::string AddEmptySegment(std::string segmentName = "", std::string segmentId = "",
                              double color[3] = nullptr);

  /// Adds the segment object (not a copy) under the ID (generated when empty, made unique when
  /// in use), before the segment insertBeforeSegmentId or at the end. False for a null
  /// segment, one already held, or one that cannot be held (see CanAcceptSegment). A segment
  /// without the source representation gets it by the cheapest conversion from one it has,
  /// with this segmentation's conversion parameters. A binary labelmap that is not yet a layer
  /// of this segmentation becomes a new layer; when it is not on the reference geometry, the
  /// segment gets a copy resampled onto it instead (the given image is left as it is).
  bool AddSegment(vtkSegment* segment, const std::string& segmentId = "",
                  const std::string& insertBeforeSegmentId = "");

  /// True when the segment has the source representation (a binary labelmap being an oriented
  /// image), has no representation yet, or has one that the converter's rules turn into the
  /// source representation.
  bool CanAcceptSegment(vtkSegment* segment);

  ///@{
  /// Each removed segment fires SegmentRemoved with its ID. A segment removed from a layer that
  /// other segments keep has its voxels cleared from that layer and takes them along in an
  /// image of its own.
  void RemoveSegment(const std::string& segmentId);
  void RemoveSegment(vtkSegment* segment);
  void RemoveAllSegments();
  ///@}

  /// Adds a copy of the segment of the other segmentation under the same ID (made unique on a
  /// clash): its metadata, label value and representations, of a shared layer only its own
  /// voxels, in a new layer; converted to this segmentation's source representation when it
  /// lacks it. With \a removeFromSource the original is then removed. False when the segment
  /// is absent or cannot be held here.
  bool CopySegmentFromSegmentation(vtkSegmentation* fromSegmentation, const std::string& segmentId,
                                   bool removeFromSource = false);

  /// Replaces the content with copies of the source's segments (no segment object is shared;
  /// a layer is copied once and stays shared by the same segments), its source representation
  /// name, conversion parameters and ID counter.
  void DeepCopy(vtkSegmentation* source);

  ///@{
  /// Conversion parameters, among them "Reference image geometry".
  vtkSegmentationConverter* GetConverter();
  std::string GetConversionParameter(const std::string& name);
  void SetConversionParameter(const std::string& name, const std::string& value,
                              const std::string& description = "");
  void CopyConversionParameters(vtkSegmentation* source);
  ///@}

  ///@{
  /// Geometry text (see vtkSegmentationConverter) of a grid holding the listed segments (all
  /// when the list is empty): the reference image geometry's grid when set, else the grid of
  /// the first listed segment's labelmap; the extent as the mode says. "" when no grid is
  /// found or the mode is unknown.
  std::string DetermineCommonLabelmapGeometry(int extentComputationMode = EXTENT_UNION_OF_SEGMENTS);
  std::string DetermineCommonLabelmapGeometry(int extentComputationMode,
                                              const std::vector<std::string>& segmentIds);
  std::string DetermineCommonLabelmapGeometry(int extentComputationMode,
                                              vtkStringArray* segmentIds);
  ///@}

  /// The extent on \a commonGeometryImage's grid covering the listed segments' labelmaps (all
  /// when the list is empty), or only their voxels with \a computeEffectiveExtent, grown by
  /// one voxel with \a addPadding; empty (0, -1, 0, -1, 0, -1) when there is nothing.
  ///@{
  void DetermineCommonLabelmapExtent(int commonGeometryExtent[6],
                                     vtkOrientedImageData* commonGeometryImage);
  void DetermineCommonLabelmapExtent(int commonGeometryExtent[6],
                                     vtkOrientedImageData* commonGeometryImage,
                                     const std::vector<std::string>& segmentIds,
                                     bool computeEffectiveExtent = false, bool addPadding = false);
  ///@}

  ///@{
  /// Layers of a representation: its distinct data objects, numbered in segment order.
  /// Unknown segments and layers give -1, null and an empty list.
  int GetNumberOfLayers(const std::string& representationName = "Binary labelmap");
  int GetLayerIndex(const std::string& segmentId,
                    const std::string& representationName = "Binary labelmap");
  vtkDataObject* GetLayerDataObject(int layer,
                                    const std::string& representationName = "Binary labelmap");
  std::vector<std::string> GetSegmentIDsForLayer(
    int layer, const std::string& representationName = "Binary labelmap");
  ///@}

  /// IDs of the segments whose binary labelmap is the same image as this segment's, in
  /// segmentation order.
  void GetSegmentIDsSharingBinaryLabelmapRepresentation(const std::string& segmentId,
                                                        std::vector<std::string>& sharedSegmentIds,
                                                        bool includeOriginalSegment = true);

  /// The smallest label value (from 1) that no segment of this segment's layer uses; -1 for a
  /// segment without a binary labelmap.
  int GetUniqueLabelValueForSharedLabelmap(const std::string& segmentId);

  /// Moves the segment's voxels out of a shared layer into a new layer of its own (same grid
  /// and extent) under label value 1, and fires SegmentModified. True also when the segment is
  /// alone in its layer already (nothing changes then).
  bool SeparateSegmentLabelmap(const std::string& segmentId);

  /// Merges layers whose voxels do not overlap into as few layers as possible, each merged into
  /// the earliest layer it fits in (label values renumbered where they clash); with
  /// \a forceToSingleLayer all go into the first layer, later segments winning where voxels
  /// overlap. Fires SegmentModified with no ID when layers were merged.
  void CollapseBinaryLabelmaps(bool forceToSingleLayer = false);

  ///@{
  /// Setting another name keeps that representation of every segment, removes all the others
  /// (create the new source representation first), then fires SourceRepresentationModified.
  std::string GetSourceRepresentationName();
  void SetSourceRepresentationName(const std::string& representationName);
  ///@}

  ///@{
  /// Old names of the source representation calls: they warn and forward.
  std::string GetMasterRepresentationName();
  void SetMasterRepresentationName(const std::string& representationName);
  ///@}

  /// With segments, whether every segment has the representation; without, true exactly for
  /// the source representation.
  bool ContainsRepresentation(const std::string& representationName);
  /// The names ContainsRepresentation is true for, ascending.
  void GetContainedRepresentationNames(std::vector<std::string>& representationNames);

  /// Gives every segment the representation: true at once for the source representation, and
  /// for one every segment has unless \a alwaysConvert; otherwise every segment is converted
  /// along the cheapest path from the source representation with the converter's current
  /// parameters. A conversion changes all segments or, when it fails for any, none. Fires
  /// ContainedRepresentationNamesModified when the contained names changed, then
  /// RepresentationModified, then ModifiedEvent. True when every segment then has it.
  bool CreateRepresentation(const std::string& targetRepresentationName,
                            bool alwaysConvert = false);

  /// Converts every segment along the path (from GetPossibleConversions), after writing the
  /// parameters, when given, into the converter. Otherwise as above. False with a warning, and
  /// nothing written, for a null or empty path and for a path the converter's rules do not make
  /// from the source representation.
  bool CreateRepresentation(vtkSegmentationConversionPath* path,
                            vtkSegmentationConversionParameters* parameters);

  /// Removes the representation from every segment and fires
  /// ContainedRepresentationNamesModified when any had it. The source representation is not
  /// removed (false, with a warning).
  bool RemoveRepresentation(const std::string& representationName);

  /// The conversion paths from the source representation to the target, cheapest first.
  void GetPossibleConversions(const std::string& targetRepresentationName,
                              vtkSegmentationConversionPaths* paths);

  /// World bounds over all segments' representations; uninitialised (min > max) when none has
  /// any.
  void GetBounds(double bounds[6]);

protected:
  vtkSegmentation();
  ~vtkSegmentation() override;

private:
  vtkSegmentation(const vtkSegmentation&) = delete;
  void operator=(const vtkSegmentation&) = delete;

  static void OnSegmentModified(vtkObject* caller, unsigned long event, void* clientData,
                                void* callData);
  /// Fires the event with a copy of the ID as call data, then ModifiedEvent.
  void InvokeSegmentEvent(unsigned long event, const std::string& segmentId);
  /// Removes the segment; with \a clearSharedLayer its voxels leave a layer that remaining
  /// segments keep.
  void RemoveSegment(const std::string& segmentId, bool clearSharedLayer);
  /// Reads the reference image geometry into the image (no scalars); false when unset or
  /// unusable.
  bool GetReferenceGeometry(vtkOrientedImageData* geometry);
  /// Merges the layer into the target layer, renumbering its segments where needed.
  void MergeLayer(vtkOrientedImageData* layer, vtkOrientedImageData* target);
  /// Runs the path's rules over the segments and, when every conversion succeeded, gives each
  /// segment the representations made; when any failed, no segment changes.
  bool ConvertSegments(vtkSegmentationConversionPath* path,
                       const std::vector<vtkSegment*>& segments);
  /// Converts every segment along the path (ours, not checked) and tells about it.
  bool CreateRepresentationAlongPath(vtkSegmentationConversionPath* path);

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
