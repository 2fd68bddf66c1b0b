/*
 * Edits how a curve node is interpolated and constrained to a surface, and resamples its control
 * points. The curve type, cost function, surface model and weighting text share one slot, which
 * writes all four to the node in one modification. The controls take the node's values only in
 * updateWidgetFromKivo(), which blocks their signals meanwhile. Resampling works on the edited
 * curve itself or, if an output curve is chosen, on that curve after the source has been copied
 * into it.
 */
#include "qKivoMarkupsCurveSettingsWidget.h"

#include "ui_qKivoMarkupsCurveSettingsWidget.h"

#include "vtkKivoMarkupsCurveNode.h"
#include "vtkKivoModelNode.h"

#include <QSignalBlocker>
#include <QTimer>

#include <vtkNew.h>
#include <vtkObject.h>
#include <vtkPoints.h>
#include <vtkStringArray.h>

namespace
{
// setup() calls this for every type below CurveType_Last, so a type added to the node needs a case
// here; otherwise it is listed as "Unknown" with a warning.
QString getCurveTypeAsHumanReadableString(int curveType)
{
  switch (curveType)
  {
    case vtkKivoMarkupsCurveNode::CurveTypeLinear:
      return "Linear";
    case vtkKivoMarkupsCurveNode::CurveTypeCardinalSpline:
      return "Spline";
    case vtkKivoMarkupsCurveNode::CurveTypeKochanekSpline:
      return "Kochanek spline";
    case vtkKivoMarkupsCurveNode::CurveTypePolynomial:
      return "Polynomial";
    case vtkKivoMarkupsCurveNode::CurveTypeShortestDistanceOnSurface:
      return "Shortest distance on surface";
    default:
      vtkGenericWarningMacro("Unknown curve type: " << curveType);
      return "Unknown";
  }
}

QString getCostFunctionAsHumanReadableString(int costFunction)
{
  switch (costFunction)
  {
    case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeDistance:
      return "Distance";
    case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeAdditive:
      return "Additive";
    case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeMultiplicative:
      return "Multiplicative";
    case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeInverseSquared:
      return "Inverse squared";
    default:
      // An unnamed cost function gives an empty item and no warning, unlike an unknown curve type.
      return QString();
  }
}
} // namespace

//----------------------------------------------------------------------------
class qKivoMarkupsCurveSettingsWidgetPrivate : public Ui_qKivoMarkupsCurveSettingsWidget
{
public:
  explicit qKivoMarkupsCurveSettingsWidgetPrivate(qKivoMarkupsCurveSettingsWidget& object)
    : q_ptr(&object)
  {
  }
  void showCostFunction(int costFunction);

  qKivoMarkupsCurveSettingsWidget* const q_ptr;
  /// Folds quick typing in the weighting function field into one write.
  QTimer* WeightingFunctionTimer = nullptr;
};

// Frames the weighting field with labels so that the row reads as a formula. For the inverse
// squared cost and the text "x" it reads "distance / (x)^2".
void qKivoMarkupsCurveSettingsWidgetPrivate::showCostFunction(int costFunction)
{
  QString prefix = "distance";
  QString suffix;
  bool fieldVisible = true;
  switch (costFunction)
  {
    case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeDistance:
      // The plain distance cost uses no weighting, so the field is hidden and only the word
      // "distance" remains.
      fieldVisible = false;
      break;
    case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeAdditive:
      prefix = "distance + ";
      break;
    case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeMultiplicative:
      prefix = "distance * ";
      break;
    case vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeInverseSquared:
      prefix = "distance / (";
      suffix = ")^2";
      break;
    default:
      break;
  }
  this->scalarFunctionLineEdit->setVisible(fieldVisible);
  this->scalarFunctionPrefixLabel->setText(prefix);
  this->scalarFunctionSuffixLabel->setText(suffix);
}

//----------------------------------------------------------------------------
qKivoMarkupsCurveSettingsWidget::qKivoMarkupsCurveSettingsWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoMarkupsCurveSettingsWidgetPrivate(*this))
{
  this->setup();
}

