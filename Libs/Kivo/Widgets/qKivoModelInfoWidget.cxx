/*
 * Measures the mesh of one observed model and fills a form with the results. Setting a node, its
 * ModifiedEvent, its deletion and a show event all lead to updateWidgetFromKivo(), which reads
 * node and mesh afresh and returns early while the widget is hidden. Area and volume come from a
 * small VTK pipeline kept in the private class: an optional outer-surface step, triangulation,
 * then the mass properties. The mesh is plugged in for one measurement and unplugged afterwards,
 * so the filters hold no input between refreshes.
 */
#include "qKivoModelInfoWidget.h"

#include "ui_qKivoModelInfoWidget.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkCommand.h>
#include <vtkGeometryFilter.h>
#include <vtkKivoModelNode.h>
#include <vtkKivoStorageNode.h>
#include <vtkMassProperties.h>
#include <vtkPointData.h>
#include <vtkPointSet.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTriangleFilter.h>
#include <vtkWeakPointer.h>

//----------------------------------------------------------------------------
class qKivoModelInfoWidgetPrivate : public Ui_qKivoModelInfoWidget
{
public:
  qKivoModelInfoWidgetPrivate()
  {
    this->GeometryFilter = vtkSmartPointer<vtkGeometryFilter>::New();
    this->TriangleFilter = vtkSmartPointer<vtkTriangleFilter>::New();
    // Lines have neither area nor volume.
    this->TriangleFilter->PassLinesOff();
    this->MassProperties = vtkSmartPointer<vtkMassProperties>::New();
    // This link is permanent; only what feeds the triangle filter changes from call to call, in
    // showAreaAndVolume().
    this->MassProperties->SetInputConnection(this->TriangleFilter->GetOutputPort());
  }

  /// Shows the area and volume of \a mesh: a surface is triangulated; a volumetric mesh has its
  /// outer surface extracted first, then triangulated, as the mass properties need triangles.
  void showAreaAndVolume(vtkPointSet* mesh, bool surface);
  /// Shows \a text in each of the five labels of the cell breakdown.
  void showCellBreakdown(const QString& verts, const QString& lines, const QString& polys,
                         const QString& strips, const QString& maxCellSize);

  vtkWeakPointer<vtkKivoModelNode> ModelNode;
  vtkSmartPointer<vtkTriangleFilter> TriangleFilter;
  vtkSmartPointer<vtkGeometryFilter> GeometryFilter;
  vtkSmartPointer<vtkMassProperties> MassProperties;
};

//----------------------------------------------------------------------------
void qKivoModelInfoWidgetPrivate::showAreaAndVolume(vtkPointSet* mesh, bool surface)
{
  // The flag may be true only for a vtkPolyData, because the triangle filter accepts no other
  // input type. A closed cube of side 1 made of 6 quads becomes 12 triangles and gives area 6 and
  // volume 1. The volume presumes a closed surface.
  if (surface)
  {
    this->TriangleFilter->SetInputData(mesh);
  }
  else
  {
    this->GeometryFilter->SetInputData(mesh);
    // Made again on each call, since the cleanup at the end removes this connection too.
    this->TriangleFilter->SetInputConnection(this->GeometryFilter->GetOutputPort());
  }
  this->TriangleFilter->Update();
  // An empty mesh, or one of lines alone, leaves no cells here. The mass properties report an
  // error on such input, so they are not run and both values become 0.
  const bool hasCells = this->TriangleFilter->GetOutput()->GetNumberOfCells() >= 1;
  if (hasCells)
  {
    this->MassProperties->Update();
  }
  this->SurfaceAreaDoubleSpinBox->setValue(hasCells ? this->MassProperties->GetSurfaceArea() : 0.);
  this->VolumeAreaDoubleSpinBox->setValue(hasCells ? this->MassProperties->GetVolume() : 0.);
  // Let go of the mesh: the filters are kept for the next refresh only.
  this->TriangleFilter->RemoveAllInputConnections(0);
  // After a surface this filter has no input and the call changes nothing.
  this->GeometryFilter->RemoveAllInputConnections(0);
}

//----------------------------------------------------------------------------
void qKivoModelInfoWidgetPrivate::showCellBreakdown(const QString& verts, const QString& lines,
                                                    const QString& polys, const QString& strips,
                                                    const QString& maxCellSize)
{
  this->NumberOfVertsValueLabel->setText(verts);
  this->NumberOfLinesValueLabel->setText(lines);
  this->NumberOfPolysValueLabel->setText(polys);
  this->NumberOfStripsValueLabel->setText(strips);
  this->MaxCellSizeValueLabel->setText(maxCellSize);
}

//----------------------------------------------------------------------------
qKivoModelInfoWidget::qKivoModelInfoWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoModelInfoWidgetPrivate)
{
  Q_D(qKivoModelInfoWidget);
  // Creates the child widgets, so it has to run before any of them is touched.
  d->setupUi(this);
  d->ExpandButton->setOrientation(Qt::Vertical);
  d->ExpandButton->setChecked(false);
  d->widget->setVisible(false);
  this->setEnabled(false);
}

