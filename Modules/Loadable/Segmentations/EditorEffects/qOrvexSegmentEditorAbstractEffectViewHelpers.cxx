// The view helpers of the effect base: cursor, access to the view's render window, renderer
// and view node, props with deferred renders, and the XY/RAS/IJK conversions.

#include "qOrvexSegmentEditorAbstractEffect.h"
#include "qOrvexSegmentEditorAbstractEffect_p.h"

#include "ctkVTKAbstractView.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"

#include "vtkKivoSliceLogic.h"
#include "vtkKivoSliceNode.h"
#include "vtkKivoTransformNode.h"
#include "vtkKivoViewNode.h"
#include "vtkOrientedImageData.h"

#include <vtkActor2D.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkProp3D.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>

#include <QCursor>
#include <QDebug>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cmath>

namespace
{
/// The render view of a slice or 3D widget; null for any other widget or one without view.
ctkVTKAbstractView* RenderView(qKivoWidget* viewWidget)
{
  // Both casts turn null into null, so callers may pass a null widget and need only check the
  // result.
  if (auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget))
  {
    return sliceWidget->sliceView();
  }
  if (auto* threeDWidget = qobject_cast<qKivoThreeDWidget*>(viewWidget))
  {
    return threeDWidget->threeDView();
  }
  return nullptr;
}

// Goes through the concrete view classes rather than RenderView. A null or foreign widget, or one
// without a view, is left alone silently, which lets cursorOn call this without a check.
void SetDefaultViewCursor(qKivoWidget* viewWidget, const QCursor& cursor)
{
  if (auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget))
  {
    if (qKivoSliceView* view = sliceWidget->sliceView())
    {
      view->setDefaultViewCursor(cursor);
    }
  }
  else if (auto* threeDWidget = qobject_cast<qKivoThreeDWidget*>(viewWidget))
  {
    if (qKivoThreeDView* view = threeDWidget->threeDView())
    {
      view->setDefaultViewCursor(cursor);
    }
  }
}

/// The first three components of matrix times (point, 1), without division by the fourth.
void MultiplyPoint(vtkMatrix4x4* matrix, const double point[3], double result[3])
{
  // The 1 brings in the translation column: scaling x by 2 and shifting it by 5 turns 10 into 2 *
  // 10 + 5 * 1 = 25. Dropping the fourth result is exact for affine matrices, where it stays 1.
  // The point is read in full before the result is written, so both may be the same array.
  const double homogeneous[4] = { point[0], point[1], point[2], 1.0 };
  double product[4];
  matrix->MultiplyPoint(homogeneous, product);
  result[0] = product[0];
  result[1] = product[1];
  result[2] = product[2];
}
} // namespace

//-----------------------------------------------------------------------------
QCursor qOrvexSegmentEditorAbstractEffect::createCursor(qKivoWidget* viewWidget)
{
  Q_UNUSED(viewWidget);
  const QImage arrow(":Icons/NullEffect.png");
  const QIcon effectIcon = this->icon();
  // Without an icon the arrow alone becomes the cursor, with the hot spot at the middle of its top
  // edge.
  if (effectIcon.isNull())
  {
    return QCursor(QPixmap::fromImage(arrow), arrow.width() / 2, 0);
  }

  // An icon that lists no size (drawn by an engine) is drawn at the arrow's size.
  const QList<QSize> sizes = effectIcon.availableSizes();
  const QSize iconSize = sizes.isEmpty() ? arrow.size() : sizes.first();
  const QImage iconImage = effectIcon.pixmap(iconSize, QIcon::Normal, QIcon::Off).toImage();

  // The heights add up because the icon sits below the arrow; the widths only compete because both
  // are centred. A 20 x 20 arrow and a 32 x 32 icon give side 52 and centre 26, the arrow's corner
  // at (16, 0) and the icon's at (10, 20), so the icon fills rows 20 to 51, the last ones.
  const int side =
    qMax(qMax(arrow.width(), iconImage.width()), arrow.height() + iconImage.height());
  QImage cursorImage(side, side, QImage::Format_ARGB32);
  // A new QImage has undefined pixels, so the area around the two images must be cleared.
  cursorImage.fill(Qt::transparent);
  const int centre = side / 2;
  const QPoint arrowCorner(centre - arrow.width() / 2, 0);
  const QPoint iconCorner(centre - iconImage.width() / 2, side - iconImage.height());
  QPainter painter(&cursorImage);
  painter.drawImage(arrowCorner, arrow);
  painter.drawImage(iconCorner, iconImage);
  painter.setPen(QPen(Qt::white));
  // drawRect with a one-pixel pen reaches one row past the given height. In the example above,
  // height 31 puts the bottom line on row 51; the full 32 would put it on row 52, outside the
  // image.
  painter.drawRect(
    QRect(iconCorner.x(), iconCorner.y(), iconImage.width(), iconImage.height() - 1));
  painter.end();
  // The arrow's tip.
  return QCursor(QPixmap::fromImage(cursorImage), arrowCorner.x() + 5, 2);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::cursorOff(qKivoWidget* viewWidget)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  if (!viewWidget)
  {
    return;
  }
  // An effect has one saved cursor for all views. Hiding the cursor in a second view before
  // cursorOn was called for the first replaces the value, so the calls belong in pairs on the same
  // widget.
  d->SavedCursor = viewWidget->cursor();
  SetDefaultViewCursor(viewWidget, QCursor(Qt::BlankCursor));
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::cursorOn(qKivoWidget* viewWidget)
{
  Q_D(qOrvexSegmentEditorAbstractEffect);
  SetDefaultViewCursor(viewWidget, d->SavedCursor);
}

//-----------------------------------------------------------------------------
vtkRenderWindow* qOrvexSegmentEditorAbstractEffect::renderWindow(qKivoWidget* viewWidget)
{
  if (!viewWidget)
  {
    return nullptr;
  }
  // The type is tested before RenderView is asked, because its null would not tell an unsupported
  // widget, which is logged, from a supported one that has no view, which is not.
  if (!qobject_cast<qKivoSliceWidget*>(viewWidget) && !qobject_cast<qKivoThreeDWidget*>(viewWidget))
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Unsupported view widget type!";
    return nullptr;
  }
  ctkVTKAbstractView* view = RenderView(viewWidget);
  return view ? view->renderWindow() : nullptr;
}

