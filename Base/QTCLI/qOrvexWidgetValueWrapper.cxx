/*
 * Puts a common text-in, variant-out interface over the different Qt, CTK and node-selector
 * widgets that edit parameters. Each value wrapper is created as a child of the widget it serves,
 * so Qt deletes it along with that widget, and its stored pointer is used without a null check: a
 * wrapper needs a real widget. Loading goes through setValue(), which parses the text if
 * necessary, compares the result with what the widget holds and writes only on a difference.
 * Reading goes through value(), which asks the widget afresh and caches nothing. Enumerations need
 * one more layer, a widget that makes a group of buttons behave like a single editor.
 */
#include "qOrvexWidgetValueWrapper.h"
#include "qOrvexWidgetValueWrapper_p.h"

#include "qKivoNodeComboBox.h"

#include <ctkDirectoryButton.h>
#include <ctkDoubleSpinBox.h>
#include <ctkPathLineEdit.h>
#include <ctkSliderWidget.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QLineEdit>
#include <QSpinBox>

#include <cmath>

namespace
{
/// A base-10 integer; 0 when the text is not one ("3.7" included).
int integerFromText(const QString& text)
{
  // The explicit base 10 means "010" reads as 10 and "0x10" fails, giving 0. A number too large
  // for int fails as well: "3000000000" becomes 0 and is not clamped to the largest int.
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : 0;
}

/// A number in the C locale whatever the user's (the node writes C-locale numbers); 0 when the
/// text is not a number.
double numberFromText(const QString& text)
{
  bool ok = false;
  const double value = text.toDouble(&ok);
  // The text "nan" parses successfully, hence the separate test. A NaN compares unequal to
  // everything, itself included, so it would defeat the "only when it differs" check of
  // setDoubleIfDifferent(). Infinities are let through.
  return ok && !std::isnan(value) ? value : 0.0;
}

/// Writes \a value into a widget with a double "value" only when it differs, so that loading
/// equal values signals nothing.
template<class Widget>
void setDoubleIfDifferent(Widget* widget, double value)
{
  // The comparison is exact, with no tolerance. If the widget keeps a rounded or clamped form of
  // the value, say 0.33 for 0.333, the two still differ on the next load and the widget is written
  // again.
  if (widget->value() != value)
  {
    widget->setValue(value);
  }
}

// Shared by the wrappers whose parameter is a node. The text is taken as a node ID and compared as
// a string, so choosing the node that is already current does not touch the combo box.
void selectNodeID(qKivoNodeComboBox* comboBox, const QString& nodeID)
{
  if (nodeID != comboBox->currentNodeID())
  {
    comboBox->setCurrentNodeID(nodeID);
  }
}
} // namespace

//----------------------------------------------------------------------------
class qOrvexWidgetValueWrapperPrivate
{
public:
  // Both strings are const and set only here, so a wrapper keeps the same name and label for its
  // whole life.
  qOrvexWidgetValueWrapperPrivate(const QString& name, const QString& label)
    : Name(name)
    , Label(label)
  {
  }
  const QString Name;
  const QString Label;
};

//----------------------------------------------------------------------------
qOrvexWidgetValueWrapper::qOrvexWidgetValueWrapper(const QString& name, const QString& label,
                                                   QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexWidgetValueWrapperPrivate(name, label))
{
}

//----------------------------------------------------------------------------
qOrvexWidgetValueWrapper::~qOrvexWidgetValueWrapper() = default;

//----------------------------------------------------------------------------
QString qOrvexWidgetValueWrapper::name() const
{
  Q_D(const qOrvexWidgetValueWrapper);
  return d->Name;
}

//----------------------------------------------------------------------------
QString qOrvexWidgetValueWrapper::label() const
{
  Q_D(const qOrvexWidgetValueWrapper);
  return d->Label;
}

//----------------------------------------------------------------------------
ButtonGroupWidgetWrapper::ButtonGroupWidgetWrapper(QWidget* parent)
  : Superclass(parent)
  , ButtonGroup(new QButtonGroup(this))
{
  // Only clicks signal: a programmatic tick emits nothing from the group.
  QObject::connect(this->ButtonGroup, SIGNAL(buttonClicked(int)), this, SIGNAL(valueChanged()));
}