qKivoMarkupsCurveSettingsWidget::~qKivoMarkupsCurveSettingsWidget() = default;

void qKivoMarkupsCurveSettingsWidget::setup()
{
  Q_D(qKivoMarkupsCurveSettingsWidget);
  d->setupUi(this);
  // The lists are filled before the signals are connected, because adding the first item already
  // changes the current index. Each item carries its constant as data, which is what gets read and
  // looked up later, so the position in the list does not matter.
  for (int type = vtkKivoMarkupsCurveNode::CurveTypeLinear;
       type < vtkKivoMarkupsCurveNode::CurveType_Last; ++type)
  {
    d->curveTypeComboBox->addItem(getCurveTypeAsHumanReadableString(type), type);
  }
  for (int cost = vtkKivoMarkupsCurveNode::SurfaceCostFunctionTypeDistance;
       cost < vtkKivoMarkupsCurveNode::SurfaceCostFunctionType_Last; ++cost)
  {
    d->costFunctionComboBox->addItem(getCostFunctionAsHumanReadableString(cost), cost);
  }
  // Parented to the widget, which deletes it.
  d->WeightingFunctionTimer = new QTimer(this);
  // Every edit restarts the 500 ms, and one timeout follows the last of them: edits at 0, 200 and
  // 400 ms give a single write at about 900 ms.
  d->WeightingFunctionTimer->setSingleShot(true);
  d->WeightingFunctionTimer->setInterval(500);

  using Widget = qKivoMarkupsCurveSettingsWidget;
  QObject::connect(d->curveTypeComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
                   &Widget::onCurveTypeParameterChanged);
  QObject::connect(d->costFunctionComboBox, QOverload<int>::of(&QComboBox::currentIndexChanged),
                   this, &Widget::onCurveTypeParameterChanged);
  QObject::connect(d->modelNodeSelector, SIGNAL(currentNodeChanged(vtkKivoNode*)), this,
                   SLOT(onCurveTypeParameterChanged()));
  // The text does not go to the node directly but only starts the timer, so half-typed expressions
  // are mostly kept from the node.
  QObject::connect(d->scalarFunctionLineEdit, &QLineEdit::textChanged, d->WeightingFunctionTimer,
                   QOverload<>::of(&QTimer::start));
  QObject::connect(d->WeightingFunctionTimer, &QTimer::timeout, this,
                   &Widget::onCurveTypeParameterChanged);
  QObject::connect(d->projectCurveMaxSearchRadiusSliderWidget, &ctkSliderWidget::valueChanged, this,
                   &Widget::onProjectCurveMaximumSearchRadiusChanged);
  QObject::connect(d->resampleCurveButton, &QPushButton::clicked, this,
                   &Widget::onApplyCurveResamplingPushButtonClicked);
  this->setEnabled(this->kivoMarkupsNode() != nullptr);
}

bool qKivoMarkupsCurveSettingsWidget::canManageKivoMarkupsNode(vtkKivoMarkupsNode* node) const
{
  return node &&
         (node->IsA("vtkKivoMarkupsCurveNode") || node->IsA("vtkKivoMarkupsClosedCurveNode"));
}

vtkKivoMarkupsCurveNode* qKivoMarkupsCurveSettingsWidget::curveNode() const
{
  vtkKivoMarkupsNode* node = this->kivoMarkupsNode();
  return node && node->IsA("vtkKivoMarkupsCurveNode") ? static_cast<vtkKivoMarkupsCurveNode*>(node)
                                                      : nullptr;
}

void qKivoMarkupsCurveSettingsWidget::setKivoMarkupsNode(vtkKivoMarkupsNode* node)
{
  // Any other node is stored as null, and the widget is then disabled below.
  this->setStoredKivoMarkupsNode(node && node->IsA("vtkKivoMarkupsCurveNode") ? node : nullptr);
  this->setEnabled(this->curveNode() != nullptr);
}

void qKivoMarkupsCurveSettingsWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoMarkupsCurveSettingsWidget);
  // The base keeps the scene for kivoScene(); the two selectors need it as well to list their
  // nodes.
  this->Superclass::setKivoScene(scene);
  d->modelNodeSelector->setKivoScene(scene);
  d->resampleCurveOutputNodeSelector->setKivoScene(scene);
}

void qKivoMarkupsCurveSettingsWidget::updateWidgetFromKivo()
{
  Q_D(qKivoMarkupsCurveSettingsWidget);
  vtkKivoMarkupsCurveNode* node = this->curveNode();
  if (!node)
  {
    return;
  }
  // The output lists curves of the edited node's exact class only.
  vtkKivoNode* output = d->resampleCurveOutputNodeSelector->currentNode();
  // The chosen output was read before the types change and is put back only if it suits the new
  // type. An open curve chosen earlier is dropped when a closed curve is edited.
  d->resampleCurveOutputNodeSelector->setNodeTypes(QStringList() << node->GetClassName());
  d->resampleCurveOutputNodeSelector->setCurrentNode(
    output && output->IsA(node->GetClassName()) ? output : nullptr);

  {
    // The blockers matter beyond saving work: the shared slot writes all four parameters, so a
    // signal sent here would overwrite the node with values that the later controls have not yet
    // refreshed.
    const QSignalBlocker blocker(d->curveTypeComboBox);
    // Looked up by constant; a type that is not listed gives -1, which leaves nothing selected.
    d->curveTypeComboBox->setCurrentIndex(d->curveTypeComboBox->findData(node->GetCurveType()));
  }
  {
    const QSignalBlocker blocker(d->modelNodeSelector);
    d->modelNodeSelector->setCurrentNode(node->GetSurfaceConstraintNode());
  }
  const int costFunction = node->GetSurfaceCostFunctionType();
  {
    const QSignalBlocker blocker(d->costFunctionComboBox);
    d->costFunctionComboBox->setCurrentIndex(d->costFunctionComboBox->findData(costFunction));
  }
  {
    const QSignalBlocker blocker(d->scalarFunctionLineEdit);
    // setText() moves the cursor to the end. Restoring it lets a user go on typing in the middle
    // of the text when a refresh arrives.
    const int cursor = d->scalarFunctionLineEdit->cursorPosition();
    d->scalarFunctionLineEdit->setText(
      QString::fromUtf8(node->GetSurfaceDistanceWeightingFunction()));
    d->scalarFunctionLineEdit->setCursorPosition(cursor);
  }
  {
    const QSignalBlocker blocker(d->projectCurveMaxSearchRadiusSliderWidget);
    // The slider works in percent and the node in fractions: 0.25 is shown as 25, and
    // onProjectCurveMaximumSearchRadiusChanged() multiplies by 0.01 to go back.
    d->projectCurveMaxSearchRadiusSliderWidget->setValue(
      node->GetSurfaceConstraintMaximumSearchRadiusTolerance() * 100.0);
  }
  d->showCostFunction(costFunction);
  // The surface settings apply only to the shortest-distance type, so their section is disabled
  // for the others.
  d->surfaceCurveCollapsibleButton->setEnabled(
    node->GetCurveType() == vtkKivoMarkupsCurveNode::CurveTypeShortestDistanceOnSurface);
}

void qKivoMarkupsCurveSettingsWidget::onCurveTypeParameterChanged()
{
  Q_D(qKivoMarkupsCurveSettingsWidget);
  vtkKivoMarkupsCurveNode* node = this->curveNode();
  if (!node)
  {
    return;
  }
  // Groups the four setters so that observers see one change and no half-updated mix. Passing the
  // returned value to EndModify() keeps an enclosing group intact.
  const int wasModifying = node->StartModify();
  node->SetCurveType(d->curveTypeComboBox->currentData().toInt());
  // With no model selected this passes null, which leaves the curve without a surface constraint.
  node->SetAndObserveSurfaceConstraintNode(
    vtkKivoModelNode::SafeDownCast(d->modelNodeSelector->currentNode()));
  node->SetSurfaceCostFunctionType(d->costFunctionComboBox->currentData().toInt());
  // The temporary byte array lives until the end of this statement, so the pointer is valid for
  // the duration of the call.
  node->SetSurfaceDistanceWeightingFunction(d->scalarFunctionLineEdit->text().toUtf8().constData());
  node->EndModify(wasModifying);
}

