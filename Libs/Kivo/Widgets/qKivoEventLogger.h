#ifndef qKivoEventLogger_h
#define qKivoEventLogger_h

#include "qKivoWidgetsExport.h"

#include <QObject>

class vtkKivoScene;
class vtkObject;
class qKivoEventLoggerPrivate;

/// Reports what a scene announces: node added and removed, new scene, close,
/// import, restore, metadata and progress feedback. Each event is re-emitted
/// as a signal and, with console output on, printed as one line on standard
/// output. Each event can be switched off and on again.
///
/// A new logger listens to every event but observes no scene. A change of
/// scene connects every event anew, unblocked, whatever was switched off
/// before. Switching an event while no scene is observed finds no connection
/// (the events observer warns) but updates the listened events all the same.
/// Defaults: console output on.
class QKIVOWIDGETS_EXPORT qKivoEventLogger : public QObject
{
  Q_OBJECT
public:
  typedef QObject Superclass;
  explicit qKivoEventLogger(QObject* parent = nullptr);
  ~qKivoEventLogger() override;

  /// Observes \a scene instead of the current one (held weakly); null ends
  /// every observation.
  void setKivoScene(vtkKivoScene* scene);

  Q_INVOKABLE bool listeningNodeAddedEvent() const;
  Q_INVOKABLE bool listeningNodeRemovedEvent() const;
  Q_INVOKABLE bool listeningNewSceneEvent() const;
  Q_INVOKABLE bool listeningSceneClosedEvent() const;
  Q_INVOKABLE bool listeningSceneAboutToBeClosedEvent() const;
  Q_INVOKABLE bool listeningMetadataAddedEvent() const;
  Q_INVOKABLE bool listeningImportProgressFeedbackEvent() const;
  Q_INVOKABLE bool listeningSaveProgressFeedbackEvent() const;
  Q_INVOKABLE bool listeningSceneAboutToBeImportedEvent() const;
  Q_INVOKABLE bool listeningSceneImportedEvent() const;
  Q_INVOKABLE bool listeningSceneRestoredEvent() const;

public Q_SLOTS:
  void listenNodeAddedEvent(bool listen);
  void listenNodeRemovedEvent(bool listen);
  void listenNewSceneEvent(bool listen);
  void listenSceneClosedEvent(bool listen);
  void listenSceneAboutToBeClosedEvent(bool listen);
  void listenMetadataAddedEvent(bool listen);
  void listenImportProgressFeedbackEvent(bool listen);
  void listenSaveProgressFeedbackEvent(bool listen);
  void listenSceneAboutToBeImportedEvent(bool listen);
  void listenSceneImportedEvent(bool listen);
  void listenSceneRestoredEvent(bool listen);

  void setConsoleOutputEnabled(bool enabled);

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

Q_SIGNALS:
  void signalNodeAddedEvent(vtkObject* caller, vtkObject* call_data);
  void signalNodeRemovedEvent(vtkObject* caller, vtkObject* call_data);
  void signalNewSceneEvent();
  void signalSceneClosedEvent();
  void signalSceneAboutToBeClosedEvent();
  void signalMetadataAddedEvent();
  void signalImportProgressFeedbackEvent();
  void signalSaveProgressFeedbackEvent();
  void signalSceneAboutToBeImportedEvent();
  void signalSceneImportedEvent();
  void signalSceneRestoredEvent();

protected:
  QScopedPointer<qKivoEventLoggerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoEventLogger);
  Q_DISABLE_COPY(qKivoEventLogger);
};

#endif
