/**
 * @class vtkKivoSegmentEditorNode
 * @brief Parameters of the segment editor: the segmentation and source volume edited, the
 * selected segment and effect, the masking and overwrite settings.
 *
 * Defaults: nothing selected, mask mode 0 (edit everywhere), no intensity mask with range
 * (0, 0), overwrite mode 0 (all segments). Effect parameters are plain node attributes; an
 * effect that changes one fires EffectParameterModified through InvokeCustomModifiedEvent.
 * Setting a value the node already holds fires nothing.
 */

#ifndef vtkKivoSegmentEditorNode_h
#define vtkKivoSegmentEditorNode_h

#include "vtkKivoNode.h"
#include "vtkOrvexSegmentationsModuleKivoModule.h" // For export macro

class vtkKivoScalarVolumeNode;
class vtkKivoSegmentationNode;

class VTKORVEXSEGMENTATIONSMODULEKIVO_EXPORT vtkKivoSegmentEditorNode : public vtkKivoNode
{
public:
  static vtkKivoSegmentEditorNode* New();
  vtkTypeMacro(vtkKivoSegmentEditorNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "SegmentEditor"; }

  enum
  {
    /// An effect changed one of its parameter attributes.
    EffectParameterModified = 62200
  };

  /// Which segments an edit may overwrite.
  enum OverwriteModes
  {
    OverwriteAllSegments = 0,
    OverwriteVisibleSegments,
    OverwriteNone
  };

  ///@{
  /// Reference roles of the edited segmentation and its source volume.
  static const char* GetSegmentationReferenceRole() { return "segmentationRef"; }
  static const char* GetSourceVolumeReferenceRole() { return "sourceVolumeRef"; }
  ///@}

  ///@{
  vtkKivoSegmentationNode* GetSegmentationNode();
  void SetAndObserveSegmentationNode(vtkKivoSegmentationNode* node);
  vtkKivoScalarVolumeNode* GetSourceVolumeNode();
  void SetAndObserveSourceVolumeNode(vtkKivoScalarVolumeNode* node);
  ///@}

  ///@{
  /// Old names of the source volume calls: they warn and forward.
  vtkKivoScalarVolumeNode* GetMasterVolumeNode();
  void SetAndObserveMasterVolumeNode(vtkKivoScalarVolumeNode* node);
  ///@}

  ///@{
  /// Null means none.
  vtkGetStringMacro(SelectedSegmentID);
  vtkSetStringMacro(SelectedSegmentID);
  vtkGetStringMacro(ActiveEffectName);
  vtkSetStringMacro(ActiveEffectName);
  vtkGetStringMacro(MaskSegmentID);
  vtkSetStringMacro(MaskSegmentID);
  ///@}

  ///@{
  /// Edit mask mode, 0-5 as vtkKivoSegmentationNode::GenerateEditMask takes it.
  vtkGetMacro(MaskMode, int);
  vtkSetMacro(MaskMode, int);
  ///@}

  ///@{
  /// Editing is allowed only where the source volume lies in the range (bounds inclusive).
  vtkGetMacro(SourceVolumeIntensityMask, bool);
  vtkSetMacro(SourceVolumeIntensityMask, bool);
  vtkBooleanMacro(SourceVolumeIntensityMask, bool);
  vtkGetVector2Macro(SourceVolumeIntensityMaskRange, double);
  vtkSetVector2Macro(SourceVolumeIntensityMaskRange, double);
  ///@}

  ///@{
  /// One of OverwriteModes.
  vtkGetMacro(OverwriteMode, int);
  vtkSetMacro(OverwriteMode, int);
  ///@}

  ///@{
  /// Names of the overwrite modes ("OverwriteAllSegments", "OverwriteVisibleSegments",
  /// "OverwriteNone") and of the mask modes ("EditAllowedEverywhere",
  /// "EditAllowedInsideAllSegments", "EditAllowedInsideVisibleSegments",
  /// "EditAllowedOutsideAllSegments", "EditAllowedOutsideVisibleSegments",
  /// "EditAllowedInsideSingleSegment"). Unknown values give null, unknown names -1.
  static const char* ConvertOverwriteModeToString(int mode);
  static int ConvertOverwriteModeFromString(const char* name);
  static const char* ConvertMaskModeToString(int mode);
  static int ConvertMaskModeFromString(const char* name);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSegmentEditorNode();
  ~vtkKivoSegmentEditorNode() override;

  char* SelectedSegmentID = nullptr;
  char* ActiveEffectName = nullptr;
  char* MaskSegmentID = nullptr;
  int MaskMode = 0;
  bool SourceVolumeIntensityMask = false;
  double SourceVolumeIntensityMaskRange[2] = { 0.0, 0.0 };
  int OverwriteMode = OverwriteAllSegments;

private:
  vtkKivoSegmentEditorNode(const vtkKivoSegmentEditorNode&) = delete;
  void operator=(const vtkKivoSegmentEditorNode&) = delete;
};

#endif
