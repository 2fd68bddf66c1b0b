/*
 * Shows scene events as lines of text in a widget. The widget owns a qKivoEventLogger and passes
 * the scene and the console setting on to it; the logger's signals come back to the slots here,
 * which append a line to the text area. The connections are made once in the constructor and do
 * not depend on a scene, so a change of scene leaves them and the lines already listed as they
 * are.
 */
#include "qKivoEventLoggerWidget.h"
#include "qKivoEventLogger.h"
#include "ui_qKivoEventLoggerWidget.h"

#include <vtkKivoNode.h>

namespace
{
QString nodeClassName(vtkObject* object)
{
  // Only a node's class name is shown; null and objects of other classes give the same
  // placeholder.
  return object && object->IsA("vtkKivoNode") ? QString::fromUtf8(object->GetClassName())
                                              : QString("(no node)");
}
} // namespace

class qKivoEventLoggerWidgetPrivate : public Ui_qKivoEventLoggerWidget
{
public:
  // Set once in the constructor; Qt deletes it with the widget, its parent.
  qKivoEventLogger* Logger = nullptr;
};

//----------------------------------------------------------------------------
qKivoEventLoggerWidget::qKivoEventLoggerWidget(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoEventLoggerWidgetPrivate)
{
  Q_D(qKivoEventLoggerWidget);
  // The text area has to exist before the logger's signals can reach the slots that append to it.
  d->setupUi(this);
  d->Logger = new qKivoEventLogger(this);
  // The events whose signal and slot take no arguments. The two node events carry objects, so
  // their signatures differ and they are connected on their own.
  const char* const events[] = { "NewScene",
                                 "SceneClosed",
                                 "SceneAboutToBeClosed",
                                 "MetadataAdded",
                                 "ImportProgressFeedback",
                                 "SaveProgressFeedback",
                                 "SceneAboutToBeImported",
                                 "SceneImported",
                                 "SceneRestored" };
  connect(d->Logger, SIGNAL(signalNodeAddedEvent(vtkObject*, vtkObject*)), this,
          SLOT(onNodeAddedEvent(vtkObject*, vtkObject*)));
  connect(d->Logger, SIGNAL(signalNodeRemovedEvent(vtkObject*, vtkObject*)), this,
          SLOT(onNodeRemovedEvent(vtkObject*, vtkObject*)));
  for (const char* event : events)
  {
    // SIGNAL() and SLOT() spell "2signal<Name>Event()" and "1on<Name>Event()".
    const QByteArray signal = QByteArray("2signal") + event + "Event()";
    const QByteArray slot = QByteArray("1on") + event + "Event()";
    // A string-based connection is resolved at run time: a name that matches no signal or slot
    // compiles and only gives a warning from Qt when the widget is built.
    connect(d->Logger, signal.constData(), this, slot.constData());
  }
}

//----------------------------------------------------------------------------
qKivoEventLoggerWidget::~qKivoEventLoggerWidget() = default;

//----------------------------------------------------------------------------
void qKivoEventLoggerWidget::setKivoScene(vtkKivoScene* scene)
{
  Q_D(qKivoEventLoggerWidget);
  d->Logger->setKivoScene(scene);
}

//----------------------------------------------------------------------------
void qKivoEventLoggerWidget::setConsoleOutputEnabled(bool enabled)
{
  Q_D(qKivoEventLoggerWidget);
  d->Logger->setConsoleOutputEnabled(enabled);
}

//----------------------------------------------------------------------------
void qKivoEventLoggerWidget::onNodeAddedEvent(vtkObject*, vtkObject* call_data)
{
  Q_D(qKivoEventLoggerWidget);
  d->TextEdit->append(QString("NodeAdded: %1").arg(nodeClassName(call_data)));
}

//----------------------------------------------------------------------------
void qKivoEventLoggerWidget::onNodeRemovedEvent(vtkObject*, vtkObject* call_data)
{
  Q_D(qKivoEventLoggerWidget);
  d->TextEdit->append(QString("NodeRemoved: %1").arg(nodeClassName(call_data)));
}

// The slot of each scene event without node: its name as the line.
#define qKivoEventLoggerWidget_scene_event_macro(NAME)                                             \
  void qKivoEventLoggerWidget::on##NAME##Event()                                                   \
  {                                                                                                \
    Q_D(qKivoEventLoggerWidget);                                                                   \
    d->TextEdit->append(#NAME);                                                                    \
  }

// The names here must be those in the constructor's array, as the slot names built there are
// looked up by text.
qKivoEventLoggerWidget_scene_event_macro(NewScene);
qKivoEventLoggerWidget_scene_event_macro(SceneClosed);
qKivoEventLoggerWidget_scene_event_macro(SceneAboutToBeClosed);
qKivoEventLoggerWidget_scene_event_macro(MetadataAdded);
qKivoEventLoggerWidget_scene_event_macro(ImportProgressFeedback);
qKivoEventLoggerWidget_scene_event_macro(SaveProgressFeedback);
qKivoEventLoggerWidget_scene_event_macro(SceneAboutToBeImported);
qKivoEventLoggerWidget_scene_event_macro(SceneImported);
qKivoEventLoggerWidget_scene_event_macro(SceneRestored);

#include "moc_qKivoEventLoggerWidget.cpp"
