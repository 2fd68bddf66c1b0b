/**
 * @class vtkKivoModelStorageNode
 * @brief Reads and writes model meshes: VTK XML (.vtp surfaces, .vtu volumetric meshes),
 * legacy VTK (.vtk), STL, OBJ and PLY.
 *
 * Models are RAS; files may be LPS. CoordinateSystem (default LPS) is the coordinate system
 * of the files written, and of files read that do not say theirs: VTK files record it ("SPACE"
 * field data in XML files, "SPACE=..." in the header of legacy files) and are read in the
 * system they record, RAS when they record none; STL, OBJ and PLY files record none.
 * Compression (on by default) applies to the XML formats only.
 */

#ifndef vtkKivoModelStorageNode_h
#define vtkKivoModelStorageNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoStorageNode.h"

class KIVOCORE_EXPORT vtkKivoModelStorageNode : public vtkKivoStorageNode
{
public:
  static vtkKivoModelStorageNode* New();
  vtkTypeMacro(vtkKivoModelStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "ModelStorage"; }

  enum CoordinateSystemType
  {
    CoordinateSystemRAS = 0,
    CoordinateSystemLPS = 1
  };

  ///@{
  vtkGetMacro(CoordinateSystem, int);
  vtkSetClampMacro(CoordinateSystem, int, CoordinateSystemRAS, CoordinateSystemLPS);
  ///@}

  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

  void CopyContent(vtkKivoNode* source, bool deepCopy = true) override;
  void WriteXML(vtkXMLDataElement* element) override;
  void ReadXMLAttributes(vtkXMLDataElement* element) override;

protected:
  vtkKivoModelStorageNode();
  ~vtkKivoModelStorageNode() override;

  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;
  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;

  int CoordinateSystem = CoordinateSystemLPS;

private:
  vtkKivoModelStorageNode(const vtkKivoModelStorageNode&) = delete;
  void operator=(const vtkKivoModelStorageNode&) = delete;
};

#endif
