/*
 * Drives the panel that shows the active volume, converts it between scalar and label map, and
 * edits its colour legend. The current node of ActiveVolumeNodeSelector is the shared state: its
 * change signal feeds the info and display widgets directly and reaches updateWidgetFromKivo()
 * through nodeSelectionChanged(). convertVolume() has the Volumes logic fill a target and, if it
 * made that target itself, selects it and removes the input. setup() has to run before the other
 * methods, since it creates the controls they use.
 */
#include "qOrvexVolumesModuleWidget.h"

#include "ui_qOrvexVolumesModuleWidget.h"

#include "vtkOrvexColorLogic.h"
#include "vtkOrvexVolumesLogic.h"

#include <vtkKivoApplicationLogic.h>
#include <vtkKivoColorLegendDisplayNode.h>
#include <vtkKivoLabelMapVolumeNode.h>
#include <vtkKivoScalarVolumeNode.h>
#include <vtkKivoScene.h>
#include <vtkKivoVolumeDisplayNode.h>

#include <vtkSmartPointer.h>

#include <QDebug>

//-----------------------------------------------------------------------------
class qOrvexVolumesModuleWidgetPrivate : public Ui_qOrvexVolumesModuleWidget
{
public:
  /// The active volume, or null.
  vtkKivoVolumeNode* currentVolume() const
  {
    // Read from the selector at each call instead of being cached, so it cannot lag behind the
    // selection.
    return vtkKivoVolumeNode::SafeDownCast(this->ActiveVolumeNodeSelector->currentNode());
  }
};

//-----------------------------------------------------------------------------
qOrvexVolumesModuleWidget::qOrvexVolumesModuleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexVolumesModuleWidgetPrivate)
{
}

qOrvexVolumesModuleWidget::~qOrvexVolumesModuleWidget() = default;

void qOrvexVolumesModuleWidget::setup()
{
  Q_D(qOrvexVolumesModuleWidget);
  // Creates the child widgets; the pointers used in the connections below are not valid before
  // this call.
  d->setupUi(this);

  // Qt calls slots in the order they were connected, so the info and display widgets receive the
  // new node before nodeSelectionChanged() updates the rest. SIGNAL and SLOT texts are matched at
  // run time: a changed signature gives a warning and a dead connection, not a compile error.
  QObject::connect(d->ActiveVolumeNodeSelector, SIGNAL(currentNodeChanged(vtkKivoNode*)),
                   d->KivoVolumeInfoWidget, SLOT(setVolumeNode(vtkKivoNode*)));
  QObject::connect(d->ActiveVolumeNodeSelector, SIGNAL(currentNodeChanged(vtkKivoNode*)),
                   d->VolumeDisplayWidget, SLOT(setKivoVolumeNode(vtkKivoNode*)));
  QObject::connect(d->ActiveVolumeNodeSelector, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
                   SLOT(nodeSelectionChanged(vtkKivoNode*)));
  QObject::connect(d->ColorLegendCollapsibleButton, SIGNAL(contentsCollapsed(bool)), this,
                   SLOT(colorLegendCollapsibleButtonCollapsed(bool)));
  // Stays hidden until updateWidgetFromKivo() finds a volume of a kind that can be converted.
  d->ConvertVolumeFrame->setVisible(false);
  QObject::connect(d->ConvertVolumeButton, SIGNAL(clicked()), this, SLOT(convertVolume()));
}

//-----------------------------------------------------------------------------
void qOrvexVolumesModuleWidget::nodeSelectionChanged(vtkKivoNode* node)
{
  // The update reads the selector itself, so it gives the same result when called directly,
  // without a node at hand.
  Q_UNUSED(node);
  this->updateWidgetFromKivo();
}

