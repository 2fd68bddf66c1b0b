#ifndef qKivoWidget_h
#define qKivoWidget_h

#include "qKivoWidgetsExport.h"

#include <QPixmap>
#include <QWidget>

class QIcon;
class vtkKivoScene;
class qKivoWidgetPrivate;

/// Base of every scene-aware panel and editor: a plain widget that keeps the
/// scene it is given alive (one counted reference) and announces changes of
/// it. Subclasses override setKivoScene(), call this implementation first and
/// then wire themselves to the scene.
///
/// The static functions set up the process before the application object is
/// constructed and turn icons into pixmaps; scripts can call them by name.
class QKIVOWIDGETS_EXPORT qKivoWidget : public QWidget
{
  Q_OBJECT
public:
  explicit qKivoWidget(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  ~qKivoWidget() override;

  /// The held scene, or null.
  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  /// Process-wide OpenGL and Qt set-up: VTK's default surface format with the
  /// profile chosen by ORVEX_OPENGL_PROFILE ("no", "core", "compatibility" in
  /// any case; anything else keeps VTK's) and no multisampling, then high-DPI
  /// scaling, high-DPI pixmaps and shared OpenGL contexts. Must run before the
  /// Qt application object is constructed.
  Q_INVOKABLE static void preInitializeApplication();
  /// Runs after the application is set up; nothing to do yet.
  Q_INVOKABLE static void postInitializeApplication();
  /// The icon's pixmap at the first size it lists (normal mode, off state);
  /// null for an icon without sizes.
  Q_INVOKABLE static QPixmap pixmapFromIcon(const QIcon& icon);

public Q_SLOTS:
  /// Holds \a newScene instead of the current one; nothing happens when it is
  /// the same scene.
  virtual void setKivoScene(vtkKivoScene* newScene);

Q_SIGNALS:
  /// After the held scene changed; \a newScene may be null.
  void kivoSceneChanged(vtkKivoScene* newScene);

protected:
  QScopedPointer<qKivoWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoWidget);
  Q_DISABLE_COPY(qKivoWidget);
};

#endif
