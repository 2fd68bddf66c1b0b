/**
 * @class vtkOrvexTerminologyCodedItem
 * @brief Base of the items of terminology and anatomic contexts: a code triple (coding scheme
 * designator, code value, code meaning), each null when unset.
 *
 * An item without code value stands for "nothing chosen".
 */

#ifndef vtkOrvexTerminologyCodedItem_h
#define vtkOrvexTerminologyCodedItem_h

#include "vtkObject.h"
#include "vtkOrvexTerminologiesModuleLogicModule.h" // For export macro

class VTKORVEXTERMINOLOGIESMODULELOGIC_EXPORT vtkOrvexTerminologyCodedItem : public vtkObject
{
public:
  vtkAbstractTypeMacro(vtkOrvexTerminologyCodedItem, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// The code triple, read and written as UTF-8.
  vtkGetStringMacro(CodingSchemeDesignator);
  vtkSetStringMacro(CodingSchemeDesignator);
  vtkGetStringMacro(CodeValue);
  vtkSetStringMacro(CodeValue);
  vtkGetStringMacro(CodeMeaning);
  vtkSetStringMacro(CodeMeaning);
  ///@}

  /// True when any of the three codes is set and not empty.
  bool HasCode();

  /// Back to the state of a new object.
  virtual void Initialize();

protected:
  vtkOrvexTerminologyCodedItem();
  ~vtkOrvexTerminologyCodedItem() override;

  /// Takes the code triple of the source; a null source empties this item.
  void CopyCode(vtkOrvexTerminologyCodedItem* source);

  char* CodingSchemeDesignator = nullptr;
  char* CodeValue = nullptr;
  char* CodeMeaning = nullptr;

private:
  vtkOrvexTerminologyCodedItem(const vtkOrvexTerminologyCodedItem&) = delete;
  void operator=(const vtkOrvexTerminologyCodedItem&) = delete;
};

#endif
