/*
 * Gives each of the two handles its own palette by changing the style option the base slider asks
 * for before it draws a handle. The setters store a palette and schedule a repaint; during that
 * repaint the two init methods put the stored palettes into the options.
 */
#include "qKivoRangeSlider.h"

#include <QPalette>
#include <QStyleOptionSlider>

// Holds just the palettes; positions, values and orientation stay with the base slider.
class qKivoRangeSliderPrivate
{
public:
  QPalette MinimumHandlePalette;
  QPalette MaximumHandlePalette;
};

//----------------------------------------------------------------------------
qKivoRangeSlider::qKivoRangeSlider(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoRangeSliderPrivate)
{
}

//----------------------------------------------------------------------------
qKivoRangeSlider::qKivoRangeSlider(Qt::Orientation orientation, QWidget* parent)
  : Superclass(orientation, parent)
  , d_ptr(new qKivoRangeSliderPrivate)
{
}

//----------------------------------------------------------------------------
qKivoRangeSlider::~qKivoRangeSlider() = default;

//----------------------------------------------------------------------------
QPalette qKivoRangeSlider::minimumHandlePalette() const
{
  Q_D(const qKivoRangeSlider);
  return d->MinimumHandlePalette;
}

//----------------------------------------------------------------------------
QPalette qKivoRangeSlider::maximumHandlePalette() const
{
  Q_D(const qKivoRangeSlider);
  return d->MaximumHandlePalette;
}

//----------------------------------------------------------------------------
void qKivoRangeSlider::setMinimumHandlePalette(const QPalette& palette)
{
  Q_D(qKivoRangeSlider);
  d->MinimumHandlePalette = palette;
  // Schedules a repaint through the event loop, so setting both palettes in a row does not have to
  // draw twice.
  this->update();
}

//----------------------------------------------------------------------------
void qKivoRangeSlider::setMaximumHandlePalette(const QPalette& palette)
{
  Q_D(qKivoRangeSlider);
  d->MaximumHandlePalette = palette;
  this->update();
}

//----------------------------------------------------------------------------
void qKivoRangeSlider::initMinimumSliderStyleOption(QStyleOptionSlider* option) const
{
  Q_D(const qKivoRangeSlider);
  // This fills the whole option, including the widget's own palette, so the handle's palette has
  // to be assigned afterwards or it would be overwritten.
  this->initStyleOption(option);
  option->palette = d->MinimumHandlePalette;
}

//----------------------------------------------------------------------------
void qKivoRangeSlider::initMaximumSliderStyleOption(QStyleOptionSlider* option) const
{
  Q_D(const qKivoRangeSlider);
  this->initStyleOption(option);
  // The palette is the one thing in which this option differs from that of the minimum handle.
  option->palette = d->MaximumHandlePalette;
}

#include "moc_qKivoRangeSlider.cpp"
