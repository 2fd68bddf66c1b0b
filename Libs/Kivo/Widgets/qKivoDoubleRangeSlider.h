#ifndef qKivoDoubleRangeSlider_h
#define qKivoDoubleRangeSlider_h

#include "qKivoWidgetsExport.h"

#include <ctkDoubleRangeSlider.h>

/// A two-handle slider over doubles whose handles have palettes of their own
/// (it wraps a qKivoRangeSlider). With another inner slider installed, the
/// palette setters do nothing and the getters return default palettes.
class QKIVOWIDGETS_EXPORT qKivoDoubleRangeSlider : public ctkDoubleRangeSlider
{
  Q_OBJECT
  Q_PROPERTY(QPalette minimumHandlePalette READ minimumHandlePalette WRITE setMinimumHandlePalette)
  Q_PROPERTY(QPalette maximumHandlePalette READ maximumHandlePalette WRITE setMaximumHandlePalette)
public:
  typedef ctkDoubleRangeSlider Superclass;
  explicit qKivoDoubleRangeSlider(QWidget* parent = nullptr);
  ~qKivoDoubleRangeSlider() override;

  QPalette minimumHandlePalette() const;
  QPalette maximumHandlePalette() const;

public Q_SLOTS:
  void setMinimumHandlePalette(const QPalette& palette);
  void setMaximumHandlePalette(const QPalette& palette);

private:
  Q_DISABLE_COPY(qKivoDoubleRangeSlider);
};

#endif
