/**
 * @class vtkQtTranslator
 * @brief Translates the scene library's texts with the translators installed in Qt.
 *
 * The core application hands one to the scene library's translation hook at start-up, so
 * that the scene library, which has no Qt dependency, shares the application's translations.
 */

#ifndef vtkQtTranslator_h
#define vtkQtTranslator_h

#include "qOrvexBaseQTCoreExport.h" // For export macro
#include "vtkKivoTranslator.h"

class Q_ORVEX_BASE_QTCORE_EXPORT vtkQtTranslator : public vtkKivoTranslator
{
public:
  static vtkQtTranslator* New();
  vtkTypeMacro(vtkQtTranslator, vtkKivoTranslator);
  void PrintSelf(ostream& os, vtkIndent indent) override;

  /// Qt's translation of sourceText in context, as UTF-8; the source text itself when no
  /// installed translator has one.
  std::string Translate(const char* context, const char* sourceText, const char* disambiguation,
                        int n) override;

protected:
  vtkQtTranslator();
  ~vtkQtTranslator() override;

private:
  vtkQtTranslator(const vtkQtTranslator&) = delete;
  void operator=(const vtkQtTranslator&) = delete;
};

#endif
