#ifndef qKivoThreeDViewControllerWidget_h
#define qKivoThreeDViewControllerWidget_h

#include "qKivoViewControllerBar.h"

#include <ctkAxesWidget.h>

class qKivoThreeDView;
class qKivoThreeDViewControllerWidgetPrivate;
class vtkKivoScene;
class vtkKivoViewLogic;
class vtkKivoViewNode;

/// The bar above a 3D view: the view's label and a centre button, and a panel of 3D controls
/// (look-from axes, link, projection, zoom, spin and rock, box, axis labels and backgrounds,
/// orientation marker, ruler, stereo, depth peeling, frame rate). Each control writes one
/// property of the view node, or moves the camera, inside an interaction bracket of the bar's
/// own view logic, which carries the change to linked views. The view logic finds the view and
/// camera nodes of the 3D widget's layout name, and the bar binds itself to them. Refreshes
/// from the node only show it: they write nothing back.
class QKIVOWIDGETS_EXPORT qKivoThreeDViewControllerWidget : public qKivoViewControllerBar
{
  Q_OBJECT

public:
  typedef qKivoViewControllerBar Superclass;
  explicit qKivoThreeDViewControllerWidget(QWidget* parent = nullptr);
  ~qKivoThreeDViewControllerWidget() override;

  /// The bar's view node when it is a 3D view node, else null.
  Q_INVOKABLE vtkKivoViewNode* kivoThreeDViewNode() const;
  /// Also finds the camera of the node's layout name and follows it.
  void setKivoViewNode(vtkKivoAbstractViewNode* viewNode) override;

  /// The logic whose brackets announce every change; the bar makes its own at construction.
  void setViewLogic(vtkKivoViewLogic* viewLogic);
  vtkKivoViewLogic* viewLogic() const;

  /// Enables the "QuadBuffer" stereo entry; the render window is not touched.
  void setQuadBufferStereoSupportEnabled(bool value);

  /// The view node's layout label; both need a 3D view node (reported when missing).
  void setViewLabel(const QString& label);
  QString viewLabel() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* newScene) override;
  /// The view the camera commands act on; not owned. Its render window says whether
  /// quad-buffer stereo can be chosen.
  void setThreeDView(qKivoThreeDView* threeDView);
  /// The link flag of every 3D view node of the scene.
  void setViewLink(bool linked);
  void setOrthographicModeEnabled(bool enabled);
  void lookFromAxis(const ctkAxesWidget::Axis& axis);
  void pitchView();
  void rollView();
  void yawView();
  void zoomIn();
  void zoomOut();
  void spinView(bool enabled);
  void rockView(bool enabled);
  void setAnimationMode(int newAnimationMode);
  void resetFocalPoint();
  void set3DAxisVisible(bool visible);
  void set3DAxisLabelVisible(bool visible);
  void setUseDepthPeeling(bool use);
  void setFPSVisible(bool visible);
  void setLightBlueBackground();
  void setBlackBackground();
  void setWhiteBackground();
  /// An invalid second colour means the first.
  void setBackgroundColor(const QColor& color, QColor color2 = QColor());
  void setBoxColor(const QColor& color);
  void setStereoType(int newStereoType);
  void setOrientationMarkerType(int type);
  void setOrientationMarkerSize(int size);
  /// A ruler switches the view to orthographic projection.
  void setRulerType(int type);
  void setRulerColor(int color);

protected Q_SLOTS:
  /// Takes the logic's scene, camera node and view node.
  void updateWidgetFromKivoViewLogic();
  void updateWidgetFromKivoView() override;
  /// Announces a camera changed by the user, for linked views.
  void updateViewFromKivoCamera();

private:
  Q_DECLARE_PRIVATE(qKivoThreeDViewControllerWidget);
  Q_DISABLE_COPY(qKivoThreeDViewControllerWidget);
};

#endif
