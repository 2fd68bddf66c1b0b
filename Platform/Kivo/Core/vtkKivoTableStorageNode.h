/**
 * @class vtkKivoTableStorageNode
 * @brief Reads and writes table nodes as delimited text: CSV (.csv), TSV (.tsv) and .txt.
 *
 * The first line holds the column names; fields are quoted as RFC 4180 describes (fields with
 * the delimiter, quotes or line breaks between double quotes, quotes doubled), in both
 * directions. ".txt" files are read with tabs when the header line holds one, else with
 * commas. A column is read back with the value type it had when its node was written to a
 * scene file; otherwise as numbers when every value parses as a number, else as text.
 * No compression.
 */

#ifndef vtkKivoTableStorageNode_h
#define vtkKivoTableStorageNode_h

#include "KivoCoreModule.h" // For export macro
#include "vtkKivoStorageNode.h"

class KIVOCORE_EXPORT vtkKivoTableStorageNode : public vtkKivoStorageNode
{
public:
  static vtkKivoTableStorageNode* New();
  vtkTypeMacro(vtkKivoTableStorageNode, vtkKivoStorageNode);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  vtkKivoNode* CreateNodeInstance() override;
  const char* GetNodeTagName() override { return "TableStorage"; }

  bool CanReadInReferenceNode(vtkKivoNode* refNode) override;

protected:
  vtkKivoTableStorageNode();
  ~vtkKivoTableStorageNode() override;

  void InitializeSupportedReadFileTypes() override;
  void InitializeSupportedWriteFileTypes() override;
  int ReadDataInternal(vtkKivoNode* refNode) override;
  int WriteDataInternal(vtkKivoNode* refNode) override;

private:
  vtkKivoTableStorageNode(const vtkKivoTableStorageNode&) = delete;
  void operator=(const vtkKivoTableStorageNode&) = delete;
};

#endif
