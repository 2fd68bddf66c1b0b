/**
 * @class vtkOrvexTerminologyCategory
 * @brief Category of a terminology context: a coded item whose types may be placed in an
 * anatomic region.
 *
 * ShowAnatomy is false by default.
 */

#ifndef vtkOrvexTerminologyCategory_h
#define vtkOrvexTerminologyCategory_h

#include "vtkOrvexTerminologiesModuleLogicModule.h" // For export macro
#include "vtkOrvexTerminologyCodedItem.h"

class VTKORVEXTERMINOLOGIESMODULELOGIC_EXPORT vtkOrvexTerminologyCategory
  : public vtkOrvexTerminologyCodedItem
{
public:
  static vtkOrvexTerminologyCategory* New();
  vtkTypeMacro(vtkOrvexTerminologyCategory, vtkOrvexTerminologyCodedItem);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Whether the types of this category are given an anatomic region.
  vtkGetMacro(ShowAnatomy, bool);
  vtkSetMacro(ShowAnatomy, bool);
  vtkBooleanMacro(ShowAnatomy, bool);
  ///@}

  void Initialize() override;

  /// Takes every field of the source; a null source empties this category.
  void Copy(vtkOrvexTerminologyCategory* source);

protected:
  vtkOrvexTerminologyCategory();
  ~vtkOrvexTerminologyCategory() override;

  bool ShowAnatomy = false;

private:
  vtkOrvexTerminologyCategory(const vtkOrvexTerminologyCategory&) = delete;
  void operator=(const vtkOrvexTerminologyCategory&) = delete;
};

#endif
