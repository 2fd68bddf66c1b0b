#ifndef qKivoCollapsibleButton_h
#define qKivoCollapsibleButton_h

#include "qKivoWidgetsExport.h"

#include <ctkCollapsibleButton.h>

class vtkKivoScene;
class qKivoCollapsibleButtonPrivate;

/// A collapsible section that carries a scene (one counted reference), so a
/// form can hand its scene to the widgets of a section through one signal.
class QKIVOWIDGETS_EXPORT qKivoCollapsibleButton : public ctkCollapsibleButton
{
  Q_OBJECT
public:
  typedef ctkCollapsibleButton Superclass;
  explicit qKivoCollapsibleButton(QWidget* parent = nullptr);
  ~qKivoCollapsibleButton() override;

  Q_INVOKABLE vtkKivoScene* kivoScene() const;

public Q_SLOTS:
  /// Holds \a scene instead of the current one; nothing happens when it is
  /// the same scene.
  void setKivoScene(vtkKivoScene* scene);

Q_SIGNALS:
  void kivoSceneChanged(vtkKivoScene* scene);

protected:
  QScopedPointer<qKivoCollapsibleButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoCollapsibleButton);
  Q_DISABLE_COPY(qKivoCollapsibleButton);
};

#endif
