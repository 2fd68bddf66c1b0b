/*
 * Carries values between the scene's VTK objects and Qt types: matrices, transforms, colours,
 * images and dropped item URLs. Dropped data is handled in layers: subjectHierarchyItemURLIDs()
 * picks the ID strings out of the URLs, a lenient and a strict function turn them into numbers,
 * and the two functions for dropped items both build on the strict one, so that asking about a
 * drop and showing it decode the data alike. No state is kept between calls; results go to return
 * values or to objects that the caller supplies.
 */
#include "qKivoUtils.h"

#include <algorithm>
#include <vector>

#include <QDebug>
#include <QImage>
#include <QInputDialog>
#include <QMimeData>
#include <QPainter>
#include <QStyle>
#include <QUrl>
#include <QRegularExpression>
#include <QUrlQuery>

#include <ctkVTKImageUtils.h>

#include <vtkIdList.h>
#include <vtkImageData.h>
#include <vtkKivoScene.h>
#include <vtkKivoSubjectHierarchyNode.h>
#include <vtkKivoTransformNode.h>
#include <vtkKivoViewNode.h>
#include <vtkMatrix4x4.h>
#include <vtkNew.h>
#include <vtkTransform.h>

//----------------------------------------------------------------------------
qKivoUtils::qKivoUtils(QObject* parent)
  : QObject(parent)
{
}

//----------------------------------------------------------------------------
qKivoUtils::~qKivoUtils() = default;

//----------------------------------------------------------------------------
void qKivoUtils::vtkMatrixToQVector(vtkMatrix4x4* matrix, QVector<double>& vector)
{
  if (!matrix)
  {
    return;
  }
  vector.clear();
  for (int i = 0; i < 4; ++i)
  {
    for (int j = 0; j < 4; ++j)
    {
      // Element (i, j) lands at index 4 * i + j, so the translation in column 3 ends up at indices
      // 3, 7 and 11.
      vector.append(matrix->GetElement(i, j));
    }
  }
}

//----------------------------------------------------------------------------
void qKivoUtils::getTransformInCoordinateSystem(vtkKivoNode* transformNode, bool global,
                                                vtkTransform* transform)
{
  // The IsA() test is what makes the static_cast valid. A node of another type becomes null and
  // takes the same path as a null node in the overload below.
  vtkKivoTransformNode* node = transformNode && transformNode->IsA("vtkKivoTransformNode")
                                 ? static_cast<vtkKivoTransformNode*>(transformNode)
                                 : nullptr;
  qKivoUtils::getTransformInCoordinateSystem(node, global, transform);
}

//----------------------------------------------------------------------------
void qKivoUtils::getTransformInCoordinateSystem(vtkKivoTransformNode* transformNode, bool global,
                                                vtkTransform* transform)
{
  if (!transform)
  {
    return;
  }
  // Reset before the checks, so that the early returns below leave the identity and not the matrix
  // of an earlier use.
  transform->Identity();
  if (!transformNode || !transformNode->IsLinear())
  {
    return;
  }
  vtkNew<vtkMatrix4x4> matrix;
  if (!transformNode->GetMatrixTransformToParent(matrix))
  {
    return;
  }
  // The matrix replaces the identity, so the mode chosen next does not alter it; the mode matters
  // for what the caller concatenates later. With M set here, concatenating A gives A * M after
  // PostMultiply() and M * A after PreMultiply().
  transform->SetMatrix(matrix);
  // VTK changes the mode (and marks the transform modified) only when it differs.
  if (global)
  {
    transform->PostMultiply();
  }
  else
  {
    transform->PreMultiply();
  }
}

//----------------------------------------------------------------------------
int qKivoUtils::countVisibleViewNode(vtkKivoScene* scene)
{
  if (!scene)
  {
    return 0;
  }
  int visible = 0;
  const int count = scene->GetNumberOfNodesByClass("vtkKivoViewNode");
  for (int n = 0; n < count; ++n)
  {
    // The index counts view nodes, not all nodes of the scene, which is why the loop runs to the
    // count for the same class name.
    vtkKivoViewNode* viewNode =
      vtkKivoViewNode::SafeDownCast(scene->GetNthNodeByClass(n, "vtkKivoViewNode"));
    if (viewNode && viewNode->GetVisibility())
    {
      ++visible;
    }
  }
  return visible;
}

