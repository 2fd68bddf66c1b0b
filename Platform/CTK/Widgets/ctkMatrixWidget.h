#ifndef ctkMatrixWidget_h
#define ctkMatrixWidget_h

#include "CTKWidgetsExport.h"

#include "ctkDoubleSpinBox.h" // for the DecimalsOptions property type

#include <QVector>
#include <QWidget>

class ctkMatrixWidgetPrivate;
class QTableWidget;

/// A grid of numbers edited cell by cell with a spin box. Values are kept at full precision,
/// clamped into [minimum, maximum], and shown with `decimals` digits; an edit changes only the
/// cell edited. Defaults: 4 x 4 identity, editable, range -1e9..1e9, 2 decimals, single step 1.
class CTKWIDGETS_EXPORT ctkMatrixWidget : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(int columnCount READ columnCount WRITE setColumnCount)
  Q_PROPERTY(int rowCount READ rowCount WRITE setRowCount)
  Q_PROPERTY(bool editable READ isEditable WRITE setEditable)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(int decimals READ decimals WRITE setDecimals)
  Q_PROPERTY(
    ctkDoubleSpinBox::DecimalsOptions decimalsOption READ decimalsOption WRITE setDecimalsOption)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(QVector<double> values READ values WRITE setValues)

public:
  explicit ctkMatrixWidget(QWidget* parent = nullptr);
  /// A rows x columns identity.
  ctkMatrixWidget(int rows, int columns, QWidget* parent = nullptr);
  ~ctkMatrixWidget() override;

  int columnCount() const;
  int rowCount() const;
  /// A new size keeps the values of the cells that remain and fills new cells from the identity.
  /// Counts below 1 count as 1.
  void setColumnCount(int columns);
  void setRowCount(int rows);

  bool isEditable() const;
  void setEditable(bool editable);

  double minimum() const;
  double maximum() const;
  /// A new range clamps the values into it.
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  void setRange(double minimum, double maximum);

  int decimals() const;
  void setDecimals(int decimals);
  ctkDoubleSpinBox::DecimalsOptions decimalsOption() const;
  void setDecimalsOption(ctkDoubleSpinBox::DecimalsOptions options);
  double singleStep() const;
  void setSingleStep(double step);

  /// 0 outside the grid.
  double value(int i, int j) const;
  /// Clamped into the range; a cell outside the grid is refused with a warning.
  void setValue(int i, int j, double value);
  /// Row-major; a vector of another size than rows x columns is refused with a warning.
  QVector<double> values() const;
  void setValues(const QVector<double>& values);

  QTableWidget* tableWidget() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

public Q_SLOTS:
  /// Ones on the diagonal, zeros elsewhere.
  void identity();

Q_SIGNALS:
  /// After any change of a value, by code or by the user; once per call.
  void matrixChanged();

protected:
  QScopedPointer<ctkMatrixWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkMatrixWidget);
  Q_DISABLE_COPY(ctkMatrixWidget);
};

#endif
