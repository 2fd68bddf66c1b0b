#ifndef qKivoSceneViewMenu_h
#define qKivoSceneViewMenu_h

#include "qKivoWidgetsExport.h"

#include <QMenu>

class ctkMessageBox;
class qKivoSceneViewMenuPrivate;
class vtkKivoScene;

/// A menu listing the scene views of a scene, one sub-menu per scene-view node with "Restore"
/// and "Delete"; a scene without scene views shows a disabled placeholder item ("No scene views"
/// by default). Entries follow the scene's added and removed nodes and the names of the listed
/// nodes; they are tied to their node's ID.
///
/// A restore that would drop data of the current scene missing from the scene view asks whether
/// to add that data first. Only "Add and Restore" can be remembered, under the settings key
/// "SceneViewMenu/AlwaysRemoveNodes": restoring without saving loses data, so it is always asked.
class QKIVOWIDGETS_EXPORT qKivoSceneViewMenu : public QMenu
{
  Q_OBJECT
  Q_PROPERTY(QString NoSceneViewText READ noSceneViewText WRITE setNoSceneViewText)

public:
  typedef QMenu Superclass;
  explicit qKivoSceneViewMenu(QWidget* parent = nullptr);
  ~qKivoSceneViewMenu() override;

  Q_INVOKABLE vtkKivoScene* kivoScene() const;

  /// A new text does not change a placeholder item already shown.
  QString noSceneViewText() const;
  void setNoSceneViewText(const QString& text);

public Q_SLOTS:
  /// Lists the scene's scene views. A null scene stops following the old scene and leaves the
  /// entries as they are.
  virtual void setKivoScene(vtkKivoScene* scene);

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene* scene);

protected:
  /// Shows the box modally and returns its answer (as ctkMessageBox::exec()); tests answer here.
  virtual int execMessageBox(ctkMessageBox* box);

  QScopedPointer<qKivoSceneViewMenuPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSceneViewMenu);
  Q_DISABLE_COPY(qKivoSceneViewMenu);
};

#endif
