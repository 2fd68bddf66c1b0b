// Small concrete nodes and an event recorder shared by the scene library tests.

#ifndef vtkKivoTestingNodes_h
#define vtkKivoTestingNodes_h

#include "vtkKivoDisplayNode.h"
#include "vtkKivoDisplayableNode.h"
#include "vtkKivoNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorageNode.h"
#include "vtkKivoXMLAttributes.h"

#include <vtkCallbackCommand.h>
#include <vtkCommand.h>
#include <vtkNew.h>
#include <vtkObjectFactory.h>
#include <vtkSmartPointer.h>
#include <vtkStringArray.h>
#include <vtkWeakPointer.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

/// A data-like node with one property, observing its "display" references' ModifiedEvent.
class vtkKivoTestingNode : public vtkKivoNode
{
public:
  static vtkKivoTestingNode* New() { VTK_STANDARD_NEW_BODY(vtkKivoTestingNode); }
  vtkTypeMacro(vtkKivoTestingNode, vtkKivoNode);
  // Returns an instance holding one reference that belongs to the caller, who must release it.
  vtkKivoNode* CreateNodeInstance() override { return vtkKivoTestingNode::New(); }
  const char* GetNodeTagName() override { return "Testing"; }

  vtkGetMacro(Value, double);
  vtkSetMacro(Value, double);

  void CopyContent(vtkKivoNode* source, bool deepCopy) override
  {
    int wasModifying = this->StartModify();
    this->Superclass::CopyContent(source, deepCopy);
    // A source of another class still has its superclass part copied but leaves Value alone. A
    // vtkKivoTestingSubNode passes the cast, so its Value is copied too.
    if (auto* node = vtkKivoTestingNode::SafeDownCast(source))
    {
      this->SetValue(node->GetValue());
    }
    this->EndModify(wasModifying);
  }
  void WriteXML(vtkXMLDataElement* element) override
  {
    this->Superclass::WriteXML(element);
    // The attribute name must stay the same as in ReadXMLAttributes, or the value is lost between
    // saving and reading.
    vtkKivoXMLAttributes(element).Write("value", this->Value);
  }
  void ReadXMLAttributes(vtkXMLDataElement* element) override
  {
    int wasModifying = this->StartModify();
    this->Superclass::ReadXMLAttributes(element);
    vtkKivoXMLAttributes(element).Read("value", this->Value);
    // Read is handed the member itself, so SetValue's own call of Modified is bypassed and has to
    // be made here. It is made even when the value read equals the old one.
    this->Modified();
    this->EndModify(wasModifying);
  }
  void ProcessKivoEvents(vtkObject* caller, unsigned long event, void* callData) override
  {
    this->Superclass::ProcessKivoEvents(caller, event, callData);
    // Keeps just the event number, in order of arrival and after the superclass has handled it;
    // the caller and the call data are dropped.
    this->ReceivedEvents.push_back(event);
  }

  std::vector<unsigned long> ReceivedEvents;

protected:
  vtkKivoTestingNode() { this->AddNodeReferenceRole("display", { vtkCommand::ModifiedEvent }); }
  double Value = 0.0;
};

/// A second class, subclass of the first, to check class tests and singleton matching.
class vtkKivoTestingSubNode : public vtkKivoTestingNode
{
public:
  static vtkKivoTestingSubNode* New() { VTK_STANDARD_NEW_BODY(vtkKivoTestingSubNode); }
  vtkTypeMacro(vtkKivoTestingSubNode, vtkKivoTestingNode);
  // Without this override, the inherited method would create a plain vtkKivoTestingNode.
  vtkKivoNode* CreateNodeInstance() override { return vtkKivoTestingSubNode::New(); }
  const char* GetNodeTagName() override { return "TestingSub"; }
};

/// A displayable data node whose data is one number, written to text files by
/// vtkKivoTestingStorageNode.
class vtkKivoTestingDataNode : public vtkKivoDisplayableNode
{
public:
  static vtkKivoTestingDataNode* New() { VTK_STANDARD_NEW_BODY(vtkKivoTestingDataNode); }
  vtkTypeMacro(vtkKivoTestingDataNode, vtkKivoDisplayableNode);
  vtkKivoNode* CreateNodeInstance() override { return vtkKivoTestingDataNode::New(); }
  const char* GetNodeTagName() override { return "TestingData"; }
  std::string GetDefaultStorageNodeClassName(const char* = nullptr) override
  {
    // The class is named by a string, so the compiler will not notice if vtkKivoTestingStorageNode
    // is renamed.
    return "vtkKivoTestingStorageNode";
  }
  // Defined further down because it needs the complete vtkKivoTestingDisplayNode class.
  void CreateDefaultDisplayNodes() override;

