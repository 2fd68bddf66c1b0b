/*
 * Computes a labelmap geometry (dimensions, spacing, origin, directions) from a chosen source node
 * and shows it, or shows the one already stored in the segmentation. Setters write to the form's
 * controls, whose signals lead to slots that pass the value to the logic object and then call
 * updateWidgetFromKivo(), the single place where the geometry is rebuilt. The logic's output image
 * is the shared state: the fields, the validity flag, storing and resampling all work from it.
 * Storing and resampling are separate calls for the owner to make, and both refuse to run while
 * the geometry is invalid.
 */
#include "qKivoSegmentationGeometryWidget.h"

#include "ui_qKivoSegmentationGeometryWidget.h"

#include "ctkVTKObjectEventsObserver.h"

#include "vtkKivoScalarVolumeNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoTransformableNode.h"
#include "vtkOrientedImageData.h"
#include "vtkOrvexSegmentationGeometryLogic.h"
#include "vtkOrvexSegmentationsModuleLogic.h"
#include "vtkSegmentation.h"
#include "vtkSegmentationConverter.h"

#include <QDebug>
#include <QSignalBlocker>
#include <QStyle>

#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <string>
#include <vector>

namespace
{
// Key of the segmentation's conversion parameter holding the serialized geometry. Reading and
// storing both use it, so a geometry stored here is found again by the next refresh.
const char* const ReferenceImageGeometryParameter = "Reference image geometry";

// An extent counts as empty when any axis ends before it starts: 0 to -1 is empty, while 0 to 0 is
// one voxel thick and is not. A null image counts as empty too.
bool isEmptyGeometry(vtkOrientedImageData* image)
{
  if (!image)
  {
    return true;
  }
  const int* extent = image->GetExtent();
  return extent[1] < extent[0] || extent[3] < extent[2] || extent[5] < extent[4];
}
} // namespace

//-----------------------------------------------------------------------------
class qKivoSegmentationGeometryWidgetPrivate : public Ui_qKivoSegmentationGeometryWidget
{
  Q_DECLARE_PUBLIC(qKivoSegmentationGeometryWidget);

protected:
  qKivoSegmentationGeometryWidget* const q_ptr;

public:
  explicit qKivoSegmentationGeometryWidgetPrivate(qKivoSegmentationGeometryWidget& object)
    : q_ptr(&object)
  {
    // The form's Pad output box starts unchecked; so does the logic.
    this->Logic->SetPadSegmentation(false);
  }
  void init();
  void updateGeometryWidgets();
  /// The spacing the logic will use, shown permuted by the axis index map.
  void showUserSpacing();
  void setGeometryValid(bool valid);

  // Weak, so the widget does not keep the node alive; a deleted node reads as null and is handled
  // like no node.
  vtkWeakPointer<vtkKivoSegmentationNode> SegmentationNode;
  // Holds the inputs (segmentation, source, spacing options) and the output geometry image. The
  // image is reset and refilled on every refresh, so it should not be treated as lasting data.
  vtkNew<vtkOrvexSegmentationGeometryLogic> Logic;
  bool EditEnabled = false;
  // True only after a refresh that ended with a non-empty output geometry, whether calculated or
  // read from the segmentation. Change it through setGeometryValid() so that listeners are told.
  bool GeometryValid = false;
  ctkVTKObjectEventsObserver* Observer = nullptr;
};

