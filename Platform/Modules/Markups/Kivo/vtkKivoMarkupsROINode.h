/**
 * @class vtkKivoMarkupsROINode
 * @brief A region of interest: a box along the node's axes, with its volume ("volume", cm3,
 * off).
 *
 * Type "ROI", new nodes named "R", ... ROITypeBox: one control point, the centre, and a radius
 * per axis set on the node. ROITypeBoundingBox: the box of all defined points (any number).
 * Changing the type keeps the region: a box becomes the bounding box of its two opposite
 * corners, a bounding box a box at its centre with its radius. Setting the centre of a
 * bounding box moves its points, setting its radius stretches them about the centre (an axis
 * along which the points have no extent cannot be stretched). The inside-out flag says that
 * the region is what lies outside the box. Defaults: box, radius (0, 0, 0), not inside out.
 */

#ifndef vtkKivoMarkupsROINode_h
#define vtkKivoMarkupsROINode_h

#include "vtkKivoMarkupsNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsROINode : public vtkKivoMarkupsNode
{
public:
  static vtkKivoMarkupsROINode* New();
  vtkTypeMacro(vtkKivoMarkupsROINode, vtkKivoMarkupsNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsROI"; }
  std::string GetTypeDisplayName() override;

  const char* GetMarkupType() override { return "ROI"; }
  const char* GetDefaultNodeNamePrefix() override { return "R"; }
  const char* GetIcon() override { return ":/Icons/MarkupsROI.png"; }
  const char* GetPlaceAddIcon() override { return ":/Icons/MarkupsROIMouseModePlace.png"; }

  enum
  {
    ROITypeBox = 0,
    ROITypeBoundingBox = 1,
    ROIType_Last
  };

  ///@{
  /// "Box", "BoundingBox"; unknown values give "", unknown names -1.
  static const char* GetROITypeAsString(int roiType);
  static int GetROITypeFromString(const char* name);
  ///@}

  ///@{
  /// Unknown values are refused with a warning.
  vtkGetMacro(ROIType, int);
  void SetROIType(int roiType);
  ///@}

  ///@{
  bool GetInsideOut() { return this->InsideOut; }
  void SetInsideOut(bool insideOut);
  vtkBooleanMacro(InsideOut, bool);
  ///@}

  /// Whether the box is placed: its centre (box) or a point (bounding box) is defined.
  bool GetROIValid();

  ///@{
  /// Centre in world coordinates; (0, 0, 0) while the box is not placed. Setting the centre of
  /// an unplaced box adds its point.
  void GetXYZ(double center[3]);
  void SetXYZ(double x, double y, double z);
  ///@}

  ///@{
  /// Half the box's size along each axis; finite and not negative.
  void GetRadiusXYZ(double radius[3]);
  void SetRadiusXYZ(double x, double y, double z);
  ///@}

  /// Appends the prefix (when not empty) and "cx,cy,cz,rx,ry,rz" (world centre and radius; in
  /// LPS, coordinateSystem 1, cx and cy negated) in the C locale; nothing while the box is not
  /// placed.
  VTK_WRAPEXCLUDE void WriteCLI(std::vector<std::string>& commandLine, std::string prefix,
                                int coordinateSystem = 0, int multipleFlag = 1) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoMarkupsROINode();
  ~vtkKivoMarkupsROINode() override;

  const char* GetDefaultDisplayNodeClassName() override;

  /// The box in the node's coordinates: false when it is not placed.
  bool GetLocalBox(double center[3], double radius[3]);
  void ROISettingsModified();

  int ROIType = ROITypeBox;
  bool InsideOut = false;
  double Radius[3] = { 0.0, 0.0, 0.0 };

private:
  vtkKivoMarkupsROINode(const vtkKivoMarkupsROINode&) = delete;
  void operator=(const vtkKivoMarkupsROINode&) = delete;
};

#endif