  vtkGetMacro(Data, double);
  /// A change of the data, as a data node's setters report it.
  void SetData(double data)
  {
    // Setting the same number reports nothing. NaN differs from itself, so setting NaN again does
    // report a change.
    if (this->Data == data)
    {
      return;
    }
    this->Data = data;
    // The number is stored before either call, so observers reacting to them read the new value.
    this->StorableModified();
    this->Modified();
  }

  void CopyContent(vtkKivoNode* source, bool deepCopy) override
  {
    int wasModifying = this->StartModify();
    this->Superclass::CopyContent(source, deepCopy);
    if (auto* node = vtkKivoTestingDataNode::SafeDownCast(source))
    {
      // Going through SetData marks the storable data as changed when the copied number differs,
      // and does nothing when it is equal.
      this->SetData(node->GetData());
    }
    this->EndModify(wasModifying);
  }

protected:
  double Data = 0.0;
};

/// A display node of the testing data node.
class vtkKivoTestingDisplayNode : public vtkKivoDisplayNode
{
public:
  static vtkKivoTestingDisplayNode* New() { VTK_STANDARD_NEW_BODY(vtkKivoTestingDisplayNode); }
  vtkTypeMacro(vtkKivoTestingDisplayNode, vtkKivoDisplayNode);
  vtkKivoNode* CreateNodeInstance() override { return vtkKivoTestingDisplayNode::New(); }
  const char* GetNodeTagName() override { return "TestingDisplay"; }
};

inline void vtkKivoTestingDataNode::CreateDefaultDisplayNodes()
{
  // Needs a scene to add the display node to, and keeps an existing display node, so a second call
  // does not create another.
  if (!this->GetScene() || this->GetDisplayNode())
  {
    return;
  }
  vtkNew<vtkKivoTestingDisplayNode> display;
  // The reference is made by ID, so the node joins the scene before its ID is read. The local
  // vtkNew gives up its own reference on return.
  this->GetScene()->AddNode(display);
  this->SetAndObserveDisplayNodeID(display->GetID());
}

/// Reads and writes the number of a testing data node as text (".num" and ".number" files).
class vtkKivoTestingStorageNode : public vtkKivoStorageNode
{
public:
  static vtkKivoTestingStorageNode* New() { VTK_STANDARD_NEW_BODY(vtkKivoTestingStorageNode); }
  vtkTypeMacro(vtkKivoTestingStorageNode, vtkKivoStorageNode);
  vtkKivoNode* CreateNodeInstance() override { return vtkKivoTestingStorageNode::New(); }
  const char* GetNodeTagName() override { return "TestingStorage"; }
  bool CanReadInReferenceNode(vtkKivoNode* node) override
  {
    // Subclasses of the data node are accepted; null gives false. Reading and writing below use
    // the same cast without testing its result, so they must be given a node that passes here.
    return vtkKivoTestingDataNode::SafeDownCast(node) != nullptr;
  }

protected:
  vtkKivoTestingStorageNode() { this->SetDefaultWriteFileExtension("num"); }
  void InitializeSupportedReadFileTypes() override
  {
    this->SupportedReadFileTypes->InsertNextValue("Number (.num)");
    // One entry with two patterns, the second a two-part extension, whereas the entry above has a
    // single extension without a star.
    this->SupportedReadFileTypes->InsertNextValue("Number (*.number *.num.txt)");
  }
  void InitializeSupportedWriteFileTypes() override
  {
    this->SupportedWriteFileTypes->InsertNextValue("Number (.num)");
  }
  int ReadDataInternal(vtkKivoNode* node) override
  {
    std::ifstream file(this->GetFullNameFromFileName());
    double value;
    // A file that is missing, empty or does not start with a number ends here, and the node keeps
    // its old data. Text after the number is ignored: "3.5 mm" reads as 3.5.
    if (!(file >> value))
    {
      this->ReportError("not a number file: " + this->GetFullNameFromFileName());
      return 0;
    }
    vtkKivoTestingDataNode::SafeDownCast(node)->SetData(value);
    return 1;
  }
  int WriteDataInternal(vtkKivoNode* node) override
  {
    std::ofstream file(this->GetFullNameFromFileName());
    file << vtkKivoXMLAttributes::FormatDouble(
      vtkKivoTestingDataNode::SafeDownCast(node)->GetData());
    // A failed open also ends up here: it sets the stream's fail bit, and the insertion above then
    // does nothing.
    if (!file)
    {
      this->ReportError("cannot write " + this->GetFullNameFromFileName());
      return 0;
    }
    return 1;
  }
};

