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
 * a storage node, which segmentations do not have yet: scene saves warn that it is not kept.
 */

#ifndef vtkKivoSegmentationNode_h
#define vtkKivoSegmentationNode_h

#include "vtkKivoDisplayableNode.h"
#include "vtkOrvexSegmentationsModuleKivoModule.h" // For export macro

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class vtkKivoColorTableNode;
class vtkKivoScene;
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

  /// Registers the node classes of this library (segmentation and segmentation display
  /// nodes) with the scene, for scenes without the Segmentations logic.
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

  /// Warns when the segmentation holds segments: their content is not written by a save.
  std::string GetUnwrittenDataWarning() override;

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

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
