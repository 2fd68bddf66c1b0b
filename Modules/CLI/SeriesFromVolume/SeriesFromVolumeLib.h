// What libSeriesFromVolumeLib exports: the module's description, its logo and its entry point,
// which the command-line module support looks up by name (hence C linkage), and two helpers
// that split comma-separated values.

#ifndef SeriesFromVolumeLib_h
#define SeriesFromVolumeLib_h

#include "SeriesFromVolumeLibExport.h"

#include <string>
#include <vector>

extern "C"
{
  /// The module's XML description, NUL-terminated UTF-8.
  SERIESFROMVOLUMELIB_EXPORT extern char XMLModuleDescription[];
  SERIESFROMVOLUMELIB_EXPORT char* GetXMLModuleDescription();

  /// The logo: a picture of ModuleLogoWidth x ModuleLogoHeight pixels of ModuleLogoPixelSize
  /// bytes, zlib-compressed and base64-encoded into ModuleLogoLength characters.
  SERIESFROMVOLUMELIB_EXPORT extern char ModuleLogoImage[];
  SERIESFROMVOLUMELIB_EXPORT extern int ModuleLogoWidth;
  SERIESFROMVOLUMELIB_EXPORT extern int ModuleLogoHeight;
  SERIESFROMVOLUMELIB_EXPORT extern int ModuleLogoPixelSize;
  SERIESFROMVOLUMELIB_EXPORT extern unsigned long ModuleLogoLength;
  SERIESFROMVOLUMELIB_EXPORT char* GetModuleLogo(int* width, int* height, int* pixelSize,
                                                 unsigned long* length);

  /// Runs the module on its command line (program name first): writes the input volume as a
  /// DICOM series, or answers "--xml" and "--logo" given as the first argument. Returns the
  /// run's status (0 on success); nothing it does ends the calling process.
  SERIESFROMVOLUMELIB_EXPORT int ModuleEntryPoint(int argc, char* argv[]);
}

/// Appends to \a pieces the non-empty runs of \a text between characters of \a separators.
SERIESFROMVOLUMELIB_EXPORT void splitString(const std::string& text, const std::string& separators,
                                            std::vector<std::string>& pieces);

/// Appends to \a names the comma-separated file names of \a text; a name in double quotes keeps
/// the commas it holds and loses its quotes.
SERIESFROMVOLUMELIB_EXPORT void splitFilenames(const std::string& text,
                                               std::vector<std::string>& names);

#endif
