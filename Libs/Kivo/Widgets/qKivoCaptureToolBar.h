#ifndef qKivoCaptureToolBar_h
#define qKivoCaptureToolBar_h

#include "qKivoWidgetsExport.h"

#include <QToolBar>

class qKivoCaptureToolBarPrivate;
class vtkKivoScene;
class vtkKivoViewNode;

/// The capture commands of the main window: "Screenshot" and "Scene view", which only emit
/// signals, and "Restore view", whose menu (a qKivoSceneViewMenu) restores and deletes the
/// scene's scene views. The tool bar is enabled while it holds a scene, "Screenshot" while an
/// active 3D view node is set; the rule applies from the first call of setKivoScene() or
/// setActiveKivoThreeDViewNode() on (a new tool bar is enabled throughout).
class QKIVOWIDGETS_EXPORT qKivoCaptureToolBar : public QToolBar
{
  Q_OBJECT
  Q_PROPERTY(bool popupsTimeOut READ popupsTimeOut WRITE setPopupsTimeOut)

public:
  typedef QToolBar Superclass;
  qKivoCaptureToolBar(const QString& title, QWidget* parent = nullptr);
  explicit qKivoCaptureToolBar(QWidget* parent = nullptr);
  ~qKivoCaptureToolBar() override;

  /// Stored only; false by default.
  bool popupsTimeOut() const;

public Q_SLOTS:
  /// Also hands the scene to the scene-view menu.
  void setKivoScene(vtkKivoScene* newScene);
  /// Held weakly: the node going does not change the tool bar until the next call.
  void setActiveKivoThreeDViewNode(vtkKivoViewNode* newActiveKivoThreeDViewNode);
  void setPopupsTimeOut(bool flag);

Q_SIGNALS:
  void screenshotButtonClicked();
  void sceneViewButtonClicked();
  /// Declared for scripts; the tool bar does not emit it.
  void kivoSceneChanged(vtkKivoScene* scene);

protected:
  QScopedPointer<qKivoCaptureToolBarPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoCaptureToolBar);
  Q_DISABLE_COPY(qKivoCaptureToolBar);
};

#endif
