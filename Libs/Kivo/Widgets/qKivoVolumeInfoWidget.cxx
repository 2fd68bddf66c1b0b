/*
 * Shows one volume node's geometry, voxel layout and window/level presets in the controls of a
 * designer form and writes the user's edits back. Data runs in a circle: a control's signal calls
 * a slot, the slot changes the node or its image, and the node's events call
 * updateWidgetFromKivo(), which refills the controls with their signals blocked. Spacing, origin
 * and scan order change the node alone, while a new component count or scalar type builds a new
 * voxel array that replaces the image's old one. The node is held weakly, so the slots test for it
 * before they write.
 */
#include "qKivoVolumeInfoWidget.h"

#include "ui_qKivoVolumeInfoWidget.h"

#include <QDebug>
#include <QListWidgetItem>
#include <QSignalBlocker>

#include <vtkCommand.h>
#include <vtkDataArray.h>
#include <vtkImageCast.h>
#include <vtkImageData.h>
#include <vtkKivoScalarVolumeDisplayNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoStorageNode.h>
#include <vtkKivoVolumeNode.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

#include <algorithm>
#include <cstring>

namespace
{
/// Scalar types whose voxels can be cast and copied as plain numbers.
bool isNumericScalarType(int type)
{
  // The voxels that pass are copied byte by byte or cast, so a value must fill whole bytes and own
  // nothing. VTK_BIT packs eight values into a byte, and strings and variants are objects, so
  // these fall to the default.
  switch (type)
  {
    case VTK_CHAR:
    case VTK_SIGNED_CHAR:
    case VTK_UNSIGNED_CHAR:
    case VTK_SHORT:
    case VTK_UNSIGNED_SHORT:
    case VTK_INT:
    case VTK_UNSIGNED_INT:
    case VTK_LONG:
    case VTK_UNSIGNED_LONG:
    case VTK_LONG_LONG:
    case VTK_UNSIGNED_LONG_LONG:
    case VTK_ID_TYPE:
    case VTK_FLOAT:
    case VTK_DOUBLE:
      return true;
    default:
      return false;
  }
}

/// Replaces the image's voxels by \a scalars; the image's modification tells the volume.
void replaceScalars(vtkImageData* image, vtkDataArray* scalars)
{
  // The name is read before SetScalars() below, which may drop the last reference to the old
  // array. A caller's own pointer to the old scalars must not be used after this function returns.
  vtkDataArray* old = image->GetPointData()->GetScalars();
  // The new array takes over the name, so that a lookup by array name still finds the voxels;
  // without old scalars it stays unnamed.
  scalars->SetName(old ? old->GetName() : nullptr);
  // The image takes its own reference, so the caller may let go of the array, or of the filter
  // that made it, right afterwards.
  image->GetPointData()->SetScalars(scalars);
  image->Modified();
}
} // namespace

//----------------------------------------------------------------------------
class qKivoVolumeInfoWidgetPrivate : public Ui_qKivoVolumeInfoWidget
{
  Q_DECLARE_PUBLIC(qKivoVolumeInfoWidget);

protected:
  qKivoVolumeInfoWidget* const q_ptr;

public:
  explicit qKivoVolumeInfoWidgetPrivate(qKivoVolumeInfoWidget& object)
    : q_ptr(&object)
  {
  }

  void init();
  /// The volume's voxels, or null without a volume, image or scalars.
  vtkDataArray* scalars() const;

