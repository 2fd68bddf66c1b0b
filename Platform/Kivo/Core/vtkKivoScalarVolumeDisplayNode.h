/**
 * @class vtkKivoScalarVolumeDisplayNode
 * @brief Display of a scalar volume: window/level, threshold, interpolation, window/level
 * presets and a colour node.
 *
 * With AutoWindowLevel on, window and level follow the output image: the 0.1 % darkest and
 * the 0.1 % brightest voxels are left out and the window spans the rest (exact per value for
 * integer images with at most 65536 distinct values, else from a 4096-bin histogram).
 * Writing window or level by hand switches AutoWindowLevel off. With AutoThreshold on, the
 * lower threshold is the Otsu threshold of the same histogram and the upper one the image
 * maximum; writing a threshold by hand switches AutoThreshold off.
 *
 * Defaults: window 256, level 128, automatic window/level on, threshold not applied,
 * automatic threshold off, thresholds -32768 and 32767, interpolation on, no presets.
 * Default colour node "vtkKivoColorTableNodeGrey".
 */

#ifndef vtkKivoScalarVolumeDisplayNode_h
#define vtkKivoScalarVolumeDisplayNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoVolumeDisplayNode.h"

#include <utility> // For std::pair
#include <vector>  // For std::vector

class KIVOCORE_EXPORT vtkKivoScalarVolumeDisplayNode : public vtkKivoVolumeDisplayNode
{
public:
  static vtkKivoScalarVolumeDisplayNode* New();
  vtkTypeMacro(vtkKivoScalarVolumeDisplayNode, vtkKivoVolumeDisplayNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "VolumeDisplay"; }

  ///@{
  /// Window and level (manual writes switch AutoWindowLevel off).
  vtkGetMacro(Window, double);
  vtkGetMacro(Level, double);
  void SetWindow(double window);
  void SetLevel(double level);
  void SetWindowLevel(double window, double level);
  /// level - window / 2 and level + window / 2.
  double GetWindowLevelMin();
  double GetWindowLevelMax();
  void SetWindowLevelMinMax(double min, double max);
  ///@}

  ///@{
  /// 1: window and level follow the image; 0: manual.
  vtkGetMacro(AutoWindowLevel, int);
  void SetAutoWindowLevel(int autoWindowLevel);
  vtkBooleanMacro(AutoWindowLevel, int);
  ///@}

  ///@{
  /// Thresholding (ApplyThreshold 0: off).
  vtkGetMacro(ApplyThreshold, int);
  vtkSetMacro(ApplyThreshold, int);
  vtkBooleanMacro(ApplyThreshold, int);
  vtkGetMacro(AutoThreshold, int);
  void SetAutoThreshold(int autoThreshold);
  vtkBooleanMacro(AutoThreshold, int);
  vtkGetMacro(LowerThreshold, double);
  vtkGetMacro(UpperThreshold, double);
  void SetLowerThreshold(double lower);
  void SetUpperThreshold(double upper);
  void SetThreshold(double lower, double upper);
  ///@}

  ///@{
  vtkGetMacro(Interpolate, int);
  vtkSetMacro(Interpolate, int);
  vtkBooleanMacro(Interpolate, int);
  ///@}

  /// Scalar range (component 0) of the output image; (0, 0) without one.
  void GetDisplayScalarRange(double range[2]);

  ///@{
  /// Window/level presets; SetWindowLevelFromPreset sets both and switches the automatic
  /// mode off (an index out of range changes nothing).
  int GetNumberOfWindowLevelPresets();
  double GetWindowPreset(int index);
  double GetLevelPreset(int index);
  void SetWindowLevelFromPreset(int index);
  void AddWindowLevelPreset(double window, double level);
  void ResetWindowLevelPresets();
  ///@}

  /// Recomputes the automatic window/level and threshold from the output image.
  void UpdateImageDataPipeline() override;
  void SetDefaultColorMap() override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoScalarVolumeDisplayNode();
  ~vtkKivoScalarVolumeDisplayNode() override;

  /// Window/level and thresholds from the histogram of the image, without touching the
  /// automatic flags.
  void ComputeAutomaticValues(bool windowLevel, bool threshold);
  void StoreWindowLevel(double window, double level);
  void StoreThreshold(double lower, double upper);

  double Window = 256.0;
  double Level = 128.0;
  int AutoWindowLevel = 1;
  int ApplyThreshold = 0;
  int AutoThreshold = 0;
  double LowerThreshold = -32768.0;
  double UpperThreshold = 32767.0;
  int Interpolate = 1;
  std::vector<std::pair<double, double>> WindowLevelPresets;

private:
  vtkKivoScalarVolumeDisplayNode(const vtkKivoScalarVolumeDisplayNode&) = delete;
  void operator=(const vtkKivoScalarVolumeDisplayNode&) = delete;
};

#endif
