/*
 * Edits the thresholding of a scalar volume's display node with a mode box and a range widget. The
 * node stores two flags, apply and automatic, which are folded into the modes Off, Auto and
 * Manual. User choices pass through setAutoThreshold() or setThreshold() into applyMode(), which
 * writes the flags and announces a change of mode. In the other direction,
 * updateWidgetFromKivoDisplayNode() sets the box and the range from the node. Getters read the
 * controls, not the node, so they give what is shown.
 */
#include "qKivoVolumeThresholdWidget.h"
#include "qKivoVolumeWidget_p.h"

#include "ui_qKivoVolumeThresholdWidget.h"

#include <ctkDoubleSpinBox.h>

#include <QMenu>

#include <algorithm>

//----------------------------------------------------------------------------
class qKivoVolumeThresholdWidgetPrivate
  : public qKivoVolumeWidgetPrivate
  , public Ui_qKivoVolumeThresholdWidget
{
  Q_DECLARE_PUBLIC(qKivoVolumeThresholdWidget);

public:
  explicit qKivoVolumeThresholdWidgetPrivate(qKivoVolumeThresholdWidget& object)
    : qKivoVolumeWidgetPrivate(object)
  {
  }

  // The overrides below run the base version and then pass the same call on to the range widget,
  // so that both keep the same bounds, decimals and step.
  void init() override;
  bool blockSignals(bool block) override;
  void setRange(double min, double max) override;
  void setDecimals(int decimals) override;
  void setSingleStep(double singleStep) override;

  /// Writes the flags of \a mode in one batch and announces a change against the flags the
  /// node had before the user's change began. Thresholding switched on in Manual starts with
  /// the whole display scalar range when \a resetThresholds is set.
  void applyMode(qKivoVolumeThresholdWidget::ControlMode mode, int oldAuto, int oldApply,
                 bool resetThresholds);
};

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidgetPrivate::init()
{
  Q_Q(qKivoVolumeThresholdWidget);
  this->qKivoVolumeWidgetPrivate::init();
  this->setupUi(q);
  // Lets the user change the number of decimals in both end boxes, by shortcut or by typing.
  const ctkDoubleSpinBox::DecimalsOptions decimalsOption =
    ctkDoubleSpinBox::DecimalsByShortcuts | ctkDoubleSpinBox::DecimalsByKey;
  this->VolumeThresholdRangeWidget->minimumSpinBox()->setDecimalsOption(decimalsOption);
  this->VolumeThresholdRangeWidget->maximumSpinBox()->setDecimalsOption(decimalsOption);

  QObject::connect(this->VolumeThresholdRangeWidget, SIGNAL(valuesChanged(double, double)), q,
                   SLOT(setThreshold(double, double)));
  // currentIndexChanged() also fires when code sets the index, so a refresh from the node passes
  // through setAutoThreshold() too.
  QObject::connect(this->AutoManualComboBox, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(setAutoThreshold(int)));

  this->RangeButton->setMenu(this->RangeMenu);
  // A click on the button opens the menu at once, as the button has no action of its own here.
  this->RangeButton->setPopupMode(QToolButton::InstantPopup);
}

