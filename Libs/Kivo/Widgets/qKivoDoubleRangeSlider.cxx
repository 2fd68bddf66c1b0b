/*
 * Passes handle palettes on to the inner slider and stores none itself. Each call fetches the
 * current inner slider and casts it again, so palettes set on one slider do not move to another
 * installed later.
 */
#include "qKivoDoubleRangeSlider.h"
#include "qKivoRangeSlider.h"

#include <QPalette>

//----------------------------------------------------------------------------
qKivoDoubleRangeSlider::qKivoDoubleRangeSlider(QWidget* parent)
  : Superclass(parent)
{
  // Takes the place of the base class's inner slider, because the palette methods below work only
  // with this type. The base constructor has already run, so orientation() is valid and the new
  // slider starts with the same one.
  this->setSlider(new qKivoRangeSlider(this->orientation(), this));
}

//----------------------------------------------------------------------------
qKivoDoubleRangeSlider::~qKivoDoubleRangeSlider() = default;

//----------------------------------------------------------------------------
QPalette qKivoDoubleRangeSlider::minimumHandlePalette() const
{
  qKivoRangeSlider* slider = qobject_cast<qKivoRangeSlider*>(this->slider());
  return slider ? slider->minimumHandlePalette() : QPalette();
}

//----------------------------------------------------------------------------
QPalette qKivoDoubleRangeSlider::maximumHandlePalette() const
{
  qKivoRangeSlider* slider = qobject_cast<qKivoRangeSlider*>(this->slider());
  return slider ? slider->maximumHandlePalette() : QPalette();
}

//----------------------------------------------------------------------------
void qKivoDoubleRangeSlider::setMinimumHandlePalette(const QPalette& palette)
{
  if (qKivoRangeSlider* slider = qobject_cast<qKivoRangeSlider*>(this->slider()))
  {
    slider->setMinimumHandlePalette(palette);
  }
}

//----------------------------------------------------------------------------
void qKivoDoubleRangeSlider::setMaximumHandlePalette(const QPalette& palette)
{
  if (qKivoRangeSlider* slider = qobject_cast<qKivoRangeSlider*>(this->slider()))
  {
    slider->setMaximumHandlePalette(palette);
  }
}

#include "moc_qKivoDoubleRangeSlider.cpp"
