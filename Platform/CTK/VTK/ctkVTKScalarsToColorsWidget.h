/*
 * Declares a QWidget that hands out its one inner view through view(), so callers set functions
 * and bounds on the view itself.
 */
#ifndef ctkVTKScalarsToColorsWidget_h
#define ctkVTKScalarsToColorsWidget_h

#include "CTKVTKWidgetsExport.h"

#include <QWidget>

class ctkVTKScalarsToColorsView;
class ctkVTKScalarsToColorsWidgetPrivate;

/// A panel holding one scalars-to-colors view, to place in forms.
class CTKVTKWIDGETS_EXPORT ctkVTKScalarsToColorsWidget : public QWidget
{
  Q_OBJECT

public:
  explicit ctkVTKScalarsToColorsWidget(QWidget* parent = nullptr);
  // Defined in the .cxx, where the private class is complete, as QScopedPointer needs to delete
  // it.
  ~ctkVTKScalarsToColorsWidget() override;

  ctkVTKScalarsToColorsView* view() const;

protected:
  QScopedPointer<ctkVTKScalarsToColorsWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKScalarsToColorsWidget);
  Q_DISABLE_COPY(ctkVTKScalarsToColorsWidget);
};

#endif
