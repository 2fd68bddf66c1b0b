// The image toolkit under the framework's own namespace name. Code that calls ITK directly (for
// example the series file-name generator, orvex_itk::ArchetypeSeriesFileNames) names it through
// this namespace, which brings in all of ITK's names. It is a namespace of its own rather than
// an alias, so that the framework can declare functions in it (the image IO registration
// library's orvex_itk::itkFactoryRegistration).

#ifndef orvex_itk_h
#define orvex_itk_h

namespace itk
{
}

namespace orvex_itk
{
using namespace ::itk;
}

#endif
