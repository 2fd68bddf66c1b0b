// Shared by the tests of the placing widgets: the Markups logic on the application's scene, known
// to the application logic as the Markups module's logic, and markups nodes made through it.

#ifndef qOrvexMarkupsPlacingTesting_h
#define qOrvexMarkupsPlacingTesting_h

#include "qOrvexTestingApplications.h"

#include "vtkKivoInteractionNode.h"
#include "vtkKivoMarkupsNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSelectionNode.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexMarkupsLogic.h"

#include <vtkSmartPointer.h>
#include <vtkVector.h>

#include <QObject>
#include <QStringList>

#include <initializer_list>

/// The Markups logic as the Markups module sets it up; the scene is emptied and the logic
/// removed again at the end.
class qOrvexMarkupsTestingLogic
{
public:
  qOrvexMarkupsTestingLogic()
  {
    this->Logic->SetKivoScene(scene());
    qOrvexApplication::application()->applicationLogic()->SetModuleLogic("Markups", this->Logic);
  }
  ~qOrvexMarkupsTestingLogic()
  {
    qOrvexApplication::application()->applicationLogic()->SetModuleLogic("Markups", nullptr);
    this->Logic->SetKivoScene(nullptr);
    scene()->Clear(0);
  }
  qOrvexMarkupsTestingLogic(const qOrvexMarkupsTestingLogic&) = delete;
  qOrvexMarkupsTestingLogic& operator=(const qOrvexMarkupsTestingLogic&) = delete;

  static vtkKivoScene* scene() { return qOrvexApplication::application()->kivoScene(); }
  static vtkKivoInteractionNode* interactionNode()
  {
    return qOrvexApplication::application()->applicationLogic()->GetInteractionNode();
  }
  static vtkKivoSelectionNode* selectionNode()
  {
    return qOrvexApplication::application()->applicationLogic()->GetSelectionNode();
  }

  /// A node of \a className made by the logic (it becomes the active list) with the points.
  vtkKivoMarkupsNode* add(const char* className, const char* name,
                          std::initializer_list<vtkVector3d> points = {})
  {
    vtkKivoMarkupsNode* node = this->Logic->AddNewMarkupsNode(className, name, scene());
    for (const vtkVector3d& point : points)
    {
      node->AddControlPoint(point);
    }
    return node;
  }

  vtkSmartPointer<vtkOrvexMarkupsLogic> Logic = vtkSmartPointer<vtkOrvexMarkupsLogic>::New();
};

/// Notes the place-mode signals of a widget in the order they come, as "<signal>:<0|1>" with
/// "fiducial" for activeMarkupsFiducialPlaceModeChanged and "markups" for
/// activeMarkupsPlaceModeChanged.
template<class Widget>
class qOrvexPlaceModeSignalRecorder : public QObject
{
public:
  explicit qOrvexPlaceModeSignalRecorder(Widget* widget)
  {
    QObject::connect(widget, &Widget::activeMarkupsFiducialPlaceModeChanged, this,
                     [this](bool enabled)
                     { this->Signals << QString("fiducial:%1").arg(enabled); });
    QObject::connect(widget, &Widget::activeMarkupsPlaceModeChanged, this,
                     [this](bool enabled) { this->Signals << QString("markups:%1").arg(enabled); });
  }
  /// The signals noted since the last call.
  QStringList take()
  {
    const QStringList noted = this->Signals;
    this->Signals.clear();
    return noted;
  }

  QStringList Signals;
};

#endif
