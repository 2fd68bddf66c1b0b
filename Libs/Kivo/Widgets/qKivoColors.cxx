/*
 * Converts the VTK view colours to QColor. Each named accessor passes the vtkKivoColors value of
 * the same name through fromVTKColor(), so scale, rounding and opacity are decided in one place.
 */
#include "qKivoColors.h"

#include <vtkKivoColors.h>

//----------------------------------------------------------------------------
QColor qKivoColors::fromVTKColor(const vtkColor3d& color)
{
  // The casts drop the fraction, so 127.9 becomes 127. Components must already be on the 0-255
  // scale: a 0.5 meant as half intensity would become 0, and a value above 255 makes the QColor
  // invalid.
  return QColor(static_cast<int>(color.GetRed()), static_cast<int>(color.GetGreen()),
                static_cast<int>(color.GetBlue()), 255);
}

//----------------------------------------------------------------------------
QColor qKivoColors::sliceRed()
{
  return fromVTKColor(vtkKivoColors::sliceRed());
}

//----------------------------------------------------------------------------
QColor qKivoColors::sliceGreen()
{
  return fromVTKColor(vtkKivoColors::sliceGreen());
}

//----------------------------------------------------------------------------
QColor qKivoColors::sliceYellow()
{
  return fromVTKColor(vtkKivoColors::sliceYellow());
}

//----------------------------------------------------------------------------
QColor qKivoColors::sliceOrange()
{
  return fromVTKColor(vtkKivoColors::sliceOrange());
}

//----------------------------------------------------------------------------
QColor qKivoColors::sliceGray()
{
  return fromVTKColor(vtkKivoColors::sliceGray());
}

//----------------------------------------------------------------------------
QColor qKivoColors::threeDViewBlue()
{
  return fromVTKColor(vtkKivoColors::threeDViewBlue());
}
