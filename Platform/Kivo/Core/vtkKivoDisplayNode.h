/**
 * @class vtkKivoDisplayNode
 * @brief Display properties of one displayable node, in all views or in the listed ones.
 *
 * Defaults: visible (2D off, 3D on), grey colour (0.5, 0.5, 0.5), selected colour red, opacity
 * 1, surface representation, point size and line width 1, no culling, no edges, lighting on,
 * Gouraud interpolation, shading on, ambient 0, diffuse 1, specular 0, power 1, metallic 0,
 * roughness 0.5, no clipping, slice intersection thickness 1 and opacity 1, scalars hidden with
 * the data range, hidden from editors. An empty view list means all views.
 */

#ifndef vtkKivoDisplayNode_h
#define vtkKivoDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

#include <string> // For std::string
#include <vector> // For std::vector

class vtkDataArray;
class vtkDataSet;
class vtkKivoColorNode;
class vtkKivoDisplayableNode;
class vtkTextProperty;

class KIVOCORE_EXPORT vtkKivoDisplayNode : public vtkKivoNode
{
public:
  vtkTypeMacro(vtkKivoDisplayNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  enum
  {
    /// A view asks for the node's context menu (call data: vtkKivoInteractionEventData*).
    MenuEvent = 16100
  };

  enum ScalarRangeFlagType
  {
    UseManualScalarRange = 0,
    UseDataScalarRange = 1,
    UseColorNodeScalarRange = 2,
    UseDataTypeScalarRange = 3,
    UseDirectMapping = 4
  };

  enum RepresentationType
  {
    PointsRepresentation = 0,
    WireframeRepresentation = 1,
    SurfaceRepresentation = 2
  };

  enum InterpolationType
  {
    FlatInterpolation = 0,
    GouraudInterpolation = 1,
    PhongInterpolation = 2,
    PBRInterpolation = 3
  };

  /// Reference role of the colour node.
  static const char* GetColorNodeReferenceRole() { return "colorNode"; }

  ///@{
  vtkGetMacro(Visibility, int);
  vtkSetMacro(Visibility, int);
  vtkBooleanMacro(Visibility, int);
  vtkGetMacro(Visibility2D, int);
  vtkSetMacro(Visibility2D, int);
  vtkBooleanMacro(Visibility2D, int);
  vtkGetMacro(Visibility3D, int);
  vtkSetMacro(Visibility3D, int);
  vtkBooleanMacro(Visibility3D, int);
  ///@}

  ///@{
  vtkGetVector3Macro(Color, double);
  vtkSetVector3Macro(Color, double);
  vtkGetVector3Macro(SelectedColor, double);
  vtkSetVector3Macro(SelectedColor, double);
  vtkGetMacro(Opacity, double);
  vtkSetMacro(Opacity, double);
  ///@}

  ///@{
  /// 0 default; non-zero keeps the node out of "show in view" actions.
  vtkGetMacro(ShowMode, int);
  vtkSetMacro(ShowMode, int);
  ///@}

  ///@{
  /// Material.
  vtkGetMacro(Representation, int);
  vtkSetMacro(Representation, int);
  vtkGetMacro(PointSize, double);
  vtkSetMacro(PointSize, double);
  vtkGetMacro(LineWidth, double);
  vtkSetMacro(LineWidth, double);
  vtkGetMacro(FrontfaceCulling, int);
  vtkSetMacro(FrontfaceCulling, int);
  vtkBooleanMacro(FrontfaceCulling, int);
  vtkGetMacro(BackfaceCulling, int);
  vtkSetMacro(BackfaceCulling, int);
  vtkBooleanMacro(BackfaceCulling, int);
  vtkGetMacro(EdgeVisibility, int);
  vtkSetMacro(EdgeVisibility, int);
  vtkBooleanMacro(EdgeVisibility, int);
  vtkGetVector3Macro(EdgeColor, double);
  vtkSetVector3Macro(EdgeColor, double);
  vtkGetMacro(Lighting, int);
  vtkSetMacro(Lighting, int);
  vtkBooleanMacro(Lighting, int);
  vtkGetMacro(Interpolation, int);
  vtkSetMacro(Interpolation, int);
  vtkGetMacro(Shading, int);
  vtkSetMacro(Shading, int);
  vtkBooleanMacro(Shading, int);
  vtkGetMacro(Ambient, double);
  vtkSetMacro(Ambient, double);
  vtkGetMacro(Diffuse, double);
  vtkSetMacro(Diffuse, double);
  vtkGetMacro(Specular, double);
  vtkSetMacro(Specular, double);
  vtkGetMacro(Power, double);
  vtkSetMacro(Power, double);
  vtkGetMacro(Metallic, double);
  vtkSetMacro(Metallic, double);
  vtkGetMacro(Roughness, double);
  vtkSetMacro(Roughness, double);
  ///@}

  ///@{
  vtkGetMacro(Clipping, int);
  vtkSetMacro(Clipping, int);
  vtkBooleanMacro(Clipping, int);
  vtkGetMacro(SliceIntersectionThickness, int);
  vtkSetMacro(SliceIntersectionThickness, int);
  vtkGetMacro(SliceIntersectionOpacity, double);
  vtkSetMacro(SliceIntersectionOpacity, double);
  ///@}

  ///@{
  /// Scalars.
  vtkGetMacro(ScalarVisibility, int);
  vtkSetMacro(ScalarVisibility, int);
  vtkBooleanMacro(ScalarVisibility, int);
  void GetScalarRange(double range[2]);
  double* GetScalarRange() VTK_SIZEHINT(2) { return this->ScalarRange; }
  void SetScalarRange(double min, double max);
  vtkGetMacro(AutoScalarRange, int);
  vtkSetMacro(AutoScalarRange, int);
  vtkBooleanMacro(AutoScalarRange, int);
  vtkGetMacro(ScalarRangeFlag, int);
  vtkSetMacro(ScalarRangeFlag, int);
  vtkGetStringMacro(ActiveScalarName);
  vtkGetMacro(ActiveAttributeLocation, int);
  /// Name and attribute location (vtkDataObject::FIELD_ASSOCIATION_POINTS or _CELLS).
  void SetActiveScalar(const char* name, int location);
  ///@}

  ///@{
  /// The colour node (null clears).
  const char* GetColorNodeID();
  vtkKivoColorNode* GetColorNode();
  void SetAndObserveColorNodeID(const char* id);
  ///@}

  /// The data set whose arrays are offered: the displayable node's mesh or image (base: null).
  virtual vtkDataSet* GetDataSet();
  /// The active scalar array of the data set, or null.
  vtkDataArray* GetActiveScalarArray();
  /// Re-resolves the active array from its name (or the data set's active scalars when no
  /// name is set), then updates the range unless it is manual.
  void UpdateAssignedAttribute();
  /// Recomputes the scalar range as the range flag says.
  void UpdateScalarRange();

  ///@{
  /// Views the node is shown in (order of addition); empty means all views.
  void AddViewNodeID(const char* id);
  void RemoveViewNodeID(const char* id);
  void RemoveAllViewNodeIDs();
  std::vector<std::string> GetViewNodeIDs();
  int GetNumberOfViewNodeIDs();
  bool IsViewNodeIDPresent(const char* id);
  bool IsDisplayableInView(const char* viewNodeID);
  /// Visibility && displayable in that view.
  int GetVisibility(const char* viewNodeID);
  ///@}

  /// The node that references this display node.
  vtkKivoDisplayableNode* GetDisplayableNode();

  ///@{
  /// Round-trip text of a text property's font family, size, bold, italic, shadow, colour and
  /// opacity, for example "font-family:Arial;font-size:12px;font-style:normal;
  /// font-weight:normal;color:rgba(255,255,255,1.0);text-shadow:1px 1px 2px rgba(0,0,0,1.0)".
  /// Unknown keys are ignored.
  static std::string GetTextPropertyAsString(vtkTextProperty* property);
  static void UpdateTextPropertyFromString(const std::string& text, vtkTextProperty* property);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void UpdateReferenceID(const char* oldID, const char* newID) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoDisplayNode();
  ~vtkKivoDisplayNode() override;

  vtkSetStringMacro(ActiveScalarName);

  int Visibility = 1;
  int Visibility2D = 0;
  int Visibility3D = 1;
  double Color[3] = { 0.5, 0.5, 0.5 };
  double SelectedColor[3] = { 1.0, 0.0, 0.0 };
  double Opacity = 1.0;
  int ShowMode = 0;
  int Representation = SurfaceRepresentation;
  double PointSize = 1.0;
  double LineWidth = 1.0;
  int FrontfaceCulling = 0;
  int BackfaceCulling = 0;
  int EdgeVisibility = 0;
  double EdgeColor[3] = { 0.0, 0.0, 0.0 };
  int Lighting = 1;
  int Interpolation = GouraudInterpolation;
  int Shading = 1;
  double Ambient = 0.0;
  double Diffuse = 1.0;
  double Specular = 0.0;
  double Power = 1.0;
  double Metallic = 0.0;
  double Roughness = 0.5;
  int Clipping = 0;
  int SliceIntersectionThickness = 1;
  double SliceIntersectionOpacity = 1.0;
  int ScalarVisibility = 0;
  double ScalarRange[2] = { 0.0, 100.0 };
  int AutoScalarRange = 1;
  int ScalarRangeFlag = UseDataScalarRange;
  char* ActiveScalarName = nullptr;
  int ActiveAttributeLocation = 0;
  std::vector<std::string> ViewNodeIDs;

private:
  vtkKivoDisplayNode(const vtkKivoDisplayNode&) = delete;
  void operator=(const vtkKivoDisplayNode&) = delete;
};

#endif
