/*
 * Passes a lookup from the scene library straight to Qt, the count n for plural forms included,
 * and hands the resulting QString back as a UTF-8 std::string.
 */
#include "vtkQtTranslator.h"

#include <vtkObjectFactory.h>

#include <QCoreApplication>

vtkStandardNewMacro(vtkQtTranslator);

vtkQtTranslator::vtkQtTranslator() = default;

vtkQtTranslator::~vtkQtTranslator() = default;

void vtkQtTranslator::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

std::string vtkQtTranslator::Translate(const char* context, const char* sourceText,
                                       const char* disambiguation, int n)
{
  return QCoreApplication::translate(context, sourceText, disambiguation, n).toStdString();
}
