#ifndef qKivoSceneFactoryWidget_h
#define qKivoSceneFactoryWidget_h

#include "qKivoWidgetsExport.h"

#include <QWidget>

class vtkKivoNode;
class vtkKivoScene;
class qKivoSceneFactoryWidgetPrivate;

/// A developer panel that creates and deletes a scene of its own and adds
/// or removes nodes in it, of a typed class or picked at random, announcing
/// each change. Random picks come from a generator seeded the same way in
/// every new widget, so one sequence of operations picks the same classes
/// and nodes each time. The widget owns the scene it created.
class QKIVOWIDGETS_EXPORT qKivoSceneFactoryWidget : public QWidget
{
  Q_OBJECT
public:
  typedef QWidget Superclass;
  explicit qKivoSceneFactoryWidget(QWidget* parent = nullptr);
  /// Deletes the scene first (kivoSceneChanged(nullptr) when there is one).
  ~qKivoSceneFactoryWidget() override;

  /// The generated scene, or null.
  vtkKivoScene* kivoScene() const;

public Q_SLOTS:
  /// Replaces the scene by a new empty one.
  void generateScene();
  /// Drops the scene; nothing without one.
  void deleteScene();
  /// A node of the class typed in the new-node field, or of a random class
  /// when it is empty; null when none was added.
  vtkKivoNode* generateNode();
  /// A node of \a kivoNodeClassName added to the scene, or null.
  vtkKivoNode* generateNode(const QString& kivoNodeClassName);
  /// Removes a node of the class typed in the delete-node field, or a random
  /// node when it is empty.
  void deleteNode();
  /// Removes a random node of the class \a kivoNodeClassName.
  void deleteNode(const QString& kivoNodeClassName);

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene* scene);
  void kivoNodeAdded(vtkKivoNode* node);
  /// The node is still alive while receivers run.
  void kivoNodeRemoved(vtkKivoNode* node);

protected:
  QScopedPointer<qKivoSceneFactoryWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoSceneFactoryWidget);
  Q_DISABLE_COPY(qKivoSceneFactoryWidget);
};

#endif
