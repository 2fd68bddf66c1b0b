/*
 * Answers a host's questions about the module and runs it for one of six output pixel types. A
 * command line first meets two fixed checks, for "--logo" and "--xml", then the argument parse,
 * whose Type text picks the DoIt instantiation that does the work and gives the status. Exceptions
 * from that work become a message on std::cerr and status 1. The description and the logo are
 * global arrays that the getters hand out and the two checks print, so both ways give the same
 * data. The two string splitters stand apart from this path.
 */
#include "SeriesFromVolumeLib.h"

#include "SeriesFromVolumeArguments.h"
#include "SeriesFromVolumeDoIt.h"
#include "SeriesFromVolumeLogo.h"
#include "SeriesFromVolumeXML.h"

#include <itkMacro.h>

#include <cstring>
#include <iostream>

extern "C"
{
  // The "--xml" answer streams this array as C text, so its data has to end with a zero.
  char XMLModuleDescription[] = { SERIESFROMVOLUME_XML_BYTES };

  char* GetXMLModuleDescription()
  {
    return XMLModuleDescription;
  }

  char ModuleLogoImage[] = SERIESFROMVOLUME_LOGO_TEXT;
  int ModuleLogoWidth = 63;
  int ModuleLogoHeight = 40;
  int ModuleLogoPixelSize = 4;
  // sizeof also counts the terminating zero, which is no part of the base64 text, hence the 1
  // taken off.
  unsigned long ModuleLogoLength = sizeof(ModuleLogoImage) - 1;

  // Writes through the four pointers without a test, so none may be null. The result is the global
  // array itself, which the caller must not free.
  char* GetModuleLogo(int* width, int* height, int* pixelSize, unsigned long* length)
  {
    *width = ModuleLogoWidth;
    *height = ModuleLogoHeight;
    *pixelSize = ModuleLogoPixelSize;
    *length = ModuleLogoLength;
    return ModuleLogoImage;
  }

  int ModuleEntryPoint(int argc, char* argv[])
  {
    // Only the first argument is looked at for the two questions a host asks before any run.
    const char* first = argc >= 2 ? argv[1] : nullptr;
    if (first && std::strcmp(first, "--logo") == 0)
    {
      std::cout << "LOGO" << std::endl
                << ModuleLogoWidth << std::endl
                << ModuleLogoHeight << std::endl
                << ModuleLogoPixelSize << std::endl
                << ModuleLogoLength << std::endl
                << ModuleLogoImage << std::endl;
      return 0;
    }
    if (first && std::strcmp(first, "--xml") == 0)
    {
      // Flushed without std::endl, so that no line break is added to the XML.
      std::cout << XMLModuleDescription << std::flush;
      return 0;
    }

    SeriesFromVolumeArguments arguments;
    int status = 0;
    // A false result ends the run with the status the parse has set.
    if (!parseSeriesFromVolumeArguments(argc, argv, arguments, status))
    {
      return status;
    }
    // With argc 0 or a null argv[0] the messages below start with an empty text, as a null char
    // pointer must not be streamed.
    const char* program = argc >= 1 && argv[0] ? argv[0] : "";
    try
    {
      const std::string& type = arguments.Type;
      if (type == "Char")
      {
        return DoIt<char>(argc, argv);
      }
      if (type == "UnsignedChar")
      {
        return DoIt<unsigned char>(argc, argv);
      }
      if (type == "Short")
      {
        return DoIt<short>(argc, argv);
      }
      if (type == "UnsignedShort")
      {
        return DoIt<unsigned short>(argc, argv);
      }
      if (type == "Int")
      {
        return DoIt<int>(argc, argv);
      }
      if (type == "UnsignedInt")
      {
        return DoIt<unsigned int>(argc, argv);
      }
    }
    catch (itk::ExceptionObject& exception)
    {
      // This handler has to stand before the one for std::exception, the base class of
      // itk::ExceptionObject, which would otherwise catch these too.
      std::cerr << program << ": exception caught !" << std::endl << exception << std::endl;
      return 1;
    }
    catch (std::exception& exception)
    {
      // Nothing may leave a function the host calls through C linkage (memory for a large
      // volume that cannot be had, say): the host would end.
      std::cerr << program << ": exception caught !" << std::endl << exception.what() << std::endl;
      return 1;
    }
    catch (...)
    {
      std::cerr << program << ": exception caught !" << std::endl; // GDCM throws plain texts
      return 1;
    }
    return 1; // the parse admits no other type
  }
}

// Runs of separators give no empty pieces: "a,,b" split at "," pushes "a" (start 0, end 1), then
// goes on at index 3 and pushes "b".
void splitString(const std::string& text, const std::string& separators,
                 std::vector<std::string>& pieces)
{
  std::string::size_type start = text.find_first_not_of(separators);
  while (start != std::string::npos)
  {
    const std::string::size_type end = text.find_first_of(separators, start);
    pieces.push_back(text.substr(start, end == std::string::npos ? end : end - start));
    start = end == std::string::npos ? end : text.find_first_not_of(separators, end);
  }
}

void splitFilenames(const std::string& text, std::vector<std::string>& names)
{
  const std::string::size_type npos = std::string::npos;
  std::string::size_type start = text.find_first_not_of(',');
  while (start != npos)
  {
    const std::string::size_type open = text.find('"', start);
    const std::string::size_type close = open == npos ? npos : text.find('"', open + 1);
    std::string::size_type end = text.find(',', start);
    if (close != npos && end != npos && end > open && end < close)
    {
      // A quoted name keeps its commas: the piece ends at the first comma after the quote.
      while (end != npos && end < close)
      {
        end = text.find(',', end + 1);
      }
      const std::string piece = text.substr(start, end == npos ? npos : end - start);
      names.push_back(piece.substr(1, piece.size() - 2));
    }
    else
    {
      names.push_back(text.substr(start, end == npos ? npos : end - start));
    }
    start = end == npos ? npos : text.find_first_not_of(',', end);
  }
}
