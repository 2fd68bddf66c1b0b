/*
 * Switches between four display panels, built once, according to the class of the volume handed
 * in. setKivoVolumeNode asks widgetForVolume for the matching panel, empties the panel shown
 * before if it is another one, fills the new one and only then swaps what is visible.
 * CurrentWidget is the state that links one call to the next, and it must change together with the
 * visibility of the panels.
 */
#include "qOrvexVolumeDisplayWidget.h"

#include "qOrvexDiffusionTensorVolumeDisplayWidget.h"
#include "qOrvexDiffusionWeightedVolumeDisplayWidget.h"
#include "qOrvexLabelMapVolumeDisplayWidget.h"
#include "qOrvexScalarVolumeDisplayWidget.h"

#include <vtkKivoScene.h>
#include <vtkKivoVolumeNode.h>

#include <QVBoxLayout>

//-----------------------------------------------------------------------------
class qOrvexVolumeDisplayWidgetPrivate
{
  Q_DECLARE_PUBLIC(qOrvexVolumeDisplayWidget);

protected:
  qOrvexVolumeDisplayWidget* const q_ptr;

public:
  qOrvexVolumeDisplayWidgetPrivate(qOrvexVolumeDisplayWidget& object);
  void init();

  /// The panel of the node's kind; null for a null node or a node of no listed kind.
  qOrvexWidget* widgetForVolume(vtkKivoNode* node) const;
  /// Hands \a volume (or null) to \a panel, aligning the panel's scene with the volume's.
  void setVolumeInWidget(qOrvexWidget* panel, vtkKivoVolumeNode* volume);
  /// Hides the current panel and shows \a panel (null: none) in its place.
  void setCurrentDisplayWidget(qOrvexWidget* panel);

  // The panel on display: one of the four below, or null while none is shown.
  qOrvexWidget* CurrentWidget = nullptr;
  // The four panels are Qt children of the public widget, which deletes them.
  qOrvexScalarVolumeDisplayWidget* ScalarVolumeDisplayWidget = nullptr;
  qOrvexLabelMapVolumeDisplayWidget* LabelMapVolumeDisplayWidget = nullptr;
  qOrvexDiffusionWeightedVolumeDisplayWidget* DWVolumeDisplayWidget = nullptr;
  qOrvexDiffusionTensorVolumeDisplayWidget* DTVolumeDisplayWidget = nullptr;
};

//-----------------------------------------------------------------------------
qOrvexVolumeDisplayWidgetPrivate::qOrvexVolumeDisplayWidgetPrivate(
  qOrvexVolumeDisplayWidget& object)
  : q_ptr(&object)
{
}

// Runs from the public constructor's body, when the QWidget base exists and can be the parent of
// the layout and panels.
void qOrvexVolumeDisplayWidgetPrivate::init()
{
  Q_Q(qOrvexVolumeDisplayWidget);
  auto* layout = new QVBoxLayout(q);
  layout->setSpacing(4);
  layout->setContentsMargins(0, 0, 0, 0);

  this->ScalarVolumeDisplayWidget = new qOrvexScalarVolumeDisplayWidget(q);
  this->LabelMapVolumeDisplayWidget = new qOrvexLabelMapVolumeDisplayWidget(q);
  this->DWVolumeDisplayWidget = new qOrvexDiffusionWeightedVolumeDisplayWidget(q);
  this->DTVolumeDisplayWidget = new qOrvexDiffusionTensorVolumeDisplayWidget(q);
  // The casts give the braced list a single element type, which four different pointer types would
  // not.
  for (qOrvexWidget* panel : { static_cast<qOrvexWidget*>(this->ScalarVolumeDisplayWidget),
                               static_cast<qOrvexWidget*>(this->LabelMapVolumeDisplayWidget),
                               static_cast<qOrvexWidget*>(this->DWVolumeDisplayWidget),
                               static_cast<qOrvexWidget*>(this->DTVolumeDisplayWidget) })
  {
    // A child that was not hidden explicitly would appear with its parent, and all four panels
    // would be stacked.
    panel->hide();
    layout->addWidget(panel);
  }
}

