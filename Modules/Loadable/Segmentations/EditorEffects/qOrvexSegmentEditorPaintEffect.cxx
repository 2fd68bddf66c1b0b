/*
 * Paints or erases with a round brush in slice and 3D views. Mouse events become world points in
 * strokePoints; paintApply stamps them into the modifier labelmap, or sets single voxels in pixel
 * mode, and passes the labelmap with the touched extent to the base effect. One brush model feeds
 * the cursor of each view, the preview of a running stroke and the voxel stencil, so
 * updateBrushModel has to run before these can show or stamp a brush. Settings live in parameters,
 * which the options panel shows and writes back.
 */
#include "qOrvexSegmentEditorPaintEffect.h"
#include "qOrvexSegmentEditorPaintEffect_p.h"

#include "qOrvexApplication.h"
#include "qOrvexLayoutManager.h"

#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoSpinBox.h"
#include "qKivoThreeDWidget.h"

#include "ctkDoubleSlider.h"

#include "vtkKivoSegmentEditorNode.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSegmentationsDisplayableManager2D.h"
#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkOrientedImageData.h"
#include "vtkOrientedImageDataResample.h"

#include <vtkActor.h>
#include <vtkActor2D.h>
#include <vtkCamera.h>
#include <vtkCellPicker.h>
#include <vtkCommand.h>
#include <vtkCutter.h>
#include <vtkCylinderSource.h>
#include <vtkGlyph3D.h>
#include <vtkImageChangeInformation.h>
#include <vtkImageData.h>
#include <vtkImageStencilToImage.h>
#include <vtkMath.h>
#include <vtkMatrix4x4.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkPolyDataMapper.h>
#include <vtkPolyDataMapper2D.h>
#include <vtkPolyDataNormals.h>
#include <vtkPolyDataToImageStencil.h>
#include <vtkProperty.h>
#include <vtkProperty2D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderWindowInteractor.h>
#include <vtkRenderer.h>
#include <vtkSphereSource.h>
#include <vtkStringArray.h>
#include <vtkTransform.h>
#include <vtkTransformPolyDataFilter.h>

#include <QCheckBox>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace
{
// Dynamic property in which each quick-set button carries its diameter, so that one slot can serve
// them all.
const char* const QuickDiameterProperty = "BrushDiameter";

// Column 3 of the first three rows is the translation. Without it the matrix still rotates and
// scales but leaves the origin in place, so a brush centred there is turned without being moved.
void setTranslationToZero(vtkMatrix4x4* matrix)
{
  for (int row = 0; row < 3; ++row)
  {
    matrix->SetElement(row, 3, 0.0);
  }
}

/// World to the segmentation's parent transform; identity without one.
void worldToSegmentationMatrix(vtkKivoSegmentationNode* segmentationNode, vtkMatrix4x4* matrix)
{
  matrix->Identity();
  vtkKivoTransformNode* parent =
    segmentationNode ? segmentationNode->GetParentTransformNode() : nullptr;
  if (parent)
  {
    vtkKivoTransformNode::GetMatrixTransformBetweenNodes(nullptr, parent, matrix);
  }
}
/// 0 when the window does not know its screen.
int screenHeightOf(vtkRenderWindow* window)
{
  const int* size = window->GetScreenSize();
  return size ? size[1] : 0;
}

// A minimum above the maximum marks an extent as empty. Starting from 0 to 0 instead would pull
// voxel 0 into the result: a stamp covering 40 to 44 would be reported as 0 to 44.
const int EmptyExtent[6] = { 0, -1, 0, -1, 0, -1 };

/// Grows \a extent to hold \a added; an empty \a extent becomes \a added.
void uniteExtent(int* extent, const int* added)
{
  // One inverted axis is enough to make the whole extent empty.
  if (extent[1] < extent[0] || extent[3] < extent[2] || extent[5] < extent[4])
  {
    std::copy(added, added + 6, extent);
    return;
  }
  // The result is the smallest box around both: 3 to 7 united with 12 to 15 gives 3 to 15, the gap
  // included.
  for (int axis = 0; axis < 3; ++axis)
  {
    extent[2 * axis] = std::min(extent[2 * axis], added[2 * axis]);
    extent[2 * axis + 1] = std::max(extent[2 * axis + 1], added[2 * axis + 1]);
  }
}
} // namespace

//-----------------------------------------------------------------------------
BrushPipeline::BrushPipeline()
  : worldToSliceTransform(vtkSmartPointer<vtkTransform>::New())
  , slicePlane(vtkSmartPointer<vtkPlane>::New())
{
}

//-----------------------------------------------------------------------------
BrushPipeline::~BrushPipeline() = default;

//-----------------------------------------------------------------------------
BrushPipeline2D::BrushPipeline2D()
{
  // The cutter intersects the world-space brush with the slice plane, the transform takes the
  // outline into view pixels and the mapper draws it. The plane and the transform are wired in
  // once and filled in later by updateBrush; changing them is enough to make the filters run
  // again.
  this->brushCutter = vtkSmartPointer<vtkCutter>::New();
  this->brushCutter->SetCutFunction(this->slicePlane);
  // With cut scalars the mapper would colour the outline by them instead of using the actor's own
  // colour.
  this->brushCutter->SetGenerateCutScalars(0);
  this->brushWorldToSlice = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  this->brushWorldToSlice->SetTransform(this->worldToSliceTransform);
  this->brushWorldToSlice->SetInputConnection(this->brushCutter->GetOutputPort());
  this->brushMapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
  this->brushMapper->SetInputConnection(this->brushWorldToSlice->GetOutputPort());
  this->brushActor = vtkSmartPointer<vtkActor2D>::New();
  this->brushActor->SetMapper(this->brushMapper);
  this->brushActor->GetProperty()->SetColor(1.0, 1.0, 0.2);
  // Hidden until updateBrush finds both a brush model and a view with the mouse in it.
  this->brushActor->VisibilityOff();

  // The same chain for the stroke so far: its input is the brush repeated at each stroke point,
  // cut by the same plane.
  this->feedbackCutter = vtkSmartPointer<vtkCutter>::New();
  this->feedbackCutter->SetCutFunction(this->slicePlane);
  this->feedbackCutter->SetGenerateCutScalars(0);
  this->feedbackWorldToSlice = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  this->feedbackWorldToSlice->SetTransform(this->worldToSliceTransform);
  this->feedbackWorldToSlice->SetInputConnection(this->feedbackCutter->GetOutputPort());
  this->feedbackMapper = vtkSmartPointer<vtkPolyDataMapper2D>::New();
  this->feedbackMapper->SetInputConnection(this->feedbackWorldToSlice->GetOutputPort());
  this->feedbackActor = vtkSmartPointer<vtkActor2D>::New();
  this->feedbackActor->SetMapper(this->feedbackMapper);
  this->feedbackActor->GetProperty()->SetColor(0.7, 0.7, 0.0);
  this->feedbackActor->GetProperty()->SetOpacity(0.5);
  this->feedbackActor->VisibilityOff();
}

//-----------------------------------------------------------------------------
BrushPipeline2D::~BrushPipeline2D() = default;

//-----------------------------------------------------------------------------
void BrushPipeline2D::SetBrushVisibility(bool visibility)
{
  this->brushActor->SetVisibility(visibility);
}

//-----------------------------------------------------------------------------
bool BrushPipeline2D::GetBrushVisibility()
{
  return this->brushActor->GetVisibility() != 0;
}

//-----------------------------------------------------------------------------
void BrushPipeline2D::SetFeedbackVisibility(bool visibility)
{
  this->feedbackActor->SetVisibility(visibility);
}

//-----------------------------------------------------------------------------
BrushPipeline3D::BrushPipeline3D()
{
  // No cutting here: the 3D view draws the model itself, which already arrives in world
  // coordinates.
  this->brushMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  this->brushActor = vtkSmartPointer<vtkActor>::New();
  this->brushActor->SetMapper(this->brushMapper);
  this->brushActor->VisibilityOff();
  // brushPositionInWorld picks the surface under the mouse. A pickable brush lies exactly there
  // and would be hit itself, so the brush would creep towards the camera with each move.
  this->brushActor->PickableOff();

  this->feedbackMapper = vtkSmartPointer<vtkPolyDataMapper>::New();
  this->feedbackActor = vtkSmartPointer<vtkActor>::New();
  this->feedbackActor->SetMapper(this->feedbackMapper);
  this->feedbackActor->GetProperty()->SetColor(0.7, 0.7, 0.0);
  this->feedbackActor->GetProperty()->SetOpacity(1.0);
  this->feedbackActor->VisibilityOff();
  // Likewise for the preview, or the next point of a stroke would land on the stamps already
  // shown.
  this->feedbackActor->PickableOff();
}

//-----------------------------------------------------------------------------
BrushPipeline3D::~BrushPipeline3D() = default;

//-----------------------------------------------------------------------------
void BrushPipeline3D::SetBrushVisibility(bool visibility)
{
  this->brushActor->SetVisibility(visibility);
}

//-----------------------------------------------------------------------------
bool BrushPipeline3D::GetBrushVisibility()
{
  return this->brushActor->GetVisibility() != 0;
}

