/*
 * Edits how a scalar volume is drawn and shows its histogram over a grey band that pictures the
 * window and threshold. The volume is not stored here but read back from the window/level editor,
 * so setKivoVolumeNode must hand it to that editor before it refreshes. A modified event of the
 * display node runs updateWidgetFromKivo, which fills the controls and calls updateHistogram;
 * expanding the section or showing the panel calls the latter directly. Counting bins is put off
 * while they cannot be seen and skipped while the data is unchanged, whereas the grey band is
 * rebuilt on each visible refresh.
 */
#include "qOrvexScalarVolumeDisplayWidget.h"

#include "qOrvexCoreApplication.h"
#include "ui_qOrvexScalarVolumeDisplayWidget.h"

#include <ctkTransferFunctionBarsItem.h>
#include <ctkTransferFunctionGradientItem.h>
#include <ctkTransferFunctionScene.h>
#include <ctkVTKColorTransferFunction.h>
#include <ctkVTKHistogram.h>

#include <vtkKivoColorNode.h>
#include <vtkKivoScalarVolumeDisplayNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkOrvexVolumesLogic.h>

#include <vtkColorTransferFunction.h>
#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageData.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <QDebug>
#include <QHBoxLayout>
#include <QToolButton>

#include <algorithm>
#include <cmath>
#include <vector>

namespace
{
/// The Volumes logic of the running application, or null.
vtkOrvexVolumesLogic* volumesLogic()
{
  qOrvexCoreApplication* application = qOrvexCoreApplication::application();
  // Null covers three cases: no application object, no logic registered under that name, and a
  // logic of another class. Callers test for it.
  return application ? vtkOrvexVolumesLogic::SafeDownCast(application->moduleLogic("Volumes"))
                     : nullptr;
}

/// One bin per integer value while there are at most 1000 of them; 1000 bins for floating point.
int binCount(vtkDataArray* scalars)
{
  const int maximumBins = 1000;
  // Counting integer values makes no sense for fractions, so the range is not looked at.
  if (scalars->GetDataType() == VTK_FLOAT || scalars->GetDataType() == VTK_DOUBLE)
  {
    return maximumBins;
  }
  // Examples: values 0..255 give 256 bins, a constant image gives 1, and -1024..3071 would give
  // 4096 and is cut to 1000. The sum is done in double and limited before the cast, so a wide
  // integer range cannot overflow an int. Only component 0 is measured.
  double range[2] = { 0., 0. };
  scalars->GetRange(range, 0);
  const double count = std::floor(range[1] - range[0] + 1.);
  // An empty array reads as the range [+max, -max].
  return count >= 1. ? static_cast<int>(std::min(count, double(maximumBins))) : 1;
}

/// A grey level (0 black, 1 white) at a scalar position.
struct GreyPoint
{
  // The members' order matters: greyMapping fills them by position in braces.
  double Position;
  double Grey;
};

/// The grey mapping of the slice views over the display range: black outside the threshold
/// interval, and inside it the window's own ramp from black at the window minimum to white at
/// its maximum, with steps of Step at the edges of the threshold.
std::vector<GreyPoint> greyMapping(const double range[2], double windowMin, double windowMax,
                                   double thresholdLow, double thresholdHigh)
{
  const double Step = 0.001;
  if (thresholdLow >= windowMax || windowMin >= thresholdHigh)
  {
    return { { range[0], 0. }, { range[1], 0. } };
  }
  // A window of zero width becomes a ramp one Step wide, so black and white do not fall on the
  // same position.
  const double windowTop = std::max(windowMax, windowMin + Step);
  // Kept one Step inside the display range, as are the two threshold edges below, so that the
  // points at the range's ends keep positions of their own.
  const double windowLow = std::max(windowMin, range[0] + Step);
  const double high = std::min(range[1] - Step, thresholdHigh);
  const double low = std::max(thresholdLow, range[0] + Step);
  // The window's mapping at a position; a window left empty by the display range is a step.
  auto greyAt = [windowLow, windowTop](double position)
  {
    const double span = windowTop - windowLow;
    // Happens when the window lies wholly below the display range: for 0..255 and a window of
    // -100..-50 the low end is lifted to 0.001 while the top stays at -50. Dividing by that span
    // would turn the ramp round; instead, positions from -50 upwards are white.
    if (span <= 0.)
    {
      return position >= windowTop ? 1. : 0.;
    }
    return std::clamp((position - windowLow) / span, 0., 1.);
  };

  double start = windowLow;
  double startGrey = 0.;
  // The threshold cuts into the ramp from below. For a window of 50..150 and a lower threshold of
  // 100, the grey jumps from 0 at 100 to 0.5 at 100.001. Otherwise the ramp starts from black at
  // the window's low end.
  if (low >= windowLow)
  {
    start = low + Step;
    startGrey = greyAt(low);
  }
  double end = windowTop;
  double endGrey = 1.;
  // The threshold ends before the ramp does. For a window of 50..150 and an upper threshold of
  // 125, the grey reaches 0.75 at 124.999 and holds it up to 125. Otherwise the ramp reaches white
  // and stays there up to the threshold.
  if (windowTop >= high)
  {
    end = high - Step;
    endGrey = greyAt(high);
  }
  // For a range of 0..255, a window of 50..150 and a threshold of 100..200, this gives 0 at 0 and
  // 100, 0.5 at 100.001, then 1 at 150 and 200.
  std::vector<GreyPoint> points = {
    { range[0], 0. }, { low, 0. }, { start, startGrey }, { end, endGrey }, { high, endGrey }
  };
  // Drops back to black above the threshold. In the example above it adds 0 at 200.001 and at 255.
  if (range[1] > high + Step)
  {
    points.push_back({ high + Step, 0. });
    points.push_back({ range[1], 0. });
  }
  return points;
}
} // namespace

