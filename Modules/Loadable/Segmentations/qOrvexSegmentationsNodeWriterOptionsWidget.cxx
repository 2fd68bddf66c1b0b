/*
 * Adds a crop box to the generic save options of a node. The private class builds the box after
 * the inherited controls, and its toggled signal is the path by which the choice reaches the
 * properties, through setCropToMinimumExtent. Binding an object moves the box to the storage
 * node's flag, which takes the same path.
 */
#include "qOrvexSegmentationsNodeWriterOptionsWidget.h"

#include "qOrvexNodeWriterOptionsWidget_p.h"

#include <vtkKivoSegmentationStorageNode.h>
#include <vtkKivoStorableNode.h>

#include <QCheckBox>
#include <QLayout>

//-----------------------------------------------------------------------------
class qOrvexSegmentationsNodeWriterOptionsWidgetPrivate
  : public qOrvexNodeWriterOptionsWidgetPrivate
{
public:
  void setupUi(QWidget* widget) override;

  // Created in setupUi and owned by the widget passed there as its Qt parent.
  QCheckBox* CropToMinimumExtentCheckBox = nullptr;
};

//-----------------------------------------------------------------------------
void qOrvexSegmentationsNodeWriterOptionsWidgetPrivate::setupUi(QWidget* widget)
{
  // Must run first: the box is appended to the widget's layout, which has to exist by then.
  this->qOrvexNodeWriterOptionsWidgetPrivate::setupUi(widget);
  this->CropToMinimumExtentCheckBox = new QCheckBox(widget);
  this->CropToMinimumExtentCheckBox->setObjectName("CropToMinimumExtentCheckBox");
  this->CropToMinimumExtentCheckBox->setText(
    qOrvexSegmentationsNodeWriterOptionsWidget::tr("Crop to minimum extent"));
  this->CropToMinimumExtentCheckBox->setToolTip(qOrvexSegmentationsNodeWriterOptionsWidget::tr(
    "If enabled then segmentation labelmap representation is cropped to the minimum necessary "
    "size. This saves storage space but changes voxel coordinate system (physical coordinate "
    "system is not affected)."));
  widget->layout()->addWidget(this->CropToMinimumExtentCheckBox);
  // The slot is looked up by name at run time, so renaming setCropToMinimumExtent would still
  // compile but break the connection.
  QObject::connect(this->CropToMinimumExtentCheckBox, SIGNAL(toggled(bool)), widget,
                   SLOT(setCropToMinimumExtent(bool)));
}

//-----------------------------------------------------------------------------
qOrvexSegmentationsNodeWriterOptionsWidget::qOrvexSegmentationsNodeWriterOptionsWidget(
  QWidget* parent)
  : Superclass(new qOrvexSegmentationsNodeWriterOptionsWidgetPrivate, parent)
{
  Q_D(qOrvexSegmentationsNodeWriterOptionsWidget);
  d->setupUi(this);
}

//-----------------------------------------------------------------------------
qOrvexSegmentationsNodeWriterOptionsWidget::~qOrvexSegmentationsNodeWriterOptionsWidget() = default;

//-----------------------------------------------------------------------------
void qOrvexSegmentationsNodeWriterOptionsWidget::setObject(vtkObject* object)
{
  Q_D(qOrvexSegmentationsNodeWriterOptionsWidget);
  auto* storableNode = vtkKivoStorableNode::SafeDownCast(object);
  // Without a segmentation storage node the box keeps its state. With one, toggled fires only on a
  // real change: a true flag on an unchecked box stores true, while a false flag stores nothing
  // and the property stays absent.
  if (auto* storageNode = vtkKivoSegmentationStorageNode::SafeDownCast(
        storableNode ? storableNode->GetStorageNode() : nullptr))
  {
    // Not blocked: a change of the box stores the property.
    d->CropToMinimumExtentCheckBox->setChecked(storageNode->GetCropToMinimumExtent());
  }
  this->Superclass::setObject(object);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentationsNodeWriterOptionsWidget::setCropToMinimumExtent(bool crop)
{
  Q_D(qOrvexSegmentationsNodeWriterOptionsWidget);
  d->Properties["cropToMinimumExtent"] = crop;
}

#include "moc_qOrvexSegmentationsNodeWriterOptionsWidget.cpp"