//----------------------------------------------------------------------------
QPixmap qKivoUtils::createColorPixmap(QStyle* style, const QColor& color)
{
  if (!style)
  {
    return QPixmap();
  }
  // With a small icon size of 16 the pixmap is 12 by 12 and the rectangle 10 by 10. A one-pixel
  // pen draws a rectangle one pixel larger than its size, so the outline runs along rows and
  // columns 0 and 10.
  const int size = style->pixelMetric(QStyle::PM_SmallIconSize);
  QPixmap pixmap(size - 4, size - 4);
  pixmap.fill(color);
  QPainter painter(&pixmap);
  painter.drawRect(0, 0, size - 6, size - 6);
  return pixmap;
}

//----------------------------------------------------------------------------
bool qKivoUtils::vtkImageDataToQImage(vtkImageData* vtkimage, QImage& img)
{
  // The result is assigned before it is judged, so a failed conversion leaves img null and does
  // not keep its former picture.
  img = ctk::vtkImageDataToQImage(vtkimage);
  return !img.isNull();
}

//----------------------------------------------------------------------------
bool qKivoUtils::qImageToVtkImageData(const QImage& img, vtkImageData* vtkimage)
{
  return ctk::qImageToVTKImageData(img, vtkimage, true);
}

//----------------------------------------------------------------------------
void qKivoUtils::colorToQColor(const double* color, QColor& qcolor)
{
  if (!color)
  {
    return;
  }
  // The array must hold three components; alpha is not read from it but fixed at opaque.
  qcolor = QColor::fromRgbF(color[0], color[1], color[2], 1.0);
}

//----------------------------------------------------------------------------
void qKivoUtils::qColorToColor(const QColor& qcolor, double* color)
{
  if (!color)
  {
    return;
  }
  // Alpha is dropped, so a translucent colour comes back opaque after a round trip through
  // colorToQColor().
  color[0] = qcolor.redF();
  color[1] = qcolor.greenF();
  color[2] = qcolor.blueF();
}

//----------------------------------------------------------------------------
namespace
{
/// The "id" query values of the subject-hierarchy item URLs of the mime data, in URL order.
QStringList subjectHierarchyItemURLIDs(const QMimeData* mimeData)
{
  QStringList ids;
  for (const QUrl& url : mimeData->urls())
  {
    if (!url.isValid() || url.isEmpty())
    {
      continue;
    }
    if (url.scheme() != "kivo" || url.host(QUrl::FullyDecoded) != "scene" ||
        url.path(QUrl::FullyDecoded) != "/subjecthierarchy/item")
    {
      continue;
    }
    // A matching URL without an "id" still adds an entry, an empty string, which leaves it to the
    // callers to decide what a missing ID means.
    ids << QUrlQuery(url.query(QUrl::PrettyDecoded)).queryItemValue("id");
  }
  return ids;
}
} // namespace

//----------------------------------------------------------------------------
void qKivoUtils::mimeDataToSubjectHierarchyItemIDs(const QMimeData* mimeData, vtkIdList* idList)
{
  if (!idList || !mimeData || !mimeData->hasFormat("text/uri-list"))
  {
    return;
  }
  idList->Reset();
  for (const QString& id : subjectHierarchyItemURLIDs(mimeData))
  {
    // A missing or non-numeric ID reads as 0.
    idList->InsertNextId(static_cast<vtkIdType>(id.toLongLong(nullptr, 10)));
  }
}

