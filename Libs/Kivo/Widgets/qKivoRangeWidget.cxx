/*
 * Extends the base range editor with a slider that has a palette for each handle and with an
 * options menu holding two bound editors and a symmetry switch. Bounds travel both ways: an edited
 * bound goes through updateRange() to setRange(), and the resulting rangeChanged() signal brings
 * the accepted bounds back through updateSpinBoxRange(). Blocked signals and the UpdatingRange
 * flag end that loop after one round. The scene and the quantity are not stored here but kept by
 * the bound editors, with the minimum editor read on behalf of both.
 */
#include "qKivoRangeWidget.h"
#include "qKivoDoubleRangeSlider.h"
#include "qKivoSpinBox.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QMenu>
#include <QSignalBlocker>
#include <QToolButton>
#include <QWidgetAction>

#include <limits>

class qKivoRangeWidgetPrivate
{
public:
  // These two edit the bounds of the range, not the values selected within it. They must always
  // get the same scene and quantity, since only the minimum editor is asked for them.
  qKivoSpinBox* MinimumEditor = nullptr;
  qKivoSpinBox* MaximumEditor = nullptr;
  QAction* SymmetricAction = nullptr;
  /// Set while the bound spin boxes follow a range change, so that the range
  /// they give back does not start another round.
  bool UpdatingRange = false;
};

//----------------------------------------------------------------------------
qKivoRangeWidget::qKivoRangeWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoRangeWidgetPrivate)
{
  Q_D(qKivoRangeWidget);
  // Replaces the base's slider with one that has handle palettes; the palette methods below cast
  // slider() back to this type.
  this->setSlider(new qKivoDoubleRangeSlider(this));

  QWidget* bounds = new QWidget(this);
  QHBoxLayout* boundsLayout = new QHBoxLayout(bounds);
  boundsLayout->setContentsMargins(0, 0, 0, 0);
  // The editors take any finite double, so they do not cut a bound that the range itself accepts.
  const double largest = std::numeric_limits<double>::max();
  d->MinimumEditor = new qKivoSpinBox(bounds);
  d->MinimumEditor->setPrefix("Min: ");
  d->MinimumEditor->setRange(-largest, largest);
  // Both editors get their starting values before they are connected, so filling them does not
  // call updateRange() with one bound still unset.
  d->MinimumEditor->setValue(this->minimum());
  d->MaximumEditor = new qKivoSpinBox(bounds);
  d->MaximumEditor->setPrefix("Max: ");
  d->MaximumEditor->setRange(-largest, largest);
  d->MaximumEditor->setValue(this->maximum());
  boundsLayout->addWidget(d->MinimumEditor);
  boundsLayout->addWidget(d->MaximumEditor);
  connect(d->MinimumEditor, SIGNAL(valueChanged(double)), this, SLOT(updateRange()));
  connect(d->MaximumEditor, SIGNAL(valueChanged(double)), this, SLOT(updateRange()));
  // The base reports every range change itself; the slider's own report is
  // held back while the base updates it.
  connect(this, SIGNAL(rangeChanged(double, double)), this,
          SLOT(updateSpinBoxRange(double, double)));

  QToolButton* optionsButton = new QToolButton(this);
  QMenu* optionsMenu = new QMenu(optionsButton);
  QWidgetAction* boundsAction = new QWidgetAction(optionsMenu);
  // The action takes ownership of the bounds widget and shows it as an entry of the menu, so the
  // editors can be used while the menu is open.
  boundsAction->setDefaultWidget(bounds);
  d->SymmetricAction = new QAction(tr("Symmetric handles"), optionsMenu);
  d->SymmetricAction->setCheckable(true);
  // Set before connecting, so that taking over the current state is not treated as a switch by the
  // user.
  d->SymmetricAction->setChecked(this->symmetricMoves());
  connect(d->SymmetricAction, SIGNAL(toggled(bool)), this, SLOT(updateSymmetricMoves(bool)));
  optionsMenu->addAction(boundsAction);
  optionsMenu->addAction(d->SymmetricAction);
  optionsButton->setIcon(QIcon(":Icons/SliceMoreOptions.png"));
  optionsButton->setMenu(optionsMenu);
  // A press opens the menu at once; the button has no action of its own.
  optionsButton->setPopupMode(QToolButton::InstantPopup);
  // The cell is addressed by row and column, which only a grid layout offers, so the button is
  // placed only when the base uses one.
  if (QGridLayout* grid = qobject_cast<QGridLayout*>(this->layout()))
  {
    grid->addWidget(optionsButton, 0, 3);
  }
}

//----------------------------------------------------------------------------
qKivoRangeWidget::~qKivoRangeWidget() = default;

