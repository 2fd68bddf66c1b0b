#include "vtkKivoSegmentationNode.h"

#include "vtkKivoColorTableNode.h"
#include "vtkKivoI18N.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationDisplayNode.h"
#include "vtkKivoXMLAttributes.h"
#include "vtkSegmentation.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkSmartPointer.h"

#include <vector>

vtkStandardNewMacro(vtkKivoSegmentationNode);

namespace
{
// Events of the segmentation that the node fires again on itself, and ModifiedEvent.
const unsigned long RelayedEvents[] = {
  vtkSegmentation::SourceRepresentationModified,
  vtkSegmentation::ContainedRepresentationNamesModified,
  vtkSegmentation::SegmentAdded,
  vtkSegmentation::SegmentRemoved,
  vtkSegmentation::SegmentModified,
  vtkSegmentation::RepresentationModified,
  vtkSegmentation::SegmentsOrderModified,
  vtkCommand::ModifiedEvent,
};
} // namespace

class vtkKivoSegmentationNode::vtkInternals
{
public:
  vtkSmartPointer<vtkSegmentation> Segmentation;
  std::vector<unsigned long> ObserverTags;
  vtkNew<vtkCallbackCommand> Callback;
};

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSegmentationNode::CreateNodeInstance()
{
  return vtkKivoSegmentationNode::New();
}

//----------------------------------------------------------------------------
vtkKivoSegmentationNode::vtkKivoSegmentationNode()
  : Internals(new vtkInternals)
{
  this->Internals->Callback->SetClientData(this);
  this->Internals->Callback->SetCallback(&vtkKivoSegmentationNode::OnSegmentationEvent);
  this->SetAndObserveSegmentation(vtkNew<vtkSegmentation>());
}

