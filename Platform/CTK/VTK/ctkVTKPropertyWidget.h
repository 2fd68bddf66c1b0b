#ifndef ctkVTKPropertyWidget_h
#define ctkVTKPropertyWidget_h

#include "CTKVTKWidgetsExport.h"

#include "ctkVTKObject.h"

#include <QWidget>

class ctkVTKPropertyWidgetPrivate;
class vtkProperty;

/// Edits a vtkProperty in place: representation, point size, line width, culling, colour,
/// opacity, edges, lighting, interpolation and the lighting coefficients. Each edit writes its
/// value into the property at once (which then fires ModifiedEvent); a property changed
/// elsewhere refreshes the controls without writing back. Without a property the widget is
/// disabled.
class CTKVTKWIDGETS_EXPORT ctkVTKPropertyWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT

public:
  explicit ctkVTKPropertyWidget(QWidget* parent = nullptr);
  ~ctkVTKPropertyWidget() override;

  vtkProperty* property() const;
  // The VTK accessors hide QObject's; forms (uic) and scripts still set Qt properties.
  using QObject::property;
  using QObject::setProperty;

public Q_SLOTS:
  void setProperty(vtkProperty* property);

protected Q_SLOTS:
  void updateWidgetFromProperty();

protected:
  QScopedPointer<ctkVTKPropertyWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKPropertyWidget);
  Q_DISABLE_COPY(ctkVTKPropertyWidget);
};

#endif
