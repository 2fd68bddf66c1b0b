#ifndef qOrvexCamerasModuleWidget_h
#define qOrvexCamerasModuleWidget_h

#include "qOrvexCamerasModuleExport.h"

#include "qOrvexAbstractModuleWidget.h"

class qOrvexCamerasModuleWidgetPrivate;
class vtkKivoNode;
class vtkKivoViewNode;

/// The panel of the Cameras module: a view selector and a camera selector. Choosing a view shows
/// its active camera; choosing a camera gives it the selected view's layout name, which makes it
/// that view's camera. A listed camera whose layout name changes re-synchronises the selectors.
class Q_ORVEX_CAMERAS_MODULE_EXPORT qOrvexCamerasModuleWidget : public qOrvexAbstractModuleWidget
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexCamerasModuleWidget(QWidget* parent = nullptr);
  ~qOrvexCamerasModuleWidget() override;

  /// A view becomes the selected view; a camera selects the view of its layout name. False for
  /// null, other nodes and a camera whose layout name names no view (nothing changes then).
  bool setEditedNode(vtkKivoNode* node, QString role = QString(),
                     QString context = QString()) override;

  /// Selects the view's active camera (none when it has none); null is ignored.
  void synchronizeCameraWithView(vtkKivoViewNode* viewNode);

public Q_SLOTS:
  /// The base's scene change (which hands the scene to both selectors), then the selected
  /// view's camera is shown.
  void setKivoScene(vtkKivoScene* scene) override;

protected Q_SLOTS:
  void onCurrentViewNodeChanged(vtkKivoNode* node);
  /// Gives a camera the selected view's layout name; nothing without a selected view.
  void setCameraToCurrentView(vtkKivoNode* node);
  void onCameraNodeAdded(vtkKivoNode* node);
  void onCameraNodeRemoved(vtkKivoNode* node);
  /// The same as synchronizeCameraWithView() for the selected view.
  void synchronizeCameraWithView();

protected:
  /// Builds the form; the form names, titles and decorates the panel itself.
  void setup() override;

  QScopedPointer<qOrvexCamerasModuleWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCamerasModuleWidget);
  Q_DISABLE_COPY(qOrvexCamerasModuleWidget);
};

#endif
