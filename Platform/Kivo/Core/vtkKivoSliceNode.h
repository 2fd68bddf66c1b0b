/**
 * @class vtkKivoSliceNode
 * @brief Geometry and options of one slice view.
 *
 * SliceToRAS places the slice plane (columns: slice x axis, slice y axis, normal, centre);
 * XYToSlice maps view pixels to millimetres from the field of view and the dimensions, with
 * the view centre at the slice centre; XYToRAS is their product. Orientation presets map a
 * name to the 3x3 part of SliceToRAS ("Axial", "Sagittal", "Coronal" always exist).
 * Defaults: axial (or the view's default), field of view 250 x 250 x 1 mm, 256 x 256 x 1
 * pixels, light box 1 x 1, automatic spacing, slice resolution matching the volumes, slab
 * reconstruction off (max, 1 mm).
 */

#ifndef vtkKivoSliceNode_h
#define vtkKivoSliceNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoAbstractViewNode.h"

#include <memory> // For std::unique_ptr
#include <string> // For std::string

class vtkMatrix3x3;
class vtkMatrix4x4;
class vtkStringArray;

class KIVOCORE_EXPORT vtkKivoSliceNode : public vtkKivoAbstractViewNode
{
public:
  static vtkKivoSliceNode* New();
  vtkTypeMacro(vtkKivoSliceNode, vtkKivoAbstractViewNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "Slice"; }

  enum SliceSpacingModeType
  {
    AutomaticSliceSpacingMode = 0,
    PrescribedSliceSpacingMode = 1
  };

  enum SliceResolutionModeType
  {
    SliceResolutionMatchVolumes = 0,
    SliceResolutionMatch2DView = 1,
    SliceFOVMatch2DViewSpacingMatchVolumes = 2,
    SliceFOVMatchVolumesSpacingMatch2DView = 3,
    SliceResolutionCustom = 4
  };

  enum SlabReconstructionTypeType
  {
    SlabMin = 0,
    SlabMax = 1,
    SlabMean = 2,
    SlabSum = 3
  };

  ///@{
  /// Orientation presets. SetOrientation is false for an unknown name; GetOrientation gives
  /// the preset matching the current orientation, else "Reformat".
  bool SetOrientation(const char* presetName);
  std::string GetOrientation();
  /// "Axial" for "Red", "Sagittal" for "Yellow", "Coronal" for "Green", else "Axial".
  void SetOrientationToDefault();
  void GetSliceOrientationPresetNames(vtkStringArray* names);
  /// Adds (or replaces) a preset.
  bool AddSliceOrientationPreset(const std::string& name, vtkMatrix3x3* orientation);
  ///@}

  ///@{
  /// Live matrices; call UpdateMatrices after editing SliceToRAS.
  vtkMatrix4x4* GetSliceToRAS();
  vtkMatrix4x4* GetXYToSlice();
  vtkMatrix4x4* GetXYToRAS();
  /// Recomputes XYToSlice and XYToRAS and fires ModifiedEvent.
  void UpdateMatrices();
  ///@}

  /// Aligns the slice with the closest axes of the reference (normal axis index -1 keeps the
  /// reference axis closest to the current normal).
  void RotateToAxes(vtkMatrix4x4* referenceToRAS, int sliceNormalAxisIndex = -1);

  ///@{
  /// Move the slice: centre at the point; only the offset along the normal; JumpSlice centres.
  void JumpSliceByCentering(double r, double a, double s);
  void JumpSliceByOffsetting(double r, double a, double s);
  void JumpSlice(double r, double a, double s);
  ///@}

  ///@{
  vtkGetVector3Macro(FieldOfView, double);
  void SetFieldOfView(double x, double y, double z);
  vtkGetVector3Macro(Dimensions, int);
  void SetDimensions(int x, int y, int z);
  vtkGetVector3Macro(XYZOrigin, double);
  void SetXYZOrigin(double x, double y, double z);
  ///@}

