/*
 * Runs the panel that shows colour nodes and manages the legend of a displayable node. Two
 * selections drive it: the colour node goes to onKivoColorNodeChanged(), which switches between
 * table controls and the continuous plot, and the displayable node goes to
 * onDisplayableNodeChanged(), which observes it and refreshes the legend section. The two meet
 * when a legend button gives the current colour node to the display node.
 * updateColorLegendFromKivo() is the one place that looks up the legend and sets the buttons
 * accordingly.
 */
#include "qOrvexColorsModuleWidget.h"

#include "ui_qOrvexColorsModuleWidget.h"

#include "vtkKivoColorLegendDisplayNode.h"
#include "vtkKivoColorTableNode.h"
#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoFreeSurferProceduralColorNode.h"
#include "vtkKivoProceduralColorNode.h"
#include "vtkKivoScene.h"
#include "vtkOrvexColorLogic.h"

#include "ctkCollapsibleButton.h"
#include "ctkVTKScalarsToColorsView.h"

#include <QDebug>
#include <QIcon>
#include <QInputDialog>

#include <vtkLookupTable.h>
#include <vtkWeakPointer.h>

namespace
{
// Lives at namespace scope and is therefore shared by every panel in the process. While it is
// empty, copyCurrentColorNode() asks the user in a dialog.
std::function<QString(const QString&)> CopyNameAnswer;
} // namespace

//----------------------------------------------------------------------------
class qOrvexColorsModuleWidgetPrivate : public Ui_qOrvexColorsModuleWidget
{
  Q_DECLARE_PUBLIC(qOrvexColorsModuleWidget);

protected:
  qOrvexColorsModuleWidget* const q_ptr;

public:
  explicit qOrvexColorsModuleWidgetPrivate(qOrvexColorsModuleWidget& object)
    : q_ptr(&object)
  {
  }

  vtkOrvexColorLogic* colorLogic() const;
  /// The colour node of the combo box, or null.
  vtkKivoColorNode* currentColorNode() const
  {
    return vtkKivoColorNode::SafeDownCast(this->ColorTableComboBox->currentNode());
  }
  /// Selects the colour logic's default label-map colours when nothing is selected.
  void selectDefaultColorNode();
  // The range widget's valuesChanged signal is connected to setLookupTableRange(), so
  // onKivoColorNodeChanged() cuts that connection before it shows a table's range through this
  // method.
  void showRange(double min, double max) { this->LUTRangeWidget->setValues(min, max); }
  /// The display node of the chosen displayable node, or null.
  vtkKivoDisplayNode* displayNode() const
  {
    return this->DisplayableNode ? this->DisplayableNode->GetDisplayNode() : nullptr;
  }

  // Weak, so the panel does not keep the node alive and the pointer turns null when the node is
  // deleted. It also remembers which node is being observed, for the next qvtkReconnect().
  vtkWeakPointer<vtkKivoDisplayableNode> DisplayableNode;
  // A cached result: updateColorLegendFromKivo() is the one method that assigns it, and the create
  // and delete actions rely on it being current.
  vtkWeakPointer<vtkKivoColorLegendDisplayNode> ColorLegendNode;
};

vtkOrvexColorLogic* qOrvexColorsModuleWidgetPrivate::colorLogic() const
{
  Q_Q(const qOrvexColorsModuleWidget);
  // The logic is asked for on each call and not stored, so a null result now does not rule out a
  // valid one later.
  vtkKivoAbstractLogic* logic = q->logic();
  return logic && logic->IsA("vtkOrvexColorLogic") ? static_cast<vtkOrvexColorLogic*>(logic)
                                                   : nullptr;
}