//-----------------------------------------------------------------------------
void BrushPipeline3D::SetFeedbackVisibility(bool visibility)
{
  this->feedbackActor->SetVisibility(visibility);
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorPaintEffectPrivate::qOrvexSegmentEditorPaintEffectPrivate(
  qOrvexSegmentEditorPaintEffect& object)
  : q_ptr(&object)
{
  this->PaintIcon = QIcon(":Icons/Paint.png");

  this->cylinderSource = vtkSmartPointer<vtkCylinderSource>::New();
  this->sphereSource = vtkSmartPointer<vtkSphereSource>::New();
  this->brushOrientation = vtkSmartPointer<vtkTransform>::New();
  // Gets its input in updateBrushModel, which connects either the cylinder or the sphere. Until
  // then it has no connection, and updateBrush and paintBrushes test for exactly that.
  this->brushOrienter = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  this->brushOrienter->SetTransform(this->brushOrientation);
  this->brushNormals = vtkSmartPointer<vtkPolyDataNormals>::New();
  // Automatic orientation relies on closed surfaces, which both the capped cylinder and the sphere
  // are.
  this->brushNormals->AutoOrientNormalsOn();
  this->brushNormals->SetInputConnection(this->brushOrienter->GetOutputPort());
  // Three branches leave the oriented brush, which is still centred on the origin: this one moves
  // it to the mouse for display, brushToLabelmapIjk turns it into voxel axes for rasterising, and
  // strokeGlyphs repeats it along the stroke.
  this->brushPlacement = vtkSmartPointer<vtkTransform>::New();
  this->brushPlacer = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  this->brushPlacer->SetTransform(this->brushPlacement);
  this->brushPlacer->SetInputConnection(this->brushNormals->GetOutputPort());
  this->labelmapIjkOrientation = vtkSmartPointer<vtkTransform>::New();
  this->brushToLabelmapIjk = vtkSmartPointer<vtkTransformPolyDataFilter>::New();
  this->brushToLabelmapIjk->SetTransform(this->labelmapIjkOrientation);
  this->brushToLabelmapIjk->SetInputConnection(this->brushNormals->GetOutputPort());
  this->brushStencilMaker = vtkSmartPointer<vtkPolyDataToImageStencil>::New();
  // Past brushToLabelmapIjk one unit is one voxel, so the stencil grid has unit spacing. A sphere
  // 6 mm wide on 0.5 mm voxels arrives here 12 units wide.
  this->brushStencilMaker->SetOutputSpacing(1.0, 1.0, 1.0);
  this->brushStencilMaker->SetInputConnection(this->brushToLabelmapIjk->GetOutputPort());

  this->strokePoints = vtkSmartPointer<vtkPoints>::New();
  this->strokePolyData = vtkSmartPointer<vtkPolyData>::New();
  this->strokePolyData->SetPoints(this->strokePoints);
  // Puts a copy of the brush at each point of strokePoints, so the preview follows from the points
  // alone.
  this->strokeGlyphs = vtkSmartPointer<vtkGlyph3D>::New();
  this->strokeGlyphs->SetInputData(this->strokePolyData);
  this->strokeGlyphs->SetSourceConnection(0, this->brushNormals->GetOutputPort());
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorPaintEffectPrivate::~qOrvexSegmentEditorPaintEffectPrivate()
{
  // The map holds raw pointers and owns the pipelines, so they have to be deleted here.
  this->clearBrushPipelines();
}

//-----------------------------------------------------------------------------
BrushPipeline* qOrvexSegmentEditorPaintEffectPrivate::brushForWidget(qKivoWidget* viewWidget)
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Makes a view's pipeline on first request and keeps it until updateBrushes finds the view
  // unused or clearBrushPipelines runs. A widget that is neither a slice nor a 3D view gets null.
  if (BrushPipeline* existing = this->pipelines.value(viewWidget, nullptr))
  {
    return existing;
  }
  if (qobject_cast<qKivoSliceWidget*>(viewWidget))
  {
    auto* pipeline = new BrushPipeline2D;
    pipeline->brushCutter->SetInputConnection(this->brushPlacer->GetOutputPort());
    pipeline->feedbackCutter->SetInputConnection(this->strokeGlyphs->GetOutputPort());
    // Sets the plane, the transform and the visibility before the actors enter the view, so that
    // no render cuts the brush with a default plane.
    this->updateBrush(viewWidget, pipeline);
    q->addActor2D(viewWidget, pipeline->feedbackActor);
    q->addActor2D(viewWidget, pipeline->brushActor);
    this->pipelines.insert(viewWidget, pipeline);
    return pipeline;
  }
  if (qobject_cast<qKivoThreeDWidget*>(viewWidget))
  {
    auto* pipeline = new BrushPipeline3D;
    pipeline->brushMapper->SetInputConnection(this->brushPlacer->GetOutputPort());
    pipeline->feedbackMapper->SetInputConnection(this->strokeGlyphs->GetOutputPort());
    this->updateBrush(viewWidget, pipeline);
    q->addActor3D(viewWidget, pipeline->brushActor);
    q->addActor3D(viewWidget, pipeline->feedbackActor);
    this->pipelines.insert(viewWidget, pipeline);
    return pipeline;
  }
  return nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::updateBrush(qKivoWidget* viewWidget,
                                                        BrushPipeline* pipeline)
{
  // Sets one view's brush visibility and slice geometry. The shape and position are not handled
  // here: they reach the pipeline through the shared filters, which updateBrushModel changes.
  Q_Q(qOrvexSegmentEditorPaintEffect);
  if (!pipeline)
  {
    return;
  }
  // Without a connected model there is nothing to draw, and pixel mode ignores the round brush.
  // The slice geometry keeps its earlier values on this path, and the stroke preview is not
  // touched.
  if (this->brushOrienter->GetNumberOfInputConnections(0) == 0 ||
      q->integerParameter("BrushPixelMode") != 0)
  {
    pipeline->SetBrushVisibility(false);
    return;
  }
  // While the mouse is in one view the brush is shown in the others too, where it marks the same
  // world position. With the mouse in none of them activeViewWidget is null and the brush is
  // hidden.
  pipeline->SetBrushVisibility(!this->activeViewWidget.isNull());

  auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget);
  vtkKivoSliceNode* sliceNode =
    sliceWidget && sliceWidget->sliceLogic() ? sliceWidget->sliceLogic()->GetSliceNode() : nullptr;
  if (sliceNode)
  {
    // Column 2 of this matrix points out of the slice and column 3 is the world position of pixel
    // (0, 0), which lies on it; together they define the plane. The normal need not have unit
    // length, because the cut is where the plane function is zero.
    vtkMatrix4x4* xyToRas = sliceNode->GetXYToRAS();
    pipeline->slicePlane->SetNormal(xyToRas->GetElement(0, 2), xyToRas->GetElement(1, 2),
                                    xyToRas->GetElement(2, 2));
    pipeline->slicePlane->SetOrigin(xyToRas->GetElement(0, 3), xyToRas->GetElement(1, 3),
                                    xyToRas->GetElement(2, 3));
    // The inverse takes the world-space outline to the view's XY pixels, the coordinates in which
    // the 2D mapper draws.
    vtkNew<vtkMatrix4x4> rasToXy;
    vtkMatrix4x4::Invert(xyToRas, rasToXy);
    // Concatenate multiplies onto what the transform holds, so without this reset the matrices of
    // earlier updates would pile up.
    pipeline->worldToSliceTransform->Identity();
    pipeline->worldToSliceTransform->Concatenate(rasToXy);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::updateBrushModel(qKivoWidget* viewWidget,
                                                             double* brushPosition_World)
{
  // Rebuilds the shared brush around the origin and then places it. A null position keeps the last
  // placement and changes size and orientation alone. A null view is accepted as well: the casts
  // give null and the result is a sphere without slice orientation.
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Has to come first: with a relative diameter it may rewrite BrushAbsoluteDiameter, which the
  // next line reads.
  this->updateAbsoluteBrushDiameter();
  const double radius = 0.5 * q->doubleParameter("BrushAbsoluteDiameter");

  auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget);
  // The flat brush belongs to a slice view. In a 3D view, which has no slice plane to lie in, the
  // sphere is used whatever BrushSphere says.
  if (sliceWidget && q->integerParameter("BrushSphere") == 0)
  {
    this->cylinderSource->SetRadius(radius);
    this->cylinderSource->SetResolution(32);
    // The disc is as thick as the slice spacing, half of it on each side of the plane, so it
    // covers the shown slice and not a stack of them.
    this->cylinderSource->SetHeight(qOrvexSegmentEditorAbstractEffect::sliceSpacing(sliceWidget));
    this->brushOrienter->SetInputConnection(this->cylinderSource->GetOutputPort());
  }
  else
  {
    this->sphereSource->SetRadius(radius);
    this->sphereSource->SetThetaResolution(32);
    this->sphereSource->SetPhiResolution(32);
    this->brushOrienter->SetInputConnection(this->sphereSource->GetOutputPort());
  }

  // Stays the identity when there is no slice node, as in a 3D view.
  vtkNew<vtkMatrix4x4> orientation;
  vtkKivoSliceNode* sliceNode =
    sliceWidget && sliceWidget->sliceLogic() ? sliceWidget->sliceLogic()->GetSliceNode() : nullptr;
  if (sliceNode)
  {
    orientation->DeepCopy(sliceNode->GetSliceToRAS());
    // The position is added later by brushPlacement or by the glyphs, and the stencil needs the
    // brush centred on the origin.
    setTranslationToZero(orientation);
  }
  // The transform applies its steps to a point in the reverse order of these calls: the quarter
  // turn comes first and the slice orientation second.
  this->brushOrientation->Identity();
  this->brushOrientation->Concatenate(orientation);
  // The cylinder's axis is Y; turned onto Z the disc lies in the slice plane.
  this->brushOrientation->RotateX(90.0);

  if (brushPosition_World)
  {
    this->brushPlacement->Identity();
    this->brushPlacement->Translate(brushPosition_World);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::updateBrushStencil(qKivoWidget* viewWidget)
{
  // Prepares the voxel mask of the brush, centred on voxel (0, 0, 0), by setting the orientation
  // and extent of the stencil filter; the caller runs that filter. The early returns leave the
  // values of the previous call in place.
  Q_Q(qOrvexSegmentEditorPaintEffect);
  Q_UNUSED(viewWidget);
  vtkKivoSegmentEditorNode* parameterSetNode = q->parameterSetNode();
  if (!parameterSetNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Invalid segment editor parameter set node!";
    return;
  }
  vtkKivoSegmentationNode* segmentationNode = parameterSetNode->GetSegmentationNode();
  if (!segmentationNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid segmentationNode";
    return;
  }
  vtkOrientedImageData* modifierLabelmap = q->modifierLabelmap();
  if (!modifierLabelmap)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid modifierLabelmap";
    return;
  }

  // Both matrices lose their translation because the brush is rasterised once around the origin
  // and paintBrushes shifts the result to each point. What remains turns world directions into
  // voxel axes and millimetres into voxels.
  vtkNew<vtkMatrix4x4> worldToImage;
  modifierLabelmap->GetWorldToImageMatrix(worldToImage);
  setTranslationToZero(worldToImage);
  vtkNew<vtkMatrix4x4> worldToSegmentation;
  worldToSegmentationMatrix(segmentationNode, worldToSegmentation);
  setTranslationToZero(worldToSegmentation);
  // Read from the last call to the first: world to the segmentation's frame, then that frame to
  // voxel indices.
  this->labelmapIjkOrientation->Identity();
  this->labelmapIjkOrientation->Concatenate(worldToImage);
  this->labelmapIjkOrientation->Concatenate(worldToSegmentation);

  // The bounds are read from the output directly, which does not run the filter, so it has to be
  // brought up to date first.
  this->brushToLabelmapIjk->Update();
  double bounds[6] = { 0, 0, 0, 0, 0, 0 };
  this->brushToLabelmapIjk->GetOutput()->GetBounds(bounds);
  int extent[6];
  for (int axis = 0; axis < 3; ++axis)
  {
    // Rounds outwards and adds one voxel on each side, so the brush does not touch the border of
    // the grid. Bounds of -2.3 to 2.3 round to -3 and 3 and give an extent of -4 to 4.
    extent[2 * axis] = static_cast<int>(std::floor(bounds[2 * axis])) - 1;
    extent[2 * axis + 1] = static_cast<int>(std::ceil(bounds[2 * axis + 1])) + 1;
  }
  this->brushStencilMaker->SetOutputWholeExtent(extent);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::updateBrushes()
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Starts with each known view marked as unused and strikes off those the layout still shows with
  // the segmentation. Whatever remains loses its pipeline at the end, which is all of them when
  // there is no layout manager.
  QList<qKivoWidget*> unused = this->pipelines.keys();
  qOrvexApplication* application = qOrvexApplication::application();
  qOrvexLayoutManager* layoutManager = application ? application->layoutManager() : nullptr;
  if (layoutManager)
  {
    for (const QString& name : layoutManager->sliceViewNames())
    {
      qKivoSliceWidget* sliceWidget = layoutManager->sliceWidget(name);
      vtkKivoAbstractViewNode* node = qOrvexSegmentEditorAbstractEffect::viewNode(sliceWidget);
      // A view skipped here stays in the unused list, so a brush it had is taken away below.
      if (!node || !q->segmentationDisplayableInView(node))
      {
        continue;
      }
      unused.removeAll(sliceWidget);
      // brushForWidget makes the pipeline if the view is new; the update around it also refreshes
      // one that already existed.
      this->updateBrush(sliceWidget, this->brushForWidget(sliceWidget));
      qOrvexSegmentEditorAbstractEffect::scheduleRender(sliceWidget);
    }
    for (int index = 0; index < layoutManager->threeDViewCount(); ++index)
    {
      qKivoThreeDWidget* threeDWidget = layoutManager->threeDWidget(index);
      vtkKivoAbstractViewNode* node = qOrvexSegmentEditorAbstractEffect::viewNode(threeDWidget);
      if (!node || !q->segmentationDisplayableInView(node))
      {
        continue;
      }
      unused.removeAll(threeDWidget);
      this->updateBrush(threeDWidget, this->brushForWidget(threeDWidget));
      qOrvexSegmentEditorAbstractEffect::scheduleRender(threeDWidget);
    }
  }
  for (qKivoWidget* viewWidget : unused)
  {
    // Takes the entry out of the map before the pipeline is deleted, so no dangling pointer stays
    // behind. The loop runs over a separate list of keys, which lets the map shrink meanwhile.
    BrushPipeline* pipeline = this->pipelines.take(viewWidget);
    if (auto* pipeline2D = dynamic_cast<BrushPipeline2D*>(pipeline))
    {
      q->removeActor2D(viewWidget, pipeline2D->brushActor);
      q->removeActor2D(viewWidget, pipeline2D->feedbackActor);
    }
    else if (auto* pipeline3D = dynamic_cast<BrushPipeline3D*>(pipeline))
    {
      q->removeActor3D(viewWidget, pipeline3D->brushActor);
      q->removeActor3D(viewWidget, pipeline3D->feedbackActor);
    }
    delete pipeline;
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::clearBrushPipelines()
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  qOrvexApplication* application = qOrvexApplication::application();
  // While the application shuts down the views may be gone: only the pipelines are deleted.
  const bool viewsExist = application && application->layoutManager();
  for (auto it = this->pipelines.begin(); it != this->pipelines.end(); ++it)
  {
    qKivoWidget* viewWidget = it.key();
    BrushPipeline* pipeline = it.value();
    if (viewsExist)
    {
      // The actors have to be taken off the view explicitly: deleting a pipeline releases just its
      // own references, and a view that still held the actors would go on drawing them.
      if (auto* pipeline2D = dynamic_cast<BrushPipeline2D*>(pipeline))
      {
        q->removeActor2D(viewWidget, pipeline2D->brushActor);
        q->removeActor2D(viewWidget, pipeline2D->feedbackActor);
      }
      else if (auto* pipeline3D = dynamic_cast<BrushPipeline3D*>(pipeline))
      {
        q->removeActor3D(viewWidget, pipeline3D->brushActor);
        q->removeActor3D(viewWidget, pipeline3D->feedbackActor);
      }
      qOrvexSegmentEditorAbstractEffect::scheduleRender(viewWidget);
    }
    delete pipeline;
  }
  // The map holds pointers to deleted pipelines at this point. Once it is empty, brushForWidget
  // builds new ones on request.
  this->pipelines.clear();
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorPaintEffectPrivate::brushPositionInWorld(qKivoWidget* viewWidget,
                                                                 int* brushPositionInView,
                                                                 double* brushPosition_World)
{
  // Finds the world position under a pixel, in a slice view through its matrix and in a 3D view by
  // picking a surface. When the result is false brushPosition_World is left as it was.
  if (auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget))
  {
    vtkKivoSliceNode* sliceNode =
      sliceWidget->sliceLogic() ? sliceWidget->sliceLogic()->GetSliceNode() : nullptr;
    if (!sliceNode)
    {
      return false;
    }
    // A third coordinate of 0 is the shown slice itself, and the 1 at the end lets the matrix
    // apply its translation.
    const double xy[4] = { double(brushPositionInView[0]), double(brushPositionInView[1]), 0.0,
                           1.0 };
    double ras[4] = { 0, 0, 0, 1 };
    sliceNode->GetXYToRAS()->MultiplyPoint(xy, ras);
    std::copy(ras, ras + 3, brushPosition_World);
    return true;
  }
  if (qobject_cast<qKivoThreeDWidget*>(viewWidget))
  {
    vtkRenderer* renderer = qOrvexSegmentEditorAbstractEffect::renderer(viewWidget);
    if (!renderer)
    {
      return false;
    }
    vtkNew<vtkCellPicker> picker;
    picker->SetTolerance(0.005);
    // With no surface under the mouse a 3D view has no position to offer, and the next mouse move
    // hides the brushes.
    if (!picker->Pick(brushPositionInView[0], brushPositionInView[1], 0, renderer))
    {
      return false;
    }
    // Surfaces behind one another can each add a picked position. The one closest to the camera is
    // taken, since it is the one the user sees.
    vtkPoints* positions = picker->GetPickedPositions();
    const vtkIdType count = positions ? positions->GetNumberOfPoints() : 0;
    if (count == 0)
    {
      return false;
    }
    double cameraPosition[3] = { 0, 0, 0 };
    if (vtkCamera* camera = renderer->GetActiveCamera())
    {
      camera->GetPosition(cameraPosition);
    }
    vtkIdType nearest = 0;
    double nearestDistance2 = VTK_DOUBLE_MAX;
    for (vtkIdType i = 0; i < count; ++i)
    {
      // Squared distances order the points just as well and save the root. On a tie the earlier
      // point stays.
      const double distance2 =
        vtkMath::Distance2BetweenPoints(positions->GetPoint(i), cameraPosition);
      if (distance2 < nearestDistance2)
      {
        nearestDistance2 = distance2;
        nearest = i;
      }
    }
    positions->GetPoint(nearest, brushPosition_World);
    return true;
  }
  return false;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::transformPointsFromWorldToIJK(
  vtkOrientedImageData* image, vtkKivoSegmentationNode* segmentationNode, vtkPoints* inputPoints,
  vtkPoints* outputPoints)
{
  // Writes continuous voxel coordinates in the order of the input and leaves rounding to the
  // callers. With a null argument the output is not touched.
  if (!image || !inputPoints || !outputPoints)
  {
    return;
  }
  vtkNew<vtkMatrix4x4> worldToImage;
  image->GetWorldToImageMatrix(worldToImage);
  vtkNew<vtkMatrix4x4> worldToSegmentation;
  worldToSegmentationMatrix(segmentationNode, worldToSegmentation);
  vtkNew<vtkTransform> transform;
  // The step concatenated last is applied first, so points go from world to the segmentation's
  // frame and then to voxels. Unlike in updateBrushStencil the translations stay, because these
  // are positions and not directions.
  transform->Concatenate(worldToImage);
  transform->Concatenate(worldToSegmentation);
  // TransformPoints appends its results, so points from an earlier use have to go first.
  outputPoints->Reset();
  transform->TransformPoints(inputPoints, outputPoints);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::scaleDiameter(double scaleFactor)
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Scales the parameter of the current mode alone. In relative mode 3 percent times 1.2 becomes
  // 3.6 percent.
  if (q->integerParameter("BrushDiameterIsRelative") != 0)
  {
    // The absolute diameter computed from it is kept within the limits.
    q->setCommonParameter("BrushRelativeDiameter",
                          q->doubleParameter("BrushRelativeDiameter") * scaleFactor);
    return;
  }
  // Unbounded growth would make the stencil, and its allocation, grow without limit.
  const double minimum = q->doubleParameter("BrushMinimumAbsoluteDiameter");
  // With limits of 0.5 and 100, a diameter of 90 scaled by 1.2 is 108 and is stored as 100. The
  // upper limit is applied last and so wins if the two ever cross.
  const double maximum = q->doubleParameter("BrushMaximumAbsoluteDiameter");
  const double scaled = q->doubleParameter("BrushAbsoluteDiameter") * scaleFactor;
  q->setCommonParameter("BrushAbsoluteDiameter", std::min(std::max(scaled, minimum), maximum));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::updateAbsoluteBrushDiameter()
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // In relative mode the diameter is a percentage of the screen height, turned into millimetres by
  // the zoom of the view under the mouse. Without such a view there is no zoom to use, and the
  // last absolute diameter stands.
  if (q->integerParameter("BrushDiameterIsRelative") == 0 || this->activeViewWidget.isNull())
  {
    return;
  }
  // These values hold when neither branch below applies. A relative diameter of 3 then means 0.03
  // times 1000 pixels at 1 mm each, 30 mm before the limits.
  double mmPerPixel = 1.0;
  int screenHeight = 1000;
  qKivoWidget* viewWidget = this->activeViewWidget;
  vtkRenderWindow* window = qOrvexSegmentEditorAbstractEffect::renderWindow(viewWidget);
  auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget);
  auto* threeDWidget = qobject_cast<qKivoThreeDWidget*>(viewWidget);
  vtkKivoSliceNode* sliceNode =
    sliceWidget && sliceWidget->sliceLogic() ? sliceWidget->sliceLogic()->GetSliceNode() : nullptr;
  vtkRenderer* renderer = qOrvexSegmentEditorAbstractEffect::renderer(viewWidget);
  vtkCamera* camera = renderer ? renderer->GetActiveCamera() : nullptr;
  if (sliceNode && window)
  {
    vtkMatrix4x4* xyToSlice = sliceNode->GetXYToSlice();
    // Column 1 is the step through the slice for one pixel up the view, so its length is the
    // height of a pixel: a column of (0, 0.4, 0) gives 0.4 mm.
    const double column[3] = { xyToSlice->GetElement(0, 1), xyToSlice->GetElement(1, 1),
                               xyToSlice->GetElement(2, 1) };
    mmPerPixel = vtkMath::Norm(column);
    screenHeight = screenHeightOf(window);
  }
  else if (threeDWidget && window && renderer && camera)
  {
    screenHeight = screenHeightOf(window);
    // The parallel scale is half the height of the viewport in world units, so twice the scale
    // divided by the height in pixels is the size of a pixel. A scale of 100 in a viewport 500
    // pixels high gives 0.4.
    if (camera->GetParallelProjection())
    {
      double bottom[3] = { 0, 0, 0 };
      double top[3] = { 1, 1, 0 };
      // Each call converts the coordinates in place. The viewport's corners (0, 0) and (1, 1) end
      // up as display pixels, and their difference is the height of this renderer, which may fill
      // just a part of the window.
      renderer->NormalizedViewportToView(bottom[0], bottom[1], bottom[2]);
      renderer->ViewToDisplay(bottom[0], bottom[1], bottom[2]);
      renderer->NormalizedViewportToView(top[0], top[1], top[2]);
      renderer->ViewToDisplay(top[0], top[1], top[2]);
      const int viewportHeight = int(top[1] - bottom[1]);
      mmPerPixel = viewportHeight > 0 ? 2.0 * camera->GetParallelScale() / viewportHeight : 1.0;
    }
    else
    {
      // Under perspective the size of a pixel depends on the depth, so it is measured at the focal
      // point: the points one unit above and one unit below it are projected to see how many
      // pixels two world units cover.
      double focalPoint[3];
      camera->GetFocalPoint(focalPoint);
      double viewUp[3];
      camera->GetViewUp(viewUp);
      if (vtkMath::Norm(viewUp) != 0.0)
      {
        vtkMath::Normalize(viewUp);
      }
      double displayPoints[2][3];
      for (int side = 0; side < 2; ++side)
      {
        const double sign = side == 0 ? 1.0 : -1.0;
        renderer->SetWorldPoint(focalPoint[0] + sign * viewUp[0], focalPoint[1] + sign * viewUp[1],
                                focalPoint[2] + sign * viewUp[2], 1.0);
        renderer->WorldToDisplay();
        renderer->GetDisplayPoint(displayPoints[side]);
      }
      // The squared distance also contains the depth difference, which is not in pixels; taking it
      // out leaves the distance on the screen. Points projected to heights 400 and 300 in the same
      // column are 100 pixels apart, which gives 2 / 100 = 0.02 per pixel.
      const double distance =
        std::sqrt(vtkMath::Distance2BetweenPoints(displayPoints[0], displayPoints[1]) -
                  std::pow(displayPoints[0][2] - displayPoints[1][2], 2));
      mmPerPixel = distance > 0.0 ? 2.0 / distance : 1.0;
    }
  }
  // Off-screen windows report a screen of height 0, which would make the brush 0 mm.
  if (screenHeight <= 0)
  {
    screenHeight = 1000;
  }

  const double minimum = q->doubleParameter("BrushMinimumAbsoluteDiameter");
  const double maximum = q->doubleParameter("BrushMaximumAbsoluteDiameter");
  // At 0.2 mm per pixel, 3 percent of a screen 1000 pixels high is 30 pixels, or 6 mm.
  double diameter =
    mmPerPixel * (q->doubleParameter("BrushRelativeDiameter") / 100.0 * screenHeight);
  // Limits that cross are ignored, since no diameter could satisfy both.
  if (maximum >= minimum)
  {
    diameter = std::min(std::max(diameter, minimum), maximum);
  }
  const double stored = q->doubleParameter("BrushAbsoluteDiameter");
  // From a stored 5 mm, 5.04 is 0.8 percent away and dropped, while 5.1 is 2 percent away and
  // stored. Testing the stored value first keeps a zero out of the division.
  if (stored > 0.0 && std::abs(diameter - stored) / stored < 0.01)
  {
    // Changes under one percent are not worth a rebuild.
    return;
  }
  q->setCommonParameter("BrushAbsoluteDiameter", diameter);
  qOrvexSegmentEditorAbstractEffect::scheduleRender(this->activeViewWidget);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::paintAddPoint(qKivoWidget* viewWidget,
                                                          double* brushPosition,
                                                          double* previousBrushPosition)
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Adds the new position to the stroke, preceded by points that fill the gap to the previous one,
  // and then either leaves them for the button release or applies them at once. A null previous
  // position means there is no gap to fill.
  if (previousBrushPosition)
  {
    // Points in between keep the stamps of a fast stroke overlapping.
    const double spacing = this->pointSpacingFraction * q->doubleParameter("BrushAbsoluteDiameter");
    // A diameter or fraction of zero would divide by zero below and is taken as no filling.
    if (spacing > 0.0)
    {
      const double distance =
        std::sqrt(vtkMath::Distance2BetweenPoints(brushPosition, previousBrushPosition));
      // For a distance of 10 and a spacing of 4 the count is 2, so the loop adds one point,
      // halfway, and the gaps become 5. The ends are left out: the previous point was already
      // added and the new one follows below. A distance under two spacings adds nothing in
      // between.
      const int count = static_cast<int>(std::trunc(distance / spacing));
      for (int i = 1; i < count; ++i)
      {
        const double weight = double(i) / count;
        double point[3];
        for (int axis = 0; axis < 3; ++axis)
        {
          // The weight leads from the new position back to the previous one. The order does not
          // matter, as the stamps are merged by maximum.
          point[axis] = (1.0 - weight) * brushPosition[axis] + weight * previousBrushPosition[axis];
        }
        this->strokePoints->InsertNextPoint(point);
      }
    }
  }
  this->strokePoints->InsertNextPoint(brushPosition);
  // Inserting a point does not mark the points as changed; without this call the preview glyphs
  // would not be rebuilt.
  this->strokePoints->Modified();

  // Pixel mode applies each point at once even when DelayedPaint is set. A completed paintApply
  // empties strokePoints, so the next call starts a new batch.
  if (q->integerParameter("BrushPixelMode") != 0 || !this->DelayedPaint)
  {
    q->paintApply(viewWidget);
    qOrvexSegmentEditorAbstractEffect::forceRender(viewWidget);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::paintBrushes(vtkOrientedImageData* modifierLabelmap,
                                                         qKivoWidget* viewWidget, vtkPoints* points,
                                                         int* updateExtent)
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Merges one brush stamp per point into the labelmap and reports the box around the stamps in
  // updateExtent. That box may reach beyond the labelmap, and paintApply clips it. The early
  // returns leave updateExtent as the caller set it.
  if (this->brushOrienter->GetNumberOfInputConnections(0) == 0)
  {
    // No mouse move has built the brush yet (a script painting its own points).
    this->updateBrushModel(viewWidget, nullptr);
  }
  // Needs a connected brush model, which the step above has ensured.
  this->updateBrushStencil(viewWidget);
  if (!modifierLabelmap)
  {
    return;
  }
  vtkKivoSegmentEditorNode* parameterSetNode = q->parameterSetNode();
  vtkKivoSegmentationNode* segmentationNode =
    parameterSetNode ? parameterSetNode->GetSegmentationNode() : nullptr;
  if (!segmentationNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid segmentationNode";
    return;
  }
  if (!points || points->GetNumberOfPoints() == 0)
  {
    return;
  }

  // The brush is rasterised once; each point only moves the stamp and merges it in.
  this->brushStencilMaker->Update();
  vtkNew<vtkPoints> pointsIjk;
  transformPointsFromWorldToIJK(modifierLabelmap, segmentationNode, points, pointsIjk);

  // The stencil holds the shape alone. This filter turns it into voxels with the fill value inside
  // and the erase value outside, in the labelmap's own scalar type.
  vtkNew<vtkImageStencilToImage> stamper;
  stamper->SetInputConnection(this->brushStencilMaker->GetOutputPort());
  stamper->SetInsideValue(q->m_FillValue);
  stamper->SetOutsideValue(q->m_EraseValue);
  stamper->SetOutputScalarType(modifierLabelmap->GetScalarType());
  vtkNew<vtkImageChangeInformation> placer;
  placer->SetInputConnection(stamper->GetOutputPort());
  // The stamp takes over the labelmap's spacing and origin, and its directions in the loop, so
  // that an index means the same voxel in both images.
  placer->SetOutputSpacing(modifierLabelmap->GetSpacing());
  placer->SetOutputOrigin(modifierLabelmap->GetOrigin());
  double directions[3][3];
  modifierLabelmap->GetDirections(directions);

  for (vtkIdType i = 0; i < pointsIjk->GetNumberOfPoints(); ++i)
  {
    const double* ijk = pointsIjk->GetPoint(i);
    int centre[3];
    for (int axis = 0; axis < 3; ++axis)
    {
      // A stamp can be moved by whole voxels alone, so its centre goes to the nearest one: 12.6
      // becomes 13. The shift is at most half a voxel along each axis.
      centre[axis] = static_cast<int>(std::round(ijk[axis]));
    }
    // Moves the extent and leaves the voxels as they are: a stencil of -4 to 4 placed at 13 covers
    // 9 to 17.
    placer->SetExtentTranslation(centre);
    placer->Update();
    vtkNew<vtkOrientedImageData> stamp;
    // Shares the placer's voxels instead of copying them for each point.
    stamp->ShallowCopy(placer->GetOutput());
    stamp->SetDirections(directions);
    // The first stamp replaces whatever the caller put into the extent; the following ones extend
    // it.
    if (i == 0)
    {
      stamp->GetExtent(updateExtent);
    }
    else
    {
      uniteExtent(updateExtent, stamp->GetExtent());
    }
    // A stamp is a box whose corners hold the erase value. Taking the maximum keeps those corners
    // from wiping out earlier stamps, given that the fill value is the larger of the two.
    vtkOrientedImageDataResample::ModifyImage(modifierLabelmap, stamp,
                                              vtkOrientedImageDataResample::OPERATION_MAXIMUM);
  }
  modifierLabelmap->Modified();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::paintPixels(vtkOrientedImageData* modifierLabelmap,
                                                        vtkPoints* pixelPositions,
                                                        int* updateExtent)
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Fills the single voxel nearest to each point, with no brush or stencil. updateExtent grows
  // just by the voxels written, so it stays as the caller set it when the whole stroke lies
  // outside the labelmap.
  if (!pixelPositions)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid pixelPositions";
    return;
  }
  if (!modifierLabelmap)
  {
    return;
  }
  vtkKivoSegmentEditorNode* parameterSetNode = q->parameterSetNode();
  vtkKivoSegmentationNode* segmentationNode =
    parameterSetNode ? parameterSetNode->GetSegmentationNode() : nullptr;
  if (!segmentationNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid segmentationNode";
    return;
  }
  vtkNew<vtkPoints> pointsIjk;
  transformPointsFromWorldToIJK(modifierLabelmap, segmentationNode, pixelPositions, pointsIjk);
  const int* labelmapExtent = modifierLabelmap->GetExtent();
  for (vtkIdType i = 0; i < pointsIjk->GetNumberOfPoints(); ++i)
  {
    const double* ijk = pointsIjk->GetPoint(i);
    int voxel[6];
    bool inside = true;
    for (int axis = 0; axis < 3; ++axis)
    {
      const int index = static_cast<int>(std::round(ijk[axis]));
      // The voxel is stored as an extent of its own, minimum equal to maximum, so that uniteExtent
      // can take it: index (4, 7, 2) becomes 4, 4, 7, 7, 2, 2.
      voxel[2 * axis] = voxel[2 * axis + 1] = index;
      inside = inside && index >= labelmapExtent[2 * axis] && index <= labelmapExtent[2 * axis + 1];
    }
    // A point outside the labelmap has no voxel to fill; it is skipped and the remaining points
    // still count.
    if (!inside)
    {
      continue;
    }
    uniteExtent(updateExtent, voxel);
    modifierLabelmap->SetScalarComponentFromDouble(voxel[0], voxel[2], voxel[4], 0, q->m_FillValue);
  }
  modifierLabelmap->Modified();
}

//-----------------------------------------------------------------------------
QString qOrvexSegmentEditorPaintEffectPrivate::segmentAtPosition(qKivoWidget* viewWidget,
                                                                 double* brushPosition)
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Chooses the segment that a colour smudge stroke continues: the selected one if it is visible
  // at the position, otherwise another one visible there. An empty result makes the caller erase
  // instead.
  vtkKivoSegmentEditorNode* parameterSetNode = q->parameterSetNode();
  vtkKivoSegmentationNode* segmentationNode =
    parameterSetNode ? parameterSetNode->GetSegmentationNode() : nullptr;
  if (!segmentationNode)
  {
    return QString();
  }
  const char* selectedID = parameterSetNode->GetSelectedSegmentID();
  const QString selected = selectedID ? QString::fromUtf8(selectedID) : QString();

  auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget);
  qKivoSliceView* sliceView = sliceWidget ? sliceWidget->sliceView() : nullptr;
  auto* manager =
    sliceView
      ? vtkKivoSegmentationsDisplayableManager2D::SafeDownCast(
          sliceView->displayableManagerByClassName("vtkKivoSegmentationsDisplayableManager2D"))
      : nullptr;
  if (!manager)
  {
    // No way to see what is shown there: the selected segment goes on.
    return selected;
  }
  QString found;
  for (int i = 0; i < segmentationNode->GetNumberOfDisplayNodes(); ++i)
  {
    auto* displayNode =
      vtkKivoSegmentationDisplayNode::SafeDownCast(segmentationNode->GetNthDisplayNode(i));
    if (!displayNode)
    {
      continue;
    }
    vtkNew<vtkStringArray> segmentIDs;
    manager->GetVisibleSegmentsForPosition(brushPosition, displayNode, segmentIDs);
    if (segmentIDs->GetNumberOfValues() == 0)
    {
      continue;
    }
    // The selected segment is preferred wherever it is visible, so starting a stroke where
    // segments overlap does not change the selection.
    for (vtkIdType j = 0; j < segmentIDs->GetNumberOfValues(); ++j)
    {
      if (!selected.isEmpty() && QString::fromStdString(segmentIDs->GetValue(j)) == selected)
      {
        return selected;
      }
    }
    // The search goes on after this, because a later display node may still show the selected
    // segment. If none does, the last display node with a visible segment decides.
    found = QString::fromStdString(segmentIDs->GetValue(0));
  }
  return found;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::onDiameterUnitsClicked()
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // Flips the mode alone. The percentage is kept for the way back, while the absolute diameter
  // goes on from the value last computed in relative mode.
  q->setCommonParameter("BrushDiameterIsRelative",
                        q->integerParameter("BrushDiameterIsRelative") != 0 ? 0 : 1);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::onQuickDiameterButtonClicked()
{
  // sender() is set just while a signal is being delivered, so a direct call of this slot ends in
  // the warning.
  auto* button = qobject_cast<QToolButton*>(this->sender());
  if (!button)
  {
    qWarning().noquote().nospace() << Q_FUNC_INFO << " failed: invalid sender button";
    return;
  }
  // The button's number is taken in the current unit: 5 means 5 percent or 5 mm.
  this->onDiameterValueChanged(button->property(QuickDiameterProperty).toInt());
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffectPrivate::onDiameterValueChanged(double value)
{
  Q_Q(qOrvexSegmentEditorPaintEffect);
  // The slider, the spin box and the quick buttons all end here, and the current mode decides
  // which parameter the number belongs to.
  if (q->integerParameter("BrushDiameterIsRelative") != 0)
  {
    q->setCommonParameter("BrushRelativeDiameter", value);
  }
  else
  {
    q->setCommonParameter("BrushAbsoluteDiameter", value);
  }
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorPaintEffect::qOrvexSegmentEditorPaintEffect(QObject* parent)
  : Superclass(parent)
  , d_ptr(new qOrvexSegmentEditorPaintEffectPrivate(*this))
{
  // The name identifies the effect to the factory and stays untranslated; the title is the text
  // for display.
  this->m_Name = QString("Paint");
  this->m_Title = tr("Paint");
  // A starting value: updateGUIFromKivo replaces it with the state of EditIn3DViews.
  this->m_ShowEffectCursorInThreeDView = true;
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorPaintEffect::~qOrvexSegmentEditorPaintEffect() = default;

//-----------------------------------------------------------------------------
QIcon qOrvexSegmentEditorPaintEffect::icon()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  return d->PaintIcon;
}

//-----------------------------------------------------------------------------
QString qOrvexSegmentEditorPaintEffect::helpText() const
{
  return QString("<html>") +
         tr("Paint with a round brush<br>.<p><ul style=\"margin: 0\"><li><b>Left-button "
            "drag-and-drop:</b> paint strokes.<li><b>Shift + mouse wheel</b> or <b>+/- "
            "keys:</b> adjust brush size.<li><b>Ctrl + mouse wheel:</b> slice view zoom "
            "in/out.</ul><p>Editing is available both in slice and 3D views.<p>");
}

//-----------------------------------------------------------------------------
qOrvexSegmentEditorAbstractEffect* qOrvexSegmentEditorPaintEffect::clone()
{
  // A new effect with default members: a DelayedPaint setting or a minimum point distance made on
  // this one is not carried over. The caller owns the result.
  return new qOrvexSegmentEditorPaintEffect();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::deactivate()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  Superclass::deactivate();
  // A stroke cut short is dropped, never applied.
  d->strokeActive = false;
  // Drops the stroke's points as well as the brushes, so nothing of this stroke is left when the
  // effect is used again.
  this->clearBrushes();
  // Null stands for no view under the mouse; the next mouse event in a view sets it.
  d->activeViewWidget = nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::setupOptionsFrame()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  Superclass::setupOptionsFrame();

  // The panel also serves as the sign that the widgets exist: updateGUIFromKivo and
  // updateKivoFromGUI do not touch them while it is null.
  d->optionsPanel = new QFrame();
  auto* panelLayout = new QVBoxLayout(d->optionsPanel);
  this->addOptionsWidget(d->optionsPanel);

  const QString diameterToolTip =
    tr("Set the paint brush size as percentage of screen size or as fixed length");
  d->diameterFrame = new QFrame(d->optionsPanel);
  auto* diameterLayout = new QHBoxLayout(d->diameterFrame);
  diameterLayout->setContentsMargins(0, 0, 0, 0);
  auto* diameterLabel = new QLabel(tr("Diameter:"), d->diameterFrame);
  diameterLabel->setToolTip(diameterToolTip);
  diameterLayout->addWidget(diameterLabel);
  d->diameterSpinBox = new qKivoSpinBox(d->diameterFrame);
  d->diameterSpinBox->setToolTip(diameterToolTip);
  diameterLayout->addWidget(d->diameterSpinBox);
  for (int diameter : { 1, 3, 5, 10, 20, 40 })
  {
    auto* button = new QToolButton(d->diameterFrame);
    button->setText(QString::number(diameter));
    // The slot reads the number from this property and not from the button's text.
    button->setProperty(QuickDiameterProperty, diameter);
    button->setToolTip(diameterToolTip);
    QObject::connect(button, SIGNAL(clicked()), d, SLOT(onQuickDiameterButtonClicked()));
    diameterLayout->addWidget(button);
  }
  d->diameterUnitsButton = new QToolButton(d->diameterFrame);
  // The text is also state: updateKivoFromGUI reads the mode back by comparing it with "%". The
  // string therefore has to stay the same here, there and in updateGUIFromKivo, and must not be
  // translated.
  d->diameterUnitsButton->setText("%");
  d->diameterUnitsButton->setToolTip(tr("Toggle diameter quick set buttons between percentage "
                                        "of window size / absolute size in millimeters"));
  QObject::connect(d->diameterUnitsButton, SIGNAL(clicked()), d, SLOT(onDiameterUnitsClicked()));
  diameterLayout->addWidget(d->diameterUnitsButton);
  panelLayout->addWidget(d->diameterFrame);

  d->diameterSlider = new ctkDoubleSlider(Qt::Horizontal, d->optionsPanel);
  panelLayout->addWidget(d->diameterSlider);

  d->sphereCheckBox = new QCheckBox(tr("Sphere brush"), d->optionsPanel);
  d->sphereCheckBox->setToolTip(tr("Use a 3D spherical brush rather than a 2D circular brush."));
  d->editIn3DViewsCheckBox = new QCheckBox(tr("Edit in 3D views"), d->optionsPanel);
  d->editIn3DViewsCheckBox->setToolTip(
    tr("Allow painting in 3D views. If enabled, click-and-drag in a 3D view paints in the view "
       "instead of rotating the view."));
  d->colorSmudgeCheckBox = new QCheckBox(tr("Color smudge"), d->optionsPanel);
  d->colorSmudgeCheckBox->setToolTip(
    tr("Select segment by sampling the pixel locationwhere the brush stroke starts. If brush "
       "stroke starts in an empty area then the brush erases highlighted region from the "
       "selected segment."));
  d->eraseAllSegmentsCheckBox = new QCheckBox(tr("Erase all segments"), d->optionsPanel);
  d->pixelModeCheckBox = new QCheckBox(tr("Pixel mode"), d->optionsPanel);
  d->pixelModeCheckBox->setToolTip(
    tr("Paint exactly the pixel under the cursor, ignoring the diameter, threshold, and paint "
       "over."));

  auto* checkBoxLayout = new QHBoxLayout();
  checkBoxLayout->addWidget(d->sphereCheckBox);
  checkBoxLayout->addWidget(d->editIn3DViewsCheckBox);
  // Both exist; only the one that fits the effect is placed.
  if (this->eraseEffect)
  {
    checkBoxLayout->addWidget(d->eraseAllSegmentsCheckBox);
    d->colorSmudgeCheckBox->hide();
  }
  else
  {
    checkBoxLayout->addWidget(d->colorSmudgeCheckBox);
    d->eraseAllSegmentsCheckBox->hide();
  }
  checkBoxLayout->addWidget(d->pixelModeCheckBox);
  panelLayout->addLayout(checkBoxLayout);

  for (QCheckBox* checkBox : { d->sphereCheckBox, d->editIn3DViewsCheckBox, d->colorSmudgeCheckBox,
                               d->eraseAllSegmentsCheckBox, d->pixelModeCheckBox })
  {
    // clicked() reports user input and is not sent by setChecked(), so showing a parameter in a
    // box does not write it back.
    QObject::connect(checkBox, SIGNAL(clicked()), this, SLOT(updateKivoFromGUI()));
  }
  // valueChanged() is also sent when the program sets a value, which is why updateGUIFromKivo
  // blocks the signals of the slider and the spin box.
  QObject::connect(d->diameterSlider, SIGNAL(valueChanged(double)), d,
                   SLOT(onDiameterValueChanged(double)));
  QObject::connect(d->diameterSpinBox, SIGNAL(valueChanged(double)), d,
                   SLOT(onDiameterValueChanged(double)));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::processViewNodeEvents(vtkKivoAbstractViewNode* callerViewNode,
                                                           unsigned long eid,
                                                           qKivoWidget* viewWidget)
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  Q_UNUSED(callerViewNode);
  Q_UNUSED(eid);
  // Follows changes of the view itself, such as zooming or moving the slice, as opposed to mouse
  // events.
  if (!qobject_cast<qKivoSliceWidget*>(viewWidget) && !qobject_cast<qKivoThreeDWidget*>(viewWidget))
  {
    return;
  }
  BrushPipeline* pipeline = d->brushForWidget(viewWidget);
  if (!pipeline)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to create brushPipeline!";
    return;
  }
  // The mouse may rest while the view moves beneath it, so the world position is worked out again
  // from the last mouse pixel. With a relative diameter the zoom can also have changed the size of
  // the brush.
  if (viewWidget == d->activeViewWidget)
  {
    double position[3] = { 0, 0, 0 };
    const bool positionOK = d->brushPositionInWorld(viewWidget, d->lastMousePosition, position);
    // Without a position the brush keeps its place and takes on the new size and orientation
    // alone.
    d->updateBrushModel(viewWidget, positionOK ? position : nullptr);
    d->updateBrushes();
    qOrvexSegmentEditorAbstractEffect::scheduleRender(d->activeViewWidget);
  }
  d->updateBrush(viewWidget, pipeline);
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorPaintEffect::processInteractionEvents(
  vtkRenderWindowInteractor* callerInteractor, unsigned long eid, qKivoWidget* viewWidget)
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget);
  auto* threeDWidget = qobject_cast<qKivoThreeDWidget*>(viewWidget);
  // True from this method means that the event is used up; false leaves it to the view. Size keys
  // and the wheel are settled before the mouse position is looked at, as they need none.
  if (threeDWidget && this->integerParameter("EditIn3DViews") == 0)
  {
    // The 3D view keeps its own mouse handling.
    return false;
  }
  if (!callerInteractor)
  {
    return false;
  }
  // A press with a modifier held is left to the view and does not start a stroke.
  const bool anyModifier = callerInteractor->GetShiftKey() || callerInteractor->GetControlKey() ||
                           callerInteractor->GetAltKey();

  // Zero means that the event asks for no change of size. One step up and one step down do not
  // cancel out: 1.2 times 0.8 leaves 0.96 of the diameter.
  double scaleFactor = 0.0;
  switch (eid)
  {
    case vtkCommand::KeyPressEvent:
    {
      const char* keySymbol = callerInteractor->GetKeySym();
      const QString key = keySymbol ? QString::fromUtf8(keySymbol) : QString();
      // On a US keyboard plus shares its key with equal, and minus with underscore, so the size
      // keys work with and without Shift.
      if (key == "plus" || key == "equal")
      {
        scaleFactor = 1.2;
      }
      else if (key == "minus" || key == "underscore")
      {
        scaleFactor = 0.8;
      }
      else
      {
        return false;
      }
      break;
    }
    case vtkCommand::KeyReleaseEvent:
      return false;
    case vtkCommand::MouseWheelForwardEvent:
    case vtkCommand::MouseWheelLeftEvent:
    case vtkCommand::MouseWheelBackwardEvent:
    case vtkCommand::MouseWheelRightEvent:
      // Without Shift the wheel belongs to the view, for instance for zooming with Ctrl. The
      // horizontal directions are accepted because some platforms, macOS among them, turn Shift
      // plus wheel into sideways scrolling.
      if (!callerInteractor->GetShiftKey())
      {
        return false;
      }
      scaleFactor =
        eid == vtkCommand::MouseWheelForwardEvent || eid == vtkCommand::MouseWheelLeftEvent ? 1.2
                                                                                            : 0.8;
      break;
    default:
      break;
  }
  if (scaleFactor != 0.0)
  {
    d->scaleDiameter(scaleFactor);
    // Changes the size alone: with a null position the brush stays where the last mouse move put
    // it.
    d->updateBrushModel(d->activeViewWidget, nullptr);
    qOrvexSegmentEditorAbstractEffect::scheduleRender(viewWidget);
    return true;
  }

  // Brush tracking.
  BrushPipeline* pipeline = sliceWidget || threeDWidget ? d->brushForWidget(viewWidget) : nullptr;
  if (!pipeline)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to create brushPipeline";
    return false;
  }
  if (d->activeViewWidget.isNull() && this->integerParameter("BrushPixelMode") == 0)
  {
    // The mouse has just come into a view.
    pipeline->SetBrushVisibility(true);
  }
  // Set before any brush update below, because the relative diameter and the brush visibility both
  // depend on it.
  d->activeViewWidget = viewWidget;
  // Kept for processViewNodeEvents, which gets no mouse position of its own.
  callerInteractor->GetEventPosition(d->lastMousePosition);
  double position[3] = { 0, 0, 0 };
  const bool positionOK = d->brushPositionInWorld(viewWidget, d->lastMousePosition, position);

  switch (eid)
  {
    case vtkCommand::LeftButtonPressEvent:
    {
      // In a 3D view there is no position when no surface lies under the mouse, and then no stroke
      // begins.
      if (!positionOK || anyModifier)
      {
        return false;
      }
      // Whether the stroke adds or removes is decided once, at the press, and read by each
      // paintApply until the next press.
      if (this->eraseEffect)
      {
        this->erasing = true;
      }
      else if (this->integerParameter("ColorSmudge") != 0)
      {
        // A stroke begun on a segment selects it and paints on with it; one begun on empty ground
        // erases from the segment that stays selected.
        const QString segmentID = d->segmentAtPosition(viewWidget, position);
        if (!segmentID.isEmpty())
        {
          this->parameterSetNode()->SetSelectedSegmentID(segmentID.toUtf8().constData());
          this->erasing = false;
        }
        else
        {
          this->erasing = true;
        }
      }
      else
      {
        this->erasing = false;
      }
      if (this->confirmCurrentSegmentVisible() != ConfirmedWithoutDialog)
      {
        // The press went to the question, or the user refused.
        return true;
      }
      d->strokeActive = true;
      if (!this->parameterSetNode())
      {
        return false;
      }
      // The preview is shown when the stroke is applied at the release. When points are applied
      // one by one the segment itself shows the progress.
      for (BrushPipeline* each : d->pipelines)
      {
        each->SetFeedbackVisibility(d->DelayedPaint);
      }
      std::copy(position, position + 3, d->lastStrokePosition);
      d->hasLastStrokePosition = true;
      // Passes no previous position: filling the gap from the end of the last stroke would join
      // two separate strokes.
      d->paintAddPoint(viewWidget, position, nullptr);
      // The same point is also kept in pixels, because the minimum distance between points is
      // measured on the screen and not in the world.
      std::copy(d->lastMousePosition, d->lastMousePosition + 2, d->lastStrokeMousePosition);
      return true;
    }
    case vtkCommand::MouseMoveEvent:
    {
      if (!positionOK)
      {
        // The mouse is over a part of the view without a position, so the brush is hidden in each
        // view that shows it.
        for (auto it = d->pipelines.begin(); it != d->pipelines.end(); ++it)
        {
          if (it.value()->GetBrushVisibility())
          {
            it.value()->SetBrushVisibility(false);
            qOrvexSegmentEditorAbstractEffect::scheduleRender(it.key());
          }
        }
        // When the mouse finds a position again the stroke goes on from there, without a line of
        // stamps across the gap.
        d->hasLastStrokePosition = false;
        return false;
      }
      // The shared model has to be resized and placed before updateBrushes sets up the views that
      // show it.
      d->updateBrushModel(viewWidget, position);
      d->updateBrushes();
      int distance2 = 0;
      // Compared as squares to save the root: a move of 3 and 4 pixels gives 25 and just reaches a
      // minimum distance of 5. With a minimum of 0 both sides are 0 and each move counts.
      if (d->MinimumPaintPointDistanceSquared > 0.0)
      {
        const int dx = d->lastStrokeMousePosition[0] - d->lastMousePosition[0];
        const int dy = d->lastStrokeMousePosition[1] - d->lastMousePosition[1];
        distance2 = dx * dx + dy * dy;
      }
      if (d->strokeActive && distance2 >= d->MinimumPaintPointDistanceSquared)
      {
        d->paintAddPoint(viewWidget, position,
                         d->hasLastStrokePosition ? d->lastStrokePosition : nullptr);
        std::copy(d->lastMousePosition, d->lastMousePosition + 2, d->lastStrokeMousePosition);
        std::copy(position, position + 3, d->lastStrokePosition);
        d->hasLastStrokePosition = true;
      }
      else
      {
        // No point was added, but the brush still has to follow the mouse without delay.
        qOrvexSegmentEditorAbstractEffect::forceRender(viewWidget);
      }
      // The views go on seeing mouse moves.
      return false;
    }
    case vtkCommand::LeaveEvent:
      pipeline->SetBrushVisibility(false);
      // Cleared before updateBrushes, which reads it through updateBrush to hide the brush in the
      // other views too. strokeActive is left as it is, so leaving a view does not end a stroke.
      d->activeViewWidget = nullptr;
      d->updateBrushModel(viewWidget, nullptr);
      d->updateBrushes();
      return false;
    case vtkCommand::LeftButtonReleaseEvent:
    {
      // A release without a stroke of this effect belongs to the view.
      if (!d->strokeActive)
      {
        return false;
      }
      // Added without the distance check, so the stroke ends exactly where the button was
      // released.
      if (positionOK)
      {
        d->paintAddPoint(viewWidget, position,
                         d->hasLastStrokePosition ? d->lastStrokePosition : nullptr);
      }
      // Empty when the point above was applied at once, because paintApply has then already
      // removed the pipelines.
      for (auto it = d->pipelines.begin(); it != d->pipelines.end(); ++it)
      {
        it.value()->SetFeedbackVisibility(false);
        it.value()->SetBrushVisibility(positionOK);
        qOrvexSegmentEditorAbstractEffect::scheduleRender(it.key());
      }
      // Points applied one by one leave nothing: a further apply would only add an undo step
      // that changes nothing.
      if (d->strokePoints->GetNumberOfPoints() > 0)
      {
        this->paintApply(viewWidget);
      }
      d->strokeActive = false;
      return true;
    }
    default:
      return false;
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::paintApply(qKivoWidget* viewWidget)
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  // Applies the points collected so far, a whole delayed stroke or a single new point, to the
  // selected segment, and then empties them together with the brushes.
  vtkOrientedImageData* modifierLabelmap = this->defaultModifierLabelmap();
  if (!modifierLabelmap)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid modifier labelmap";
    return;
  }
  vtkKivoSegmentEditorNode* parameterSetNode = this->parameterSetNode();
  if (!parameterSetNode)
  {
    qCritical().noquote().nospace()
      << Q_FUNC_INFO << ": Invalid segment editor parameter set node!";
    return;
  }
  if (!parameterSetNode->GetSegmentationNode())
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Invalid segmentationNode";
    return;
  }

  // Comes after the checks, so that a call that fails them adds no undo step, and before the
  // labelmap is applied, so that undo returns to the segment as it was.
  this->saveStateForUndo();

  int extent[6];
  // Stays empty if nothing is painted, for example when each pixel mode point lies outside the
  // labelmap.
  std::copy(EmptyExtent, EmptyExtent + 6, extent);
  if (this->integerParameter("BrushPixelMode") != 0)
  {
    d->paintPixels(modifierLabelmap, d->strokePoints, extent);
  }
  else
  {
    d->paintBrushes(modifierLabelmap, viewWidget, d->strokePoints, extent);
  }
  const int* labelmapExtent = modifierLabelmap->GetExtent();
  for (int axis = 0; axis < 3; ++axis)
  {
    // Stamps near the border reach outside: 9 to 17 in a labelmap of 0 to 15 becomes 9 to 15. An
    // empty extent stays empty, since the lower end can just rise and the upper end just fall.
    extent[2 * axis] = std::max(extent[2 * axis], labelmapExtent[2 * axis]);
    extent[2 * axis + 1] = std::min(extent[2 * axis + 1], labelmapExtent[2 * axis + 1]);
  }

  // For painting, the erasing flag set at the press decides, which covers a colour smudge begun on
  // empty ground. The erase effect overrides it and removes in either case.
  ModificationMode mode = this->erasing ? ModificationModeRemove : ModificationModeAdd;
  if (this->eraseEffect)
  {
    mode = this->integerParameter("EraseAllSegments") != 0 ? ModificationModeRemoveAll
                                                           : ModificationModeRemove;
  }
  const QList<int> extentList = {
    extent[0], extent[1], extent[2], extent[3], extent[4], extent[5]
  };
  // The extent tells the base effect which part of the labelmap this stroke touched.
  this->modifySelectedSegmentByLabelmap(modifierLabelmap, mode, extentList, false);

  // The brushes come back with the next mouse move.
  this->clearBrushes();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::clearBrushes()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  // Removing the pipelines is not final: updateBrushes or the next mouse event makes new ones
  // through brushForWidget.
  d->clearBrushPipelines();
  d->strokePoints->Reset();
  // Lets the glyph filter see that the points are gone, or a new pipeline could show the old
  // stroke again.
  d->strokePoints->Modified();
}

//-----------------------------------------------------------------------------
QList<int> qOrvexSegmentEditorPaintEffect::paintBrushesIntoLabelmap(vtkOrientedImageData* labelmap,
                                                                    qKivoWidget* viewWidget)
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  // Stamps the collected points into the caller's labelmap without changing a segment and without
  // emptying the stroke. The returned extent is not clipped to the labelmap, and it is 0 to -1 on
  // each axis if nothing was stamped.
  int extent[6];
  std::copy(EmptyExtent, EmptyExtent + 6, extent);
  d->paintBrushes(labelmap, viewWidget, d->strokePoints, extent);
  return { extent[0], extent[1], extent[2], extent[3], extent[4], extent[5] };
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::setKivoDefaults()
{
  Superclass::setKivoDefaults();
  // Both limits hold until referenceGeometryChanged derives new ones from the size of the
  // reference image.
  this->setCommonParameterDefault("BrushMinimumAbsoluteDiameter", 0.01);
  this->setCommonParameterDefault("BrushMaximumAbsoluteDiameter", 100.0);
  this->setCommonParameterDefault("BrushAbsoluteDiameter", 5.0);
  this->setCommonParameterDefault("BrushRelativeDiameter", 3.0);
  this->setCommonParameterDefault("BrushDiameterIsRelative", 1);
  this->setCommonParameterDefault("BrushSphere", 0);
  this->setCommonParameterDefault("EditIn3DViews", 0);
  // Not common, unlike the brush settings: each effect keeps its own value.
  this->setParameterDefault("ColorSmudge", 0);
  this->setParameterDefault("EraseAllSegments", 0);
  this->setCommonParameterDefault("BrushPixelMode", 0);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::referenceGeometryChanged()
{
  Superclass::referenceGeometryChanged();
  vtkOrientedImageData* referenceGeometry = this->referenceGeometryImage();
  if (!referenceGeometry)
  {
    return;
  }
  double spacing[3] = { 0, 0, 0 };
  referenceGeometry->GetSpacing(spacing);
  int dimensions[3] = { 0, 0, 0 };
  referenceGeometry->GetDimensions(dimensions);
  // Half the smallest spacing and half the longest side. Spacings of 0.5, 0.5 and 2 mm with 200,
  // 200 and 50 voxels give a minimum of 0.25 mm and, each side being 100 mm long, a maximum of 50
  // mm.
  const double minimum = 0.5 * std::min({ spacing[0], spacing[1], spacing[2] });
  const double maximum = 0.5 * std::max({ dimensions[0] * spacing[0], dimensions[1] * spacing[1],
                                          dimensions[2] * spacing[2] });
  this->setCommonParameter("BrushMinimumAbsoluteDiameter", minimum);
  this->setCommonParameter("BrushMaximumAbsoluteDiameter", maximum);
  // Starts at 25 times the smallest spacing, but at no more than a quarter of the longest side. In
  // the example above that is the smaller of 12.5 and 25 mm, so 12.5 mm.
  this->setCommonParameter("BrushAbsoluteDiameter", std::min(50.0 * minimum, 0.5 * maximum));
  // The slider and the spin box take their range from the limits just stored.
  this->updateGUIFromKivo();
}

//-----------------------------------------------------------------------------
double qOrvexSegmentEditorPaintEffect::minimumPaintPointDistance()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  return std::sqrt(d->MinimumPaintPointDistanceSquared);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::setMinimumPaintPointDistance(double dist)
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  // Squared once here, so that each mouse move can compare squares. The sign is lost: -5 acts like
  // 5.
  d->MinimumPaintPointDistanceSquared = dist * dist;
}

//-----------------------------------------------------------------------------
bool qOrvexSegmentEditorPaintEffect::delayedPaint()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  return d->DelayedPaint;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::setDelayedPaint(bool delayed)
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  // Counts from the next point on, while the visibility of the preview is set at the next press.
  d->DelayedPaint = delayed;
}