  // Weak, so the widget does not keep a volume alive; the pointer turns null when the node is
  // deleted.
  vtkWeakPointer<vtkKivoVolumeNode> VolumeNode;
};

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidgetPrivate::init()
{
  Q_Q(qKivoVolumeInfoWidget);
  // Creates the controls, which the filling, the connections and the calls on q below need.
  this->setupUi(q);

  // Only the first text of a pair is translated. The second becomes the item's data, which
  // updateWidgetFromKivo() searches for and setScanOrder() reads back, so neither depends on the
  // language or on the order of the items.
  const char* scanOrders[][2] = {
    { QT_TRANSLATE_NOOP("qKivoVolumeInfoWidget", "Sagittal LR"), "LR" },
    { QT_TRANSLATE_NOOP("qKivoVolumeInfoWidget", "Sagittal RL"), "RL" },
    { QT_TRANSLATE_NOOP("qKivoVolumeInfoWidget", "Coronal PA"), "PA" },
    { QT_TRANSLATE_NOOP("qKivoVolumeInfoWidget", "Coronal AP"), "AP" },
    { QT_TRANSLATE_NOOP("qKivoVolumeInfoWidget", "Axial IS"), "IS" },
    { QT_TRANSLATE_NOOP("qKivoVolumeInfoWidget", "Axial SI"), "SI" }
  };
  for (const auto& scanOrder : scanOrders)
  {
    this->ScanOrderComboBox->addItem(qKivoVolumeInfoWidget::tr(scanOrder[0]),
                                     QString(scanOrder[1]));
  }
  // The list runs over the type numbers, so it also holds types such as VTK_STRING that
  // setScalarType() refuses. The number is kept as item data, so no code has to rely on an item's
  // row.
  for (int type = VTK_VOID; type <= VTK_VARIANT; ++type)
  {
    this->ScalarTypeComboBox->addItem(vtkImageScalarTypeNameMacro(type), type);
  }

  // Connected after the boxes are filled, because adding the first item to an empty combo box
  // selects it and emits currentIndexChanged().
  QObject::connect(this->ImageSpacingWidget, SIGNAL(coordinatesChanged(double*)), q,
                   SLOT(setImageSpacing(double*)));
  QObject::connect(this->ImageOriginWidget, SIGNAL(coordinatesChanged(double*)), q,
                   SLOT(setImageOrigin(double*)));
  QObject::connect(this->CenterVolumePushButton, SIGNAL(clicked()), q, SLOT(center()));
  // activated() comes from user choices only. The valueChanged() and currentIndexChanged() signals
  // below also follow changes made by code, so a refresh has to block them.
  QObject::connect(this->ScanOrderComboBox, SIGNAL(activated(int)), q, SLOT(setScanOrder(int)));
  QObject::connect(this->NumberOfScalarsSpinBox, SIGNAL(valueChanged(int)), q,
                   SLOT(setNumberOfScalars(int)));
  QObject::connect(this->ScalarTypeComboBox, SIGNAL(currentIndexChanged(int)), q,
                   SLOT(setScalarType(int)));
  QObject::connect(this->WindowLevelPresetsListWidget, SIGNAL(itemDoubleClicked(QListWidgetItem*)),
                   q, SLOT(setWindowLevelFromPreset(QListWidgetItem*)));

  // No refresh runs during construction, so the state for "no volume" is set directly here.
  q->setDataTypeEditable(false);
  q->setEnabled(false);
}

//----------------------------------------------------------------------------
vtkDataArray* qKivoVolumeInfoWidgetPrivate::scalars() const
{
  // The image is fetched from the node on each call, so an image that was exchanged in the
  // meantime is picked up.
  vtkImageData* image = this->VolumeNode ? this->VolumeNode->GetImageData() : nullptr;
  return image ? image->GetPointData()->GetScalars() : nullptr;
}

//----------------------------------------------------------------------------
qKivoVolumeInfoWidget::qKivoVolumeInfoWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoVolumeInfoWidgetPrivate(*this))
{
  Q_D(qKivoVolumeInfoWidget);
  // init() calls back into setDataTypeEditable(), which reaches the controls through d_ptr, so it
  // can run only once d_ptr is set.
  d->init();
}

//----------------------------------------------------------------------------
qKivoVolumeInfoWidget::~qKivoVolumeInfoWidget() = default;