// Needs to run once, before any other method: the setters use the form's controls and the observer
// without checking them.
void qKivoSegmentationGeometryWidgetPrivate::init()
{
  Q_Q(qKivoSegmentationGeometryWidget);
  this->Observer = new ctkVTKObjectEventsObserver(q);
  // The form's initial values are applied before the connections below exist, so they do not reach
  // the logic through the slots. A changed default in the form therefore needs a matching default
  // in the logic, as the constructor does for padding.
  this->setupUi(q);

  using Widget = qKivoSegmentationGeometryWidget;
  QObject::connect(this->KivoNodeComboBox_SourceGeometryNode,
                   QOverload<vtkKivoNode*>::of(&qKivoNodeComboBox::currentNodeChanged), q,
                   &Widget::onSourceNodeChanged);
  QObject::connect(this->DoubleSpinBox_OversamplingFactor,
                   QOverload<double>::of(&ctkDoubleSpinBox::valueChanged), q,
                   &Widget::onOversamplingFactorChanged);
  QObject::connect(this->checkBox_IsotropicSpacing, &QCheckBox::toggled, q,
                   &Widget::onIsotropicSpacingChanged);
  QObject::connect(this->KivoCoordinatesWidget_Spacing, &ctkCoordinatesWidget::coordinatesChanged,
                   q, &Widget::onUserSpacingChanged);
  QObject::connect(this->CheckBox_PadSegmentation, &QCheckBox::toggled, q,
                   &Widget::onPadSegmentationChanged);
  q->setEnabled(this->SegmentationNode != nullptr);
}

void qKivoSegmentationGeometryWidgetPrivate::setGeometryValid(bool valid)
{
  Q_Q(qKivoSegmentationGeometryWidget);
  // Refreshes are frequent and mostly leave validity as it was, so the signal is held back unless
  // the value really changes.
  if (this->GeometryValid == valid)
  {
    return;
  }
  this->GeometryValid = valid;
  emit q->geometryValidChanged(valid);
}

// Example: with user spacing (1, 2, 3) and axis index map (2, 0, 1), the field shows (3, 1, 2),
// since position i takes the component at map[i].
void qKivoSegmentationGeometryWidgetPrivate::showUserSpacing()
{
  double userSpacing[3];
  this->Logic->GetUserSpacing(userSpacing);
  int map[3];
  this->Logic->GetAxisIndexMap(map);
  double shown[3];
  for (int i = 0; i < 3; ++i)
  {
    shown[i] = userSpacing[map[i]];
  }
  // Without the blocker, showing the value would count as a user edit: onUserSpacingChanged()
  // would write the permuted numbers back into the logic and start another refresh.
  const QSignalBlocker blocker(this->KivoCoordinatesWidget_Spacing);
  this->KivoCoordinatesWidget_Spacing->setCoordinates(shown);
}

