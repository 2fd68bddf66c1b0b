/**
 * @class vtkKivoMarkupsAngleNode
 * @brief An angle between two arms meeting at the second of three control points, with its
 * measurement ("angle", deg, on).
 *
 * Type "Angle", new nodes named "A", ...; at most and at least three points. The measurement
 * mode says how the angle is read: Minimal in [0, 180), OrientedSigned in [-180, 180) and
 * OrientedPositive in [0, 360), the oriented modes turning from the first arm to the second
 * around the rotation axis by the right-hand rule. Defaults: Minimal, axis (0, 0, 1).
 */

#ifndef vtkKivoMarkupsAngleNode_h
#define vtkKivoMarkupsAngleNode_h

#include "vtkKivoMarkupsNode.h"
#include "vtkOrvexMarkupsModuleKivoModule.h" // For export macro

class VTKORVEXMARKUPSMODULEKIVO_EXPORT vtkKivoMarkupsAngleNode : public vtkKivoMarkupsNode
{
public:
  static vtkKivoMarkupsAngleNode* New();
  vtkTypeMacro(vtkKivoMarkupsAngleNode, vtkKivoMarkupsNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "MarkupsAngle"; }
  std::string GetTypeDisplayName() override;

  const char* GetMarkupType() override { return "Angle"; }
  const char* GetDefaultNodeNamePrefix() override { return "A"; }
  const char* GetIcon() override { return ":/Icons/MarkupsAngle.png"; }
  const char* GetPlaceAddIcon() override { return ":/Icons/MarkupsAngleMouseModePlace.png"; }

  enum
  {
    Minimal = 0,
    OrientedSigned = 1,
    OrientedPositive = 2,
    AngleMeasurementMode_Last
  };

  ///@{
  /// Measurement mode; other values are refused with a warning. Changes recompute the angle.
  vtkGetMacro(AngleMeasurementMode, int);
  void SetAngleMeasurementMode(int mode);
  ///@}

  ///@{
  /// Rotation axis of the oriented modes (RAS). A zero or not finite axis is refused with a
  /// warning. Changes recompute the angle.
  void GetOrientationRotationAxis(double axis[3]);
  void SetOrientationRotationAxis(double x, double y, double z);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoMarkupsAngleNode();
  ~vtkKivoMarkupsAngleNode() override;

  int AngleMeasurementMode = Minimal;
  double OrientationRotationAxis[3] = { 0.0, 0.0, 1.0 };

private:
  vtkKivoMarkupsAngleNode(const vtkKivoMarkupsAngleNode&) = delete;
  void operator=(const vtkKivoMarkupsAngleNode&) = delete;
};

#endif
