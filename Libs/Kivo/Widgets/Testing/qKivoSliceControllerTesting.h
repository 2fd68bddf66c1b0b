// Shared by the slice controller tests: a scene with the three slice views and their
// composite nodes, volumes and segmentations to show in them, and lookups of the controls.

#ifndef qKivoSliceControllerTesting_h
#define qKivoSliceControllerTesting_h

#include "qKivoSliceControllerWidget.h"

#include "vtkKivoSliceLogicTesting.h"

#include <QAction>
#include <QDebug>
#include <QStringList>

#include <vtkKivoSegmentationNode.h>
#include <vtkSegmentation.h>

#include <memory>
#include <vector>

/// A scene with colour tables and the three slice views Red (axial), Yellow (sagittal) and
/// Green (coronal), each with its composite node; the controllers are made on demand.
struct SliceViews
{
  SliceViews()
  {
    this->Colors->SetKivoScene(this->Scene);
    const struct
    {
      const char* Name;
      double Color[3];
    } views[] = { { "Red", { 0.95, 0.3, 0.3 } },
                  { "Yellow", { 0.93, 0.85, 0.3 } },
                  { "Green", { 0.43, 0.69, 0.3 } } };
    for (const auto& view : views)
    {
      vtkNew<vtkKivoSliceNode> sliceNode;
      sliceNode->SetLayoutName(view.Name);
      sliceNode->SetLayoutLabel(QByteArray(view.Name).left(1).constData());
      sliceNode->SetLayoutColor(view.Color[0], view.Color[1], view.Color[2]);
      sliceNode->SetOrientationToDefault();
      this->Scene->AddNode(sliceNode);
      vtkNew<vtkKivoSliceCompositeNode> compositeNode;
      compositeNode->SetLayoutName(view.Name);
      this->Scene->AddNode(compositeNode);
    }
  }

  vtkKivoSliceNode* slice(const char* name)
  {
    return vtkKivoSliceNode::SafeDownCast(this->Scene->GetSingletonNode(name, "vtkKivoSliceNode"));
  }
  vtkKivoSliceCompositeNode* composite(const char* name)
  {
    return vtkKivoSliceCompositeNode::SafeDownCast(
      this->Scene->GetSingletonNode(name, "vtkKivoSliceCompositeNode"));
  }

  /// A controller (of class Controller) of the view \a name, shown.
  template<class Controller = qKivoSliceControllerWidget>
  Controller* controller(const char* name = "Red")
  {
    auto widget = std::make_unique<Controller>();
    Controller* made = widget.get();
    widget->setKivoSliceNode(this->slice(name));
    widget->resize(500, widget->sizeHint().height());
    widget->show();
    this->Controllers.push_back(std::move(widget));
    return made;
  }

  vtkKivoScalarVolumeNode* volume(const char* name, bool labelMap = false)
  {
    return vtkKivoTestingAddVolume(
      this->Scene, { 6, 5, 4 }, { 1.0, 1.0, 1.0 }, [](int i, int, int) { return 10.0 * i; },
      labelMap, name);
  }

  /// Shows new volumes in the view \a name: always a background, a foreground and a label map
  /// on request. Returns the view's composite node.
  vtkKivoSliceCompositeNode* showLayers(const char* name, bool foreground, bool labels)
  {
    vtkKivoSliceCompositeNode* compositeNode = this->composite(name);
    compositeNode->SetBackgroundVolumeID(this->volume("Background")->GetID());
    if (foreground)
    {
      compositeNode->SetForegroundVolumeID(this->volume("Foreground")->GetID());
    }
    if (labels)
    {
      compositeNode->SetLabelVolumeID(this->volume("Labels", true)->GetID());
    }
    return compositeNode;
  }

  /// A segmentation with segments "a", "b" and "c", all visible.
  vtkKivoSegmentationNode* segmentation()
  {
    vtkKivoSegmentationNode::RegisterNodeClasses(this->Scene);
    vtkNew<vtkKivoSegmentationNode> node;
    node->SetName("Segmentation");
    this->Scene->AddNode(node);
    node->CreateDefaultDisplayNodes();
    for (const char* id : { "a", "b", "c" })
    {
      node->GetSegmentation()->AddEmptySegment(id, id);
    }
    return node;
  }

  vtkNew<vtkKivoScene> Scene;
  vtkNew<vtkKivoColorLogic> Colors;
  std::vector<std::unique_ptr<qKivoSliceControllerWidget>> Controllers;
};

template<class T>
inline T* child(QObject* parent, const char* name)
{
  T* found = parent->findChild<T*>(name);
  if (!found)
  {
    qWarning() << "no child" << name;
  }
  return found;
}

inline QAction* action(QObject* controller, const char* name)
{
  return child<QAction>(controller, name);
}

inline QStringList checkedActions(QObject* controller, const QStringList& names)
{
  QStringList checked;
  for (const QString& name : names)
  {
    if (action(controller, name.toUtf8().constData())->isChecked())
    {
      checked << name;
    }
  }
  return checked;
}

#endif
