/*
 * Stores a module logo by explicit length, so zero bytes inside raw pixels survive; empty input
 * resets every field.
 */
#include "ModuleLogo.h"

void ModuleLogo::SetLogo(const char* logo, int width, int height, int pixelSize,
                         unsigned long bufferLength, int options)
{
  if (!logo || bufferLength == 0)
  {
    *this = ModuleLogo();
    return;
  }
  this->Logo.assign(logo, bufferLength);
  this->Width = width;
  this->Height = height;
  this->PixelSize = pixelSize;
  this->Options = options;
}
