/*
 * Cuts the file extension out of a format description by narrowing the text in steps: last opening
 * parenthesis, its closing one, first blank-separated pattern, then the part after the leading
 * stars. Each step that finds nothing ends in an empty string.
 */
#include "vtkDataFileFormatHelper.h"

#include "vtkObjectFactory.h"

vtkStandardNewMacro(vtkDataFileFormatHelper);

vtkDataFileFormatHelper::vtkDataFileFormatHelper() = default;

vtkDataFileFormatHelper::~vtkDataFileFormatHelper() = default;

void vtkDataFileFormatHelper::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

//----------------------------------------------------------------------------
std::string vtkDataFileFormatHelper::GetFileExtensionFromFormatString(const char* fileFormat)
{
  if (!fileFormat)
  {
    return std::string();
  }
  std::string format = fileFormat;
  size_t open = format.rfind('(');
  if (open == std::string::npos)
  {
    return std::string();
  }
  size_t close = format.find(')', open);
  if (close == std::string::npos)
  {
    return std::string();
  }
  std::string patterns = format.substr(open + 1, close - open - 1);
  size_t start = patterns.find_first_not_of(" \t");
  if (start == std::string::npos)
  {
    return std::string();
  }
  size_t end = patterns.find_first_of(" \t", start);
  // With no blank after the pattern, end is npos and substr runs to the end of the text.
  std::string pattern = patterns.substr(start, end == std::string::npos ? end : end - start);
  size_t dot = pattern.find_first_not_of('*');
  if (dot == std::string::npos || pattern[dot] != '.')
  {
    return std::string();
  }
  std::string extension = pattern.substr(dot);
  // A star left after the dot, as in ".n*", is a wildcard and gives no usable extension.
  if (extension == "." || extension.find('*') != std::string::npos)
  {
    return std::string();
  }
  return extension;
}