//-----------------------------------------------------------------------------
vtkRenderer* qOrvexSegmentEditorAbstractEffect::renderer(qKivoWidget* viewWidget)
{
  vtkRenderWindow* window = renderWindow(viewWidget);
  if (!window || !window->GetRenderers())
  {
    return nullptr;
  }
  // Takes the first renderer of the window; further ones are out of reach of the helpers built on
  // this. An empty collection yields null, and SafeDownCast passes null on.
  return vtkRenderer::SafeDownCast(window->GetRenderers()->GetItemAsObject(0));
}

//-----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qOrvexSegmentEditorAbstractEffect::viewNode(qKivoWidget* viewWidget)
{
  if (!viewWidget)
  {
    return nullptr;
  }
  if (auto* sliceWidget = qobject_cast<qKivoSliceWidget*>(viewWidget))
  {
    // The slice node is reached through the slice logic, so a missing logic also gives null,
    // without a message.
    vtkKivoSliceLogic* logic = sliceWidget->sliceLogic();
    return logic ? logic->GetSliceNode() : nullptr;
  }
  if (auto* threeDWidget = qobject_cast<qKivoThreeDWidget*>(viewWidget))
  {
    return threeDWidget->kivoViewNode();
  }
  qCritical().noquote().nospace() << Q_FUNC_INFO << ": Unsupported view widget type!";
  return nullptr;
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::scheduleRender(qKivoWidget* viewWidget)
{
  if (ctkVTKAbstractView* view = RenderView(viewWidget))
  {
    // Only requests a render; the view does it later and merges requests made in between, so
    // adding several props in a row does not cost a render for each.
    view->scheduleRender();
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::forceRender(qKivoWidget* viewWidget)
{
  if (ctkVTKAbstractView* view = RenderView(viewWidget))
  {
    // Renders within the call, for callers that need the picture updated before they go on.
    // Frequent calls cost a render each, which scheduleRender avoids.
    view->forceRender();
  }
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::addActor2D(qKivoWidget* viewWidget, vtkActor2D* actor)
{
  vtkRenderer* viewRenderer = renderer(viewWidget);
  if (!viewRenderer)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get renderer for view widget";
    return;
  }
  // The renderer holds its own reference, so the actor stays in the view until removeActor2D is
  // called with the same widget, even when the caller releases it.
  viewRenderer->AddActor2D(actor);
  scheduleRender(viewWidget);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::removeActor2D(qKivoWidget* viewWidget, vtkActor2D* actor)
{
  vtkRenderer* viewRenderer = renderer(viewWidget);
  if (!viewRenderer)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get renderer for view widget";
    return;
  }
  viewRenderer->RemoveActor2D(actor);
  scheduleRender(viewWidget);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::addActor3D(qKivoWidget* viewWidget, vtkProp3D* actor)
{
  vtkRenderer* viewRenderer = renderer(viewWidget);
  if (!viewRenderer)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get renderer for view widget";
    return;
  }
  viewRenderer->AddViewProp(actor);
  scheduleRender(viewWidget);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::removeActor3D(qKivoWidget* viewWidget, vtkProp3D* actor)
{
  vtkRenderer* viewRenderer = renderer(viewWidget);
  if (!viewRenderer)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get renderer for view widget";
    return;
  }
  // RemoveActor takes any prop, so it undoes AddViewProp for volumes as well as for actors.
  viewRenderer->RemoveActor(actor);
  scheduleRender(viewWidget);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::xyzToRas(double inputXyz[3], double outputRas[3],
                                                 qKivoSliceWidget* sliceWidget)
{
  // Zeroed first, so the caller reads the origin rather than undefined numbers when there is no
  // slice node. The input and output must be different arrays, since this line would otherwise
  // wipe the input before it is read.
  outputRas[0] = outputRas[1] = outputRas[2] = 0.0;
  vtkKivoSliceNode* sliceNode = vtkKivoSliceNode::SafeDownCast(viewNode(sliceWidget));
  if (!sliceNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get slice node!";
    return;
  }
  MultiplyPoint(sliceNode->GetXYToRAS(), inputXyz, outputRas);
}

//-----------------------------------------------------------------------------
QVector3D qOrvexSegmentEditorAbstractEffect::xyzToRas(QVector3D inputXyz,
                                                      qKivoSliceWidget* sliceWidget)
{
  double xyz[3] = { inputXyz.x(), inputXyz.y(), inputXyz.z() };
  double ras[3];
  xyzToRas(xyz, ras, sliceWidget);
  // QVector3D stores floats, so about seven significant digits remain; the array form keeps double
  // precision.
  return QVector3D(ras[0], ras[1], ras[2]);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::xyToRas(QPoint xy, double outputRas[3],
                                                qKivoSliceWidget* sliceWidget)
{
  double xyz[3] = { static_cast<double>(xy.x()), static_cast<double>(xy.y()), 0.0 };
  xyzToRas(xyz, outputRas, sliceWidget);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::xyToRas(double xy[2], double outputRas[3],
                                                qKivoSliceWidget* sliceWidget)
{
  // Fractional positions such as (10.5, 20.25) are kept, which the QPoint form cannot carry.
  double xyz[3] = { xy[0], xy[1], 0.0 };
  xyzToRas(xyz, outputRas, sliceWidget);
}

//-----------------------------------------------------------------------------
QVector3D qOrvexSegmentEditorAbstractEffect::xyToRas(QPoint xy, qKivoSliceWidget* sliceWidget)
{
  double ras[3];
  xyToRas(xy, ras, sliceWidget);
  return QVector3D(ras[0], ras[1], ras[2]);
}

//-----------------------------------------------------------------------------
QPoint qOrvexSegmentEditorAbstractEffect::rasToXy(double ras[3], qKivoSliceWidget* sliceWidget)
{
  vtkKivoSliceNode* sliceNode = vtkKivoSliceNode::SafeDownCast(viewNode(sliceWidget));
  if (!sliceNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get slice node!";
    // (0, 0) is also a valid pixel, so the message is the only sign of failure.
    return QPoint(0, 0);
  }
  vtkNew<vtkMatrix4x4> rasToXy;
  // Copied because Invert works in place and would otherwise change the matrix held by the slice
  // node.
  rasToXy->DeepCopy(sliceNode->GetXYToRAS());
  rasToXy->Invert();
  double xyz[3];
  // The third component is ignored, so a point off the slice gives the pixel reached along the
  // view's z axis. An x of 12.9 ends as 12, and -0.4 as 0.
  MultiplyPoint(rasToXy, ras, xyz);
  // Truncated, not rounded: these are display pixels of feedback.
  return QPoint(static_cast<int>(xyz[0]), static_cast<int>(xyz[1]));
}

//-----------------------------------------------------------------------------
QPoint qOrvexSegmentEditorAbstractEffect::rasToXy(QVector3D ras, qKivoSliceWidget* sliceWidget)
{
  double rasArray[3] = { ras.x(), ras.y(), ras.z() };
  return rasToXy(rasArray, sliceWidget);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::xyzToIjk(double inputXyz[3], int outputIjk[3],
                                                 qKivoSliceWidget* sliceWidget,
                                                 vtkOrientedImageData* image,
                                                 vtkKivoTransformNode* parentTransform)
{
  outputIjk[0] = outputIjk[1] = outputIjk[2] = 0;
  // A null widget or image returns silently with (0, 0, 0), which is also a valid index, so
  // callers have to check both pointers themselves.
  if (!sliceWidget || !image)
  {
    return;
  }
  double ras[3];
  xyzToRas(inputXyz, ras, sliceWidget);

  if (parentTransform)
  {
    // The image's matrix is relative to the parent transform, so the world position is first taken
    // back through it: with a parent that shifts by +10 along x, world x = 25 becomes 15. Without
    // a parent, or with a non-linear one, the world position is used as it is.
    if (parentTransform->IsTransformToWorldLinear())
    {
      vtkNew<vtkMatrix4x4> worldToParent;
      parentTransform->GetMatrixTransformFromWorld(worldToParent);
      const double worldRas[3] = { ras[0], ras[1], ras[2] };
      MultiplyPoint(worldToParent, worldRas, ras);
    }
    else
    {
      qCritical().noquote().nospace()
        << Q_FUNC_INFO << ": Parent transform is non-linear, which cannot be handled! Skipping.";
    }
  }

  vtkNew<vtkMatrix4x4> worldToImage;
  image->GetWorldToImageMatrix(worldToImage);
  double ijk[3];
  MultiplyPoint(worldToImage, ras, ijk);
  // Nearest voxel, also below index 0: truncating would map a point up to one and a half
  // voxels before the image onto its first voxel.
  for (int axis = 0; axis < 3; ++axis)
  {
    // 2.4 gives floor(2.9) = 2 and 2.5 gives 3, while -1.4 gives floor(-0.9) = -1 where a cast
    // alone would give 0. The result is not limited to the image's extent, so it must be checked
    // before a voxel is accessed with it.
    outputIjk[axis] = static_cast<int>(std::floor(ijk[axis] + 0.5));
  }
}

//-----------------------------------------------------------------------------
QVector3D qOrvexSegmentEditorAbstractEffect::xyzToIjk(QVector3D inputXyz,
                                                      qKivoSliceWidget* sliceWidget,
                                                      vtkOrientedImageData* image,
                                                      vtkKivoTransformNode* parentTransform)
{
  double xyz[3] = { inputXyz.x(), inputXyz.y(), inputXyz.z() };
  int ijk[3];
  xyzToIjk(xyz, ijk, sliceWidget, image, parentTransform);
  return QVector3D(ijk[0], ijk[1], ijk[2]);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::xyToIjk(QPoint xy, int outputIjk[3],
                                                qKivoSliceWidget* sliceWidget,
                                                vtkOrientedImageData* image,
                                                vtkKivoTransformNode* parentTransform)
{
  double xyz[3] = { static_cast<double>(xy.x()), static_cast<double>(xy.y()), 0.0 };
  xyzToIjk(xyz, outputIjk, sliceWidget, image, parentTransform);
}

//-----------------------------------------------------------------------------
void qOrvexSegmentEditorAbstractEffect::xyToIjk(double xy[2], int outputIjk[3],
                                                qKivoSliceWidget* sliceWidget,
                                                vtkOrientedImageData* image,
                                                vtkKivoTransformNode* parentTransform)
{
  double xyz[3] = { xy[0], xy[1], 0.0 };
  xyzToIjk(xyz, outputIjk, sliceWidget, image, parentTransform);
}

//-----------------------------------------------------------------------------
QVector3D qOrvexSegmentEditorAbstractEffect::xyToIjk(QPoint xy, qKivoSliceWidget* sliceWidget,
                                                     vtkOrientedImageData* image,
                                                     vtkKivoTransformNode* parentTransform)
{
  int ijk[3];
  xyToIjk(xy, ijk, sliceWidget, image, parentTransform);
  return QVector3D(ijk[0], ijk[1], ijk[2]);
}

//-----------------------------------------------------------------------------
double qOrvexSegmentEditorAbstractEffect::sliceSpacing(qKivoSliceWidget* sliceWidget)
{
  // Uses the slice logic rather than viewNode because the logic is also needed for the volume
  // spacing at the end. A slice node found here proves the logic non-null, so that last use needs
  // no check.
  vtkKivoSliceLogic* logic = sliceWidget ? sliceWidget->sliceLogic() : nullptr;
  vtkKivoSliceNode* sliceNode = logic ? logic->GetSliceNode() : nullptr;
  if (!sliceNode)
  {
    qCritical().noquote().nospace() << Q_FUNC_INFO << ": Failed to get slice node!";
    // 0.0 marks the failure; test for it before dividing by the spacing or stepping along the
    // slices with it.
    return 0.0;
  }
  // A spacing prescribed on the node takes precedence over the one the logic takes from the
  // volume. Both branches return the third component, the one along the slice's z axis.
  if (sliceNode->GetSliceSpacingMode() == vtkKivoSliceNode::PrescribedSliceSpacingMode)
  {
    return sliceNode->GetPrescribedSliceSpacing()[2];
  }
  return logic->GetLowestVolumeSliceSpacing()[2];
}