void qOrvexColorsModuleWidgetPrivate::selectDefaultColorNode()
{
  Q_Q(qOrvexColorsModuleWidget);
  vtkOrvexColorLogic* logic = this->colorLogic();
  // Called from both setup() and setKivoScene(), because scene and logic are both needed and a
  // later call can make up for one that found either missing. A selection that already exists is
  // kept.
  if (!this->ColorTableComboBox || !q->kivoScene() || !logic ||
      this->ColorTableComboBox->currentNode())
  {
    return;
  }
  const char* id = logic->GetDefaultLabelMapColorNodeID();
  // A null id or an id unknown to the scene gives a null node, and the combo box then stays
  // without a selection.
  vtkKivoNode* node = id ? q->kivoScene()->GetNodeByID(id) : nullptr;
  this->ColorTableComboBox->setCurrentNode(vtkKivoColorNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
qOrvexColorsModuleWidget::qOrvexColorsModuleWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexColorsModuleWidgetPrivate(*this))
{
}

qOrvexColorsModuleWidget::~qOrvexColorsModuleWidget() = default;

void qOrvexColorsModuleWidget::setCopyNameAnswer(
  const std::function<QString(const QString&)>& answer)
{
  // Passing an empty function brings the name dialog back.
  CopyNameAnswer = answer;
}

void qOrvexColorsModuleWidget::setup()
{
  Q_D(qOrvexColorsModuleWidget);
  // Creates the controls, so it has to come before every line that configures or connects them.
  d->setupUi(this);
  d->CopyColorNodeButton->setIcon(QIcon(":Icons/OrvexCopyColor.png"));

  connect(d->ColorTableComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
          SLOT(onKivoColorNodeChanged(vtkKivoNode*)));
  // editingFinished comes from Enter or loss of focus and not from setValue(), so
  // onKivoColorNodeChanged() can show a count without writing it to the node.
  connect(d->NumberOfColorsSpinBox, &QSpinBox::editingFinished, this,
          &qOrvexColorsModuleWidget::updateNumberOfColors);
  // onKivoColorNodeChanged() removes and restores this connection using the same signal and slot
  // strings; change them together.
  connect(d->LUTRangeWidget, SIGNAL(valuesChanged(double, double)), this,
          SLOT(setLookupTableRange(double, double)));
  connect(d->CopyColorNodeButton, &QToolButton::clicked, this,
          &qOrvexColorsModuleWidget::copyCurrentColorNode);

  ctkVTKScalarsToColorsView* view = d->ContinuousScalarsToColorsWidget->view();
  // The first pair leaves the scalar axis practically unlimited, and the second keeps the other
  // axis between 0 and 1.
  double validBounds[4] = { -1e299, 1e299, 0.0, 1.0 };
  view->setValidBounds(validBounds);
  // The plot starts without a function; onKivoColorNodeChanged() supplies that of the selected
  // procedural node.
  view->addColorTransferFunction(nullptr, true);

  connect(d->DisplayableNodeComboBox, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
          SLOT(onDisplayableNodeChanged(vtkKivoNode*)));
  connect(d->CreateColorLegendButton, &QPushButton::clicked, this,
          &qOrvexColorsModuleWidget::createColorLegend);
  connect(d->DeleteColorLegendButton, &QPushButton::clicked, this,
          &qOrvexColorsModuleWidget::deleteColorLegend);
  connect(d->UseCurrentColorsButton, &QPushButton::clicked, this,
          &qOrvexColorsModuleWidget::useCurrentColorsForColorLegend);
  // Expanding the section shows again every control that collapsing it hid, the legend buttons
  // that do not apply included.
  connect(d->ColorLegendCollapsibleButton, &ctkCollapsibleButton::contentsCollapsed, this,
          [this](bool collapsed)
          {
            if (!collapsed)
            {
              this->updateColorLegendFromKivo();
            }
          });

  // The form is there now: name, title and icon of the panel.
  this->Superclass::setup();
  // Comes after the connections, so that selecting the default node reaches
  // onKivoColorNodeChanged() and fills the controls.
  d->selectDefaultColorNode();
  // Brings the legend buttons into a matching state from the start: with no displayable node
  // chosen, Create and Use are hidden and Delete is disabled.
  this->updateColorLegendFromKivo();
}

void qOrvexColorsModuleWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qOrvexColorsModuleWidget);
  // The base class has to take the scene first, because selectDefaultColorNode() reads it back
  // through kivoScene().
  this->Superclass::setKivoScene(scene);
  d->selectDefaultColorNode();
}

bool qOrvexColorsModuleWidget::setEditedNode(vtkKivoNode* node, QString role, QString context)
{
  Q_D(qOrvexColorsModuleWidget);
  Q_UNUSED(role);
  Q_UNUSED(context);
  // A node that is null or no colour node is refused with false, and the current selection stays
  // as it was.
  if (!vtkKivoColorNode::SafeDownCast(node) || !d->ColorTableComboBox)
  {
    return false;
  }
  d->ColorTableComboBox->setCurrentNode(node);
  return true;
}