  ///@{
  vtkGetMacro(SliceVisible, int);
  vtkSetMacro(SliceVisible, int);
  vtkBooleanMacro(SliceVisible, int);
  vtkGetMacro(WidgetVisible, int);
  vtkSetMacro(WidgetVisible, int);
  vtkBooleanMacro(WidgetVisible, int);
  vtkGetMacro(WidgetNormalLockedToCamera, int);
  vtkSetMacro(WidgetNormalLockedToCamera, int);
  vtkBooleanMacro(WidgetNormalLockedToCamera, int);
  vtkGetMacro(UseLabelOutline, bool);
  vtkSetMacro(UseLabelOutline, bool);
  vtkBooleanMacro(UseLabelOutline, bool);
  ///@}

  ///@{
  /// Light box grid (the number of slices becomes the third dimension).
  void SetLayoutGrid(int rows, int columns);
  vtkGetMacro(LayoutGridRows, int);
  void SetLayoutGridRows(int rows);
  vtkGetMacro(LayoutGridColumns, int);
  void SetLayoutGridColumns(int columns);
  ///@}

  ///@{
  vtkGetMacro(SliceSpacingMode, int);
  vtkSetMacro(SliceSpacingMode, int);
  void SetSliceSpacingModeToAutomatic() { this->SetSliceSpacingMode(AutomaticSliceSpacingMode); }
  void SetSliceSpacingModeToPrescribed() { this->SetSliceSpacingMode(PrescribedSliceSpacingMode); }
  vtkGetVector3Macro(PrescribedSliceSpacing, double);
  vtkSetVector3Macro(PrescribedSliceSpacing, double);
  ///@}

  ///@{
  /// The slice model shown in 3D views.
  vtkGetMacro(SliceResolutionMode, int);
  vtkSetMacro(SliceResolutionMode, int);
  vtkGetVector3Macro(UVWExtents, double);
  vtkSetVector3Macro(UVWExtents, double);
  vtkGetVector3Macro(UVWDimensions, int);
  vtkSetVector3Macro(UVWDimensions, int);
  vtkGetVector3Macro(UVWOrigin, double);
  vtkSetVector3Macro(UVWOrigin, double);
  ///@}

  ///@{
  vtkGetMacro(SlabReconstructionEnabled, bool);
  vtkSetMacro(SlabReconstructionEnabled, bool);
  vtkBooleanMacro(SlabReconstructionEnabled, bool);
  vtkGetMacro(SlabReconstructionType, int);
  vtkSetMacro(SlabReconstructionType, int);
  vtkGetMacro(SlabReconstructionThickness, double);
  vtkSetMacro(SlabReconstructionThickness, double);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  /// Also keeps the orientation preset (a reformatted view takes its layout name's default).
  void Reset(vtkKivoNode* defaultNode) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSliceNode();
  ~vtkKivoSliceNode() override;

  double FieldOfView[3] = { 250.0, 250.0, 1.0 };
  int Dimensions[3] = { 256, 256, 1 };
  double XYZOrigin[3] = { 0.0, 0.0, 0.0 };
  int SliceVisible = 0;
  int WidgetVisible = 0;
  int WidgetNormalLockedToCamera = 0;
  bool UseLabelOutline = false;
  int LayoutGridRows = 1;
  int LayoutGridColumns = 1;
  int SliceSpacingMode = AutomaticSliceSpacingMode;
  double PrescribedSliceSpacing[3] = { 1.0, 1.0, 1.0 };
  int SliceResolutionMode = SliceResolutionMatchVolumes;
  double UVWExtents[3] = { 250.0, 250.0, 1.0 };
  int UVWDimensions[3] = { 256, 256, 1 };
  double UVWOrigin[3] = { 0.0, 0.0, 0.0 };
  bool SlabReconstructionEnabled = false;
  int SlabReconstructionType = SlabMax;
  double SlabReconstructionThickness = 1.0;

private:
  vtkKivoSliceNode(const vtkKivoSliceNode&) = delete;
  void operator=(const vtkKivoSliceNode&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
