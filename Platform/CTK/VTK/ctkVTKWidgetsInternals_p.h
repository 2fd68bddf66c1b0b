#ifndef ctkVTKWidgetsInternals_p_h
#define ctkVTKWidgetsInternals_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the CTKVTKWidgets API. It holds small helpers shared
// by the VTK property editors of the library and may change without notice.
//

#include "ctkColorPickerButton.h"
#include "ctkSliderWidget.h"

#include <QCheckBox>
#include <QColor>
#include <QComboBox>
#include <QSignalBlocker>
#include <QSpinBox>

#include <vector>

/// A slider with its spin box as the property editors show their numbers.
inline ctkSliderWidget* ctkVTKCreateSlider(QWidget* parent, const char* name, double minimum,
                                           double maximum, double step, int decimals)
{
  auto* slider = new ctkSliderWidget(parent);
  slider->setObjectName(name);
  slider->setDecimals(decimals);
  slider->setSingleStep(step);
  slider->setPageStep(step * 10.);
  slider->setRange(minimum, maximum);
  return slider;
}

inline QColor ctkVTKColor(const double rgb[3], double alpha = 1.)
{
  return QColor::fromRgbF(qBound(0., rgb[0], 1.), qBound(0., rgb[1], 1.), qBound(0., rgb[2], 1.),
                          qBound(0., alpha, 1.));
}

/// Calls one setter of the VTK object that \a target returns, when it returns one.
template<class Target, class Setter, class... Values>
void ctkVTKWrite(const Target& target, Setter setter, Values... values)
{
  if (auto* object = target())
  {
    (object->*setter)(values...);
  }
}

/// Connects a control to one setter of the VTK object that \a target returns when the control
/// changes (none: the edit writes nothing). A combo box passes its index, a colour button the
/// three components of its colour.
template<class Target, class Setter>
void ctkVTKBindControl(ctkSliderWidget* slider, QObject* context, Target target, Setter setter)
{
  QObject::connect(slider, &ctkSliderWidget::valueChanged, context,
                   [=](double value) { ctkVTKWrite(target, setter, value); });
}

template<class Target, class Setter>
void ctkVTKBindControl(QSpinBox* spinBox, QObject* context, Target target, Setter setter)
{
  QObject::connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), context,
                   [=](int value) { ctkVTKWrite(target, setter, value); });
}

template<class Target, class Setter>
void ctkVTKBindControl(QCheckBox* checkBox, QObject* context, Target target, Setter setter)
{
  QObject::connect(checkBox, &QCheckBox::toggled, context,
                   [=](bool checked) { ctkVTKWrite(target, setter, checked); });
}

template<class Target, class Setter>
void ctkVTKBindControl(QComboBox* comboBox, QObject* context, Target target, Setter setter)
{
  QObject::connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), context,
                   [=](int index)
                   {
                     if (index >= 0)
                     {
                       ctkVTKWrite(target, setter, index);
                     }
                   });
}

template<class Target, class Setter>
void ctkVTKBindControl(ctkColorPickerButton* button, QObject* context, Target target, Setter setter)
{
  QObject::connect(button, &ctkColorPickerButton::colorChanged, context,
                   [=](const QColor& color)
                   { ctkVTKWrite(target, setter, color.redF(), color.greenF(), color.blueF()); });
}

/// Blocks the signals of a form's controls while it is filled from its VTK object, so that the
/// filling writes nothing back.
class ctkVTKFormSignalBlocker
{
public:
  explicit ctkVTKFormSignalBlocker(const QList<QObject*>& controls)
  {
    this->Blockers.reserve(controls.size());
    for (QObject* control : controls)
    {
      this->Blockers.emplace_back(control);
    }
  }

private:
  std::vector<QSignalBlocker> Blockers;
};

#endif
