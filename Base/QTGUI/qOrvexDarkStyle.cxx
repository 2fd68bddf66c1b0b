/*
 * Replaces the base style's standard palette with the inherited standardDarkPalette(); drawing and
 * the rest of the style's behaviour come from the base class unchanged.
 */
#include "qOrvexDarkStyle.h"

//-----------------------------------------------------------------------------
qOrvexDarkStyle::qOrvexDarkStyle() = default;

//-----------------------------------------------------------------------------
qOrvexDarkStyle::~qOrvexDarkStyle() = default;

//-----------------------------------------------------------------------------
QPalette qOrvexDarkStyle::standardPalette() const
{
  return this->standardDarkPalette();
}
