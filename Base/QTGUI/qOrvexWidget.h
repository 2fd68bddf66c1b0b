#ifndef qOrvexWidget_h
#define qOrvexWidget_h

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexObject.h"

#include <ctkVTKObject.h>

#include <QWidget>

class vtkKivoAbstractLogic;
class vtkKivoScene;
class vtkOrvexApplicationLogic;

/// Scene-aware base of module panels, IO options editors and the widgets of module libraries:
/// a widget that holds a scene, announces changes of it, connects VTK events to its slots
/// (QVTK_OBJECT) and finds the application logic and the logic of a module.
///
/// The scene is held through the virtual qOrvexObject base, so a subclass that reaches
/// qOrvexObject through another base as well holds one scene only.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexWidget
  : public QWidget
  , public virtual qOrvexObject
{
  Q_OBJECT
  QVTK_OBJECT

public:
  typedef QWidget Superclass;
  explicit qOrvexWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~qOrvexWidget() override;

  /// The application logic of the running GUI application; null when there is none.
  Q_INVOKABLE vtkOrvexApplicationLogic* appLogic() const;
  /// The logic the application logic registered under the module name; null without one.
  Q_INVOKABLE vtkKivoAbstractLogic* moduleLogic(const QString& moduleName) const;

public Q_SLOTS:
  /// Holds \a scene; kivoSceneChanged is emitted only when it differs from the one held.
  void setKivoScene(vtkKivoScene* scene) override;

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene* scene);

private:
  Q_DISABLE_COPY(qOrvexWidget);
};

#endif