//----------------------------------------------------------------------------
ButtonGroupWidgetWrapper::~ButtonGroupWidgetWrapper() = default;

//----------------------------------------------------------------------------
QButtonGroup* ButtonGroupWidgetWrapper::buttonGroup() const
{
  // The group remains owned by this widget. Buttons added to it must carry an "EnumeratedValue"
  // property, as that is what checkedValue() and setCheckedValue() work with; the caption plays no
  // part.
  return this->ButtonGroup;
}

//----------------------------------------------------------------------------
QString ButtonGroupWidgetWrapper::checkedValue() const
{
  // Null while no button is ticked, for example before the first selection, so it has to be tested
  // before the property is read.
  QAbstractButton* button = this->ButtonGroup->checkedButton();
  return button ? button->property("EnumeratedValue").toString() : QStringLiteral("");
}

//----------------------------------------------------------------------------
void ButtonGroupWidgetWrapper::setCheckedValue(const QString& value)
{
  // The match is exact and case-sensitive. When no button carries the value, the loop ends without
  // a change and the earlier selection stays ticked.
  for (QAbstractButton* button : this->ButtonGroup->buttons())
  {
    if (button->property("EnumeratedValue").toString() == value)
    {
      // In an exclusive group, which is QButtonGroup's default, ticking this button also unticks
      // the previous one.
      button->setChecked(true);
      // The first match wins, so of two buttons with the same value only the one listed first can
      // be selected from text.
      return;
    }
  }
}

