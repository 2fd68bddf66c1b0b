#ifndef qKivoViewTesting_h
#define qKivoViewTesting_h

// A view widget, controller bar and view factory for the tests of the view and layout bases,
// standing in for the slice, 3D, table and plot widgets: a coloured bar with the view's label
// and a small option panel above a VTK render view (or a plain widget, as a table shows).

#include "qKivoAbstractViewWidget.h"
#include "qKivoLayoutManager.h"
#include "qKivoLayoutViewFactory.h"
#include "qKivoViewControllerBar.h"
#include "qKivoViewControllerBar_p.h"

#include "ctkPopupWidget.h"
#include "ctkVTKRenderView.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QList>
#include <QMimeData>
#include <QPair>
#include <QStringList>
#include <QUrl>
#include <QVBoxLayout>

#include <vtkCallbackCommand.h>
#include <vtkIdList.h>
#include <vtkKivoAbstractViewNode.h>
#include <vtkKivoSubjectHierarchyNode.h>
#include <vtkNew.h>
#include <vtkWeakPointer.h>

#include <utility>

namespace qKivoViewTesting
{
/// What the test widgets and the tests did, in order.
inline QStringList& calls()
{
  static QStringList recorded;
  return recorded;
}

/// Observes the show-in-view requests of a subject hierarchy node.
struct ShowRequests
{
  explicit ShowRequests(vtkKivoSubjectHierarchyNode* shNode)
  {
    this->Callback->SetClientData(this);
    this->Callback->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<ShowRequests*>(clientData);
        auto* request = static_cast<std::pair<vtkIdList*, vtkKivoAbstractViewNode*>*>(callData);
        QList<vtkIdType> ids;
        for (vtkIdType i = 0; i < request->first->GetNumberOfIds(); ++i)
        {
          ids << request->first->GetId(i);
        }
        self->Requests << qMakePair(ids, request->second);
      });
    shNode->AddObserver(vtkKivoSubjectHierarchyNode::SubjectHierarchyItemsShowInViewRequestedEvent,
                        this->Callback);
  }
  QList<QPair<QList<vtkIdType>, vtkKivoAbstractViewNode*>> Requests;
  vtkNew<vtkCallbackCommand> Callback;
};

/// Drags the URLs over the view and drops them; whether the drag was accepted.
inline bool dragAndDrop(QWidget* view, const QList<QUrl>& urls)
{
  QMimeData data;
  data.setUrls(urls);
  const QPoint point(view->width() / 2, view->height() / 2);
  QDragEnterEvent enter(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  enter.ignore();
  QApplication::sendEvent(view, &enter);
  QDropEvent drop(point, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view, &drop);
  return enter.isAccepted();
}
} // namespace qKivoViewTesting

class qKivoTestControllerBarPrivate : public qKivoViewControllerBarPrivate
{
  Q_OBJECT
public:
  using qKivoViewControllerBarPrivate::qKivoViewControllerBarPrivate;

  void setupPopupUi() override
  {
    this->qKivoViewControllerBarPrivate::setupPopupUi();
    QVBoxLayout* layout = new QVBoxLayout(this->PopupWidget);
    layout->addWidget(new QLabel("View options", this->PopupWidget));
  }
};

/// Shows the view node's layout label and colour, as the real bars do.
class qKivoTestControllerBar : public qKivoViewControllerBar
{
  Q_OBJECT
public:
  explicit qKivoTestControllerBar(QWidget* parent = nullptr)
    : qKivoViewControllerBar(new qKivoTestControllerBarPrivate(*this), parent)
  {
    Q_D(qKivoTestControllerBar);
    d->init();
  }

public Q_SLOTS:
  /// The slice controllers' segmentation refresh, which the layout manager calls by name.
  void updateSegmentationControlsVisibility()
  {
    qKivoViewTesting::calls() << "segmentation controls of " + this->viewLabel()->text();
  }

protected Q_SLOTS:
  void updateWidgetFromKivoView() override
  {
    Q_D(qKivoTestControllerBar);
    this->qKivoViewControllerBar::updateWidgetFromKivoView();
    if (vtkKivoAbstractViewNode* node = this->kivoViewNode())
    {
      this->viewLabel()->setText(QString::fromUtf8(node->GetLayoutLabel()));
      double color[3];
      node->GetLayoutColor(color);
      d->setColor(QColor::fromRgbF(color[0], color[1], color[2]));
    }
  }

private:
  Q_DECLARE_PRIVATE(qKivoTestControllerBar);
};

class qKivoTestViewWidget : public qKivoAbstractViewWidget
{
  Q_OBJECT
public:
  /// With a VTK render view inside, or a plain widget.
  explicit qKivoTestViewWidget(QWidget* parent = nullptr, bool vtkView = true)
    : qKivoAbstractViewWidget(parent)
  {
    QVBoxLayout* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    this->Bar = new qKivoTestControllerBar(this);
    layout->addWidget(this->Bar);
    this->View = vtkView ? new ctkVTKRenderView(this) : new QWidget(this);
    layout->addWidget(this->View, 1);
  }

  qKivoViewControllerBar* controllerWidget() const override { return this->Bar; }
  vtkKivoAbstractViewNode* kivoAbstractViewNode() const override { return this->Node; }
  QWidget* viewWidget() const override { return this->View; }
  ctkVTKRenderView* renderView() const { return qobject_cast<ctkVTKRenderView*>(this->View); }

public Q_SLOTS:
  void setKivoAbstractViewNode(vtkKivoAbstractViewNode* newViewNode) override
  {
    this->Node = newViewNode;
    this->Bar->setKivoViewNode(newViewNode);
  }

private:
  qKivoTestControllerBar* Bar = nullptr;
  QWidget* View = nullptr;
  vtkWeakPointer<vtkKivoAbstractViewNode> Node;
};

/// Makes a test view widget, named after the class and the node's layout name, for each view
/// node of its class.
class qKivoTestViewFactory : public qKivoLayoutViewFactory
{
  Q_OBJECT
public:
  explicit qKivoTestViewFactory(const QString& viewClassName, QObject* parent = nullptr)
    : qKivoLayoutViewFactory(parent)
    , ClassName(viewClassName)
  {
  }

  QString viewClassName() const override { return this->ClassName; }

protected:
  QWidget* createViewFromNode(vtkKivoAbstractViewNode* node) override
  {
    if (!node || !this->layoutManager() || !this->layoutManager()->viewport())
    {
      return nullptr;
    }
    qKivoTestViewWidget* widget = new qKivoTestViewWidget(this->layoutManager()->viewport());
    widget->setObjectName(this->ClassName + QString::fromUtf8(node->GetLayoutName()));
    widget->setKivoScene(this->kivoScene());
    widget->setKivoAbstractViewNode(node);
    return widget;
  }

private:
  QString ClassName;
};

#endif