// Copies the logic's current output image into the read-out fields and renews the padding warning.
// It calculates nothing, so the image must have been brought up to date first;
// updateWidgetFromKivo() does that.
void qKivoSegmentationGeometryWidgetPrivate::updateGeometryWidgets()
{
  vtkOrientedImageData* image = this->Logic->GetOutputGeometryImageData();
  if (!image)
  {
    qCritical() << Q_FUNC_INFO << ": Invalid geometry image data";
    return;
  }
  int dimensions[3];
  image->GetDimensions(dimensions);
  double shownDimensions[3] = { double(dimensions[0]), double(dimensions[1]),
                                double(dimensions[2]) };
  this->KivoCoordinatesWidget_Dimensions->setCoordinates(shownDimensions);

  double spacing[3];
  image->GetSpacing(spacing);
  int map[3];
  this->Logic->GetAxisIndexMap(map);
  double shownSpacing[3];
  for (int i = 0; i < 3; ++i)
  {
    // Same permutation as in showUserSpacing(), so that both ways of filling the field use one
    // axis order.
    shownSpacing[i] = spacing[map[i]];
  }
  {
    // This also runs in answer to the user's own edit of the field. An unblocked write would call
    // onUserSpacingChanged() again from within the refresh and turn a calculated spacing into a
    // user spacing.
    const QSignalBlocker blocker(this->KivoCoordinatesWidget_Spacing);
    this->KivoCoordinatesWidget_Spacing->setCoordinates(shownSpacing);
  }
  this->KivoCoordinatesWidget_Origin->setCoordinates(image->GetOrigin());
  double directions[3][3];
  image->GetDirections(directions);
  for (int row = 0; row < 3; ++row)
  {
    for (int column = 0; column < 3; ++column)
    {
      this->MatrixWidget_Directions->setValue(row, column, directions[row][column]);
    }
  }

  // The warning is cleared first, so one from an earlier geometry does not stay when the new
  // geometry fits, padding is switched on or the node is gone.
  this->CheckBox_PadSegmentation->setIcon(QIcon());
  this->CheckBox_PadSegmentation->setText(QString());
  vtkSegmentation* segmentation =
    this->SegmentationNode ? this->SegmentationNode->GetSegmentation() : nullptr;
  if (segmentation && !this->Logic->GetPadSegmentation())
  {
    // The comparison uses the union of the extents the segments effectively occupy, so the warning
    // depends on segment contents and not just on the allocated labelmaps.
    const std::string geometry = segmentation->DetermineCommonLabelmapGeometry(
      vtkSegmentation::EXTENT_UNION_OF_EFFECTIVE_SEGMENTS, std::vector<std::string>());
    vtkNew<vtkOrientedImageData> segmentationGeometry;
    vtkSegmentationConverter::DeserializeImageGeometry(geometry, segmentationGeometry, false);
    if (vtkOrvexSegmentationsModuleLogic::IsSegmentationExentOutsideReferenceGeometry(
          image, segmentationGeometry))
    {
      Q_Q(qKivoSegmentationGeometryWidget);
      this->CheckBox_PadSegmentation->setIcon(
        q->style()->standardIcon(QStyle::SP_MessageBoxWarning));
      this->CheckBox_PadSegmentation->setText(
        qKivoSegmentationGeometryWidget::tr("The current segmentation may not fit into the new "
                                            "geometry."));
    }
  }
}

//-----------------------------------------------------------------------------
qKivoSegmentationGeometryWidget::qKivoSegmentationGeometryWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoSegmentationGeometryWidgetPrivate(*this))
{
  Q_D(qKivoSegmentationGeometryWidget);
  d->init();
  // Puts the form into its state for no segmentation, with the error label set and the geometry
  // invalid, until a node is given.
  this->updateWidgetFromKivo();
}

qKivoSegmentationGeometryWidget::~qKivoSegmentationGeometryWidget() = default;

vtkKivoSegmentationNode* qKivoSegmentationGeometryWidget::segmentationNode()
{
  Q_D(qKivoSegmentationGeometryWidget);
  return d->SegmentationNode;
}

QString qKivoSegmentationGeometryWidget::segmentationNodeID()
{
  Q_D(qKivoSegmentationGeometryWidget);
  // Empty both without a node and for a node that has no ID.
  return d->SegmentationNode && d->SegmentationNode->GetID() ? QString(d->SegmentationNode->GetID())
                                                             : QString();
}

vtkKivoNode* qKivoSegmentationGeometryWidget::sourceNode()
{
  Q_D(qKivoSegmentationGeometryWidget);
  // The combo box is the record of the selection; the logic holds the same node only if it is
  // displayable.
  return d->KivoNodeComboBox_SourceGeometryNode->currentNode();
}

bool qKivoSegmentationGeometryWidget::editEnabled() const
{
  Q_D(const qKivoSegmentationGeometryWidget);
  return d->EditEnabled;
}

double qKivoSegmentationGeometryWidget::oversamplingFactor() const
{
  Q_D(const qKivoSegmentationGeometryWidget);
  return d->DoubleSpinBox_OversamplingFactor->value();
}

bool qKivoSegmentationGeometryWidget::isotropicSpacing() const
{
  Q_D(const qKivoSegmentationGeometryWidget);
  return d->checkBox_IsotropicSpacing->isChecked();
}

bool qKivoSegmentationGeometryWidget::padSegmentation() const
{
  Q_D(const qKivoSegmentationGeometryWidget);
  return d->CheckBox_PadSegmentation->isChecked();
}