//-----------------------------------------------------------------------------
QFrame* qOrvexSegmentEditorPaintEffect::paintOptionsFrame()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  return d->optionsPanel;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::setColorSmudgeCheckboxVisible(bool show)
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  // The box does not exist before setupOptionsFrame has run; the request is then dropped.
  if (d->colorSmudgeCheckBox)
  {
    d->colorSmudgeCheckBox->setVisible(show);
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::updateGUIFromKivo()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  // Shows the parameters in the widgets, and just for the active effect in a scene. Signals are
  // blocked along the way, so that showing a value is not taken for input.
  if (!this->active() || !this->scene() || !d->optionsPanel)
  {
    return;
  }
  this->m_ShowEffectCursorInThreeDView = this->integerParameter("EditIn3DViews") != 0;

  // One row for each option shown as a check box. A new option needs a row here and a matching
  // line in updateKivoFromGUI.
  const struct
  {
    QCheckBox* CheckBox;
    const char* Parameter;
  } checkBoxes[] = { { d->sphereCheckBox, "BrushSphere" },
                     { d->editIn3DViewsCheckBox, "EditIn3DViews" },
                     { d->colorSmudgeCheckBox, "ColorSmudge" },
                     { d->eraseAllSegmentsCheckBox, "EraseAllSegments" },
                     { d->pixelModeCheckBox, "BrushPixelMode" } };
  for (const auto& entry : checkBoxes)
  {
    const QSignalBlocker blocker(entry.CheckBox);
    entry.CheckBox->setChecked(this->integerParameter(entry.Parameter) != 0);
  }

  Superclass::updateGUIFromKivo();
  // Pixel mode ignores the diameter, so its controls are greyed out.
  d->diameterFrame->setEnabled(!d->pixelModeCheckBox->isChecked());

  const bool relative = this->integerParameter("BrushDiameterIsRelative") != 0;
  d->diameterUnitsButton->setText(relative ? QString("%") : tr("mm"));

  {
    // Setting the range may already push the old value to a new limit and announce it. Unblocked,
    // that value would go through onDiameterValueChanged and overwrite the parameter about to be
    // shown.
    const QSignalBlocker blocker(d->diameterSlider);
    if (relative)
    {
      // The range comes before the value, which would otherwise be held within the limits of the
      // other mode.
      d->diameterSlider->setMinimum(1.0);
      d->diameterSlider->setMaximum(25.0);
      d->diameterSlider->setValue(this->doubleParameter("BrushRelativeDiameter"));
      d->diameterSlider->setSingleStep(1.0);
    }
    else
    {
      const double minimum = this->doubleParameter("BrushMinimumAbsoluteDiameter");
      d->diameterSlider->setMinimum(minimum);
      d->diameterSlider->setMaximum(this->doubleParameter("BrushMaximumAbsoluteDiameter"));
      d->diameterSlider->setValue(this->doubleParameter("BrushAbsoluteDiameter"));
      // One step is the smallest diameter allowed, so the steps follow the resolution of the
      // image.
      d->diameterSlider->setSingleStep(minimum);
    }
  }

  {
    const QSignalBlocker blocker(d->diameterSpinBox);
    d->diameterSpinBox->setKivoScene(this->scene());
    if (relative)
    {
      d->diameterSpinBox->setQuantity("");
      d->diameterSpinBox->setSuffix("%");
      d->diameterSpinBox->setDecimals(0);
    }
    else
    {
      d->diameterSpinBox->setQuantity("length");
      d->diameterSpinBox->setUnitAwareProperties(qKivoSpinBox::Prefix | qKivoSpinBox::Suffix);
      // The smaller the minimum, the more decimals are shown: 0.05 has a logarithm of about -1.3,
      // cut to -1, which gives 2 decimals; 0.01 gives -2 and so 4.
      const int magnitude = static_cast<int>(std::trunc(std::log10(d->diameterSlider->minimum())));
      if (magnitude < 0)
      {
        d->diameterSpinBox->setDecimals(-2 * magnitude);
      }
    }
    // Copied from the slider and not from the parameters, so both widgets show the same value
    // within the same range.
    d->diameterSpinBox->setMinimum(d->diameterSlider->minimum());
    d->diameterSpinBox->setMaximum(d->diameterSlider->maximum());
    d->diameterSpinBox->setValue(d->diameterSlider->value());
  }

  // Brings the brushes in the views in line as well, for instance hiding them when pixel mode has
  // been switched on.
  d->updateBrushes();
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorPaintEffect::updateKivoFromGUI()
{
  Q_D(qOrvexSegmentEditorPaintEffect);
  Superclass::updateKivoFromGUI();
  if (!d->optionsPanel)
  {
    return;
  }
  this->setCommonParameter("BrushSphere", d->sphereCheckBox->isChecked() ? 1 : 0);
  this->setCommonParameter("EditIn3DViews", d->editIn3DViewsCheckBox->isChecked() ? 1 : 0);
  // Reads the box that setupOptionsFrame placed for this effect; the hidden one does not write its
  // parameter.
  if (this->eraseEffect)
  {
    this->setParameter("EraseAllSegments", d->eraseAllSegmentsCheckBox->isChecked() ? 1 : 0);
  }
  else
  {
    this->setParameter("ColorSmudge", d->colorSmudgeCheckBox->isChecked() ? 1 : 0);
  }
  // Read before it is overwritten below, to see whether the click changed it.
  const bool pixelModeWasOn = this->integerParameter("BrushPixelMode") != 0;
  const bool pixelMode = d->pixelModeCheckBox->isChecked();
  this->setCommonParameter("BrushPixelMode", pixelMode ? 1 : 0);

  // The text of the units button holds the mode. The comparison is with "%" because the other
  // text, "mm", is translated.
  const bool relative = d->diameterUnitsButton->text() == "%";
  this->setCommonParameter("BrushDiameterIsRelative", relative ? 1 : 0);
  // The slider's number is in the unit the button shows, so it goes to the parameter of that mode
  // and the other diameter is not written.
  this->setCommonParameter(relative ? "BrushRelativeDiameter" : "BrushAbsoluteDiameter",
                           d->diameterSlider->value());

  if (pixelModeWasOn != pixelMode)
  {
    this->updateGUIFromKivo();
    // Set here too, because updateGUIFromKivo returns before this step when the effect is not
    // active or has no scene.
    d->diameterFrame->setEnabled(!pixelMode);
  }
}

#include "moc_qOrvexSegmentEditorPaintEffect.cpp"
#include "moc_qOrvexSegmentEditorPaintEffect_p.cpp"