//----------------------------------------------------------------------------
void qKivoRangeWidget::updateRange()
{
  Q_D(qKivoRangeWidget);
  // Both bounds are passed even though one was edited, because the range is set as a pair. The
  // editors then receive the result through updateSpinBoxRange().
  this->setRange(d->MinimumEditor->value(), d->MaximumEditor->value());
}

//----------------------------------------------------------------------------
void qKivoRangeWidget::updateSpinBoxRange(double min, double max)
{
  Q_D(qKivoRangeWidget);
  // The setRange() call below can emit rangeChanged() again when rounding altered a bound; that
  // nested call ends here.
  if (d->UpdatingRange)
  {
    return;
  }
  d->UpdatingRange = true;
  {
    // Blocked because the editors are set one after the other. Going from 0 to 10 to a range of 20
    // to 30, the first setValue() would otherwise call updateRange() with 20 and the old 10. The
    // blockers end with this scope.
    QSignalBlocker minimumBlocker(d->MinimumEditor);
    QSignalBlocker maximumBlocker(d->MaximumEditor);
    d->MinimumEditor->setValue(min);
    d->MaximumEditor->setValue(max);
  }
  // The spin boxes may have rounded the bounds: the range takes their values.
  this->setRange(d->MinimumEditor->value(), d->MaximumEditor->value());
  // Cleared only after setRange() has returned, because its signal arrives during that call. With
  // editors that show two decimals, a minimum of -1.234 becomes -1.23 here and the range is set
  // once more, to -1.23.
  d->UpdatingRange = false;
}

//----------------------------------------------------------------------------
void qKivoRangeWidget::setSymmetricMoves(bool symmetric)
{
  Q_D(qKivoRangeWidget);
  // Also ends the path that starts at the menu, should the base already be in the requested state.
  if (symmetric == this->symmetricMoves())
  {
    return;
  }
  this->Superclass::setSymmetricMoves(symmetric);
  // Blocked so that checking the action does not come back through updateSymmetricMoves().
  QSignalBlocker blocker(d->SymmetricAction);
  d->SymmetricAction->setChecked(symmetric);
}

//----------------------------------------------------------------------------
void qKivoRangeWidget::updateSymmetricMoves(bool symmetric)
{
  this->setSymmetricMoves(symmetric);
}

//----------------------------------------------------------------------------
void qKivoRangeWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoRangeWidget);
  // Giving the scene already held changes nothing, the enabled state included.
  if (scene == d->MinimumEditor->kivoScene())
  {
    return;
  }
  d->MinimumEditor->setKivoScene(scene);
  d->MaximumEditor->setKivoScene(scene);
  // This can disable the widget but not enable it: after a null scene, a later scene leaves it
  // disabled until setEnabled(true) is called.
  this->setEnabled(scene != nullptr && this->isEnabled());
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoRangeWidget::kivoScene() const
{
  Q_D(const qKivoRangeWidget);
  return d->MinimumEditor->kivoScene();
}

//----------------------------------------------------------------------------
void qKivoRangeWidget::setQuantity(const QString& baseName)
{
  Q_D(qKivoRangeWidget);
  if (baseName == d->MinimumEditor->quantity())
  {
    return;
  }
  d->MinimumEditor->setQuantity(baseName);
  d->MaximumEditor->setQuantity(baseName);
}

//----------------------------------------------------------------------------
QString qKivoRangeWidget::quantity() const
{
  Q_D(const qKivoRangeWidget);
  return d->MinimumEditor->quantity();
}

//----------------------------------------------------------------------------
QPalette qKivoRangeWidget::minimumHandlePalette() const
{
  qKivoDoubleRangeSlider* slider = qobject_cast<qKivoDoubleRangeSlider*>(this->slider());
  // If the slider was replaced by one of another type, there is no handle palette to read and a
  // default one is returned; the setters then drop the palette they are given.
  return slider ? slider->minimumHandlePalette() : QPalette();
}

//----------------------------------------------------------------------------
QPalette qKivoRangeWidget::maximumHandlePalette() const
{
  qKivoDoubleRangeSlider* slider = qobject_cast<qKivoDoubleRangeSlider*>(this->slider());
  return slider ? slider->maximumHandlePalette() : QPalette();
}

//----------------------------------------------------------------------------
void qKivoRangeWidget::setMinimumHandlePalette(const QPalette& palette)
{
  if (qKivoDoubleRangeSlider* slider = qobject_cast<qKivoDoubleRangeSlider*>(this->slider()))
  {
    slider->setMinimumHandlePalette(palette);
  }
}

//----------------------------------------------------------------------------
void qKivoRangeWidget::setMaximumHandlePalette(const QPalette& palette)
{
  if (qKivoDoubleRangeSlider* slider = qobject_cast<qKivoDoubleRangeSlider*>(this->slider()))
  {
    slider->setMaximumHandlePalette(palette);
  }
}

#include "moc_qKivoRangeWidget.cpp"