void qOrvexColorsModuleWidget::setCurrentColorNode(vtkKivoNode* colorNode)
{
  Q_D(qOrvexColorsModuleWidget);
  if (d->ColorTableComboBox)
  {
    // Unlike setEditedNode(), this passes the node on without checking its type and reports
    // nothing back.
    d->ColorTableComboBox->setCurrentNode(colorNode);
  }
}

//----------------------------------------------------------------------------
void qOrvexColorsModuleWidget::onKivoColorNodeChanged(vtkKivoNode* newColorNode)
{
  Q_D(qOrvexColorsModuleWidget);
  auto* colorNode = vtkKivoColorNode::SafeDownCast(newColorNode);
  // With nothing selected the controls are reset and disabled, but the table frame or plot shown
  // last stays visible. The range reset cannot reach a table, since setLookupTableRange() looks up
  // the combo box's current node and finds none.
  if (!colorNode)
  {
    d->NumberOfColorsSpinBox->setEnabled(false);
    d->NumberOfColorsSpinBox->setValue(0);
    d->LUTRangeWidget->setEnabled(false);
    d->showRange(0.0, 0.0);
    d->CopyColorNodeButton->setEnabled(false);
    d->ContinuousScalarsToColorsWidget->setEnabled(false);
    return;
  }
  d->CopyColorNodeButton->setEnabled(true);
  auto* table = vtkKivoColorTableNode::SafeDownCast(colorNode);
  auto* procedural = vtkKivoProceduralColorNode::SafeDownCast(colorNode);
  // Nodes of any other type are shown with their editing controls disabled.
  const bool editable = colorNode->GetType() == vtkKivoColorNode::User;
  if (table && !procedural)
  {
    // This branch and the procedural one undo each other's show and hide calls, so a control added
    // to one page needs its counterpart in the other branch.
    d->ContinuousScalarsToColorsWidget->hide();
    d->ColorTableFrame->show();
    d->EditColorsCollapsibleButton->setText(tr("Discrete table"));
    d->NumberOfColorsSpinBox->setEnabled(editable);
    d->NumberOfColorsSpinBox->setValue(colorNode->GetNumberOfColors());
    d->LUTRangeWidget->setEnabled(editable);
    // Showing the table's range must not write it back.
    disconnect(d->LUTRangeWidget, SIGNAL(valuesChanged(double, double)), this,
               SLOT(setLookupTableRange(double, double)));
    if (vtkLookupTable* lookupTable = colorNode->GetLookupTable())
    {
      const double* range = lookupTable->GetRange();
      // The values are copied because GetRange() returns a pointer into the lookup table itself.
      const double r0 = range[0], r1 = range[1];
      // The slider reaches a tenth of the span beyond both ends: a table from 0 to 255 gives a pad
      // of 25.5 and limits of -25.5 and 280.5. A table from 5 to 5 has no span, so the fixed pad
      // gives -5 to 15 and leaves room to drag.
      double pad = 0.1 * (r1 - r0);
      if (pad == 0.0)
      {
        pad = 10.0;
      }
      // The limits are moved before the values are set, so that the new values fit even if they
      // lie outside the limits of the table shown before.
      d->LUTRangeWidget->setRange(r0 - pad, r1 + pad);
      d->showRange(r0, r1);
    }
    else
    {
      // Without a lookup table there is no range to edit, so the control is disabled even for an
      // editable node.
      d->LUTRangeWidget->setEnabled(false);
      d->showRange(0.0, 0.0);
    }
    // Reached with or without a lookup table, and exactly once per disconnect: a missing
    // connection would lose user edits, and a doubled one would run the slot twice per change.
    connect(d->LUTRangeWidget, SIGNAL(valuesChanged(double, double)), this,
            SLOT(setLookupTableRange(double, double)));
  }
  else if (procedural && !table)
  {
    d->NumberOfColorsSpinBox->setEnabled(false);
    d->NumberOfColorsSpinBox->setValue(0);
    d->LUTRangeWidget->setEnabled(false);
    d->showRange(0.0, 0.0);
    d->ColorTableFrame->hide();
    d->ContinuousScalarsToColorsWidget->show();
    d->EditColorsCollapsibleButton->setText(tr("Continuous scale"));
    // The function comes from the node, and the editable flag goes along with it so that the plot
    // follows the same rule as the table controls.
    d->ContinuousScalarsToColorsWidget->view()->setColorTransferFunctionToPlots(
      procedural->GetColorTransferFunction(), editable);
    d->ContinuousScalarsToColorsWidget->setEnabled(editable);
  }
  else
  {
    d->showRange(0.0, 0.0);
  }
}

