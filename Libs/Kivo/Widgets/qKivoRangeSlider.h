#ifndef qKivoRangeSlider_h
#define qKivoRangeSlider_h

#include "qKivoWidgetsExport.h"

#include <ctkRangeSlider.h>

class qKivoRangeSliderPrivate;

/// A two-handle slider that draws each handle with a palette of its own.
/// Defaults: default-constructed palettes for both handles.
class QKIVOWIDGETS_EXPORT qKivoRangeSlider : public ctkRangeSlider
{
  Q_OBJECT
public:
  typedef ctkRangeSlider Superclass;
  explicit qKivoRangeSlider(QWidget* parent = nullptr);
  qKivoRangeSlider(Qt::Orientation orientation, QWidget* parent = nullptr);
  ~qKivoRangeSlider() override;

  QPalette minimumHandlePalette() const;
  QPalette maximumHandlePalette() const;

public Q_SLOTS:
  /// Stores the palette and repaints.
  void setMinimumHandlePalette(const QPalette& palette);
  void setMaximumHandlePalette(const QPalette& palette);

protected:
  void initMinimumSliderStyleOption(QStyleOptionSlider* option) const override;
  void initMaximumSliderStyleOption(QStyleOptionSlider* option) const override;

  QScopedPointer<qKivoRangeSliderPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoRangeSlider);
  Q_DISABLE_COPY(qKivoRangeSlider);
};

#endif
