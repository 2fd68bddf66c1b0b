#ifndef qKivoRangeWidget_h
#define qKivoRangeWidget_h

#include "qKivoWidgetsExport.h"

#include <ctkRangeWidget.h>

#include <QPalette>

class vtkKivoScene;
class qKivoRangeWidgetPrivate;

/// A range editor whose handles have palettes of their own and whose bounds
/// are edited in a menu: a tool button beside the spin boxes opens two
/// unit-aware spin boxes for the minimum and the maximum of the range, and a
/// "Symmetric handles" switch. The scene and the quantity go to both bound
/// spin boxes.
class QKIVOWIDGETS_EXPORT qKivoRangeWidget : public ctkRangeWidget
{
  Q_OBJECT
  Q_PROPERTY(QPalette minimumHandlePalette READ minimumHandlePalette WRITE setMinimumHandlePalette)
  Q_PROPERTY(QPalette maximumHandlePalette READ maximumHandlePalette WRITE setMaximumHandlePalette)
  Q_PROPERTY(QString quantity READ quantity WRITE setQuantity)

public:
  typedef ctkRangeWidget Superclass;
  explicit qKivoRangeWidget(QWidget* parent = nullptr);
  ~qKivoRangeWidget() override;

  QPalette minimumHandlePalette() const;
  QPalette maximumHandlePalette() const;

  /// The quantity and the scene of the bound spin boxes.
  QString quantity() const;
  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  /// Also checks or unchecks the "Symmetric handles" action.
  void setSymmetricMoves(bool symmetric) override;

public Q_SLOTS:
  void setMinimumHandlePalette(const QPalette& palette);
  void setMaximumHandlePalette(const QPalette& palette);
  void setQuantity(const QString& baseName);
  /// Gives \a scene to the bound spin boxes; the widget stays enabled only
  /// with a scene and when it was enabled already.
  virtual void setKivoScene(vtkKivoScene* scene);

protected Q_SLOTS:
  /// The bound spin boxes' values become the range.
  void updateRange();
  /// The bound spin boxes show the new range.
  void updateSpinBoxRange(double min, double max);
  void updateSymmetricMoves(bool symmetric);

protected:
  QScopedPointer<qKivoRangeWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoRangeWidget);
  Q_DISABLE_COPY(qKivoRangeWidget);
};

#endif
