#ifndef ctkDoubleSpinBox_h
#define ctkDoubleSpinBox_h

#include "CTKWidgetsExport.h"

#include <QAbstractSpinBox>
#include <QWidget>

class QDoubleSpinBox;
class QLineEdit;
class ctkDoubleSpinBoxPrivate;
class ctkValueProxy;

/// A spin box for doubles that keeps its value exactly as set (clamped into
/// the range, rounded to the decimals) while an optional value proxy changes
/// what is displayed. The user may change the number of decimals with
/// Ctrl+"+"/Ctrl+"-" or by typing more of them, depending on decimalsOption.
/// Defaults: range 0..99.99, 2 decimals, single step 1, value 0.
class CTKWIDGETS_EXPORT ctkDoubleSpinBox : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(double value READ value WRITE setValue NOTIFY valueChanged USER true)
  Q_PROPERTY(double minimum READ minimum WRITE setMinimum)
  Q_PROPERTY(double maximum READ maximum WRITE setMaximum)
  Q_PROPERTY(int decimals READ decimals WRITE setDecimals NOTIFY decimalsChanged)
  Q_PROPERTY(double singleStep READ singleStep WRITE setSingleStep)
  Q_PROPERTY(QString prefix READ prefix WRITE setPrefix)
  Q_PROPERTY(QString suffix READ suffix WRITE setSuffix)
  Q_PROPERTY(QString cleanText READ cleanText)
  Q_PROPERTY(Qt::Alignment alignment READ alignment WRITE setAlignment)
  Q_PROPERTY(bool frame READ hasFrame WRITE setFrame)
  Q_PROPERTY(bool readOnly READ isReadOnly WRITE setReadOnly)
  Q_PROPERTY(
    QAbstractSpinBox::ButtonSymbols buttonSymbols READ buttonSymbols WRITE setButtonSymbols)
  Q_PROPERTY(DecimalsOptions decimalsOption READ decimalsOption WRITE setDecimalsOption)

public:
  /// How the number of decimals may change besides setDecimals().
  enum DecimalsOption
  {
    FixedDecimals = 0x00,
    DecimalsByShortcuts = 0x01, ///< Ctrl+"+" and Ctrl+"-" add or remove a decimal
    DecimalsByKey = 0x02,       ///< typing a digit past the last decimal adds one
    DecimalsByValue = 0x04,
    InsertDecimals = 0x08,
    ReplaceDecimals = 0x10,
    DecimalsAsMax = 0x20, ///< the user may not go above the decimals set in code
    DecimalsAsMin = 0x40, ///< the user may not go below the decimals set in code
    DecimalPointAlwaysVisible = 0x80
  };
  Q_DECLARE_FLAGS(DecimalsOptions, DecimalsOption)
  Q_FLAG(DecimalsOptions)

  explicit ctkDoubleSpinBox(QWidget* parent = nullptr);
  ~ctkDoubleSpinBox() override;

  double value() const;
  /// The value shown: the value converted by the proxy when there is one.
  double displayedValue() const;

  double minimum() const;
  double maximum() const;
  void setMinimum(double minimum);
  void setMaximum(double maximum);
  /// Re-clamps the value (valueChanged is emitted when it moves).
  void setRange(double minimum, double maximum);

  int decimals() const;

  double singleStep() const;
  void setSingleStep(double step);

  QString prefix() const;
  void setPrefix(const QString& prefix);
  QString suffix() const;
  void setSuffix(const QString& suffix);
  QString cleanText() const;
  QString text() const;

  Qt::Alignment alignment() const;
  void setAlignment(Qt::Alignment alignment);
  bool hasFrame() const;
  void setFrame(bool frame);
  bool isReadOnly() const;
  void setReadOnly(bool readOnly);
  QAbstractSpinBox::ButtonSymbols buttonSymbols() const;
  void setButtonSymbols(QAbstractSpinBox::ButtonSymbols symbols);

  DecimalsOptions decimalsOption() const;
  void setDecimalsOption(DecimalsOptions options);

  /// The proxy is not owned; it may be deleted, the box then shows values as they are.
  void setValueProxy(ctkValueProxy* proxy);
  ctkValueProxy* valueProxy() const;

  QDoubleSpinBox* spinBox() const;
  QLineEdit* lineEdit() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  /// Rounds \a value the way the box stores it (to decimals()).
  double round(double value) const;

public Q_SLOTS:
  /// Also the lowest or highest count the user may reach, with DecimalsAsMin or DecimalsAsMax.
  void setDecimals(int decimals);
  /// Clamps into the range and rounds to the decimals; emits valueChanged
  /// only when the stored value changes.
  void setValue(double value);
  void stepUp();
  void stepDown();
  void selectAll();

Q_SIGNALS:
  void valueChanged(double value);
  void valueChanged(const QString& text);
  void editingFinished();
  void decimalsChanged(int decimals);

protected Q_SLOTS:
  void onInnerValueChanged(double displayedValue);
  void onValueProxyAboutToBeModified();
  void onValueProxyModified();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

  QScopedPointer<ctkDoubleSpinBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkDoubleSpinBox);
  Q_DISABLE_COPY(ctkDoubleSpinBox);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ctkDoubleSpinBox::DecimalsOptions)

#endif