//----------------------------------------------------------------------------
bool qKivoVolumeThresholdWidgetPrivate::blockSignals(bool block)
{
  // The returned state is the base's alone. A caller that hands it back later gives the range
  // widget that same state.
  const bool wasBlocking = this->qKivoVolumeWidgetPrivate::blockSignals(block);
  this->VolumeThresholdRangeWidget->blockSignals(block);
  return wasBlocking;
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidgetPrivate::setRange(double min, double max)
{
  this->qKivoVolumeWidgetPrivate::setRange(min, max);
  this->VolumeThresholdRangeWidget->setRange(min, max);
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidgetPrivate::setDecimals(int decimals)
{
  this->qKivoVolumeWidgetPrivate::setDecimals(decimals);
  this->VolumeThresholdRangeWidget->setDecimals(decimals);
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidgetPrivate::setSingleStep(double singleStep)
{
  this->qKivoVolumeWidgetPrivate::setSingleStep(singleStep);
  this->VolumeThresholdRangeWidget->setSingleStep(singleStep);
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidgetPrivate::applyMode(qKivoVolumeThresholdWidget::ControlMode mode,
                                                  int oldAuto, int oldApply, bool resetThresholds)
{
  Q_Q(qKivoVolumeThresholdWidget);
  vtkKivoScalarVolumeDisplayNode* displayNode = this->VolumeDisplayNode;
  if (!displayNode)
  {
    return;
  }
  // The flags and thresholds change as one step for the node's observers. setThreshold() calls
  // this inside its own batch, so the earlier state is kept and handed back to EndModify().
  const int wasModifying = displayNode->StartModify();
  if (mode == qKivoVolumeThresholdWidget::Off)
  {
    // The automatic flag is left as it is, so after Auto is switched off the node holds apply 0
    // and automatic 1.
    displayNode->SetApplyThreshold(0);
  }
  else
  {
    // Has to be read before the flag is set on the next line; afterwards it could no longer tell a
    // switch from Off from a switch from Auto.
    const bool switchedOn = displayNode->GetApplyThreshold() == 0;
    displayNode->SetApplyThreshold(1);
    displayNode->SetAutoThreshold(mode == qKivoVolumeThresholdWidget::Auto ? 1 : 0);
    if (mode == qKivoVolumeThresholdWidget::Manual && switchedOn && resetThresholds)
    {
      // From Off to Manual with a display range of 0 to 1000, the thresholds become 0 and 1000, so
      // no value in that range is cut at first. From Auto to Manual, switchedOn is false and the
      // thresholds in use stay as the starting point.
      displayNode->SetThreshold(this->DisplayScalarRange[0], this->DisplayScalarRange[1]);
    }
  }
  displayNode->EndModify(wasModifying);
  // Compared with the caller's flags rather than with those at entry, since the node may have
  // changed its automatic flag before this call. Setting the mode that is already in force emits
  // nothing.
  if (displayNode->GetAutoThreshold() != oldAuto || displayNode->GetApplyThreshold() != oldApply)
  {
    emit q->autoThresholdValueChanged(mode);
  }
}

//----------------------------------------------------------------------------
qKivoVolumeThresholdWidget::qKivoVolumeThresholdWidget(QWidget* parent)
  : Superclass(new qKivoVolumeThresholdWidgetPrivate(*this), parent)
{
  Q_D(qKivoVolumeThresholdWidget);
  // Called here and not by the base constructor: the connections in init() look up slots of this
  // class by name, which works only once the object has its final type.
  d->init();
}

//----------------------------------------------------------------------------
qKivoVolumeThresholdWidget::~qKivoVolumeThresholdWidget() = default;

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setAutoThreshold(int mode)
{
  // The box's index is taken as the mode, so its items must stay in the order of ControlMode.
  this->setAutoThreshold(static_cast<ControlMode>(mode));
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setAutoThreshold(ControlMode mode)
{
  Q_D(qKivoVolumeThresholdWidget);
  vtkKivoScalarVolumeDisplayNode* displayNode = d->VolumeDisplayNode;
  if (!displayNode)
  {
    return;
  }
  // Both flags are read while the arguments are built, before applyMode() writes them. The last
  // argument makes Off to Manual start with the whole range.
  d->applyMode(mode, displayNode->GetAutoThreshold(), displayNode->GetApplyThreshold(), true);
}

//----------------------------------------------------------------------------
int qKivoVolumeThresholdWidget::autoThreshold() const
{
  Q_D(const qKivoVolumeThresholdWidget);
  return d->AutoManualComboBox->currentIndex();
}

//----------------------------------------------------------------------------
bool qKivoVolumeThresholdWidget::isOff() const
{
  return this->autoThreshold() == Off;
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setThreshold(double lower, double upper)
{
  Q_D(qKivoVolumeThresholdWidget);
  vtkKivoScalarVolumeDisplayNode* displayNode = d->VolumeDisplayNode;
  if (!displayNode)
  {
    return;
  }
  // The old values have to be taken before the setters run, as the test below compares the node
  // with itself.
  const double oldLower = displayNode->GetLowerThreshold();
  const double oldUpper = displayNode->GetUpperThreshold();
  // The node leaves its automatic mode by itself when written to: the mode the user left is
  // the one before the write.
  const int oldAuto = displayNode->GetAutoThreshold();
  // Leaving Auto by a moved handle: both flags were 1, and the write turns the automatic one to 0.
  // applyMode() compares that 0 with the 1 saved here and announces Manual; read after the write,
  // the flags would show no change.
  const int oldApply = displayNode->GetApplyThreshold();
  const int wasModifying = displayNode->StartModify();
  displayNode->SetLowerThreshold(lower);
  displayNode->SetUpperThreshold(upper);
  // The test uses what the node holds after the write, not the arguments. Values that it has
  // already change no mode, so thresholding that is off stays off.
  if (displayNode->GetLowerThreshold() != oldLower || displayNode->GetUpperThreshold() != oldUpper)
  {
    // A handle moved while thresholding was off turns it on with the moved values.
    d->applyMode(Manual, oldAuto, oldApply, false);
    // Sent before the batch closes, so listeners hear of the new values ahead of the node's
    // observers.
    emit this->thresholdValuesChanged(displayNode->GetLowerThreshold(),
                                      displayNode->GetUpperThreshold());
  }
  displayNode->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setLowerThreshold(double lower)
{
  Q_D(qKivoVolumeThresholdWidget);
  if (d->VolumeDisplayNode)
  {
    // The other end comes from the node, because the range widget shows the display range instead
    // while thresholding is off.
    this->setThreshold(lower, d->VolumeDisplayNode->GetUpperThreshold());
  }
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setUpperThreshold(double upper)
{
  Q_D(qKivoVolumeThresholdWidget);
  if (d->VolumeDisplayNode)
  {
    this->setThreshold(d->VolumeDisplayNode->GetLowerThreshold(), upper);
  }
}

//----------------------------------------------------------------------------
double qKivoVolumeThresholdWidget::lowerThreshold() const
{
  Q_D(const qKivoVolumeThresholdWidget);
  // While thresholding is off this is the lower end of the display range as last refreshed, and
  // not the threshold stored in the node.
  return d->VolumeThresholdRangeWidget->minimumValue();
}

//----------------------------------------------------------------------------
double qKivoVolumeThresholdWidget::upperThreshold() const
{
  Q_D(const qKivoVolumeThresholdWidget);
  return d->VolumeThresholdRangeWidget->maximumValue();
}

//----------------------------------------------------------------------------
double qKivoVolumeThresholdWidget::lowerThresholdBound() const
{
  Q_D(const qKivoVolumeThresholdWidget);
  return d->VolumeThresholdRangeWidget->minimum();
}

//----------------------------------------------------------------------------
double qKivoVolumeThresholdWidget::upperThresholdBound() const
{
  Q_D(const qKivoVolumeThresholdWidget);
  return d->VolumeThresholdRangeWidget->maximum();
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setMinimum(double min)
{
  Q_D(qKivoVolumeThresholdWidget);
  // Reaches the range widget only, whereas setLowerThresholdBound() goes through d->setRange() and
  // so through the base part too.
  d->VolumeThresholdRangeWidget->setMinimum(min);
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setMaximum(double max)
{
  Q_D(qKivoVolumeThresholdWidget);
  d->VolumeThresholdRangeWidget->setMaximum(max);
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setLowerThresholdBound(double min)
{
  Q_D(qKivoVolumeThresholdWidget);
  // The other bound is passed on as it stands, since setRange() takes both.
  d->setRange(min, d->VolumeThresholdRangeWidget->maximum());
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setUpperThresholdBound(double max)
{
  Q_D(qKivoVolumeThresholdWidget);
  d->setRange(d->VolumeThresholdRangeWidget->minimum(), max);
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::setThresholdBounds(double min, double max)
{
  Q_D(qKivoVolumeThresholdWidget);
  d->setRange(min, max);
}

//----------------------------------------------------------------------------
void qKivoVolumeThresholdWidget::updateWidgetFromKivoDisplayNode()
{
  Q_D(qKivoVolumeThresholdWidget);
  this->Superclass::updateWidgetFromKivoDisplayNode();
  vtkKivoScalarVolumeDisplayNode* displayNode = d->VolumeDisplayNode;
  if (!displayNode)
  {
    // Without a display node the box and the range keep what they showed last.
    return;
  }
  // Setting the range or the values would otherwise call setThreshold(), and a value altered on
  // the way would be written to the node and turn Auto into Manual.
  const bool wasBlocking = d->VolumeThresholdRangeWidget->blockSignals(true);
  // Through the box's signal like a user choice: the flags already say this mode.
  const int mode = displayNode->GetApplyThreshold() == 0
                     ? Off
                     : (displayNode->GetAutoThreshold() == 1 ? Auto : Manual);
  // If the index changes, setAutoThreshold() runs and writes the flags that the node has already.
  // For Manual, apply is 1 by then, so switchedOn is false, the thresholds are not reset and no
  // signal follows.
  d->AutoManualComboBox->setCurrentIndex(mode);
  if (displayNode->GetApplyThreshold())
  {
    double bounds[2];
    d->VolumeThresholdRangeWidget->range(bounds);
    const double lower = displayNode->GetLowerThreshold();
    const double upper = displayNode->GetUpperThreshold();
    // The bounds grow to take in both thresholds before the values are set, which would otherwise
    // be cut to the old bounds. With bounds of 0 to 100 and thresholds of -20 and 80, the range
    // becomes -20 to 100. This branch does not shrink them.
    d->setRange(std::min(lower, bounds[0]), std::max(upper, bounds[1]));
    d->VolumeThresholdRangeWidget->setValues(lower, upper);
  }
  else
  {
    // With thresholding off the bounds return to the display range and the handles go to its ends;
    // the node's stored thresholds are not touched.
    d->setRange(d->DisplayScalarRange[0], d->DisplayScalarRange[1]);
    d->VolumeThresholdRangeWidget->setValues(d->DisplayScalarRange[0], d->DisplayScalarRange[1]);
  }
  // Restores the state found above instead of unblocking, so a block set by a caller stays in
  // force.
  d->VolumeThresholdRangeWidget->blockSignals(wasBlocking);
}

#include "moc_qKivoVolumeThresholdWidget.cpp"
