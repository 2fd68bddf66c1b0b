/*
 * Joins a parameter's file extensions with commas, for example ".nrrd" and ".nii" become
 * ".nrrd,.nii".
 */
#include "ModuleParameter.h"

std::string ModuleParameter::GetFileExtensionsAsString() const
{
  std::string text;
  for (const std::string& extension : this->FileExtensions)
  {
    text += (text.empty() ? "" : ",") + extension;
  }
  return text;
}
