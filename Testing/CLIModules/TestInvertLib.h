// What libTestInvertLib exports for the command-line module support, which looks the symbols up
// by name (hence C linkage): the description, the entry point and the logo.

#ifndef TestInvertLib_h
#define TestInvertLib_h

#include "TestInvertLibExport.h"

extern "C"
{
  /// The module's XML description, NUL-terminated UTF-8.
  TESTINVERTLIB_EXPORT extern char XMLModuleDescription[];

  /// Inverts the input volume into the output volume, file names or in-memory references, on
  /// the calling thread. Returns 0 on success, 1 on a bad command line or unreadable input, 2
  /// when the process information record's abort flag stopped it, and 3 when asked to; throws
  /// the image toolkit's exception when asked to.
  TESTINVERTLIB_EXPORT int ModuleEntryPoint(int argc, char* argv[]);

  /// The logo: width x height pixels of pixelSize bytes, zlib-compressed and base64-encoded
  /// into length characters.
  TESTINVERTLIB_EXPORT const char* GetModuleLogo(int* width, int* height, int* pixelSize,
                                                 unsigned long* length);
}

#endif