//-----------------------------------------------------------------------------
class qOrvexScalarVolumeDisplayWidgetPrivate : public Ui_qOrvexScalarVolumeDisplayWidget
{
  Q_DECLARE_PUBLIC(qOrvexScalarVolumeDisplayWidget);

protected:
  qOrvexScalarVolumeDisplayWidget* const q_ptr;

public:
  // Leaves the controls to init(), because the slots they are connected to need the public
  // object's d_ptr, which is not set until this constructor has returned.
  explicit qOrvexScalarVolumeDisplayWidgetPrivate(qOrvexScalarVolumeDisplayWidget& object);
  ~qOrvexScalarVolumeDisplayWidgetPrivate();
  void init();
  void addPresetButtons(vtkOrvexVolumesLogic* logic);
  /// Whether the bins must be counted again for \a scalars.
  bool binsOutdated(vtkDataArray* scalars) const;

  /// Not a Qt child: it outlives the items that draw it only through this object.
  ctkVTKHistogram* Histogram;
  // Shared with the gradient item made in init(): updateHistogram changes its points in place, so
  // the object must not be replaced.
  vtkSmartPointer<vtkColorTransferFunction> ColorTransferFunction;
  /// The display node whose modified event is observed, whatever its class.
  vtkWeakPointer<vtkKivoDisplayNode> ObservedDisplayNode;
  /// What the bins were last counted from.
  vtkDataArray* BinnedArray = nullptr;
  // Needed beside the pointer, which stays the same when the values of an array are changed in
  // place.
  vtkMTimeType BinnedArrayTime = 0;
  int BinnedCount = 0;
};

//-----------------------------------------------------------------------------
qOrvexScalarVolumeDisplayWidgetPrivate::qOrvexScalarVolumeDisplayWidgetPrivate(
  qOrvexScalarVolumeDisplayWidget& object)
  : q_ptr(&object)
  , Histogram(new ctkVTKHistogram())
  , ColorTransferFunction(vtkSmartPointer<vtkColorTransferFunction>::New())
{
}

