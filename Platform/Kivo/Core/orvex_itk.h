// The image toolkit under the framework's own namespace name. Code outside the scene library
// that calls ITK directly (for example the series file-name generator,
// orvex_itk::ArchetypeSeriesFileNames) names it through this alias.

#ifndef orvex_itk_h
#define orvex_itk_h

namespace itk
{
}
namespace orvex_itk = itk;

#endif