void qOrvexColorsModuleWidget::updateNumberOfColors()
{
  Q_D(qOrvexColorsModuleWidget);
  // The box is enabled only for editable tables, so this test also keeps a call of the slot from
  // resizing a read-only one.
  if (!d->NumberOfColorsSpinBox->isEnabled())
  {
    return;
  }
  if (auto* table = vtkKivoColorTableNode::SafeDownCast(d->ColorTableComboBox->currentNode()))
  {
    table->SetNumberOfColors(d->NumberOfColorsSpinBox->value());
  }
  else
  {
    qWarning() << "updateNumberOfColors: please select a discrete color table node to adjust "
                  "the number of colors";
  }
}

void qOrvexColorsModuleWidget::setLookupTableRange(double min, double max)
{
  Q_D(qOrvexColorsModuleWidget);
  vtkKivoColorNode* colorNode = d->currentColorNode();
  // Acts on the node selected at the time of the call and writes to its lookup table directly; a
  // node without a table is passed over.
  if (colorNode && colorNode->GetLookupTable())
  {
    colorNode->GetLookupTable()->SetRange(min, max);
  }
}

void qOrvexColorsModuleWidget::copyCurrentColorNode()
{
  Q_D(qOrvexColorsModuleWidget);
  vtkKivoColorNode* colorNode = d->currentColorNode();
  if (!colorNode)
  {
    return;
  }
  // A node named "Grey" is proposed as "GreyCopy"; a node without a name gives just "Copy".
  const QString proposed = QString::fromUtf8(colorNode->GetName()) + "Copy";
  QString name;
  // A stored answer replaces the modal dialog, so copying can run without a user.
  if (CopyNameAnswer)
  {
    name = CopyNameAnswer(proposed);
  }
  else
  {
    name = QInputDialog::getText(this, tr("Color node name"),
                                 tr("Please select a new name for the color node copy"),
                                 QLineEdit::Normal, proposed);
  }
  // Cancelling the dialog returns an empty string as well, so a cancel and an empty name both end
  // here without a copy or a warning.
  if (name.isEmpty())
  {
    return;
  }

  vtkOrvexColorLogic* logic = d->colorLogic();
  // Kept in a named variable so that the pointer from constData() stays valid during the copy
  // calls below.
  const QByteArray nameUtf8 = name.toUtf8();
  vtkKivoColorNode* copy = nullptr;
  // The FreeSurfer class is tested before the general procedural one, so a node that casts to both
  // goes through CopyNode(). Without a logic the copy stays null and ends in the failure warning
  // below.
  if (vtkKivoColorTableNode::SafeDownCast(colorNode) ||
      vtkKivoFreeSurferProceduralColorNode::SafeDownCast(colorNode))
  {
    copy = logic ? logic->CopyNode(colorNode, nameUtf8.constData()) : nullptr;
  }
  else if (vtkKivoProceduralColorNode::SafeDownCast(colorNode))
  {
    copy = logic ? logic->CopyProceduralNode(colorNode, nameUtf8.constData()) : nullptr;
  }
  else
  {
    qWarning() << "CopyCurrentColorNode: current node not of a color node type "
               << "that can be copied. It's a " << colorNode->GetClassName()
               << ", not a procedural or color table node";
    return;
  }
  vtkKivoScene* scene = this->kivoScene();
  // The checks run from left to right, so AddNode() is reached only with both a copy and a scene.
  // The copy carries a reference that this method must release exactly once, here on failure or
  // below on success.
  if (!copy || !scene || !scene->AddNode(copy))
  {
    qWarning() << "CopyCurrentColorNode: failed to add new node to scene";
    if (copy)
    {
      copy->Delete();
    }
    return;
  }
  // The scene holds the copy now.
  const QString id = QString::fromUtf8(copy->GetID() ? copy->GetID() : "");
  // The id was read before this call because the pointer should not be used once the reference is
  // given up.
  copy->Delete();
  if (!id.isEmpty())
  {
    // Selecting the copy goes through onKivoColorNodeChanged(), so the panel switches to it.
    d->ColorTableComboBox->setCurrentNodeID(id);
  }
}

