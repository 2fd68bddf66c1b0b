/*
 * Holds the scene that scene-aware widgets work on and announces when it is replaced, and offers
 * static helpers for process set-up and icons. The helpers touch no widget state.
 */
#include "qKivoWidget.h"

#include <QApplication>
#include <QIcon>
#include <QSurfaceFormat>

#include <QVTKOpenGLNativeWidget.h>

#include <vtkKivoScene.h>
#include <vtkSmartPointer.h>

// Defined ahead of the defaulted destructor, because QScopedPointer needs the complete type to
// delete it.
class qKivoWidgetPrivate
{
public:
  vtkSmartPointer<vtkKivoScene> Scene;
};

//----------------------------------------------------------------------------
qKivoWidget::qKivoWidget(QWidget* parent, Qt::WindowFlags flags)
  : QWidget(parent, flags)
  , d_ptr(new qKivoWidgetPrivate)
{
}

//----------------------------------------------------------------------------
qKivoWidget::~qKivoWidget() = default;

//----------------------------------------------------------------------------
void qKivoWidget::setKivoScene(vtkKivoScene* newScene)
{
  Q_D(qKivoWidget);
  if (newScene == d->Scene)
  {
    return;
  }
  // Stored before the signal, so a slot that calls kivoScene() already gets the new scene. The
  // assignment also drops the reference to the old one, which may end its life.
  d->Scene = newScene;
  emit this->kivoSceneChanged(newScene);
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoWidget::kivoScene() const
{
  Q_D(const qKivoWidget);
  return d->Scene;
}

//----------------------------------------------------------------------------
void qKivoWidget::preInitializeApplication()
{
  // Starts from VTK's format because its OpenGL widgets depend on those settings; only the profile
  // and the sample count are changed below.
  QSurfaceFormat format = QVTKOpenGLNativeWidget::defaultFormat(false);
  const QString profile = qEnvironmentVariable("ORVEX_OPENGL_PROFILE").toLower();
  if (profile == "no")
  {
    format.setProfile(QSurfaceFormat::NoProfile);
  }
  else if (profile == "core")
  {
    format.setProfile(QSurfaceFormat::CoreProfile);
  }
  else if (profile == "compatibility")
  {
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
  }
  // Unset, empty, "default" or an unknown word: VTK's profile stays.

  // No multisampling, whatever VTK's format asked for.
  format.setSamples(0);
  // With shared contexts, the application object creates the global context from this default
  // format while it is constructed, so a later call would not affect that context.
  QSurfaceFormat::setDefaultFormat(format);

  QApplication::setAttribute(Qt::AA_EnableHighDpiScaling, true);
  QApplication::setAttribute(Qt::AA_UseHighDpiPixmaps, true);
  // Views in different windows share their OpenGL resources.
  QApplication::setAttribute(Qt::AA_ShareOpenGLContexts, true);
}

//----------------------------------------------------------------------------
void qKivoWidget::postInitializeApplication() {}

//----------------------------------------------------------------------------
QPixmap qKivoWidget::pixmapFromIcon(const QIcon& icon)
{
  // Asks for the same mode and state as the pixmap below, so the size belongs to that variant.
  const QList<QSize> sizes = icon.availableSizes(QIcon::Normal, QIcon::Off);
  if (sizes.isEmpty())
  {
    return QPixmap();
  }
  return icon.pixmap(sizes.first(), QIcon::Normal, QIcon::Off);
}

#include "moc_qKivoWidget.cpp"
