#ifndef qKivoExpandingWebView_h
#define qKivoExpandingWebView_h

#include "qKivoWidgetsExport.h"

// The base class: code including this header links Qt5::WebEngineWidgets.
#include <QWebEngineView>

class vtkKivoScene;
class qKivoExpandingWebViewPrivate;

/// A web view that takes all the room offered in both directions and shows
/// a page built from the scene again each time the scene ends a batch of
/// processing. It keeps a plain pointer to the scene: set a null scene (or
/// destroy the view) before the scene goes away.
class QKIVOWIDGETS_EXPORT qKivoExpandingWebView : public QWebEngineView
{
  Q_OBJECT
public:
  typedef QWebEngineView Superclass;
  explicit qKivoExpandingWebView(QWidget* parent = nullptr);
  ~qKivoExpandingWebView() override;

  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  /// No preferred size: QSize(-1, -1).
  QSize sizeHint() const override;

public Q_SLOTS:
  /// Observes the batch processing of \a newScene instead of the current
  /// scene's; nothing happens when it is the same scene.
  void setKivoScene(vtkKivoScene* newScene);
  /// Shows the scene's page; nothing without a scene or while disabled.
  virtual void updateWidgetFromKivo();

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene* scene);

protected:
  QScopedPointer<qKivoExpandingWebViewPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoExpandingWebView);
  Q_DISABLE_COPY(qKivoExpandingWebView);
};

#endif
