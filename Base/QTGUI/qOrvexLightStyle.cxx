/*
 * Answers standardPalette() with the light palette obtained from the style itself, so callers
 * holding a plain QStyle pointer get it too.
 */
#include "qOrvexLightStyle.h"

//-----------------------------------------------------------------------------
qOrvexLightStyle::qOrvexLightStyle() = default;

//-----------------------------------------------------------------------------
qOrvexLightStyle::~qOrvexLightStyle() = default;

//-----------------------------------------------------------------------------
QPalette qOrvexLightStyle::standardPalette() const
{
  return this->standardLightPalette();
}
