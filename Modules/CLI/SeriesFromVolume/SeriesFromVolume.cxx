// The series-from-volume module as a program of its own: the library's entry point on the
// program's command line, with ITK's image IO registered for it.

#include "SeriesFromVolumeLib.h"
#include "itkFactoryRegistration.h"

int main(int argc, char* argv[])
{
  orvex_itk::itkFactoryRegistration();
  return ModuleEntryPoint(argc, argv);
}