bool qKivoSegmentationGeometryWidget::isGeometryValid() const
{
  Q_D(const qKivoSegmentationGeometryWidget);
  return d->GeometryValid;
}

void qKivoSegmentationGeometryWidget::setSpacing(double* spacing)
{
  Q_D(qKivoSegmentationGeometryWidget);
  // Goes through the field rather than straight to the logic, so the values are taken exactly as
  // if the user had typed them, followed by a full refresh.
  d->KivoCoordinatesWidget_Spacing->setCoordinates(spacing);
}

void qKivoSegmentationGeometryWidget::geometryImageData(vtkOrientedImageData* outputGeometry)
{
  Q_D(qKivoSegmentationGeometryWidget);
  if (outputGeometry)
  {
    // A shallow copy: the geometry is copied, while any voxel arrays are shared with the logic's
    // image. A null argument is ignored.
    outputGeometry->ShallowCopy(d->Logic->GetOutputGeometryImageData());
  }
}

//-----------------------------------------------------------------------------
void qKivoSegmentationGeometryWidget::setSegmentationNode(vtkKivoSegmentationNode* node)
{
  Q_D(qKivoSegmentationGeometryWidget);
  if (d->SegmentationNode == node)
  {
    return;
  }
  if (node)
  {
    // The scene is taken from the segmentation because setSourceNode() rejects nodes of any other
    // scene. Clearing the node leaves the scene as it was.
    this->setKivoScene(node->GetScene());
  }
  // Moves the observation from the old node to the new one, so it has to come before the member is
  // overwritten. From then on each modification of the segmentation refreshes the widget.
  d->Observer->addConnection(d->SegmentationNode, node, vtkCommand::ModifiedEvent, this,
                             SLOT(updateWidgetFromKivo()));
  d->SegmentationNode = node;
  d->Logic->SetInputSegmentationNode(node);
  this->updateWidgetFromKivo();
}

void qKivoSegmentationGeometryWidget::setEditEnabled(bool enabled)
{
  Q_D(qKivoSegmentationGeometryWidget);
  // The mode decides where the geometry comes from: calculated from the source when on, read from
  // the segmentation when off. That is why a full refresh follows.
  d->EditEnabled = enabled;
  this->updateWidgetFromKivo();
}

void qKivoSegmentationGeometryWidget::setSourceNode(vtkKivoNode* node)
{
  Q_D(qKivoSegmentationGeometryWidget);
  // A null node passes this check and clears the selection.
  if (node && node->GetScene() != this->kivoScene())
  {
    qCritical() << Q_FUNC_INFO
                << ": Kivo scene of the given source node and the widget are different, cannot "
                   "set node";
    return;
  }
  d->Observer->addConnection(d->KivoNodeComboBox_SourceGeometryNode->currentNode(), node,
                             vtkCommand::ModifiedEvent, this, SLOT(updateWidgetFromKivo()));
  // The resulting currentNodeChanged signal brings the node to the logic through
  // onSourceNodeChanged(); nothing is handed over directly here.
  d->KivoNodeComboBox_SourceGeometryNode->setCurrentNode(node);
}

void qKivoSegmentationGeometryWidget::setOversamplingFactor(double factor)
{
  Q_D(qKivoSegmentationGeometryWidget);
  d->DoubleSpinBox_OversamplingFactor->setValue(factor);
}

void qKivoSegmentationGeometryWidget::setIsotropicSpacing(bool isotropic)
{
  Q_D(qKivoSegmentationGeometryWidget);
  // A check box emits toggled only on a real change, so setting the present state causes no
  // recalculation. The same holds for padding below.
  d->checkBox_IsotropicSpacing->setChecked(isotropic);
}

void qKivoSegmentationGeometryWidget::setPadSegmentation(bool pad)
{
  Q_D(qKivoSegmentationGeometryWidget);
  d->CheckBox_PadSegmentation->setChecked(pad);
}

