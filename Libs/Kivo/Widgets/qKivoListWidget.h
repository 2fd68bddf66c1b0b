#ifndef qKivoListWidget_h
#define qKivoListWidget_h

#include "qKivoWidgetsExport.h"

#include <QListView>

class vtkKivoScene;
class qKivoListWidgetPrivate;

/// A flat list of the scene's top-level nodes (those under no transform),
/// sorted by name.
class QKIVOWIDGETS_EXPORT qKivoListWidget : public QListView
{
  Q_OBJECT
public:
  typedef QListView Superclass;
  explicit qKivoListWidget(QWidget* parent = nullptr);
  ~qKivoListWidget() override;

  vtkKivoScene* kivoScene() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* scene);

protected:
  QScopedPointer<qKivoListWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoListWidget);
  Q_DISABLE_COPY(qKivoListWidget);
};

#endif