//----------------------------------------------------------------------------
void qOrvexColorsModuleWidget::onDisplayableNodeChanged(vtkKivoNode* node)
{
  Q_D(qOrvexColorsModuleWidget);
  auto* displayableNode = vtkKivoDisplayableNode::SafeDownCast(node);
  // Moves the observation from the previous node to the new one, either of which may be null.
  // DisplayableNode must still hold the previous node here, which is why it is assigned
  // afterwards.
  this->qvtkReconnect(d->DisplayableNode, displayableNode,
                      vtkKivoDisplayableNode::DisplayModifiedEvent,
                      SLOT(updateColorLegendFromKivo()));
  d->DisplayableNode = displayableNode;
  // Choosing another node does not itself raise the observed event, so the refresh is called
  // directly.
  this->updateColorLegendFromKivo();
}

void qOrvexColorsModuleWidget::updateColorLegendFromKivo()
{
  Q_D(qOrvexColorsModuleWidget);
  if (!d->CreateColorLegendButton)
  {
    return;
  }
  const bool hasDisplay = d->displayNode() != nullptr;
  // Looked up afresh on every refresh, so a legend added or removed by other code is noticed as
  // well.
  d->ColorLegendNode = d->DisplayableNode
                         ? vtkOrvexColorLogic::GetColorLegendDisplayNode(d->DisplayableNode.Get())
                         : nullptr;
  const bool hasLegend = d->ColorLegendNode != nullptr;
  // A display node without legend shows Create and hides Use; once a legend exists the two swap.
  // Delete stays visible and depends on the legend alone.
  d->CreateColorLegendButton->setVisible(hasDisplay && !hasLegend);
  d->UseCurrentColorsButton->setVisible(hasDisplay && hasLegend);
  d->DeleteColorLegendButton->setEnabled(hasLegend);
  d->ColorLegendDisplayNodeWidget->setKivoColorLegendDisplayNode(d->ColorLegendNode.Get());
}

void qOrvexColorsModuleWidget::createColorLegend()
{
  Q_D(qOrvexColorsModuleWidget);
  vtkKivoDisplayNode* displayNode = d->displayNode();
  // An existing legend stops the method, so a second click cannot add another one.
  if (!d->DisplayableNode || !d->colorLogic() || d->ColorLegendNode || !displayNode)
  {
    return;
  }
  vtkKivoColorNode* colorNode = d->currentColorNode();
  // Colours the display node already has are kept; the combo box's node only fills a gap. This
  // comes before the legend is added, so that the display node has its colours by then. With no
  // colour node selected the legend is still attempted.
  if (!displayNode->GetColorNode() && colorNode)
  {
    displayNode->SetAndObserveColorNodeID(colorNode->GetID());
  }
  // The displayable node's display-modified event shows the new legend.
  if (!vtkOrvexColorLogic::AddDefaultColorLegendDisplayNode(d->DisplayableNode.Get()))
  {
    qWarning() << "createColorLegend: failed to add display node to scene";
  }
}

void qOrvexColorsModuleWidget::useCurrentColorsForColorLegend()
{
  Q_D(qOrvexColorsModuleWidget);
  vtkKivoColorNode* colorNode = d->currentColorNode();
  vtkKivoDisplayNode* displayNode = d->displayNode();
  if (colorNode && displayNode)
  {
    // Replaces the colour node of the display node itself, so the displayed object is recoloured
    // and not just its legend. Unlike createColorLegend(), this overrides colours that were
    // already set.
    displayNode->SetAndObserveColorNodeID(colorNode->GetID());
  }
}

void qOrvexColorsModuleWidget::deleteColorLegend()
{
  Q_D(qOrvexColorsModuleWidget);
  // The legend may have left its scene since the last refresh, in which case there is nothing to
  // remove.
  if (d->ColorLegendNode && d->ColorLegendNode->GetScene())
  {
    // ColorLegendNode is not reset here; it changes at the next refresh, or turns null by itself
    // when the node is deleted.
    d->ColorLegendNode->GetScene()->RemoveNode(d->ColorLegendNode);
  }
}