//----------------------------------------------------------------------------
void qKivoUtils::mimeDataToValidSubjectHierarchyItemIDs(const QMimeData* mimeData,
                                                        vtkIdList* idList,
                                                        vtkKivoSubjectHierarchyNode* shNode)
{
  if (!idList)
  {
    return;
  }
  // Emptied before the data is examined, so a list reused for several drops cannot keep the IDs of
  // an earlier one.
  idList->Reset();
  if (!mimeData || !mimeData->hasFormat("text/uri-list"))
  {
    return;
  }
  // Turns away signed forms such as "+5" and "-5", which toLongLong() would otherwise accept.
  static const QRegularExpression decimal("^[0-9]+$");
  // Every item of the tree, the scene item included.
  std::vector<vtkIdType> items;
  if (shNode)
  {
    shNode->GetItemChildren(shNode->GetSceneItemID(), items, true);
    items.push_back(shNode->GetSceneItemID());
  }
  for (const QString& id : subjectHierarchyItemURLIDs(mimeData))
  {
    bool ok = false;
    // ok stays false when the pattern does not match, because toLongLong() is then not called. It
    // is also false for digits that overflow 64 bits, such as "99999999999999999999". "0" does
    // convert, which is why the invalid ID is tested separately.
    const qlonglong itemID = decimal.match(id).hasMatch() ? id.toLongLong(&ok, 10) : 0;
    if (!ok || itemID == vtkKivoSubjectHierarchyNode::INVALID_ITEM_ID)
    {
      continue;
    }
    // Without a hierarchy node there is nothing to check membership against, so this test is
    // skipped and "12" is accepted as it stands.
    if (shNode && std::find(items.begin(), items.end(), itemID) == items.end())
    {
      continue;
    }
    // IDs are not made unique: an item named by two URLs is listed twice.
    idList->InsertNextId(static_cast<vtkIdType>(itemID));
  }
}

//----------------------------------------------------------------------------
namespace
{
// A null scene gives a null node, which the strict decoder takes as a request to skip the
// membership test.
vtkKivoSubjectHierarchyNode* sceneSubjectHierarchy(vtkKivoScene* scene)
{
  return scene ? vtkKivoSubjectHierarchyNode::GetSubjectHierarchyNode(scene) : nullptr;
}
} // namespace

//----------------------------------------------------------------------------
bool qKivoUtils::hasDroppedSubjectHierarchyItems(const QMimeData* mimeData, vtkKivoScene* scene)
{
  // When the scene has no subject hierarchy, a well-formed ID still counts here;
  // showDroppedSubjectHierarchyItems() then reports the absent node.
  vtkNew<vtkIdList> ids;
  qKivoUtils::mimeDataToValidSubjectHierarchyItemIDs(mimeData, ids, sceneSubjectHierarchy(scene));
  return ids->GetNumberOfIds() > 0;
}

//----------------------------------------------------------------------------
void qKivoUtils::showDroppedSubjectHierarchyItems(const QMimeData* mimeData, vtkKivoScene* scene,
                                                  vtkKivoAbstractViewNode* viewNode,
                                                  const char* signature)
{
  vtkKivoSubjectHierarchyNode* shNode = sceneSubjectHierarchy(scene);
  vtkNew<vtkIdList> ids;
  qKivoUtils::mimeDataToValidSubjectHierarchyItemIDs(mimeData, ids, shNode);
  // Tested before the node, so that data naming no items returns silently and the warning is kept
  // for items that have no hierarchy to be shown through.
  if (ids->GetNumberOfIds() == 0)
  {
    return;
  }
  if (!shNode)
  {
    qWarning().nospace() << signature << " failed: invalid subject hierarchy node";
    return;
  }
  shNode->ShowItemsInView(ids, viewNode);
}

//----------------------------------------------------------------------------
bool qKivoUtils::askNodeName(QWidget* parent, const QString& windowTitle, const QString& label,
                             QString& name)
{
  bool accepted = false;
  const QString text =
    QInputDialog::getText(parent, windowTitle, label, QLineEdit::Normal, name, &accepted);
  // getText() returns an empty string on cancel, so copying it without this test would erase the
  // caller's name.
  if (accepted)
  {
    name = text;
  }
  return accepted;
}

#include "moc_qKivoUtils.cpp"