//----------------------------------------------------------------------------
qKivoModelInfoWidget::~qKivoModelInfoWidget() = default;

//----------------------------------------------------------------------------
vtkKivoModelNode* qKivoModelInfoWidget::kivoModelNode() const
{
  Q_D(const qKivoModelInfoWidget);
  return d->ModelNode;
}

//----------------------------------------------------------------------------
void qKivoModelInfoWidget::setKivoModelNode(vtkKivoNode* node)
{
  this->setKivoModelNode(vtkKivoModelNode::SafeDownCast(node));
}

//----------------------------------------------------------------------------
void qKivoModelInfoWidget::setKivoModelNode(vtkKivoModelNode* modelNode)
{
  Q_D(qKivoModelInfoWidget);
  // Both reconnects need the former model in order to drop its observers, so they come before
  // d->ModelNode is overwritten.
  this->qvtkReconnect(d->ModelNode, modelNode, vtkCommand::ModifiedEvent,
                      SLOT(updateWidgetFromKivo()));
  this->qvtkReconnect(d->ModelNode, modelNode, vtkCommand::DeleteEvent, SLOT(onModelNodeDeleted()));
  d->ModelNode = modelNode;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoModelInfoWidget::onModelNodeDeleted()
{
  Q_D(qKivoModelInfoWidget);
  // Weak references let go only after the deletion observers ran.
  d->ModelNode = nullptr;
  this->updateWidgetFromKivo();
}

//----------------------------------------------------------------------------
void qKivoModelInfoWidget::updateWidgetFromKivo()
{
  Q_D(qKivoModelInfoWidget);
  // While hidden, the model is remembered but not measured, and the fields keep their former
  // contents until showEvent() calls again.
  if (!this->isVisible())
  {
    return;
  }
  vtkKivoModelNode* node = d->ModelNode;
  vtkPointSet* mesh = node ? node->GetMesh() : nullptr;
  if (mesh)
  {
    // Null for a mesh of any other type; this one result picks both the measuring path and the
    // texts below.
    vtkPolyData* surface = vtkPolyData::SafeDownCast(mesh);
    d->showAreaAndVolume(mesh, surface != nullptr);
    d->NumberOfPointsSpinBox->setValue(static_cast<int>(mesh->GetNumberOfPoints()));
    d->NumberOfCellsSpinBox->setValue(static_cast<int>(mesh->GetNumberOfCells()));
    // Counted in points per cell, not in area or volume: a mesh of triangles gives 3, one whose
    // largest cells are quads gives 4.
    const QString maxCellSize = QString::number(mesh->GetMaxCellSize());
    if (surface)
    {
      d->MeshTypeLineEdit->setText(tr("Surface Mesh (vtkPolyData)"));
      auto count = [](vtkCellArray* cells)
      { return QString::number(cells ? cells->GetNumberOfCells() : 0); };
      d->showCellBreakdown(count(surface->GetVerts()), count(surface->GetLines()),
                           count(surface->GetPolys()), count(surface->GetStrips()), maxCellSize);
    }
    else
    {
      d->MeshTypeLineEdit->setText(tr("Volumetric Mesh (vtkUnstructuredGrid)"));
      const QString zero = QStringLiteral("0");
      // Only vtkPolyData keeps separate vertex, line, polygon and strip arrays, so for other
      // meshes these four stay 0.
      d->showCellBreakdown(zero, zero, zero, zero, maxCellSize);
    }
    // This is the sum of the components of all arrays, not the number of arrays: 3-component
    // normals plus a 1-component scalar give 4.
    d->NumberOfPointsScalarsSpinBox->setValue(mesh->GetPointData()->GetNumberOfComponents());
    d->NumberOfCellsScalarsSpinBox->setValue(mesh->GetCellData()->GetNumberOfComponents());
  }
  else
  {
    // Reached without a model and also for a model that has no mesh.
    d->SurfaceAreaDoubleSpinBox->setValue(0.);
    d->VolumeAreaDoubleSpinBox->setValue(0.);
    d->NumberOfPointsSpinBox->setValue(0);
    d->NumberOfCellsSpinBox->setValue(0);
    const QString zero = QStringLiteral("0");
    d->showCellBreakdown(zero, zero, zero, zero, zero);
    d->NumberOfPointsScalarsSpinBox->setValue(0);
    d->NumberOfCellsScalarsSpinBox->setValue(0);
  }

  // Looked up independently of the mesh, so a model without a mesh still shows its file. Either
  // link may be null, which leaves the field empty.
  vtkKivoStorageNode* storageNode = node ? node->GetStorageNode() : nullptr;
  const char* fileName = storageNode ? storageNode->GetFileName() : nullptr;
  d->FileNameLineEdit->setText(fileName ? QString::fromUtf8(fileName) : QString());
  this->setEnabled(node != nullptr);
}

//----------------------------------------------------------------------------
void qKivoModelInfoWidget::showEvent(QShowEvent* event)
{
  this->Superclass::showEvent(event);
  // Qt marks the widget visible before it delivers the show event, so the visibility check lets
  // this call through.
  this->updateWidgetFromKivo();
}

#include "moc_qKivoModelInfoWidget.cpp"
