/**
 * @class vtkOrvexTerminologyEntry
 * @brief What a segment or markup represents, in codes: a terminology context name with a
 * category, a type and a type modifier, and an anatomic context name with a region and a region
 * modifier.
 *
 * The five coded objects are created with the entry and live as long as it; callers fill them
 * by copying. The context names are null when unset.
 */

#ifndef vtkOrvexTerminologyEntry_h
#define vtkOrvexTerminologyEntry_h

#include "vtkObject.h"
#include "vtkOrvexTerminologiesModuleLogicModule.h" // For export macro

#include <memory> // For std::unique_ptr

class vtkOrvexTerminologyCategory;
class vtkOrvexTerminologyType;

class VTKORVEXTERMINOLOGIESMODULELOGIC_EXPORT vtkOrvexTerminologyEntry : public vtkObject
{
public:
  static vtkOrvexTerminologyEntry* New();
  vtkTypeMacro(vtkOrvexTerminologyEntry, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  ///@{
  /// Name of the terminology context the category and types come from (UTF-8).
  vtkGetStringMacro(TerminologyContextName);
  vtkSetStringMacro(TerminologyContextName);
  ///@}

  ///@{
  /// The coded objects of the terminology context; never null.
  vtkOrvexTerminologyCategory* GetCategoryObject();
  vtkOrvexTerminologyType* GetTypeObject();
  vtkOrvexTerminologyType* GetTypeModifierObject();
  ///@}

  ///@{
  /// Name of the anatomic context the region and its modifier come from (UTF-8).
  vtkGetStringMacro(AnatomicContextName);
  vtkSetStringMacro(AnatomicContextName);
  ///@}

  ///@{
  /// The coded objects of the anatomic context; never null.
  vtkOrvexTerminologyType* GetAnatomicRegionObject();
  vtkOrvexTerminologyType* GetAnatomicRegionModifierObject();
  ///@}

  /// Takes the names and the content of every coded object of the source; a null source
  /// empties this entry.
  void Copy(vtkOrvexTerminologyEntry* source);

  /// Empties the names and every coded object.
  void Initialize();

  /// True when no name and no code of any object is set.
  bool IsEmpty();

protected:
  vtkOrvexTerminologyEntry();
  ~vtkOrvexTerminologyEntry() override;

  char* TerminologyContextName = nullptr;
  char* AnatomicContextName = nullptr;

private:
  vtkOrvexTerminologyEntry(const vtkOrvexTerminologyEntry&) = delete;
  void operator=(const vtkOrvexTerminologyEntry&) = delete;

  class vtkInternals;
  std::unique_ptr<vtkInternals> Internals;
};

#endif
