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
 */

#ifndef vtkSegmentation_h
#define vtkSegmentation_h

#include "vtkObject.h"
#include "vtkSegmentationCoreModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <string> // For std::string
#include <vector> // For std::vector

class vtkSegment;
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
  /// is used and marked auto-generated.
  std::string AddEmptySegment(std::string segmentName = "", std::string segmentId = "",
                              double color[3] = nullptr);

  /// Adds the segment object (not a copy) under the ID (generated when empty, made unique when
  /// in use), before the segment insertBeforeSegmentId or at the end. False for a null
  /// segment, one already held, or one that cannot be held (see CanAcceptSegment).
  bool AddSegment(vtkSegment* segment, const std::string& segmentId = "",
                  const std::string& insertBeforeSegmentId = "");

  /// True when the segment has the source representation or has no representation yet.
  bool CanAcceptSegment(vtkSegment* segment);

  ///@{
  /// Each removed segment fires SegmentRemoved with its ID.
  void RemoveSegment(const std::string& segmentId);
  void RemoveSegment(vtkSegment* segment);
  void RemoveAllSegments();
  ///@}

  /// Replaces the content with copies of the source's segments (no segment object is shared),
  /// its source representation name and ID counter.
  void DeepCopy(vtkSegmentation* source);

  ///@{
  /// Setting another name keeps that representation of every segment, removes all the others
  /// (create the new source representation first), then fires SourceRepresentationModified.
  std::string GetSourceRepresentationName();
  void SetSourceRepresentationName(const std::string& representationName);
  ///@}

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

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