void qOrvexVolumesModuleWidget::updateWidgetFromKivo()
{
  Q_D(qOrvexVolumesModuleWidget);
  vtkKivoVolumeNode* volume = d->currentVolume();

  vtkKivoColorLegendDisplayNode* legend =
    volume ? vtkOrvexColorLogic::GetColorLegendDisplayNode(volume) : nullptr;
  // A null legend is passed on as well, so that the editor does not go on editing the legend of
  // the volume selected before.
  d->ColorLegendDisplayNodeWidget->setKivoColorLegendDisplayNode(legend);
  if (!legend)
  {
    // Without a legend the section is closed, so that opening it is what creates one, in
    // colorLegendCollapsibleButtonCollapsed(). That slot returns at once when told of a collapse,
    // so closing the section here creates nothing.
    d->ColorLegendCollapsibleButton->setCollapsed(true);
  }

  d->InfoCollapsibleButton->setEnabled(volume != nullptr);
  d->DisplayCollapsibleButton->setEnabled(volume != nullptr);
  d->ColorLegendCollapsibleButton->setEnabled(volume != nullptr);

  // Subclasses of the two kinds (diffusion volumes) are offered no conversion.
  const QString className = volume ? QString(volume->GetClassName()) : QString();
  // Holds one class name at most. When it stays empty, for no volume or for another class, the
  // target selector is left as it is and the conversion frame is hidden.
  QStringList targetTypes;
  if (className == "vtkKivoScalarVolumeNode")
  {
    // The text is looked up in the translation context of qOrvexAbstractModuleWidget, not of this
    // class, so translations have to be filed there.
    d->ConvertVolumeLabel->setText(qOrvexAbstractModuleWidget::tr("Convert to label map:"));
    targetTypes << "vtkKivoLabelMapVolumeNode";
  }
  else if (className == "vtkKivoLabelMapVolumeNode")
  {
    d->ConvertVolumeLabel->setText(qOrvexAbstractModuleWidget::tr("Convert to scalar volume:"));
    targetTypes << "vtkKivoScalarVolumeNode";
  }
  if (!targetTypes.isEmpty())
  {
    // The base name goes to the types listed when it is set: the target types come first, so
    // that the nodes the selector creates are named after the volume in both directions.
    d->ConvertVolumeTargetSelector->setNodeTypes(targetTypes);
    // A volume called "Head" gives the base name "Head_Label", even when the target is a scalar
    // volume; a null name gives "_Label". The volume cannot be null here, because the list is
    // filled only from a volume's class name.
    d->ConvertVolumeTargetSelector->setBaseName(
      QString("%1_Label").arg(QString::fromUtf8(volume->GetName() ? volume->GetName() : "")),
      QString());
  }
  d->ConvertVolumeFrame->setVisible(!targetTypes.isEmpty());
}

//-----------------------------------------------------------------------------
void qOrvexVolumesModuleWidget::convertVolume()
{
  Q_D(qOrvexVolumesModuleWidget);
  // Label map volumes are scalar volumes too.
  vtkKivoScalarVolumeNode* input =
    vtkKivoScalarVolumeNode::SafeDownCast(d->ActiveVolumeNodeSelector->currentNode());
  // Null stands for two cases: nothing is selected, or the selected volume is not a scalar one.
  if (!input)
  {
    qWarning() << Q_FUNC_INFO << " failed: Cannot convert this volume type";
    return;
  }
  vtkKivoAbstractLogic* moduleLogic = this->logic();
  vtkOrvexVolumesLogic* logic = moduleLogic && moduleLogic->IsA("vtkOrvexVolumesLogic")
                                  ? static_cast<vtkOrvexVolumesLogic*>(moduleLogic)
                                  : nullptr;
  vtkKivoScene* scene = this->kivoScene();
  // Logic and scene are both checked before a node is created, so these early returns leave the
  // scene unchanged.
  if (!logic || !scene)
  {
    qWarning() << Q_FUNC_INFO << " failed: Invalid volumes logic";
    return;
  }
  // The input alone sets the direction: a label map becomes a scalar volume, any other scalar
  // volume becomes a label map. IsA() accepts subclasses too, unlike the comparison of exact class
  // names in updateWidgetFromKivo().
  const bool toLabelMap = !input->IsA("vtkKivoLabelMapVolumeNode");

  vtkKivoVolumeNode* output =
    vtkKivoVolumeNode::SafeDownCast(d->ConvertVolumeTargetSelector->currentNode());
  // Set only if no target was chosen. From here on, non-null means that this call made the output:
  // it is taken out of the scene on failure and takes the input's place on success. The reference
  // also keeps the node alive while the scene lets go of it.
  vtkSmartPointer<vtkKivoVolumeNode> replacement;
  if (!output)
  {
    if (toLabelMap)
    {
      replacement = vtkSmartPointer<vtkKivoLabelMapVolumeNode>::New();
    }
    else
    {
      replacement = vtkSmartPointer<vtkKivoScalarVolumeNode>::New();
    }
    // Name, flags and attributes are copied before AddNode(), so observers of the addition meet a
    // node that already carries them.
    replacement->SetName(input->GetName());
    replacement->SetHideFromEditors(input->GetHideFromEditors());
    replacement->SetSaveWithScene(input->GetSaveWithScene());
    replacement->SetSelectable(input->GetSelectable());
    replacement->SetSingletonTag(input->GetSingletonTag());
    replacement->SetDescription(input->GetDescription());
    for (const std::string& name : input->GetAttributeNames())
    {
      replacement->SetAttribute(name.c_str(), input->GetAttribute(name.c_str()));
    }
    scene->AddNode(replacement);
    output = replacement;
  }

  // Failure is judged by this pointer alone, whichever of the two conversions ran.
  vtkKivoVolumeNode* filled = nullptr;
  if (toLabelMap)
  {
    // A chosen target that is not a label map arrives at the logic as null.
    filled = logic->CreateLabelVolumeFromVolume(
      scene, vtkKivoLabelMapVolumeNode::SafeDownCast(output), input);
  }
  else
  {
    // A label map volume is a scalar volume: only an output of exactly that class will do.
    vtkKivoScalarVolumeNode* scalarOutput = output->IsA("vtkKivoLabelMapVolumeNode")
                                              ? nullptr
                                              : vtkKivoScalarVolumeNode::SafeDownCast(output);
    filled = logic->CreateScalarVolumeFromVolume(scene, scalarOutput, input);
  }

  if (!filled)
  {
    // Nothing of the failed attempt stays behind, and the input keeps its place.
    if (replacement)
    {
      scene->RemoveNode(replacement);
    }
    qWarning() << Q_FUNC_INFO << " failed: the volumes logic could not convert"
               << (input->GetName() ? input->GetName() : "");
    return;
  }
  // With a chosen target nothing more happens: the input stays in the scene and stays the active
  // volume.
  if (replacement)
  {
    // Selected before the input is removed, so that the selector is not left without its current
    // node in between. The change signal also refreshes the panel, which then offers the opposite
    // conversion.
    d->ActiveVolumeNodeSelector->setCurrentNode(replacement);
    // The scene may hold the last reference to the input, so the raw pointer must not be used
    // after this.
    scene->RemoveNode(input);
  }
}

