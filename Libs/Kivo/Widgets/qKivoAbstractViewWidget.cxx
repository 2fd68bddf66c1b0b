/*
 * Keeps no state of its own: label, colour and render pausing go straight to the view node and
 * inner view that the derived class returns from kivoAbstractViewNode() and viewWidget(). A
 * derived class builds its bar and view, then hands them to addControllerAndView(), which stacks
 * them and passes on later scene changes. Its node setter can run an incoming node through
 * viewNodeOfClass() before keeping it.
 */
#include "qKivoAbstractViewWidget.h"

#include "qKivoViewControllerBar.h"

#include "ctkVTKAbstractView.h"

#include <QDebug>
#include <QVBoxLayout>

#include <vtkKivoAbstractViewNode.h>

//----------------------------------------------------------------------------
qKivoAbstractViewWidget::qKivoAbstractViewWidget(QWidget* parent)
  : Superclass(parent)
{
}

//----------------------------------------------------------------------------
qKivoAbstractViewWidget::~qKivoAbstractViewWidget() = default;

//----------------------------------------------------------------------------
vtkKivoAbstractLogic* qKivoAbstractViewWidget::logic() const
{
  return nullptr;
}

//----------------------------------------------------------------------------
QString qKivoAbstractViewWidget::viewLabel() const
{
  vtkKivoAbstractViewNode* viewNode = this->kivoAbstractViewNode();
  if (!viewNode)
  {
    qWarning() << Q_FUNC_INFO << " failed: view node is invalid";
    return QString();
  }
  // The node's label is read as UTF-8, matching the toUtf8() in setViewLabel(); fromUtf8() turns a
  // null label into an empty string.
  return QString::fromUtf8(viewNode->GetLayoutLabel());
}

//----------------------------------------------------------------------------
void qKivoAbstractViewWidget::setViewLabel(const QString& newViewLabel)
{
  vtkKivoAbstractViewNode* viewNode = this->kivoAbstractViewNode();
  if (!viewNode)
  {
    qWarning() << Q_FUNC_INFO << " failed: view node is invalid";
    return;
  }
  // The byte array is a temporary, so the pointer handed over is good only until this statement
  // ends.
  viewNode->SetLayoutLabel(newViewLabel.toUtf8().constData());
}

//----------------------------------------------------------------------------
QColor qKivoAbstractViewWidget::viewColor() const
{
  vtkKivoAbstractViewNode* viewNode = this->kivoAbstractViewNode();
  if (!viewNode)
  {
    qWarning() << Q_FUNC_INFO << " failed: view node is invalid";
    return QColor(127, 127, 127);
  }
  double color[3] = { 0.0, 0.0, 0.0 };
  viewNode->GetLayoutColor(color);
  // Both sides use fractions from 0 to 1: a node colour of 1.0, 0.0, 0.0 comes back as QColor(255,
  // 0, 0).
  return QColor::fromRgbF(color[0], color[1], color[2], 1.0);
}

//----------------------------------------------------------------------------
void qKivoAbstractViewWidget::setViewColor(const QColor& newViewColor)
{
  vtkKivoAbstractViewNode* viewNode = this->kivoAbstractViewNode();
  if (!viewNode)
  {
    qWarning() << Q_FUNC_INFO << " failed: view node is invalid";
    return;
  }
  viewNode->SetLayoutColor(newViewColor.redF(), newViewColor.greenF(), newViewColor.blueF());
}

//----------------------------------------------------------------------------
void qKivoAbstractViewWidget::setRenderPaused(bool pause)
{
  if (pause)
  {
    this->pauseRender();
  }
  else
  {
    this->resumeRender();
  }
}

//----------------------------------------------------------------------------
void qKivoAbstractViewWidget::pauseRender()
{
  // Views that are no VTK views (a table's spreadsheet) have nothing to pause.
  if (ctkVTKAbstractView* view = qobject_cast<ctkVTKAbstractView*>(this->viewWidget()))
  {
    view->pauseRender();
  }
}

//----------------------------------------------------------------------------
void qKivoAbstractViewWidget::resumeRender()
{
  // The view is looked up again here, so a pause is undone only if viewWidget() still returns the
  // view that was paused.
  if (ctkVTKAbstractView* view = qobject_cast<ctkVTKAbstractView*>(this->viewWidget()))
  {
    view->resumeRender();
  }
}

//----------------------------------------------------------------------------
void qKivoAbstractViewWidget::addControllerAndView(qKivoViewControllerBar* controller,
                                                   QWidget* view)
{
  // Passing this installs the layout, and a widget takes just one, so call this once per widget.
  // Adding the bar and the view makes them children of this widget, which then deletes them.
  QVBoxLayout* layout = new QVBoxLayout(this);
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(controller);
  layout->addWidget(view);
  // The connections go by name because QWidget has no setKivoScene(): both widgets must declare
  // that slot, or connect() merely warns at run time.
  QObject::connect(this, SIGNAL(kivoSceneChanged(vtkKivoScene*)), view,
                   SLOT(setKivoScene(vtkKivoScene*)));
  QObject::connect(this, SIGNAL(kivoSceneChanged(vtkKivoScene*)), controller,
                   SLOT(setKivoScene(vtkKivoScene*)));
}

//----------------------------------------------------------------------------
vtkKivoAbstractViewNode* qKivoAbstractViewWidget::viewNodeOfClass(vtkKivoAbstractViewNode* node,
                                                                  const char* className,
                                                                  const char* signature)
{
  // Null passes without a warning so that a view can be cleared. A rejected node gives null too,
  // so the caller can't tell the two apart from the result.
  if (node && !node->IsA(className))
  {
    qWarning() << signature << " failed: Invalid view node type" << node->GetClassName()
               << ". Expected node type:" << className;
    return nullptr;
  }
  return node;
}

#include "moc_qKivoAbstractViewWidget.cpp"
