/**
 * @class vtkOrvexTerminologyType
 * @brief Coded item of a terminology or anatomic context: a type, a type modifier, an anatomic
 * region or a region modifier.
 *
 * The display label is null when unset; the recommended display colour is
 * INVALID_COLOR when the context gives none; HasModifiers is false by default.
 */

#ifndef vtkOrvexTerminologyType_h
#define vtkOrvexTerminologyType_h

#include "vtkOrvexTerminologiesModuleLogicModule.h" // For export macro
#include "vtkOrvexTerminologyCodedItem.h"

class VTKORVEXTERMINOLOGIESMODULELOGIC_EXPORT vtkOrvexTerminologyType
  : public vtkOrvexTerminologyCodedItem
{
public:
  static vtkOrvexTerminologyType* New();
  vtkTypeMacro(vtkOrvexTerminologyType, vtkOrvexTerminologyCodedItem);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The colour of an item without recommended colour. Callers compare 8-bit components with
  /// it, so every component fits in 8 bits.
  static const int INVALID_COLOR[3];

  ///@{
  /// Label for names made from the item (UTF-8), null when the context gives none.
  vtkGetStringMacro(DisplayLabel);
  vtkSetStringMacro(DisplayLabel);
  ///@}

  ///@{
  /// Recommended display colour.
  vtkGetVector3Macro(RecommendedDisplayRGBValue, unsigned char);
  vtkSetVector3Macro(RecommendedDisplayRGBValue, unsigned char);
  ///@}

  ///@{
  /// Whether the item has modifiers in its context.
  vtkGetMacro(HasModifiers, bool);
  vtkSetMacro(HasModifiers, bool);
  vtkBooleanMacro(HasModifiers, bool);
  ///@}

  void Initialize() override;

  /// Takes every field of the source; a null source empties this item.
  void Copy(vtkOrvexTerminologyType* source);

protected:
  vtkOrvexTerminologyType();
  ~vtkOrvexTerminologyType() override;

  char* DisplayLabel = nullptr;
  unsigned char RecommendedDisplayRGBValue[3];
  bool HasModifiers = false;

private:
  vtkOrvexTerminologyType(const vtkOrvexTerminologyType&) = delete;
  void operator=(const vtkOrvexTerminologyType&) = delete;
};

#endif