//-----------------------------------------------------------------------------
qOrvexScalarVolumeDisplayWidgetPrivate::~qOrvexScalarVolumeDisplayWidgetPrivate()
{
  delete this->Histogram;
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetPrivate::init()
{
  Q_Q(qOrvexScalarVolumeDisplayWidget);
  // Everything below uses controls made here.
  this->setupUi(q);
  this->ColorTableComboBox->setShowChildNodeTypes(true);

  // The grey mapping first, the bars over it.
  ctkTransferFunctionScene* scene =
    qobject_cast<ctkTransferFunctionScene*>(this->TransferFunctionView->scene());
  auto* background = new ctkVTKColorTransferFunction(this->ColorTransferFunction, q);
  // The scene takes ownership of the items added to it, so they are not deleted here.
  scene->addItem(new ctkTransferFunctionGradientItem(background));
  auto* bars = new ctkTransferFunctionBarsItem(this->Histogram);
  bars->setBarWidth(1.0);
  scene->addItem(bars);

  if (vtkOrvexVolumesLogic* logic = volumesLogic())
  {
    this->addPresetButtons(logic);
  }
  else
  {
    // The other controls do not need the logic.
    qWarning() << Q_FUNC_INFO
               << " failed: Module logic 'Volumes' not found. No volume display presets will be "
                  "added.";
  }

  QObject::connect(this->InterpolateCheckbox, SIGNAL(toggled(bool)), q, SLOT(setInterpolate(bool)));
  QObject::connect(this->ColorTableComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), q,
                   SLOT(setColorNode(vtkKivoNode*)));
  QObject::connect(this->HistogramGroupBox, SIGNAL(toggled(bool)), q,
                   SLOT(onHistogramSectionExpanded(bool)));

  q->setEnabled(false);
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidgetPrivate::addPresetButtons(vtkOrvexVolumesLogic* logic)
{
  Q_Q(qOrvexScalarVolumeDisplayWidget);
  // A layout constructed with the group box as parent installs itself on it, so the new one needs
  // no further call.
  QLayout* layout = this->PresetsGroupBox->layout();
  if (!layout)
  {
    layout = new QHBoxLayout(this->PresetsGroupBox);
  }
  for (const std::string& presetId : logic->GetVolumeDisplayPresetIDs())
  {
    const vtkOrvexVolumesLogic::VolumeDisplayPreset preset =
      logic->GetVolumeDisplayPreset(presetId);
    auto* button = new QToolButton(q);
    // Carries the preset's ID to onPresetButtonClicked, which reads it back from the sender.
    // Renaming a button would break its link to the preset.
    button->setObjectName(QString::fromStdString(presetId));
    button->setToolTip(qOrvexScalarVolumeDisplayWidget::tr(preset.name.c_str()) + "\n" +
                       qOrvexScalarVolumeDisplayWidget::tr(preset.description.c_str()));
    if (!preset.icon.empty())
    {
      button->setIcon(QIcon(QString::fromStdString(preset.icon)));
      button->setIconSize(QSize(45, 45));
    }
    // Reparents the button to the group box that holds the layout, which from then on deletes it.
    layout->addWidget(button);
    QObject::connect(button, SIGNAL(clicked()), q, SLOT(onPresetButtonClicked()));
  }
}

//-----------------------------------------------------------------------------
bool qOrvexScalarVolumeDisplayWidgetPrivate::binsOutdated(vtkDataArray* scalars) const
{
  // The third test catches a bin number set by anything other than updateHistogram. The array is
  // compared by address first, and its time is asked for only when the address matches.
  return scalars != this->BinnedArray || scalars->GetMTime() != this->BinnedArrayTime ||
         this->Histogram->numberOfBins() != this->BinnedCount;
}

//-----------------------------------------------------------------------------
qOrvexScalarVolumeDisplayWidget::qOrvexScalarVolumeDisplayWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexScalarVolumeDisplayWidgetPrivate(*this))
{
  Q_D(qOrvexScalarVolumeDisplayWidget);
  // Called from the body, where d_ptr is already set, because init() connects and disables this
  // widget.
  d->init();
}

//-----------------------------------------------------------------------------
qOrvexScalarVolumeDisplayWidget::~qOrvexScalarVolumeDisplayWidget() = default;

//-----------------------------------------------------------------------------
vtkKivoScalarVolumeNode* qOrvexScalarVolumeDisplayWidget::volumeNode() const
{
  Q_D(const qOrvexScalarVolumeDisplayWidget);
  // The window/level editor's volume is the single record of what is shown, so there is no second
  // pointer to keep in step.
  return vtkKivoScalarVolumeNode::SafeDownCast(d->KivoWindowLevelWidget->kivoVolumeNode());
}

