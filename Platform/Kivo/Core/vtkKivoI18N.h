/**
 * @class vtkKivoI18N
 * @brief Process-wide translation hook of the scene library.
 *
 * Every user-visible text the library produces passes through Translate (context: the class
 * name). Without a translator the source text is returned. Translate may be called from any
 * thread.
 */

#ifndef vtkKivoI18N_h
#define vtkKivoI18N_h

#include "KivoCoreModule.h" // For export macro
#include "vtkObject.h"

#include <string> // For std::string

class vtkKivoTranslator;

class KIVOCORE_EXPORT vtkKivoI18N : public vtkObject
{
public:
  vtkTypeMacro(vtkKivoI18N, vtkObject);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// The one instance, created on first use and released at process exit.
  static vtkKivoI18N* GetInstance();
  /// The same instance, with a reference added for the caller.
  static vtkKivoI18N* New();

  ///@{
  /// The translator in use (a reference is kept); null removes it.
  void SetTranslator(vtkKivoTranslator* translator);
  vtkKivoTranslator* GetTranslator();
  ///@}

  static std::string Translate(const char* context, const char* sourceText,
                               const char* disambiguation = nullptr, int n = -1);

protected:
  vtkKivoI18N();
  ~vtkKivoI18N() override;

private:
  vtkKivoI18N(const vtkKivoI18N&) = delete;
  void operator=(const vtkKivoI18N&) = delete;

  vtkKivoTranslator* Translator = nullptr;
};

/// Translates a text of the library: vtkKivoTr("vtkKivoScene", "Scene").
#define vtkKivoTr(context, sourceText) vtkKivoI18N::Translate(context, sourceText)

#endif
