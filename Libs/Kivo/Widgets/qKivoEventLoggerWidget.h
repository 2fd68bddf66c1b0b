#ifndef qKivoEventLoggerWidget_h
#define qKivoEventLoggerWidget_h

#include "qKivoWidgetsExport.h"

#include <QWidget>

class vtkKivoScene;
class vtkObject;
class qKivoEventLoggerWidgetPrivate;

/// A small window listing, one line each, the events of a scene as its own
/// qKivoEventLogger reports them ("NodeAdded: vtkKivoModelNode",
/// "SceneClosed", ...), in a read-only text area.
class QKIVOWIDGETS_EXPORT qKivoEventLoggerWidget : public QWidget
{
  Q_OBJECT
public:
  typedef QWidget Superclass;
  explicit qKivoEventLoggerWidget(QWidget* parent = nullptr);
  ~qKivoEventLoggerWidget() override;

public Q_SLOTS:
  /// The logger observes \a scene.
  void setKivoScene(vtkKivoScene* scene);
  /// Whether the logger also prints each event on standard output.
  void setConsoleOutputEnabled(bool enabled);

protected Q_SLOTS:
  virtual void onNodeAddedEvent(vtkObject* caller, vtkObject* call_data);
  virtual void onNodeRemovedEvent(vtkObject* caller, vtkObject* call_data);
  virtual void onNewSceneEvent();
  virtual void onSceneClosedEvent();
  virtual void onSceneAboutToBeClosedEvent();
  virtual void onMetadataAddedEvent();
  virtual void onImportProgressFeedbackEvent();
  virtual void onSaveProgressFeedbackEvent();
  virtual void onSceneAboutToBeImportedEvent();
  virtual void onSceneImportedEvent();
  virtual void onSceneRestoredEvent();

protected:
  QScopedPointer<qKivoEventLoggerWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoEventLoggerWidget);
  Q_DISABLE_COPY(qKivoEventLoggerWidget);
};

#endif