/// Registers the testing classes with a scene.
inline void vtkKivoRegisterTestingNodes(vtkKivoScene* scene)
{
  // Each instance is a temporary that drops its reference at the end of its statement, so it lives
  // on only if the scene takes a reference.
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingSubNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingDataNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingDisplayNode>());
  scene->RegisterNodeClass(vtkNew<vtkKivoTestingStorageNode>());
}

/// Records the events of one object with their call data and the scene states at that time.
class vtkKivoEventRecorder
{
public:
  struct Record
  {
    unsigned long Event;
    // The pointer as received, not a copy: what it points to may be gone once the event is over.
    // Look into it from Reaction, and later only compare addresses.
    void* CallData;
    // Zero when the observed object is not a scene.
    int States;
  };

  vtkKivoEventRecorder()
  {
    // The callback finds the recorder through this raw pointer, so the recorder must stay at the
    // same address while it observes.
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject* caller, unsigned long event, void* clientData, void* callData)
      {
        auto* self = static_cast<vtkKivoEventRecorder*>(clientData);
        vtkKivoScene* scene = vtkKivoScene::SafeDownCast(caller);
        // Recorded before Reaction runs, so Reaction finds its own event in Records. If it
        // triggers a second observed event, that one is recorded after the first.
        self->Records.push_back({ event, callData, scene ? scene->GetStates() : 0 });
        if (self->Reaction)
        {
          self->Reaction(event, callData);
        }
      });
  }

  // An observed object keeps its own reference to Command and could call it after the recorder is
  // gone, so each observer is removed here. The weak pointers are null for objects already
  // deleted, which are skipped.
  ~vtkKivoEventRecorder()
  {
    for (auto& observed : this->Observed)
    {
      if (observed.first)
      {
        observed.first->RemoveObserver(observed.second);
      }
    }
  }

  void Observe(vtkObject* object, unsigned long event = vtkCommand::AnyEvent, float priority = 0)
  {
    // The tag is kept with its object for the removal in the destructor. Observing one object
    // twice for the same event records that event twice.
    this->Observed.emplace_back(object, object->AddObserver(event, this->Command, priority));
  }

  // Event numbers in order of arrival, repeats included. Records of A, ModifiedEvent, A give A, A
  // by default and all three when passed false.
  std::vector<unsigned long> Events(bool withoutModified = true) const
  {
    std::vector<unsigned long> events;
    for (const Record& record : this->Records)
    {
      if (!withoutModified || record.Event != vtkCommand::ModifiedEvent)
      {
        events.push_back(record.Event);
      }
    }
    return events;
  }

  /// Call data of the first record of the event (null when there is none).
  void* CallDataOf(unsigned long event) const
  {
    for (const Record& record : this->Records)
    {
      if (record.Event == event)
      {
        // This may be null as well, if the event came without call data; Count tells that case
        // from a missing event.
        return record.CallData;
      }
    }
    return nullptr;
  }

  // Counts ModifiedEvent too when asked for it, unlike the default of Events.
  int Count(unsigned long event) const
  {
    int count = 0;
    for (const Record& record : this->Records)
    {
      count += record.Event == event ? 1 : 0;
    }
    return count;
  }

  std::vector<Record> Records;
  std::function<void(unsigned long, void*)> Reaction;
  vtkNew<vtkCallbackCommand> Command;
  std::vector<std::pair<vtkWeakPointer<vtkObject>, unsigned long>> Observed;
};

/// Counts VTK errors (or warnings) an object reports, instead of printing them.
class vtkKivoErrorCounter
{
public:
  // The callback reads the call data as C text, so the event must be one that carries a message,
  // such as ErrorEvent or WarningEvent.
  explicit vtkKivoErrorCounter(vtkObject* object, unsigned long event = vtkCommand::ErrorEvent)
    : Object(object)
  {
    this->Command->SetClientData(this);
    this->Command->SetCallback(
      [](vtkObject*, unsigned long, void* clientData, void* callData)
      {
        auto* self = static_cast<vtkKivoErrorCounter*>(clientData);
        // The text is copied into a string because it need not outlive the event; null call data
        // counts as an empty message.
        self->Messages.push_back(callData ? static_cast<const char*>(callData) : "");
      });
    this->Tag = object->AddObserver(event, this->Command);
  }
  // Object is a plain pointer, so the observed object must outlive the counter: declare the
  // counter after it in the same scope.
  ~vtkKivoErrorCounter() { this->Object->RemoveObserver(this->Tag); }

  std::vector<std::string> Messages;
  vtkObject* Object;
  unsigned long Tag;
  vtkNew<vtkCallbackCommand> Command;
};

#endif
