/**
 * @class vtkKivoTranslator
 * @brief Translates user-visible texts of the scene library; the application supplies a
 * subclass backed by its own translation system.
 */

#ifndef vtkKivoTranslator_h
#define vtkKivoTranslator_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <string> // For std::string

class KIVOCORE_EXPORT vtkKivoTranslator : public vtkObject
{
public:
  vtkTypeMacro(vtkKivoTranslator, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The translation of sourceText in context; n selects a plural form (-1: none).
  virtual std::string Translate(const char* context, const char* sourceText,
                                const char* disambiguation, int n) = 0;

protected:
  vtkKivoTranslator();
  ~vtkKivoTranslator() override;

private:
  vtkKivoTranslator(const vtkKivoTranslator&) = delete;
  void operator=(const vtkKivoTranslator&) = delete;
};

#endif
