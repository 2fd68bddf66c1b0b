/*
 * Connects the controls of a glyph settings form with two scene nodes, a slice display node and
 * the display properties node it refers to. An edit runs from a control's signal to a setter slot,
 * which writes to one of the nodes; the nodes' modified events run back to a refresh that refills
 * the form. The refresh blocks the controls' signals, so that it does not turn into new edits. The
 * nodes are held weakly and looked up when a slot runs, so slots called with no display node leave
 * the scene alone. Settings that shape the glyph source are stored and followed by a rebuild
 * inside one modify bracket.
 */
#include "qOrvexDTISliceDisplayWidget.h"

#include "ui_qOrvexDTISliceDisplayWidget.h"

#include "qKivoSortFilterProxyModel.h"

#include <vtkKivoColorNode.h>
#include <vtkKivoDiffusionTensorDisplayPropertiesNode.h>
#include <vtkKivoDiffusionTensorVolumeDisplayNode.h>
#include <vtkKivoDiffusionTensorVolumeSliceDisplayNode.h>

#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkWeakPointer.h>

#include <QSignalBlocker>

#include <cmath>

namespace
{
/// Decimals and single step fine enough for a hundredth of the width between the bounds:
/// 0..1 gives 2 decimals and 0.01, 0..1000 none and 1. Empty, NaN or infinite widths stop at
/// once or at the finest resolution shown.
void rangeResolution(double lower, double upper, int& decimals, double& step)
{
  // Bounds the loop: an empty range has width 0, which the step never reaches, so it ends at 6
  // decimals and a step of 0.000001.
  const int maximumDecimals = 6;
  const double width = std::abs(upper - lower) / 100.;
  decimals = 0;
  step = 1.;
  // Comparisons with NaN are false and no step exceeds infinity, so such widths keep 0 decimals
  // and step 1. For 0..0.5 the width is 0.005: the step goes 1, 0.1, 0.01, 0.001 and stops with 3
  // decimals.
  while (step > width && decimals < maximumDecimals)
  {
    step /= 10.;
    ++decimals;
  }
}

/// The range of the point scalars of the glyphs, when they have some.
bool glyphScalarRange(vtkPolyData* glyphs, double range[2])
{
  vtkDataArray* scalars =
    glyphs && glyphs->GetPointData() ? glyphs->GetPointData()->GetScalars() : nullptr;
  // Missing polydata, missing scalars and an empty array end here alike, with the caller's range
  // untouched.
  if (!scalars || scalars->GetNumberOfTuples() == 0)
  {
    return false;
  }
  // Component -1 asks VTK for the range of the vector magnitude, so arrays with several components
  // still yield a single range.
  scalars->GetRange(range, scalars->GetNumberOfComponents() == 1 ? 0 : -1);
  return true;
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexDTISliceDisplayWidgetPrivate : public Ui_qOrvexDTISliceDisplayWidget
{
public:
  // Weak, because the scene may delete the node while the widget lives; the pointer then reads as
  // null and the slots do nothing.
  vtkWeakPointer<vtkKivoDiffusionTensorVolumeSliceDisplayNode> DisplayNode;
  /// The nodes whose modified events are observed.
  vtkWeakPointer<vtkKivoDiffusionTensorVolumeSliceDisplayNode> ObservedDisplayNode;
  vtkWeakPointer<vtkKivoDiffusionTensorDisplayPropertiesNode> ObservedPropertiesNode;
  bool VisibilityHidden = false;
};

//-----------------------------------------------------------------------------
qOrvexDTISliceDisplayWidget::qOrvexDTISliceDisplayWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexDTISliceDisplayWidgetPrivate)
{
  Q_D(qOrvexDTISliceDisplayWidget);
  d->setupUi(this);
  // Stores each eigenvector's value on the item whose index equals that value.
  // setGlyphEigenVector() turns an item into a value through this data and updateWidgetFromKivo()
  // searches it for the way back, so the items must stay in the order of the enumeration.
  for (int eigenvector = vtkKivoDiffusionTensorDisplayPropertiesNode::Major;
       eigenvector <= vtkKivoDiffusionTensorDisplayPropertiesNode::Minor; ++eigenvector)
  {
    d->LineEigenVectorComboBox->setItemData(eigenvector, eigenvector);
  }
  // The properties nodes are colour tables of their own glyphs, not maps to choose.
  d->GlyphScalarColorTableComboBox->sortFilterProxyModel()->setHideChildNodeTypes(
    QStringList() << "vtkKivoDiffusionTensorDisplayPropertiesNode");

  // Connected only after the form is set up and the item data are in place, so filling the form
  // reaches no slot.
  connect(d->GlyphVisibilityCheckBox, SIGNAL(toggled(bool)), this, SLOT(setVisibility(bool)));
  connect(d->GlyphOpacitySliderWidget, SIGNAL(valueChanged(double)), this,
          SLOT(setOpacity(double)));
  connect(d->GlyphScalarColorTableComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
          SLOT(setColorMap(vtkKivoNode*)));
  connect(d->GlyphColorByScalarComboBox, SIGNAL(scalarInvariantChanged(int)), this,
          SLOT(setColorGlyphBy(int)));
  connect(d->GlyphManualScalarRangeCheckBox, SIGNAL(toggled(bool)), this,
          SLOT(setManualScalarRange(bool)));
  connect(d->GlyphScalarRangeWidget, SIGNAL(valuesChanged(double, double)), this,
          SLOT(setScalarRange(double, double)));
  connect(d->GlyphGeometryComboBox, SIGNAL(currentIndexChanged(int)), this,
          SLOT(setGlyphGeometry(int)));
  connect(d->GlyphScaleSliderWidget, SIGNAL(valueChanged(double)), this,
          SLOT(setGlyphScaleFactor(double)));
  connect(d->GlyphSpacingSliderWidget, SIGNAL(valueChanged(double)), this,
          SLOT(setGlyphSpacing(double)));
  // The line and the tube box share one slot, as both edit the same eigenvector of the properties
  // node.
  connect(d->LineEigenVectorComboBox, SIGNAL(currentIndexChanged(int)), this,
          SLOT(setGlyphEigenVector(int)));
  connect(d->TubeEigenVectorComboBox, SIGNAL(currentIndexChanged(int)), this,
          SLOT(setGlyphEigenVector(int)));
  this->setEnabled(false);
}

//-----------------------------------------------------------------------------
qOrvexDTISliceDisplayWidget::~qOrvexDTISliceDisplayWidget() = default;

//-----------------------------------------------------------------------------
vtkKivoDiffusionTensorVolumeSliceDisplayNode* qOrvexDTISliceDisplayWidget::displayNode() const
{
  Q_D(const qOrvexDTISliceDisplayWidget);
  return d->DisplayNode;
}

//-----------------------------------------------------------------------------
vtkKivoDiffusionTensorDisplayPropertiesNode* qOrvexDTISliceDisplayWidget::displayPropertiesNode()
  const
{
  Q_D(const qOrvexDTISliceDisplayWidget);
  // Asked from the display node at each call rather than cached, so edits go to the properties
  // node it refers to at that moment.
  return d->DisplayNode ? d->DisplayNode->GetDiffusionTensorDisplayPropertiesNode() : nullptr;
}

//-----------------------------------------------------------------------------
bool qOrvexDTISliceDisplayWidget::isVisibilityHidden() const
{
  Q_D(const qOrvexDTISliceDisplayWidget);
  return d->VisibilityHidden;
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setVisibilityHidden(bool hidden)
{
  Q_D(qOrvexDTISliceDisplayWidget);
  // The flag is kept apart because a widget's isVisible() also depends on its parents being shown,
  // and would report hidden before the window opens.
  d->VisibilityHidden = hidden;
  d->GlyphVisibilityLabel->setVisible(!hidden);
  d->GlyphVisibilityCheckBox->setVisible(!hidden);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setKivoDTISliceDisplayNode(vtkKivoNode* displayNode)
{
  // The cast's static type selects the overload below, so this does not call itself.
  this->setKivoDTISliceDisplayNode(
    vtkKivoDiffusionTensorVolumeSliceDisplayNode::SafeDownCast(displayNode));
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setKivoDTISliceDisplayNode(
  vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode)
{
  Q_D(qOrvexDTISliceDisplayWidget);
  vtkKivoDiffusionTensorDisplayPropertiesNode* propertiesNode =
    displayNode ? displayNode->GetDiffusionTensorDisplayPropertiesNode() : nullptr;
  // The previously observed nodes are passed as the old senders, so this must run before the two
  // Observed pointers are overwritten; otherwise the old nodes would stay connected and keep
  // refreshing the form.
  this->qvtkReconnect(d->ObservedDisplayNode, displayNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  this->qvtkReconnect(d->ObservedPropertiesNode, propertiesNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  d->ObservedDisplayNode = displayNode;
  d->ObservedPropertiesNode = propertiesNode;
  d->DisplayNode = displayNode;
  // Comes last because the refresh reads the node from d->DisplayNode; with null it only disables
  // the widget.
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setVisibility(bool visible)
{
  if (vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode = this->displayNode())
  {
    displayNode->SetVisibility(visible);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setOpacity(double opacity)
{
  if (vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode = this->displayNode())
  {
    displayNode->SetOpacity(opacity);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setColorMap(vtkKivoNode* colorNode)
{
  vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode = this->displayNode();
  // The colour node is checked as well because its ID is read below; a combo box without a current
  // node thus leaves the colour map as it is.
  if (!displayNode || !colorNode)
  {
    return;
  }
  displayNode->SetAndObserveColorNodeID(colorNode->GetID());
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setColorGlyphBy(int scalarInvariant)
{
  Q_D(qOrvexDTISliceDisplayWidget);
  vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode = this->displayNode();
  vtkKivoDiffusionTensorDisplayPropertiesNode* propertiesNode = this->displayPropertiesNode();
  if (!displayNode || !propertiesNode)
  {
    return;
  }
  propertiesNode->SetColorGlyphBy(scalarInvariant);
  // Tests the value read back from the node, not the argument, so the colour table box follows
  // what the node actually holds.
  const bool orientationColor =
    vtkKivoDiffusionTensorVolumeDisplayNode::IsColorOrientationInvariant(
      propertiesNode->GetColorGlyphBy());
  d->GlyphScalarColorTableComboBox->setEnabled(!orientationColor);
  // Only switching to an orientation colour touches the range mode; going back to another
  // invariant leaves the automatic range on until the user changes it.
  if (orientationColor)
  {
    displayNode->SetAutoScalarRange(1);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setManualScalarRange(bool manual)
{
  if (vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode = this->displayNode())
  {
    // The check box is the inverse of the node's flag: checked stores 0, and
    // updateWidgetFromKivo() reads 0 back as checked.
    displayNode->SetAutoScalarRange(manual ? 0 : 1);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setScalarRange(double minimum, double maximum)
{
  if (vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode = this->displayNode())
  {
    displayNode->SetScalarRange(minimum, maximum);
  }
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setGlyphGeometry(int geometry)
{
  vtkKivoDiffusionTensorDisplayPropertiesNode* propertiesNode = this->displayPropertiesNode();
  // A combo box reports -1 when it has no current item, which is no geometry. An unchanged
  // geometry returns too, sparing the rebuild of the glyph source.
  if (!this->displayNode() || !propertiesNode || geometry < 0 ||
      propertiesNode->GetGlyphGeometry() == geometry)
  {
    return;
  }
  // The bracket holds back modified events until EndModify(), so observers do not see the new
  // geometry with the old glyph source. The saved state is handed back so that a bracket opened by
  // a caller stays open. The geometry has to be set before the source is rebuilt from it.
  const int wasModifying = propertiesNode->StartModify();
  propertiesNode->SetGlyphGeometry(geometry);
  propertiesNode->UpdateGlyphSource();
  propertiesNode->Modified();
  propertiesNode->EndModify(wasModifying);
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setGlyphScaleFactor(double scaleFactor)
{
  vtkKivoDiffusionTensorDisplayPropertiesNode* propertiesNode = this->displayPropertiesNode();
  if (this->displayNode() && propertiesNode)
  {
    // Unlike geometry, spacing and eigenvector, the scale factor is stored without rebuilding the
    // glyph source.
    propertiesNode->SetGlyphScaleFactor(scaleFactor);
  }
}

namespace
{
/// Stores one glyph setting through \a store when \a current differs from \a value; the glyph
/// source is rebuilt for lines and tubes, whose shape depends on it. One modified event.
template<class Store>
void storeGlyphSetting(vtkKivoDiffusionTensorDisplayPropertiesNode* propertiesNode, int current,
                       int value, Store store)
{
  // Compares before opening the bracket, so an unchanged value causes neither a rebuild nor a
  // modified event.
  if (current == value)
  {
    return;
  }
  const int wasModifying = propertiesNode->StartModify();
  // Must precede the rebuild, which would otherwise still use the old setting.
  store(value);
  if (propertiesNode->GetGlyphGeometry() != vtkKivoDiffusionTensorDisplayPropertiesNode::Ellipsoids)
  {
    propertiesNode->UpdateGlyphSource();
  }
  // Raised explicitly and inside the bracket, also for ellipsoids, whose source is not rebuilt
  // here.
  propertiesNode->Modified();
  propertiesNode->EndModify(wasModifying);
}
} // namespace

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setGlyphSpacing(double spacing)
{
  vtkKivoDiffusionTensorDisplayPropertiesNode* propertiesNode = this->displayPropertiesNode();
  if (!this->displayNode() || !propertiesNode)
  {
    return;
  }
  // The cast drops the fraction before the comparison: moving the slider from 3.2 to 3.7 gives 3
  // both times and changes nothing, while 4.0 stores 4.
  storeGlyphSetting(propertiesNode, propertiesNode->GetLineGlyphResolution(),
                    static_cast<int>(spacing),
                    [propertiesNode](int value) { propertiesNode->SetLineGlyphResolution(value); });
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::setGlyphEigenVector(int index)
{
  Q_D(qOrvexDTISliceDisplayWidget);
  vtkKivoDiffusionTensorDisplayPropertiesNode* propertiesNode = this->displayPropertiesNode();
  // The negative index of a box without a current item has to stop here: its item data would be an
  // invalid variant, which converts to 0 and would be stored as if it had been chosen.
  if (!this->displayNode() || !propertiesNode || index < 0)
  {
    return;
  }
  // Both combo boxes list the eigenvectors in the same order; the line box carries the values.
  storeGlyphSetting(propertiesNode, propertiesNode->GetGlyphEigenvector(),
                    d->LineEigenVectorComboBox->itemData(index).toInt(),
                    [propertiesNode](int value) { propertiesNode->SetGlyphEigenvector(value); });
}

//-----------------------------------------------------------------------------
void qOrvexDTISliceDisplayWidget::updateWidgetFromKivo()
{
  Q_D(qOrvexDTISliceDisplayWidget);
  vtkKivoDiffusionTensorVolumeSliceDisplayNode* displayNode = d->DisplayNode;
  this->setEnabled(displayNode != nullptr);
  if (!displayNode)
  {
    return;
  }
  vtkKivoDiffusionTensorDisplayPropertiesNode* propertiesNode = this->displayPropertiesNode();

  // The blockers last until the function returns, early return included. Without them, filling one
  // control would call its setter slot and write to the nodes while the other controls still show
  // old values.
  const QSignalBlocker blockVisibility(d->GlyphVisibilityCheckBox);
  const QSignalBlocker blockOpacity(d->GlyphOpacitySliderWidget);
  const QSignalBlocker blockColors(d->GlyphScalarColorTableComboBox);
  const QSignalBlocker blockManual(d->GlyphManualScalarRangeCheckBox);
  const QSignalBlocker blockRange(d->GlyphScalarRangeWidget);
  const QSignalBlocker blockColorBy(d->GlyphColorByScalarComboBox);
  const QSignalBlocker blockGeometry(d->GlyphGeometryComboBox);
  const QSignalBlocker blockScale(d->GlyphScaleSliderWidget);
  const QSignalBlocker blockSpacing(d->GlyphSpacingSliderWidget);
  const QSignalBlocker blockLineEigenvector(d->LineEigenVectorComboBox);
  const QSignalBlocker blockTubeEigenvector(d->TubeEigenVectorComboBox);

  d->GlyphVisibilityCheckBox->setChecked(displayNode->GetVisibility() != 0);
  d->GlyphOpacitySliderWidget->setValue(displayNode->GetOpacity());
  d->GlyphScalarColorTableComboBox->setCurrentNode(displayNode->GetColorNode());
  const bool manualRange = displayNode->GetAutoScalarRange() == 0;
  d->GlyphManualScalarRangeCheckBox->setChecked(manualRange);
  // The form's own connection is blocked with the check box.
  d->GlyphScalarRangeWidget->setEnabled(manualRange);

  // Bounds: the invariant's known range, else the glyphs' values, else the bounds shown.
  const int colorBy = propertiesNode ? propertiesNode->GetColorGlyphBy() : -1;
  // Starts from the bounds on display, which remain in use when neither the invariant nor the
  // glyphs supply finite ones. Without a properties node colorBy is -1.
  double bounds[2];
  d->GlyphScalarRangeWidget->range(bounds);
  double found[2] = { 0., 0. };
  if (vtkKivoDiffusionTensorDisplayPropertiesNode::ScalarInvariantHasKnownScalarRange(colorBy))
  {
    vtkKivoDiffusionTensorDisplayPropertiesNode::ScalarInvariantKnownScalarRange(colorBy, found);
  }
  else if (!glyphScalarRange(displayNode->GetOutputPolyData(), found))
  {
    found[0] = bounds[0];
    found[1] = bounds[1];
  }
  // Both ends must be finite, so one NaN or infinite end rejects the pair and keeps the previous
  // bounds.
  if (std::isfinite(found[0]) && std::isfinite(found[1]))
  {
    bounds[0] = found[0];
    bounds[1] = found[1];
  }
  int decimals = 0;
  double step = 1.;
  // Needs the final bounds. Glyph scalars from 0 to 50, for instance, give a width of 0.5, hence 1
  // decimal and a step of 0.1.
  rangeResolution(bounds[0], bounds[1], decimals, step);
  d->GlyphScalarRangeWidget->setDecimals(decimals);
  d->GlyphScalarRangeWidget->setSingleStep(step);
  d->GlyphScalarRangeWidget->setRange(bounds[0], bounds[1]);
  double scalarRange[2];
  displayNode->GetScalarRange(scalarRange);
  // If the widget adjusts these values to its bounds or decimals, the blocked signals keep the
  // adjusted ones out of the node.
  d->GlyphScalarRangeWidget->setValues(scalarRange[0], scalarRange[1]);

  // Visibility, opacity, colour node and range are filled by now; the controls below have no
  // source without a properties node and keep their values.
  if (!propertiesNode)
  {
    return;
  }
  d->GlyphColorByScalarComboBox->setScalarInvariant(colorBy);
  d->GlyphScalarColorTableComboBox->setEnabled(
    !vtkKivoDiffusionTensorVolumeDisplayNode::IsColorOrientationInvariant(colorBy));
  d->GlyphGeometryComboBox->setCurrentIndex(propertiesNode->GetGlyphGeometry());
  // The page is switched by hand, since the blocked geometry box does not announce its new index.
  // Reading the index back from the box keeps page and box in step.
  d->GlyphAdvancedPropertiesWidget->setCurrentIndex(d->GlyphGeometryComboBox->currentIndex());
  d->GlyphScaleSliderWidget->setValue(propertiesNode->GetGlyphScaleFactor());
  d->GlyphSpacingSliderWidget->setValue(propertiesNode->GetLineGlyphResolution());
  // The lookup uses the line box, which carries the values; its index serves the tube box too
  // because the items match. An eigenvector without an item gives -1, which clears both
  // selections.
  const int eigenvectorItem =
    d->LineEigenVectorComboBox->findData(propertiesNode->GetGlyphEigenvector());
  d->LineEigenVectorComboBox->setCurrentIndex(eigenvectorItem);
  d->TubeEigenVectorComboBox->setCurrentIndex(eigenvectorItem);
}

#include "moc_qOrvexDTISliceDisplayWidget.cpp"