//----------------------------------------------------------------------------
IntegerWithoutConstraintsWidgetValueWrapper::IntegerWithoutConstraintsWidgetValueWrapper(
  const QString& name, const QString& label, QSpinBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant IntegerWithoutConstraintsWidgetValueWrapper::value() const
{
  return this->Widget->value();
}

void IntegerWithoutConstraintsWidgetValueWrapper::setValue(const QString& text)
{
  // Text that is no integer arrives as 0, and the spin box then clamps it to its range: with a
  // range of 5 to 10, "abc" ends up as 5.
  const int value = integerFromText(text);
  if (value != this->Widget->value())
  {
    this->Widget->setValue(value);
  }
}

//----------------------------------------------------------------------------
IntegerWithConstraintsWidgetValueWrapper::IntegerWithConstraintsWidgetValueWrapper(
  const QString& name, const QString& label, ctkSliderWidget* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

// The slider works in doubles, so the variant holds a double here although the parameter is an
// integer; the spin box version returns an int.
QVariant IntegerWithConstraintsWidgetValueWrapper::value() const
{
  return this->Widget->value();
}

void IntegerWithConstraintsWidgetValueWrapper::setValue(const QString& text)
{
  // Parsing as an integer comes first, so "3.7" sets 0 and not 3.7 or 3. The widening cast loses
  // nothing, because a double represents every 32-bit int exactly.
  setDoubleIfDifferent(this->Widget, static_cast<double>(integerFromText(text)));
}

//----------------------------------------------------------------------------
BooleanWidgetValueWrapper::BooleanWidgetValueWrapper(const QString& name, const QString& label,
                                                     QCheckBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant BooleanWidgetValueWrapper::value() const
{
  return this->Widget->isChecked();
}

void BooleanWidgetValueWrapper::setValue(const QString& text)
{
  // Only the word "true", in any letter case, ticks the box. Everything else unticks it, including
  // "1", "yes" and " true " with its spaces.
  const bool checked = text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  if (checked != this->Widget->isChecked())
  {
    this->Widget->setChecked(checked);
  }
}

//----------------------------------------------------------------------------
FloatWithoutConstraintsWidgetValueWrapper::FloatWithoutConstraintsWidgetValueWrapper(
  const QString& name, const QString& label, ctkDoubleSpinBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

// The value stays a double; nothing is narrowed to single precision on the way in or out.
QVariant FloatWithoutConstraintsWidgetValueWrapper::value() const
{
  return this->Widget->value();
}

void FloatWithoutConstraintsWidgetValueWrapper::setValue(const QString& text)
{
  setDoubleIfDifferent(this->Widget, numberFromText(text));
}

//----------------------------------------------------------------------------
FloatWithConstraintsWidgetValueWrapper::FloatWithConstraintsWidgetValueWrapper(
  const QString& name, const QString& label, ctkSliderWidget* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant FloatWithConstraintsWidgetValueWrapper::value() const
{
  return this->Widget->value();
}

void FloatWithConstraintsWidgetValueWrapper::setValue(const QString& text)
{
  // No range check is made here: the number goes to the slider as parsed, and value() later
  // reports what the slider made of it.
  setDoubleIfDifferent(this->Widget, numberFromText(text));
}

//----------------------------------------------------------------------------
DoubleWithoutConstraintsWidgetValueWrapper::DoubleWithoutConstraintsWidgetValueWrapper(
  const QString& name, const QString& label, ctkDoubleSpinBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant DoubleWithoutConstraintsWidgetValueWrapper::value() const
{
  return this->Widget->value();
}

// Follows the same path as the Float wrappers, so text that is not a number loads as 0 here too.
void DoubleWithoutConstraintsWidgetValueWrapper::setValue(const QString& text)
{
  setDoubleIfDifferent(this->Widget, numberFromText(text));
}

//----------------------------------------------------------------------------
DoubleWithConstraintsWidgetValueWrapper::DoubleWithConstraintsWidgetValueWrapper(
  const QString& name, const QString& label, ctkSliderWidget* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant DoubleWithConstraintsWidgetValueWrapper::value() const
{
  return this->Widget->value();
}

void DoubleWithConstraintsWidgetValueWrapper::setValue(const QString& text)
{
  setDoubleIfDifferent(this->Widget, numberFromText(text));
}

//----------------------------------------------------------------------------
StringWidgetValueWrapper::StringWidgetValueWrapper(const QString& name, const QString& label,
                                                   QLineEdit* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant StringWidgetValueWrapper::value() const
{
  return this->Widget->text();
}

void StringWidgetValueWrapper::setValue(const QString& text)
{
  // QLineEdit::setText() moves the cursor to the end and clears the selection and the undo
  // history. Skipping equal text keeps these intact when the line's own content is loaded back
  // into it.
  if (text != this->Widget->text())
  {
    this->Widget->setText(text);
  }
}

//----------------------------------------------------------------------------
PointWidgetValueWrapper::PointWidgetValueWrapper(const QString& name, const QString& label,
                                                 qKivoNodeComboBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

// Gives the ID of the selected node as a string, not the node itself, which is the same form
// setValue() accepts.
QVariant PointWidgetValueWrapper::value() const
{
  return this->Widget->currentNodeID();
}

void PointWidgetValueWrapper::setValue(const QString& text)
{
  selectNodeID(this->Widget, text);
}

//----------------------------------------------------------------------------
PointFileWidgetValueWrapper::PointFileWidgetValueWrapper(const QString& name, const QString& label,
                                                         qKivoNodeComboBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

// The value is a node ID here as well, not a file path.
QVariant PointFileWidgetValueWrapper::value() const
{
  return this->Widget->currentNodeID();
}

void PointFileWidgetValueWrapper::setValue(const QString& text)
{
  selectNodeID(this->Widget, text);
}

//----------------------------------------------------------------------------
RegionWidgetValueWrapper::RegionWidgetValueWrapper(const QString& name, const QString& label,
                                                   qKivoNodeComboBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant RegionWidgetValueWrapper::value() const
{
  return this->Widget->currentNodeID();
}

void RegionWidgetValueWrapper::setValue(const QString& text)
{
  // The ID is handed over without checking that such a node exists, so value() reflects what the
  // combo box selected, not necessarily this text.
  selectNodeID(this->Widget, text);
}

//----------------------------------------------------------------------------
ImageWidgetValueWrapper::ImageWidgetValueWrapper(const QString& name, const QString& label,
                                                 qKivoNodeComboBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant ImageWidgetValueWrapper::value() const
{
  return this->Widget->currentNodeID();
}

void ImageWidgetValueWrapper::setValue(const QString& text)
{
  selectNodeID(this->Widget, text);
}

//----------------------------------------------------------------------------
GeometryWidgetValueWrapper::GeometryWidgetValueWrapper(const QString& name, const QString& label,
                                                       qKivoNodeComboBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant GeometryWidgetValueWrapper::value() const
{
  return this->Widget->currentNodeID();
}

void GeometryWidgetValueWrapper::setValue(const QString& text)
{
  selectNodeID(this->Widget, text);
}

//----------------------------------------------------------------------------
TableWidgetValueWrapper::TableWidgetValueWrapper(const QString& name, const QString& label,
                                                 qKivoNodeComboBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant TableWidgetValueWrapper::value() const
{
  return this->Widget->currentNodeID();
}

void TableWidgetValueWrapper::setValue(const QString& text)
{
  selectNodeID(this->Widget, text);
}

//----------------------------------------------------------------------------
MeasurementWidgetValueWrapper::MeasurementWidgetValueWrapper(const QString& name,
                                                             const QString& label,
                                                             qKivoNodeComboBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant MeasurementWidgetValueWrapper::value() const
{
  return this->Widget->currentNodeID();
}

void MeasurementWidgetValueWrapper::setValue(const QString& text)
{
  selectNodeID(this->Widget, text);
}

//----------------------------------------------------------------------------
TransformWidgetValueWrapper::TransformWidgetValueWrapper(const QString& name, const QString& label,
                                                         qKivoNodeComboBox* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant TransformWidgetValueWrapper::value() const
{
  return this->Widget->currentNodeID();
}

void TransformWidgetValueWrapper::setValue(const QString& text)
{
  selectNodeID(this->Widget, text);
}

//----------------------------------------------------------------------------
DirectoryWidgetValueWrapper::DirectoryWidgetValueWrapper(const QString& name, const QString& label,
                                                         ctkDirectoryButton* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant DirectoryWidgetValueWrapper::value() const
{
  return this->Widget->directory();
}

void DirectoryWidgetValueWrapper::setValue(const QString& text)
{
  // Paths are compared as plain text, so two spellings of one folder, such as "/data" and
  // "/data/", count as different and are passed to the button.
  if (text != this->Widget->directory())
  {
    this->Widget->setDirectory(text);
  }
}

//----------------------------------------------------------------------------
FileWidgetValueWrapper::FileWidgetValueWrapper(const QString& name, const QString& label,
                                               ctkPathLineEdit* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant FileWidgetValueWrapper::value() const
{
  return this->Widget->currentPath();
}

void FileWidgetValueWrapper::setValue(const QString& text)
{
  // Also a plain text comparison; the file need not exist, as nothing here looks at the disk.
  if (text != this->Widget->currentPath())
  {
    this->Widget->setCurrentPath(text);
  }
}

//----------------------------------------------------------------------------
EnumerationWidgetValueWrapper::EnumerationWidgetValueWrapper(const QString& name,
                                                             const QString& label,
                                                             ButtonGroupWidgetWrapper* parent)
  : qOrvexWidgetValueWrapper(name, label, parent)
  , Widget(parent)
{
}

QVariant EnumerationWidgetValueWrapper::value() const
{
  return this->Widget->checkedValue();
}

void EnumerationWidgetValueWrapper::setValue(const QString& text)
{
  // Text that matches no button is dropped: with "Cubic" ticked and no button for "Nearest",
  // loading "Nearest" leaves value() at "Cubic". A caller that must know whether the load took
  // effect has to read the value back.
  if (text != this->Widget->checkedValue())
  {
    this->Widget->setCheckedValue(text);
  }
}

#include "moc_qOrvexWidgetValueWrapper.cpp"
#include "moc_qOrvexWidgetValueWrapper_p.cpp"
