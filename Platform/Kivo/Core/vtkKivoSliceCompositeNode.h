/**
 * @class vtkKivoSliceCompositeNode
 * @brief The three volume layers (background, foreground, label) of one slice view and how
 * they are blended.
 *
 * The singleton tag is the slice view's layout name. Defaults: no volumes, foreground opacity
 * 0, label opacity 1, alpha blending, not linked, hidden from editors.
 */

#ifndef vtkKivoSliceCompositeNode_h
#define vtkKivoSliceCompositeNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoNode.h"

class KIVOCORE_EXPORT vtkKivoSliceCompositeNode : public vtkKivoNode
{
public:
  static vtkKivoSliceCompositeNode* New();
  vtkTypeMacro(vtkKivoSliceCompositeNode, vtkKivoNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "SliceComposite"; }

  enum CompositingType
  {
    Alpha = 0,
    ReverseAlpha = 1,
    Add = 2,
    Subtract = 3
  };

  ///@{
  /// Layer volume IDs (null clears).
  vtkGetStringMacro(BackgroundVolumeID);
  vtkSetStringMacro(BackgroundVolumeID);
  vtkGetStringMacro(ForegroundVolumeID);
  vtkSetStringMacro(ForegroundVolumeID);
  vtkGetStringMacro(LabelVolumeID);
  vtkSetStringMacro(LabelVolumeID);
  ///@}

  ///@{
  vtkGetMacro(ForegroundOpacity, double);
  vtkSetClampMacro(ForegroundOpacity, double, 0.0, 1.0);
  vtkGetMacro(LabelOpacity, double);
  vtkSetClampMacro(LabelOpacity, double, 0.0, 1.0);
  vtkGetMacro(Compositing, int);
  vtkSetMacro(Compositing, int);
  vtkGetMacro(LinkedControl, int);
  vtkSetMacro(LinkedControl, int);
  vtkBooleanMacro(LinkedControl, int);
  vtkGetMacro(HotLinkedControl, int);
  vtkSetMacro(HotLinkedControl, int);
  vtkBooleanMacro(HotLinkedControl, int);
  ///@}

  ///@{
  /// The slice view's layout name, which is also the singleton tag.
  const char* GetLayoutName() { return this->GetSingletonTag(); }
  void SetLayoutName(const char* layoutName) { this->SetSingletonTag(layoutName); }
  ///@}

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void UpdateReferenceID(const char* oldID, const char* newID) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoSliceCompositeNode();
  ~vtkKivoSliceCompositeNode() override;

  char* BackgroundVolumeID = nullptr;
  char* ForegroundVolumeID = nullptr;
  char* LabelVolumeID = nullptr;
  double ForegroundOpacity = 0.0;
  double LabelOpacity = 1.0;
  int Compositing = Alpha;
  int LinkedControl = 0;
  int HotLinkedControl = 0;

private:
  vtkKivoSliceCompositeNode(const vtkKivoSliceCompositeNode&) = delete;
  void operator=(const vtkKivoSliceCompositeNode&) = delete;
};

#endif
