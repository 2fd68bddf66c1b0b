#include "vtkKivoWindowLevelWidget.h"

#include "vtkObjectFactory.h"

#include <cstring>

vtkStandardNewMacro(vtkKivoWindowLevelWidget);

namespace
{
const char* const ModeNames[] = { "Adjust", "Region", "CenteredRegion" };
const int ModeCount = 3;
} // namespace

vtkKivoWindowLevelWidget::vtkKivoWindowLevelWidget() = default;

vtkKivoWindowLevelWidget::~vtkKivoWindowLevelWidget() = default;

void vtkKivoWindowLevelWidget::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
}

const char* vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeAsString(int mode)
{
  return mode >= 0 && mode < ModeCount ? ModeNames[mode] : nullptr;
}

int vtkKivoWindowLevelWidget::GetAdjustWindowLevelModeFromString(const char* name)
{
  if (name)
  {
    for (int mode = 0; mode < ModeCount; ++mode)
    {
      if (std::strcmp(name, ModeNames[mode]) == 0)
      {
        return mode;
      }
    }
  }
  return ModeAdjust;
}
