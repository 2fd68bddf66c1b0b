/**
 * @class vtkKivoMarkupsDisplayNode
 * @brief How a markups node is drawn: glyphs, labels, lines, fill, projection into slice
 * views, occluded parts and interaction handles.
 *
 * Defaults (a new node is what widgets show when they have none): snap mode unconstrained,
 * fill and outline visible with opacities 0.5 and 1, text scale 3, glyph Sphere3D, glyph scale
 * 3 (percent) used rather than glyph size 5 (mm), no slice projection (projection in the markup
 * colour, not outlined behind the plane, colour white, opacity 0.6), line thickness 0.2 of the
 * glyph size rather than a diameter of 1 mm, line colour fading 1 to 10 with saturation 1 and
 * hue offset 0, occluded parts hidden (opacity 0.3), text Arial without background, selected
 * colour (68, 172, 100)/255, colour (the unselected colour) (188, 65, 28)/255, active colour
 * (0.4, 1, 0), opacity 1, handle scale 3 (percent), properties label and point labels shown,
 * handles not interactive, all handle kinds and components visible. Every change, the text
 * property's included, fires ModifiedEvent.
 */

#ifndef vtkKivoMarkupsDisplayNode_h
#define vtkKivoMarkupsDisplayNode_h

#include "vtkKivoDisplayNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class vtkTextProperty;

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsDisplayNode : public vtkKivoDisplayNode
{
public:
  static vtkKivoMarkupsDisplayNode* New();
  vtkTypeMacro(vtkKivoMarkupsDisplayNode, vtkKivoDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsDisplay"; }

  /// Parts of a markup that view interaction reports (vtkKivoInteractionEventData).
  enum
  {
    ComponentNone = 0,
    ComponentControlPoint = 1,
    ComponentCenterPoint = 2,
    ComponentLine = 3,
    ComponentPlane = 4,
    ComponentRotationHandle = 5,
    ComponentTranslationHandle = 6,
    ComponentScaleHandle = 7,
    ComponentROI = 8
  };

  enum
  {
    GlyphTypeInvalid = 0,
    StarBurst2D = 1,
    Cross2D,
    CrossDot2D,
    ThickCross2D,
    Dash2D,
    Sphere3D,
    Vertex2D,
    Circle2D,
    Triangle2D,
    Square2D,
    Diamond2D,
    Arrow2D,
    ThickArrow2D,
    HookedArrow2D,
    GlyphType_Last
  };

  enum
  {
    SnapModeUnconstrained = 0,
    SnapModeToVisibleSurface = 1,
    SnapMode_Last
  };

  enum
  {
    UseLineThickness = 0,
    UseLineDiameter = 1,
    CurveLineSizeMode_Last
  };

  ///@{
  /// Names of the enumerated values and back. Unknown values give ""; unknown names give 0
  /// (GlyphTypeInvalid, SnapModeUnconstrained, UseLineThickness).
  static const char* GetGlyphTypeAsString(int glyphType);
  static int GetGlyphTypeFromString(const char* name);
  static const char* GetSnapModeAsString(int snapMode);
  static int GetSnapModeFromString(const char* name);
  static const char* GetCurveLineSizeModeAsString(int mode);
  static int GetCurveLineSizeModeFromString(const char* name);
  ///@}

  ///@{
  /// Glyph type 1..14; other values (and unknown names) are refused with a warning.
  vtkGetMacro(GlyphType, int);
  void SetGlyphType(int glyphType);
  const char* GetGlyphTypeAsString();
  void SetGlyphTypeFromString(const char* name);
  ///@}

  ///@{
  /// Placement: 0 unconstrained, 1 snapped to the visible surface.
  vtkGetMacro(SnapMode, int);
  vtkSetClampMacro(SnapMode, int, SnapModeUnconstrained, SnapModeToVisibleSurface);
  ///@}

  ///@{
  vtkGetMacro(FillVisibility, bool);
  vtkSetMacro(FillVisibility, bool);
  vtkBooleanMacro(FillVisibility, bool);
  vtkGetMacro(OutlineVisibility, bool);
  vtkSetMacro(OutlineVisibility, bool);
  vtkBooleanMacro(OutlineVisibility, bool);
  vtkGetMacro(FillOpacity, double);
  vtkSetClampMacro(FillOpacity, double, 0.0, 1.0);
  vtkGetMacro(OutlineOpacity, double);
  vtkSetClampMacro(OutlineOpacity, double, 0.0, 1.0);
  ///@}

  ///@{
  /// Sizes: text and glyph scale in percent of the view, glyph size in mm; UseGlyphScale
  /// chooses the scale over the size.
  vtkGetMacro(TextScale, double);
  vtkSetMacro(TextScale, double);
  vtkGetMacro(GlyphScale, double);
  vtkSetMacro(GlyphScale, double);
  vtkGetMacro(GlyphSize, double);
  vtkSetMacro(GlyphSize, double);
  vtkGetMacro(UseGlyphScale, bool);
  vtkSetMacro(UseGlyphScale, bool);
  vtkBooleanMacro(UseGlyphScale, bool);
  ///@}

  ///@{
  /// Projection of the points into slice views that do not cut them.
  vtkGetMacro(SliceProjection, bool);
  vtkSetMacro(SliceProjection, bool);
  vtkBooleanMacro(SliceProjection, bool);
  vtkGetMacro(SliceProjectionUseFiducialColor, bool);
  vtkSetMacro(SliceProjectionUseFiducialColor, bool);
  vtkBooleanMacro(SliceProjectionUseFiducialColor, bool);
  vtkGetMacro(SliceProjectionOutlinedBehindSlicePlane, bool);
  vtkSetMacro(SliceProjectionOutlinedBehindSlicePlane, bool);
  vtkBooleanMacro(SliceProjectionOutlinedBehindSlicePlane, bool);
  vtkGetVector3Macro(SliceProjectionColor, double);
  vtkSetVector3Macro(SliceProjectionColor, double);
  vtkGetMacro(SliceProjectionOpacity, double);
  vtkSetClampMacro(SliceProjectionOpacity, double, 0.0, 1.0);
  ///@}

  ///@{
  /// Lines: 0 thickness relative to the glyph size, 1 absolute diameter (mm).
  vtkGetMacro(CurveLineSizeMode, int);
  vtkSetClampMacro(CurveLineSizeMode, int, UseLineThickness, UseLineDiameter);
  vtkGetMacro(LineThickness, double);
  vtkSetMacro(LineThickness, double);
  vtkGetMacro(LineDiameter, double);
  vtkSetMacro(LineDiameter, double);
  vtkGetMacro(LineColorFadingStart, double);
  vtkSetMacro(LineColorFadingStart, double);
  vtkGetMacro(LineColorFadingEnd, double);
  vtkSetMacro(LineColorFadingEnd, double);
  vtkGetMacro(LineColorFadingSaturation, double);
  vtkSetMacro(LineColorFadingSaturation, double);
  vtkGetMacro(LineColorFadingHueOffset, double);
  vtkSetMacro(LineColorFadingHueOffset, double);
  ///@}

  ///@{
  /// Parts hidden behind other objects in 3D views.
  vtkGetMacro(OccludedVisibility, bool);
  vtkSetMacro(OccludedVisibility, bool);
  vtkBooleanMacro(OccludedVisibility, bool);
  vtkGetMacro(OccludedOpacity, double);
  vtkSetClampMacro(OccludedOpacity, double, 0.0, 1.0);
  ///@}

  /// Label text style, owned by the node, never null.
  vtkTextProperty* GetTextProperty() { return this->TextProperty; }

  ///@{
  /// Colour of hovered or dragged parts; the unselected colour is the base colour.
  vtkGetVector3Macro(ActiveColor, double);
  vtkSetVector3Macro(ActiveColor, double);
  double* GetUnselectedColor() VTK_SIZEHINT(3) { return this->GetColor(); }
  void GetUnselectedColor(double color[3]) { this->GetColor(color); }
  void SetUnselectedColor(double r, double g, double b) { this->SetColor(r, g, b); }
  void SetUnselectedColor(const double color[3]) { this->SetColor(color[0], color[1], color[2]); }
  ///@}

  ///@{
  vtkGetMacro(PropertiesLabelVisibility, bool);
  vtkSetMacro(PropertiesLabelVisibility, bool);
  vtkBooleanMacro(PropertiesLabelVisibility, bool);
  vtkGetMacro(PointLabelsVisibility, bool);
  vtkSetMacro(PointLabelsVisibility, bool);
  vtkBooleanMacro(PointLabelsVisibility, bool);
  ///@}

  ///@{
  /// Interaction handles: whether they are shown at all, their size (percent), and which kinds
  /// and which components (X, Y, Z, view plane) are shown.
  vtkGetMacro(HandlesInteractive, bool);
  vtkSetMacro(HandlesInteractive, bool);
  vtkBooleanMacro(HandlesInteractive, bool);
  vtkGetMacro(InteractionHandleScale, double);
  vtkSetMacro(InteractionHandleScale, double);
  vtkGetMacro(TranslationHandleVisibility, bool);
  vtkSetMacro(TranslationHandleVisibility, bool);
  vtkBooleanMacro(TranslationHandleVisibility, bool);
  vtkGetMacro(RotationHandleVisibility, bool);
  vtkSetMacro(RotationHandleVisibility, bool);
  vtkBooleanMacro(RotationHandleVisibility, bool);
  vtkGetMacro(ScaleHandleVisibility, bool);
  vtkSetMacro(ScaleHandleVisibility, bool);
  vtkBooleanMacro(ScaleHandleVisibility, bool);
  vtkGetVector4Macro(TranslationHandleComponentVisibility, bool);
  vtkSetVector4Macro(TranslationHandleComponentVisibility, bool);
  vtkGetVector4Macro(RotationHandleComponentVisibility, bool);
  vtkSetVector4Macro(RotationHandleComponentVisibility, bool);
  vtkGetVector4Macro(ScaleHandleComponentVisibility, bool);
  vtkSetVector4Macro(ScaleHandleComponentVisibility, bool);
  ///@}

  ///@{
  /// Handle kind visibility by component type (ComponentRotationHandle,
  /// ComponentTranslationHandle, ComponentScaleHandle); other types give false and are refused
  /// with a warning when set.
  bool GetHandleVisibility(int componentType);
  void SetHandleVisibility(int componentType, bool visible);
  ///@}

  /// Whether the markup can be scaled with handles (regions and planes only).
  virtual bool GetCanDisplayScaleHandle();

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoMarkupsDisplayNode();
  ~vtkKivoMarkupsDisplayNode() override;

  int SnapMode = SnapModeUnconstrained;
  bool FillVisibility = true;
  bool OutlineVisibility = true;
  double FillOpacity = 0.5;
  double OutlineOpacity = 1.0;
  double TextScale = 3.0;
  int GlyphType = Sphere3D;
  double GlyphScale = 3.0;
  double GlyphSize = 5.0;
  bool UseGlyphScale = true;
  bool SliceProjection = false;
  bool SliceProjectionUseFiducialColor = true;
  bool SliceProjectionOutlinedBehindSlicePlane = false;
  double SliceProjectionColor[3] = { 1.0, 1.0, 1.0 };
  double SliceProjectionOpacity = 0.6;
  int CurveLineSizeMode = UseLineThickness;
  double LineThickness = 0.2;
  double LineDiameter = 1.0;
  double LineColorFadingStart = 1.0;
  double LineColorFadingEnd = 10.0;
  double LineColorFadingSaturation = 1.0;
  double LineColorFadingHueOffset = 0.0;
  bool OccludedVisibility = false;
  double OccludedOpacity = 0.3;
  vtkTextProperty* TextProperty;
  double ActiveColor[3] = { 0.4, 1.0, 0.0 };
  bool PropertiesLabelVisibility = true;
  bool PointLabelsVisibility = true;
  bool HandlesInteractive = false;
  double InteractionHandleScale = 3.0;
  bool TranslationHandleVisibility = true;
  bool RotationHandleVisibility = true;
  bool ScaleHandleVisibility = true;
  bool TranslationHandleComponentVisibility[4] = { true, true, true, true };
  bool RotationHandleComponentVisibility[4] = { true, true, true, true };
  bool ScaleHandleComponentVisibility[4] = { true, true, true, true };

private:
  vtkKivoMarkupsDisplayNode(const vtkKivoMarkupsDisplayNode&) = delete;
  void operator=(const vtkKivoMarkupsDisplayNode&) = delete;

  static void OnTextPropertyModified(vtkObject* caller, unsigned long event, void* clientData,
                                     void* callData);
  unsigned long TextPropertyObserverTag = 0;
};

#endif