//-----------------------------------------------------------------------------
void qKivoSegmentationGeometryWidget::updateWidgetFromKivo()
{
  // Every refresh ends in one of four ways: no node (error, invalid), failed calculation (error,
  // invalid, fields kept), calculated geometry, or the geometry stored in the segmentation. The
  // last two are valid only if the result is not empty.
  Q_D(qKivoSegmentationGeometryWidget);
  // Starts from a clean image. Otherwise a segmentation without a stored geometry would show, and
  // could store, what was left from the previous source.
  d->Logic->ResetGeometryImageData();
  d->label_Error->setVisible(false);
  this->setEnabled(d->SegmentationNode != nullptr);
  if (!d->SegmentationNode)
  {
    d->frame_SourceGeometry->setVisible(false);
    d->groupBox_VolumeSpacingOptions->setVisible(false);
    d->KivoCoordinatesWidget_Spacing->setEnabled(false);
    d->label_Error->setText(tr("No segmentation node specified!"));
    d->label_Error->setVisible(true);
    // The image was just reset, so this replaces the values of a former segmentation in the
    // fields.
    d->updateGeometryWidgets();
    d->setGeometryValid(false);
    return;
  }

  vtkKivoTransformableNode* source =
    vtkKivoTransformableNode::SafeDownCast(d->KivoNodeComboBox_SourceGeometryNode->currentNode());
  // True for a scalar volume, or a source segmentation whose master is a binary labelmap: sources
  // that bring a voxel grid of their own.
  const bool volumeLike = vtkKivoScalarVolumeNode::SafeDownCast(source) != nullptr ||
                          d->Logic->IsSourceSegmentationWithBinaryLabelmapMaster();
  d->frame_SourceGeometry->setVisible(d->EditEnabled);
  d->groupBox_VolumeSpacingOptions->setVisible(volumeLike && source && d->EditEnabled);
  // The spacing controls exclude each other. With editing on, a scalar volume as source shows the
  // oversampling and isotropic options and locks the spacing field; a source without a voxel grid
  // hides the options and lets the user type the spacing.
  d->KivoCoordinatesWidget_Spacing->setEnabled(!volumeLike && d->EditEnabled && source);

  if (source && d->EditEnabled)
  {
    // Fills the logic's output image and returns an error text, which is empty on success.
    const std::string error = d->Logic->CalculateOutputGeometry();
    if (!error.empty())
    {
      // The fields keep what they showed; the geometry cannot be stored.
      d->label_Error->setText(QString::fromStdString(error));
      d->label_Error->setVisible(true);
      qCritical() << Q_FUNC_INFO << ": " << QString::fromStdString(error);
      d->setGeometryValid(false);
      return;
    }
  }
  else
  {
    d->groupBox_VolumeSpacingOptions->setVisible(false);
    // Reached when editing is off or no source is chosen. If there is no segmentation object or
    // nothing was stored, the string is empty, the image stays reset and the geometry ends up
    // judged by that image.
    const std::string geometry = d->SegmentationNode->GetSegmentation()
                                   ? d->SegmentationNode->GetSegmentation()->GetConversionParameter(
                                       ReferenceImageGeometryParameter)
                                   : std::string();
    if (!geometry.empty())
    {
      vtkSegmentationConverter::DeserializeImageGeometry(
        geometry, d->Logic->GetOutputGeometryImageData(), false, 0, -1);
    }
  }
  d->updateGeometryWidgets();
  // Comes after the fields are filled, so a slot connected to geometryValidChanged finds the
  // widget already showing the geometry it is told about.
  d->setGeometryValid(!isEmptyGeometry(d->Logic->GetOutputGeometryImageData()));
}

