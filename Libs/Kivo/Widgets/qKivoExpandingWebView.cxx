/*
 * Keeps a web view showing a page that is loaded again when its scene ends a batch of processing.
 * The private object listens to the scene through the events observer; when the end event arrives
 * it calls the public updateWidgetFromKivo(), which a subclass can override to show something
 * else. The scene is held weakly and can be replaced through setKivoScene().
 */
#include "qKivoExpandingWebView.h"

#include <QUrl>

#include <ctkVTKObjectEventsObserver.h>

#include <vtkKivoScene.h>
#include <vtkWeakPointer.h>

namespace
{
const char* const PagePreamble = "<!DOCTYPE html><html><head><title>Scene</title></head><body>";
const char* const PagePostscript = "</body></html>";
} // namespace

// A QObject of its own, so that it can receive the observer's slots without adding them to the
// view's interface.
class qKivoExpandingWebViewPrivate : public QObject
{
  Q_OBJECT
  Q_DECLARE_PUBLIC(qKivoExpandingWebView);

public:
  explicit qKivoExpandingWebViewPrivate(qKivoExpandingWebView& object)
    : q_ptr(&object)
  {
  }

  /// Moves the batch observations from the held scene to \a scene.
  void observe(vtkKivoScene* scene)
  {
    // The observer needs the old scene to drop its connection, so Scene is assigned last.
    this->Observer.addConnection(this->Scene, scene, vtkKivoScene::StartBatchProcessEvent, this,
                                 SLOT(startProcessing()));
    this->Observer.addConnection(this->Scene, scene, vtkKivoScene::EndBatchProcessEvent, this,
                                 SLOT(endProcessing()));
    this->Scene = scene;
  }

public Q_SLOTS:
  void startProcessing() {}
  void endProcessing()
  {
    Q_Q(qKivoExpandingWebView);
    q->updateWidgetFromKivo();
  }

public:
  qKivoExpandingWebView* q_ptr;
  /// Weak: a scene deleted before the view is given another one reads as none.
  vtkWeakPointer<vtkKivoScene> Scene;
  ctkVTKObjectEventsObserver Observer;
};

//----------------------------------------------------------------------------
qKivoExpandingWebView::qKivoExpandingWebView(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoExpandingWebViewPrivate(*this))
{
  this->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  this->setHtml(QString(), QUrl());
  this->show();
}

//----------------------------------------------------------------------------
qKivoExpandingWebView::~qKivoExpandingWebView()
{
  Q_D(qKivoExpandingWebView);
  if (d->Scene)
  {
    // A scene deleted earlier already reads as null, so neither this nor the signal happens for
    // it.
    d->observe(nullptr);
    emit this->kivoSceneChanged(nullptr);
  }
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoExpandingWebView::kivoScene() const
{
  Q_D(const qKivoExpandingWebView);
  return d->Scene;
}

//----------------------------------------------------------------------------
void qKivoExpandingWebView::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoExpandingWebView);
  if (newScene == d->Scene)
  {
    return;
  }
  d->observe(newScene);
  emit this->kivoSceneChanged(newScene);
}

//----------------------------------------------------------------------------
void qKivoExpandingWebView::updateWidgetFromKivo()
{
  Q_D(qKivoExpandingWebView);
  // A batch that ends while the view is disabled is not caught up when it is enabled again; the
  // next batch or a direct call shows the page.
  if (!d->Scene || !this->isEnabled())
  {
    return;
  }
  this->setHtml(QString(PagePreamble) + PagePostscript, QUrl());
  this->show();
}

//----------------------------------------------------------------------------
QSize qKivoExpandingWebView::sizeHint() const
{
  return QSize(-1, -1);
}

#include "moc_qKivoExpandingWebView.cpp"
#include "qKivoExpandingWebView.moc"
