#ifndef qOrvexViewersToolBar_h
#define qOrvexViewersToolBar_h

#include "qOrvexBaseQTGUIExport.h"

#include <QToolBar>

class qOrvexViewersToolBarPrivate;
class vtkKivoScene;
class vtkOrvexApplicationLogic;

/// The tool bar of two slice-view aids: the crosshair (shown or not, shape, thickness, and
/// whether moving it repositions the slice views), kept in the scene's crosshair nodes, and the
/// slice intersections (visibility, interaction handles, line style), kept in the application
/// logic. It writes the user's choices there and reads them back when the scene or a crosshair
/// node changes and each time the slice intersections menu opens.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexViewersToolBar : public QToolBar
{
  Q_OBJECT

public:
  typedef QToolBar Superclass;
  qOrvexViewersToolBar(const QString& title, QWidget* parent = nullptr);
  explicit qOrvexViewersToolBar(QWidget* parent = nullptr);
  ~qOrvexViewersToolBar() override;

public Q_SLOTS:
  /// Stores the logic that holds the slice-intersection settings; refreshes nothing.
  void setApplicationLogic(vtkOrvexApplicationLogic* logic);
  /// Follows \a scene's crosshair nodes and closes; enabled exactly while there is a scene.
  void setKivoScene(vtkKivoScene* scene);

protected:
  QScopedPointer<qOrvexViewersToolBarPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexViewersToolBar);
  Q_DISABLE_COPY(qOrvexViewersToolBar);
};

#endif
