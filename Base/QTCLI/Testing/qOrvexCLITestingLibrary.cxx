// Command-line module libraries with the exports the shared-library factory must cope with,
// one kind per build (LOGO_KIND): a logo by function and by data, data with a size missing,
// sizes out of bounds, and no description at all.

#include <cstdint>

#define EXPORT extern "C" __attribute__((visibility("default")))

#if LOGO_KIND != 5
EXPORT const char XMLModuleDescription[] =
  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<executable>\n<category>Testing</category>\n"
  "<title>Logo Probe</title>\n<description>Exports a logo.</description>\n"
  "<parameters><label>None</label><description>None</description></parameters>\n"
  "</executable>\n";
#endif

EXPORT int ModuleEntryPoint(int, char*[])
{
  return 0;
}

namespace
{
// 2 x 1 RGB pixels, red then green, and 1 x 1 blue.
const char TwoPixels[] = { '\xff', 0, 0, 0, '\xff', 0 };
} // namespace

#if LOGO_KIND == 1 || LOGO_KIND == 3 || LOGO_KIND == 4
EXPORT const char* GetModuleLogo(int* width, int* height, int* pixelSize, unsigned long* length)
{
#if LOGO_KIND == 1
  *width = 2;
  *height = 1;
  *pixelSize = 3;
  *length = sizeof(TwoPixels);
#elif LOGO_KIND == 3
  // A side far beyond any logo.
  *width = 100000;
  *height = 1;
  *pixelSize = 3;
  *length = sizeof(TwoPixels);
#else
  // More bytes than the pixels could ever take.
  *width = 2;
  *height = 1;
  *pixelSize = 3;
  *length = 1UL << 30;
#endif
  return TwoPixels;
}
#endif

#if LOGO_KIND == 1 || LOGO_KIND == 2
EXPORT const char ModuleLogoImage[] = { 0, 0, '\xff' };
EXPORT const int ModuleLogoWidth = 1;
EXPORT const int ModuleLogoHeight = 1;
EXPORT const int ModuleLogoPixelSize = 3;
#if LOGO_KIND == 1
EXPORT const std::uint64_t ModuleLogoLength = 3;
#endif
#endif
