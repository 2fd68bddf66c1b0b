/*
 * Picks one of three ways to edit a cell: a colour button, a fraction slider or the base class's
 * editor. createEditor(), setEditorData(), setModelData() and updateEditorGeometry() each classify
 * the cell again, testing isColor() before is0To1Value(), so a cell has to stay in its class after
 * a value is written to it. The signals of the two custom editors come back through
 * commitSenderData() and commitAndClose(), which emit commitData() for the sending editor; the
 * view answers by calling setModelData().
 */
#include "qKivoItemDelegate.h"

#include <QApplication>
#include <QColor>
#include <QDebug>
#include <QEvent>
#include <QLayout>
#include <QPixmap>
#include <QRegularExpression>

#include <ctkColorPickerButton.h>
#include <ctkDoubleSpinBox.h>
#include <ctkPopupWidget.h>
#include <ctkSliderWidget.h>

namespace
{
/// Colours may also sit under this role when the decoration is a pixmap.
const int ColorUserRole = Qt::UserRole + 2;

// Compares the stored type itself and converts nothing. QVariant can turn a string such as "red"
// into a QColor, so a test for convertibility would take text for a colour.
bool holdsType(const QVariant& value, int type)
{
  return value.userType() == type;
}
} // namespace

class qKivoItemDelegatePrivate
{
public:
  qKivoItemDelegatePrivate()
    : SizeSpinBox(new ctkDoubleSpinBox)
  {
    // Never shown: only sizes the fraction cells like their editor.
    this->SizeSpinBox->setDecimals(2);
    // Same range and decimals as the slider in createEditor(), since a spin box's size hint
    // follows its longest text.
    this->SizeSpinBox->setRange(0., 1.);
  }

  QScopedPointer<ctkDoubleSpinBox> SizeSpinBox;
};

//----------------------------------------------------------------------------
qKivoItemDelegate::qKivoItemDelegate(QObject* parent)
  : QStyledItemDelegate(parent)
  , d_ptr(new qKivoItemDelegatePrivate)
{
}

//----------------------------------------------------------------------------
qKivoItemDelegate::~qKivoItemDelegate() = default;

//----------------------------------------------------------------------------
bool qKivoItemDelegate::isColor(const QModelIndex& index) const
{
  // An edit value rules a colour out, so a coloured icon beside editable text leaves the text
  // editable.
  if (!index.data(Qt::EditRole).isNull())
  {
    return false;
  }
  const QVariant decoration = index.data(Qt::DecorationRole);
  return holdsType(decoration, QMetaType::QColor) ||
         (holdsType(decoration, QMetaType::QPixmap) &&
          holdsType(index.data(ColorUserRole), QMetaType::QColor));
}

//----------------------------------------------------------------------------
int qKivoItemDelegate::colorRole(const QModelIndex& index) const
{
  // The decoration wins when both roles hold a colour. Unlike in isColor(), the edit value is not
  // looked at, so a result other than -1 does not by itself make a colour cell.
  if (holdsType(index.data(Qt::DecorationRole), QMetaType::QColor))
  {
    return Qt::DecorationRole;
  }
  if (holdsType(index.data(ColorUserRole), QMetaType::QColor))
  {
    return ColorUserRole;
  }
  return -1;
}

//----------------------------------------------------------------------------
bool qKivoItemDelegate::is0To1Value(const QModelIndex& index) const
{
  // Anchored so that the whole text must match: "10.50" would otherwise pass through its last four
  // characters. "0.50" matches, "0.5" and "0.505" do not. Static, so the pattern is built once.
  static const QRegularExpression fraction(
    QRegularExpression::anchoredPattern("[01]\\.[0-9][0-9]"));
  const QVariant value = index.data(Qt::EditRole);
  // A number 0.5 stored as a double fails the type test and is left to the base class's editor.
  return holdsType(value, QMetaType::QString) && fraction.match(value.toString()).hasMatch();
}

//----------------------------------------------------------------------------
QWidget* qKivoItemDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                         const QModelIndex& index) const
{
  if (this->isColor(index))
  {
    ctkColorPickerButton* colorPicker = new ctkColorPickerButton(parent);
    // The dialog opens once, when the editor is first filled.
    colorPicker->setProperty("changeColorOnSet", true);
    colorPicker->setDisplayColorName(false);
    colorPicker->setDialogOptions(ctkColorPickerButton::ShowAlphaChannel |
                                  ctkColorPickerButton::DontUseNativeDialog |
                                  ctkColorPickerButton::UseCTKColorDialog);
    // Queued: the commit runs after the colour dialog has returned.
    connect(colorPicker, SIGNAL(colorChanged(QColor)), this, SLOT(commitAndClose()),
            Qt::QueuedConnection);
    return colorPicker;
  }
  if (this->is0To1Value(index))
  {
    ctkSliderWidget* slider = new ctkSliderWidget(parent);
    slider->setDecimals(2);
    slider->setSingleStep(0.1);
    slider->setRange(0., 1.);
    slider->setPopupSlider(true);
    if (slider->popup() && slider->popup()->layout())
    {
      slider->popup()->layout()->setSizeConstraint(QLayout::SetMinimumSize);
    }
    slider->spinBox()->setFrame(false);
    // Every move reaches the model at once, not only when the editor closes.
    connect(slider, SIGNAL(valueChanged(double)), this, SLOT(commitSenderData()));
    return slider;
  }
  return this->Superclass::createEditor(parent, option, index);
}

