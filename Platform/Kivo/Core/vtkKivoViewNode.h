/**
 * @class vtkKivoViewNode
 * @brief State of one 3D view: background, box and axis labels, projection, animation, depth
 * peeling, frame rate display and stereo.
 *
 * Defaults: the default background colours, box and axis labels visible, box white,
 * perspective projection, no animation (5 ms, 2 degree spin, 5 degree increments, rock length
 * 200), depth peeling on, no frame rate, no stereo.
 */

#ifndef vtkKivoViewNode_h
#define vtkKivoViewNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoAbstractViewNode.h"

class KIVOCORE_EXPORT vtkKivoViewNode : public vtkKivoAbstractViewNode
{
public:
  static vtkKivoViewNode* New();
  vtkTypeMacro(vtkKivoViewNode, vtkKivoAbstractViewNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "View"; }

  enum
  {
    /// Invoked on the node by the 3D view; the node never fires it itself.
    ResetFocalPointRequestedEvent = 19002
  };

  enum RenderModeType
  {
    Perspective = 0,
    Orthographic = 1
  };

  enum AnimationModeType
  {
    Off = 0,
    Spin = 1,
    Rock = 2
  };

  enum StereoTypeType
  {
    NoStereo = 0,
    RedBlue = 1,
    Anaglyph = 2,
    QuadBuffer = 3,
    Interlaced = 4,
    UserDefined_1 = 5,
    UserDefined_2 = 6,
    UserDefined_3 = 7
  };

  ///@{
  /// Default background colours (components 0..1).
  static double* defaultBackgroundColor();
  static double* defaultBackgroundColor2();
  ///@}

  ///@{
  vtkGetVector3Macro(BackgroundColor, double);
  vtkSetVector3Macro(BackgroundColor, double);
  vtkGetVector3Macro(BackgroundColor2, double);
  vtkSetVector3Macro(BackgroundColor2, double);
  vtkGetMacro(BoxVisible, int);
  vtkSetMacro(BoxVisible, int);
  vtkBooleanMacro(BoxVisible, int);
  vtkGetVector3Macro(BoxColor, double);
  vtkSetVector3Macro(BoxColor, double);
  vtkGetMacro(AxisLabelsVisible, int);
  vtkSetMacro(AxisLabelsVisible, int);
  vtkBooleanMacro(AxisLabelsVisible, int);
  vtkGetMacro(RenderMode, int);
  vtkSetMacro(RenderMode, int);
  vtkGetMacro(AnimationMode, int);
  vtkSetMacro(AnimationMode, int);
  vtkGetMacro(AnimationMs, int);
  vtkSetMacro(AnimationMs, int);
  vtkGetMacro(PitchRollYawIncrement, double);
  vtkSetMacro(PitchRollYawIncrement, double);
  vtkGetMacro(SpinDegrees, double);
  vtkSetMacro(SpinDegrees, double);
  vtkGetMacro(RockIncrement, int);
  vtkSetMacro(RockIncrement, int);
  vtkGetMacro(RockLength, int);
  vtkSetMacro(RockLength, int);
  vtkGetMacro(UseDepthPeeling, int);
  vtkSetMacro(UseDepthPeeling, int);
  vtkBooleanMacro(UseDepthPeeling, int);
  vtkGetMacro(FPSVisible, int);
  vtkSetMacro(FPSVisible, int);
  vtkBooleanMacro(FPSVisible, int);
  vtkGetMacro(StereoType, int);
  vtkSetMacro(StereoType, int);
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoViewNode();
  ~vtkKivoViewNode() override;

  double BackgroundColor[3];
  double BackgroundColor2[3];
  int BoxVisible = 1;
  double BoxColor[3] = { 1.0, 1.0, 1.0 };
  int AxisLabelsVisible = 1;
  int RenderMode = Perspective;
  int AnimationMode = Off;
  int AnimationMs = 5;
  double PitchRollYawIncrement = 5.0;
  double SpinDegrees = 2.0;
  int RockIncrement = 0;
  int RockLength = 200;
  int UseDepthPeeling = 1;
  int FPSVisible = 0;
  int StereoType = NoStereo;

private:
  vtkKivoViewNode(const vtkKivoViewNode&) = delete;
  void operator=(const vtkKivoViewNode&) = delete;
};

#endif