void qKivoMarkupsCurveSettingsWidget::onProjectCurveMaximumSearchRadiusChanged()
{
  Q_D(qKivoMarkupsCurveSettingsWidget);
  if (vtkKivoMarkupsCurveNode* node = this->curveNode())
  {
    node->SetSurfaceConstraintMaximumSearchRadiusTolerance(
      d->projectCurveMaxSearchRadiusSliderWidget->value() * 0.01);
  }
}

void qKivoMarkupsCurveSettingsWidget::onApplyCurveResamplingPushButtonClicked()
{
  Q_D(qKivoMarkupsCurveSettingsWidget);
  const double numberOfPoints = d->resampleCurveNumerOfOutputPointsSpinBox->value();
  // One point spans no interval: an open curve would have 1 - 1 = 0 segments, and the spacing
  // below divides by that count.
  if (numberOfPoints <= 1)
  {
    return;
  }
  vtkKivoMarkupsCurveNode* node = this->curveNode();
  if (!node)
  {
    return;
  }
  // A curve without length has no spacing to resample at.
  if (!(node->GetCurveLengthWorld(0, -1) > 0.0))
  {
    // The condition is written as a negated "greater than" so that a length that is not a number
    // is turned away along with zero.
    return;
  }
  const bool closed = node->IsA("vtkKivoMarkupsClosedCurveNode");
  vtkKivoNode* selected = d->resampleCurveOutputNodeSelector->currentNode();
  // Without a chosen output curve the edited curve is resampled in place and loses its original
  // control points.
  vtkKivoMarkupsCurveNode* target = selected && selected->IsA("vtkKivoMarkupsCurveNode")
                                      ? static_cast<vtkKivoMarkupsCurveNode*>(selected)
                                      : node;
  // The source is copied first because resampling works on a node's own points. The edited curve
  // is only read in this branch.
  if (target != node)
  {
    const int wasModifying = target->StartModify();
    vtkNew<vtkPoints> points;
    node->GetControlPointPositionsWorld(points);
    // Positions go in before labels, which are then assigned together with the same points.
    target->SetControlPointPositionsWorld(points, true);
    vtkNew<vtkStringArray> labels;
    node->GetControlPointLabels(labels);
    target->SetControlPointLabels(labels, points);
    // The interpolation and surface settings are copied too, since they determine the path between
    // the control points and with it the length that is divided below.
    target->SetCurveType(node->GetCurveType());
    target->SetNumberOfPointsPerInterpolatingSegment(
      node->GetNumberOfPointsPerInterpolatingSegment());
    target->SetAndObserveSurfaceConstraintNode(node->GetSurfaceConstraintNode());
    target->SetSurfaceCostFunctionType(node->GetSurfaceCostFunctionType());
    target->SetSurfaceDistanceWeightingFunction(node->GetSurfaceDistanceWeightingFunction());
    target->EndModify(wasModifying);
  }
  // A closed curve also has the stretch from the last point back to the first, so 10 points make
  // 10 segments there and 9 on an open curve.
  const int segments = static_cast<int>(closed ? numberOfPoints : numberOfPoints - 1);
  // Measured again on the target, as that is the curve being resampled and the copy may have just
  // changed it.
  const double length = target->GetCurveLengthWorld(0, -1);
  if (length > 0.0)
  {
    // The argument is a spacing and not a count: an open curve of length 90 with 10 points
    // requested is sampled every 90 / 9 = 10 units.
    target->ResampleCurveWorld(length / segments);
  }
}

#include "moc_qKivoMarkupsCurveSettingsWidget.cpp"