//----------------------------------------------------------------------------
void qKivoItemDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const
{
  if (this->isColor(index))
  {
    // Other types are converted; what cannot be shows as an invalid colour.
    const QColor color = index.data(this->colorRole(index)).value<QColor>();
    ctkColorPickerButton* colorPicker = qobject_cast<ctkColorPickerButton*>(editor);
    if (!colorPicker)
    {
      qWarning() << Q_FUNC_INFO << " failed: colorPicker is invalid";
      return;
    }
    {
      // setColor() would emit colorChanged, and the queued commitAndClose() would then close the
      // editor just after it was filled. The blocker ends before changeColor(), whose signal is
      // wanted.
      const QSignalBlocker blocker(colorPicker);
      colorPicker->setColor(color);
    }
    if (colorPicker->property("changeColorOnSet").toBool())
    {
      // Cleared before the dialog opens: changeColor() returns only when the dialog is done, and a
      // refill of the editor meanwhile must not open another one.
      colorPicker->setProperty("changeColorOnSet", false);
      colorPicker->changeColor();
    }
    return;
  }
  if (this->is0To1Value(index))
  {
    ctkSliderWidget* slider = qobject_cast<ctkSliderWidget*>(editor);
    if (!slider)
    {
      qWarning() << Q_FUNC_INFO << " failed: sliderWidget is invalid";
      return;
    }
    slider->setValue(index.data(Qt::EditRole).toDouble());
    return;
  }
  this->Superclass::setEditorData(editor, index);
}

//----------------------------------------------------------------------------
void qKivoItemDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                     const QModelIndex& index) const
{
  if (this->isColor(index))
  {
    // Another editor than ours has no colour to give: the model stays.
    if (ctkColorPickerButton* colorPicker = qobject_cast<ctkColorPickerButton*>(editor))
    {
      // Written to the role the colour was read from, so for a pixmap cell the user role is set
      // and not the decoration.
      model->setData(index, QVariant(colorPicker->color()), this->colorRole(index));
    }
    return;
  }
  if (this->is0To1Value(index))
  {
    if (ctkSliderWidget* slider = qobject_cast<ctkSliderWidget*>(editor))
    {
      // Two fixed decimals keep the text in the form is0To1Value() accepts: 0.5 is written as
      // "0.50". Written as "0.5", the cell would leave the fraction branch while its slider is
      // still open.
      model->setData(index, QString::number(slider->value(), 'f', 2), Qt::EditRole);
    }
    return;
  }
  this->Superclass::setModelData(editor, model, index);
}

//----------------------------------------------------------------------------
QSize qKivoItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                  const QModelIndex& index) const
{
  Q_D(const qKivoItemDelegate);
  if (this->is0To1Value(index))
  {
    // Measures the spin box rather than the text, so the cell has room for its editor before
    // editing starts.
    return d->SizeSpinBox->sizeHint();
  }
  return this->Superclass::sizeHint(option, index);
}

//----------------------------------------------------------------------------
void qKivoItemDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                             const QModelIndex& index) const
{
  if (this->isColor(index) || this->is0To1Value(index))
  {
    // The whole cell is used; the base class would place the editor over the text part only, and a
    // colour cell may have no text.
    editor->setGeometry(option.rect);
    return;
  }
  this->Superclass::updateEditorGeometry(editor, option, index);
}

//----------------------------------------------------------------------------
void qKivoItemDelegate::commitSenderData()
{
  emit commitData(qobject_cast<QWidget*>(this->sender()));
}

//----------------------------------------------------------------------------
void qKivoItemDelegate::commitAndClose()
{
  QWidget* editor = qobject_cast<QWidget*>(this->sender());
  // Commit before closing: the view lets go of the editor on closeEditor(), and its colour could
  // not be read afterwards.
  emit commitData(editor);
  emit closeEditor(editor, QAbstractItemDelegate::NoHint);
}

//----------------------------------------------------------------------------
bool qKivoItemDelegate::eventFilter(QObject* object, QEvent* event)
{
  // Focus leaving a fraction editor for its own pop-up slider must not close
  // the editor, which the base class would do.
  ctkSliderWidget* slider = qobject_cast<ctkSliderWidget*>(object);
  if (slider &&
      (event->type() == QEvent::FocusOut || (event->type() == QEvent::Hide && slider->isWindow())))
  {
    QWidget* focusWidget = QApplication::focusWidget();
    if (!slider->isActiveWindow() || focusWidget != slider)
    {
      // Walks up from the focused widget, as focus may sit on a child inside the pop-up. When no
      // widget of the application has focus the pointer is null, the loop is skipped and the base
      // class handles the event.
      for (QWidget* widget = focusWidget; widget; widget = widget->parentWidget())
      {
        ctkPopupWidget* popup = qobject_cast<ctkPopupWidget*>(widget);
        if (popup && popup == slider->popup())
        {
          // False lets the event travel on to the slider; only the base class's handling is left
          // out.
          return false;
        }
      }
    }
  }
  return this->Superclass::eventFilter(object, event);
}

#include "moc_qKivoItemDelegate.cpp"