qOrvexWidget* qOrvexVolumeDisplayWidgetPrivate::widgetForVolume(vtkKivoNode* node) const
{
  vtkKivoVolumeNode* volume = vtkKivoVolumeNode::SafeDownCast(node);
  // The diffusion and label map volumes are scalar volumes too: the order keeps them out of
  // the scalar panel.
  if (!volume)
  {
    return nullptr;
  }
  // IsA is also true for base classes, so a further subclass of the scalar volume that needs its
  // own panel must be tested above the scalar case.
  if (volume->IsA("vtkKivoDiffusionTensorVolumeNode"))
  {
    return this->DTVolumeDisplayWidget;
  }
  if (volume->IsA("vtkKivoDiffusionWeightedVolumeNode"))
  {
    return this->DWVolumeDisplayWidget;
  }
  if (volume->IsA("vtkKivoLabelMapVolumeNode"))
  {
    return this->LabelMapVolumeDisplayWidget;
  }
  if (volume->IsA("vtkKivoScalarVolumeNode"))
  {
    return this->ScalarVolumeDisplayWidget;
  }
  return nullptr;
}

void qOrvexVolumeDisplayWidgetPrivate::setVolumeInWidget(qOrvexWidget* panel,
                                                         vtkKivoVolumeNode* volume)
{
  if (!panel)
  {
    return;
  }
  vtkKivoScene* scene = volume ? volume->GetScene() : nullptr;
  // The panel gets the scene before the volume, and loses it after.
  if (scene && panel->kivoScene() != scene)
  {
    panel->setKivoScene(scene);
  }
  // setKivoVolumeNode is called on the concrete panel type, so the panel is identified by its
  // pointer first. The cast selects the overload that takes a general node.
  if (panel == this->ScalarVolumeDisplayWidget)
  {
    this->ScalarVolumeDisplayWidget->setKivoVolumeNode(static_cast<vtkKivoNode*>(volume));
  }
  else if (panel == this->LabelMapVolumeDisplayWidget)
  {
    this->LabelMapVolumeDisplayWidget->setKivoVolumeNode(static_cast<vtkKivoNode*>(volume));
  }
  else if (panel == this->DWVolumeDisplayWidget)
  {
    this->DWVolumeDisplayWidget->setKivoVolumeNode(static_cast<vtkKivoNode*>(volume));
  }
  else if (panel == this->DTVolumeDisplayWidget)
  {
    this->DTVolumeDisplayWidget->setKivoVolumeNode(static_cast<vtkKivoNode*>(volume));
  }
  // Applies to a null volume and equally to a volume that is in no scene.
  if (!scene && panel->kivoScene())
  {
    panel->setKivoScene(nullptr);
  }
}

// Hides before it shows, so two panels are never laid out at once. The caller has already dealt
// with an unchanged panel.
void qOrvexVolumeDisplayWidgetPrivate::setCurrentDisplayWidget(qOrvexWidget* panel)
{
  if (this->CurrentWidget)
  {
    this->CurrentWidget->hide();
  }
  this->CurrentWidget = panel;
  if (panel)
  {
    panel->show();
  }
}

//-----------------------------------------------------------------------------
qOrvexVolumeDisplayWidget::qOrvexVolumeDisplayWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexVolumeDisplayWidgetPrivate(*this))
{
  Q_D(qOrvexVolumeDisplayWidget);
  d->init();
}

// Defaulted here, where the private class is complete, because QScopedPointer needs the full type
// to delete it.
qOrvexVolumeDisplayWidget::~qOrvexVolumeDisplayWidget() = default;

void qOrvexVolumeDisplayWidget::setKivoVolumeNode(vtkKivoNode* node)
{
  Q_D(qOrvexVolumeDisplayWidget);
  vtkKivoVolumeNode* volume = vtkKivoVolumeNode::SafeDownCast(node);
  qOrvexWidget* panel = d->widgetForVolume(volume);
  // The same panel takes the new volume in place, without a hide and show. If both are null,
  // setVolumeInWidget returns at once.
  if (panel == d->CurrentWidget)
  {
    d->setVolumeInWidget(panel, volume);
    return;
  }
  // From a scalar volume to a label map, for example, the scalar panel loses its volume and then
  // its scene, the label map panel gets its scene and volume, and the two swap visibility last.
  if (d->CurrentWidget)
  {
    d->setVolumeInWidget(d->CurrentWidget, nullptr);
  }
  d->setVolumeInWidget(panel, volume);
  d->setCurrentDisplayWidget(panel);
}

void qOrvexVolumeDisplayWidget::updateFromKivo(vtkObject* volume)
{
  this->setKivoVolumeNode(vtkKivoVolumeNode::SafeDownCast(volume));
}

#include "moc_qOrvexVolumeDisplayWidget.cpp"