void qKivoSegmentationGeometryWidget::onSourceNodeChanged(vtkKivoNode* node)
{
  Q_D(qKivoSegmentationGeometryWidget);
  // A node that is not displayable, like no node at all, reaches the logic as null.
  d->Logic->SetSourceGeometryNode(vtkKivoDisplayableNode::SafeDownCast(node));
  // Done before the refresh because a failed calculation returns without touching the fields; the
  // spacing field then still shows what the logic will use for the new source. A successful one
  // overwrites it with the resulting spacing.
  d->showUserSpacing();
  this->updateWidgetFromKivo();
}

void qKivoSegmentationGeometryWidget::onOversamplingFactorChanged(double factor)
{
  Q_D(qKivoSegmentationGeometryWidget);
  // The logic must have the new value before the refresh, which recalculates from the logic's
  // settings and does not read the control. The other option slots keep the same order.
  d->Logic->SetOversamplingFactor(factor);
  this->updateWidgetFromKivo();
}

void qKivoSegmentationGeometryWidget::onIsotropicSpacingChanged(bool isotropic)
{
  Q_D(qKivoSegmentationGeometryWidget);
  d->Logic->SetIsotropicSpacing(isotropic);
  this->updateWidgetFromKivo();
}

void qKivoSegmentationGeometryWidget::onUserSpacingChanged(double* spacing)
{
  Q_D(qKivoSegmentationGeometryWidget);
  d->Logic->SetUserSpacing(spacing);
  this->updateWidgetFromKivo();
}

void qKivoSegmentationGeometryWidget::onPadSegmentationChanged(bool pad)
{
  Q_D(qKivoSegmentationGeometryWidget);
  d->Logic->SetPadSegmentation(pad);
  this->updateWidgetFromKivo();
}

//-----------------------------------------------------------------------------
void qKivoSegmentationGeometryWidget::setReferenceImageGeometryForSegmentationNode()
{
  Q_D(qKivoSegmentationGeometryWidget);
  if (!d->SegmentationNode || !d->SegmentationNode->GetSegmentation())
  {
    qCritical() << Q_FUNC_INFO << ": No input segmentation specified";
    return;
  }
  // Keeps an earlier stored geometry intact when the present one failed or is empty.
  if (!d->GeometryValid)
  {
    qWarning() << Q_FUNC_INFO << ": the geometry is empty or could not be computed, not stored";
    return;
  }
  const std::string geometry =
    vtkSegmentationConverter::SerializeImageGeometry(d->Logic->GetOutputGeometryImageData());
  d->SegmentationNode->GetSegmentation()->SetConversionParameter(ReferenceImageGeometryParameter,
                                                                 geometry, "");
  vtkKivoNode* source = d->Logic->GetSourceGeometryNode();
  // A segmentation serving as its own source gets no reference to itself, and whatever reference
  // it already has is left alone. Another source node is recorded by its ID.
  if (source != d->SegmentationNode.GetPointer())
  {
    // Without a source no ID is given, which removes the reference.
    d->SegmentationNode->SetNodeReferenceID(
      vtkKivoSegmentationNode::GetReferenceImageGeometryReferenceRole(),
      source ? source->GetID() : nullptr);
  }
  qDebug() << "Reference image geometry of" << d->SegmentationNode->GetName() << "has been set to '"
           << geometry.c_str() << "'";
}

void qKivoSegmentationGeometryWidget::resampleLabelmapsInSegmentationNode()
{
  Q_D(qKivoSegmentationGeometryWidget);
  if (!d->GeometryValid)
  {
    qWarning() << Q_FUNC_INFO
               << ": the geometry is empty or could not be computed, nothing resampled";
    return;
  }
  // Works on the segmentation and output image the logic already holds. It does not store the
  // geometry as reference; that takes a separate call to
  // setReferenceImageGeometryForSegmentationNode().
  d->Logic->ResampleLabelmapsInSegmentationNode();
}

#include "moc_qKivoSegmentationGeometryWidget.cpp"