//-----------------------------------------------------------------------------
void qOrvexVolumesModuleWidget::colorLegendCollapsibleButtonCollapsed(bool state)
{
  Q_D(qOrvexVolumesModuleWidget);
  // Collapsing removes nothing: a legend made earlier stays with its volume.
  if (state)
  {
    return;
  }
  vtkKivoVolumeNode* volume = d->currentVolume();
  vtkKivoColorLegendDisplayNode* legend =
    volume ? vtkOrvexColorLogic::GetColorLegendDisplayNode(volume) : nullptr;
  if (volume && !legend)
  {
    // Without a module logic there is no application logic to pause the views through.
    vtkKivoAbstractLogic* moduleLogic = this->logic();
    vtkKivoApplicationLogic* applicationLogic =
      moduleLogic ? moduleLogic->GetKivoApplicationLogic() : nullptr;
    if (applicationLogic)
    {
      // The pause spans adding the legend and hiding it, so that no view draws it visible in
      // between. No return may be placed before ResumeRender(), or the views would stay paused.
      applicationLogic->PauseRender();
    }
    legend = vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(volume);
    if (legend)
    {
      legend->SetVisibility(false);
    }
    if (applicationLogic)
    {
      applicationLogic->ResumeRender();
    }
  }
  // Needed for a legend that already existed too: the volume is not observed, so one added since
  // the last selection change has not reached the editor yet.
  d->ColorLegendDisplayNodeWidget->setKivoColorLegendDisplayNode(legend);
}

//-----------------------------------------------------------------------------
bool qOrvexVolumesModuleWidget::setEditedNode(vtkKivoNode* node, QString role, QString context)
{
  Q_D(qOrvexVolumesModuleWidget);
  Q_UNUSED(role);
  Q_UNUSED(context);
  if (vtkKivoVolumeNode::SafeDownCast(node))
  {
    // Setting the selector is enough, as its change signal updates the rest of the panel.
    d->ActiveVolumeNodeSelector->setCurrentNode(node);
    return true;
  }
  if (auto* displayNode = vtkKivoVolumeDisplayNode::SafeDownCast(node))
  {
    if (auto* volume = vtkKivoVolumeNode::SafeDownCast(displayNode->GetDisplayableNode()))
    {
      d->ActiveVolumeNodeSelector->setCurrentNode(volume);
      return true;
    }
  }
  // A volume display node also ends here when its displayable node is missing or is not a volume.
  return false;
}

#include "moc_qOrvexVolumesModuleWidget.cpp"
