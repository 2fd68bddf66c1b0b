#ifndef qOrvexWidgetValueWrapper_p_h
#define qOrvexWidgetValueWrapper_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API: the parameter-widget builder of command-line
// module panels and the tests use it. It may change from version to version.
//

#include "qOrvexWidgetValueWrapper.h"

#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QSpinBox;
class ctkDirectoryButton;
class ctkDoubleSpinBox;
class ctkPathLineEdit;
class ctkSliderWidget;
class qKivoNodeComboBox;

/// The widget of an enumeration parameter: radio buttons in one group, whose ticked button's
/// dynamic property "EnumeratedValue" is the value. valueChanged() is emitted only when the user
/// clicks a button; setting the value programmatically emits nothing.
class QORVEXBASEQTCLI_EXPORT ButtonGroupWidgetWrapper : public QWidget
{
  Q_OBJECT
public:
  typedef QWidget Superclass;
  explicit ButtonGroupWidgetWrapper(QWidget* parent = nullptr);
  ~ButtonGroupWidgetWrapper() override;

  /// The group the radio buttons are added to; a child of this widget.
  QButtonGroup* buttonGroup() const;
  /// "EnumeratedValue" of the ticked button as text; "" when none is ticked.
  QString checkedValue() const;
  /// Ticks the first button, in the group's order, whose "EnumeratedValue" is \a value exactly;
  /// nothing changes when none is.
  void setCheckedValue(const QString& value);

Q_SIGNALS:
  void valueChanged();

private:
  QButtonGroup* const ButtonGroup;
  Q_DISABLE_COPY(ButtonGroupWidgetWrapper);
};

// Each wrapper keeps its widget, which is also its Qt parent, and reads and writes only that.

/// A plain integer: int.
class QORVEXBASEQTCLI_EXPORT IntegerWithoutConstraintsWidgetValueWrapper
  : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  IntegerWithoutConstraintsWidgetValueWrapper(const QString& name, const QString& label,
                                              QSpinBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  QSpinBox* const Widget;
};

/// A constrained integer: the slider's double.
class QORVEXBASEQTCLI_EXPORT IntegerWithConstraintsWidgetValueWrapper
  : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  IntegerWithConstraintsWidgetValueWrapper(const QString& name, const QString& label,
                                           ctkSliderWidget* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  ctkSliderWidget* const Widget;
};

/// A boolean: ticked when the text is "true" in any case.
class QORVEXBASEQTCLI_EXPORT BooleanWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  BooleanWidgetValueWrapper(const QString& name, const QString& label, QCheckBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  QCheckBox* const Widget;
};

/// A float: double.
class QORVEXBASEQTCLI_EXPORT FloatWithoutConstraintsWidgetValueWrapper
  : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  FloatWithoutConstraintsWidgetValueWrapper(const QString& name, const QString& label,
                                            ctkDoubleSpinBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  ctkDoubleSpinBox* const Widget;
};

/// A constrained float: double.
class QORVEXBASEQTCLI_EXPORT FloatWithConstraintsWidgetValueWrapper
  : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  FloatWithConstraintsWidgetValueWrapper(const QString& name, const QString& label,
                                         ctkSliderWidget* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  ctkSliderWidget* const Widget;
};

/// A double.
class QORVEXBASEQTCLI_EXPORT DoubleWithoutConstraintsWidgetValueWrapper
  : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  DoubleWithoutConstraintsWidgetValueWrapper(const QString& name, const QString& label,
                                             ctkDoubleSpinBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  ctkDoubleSpinBox* const Widget;
};

/// A constrained double.
class QORVEXBASEQTCLI_EXPORT DoubleWithConstraintsWidgetValueWrapper
  : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  DoubleWithConstraintsWidgetValueWrapper(const QString& name, const QString& label,
                                          ctkSliderWidget* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  ctkSliderWidget* const Widget;
};

/// A string, vector or output value: the text.
class QORVEXBASEQTCLI_EXPORT StringWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  StringWidgetValueWrapper(const QString& name, const QString& label, QLineEdit* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  QLineEdit* const Widget;
};

// Node selectors: the selected node's ID, empty for none. The eight classes differ only in
// the kind of parameter they serve.
class QORVEXBASEQTCLI_EXPORT PointWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  PointWidgetValueWrapper(const QString& name, const QString& label, qKivoNodeComboBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  qKivoNodeComboBox* const Widget;
};

class QORVEXBASEQTCLI_EXPORT PointFileWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  PointFileWidgetValueWrapper(const QString& name, const QString& label, qKivoNodeComboBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  qKivoNodeComboBox* const Widget;
};

class QORVEXBASEQTCLI_EXPORT RegionWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  RegionWidgetValueWrapper(const QString& name, const QString& label, qKivoNodeComboBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  qKivoNodeComboBox* const Widget;
};

class QORVEXBASEQTCLI_EXPORT ImageWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  ImageWidgetValueWrapper(const QString& name, const QString& label, qKivoNodeComboBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  qKivoNodeComboBox* const Widget;
};

class QORVEXBASEQTCLI_EXPORT GeometryWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  GeometryWidgetValueWrapper(const QString& name, const QString& label, qKivoNodeComboBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  qKivoNodeComboBox* const Widget;
};

class QORVEXBASEQTCLI_EXPORT TableWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  TableWidgetValueWrapper(const QString& name, const QString& label, qKivoNodeComboBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  qKivoNodeComboBox* const Widget;
};

class QORVEXBASEQTCLI_EXPORT MeasurementWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  MeasurementWidgetValueWrapper(const QString& name, const QString& label,
                                qKivoNodeComboBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  qKivoNodeComboBox* const Widget;
};

class QORVEXBASEQTCLI_EXPORT TransformWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  TransformWidgetValueWrapper(const QString& name, const QString& label, qKivoNodeComboBox* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  qKivoNodeComboBox* const Widget;
};

/// A directory.
class QORVEXBASEQTCLI_EXPORT DirectoryWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  DirectoryWidgetValueWrapper(const QString& name, const QString& label,
                              ctkDirectoryButton* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  ctkDirectoryButton* const Widget;
};

/// A file: the current path.
class QORVEXBASEQTCLI_EXPORT FileWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  FileWidgetValueWrapper(const QString& name, const QString& label, ctkPathLineEdit* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  ctkPathLineEdit* const Widget;
};

/// An enumeration: the ticked element; setting never signals.
class QORVEXBASEQTCLI_EXPORT EnumerationWidgetValueWrapper : public qOrvexWidgetValueWrapper
{
  Q_OBJECT
public:
  EnumerationWidgetValueWrapper(const QString& name, const QString& label,
                                ButtonGroupWidgetWrapper* parent);
  QVariant value() const override;
  void setValue(const QString& text) override;

private:
  ButtonGroupWidgetWrapper* const Widget;
};

#endif