//-----------------------------------------------------------------------------
vtkKivoScalarVolumeDisplayNode* qOrvexScalarVolumeDisplayWidget::volumeDisplayNode() const
{
  vtkKivoScalarVolumeNode* volume = this->volumeNode();
  return volume ? vtkKivoScalarVolumeDisplayNode::SafeDownCast(volume->GetDisplayNode()) : nullptr;
}

//-----------------------------------------------------------------------------
bool qOrvexScalarVolumeDisplayWidget::isColorTableComboBoxEnabled() const
{
  Q_D(const qOrvexScalarVolumeDisplayWidget);
  // Its own state, whatever the panel's.
  return d->ColorTableComboBox->isEnabledTo(this);
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::setColorTableComboBoxEnabled(bool enable)
{
  Q_D(qOrvexScalarVolumeDisplayWidget);
  // Takes visible effect only while the panel itself is enabled; the setting is kept through a
  // disabled spell.
  d->ColorTableComboBox->setEnabled(enable);
}

//-----------------------------------------------------------------------------
bool qOrvexScalarVolumeDisplayWidget::isKivoWindowLevelWidgetEnabled() const
{
  Q_D(const qOrvexScalarVolumeDisplayWidget);
  return d->KivoWindowLevelWidget->isEnabledTo(this);
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::setKivoWindowLevelWidgetEnabled(bool enable)
{
  Q_D(qOrvexScalarVolumeDisplayWidget);
  d->KivoWindowLevelWidget->setEnabled(enable);
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::setKivoVolumeNode(vtkKivoNode* node)
{
  // The cast's static type selects the typed overload; a node of another class arrives there as
  // null.
  this->setKivoVolumeNode(vtkKivoScalarVolumeNode::SafeDownCast(node));
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::setKivoVolumeNode(vtkKivoScalarVolumeNode* volumeNode)
{
  Q_D(qOrvexScalarVolumeDisplayWidget);
  vtkKivoDisplayNode* displayNode = volumeNode ? volumeNode->GetDisplayNode() : nullptr;
  // Below the editors' own observers, so that the histogram reads their refreshed values.
  this->qvtkReconnect(d->ObservedDisplayNode, displayNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()), -1.0);
  // Updated after the reconnection, which uses the former value to disconnect.
  d->ObservedDisplayNode = displayNode;
  // From this call on volumeNode() returns the new volume, so it must come before the refresh. The
  // threshold editor comes before it too, because the histogram reads its limits.
  d->KivoWindowLevelWidget->setKivoVolumeNode(volumeNode);
  d->KivoVolumeThresholdWidget->setKivoVolumeNode(volumeNode);
  this->setEnabled(volumeNode != nullptr);
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::setInterpolate(bool interpolate)
{
  if (vtkKivoScalarVolumeDisplayNode* displayNode = this->volumeDisplayNode())
  {
    displayNode->SetInterpolate(interpolate);
  }
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::setColorNode(vtkKivoNode* colorNode)
{
  vtkKivoScalarVolumeDisplayNode* displayNode = this->volumeDisplayNode();
  // Also met when the combo box has no selection: the node then keeps its present table, and null
  // is not asked for its ID.
  if (!colorNode || !displayNode)
  {
    return;
  }
  displayNode->SetAndObserveColorNodeID(colorNode->GetID());
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::setPreset(const QString& presetName)
{
  // Looked up on each call and not kept, so a logic that was missing when the panel was built can
  // still be used later.
  vtkOrvexVolumesLogic* logic = volumesLogic();
  if (!logic)
  {
    qCritical() << Q_FUNC_INFO << " failed: volumes module logic is not available";
    return;
  }
  // Despite the parameter's name the logic is given a preset ID, the same string the buttons carry
  // as object name.
  logic->ApplyVolumeDisplayPreset(this->volumeDisplayNode(), presetName.toStdString());
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::onPresetButtonClicked()
{
  // sender() is null when the slot is called directly and not through a signal; nothing is applied
  // then.
  if (QObject* button = this->sender())
  {
    this->setPreset(button->objectName());
  }
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::onHistogramSectionExpanded(bool)
{
  // The argument is not needed, because updateHistogram asks the group box itself whether it is
  // checked.
  this->updateHistogram();
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::updateWidgetFromKivo()
{
  Q_D(qOrvexScalarVolumeDisplayWidget);
  if (vtkKivoScalarVolumeDisplayNode* displayNode = this->volumeDisplayNode())
  {
    // A refresh shows the node; writing the same values back would modify a scene only viewed.
    const QSignalBlocker blockColors(d->ColorTableComboBox);
    const QSignalBlocker blockInterpolate(d->InterpolateCheckbox);
    d->ColorTableComboBox->setCurrentNode(displayNode->GetColorNode());
    d->InterpolateCheckbox->setChecked(displayNode->GetInterpolate() != 0);
  }
  // Runs without a display node as well, so that a null volume hides the histogram section.
  this->updateHistogram();
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::updateHistogram()
{
  Q_D(qOrvexScalarVolumeDisplayWidget);
  vtkKivoScalarVolumeNode* volume = this->volumeNode();
  vtkImageData* image = volume ? volume->GetImageData() : nullptr;
  // Any gap in the chain of volume, image and point data ends as null scalars, which the code
  // below treats as nothing to draw.
  vtkDataArray* scalars =
    image && image->GetPointData() ? image->GetPointData()->GetScalars() : nullptr;

  d->HistogramGroupBox->setVisible(scalars != nullptr);
  d->Histogram->setDataArray(scalars);
  // Skips the costly count while the result would not be seen. showEvent and
  // onHistogramSectionExpanded call again once it would be.
  if (!scalars || !this->isVisible() || !d->HistogramGroupBox->isChecked())
  {
    // The record of the last count is left alone, so reopening the section on unchanged data
    // rebuilds the grey band without counting again.
    d->ColorTransferFunction->RemoveAllPoints();
    return;
  }

  // A window drag refreshes the background only; counting a large volume again would stall it.
  if (d->binsOutdated(scalars))
  {
    // The number of bins has to be set before build(), which sorts the values into them.
    d->Histogram->setNumberOfBins(binCount(scalars));
    d->Histogram->build();
    d->BinnedArray = scalars;
    d->BinnedArrayTime = scalars->GetMTime();
    // Read back from the histogram and not taken from binCount(), because binsOutdated compares
    // against this same getter; a differing number would force a count on every refresh.
    d->BinnedCount = d->Histogram->numberOfBins();
  }

  double range[2] = { 0., 255. };
  if (vtkKivoScalarVolumeDisplayNode* displayNode = this->volumeDisplayNode())
  {
    displayNode->GetDisplayScalarRange(range);
  }
  else
  {
    // The image cannot be null here, since the scalars tested above came from it.
    image->GetScalarRange(range);
  }

  // Taken from the editors and not from the node, which is why this panel's observer has to run
  // after theirs.
  const double window = d->KivoWindowLevelWidget->window();
  const double level = d->KivoWindowLevelWidget->level();
  const bool thresholdOff = d->KivoVolumeThresholdWidget->isOff();
  // Level and window become limits: level 100 and window 100 give 50..150. A threshold that is off
  // is passed as the whole display range, so it cuts nothing away.
  const std::vector<GreyPoint> points =
    greyMapping(range, level - window / 2., level + window / 2.,
                thresholdOff ? range[0] : d->KivoVolumeThresholdWidget->lowerThreshold(),
                thresholdOff ? range[1] : d->KivoVolumeThresholdWidget->upperThreshold());

  vtkColorTransferFunction* background = d->ColorTransferFunction;
  background->AdjustRange(range);
  // Points left from the former window would otherwise mix with the new ones.
  background->RemoveAllPoints();
  background->SetColorSpaceToRGB();
  for (const GreyPoint& point : points)
  {
    // Equal red, green and blue make a grey, and interpolating in RGB keeps the stretch between
    // two such points grey.
    background->AddRGBPoint(point.Position, point.Grey, point.Grey, point.Grey);
  }
  background->SetAlpha(1.0);
  background->Build();
}

//-----------------------------------------------------------------------------
void qOrvexScalarVolumeDisplayWidget::showEvent(QShowEvent* event)
{
  // Catches up on changes that arrived while the panel was hidden. Qt marks a widget visible
  // before it delivers this event, so the visibility test in updateHistogram passes.
  this->updateHistogram();
  this->Superclass::showEvent(event);
}

#include "moc_qOrvexScalarVolumeDisplayWidget.cpp"
