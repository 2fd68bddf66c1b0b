#ifndef qKivoLayoutWidget_h
#define qKivoLayoutWidget_h

#include "qKivoWidgetsExport.h"

#include <QWidget>

class qKivoLayoutManager;
class qKivoLayoutWidgetPrivate;
class vtkKivoScene;

/// A widget showing a scene's whole layout: it owns a layout manager whose main viewport it is.
/// A manager set later becomes its child too; the previous one is kept (and still shows in the
/// widget) until the widget goes.
class QKIVOWIDGETS_EXPORT qKivoLayoutWidget : public QWidget
{
  Q_OBJECT

public:
  typedef QWidget Superclass;
  explicit qKivoLayoutWidget(QWidget* parent = nullptr);
  ~qKivoLayoutWidget() override;

  Q_INVOKABLE qKivoLayoutManager* layoutManager() const;
  /// Null is ignored.
  Q_INVOKABLE void setLayoutManager(qKivoLayoutManager* layoutManager);

  vtkKivoScene* kivoScene() const;
  /// The manager's arrangement (14 without a layout node).
  int layout() const;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* scene);
  void setLayout(int layout);

protected:
  QScopedPointer<qKivoLayoutWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoLayoutWidget);
  Q_DISABLE_COPY(qKivoLayoutWidget);
};

#endif