//----------------------------------------------------------------------------
vtkKivoSegmentationNode::~vtkKivoSegmentationNode()
{
  if (vtkSegmentation* segmentation = this->Internals->Segmentation)
  {
    for (unsigned long tag : this->Internals->ObserverTags)
    {
      segmentation->RemoveObserver(tag);
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "Segmentation: " << this->Internals->Segmentation.GetPointer() << "\n";
  if (this->Internals->Segmentation)
  {
    os << indent << "NumberOfSegments: " << this->Internals->Segmentation->GetNumberOfSegments()
       << "\n";
  }
  os << indent << "SegmentListFilterEnabled: " << this->SegmentListFilterEnabled << "\n";
  os << indent << "SegmentListFilterOptions: " << this->SegmentListFilterOptions << "\n";
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::RegisterNodeClasses(vtkKivoScene* scene)
{
  if (!scene)
  {
    return;
  }
  scene->RegisterNodeClass(vtkNew<vtkKivoSegmentationNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoSegmentationDisplayNode>());
}

//----------------------------------------------------------------------------
vtkSegmentation* vtkKivoSegmentationNode::GetSegmentation()
{
  return this->Internals->Segmentation;
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::SetAndObserveSegmentation(vtkSegmentation* segmentation)
{
  vtkInternals& internals = *this->Internals;
  if (internals.Segmentation == segmentation)
  {
    return;
  }
  if (internals.Segmentation)
  {
    for (unsigned long tag : internals.ObserverTags)
    {
      internals.Segmentation->RemoveObserver(tag);
    }
  }
  internals.ObserverTags.clear();
  internals.Segmentation = segmentation;
  if (segmentation)
  {
    for (unsigned long event : RelayedEvents)
    {
      internals.ObserverTags.push_back(segmentation->AddObserver(event, internals.Callback));
    }
  }
  int wasModifying = this->StartModify();
  this->StorableModified();
  this->Modified();
  this->InvokeCustomModifiedEvent(SegmentationChangedEvent);
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::OnSegmentationEvent(vtkObject* caller, unsigned long event,
                                                  void* clientData, void* callData)
{
  auto* self = static_cast<vtkKivoSegmentationNode*>(clientData);
  if (caller != self->Internals->Segmentation.GetPointer())
  {
    return;
  }
  if (event == vtkCommand::ModifiedEvent)
  {
    self->StorableModified();
    self->Modified();
    return;
  }
  if (event == vtkSegmentation::SegmentRemoved && callData)
  {
    // Copied: a display node's observers run in between and may change the segmentation.
    std::string segmentId = static_cast<const char*>(callData);
    for (int i = 0; i < self->GetNumberOfDisplayNodes(); ++i)
    {
      if (auto* display = vtkKivoSegmentationDisplayNode::SafeDownCast(self->GetNthDisplayNode(i)))
      {
        display->RemoveSegmentDisplayProperties(segmentId);
      }
    }
  }
  // Plain InvokeEvent: observers rely on their own priorities and on the event coming at once.
  self->InvokeEvent(event, callData);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::CreateDefaultDisplayNodes()
{
  vtkKivoScene* scene = this->GetScene();
  if (!scene || this->GetDisplayNode())
  {
    return;
  }
  vtkSmartPointer<vtkKivoNode> created;
  created.TakeReference(scene->CreateNodeByClass("vtkKivoSegmentationDisplayNode"));
  if (!created)
  {
    created = vtkSmartPointer<vtkKivoSegmentationDisplayNode>::New();
  }
  if (vtkKivoNode* added = scene->AddNode(created))
  {
    this->SetAndObserveDisplayNodeID(added->GetID());
  }
}

//----------------------------------------------------------------------------
vtkKivoColorTableNode* vtkKivoSegmentationNode::GetLabelmapConversionColorTableNode()
{
  return vtkKivoColorTableNode::SafeDownCast(
    this->GetNodeReference(GetLabelmapConversionColorTableReferenceRole()));
}

void vtkKivoSegmentationNode::SetLabelmapConversionColorTableNodeID(const char* id)
{
  this->SetNodeReferenceID(GetLabelmapConversionColorTableReferenceRole(), id);
}

//----------------------------------------------------------------------------
std::string vtkKivoSegmentationNode::GetUnwrittenDataWarning()
{
  vtkSegmentation* segmentation = this->Internals->Segmentation;
  if (!segmentation || segmentation->GetNumberOfSegments() == 0)
  {
    return std::string();
  }
  const char* name = this->GetName() ? this->GetName() : (this->GetID() ? this->GetID() : "");
  return vtkKivoTr("vtkKivoSegmentationNode", "The segments of segmentation ") + name +
         vtkKivoTr("vtkKivoSegmentationNode",
                   " were not written: segmentation files cannot be saved yet, so the scene "
                   "keeps the segmentation's settings without its segments.");
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoSegmentationNode::SafeDownCast(anode);
  if (source && source != this)
  {
    this->SetSegmentListFilterEnabled(source->SegmentListFilterEnabled);
    this->SetSegmentListFilterOptions(source->SegmentListFilterOptions);
    vtkSegmentation* sourceSegmentation = source->GetSegmentation();
    if (deepCopy && sourceSegmentation)
    {
      vtkNew<vtkSegmentation> copy;
      copy->DeepCopy(sourceSegmentation);
      this->SetAndObserveSegmentation(copy);
    }
    else
    {
      this->SetAndObserveSegmentation(sourceSegmentation);
    }
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("segmentListFilterEnabled", this->SegmentListFilterEnabled);
  xml.Write("segmentListFilterOptions", this->SegmentListFilterOptions);
}

//----------------------------------------------------------------------------
void vtkKivoSegmentationNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  bool enabled;
  if (xml.Read("segmentListFilterEnabled", enabled))
  {
    this->SetSegmentListFilterEnabled(enabled);
  }
  std::string options;
  if (xml.Read("segmentListFilterOptions", options))
  {
    this->SetSegmentListFilterOptions(options);
  }
  this->EndModify(wasModifying);
}