//----------------------------------------------------------------------------
vtkKivoVolumeNode* qKivoVolumeInfoWidget::volumeNode() const
{
  Q_D(const qKivoVolumeInfoWidget);
  return d->VolumeNode;
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setVolumeNode(vtkKivoNode* node)
{
  // The cast result has the derived pointer type, which selects the other overload rather than
  // this one again.
  this->setVolumeNode(vtkKivoVolumeNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setVolumeNode(vtkKivoVolumeNode* node)
{
  Q_D(qKivoVolumeInfoWidget);
  // d->VolumeNode must still hold the old node here: the connection is taken off the first
  // argument and made on the second. Assigning the member earlier would leave the old node
  // connected.
  this->qvtkReconnect(d->VolumeNode, node, vtkCommand::ModifiedEvent, SLOT(updateWidgetFromKivo()));
  this->qvtkReconnect(d->VolumeNode, node, vtkKivoVolumeNode::ImageDataModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  d->VolumeNode = node;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
bool qKivoVolumeInfoWidget::isDataTypeEditable() const
{
  Q_D(const qKivoVolumeInfoWidget);
  return d->ScanOrderComboBox->isVisible();
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setDataTypeEditable(bool editable)
{
  Q_D(qKivoVolumeInfoWidget);
  // Each editor and its label share a place in the form, and exactly one of the two is switched
  // on. A refresh fills both, so switching needs no new one.
  d->ScanOrderComboBox->setVisible(editable);
  d->NumberOfScalarsSpinBox->setVisible(editable);
  d->ScalarTypeComboBox->setVisible(editable);
  d->ScanOrderValueLabel->setVisible(!editable);
  d->NumberOfScalarsValueLabel->setVisible(!editable);
  d->ScalarTypeValueLabel->setVisible(!editable);
}

//----------------------------------------------------------------------------
bool qKivoVolumeInfoWidget::isCentered() const
{
  Q_D(const qKivoVolumeInfoWidget);
  return d->VolumeNode ? d->VolumeNode->IsCentered() : true;
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::updateWidgetFromKivo()
{
  Q_D(qKivoVolumeInfoWidget);
  vtkKivoVolumeNode* node = d->VolumeNode;
  this->setEnabled(node != nullptr);

  // Filling the controls must not write their values back to the volume.
  const QSignalBlocker blockSpacing(d->ImageSpacingWidget);
  // Each blocker lasts until the function returns, by the early return too, and then restores the
  // state it found. Without them a value that a control rounds for display could come back through
  // a slot and alter the volume.
  const QSignalBlocker blockOrigin(d->ImageOriginWidget);
  const QSignalBlocker blockScanOrder(d->ScanOrderComboBox);
  const QSignalBlocker blockNumberOfScalars(d->NumberOfScalarsSpinBox);
  const QSignalBlocker blockScalarType(d->ScalarTypeComboBox);
  const QSignalBlocker blockPresets(d->WindowLevelPresetsListWidget);

  // Neutral values replace everything shown of the previous volume; index -1 leaves a combo box
  // without a choice.
  if (!node)
  {
    d->ImageDimensionsWidget->setCoordinates(0., 0., 0.);
    d->ImageSpacingWidget->setCoordinates(1., 1., 1.);
    d->ImageOriginWidget->setCoordinates(0., 0., 0.);
    d->IJKToRASDirectionMatrixWidget->identity();
    d->ScalarRangeValueLabel->setText(QString());
    d->ScanOrderComboBox->setCurrentIndex(-1);
    d->ScanOrderValueLabel->setText(QString());
    d->NumberOfScalarsSpinBox->setValue(1);
    d->NumberOfScalarsValueLabel->setText(QString());
    d->ScalarTypeComboBox->setCurrentIndex(-1);
    d->ScalarTypeValueLabel->setText(QString());
    d->FileNameLineEdit->setText(QString());
    d->VolumeTagLabel->setText(QString());
    d->WindowLevelPresetsListWidget->clear();
    return;
  }

  // A volume may have no image yet. Its dimensions then show as 0 and the voxel fields further
  // down are emptied, while spacing, origin and directions still come from the node.
  vtkImageData* image = node->GetImageData();
  int dimensions[3] = { 0, 0, 0 };
  if (image)
  {
    image->GetDimensions(dimensions);
  }
  d->ImageDimensionsWidget->setCoordinates(dimensions[0], dimensions[1], dimensions[2]);
  d->ImageSpacingWidget->setCoordinates(node->GetSpacing());
  d->ImageOriginWidget->setCoordinates(node->GetOrigin());

  double directions[3][3] = { { 1., 0., 0. }, { 0., 1., 0. }, { 0., 0., 1. } };
  node->GetIJKToRASDirections(directions);
  for (int i = 0; i < 3; ++i)
  {
    for (int j = 0; j < 3; ++j)
    {
      d->IJKToRASDirectionMatrixWidget->setValue(i, j, directions[i][j]);
    }
  }

  d->CenterVolumePushButton->setEnabled(!node->IsCentered());

  vtkNew<vtkMatrix4x4> ijkToRAS;
  node->GetIJKToRASMatrix(ijkToRAS);
  const char* scanOrder = vtkKivoVolumeNode::ComputeScanOrderFromIJKToRAS(ijkToRAS);
  // findData() gives -1 for a code that is not in the list, which clears the choice. The label
  // copies the box's text, so the box has to be set first.
  d->ScanOrderComboBox->setCurrentIndex(d->ScanOrderComboBox->findData(QString(scanOrder)));
  d->ScanOrderValueLabel->setText(d->ScanOrderComboBox->currentText());

  if (image)
  {
    const int components = image->GetNumberOfScalarComponents();
    d->NumberOfScalarsSpinBox->setValue(components);
    d->NumberOfScalarsValueLabel->setText(QString::number(components));
    d->ScalarTypeComboBox->setCurrentIndex(d->ScalarTypeComboBox->findData(image->GetScalarType()));
    d->ScalarTypeValueLabel->setText(d->ScalarTypeComboBox->currentText());
    double range[2] = { 0., 0. };
    image->GetScalarRange(range);
    // The 'g' format keeps six significant digits, so a maximum of 1234567 is shown as
    // 1.23457e+06.
    d->ScalarRangeValueLabel->setText(
      tr("%1 to %2").arg(QString::number(range[0], 'g')).arg(QString::number(range[1], 'g')));
  }
  else
  {
    d->NumberOfScalarsSpinBox->setValue(1);
    d->NumberOfScalarsValueLabel->setText(QString());
    d->ScalarTypeComboBox->setCurrentIndex(-1);
    d->ScalarTypeValueLabel->setText(QString());
    d->ScalarRangeValueLabel->setText(QString());
  }

  vtkKivoStorageNode* storageNode = node->GetStorageNode();
  d->FileNameLineEdit->setText(storageNode && storageNode->GetFileName()
                                 ? QString::fromUtf8(storageNode->GetFileName())
                                 : QString());

  QString volumeType = QString::fromUtf8(node->GetNodeTagName());
  if (volumeType.endsWith("Volume"))
  {
    // Cuts the six letters of "Volume": the tag "ScalarVolume" shows as "Scalar", and a bare
    // "Volume" leaves an empty text, which is replaced by "Scalar" as well.
    volumeType.chop(6);
    if (volumeType.isEmpty())
    {
      volumeType = "Scalar";
    }
  }
  else
  {
    // A tag with another ending is reported and then shown uncut.
    qWarning().noquote() << "updateWidgetFromKivo"
                         << "Invalid volume node tag '" + volumeType + "'!";
  }
  d->VolumeTagLabel->setText(volumeType);

  // The list is rebuilt from empty, so that an item's row equals its preset's index;
  // setWindowLevelFromPreset() relies on this. Sorting or filtering the items would break it.
  d->WindowLevelPresetsListWidget->clear();
  vtkKivoScalarVolumeNode* scalarNode = vtkKivoScalarVolumeNode::SafeDownCast(node);
  vtkKivoScalarVolumeDisplayNode* displayNode =
    scalarNode ? scalarNode->GetScalarVolumeDisplayNode() : nullptr;
  // The loop condition also covers a missing display node, as for volumes that are not scalar
  // volumes: the list then stays empty. A window of 400 with a level of 40 reads "400 | 40".
  for (int i = 0; displayNode && i < displayNode->GetNumberOfWindowLevelPresets(); ++i)
  {
    d->WindowLevelPresetsListWidget->addItem(
      QString("%1 | %2")
        .arg(QString::number(displayNode->GetWindowPreset(i), 'g'))
        .arg(QString::number(displayNode->GetLevelPreset(i), 'g')));
  }
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setImageSpacing(double* spacing)
{
  Q_D(qKivoVolumeInfoWidget);
  if (d->VolumeNode && spacing)
  {
    // The control is not touched here; the node's events bring the value back through
    // updateWidgetFromKivo().
    d->VolumeNode->SetSpacing(spacing);
  }
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setImageOrigin(double* origin)
{
  Q_D(qKivoVolumeInfoWidget);
  if (d->VolumeNode && origin)
  {
    d->VolumeNode->SetOrigin(origin);
  }
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::center()
{
  Q_D(qKivoVolumeInfoWidget);
  if (d->VolumeNode)
  {
    d->VolumeNode->AddCenteringTransform();
  }
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setScanOrder(int index)
{
  Q_D(qKivoVolumeInfoWidget);
  vtkKivoVolumeNode* node = d->VolumeNode;
  vtkImageData* image = node ? node->GetImageData() : nullptr;
  if (!image)
  {
    return;
  }
  // Kept in a local, so that the characters behind constData() live through the call below.
  const QByteArray code = d->ScanOrderComboBox->itemData(index).toString().toLatin1();
  vtkNew<vtkMatrix4x4> ijkToRAS;
  // Read before the matrix changes, since it decides whether the new matrix is a centred one or
  // gets the old origin back.
  const bool centered = node->IsCentered();
  // A code that gives no matrix leaves the volume as it was.
  if (!vtkKivoVolumeNode::ComputeIJKToRASFromScanOrder(code.constData(), node->GetSpacing(),
                                                       image->GetDimensions(), centered, ijkToRAS))
  {
    return;
  }
  if (!centered)
  {
    // The volume stays where it is; only its axes turn.
    for (int i = 0; i < 3; ++i)
    {
      // Column 3 of the matrix holds the translation. With an origin of (10, 20, 30), rows 0 to 2
      // of that column become 10, 20 and 30, whatever the scan order.
      ijkToRAS->SetElement(i, 3, node->GetOrigin()[i]);
    }
  }
  node->SetIJKToRASMatrix(ijkToRAS);
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setNumberOfScalars(int count)
{
  Q_D(qKivoVolumeInfoWidget);
  vtkDataArray* scalars = d->scalars();
  // An unchanged count returns early, which spares a full copy of the voxels.
  if (!scalars || count == scalars->GetNumberOfComponents())
  {
    return;
  }
  // The copy below works on bytes, so it needs a type whose values can be moved as plain memory.
  if (count < 1 || !isNumericScalarType(scalars->GetDataType()))
  {
    qWarning() << Q_FUNC_INFO << " failed: cannot give voxels of type"
               << scalars->GetDataTypeAsString() << count << "components";
    return;
  }
  const vtkIdType tuples = scalars->GetNumberOfTuples();
  const int oldCount = scalars->GetNumberOfComponents();
  const size_t valueSize = static_cast<size_t>(scalars->GetDataTypeSize());
  vtkSmartPointer<vtkDataArray> converted =
    vtkSmartPointer<vtkDataArray>::Take(vtkDataArray::CreateDataArray(scalars->GetDataType()));
  // The component count has to be set before the tuples, because the array's size is tuples times
  // components.
  converted->SetNumberOfComponents(count);
  // Tried before anything is replaced, so when memory runs out the volume keeps its old voxels.
  if (!converted->Allocate(static_cast<vtkIdType>(tuples) * count))
  {
    qWarning() << Q_FUNC_INFO << " failed: no memory for" << tuples << "voxels of" << count
               << "components";
    return;
  }
  converted->SetNumberOfTuples(tuples);
  auto* target = static_cast<unsigned char*>(converted->GetVoidPointer(0));
  const auto* source = static_cast<const unsigned char*>(scalars->GetVoidPointer(0));
  // Bytes copied per voxel. From 3 components of 2-byte shorts to 1, kept is 2, the target step 2
  // and the source step 6. From 1 to 3, kept is 2, the target step 6 and the source step 2, which
  // leaves 4 bytes at zero.
  const size_t kept = static_cast<size_t>(std::min(count, oldCount)) * valueSize;
  const size_t targetTuple = static_cast<size_t>(count) * valueSize;
  const size_t sourceTuple = static_cast<size_t>(oldCount) * valueSize;
  // Clears the components that the loop does not write. Dropped components are gone for good:
  // going from 3 to 1 and back to 3 gives zeros in the second and third.
  std::memset(target, 0, static_cast<size_t>(tuples) * targetTuple);
  for (vtkIdType t = 0; t < tuples; ++t)
  {
    std::memcpy(target + t * targetTuple, source + t * sourceTuple, kept);
  }
  replaceScalars(d->VolumeNode->GetImageData(), converted);
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setScalarType(int index)
{
  Q_D(qKivoVolumeInfoWidget);
  vtkDataArray* scalars = d->scalars();
  if (!scalars)
  {
    return;
  }
  // An index without an item has no data and reads as 0, which is VTK_VOID and is refused below.
  const int type = d->ScalarTypeComboBox->itemData(index).toInt();
  if (type == scalars->GetDataType())
  {
    return;
  }
  if (!isNumericScalarType(type) || !isNumericScalarType(scalars->GetDataType()))
  {
    qWarning() << Q_FUNC_INFO << " failed: cannot cast voxels of type"
               << scalars->GetDataTypeAsString() << "to" << vtkImageScalarTypeNameMacro(type);
    return;
  }
  vtkImageData* image = d->VolumeNode->GetImageData();
  vtkNew<vtkImageCast> cast;
  cast->SetInputData(image);
  cast->SetOutputScalarType(type);
  // Values outside the new range stop at its ends: cast to unsigned char, 300 becomes 255 and -5
  // becomes 0, where a plain cast would not keep them near their value.
  cast->ClampOverflowOn();
  cast->Update();
  vtkDataArray* converted = cast->GetOutput()->GetPointData()->GetScalars();
  // The old voxels are replaced only by a complete result with one tuple for each old one.
  if (!converted || converted->GetNumberOfTuples() != scalars->GetNumberOfTuples())
  {
    qWarning() << Q_FUNC_INFO << " failed: the voxels could not be cast to"
               << vtkImageScalarTypeNameMacro(type);
    return;
  }
  // The array belongs to the filter's output until the image takes its reference here, before the
  // filter goes out of scope.
  replaceScalars(image, converted);
}

//----------------------------------------------------------------------------
void qKivoVolumeInfoWidget::setWindowLevelFromPreset(QListWidgetItem* presetItem)
{
  Q_D(qKivoVolumeInfoWidget);
  // The cast gives null for no volume and for other kinds of volume, so both end without effect.
  vtkKivoScalarVolumeNode* scalarNode = vtkKivoScalarVolumeNode::SafeDownCast(d->VolumeNode);
  vtkKivoScalarVolumeDisplayNode* displayNode =
    scalarNode ? scalarNode->GetScalarVolumeDisplayNode() : nullptr;
  if (displayNode && presetItem)
  {
    // The row serves as the preset's index, as updateWidgetFromKivo() filled the list.
    displayNode->SetWindowLevelFromPreset(d->WindowLevelPresetsListWidget->row(presetItem));
  }
}

#include "moc_qKivoVolumeInfoWidget.cpp"
