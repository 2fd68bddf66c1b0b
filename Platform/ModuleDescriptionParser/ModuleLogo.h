/**
 * @class ModuleLogo
 * @brief A command-line module's logo as the module exports it: the encoded text and the
 * image's width, height and bytes per pixel.
 *
 * The text is kept as given (base64 of a zlib stream, or raw pixels); decoding belongs to the
 * code that shows it. An empty logo has sizes 0 and buffer length 0.
 */

#ifndef ModuleLogo_h
#define ModuleLogo_h

#include "ModuleDescriptionParserExport.h"

#include <string>

class MODULEDESCRIPTIONPARSER_EXPORT ModuleLogo
{
public:
  /// Copies bufferLength bytes of the logo (kept zero-terminated) and the numbers; a null logo
  /// or a length of 0 gives an empty logo.
  void SetLogo(const char* logo, int width, int height, int pixelSize, unsigned long bufferLength,
               int options);

  /// The logo's bytes, zero-terminated; "" for an empty logo.
  const char* GetLogo() const { return this->Logo.c_str(); }
  int GetWidth() const { return this->Width; }
  int GetHeight() const { return this->Height; }
  /// Bytes per pixel.
  int GetPixelSize() const { return this->PixelSize; }
  /// 0 when there is no logo.
  unsigned long GetBufferLength() const { return static_cast<unsigned long>(this->Logo.size()); }
  int GetOptions() const { return this->Options; }

private:
  std::string Logo;
  int Width = 0;
  int Height = 0;
  int PixelSize = 0;
  int Options = 0;
};

#endif
