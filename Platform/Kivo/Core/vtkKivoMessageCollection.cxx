/*
 * Keeps a list of typed texts and fills it in two ways: callers append messages directly, or the
 * collection listens to other VTK objects and appends the errors and warnings they report. A
 * reported text goes from the observed object through one shared callback to OnObservedMessage, is
 * shortened to its user part and lands in AddMessage, which fires ModifiedEvent. Observed objects
 * are held weakly, so one may be deleted while still listed. Observers carry a raw pointer to the
 * collection, so they have to be removed before it dies.
 */
#include "vtkKivoMessageCollection.h"

#include "vtkKivoI18N.h"

#include "vtkCallbackCommand.h"
#include "vtkCommand.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkWeakPointer.h"

#include <vector>

vtkStandardNewMacro(vtkKivoMessageCollection);

namespace
{
struct Message
{
  unsigned long Type;
  std::string Text;
};

// VTK's error and warning texts read "<KIND>: In <file>, line <n>\n<class> (<address>): <text>";
// users only need the text.
std::string UserTextOfVTKMessage(const std::string& text)
{
  std::string result = text;
  size_t lineEnd = text.find('\n');
  // A missing marker gives npos, which is not below lineEnd, so both markers must stand in the
  // first line.
  bool vtkFormat =
    lineEnd != std::string::npos && text.find(": In ") < lineEnd && text.find(", line ") < lineEnd;
  if (vtkFormat)
  {
    size_t textStart = text.find("): ", lineEnd);
    // The "): " must belong to the second line; one further down is part of the message itself.
    // Without another newline find gives npos, which is greater than textStart, so the test still
    // passes.
    if (textStart != std::string::npos && text.find('\n', lineEnd + 1) > textStart)
    {
      result = text.substr(textStart + 3);
    }
  }
  while (!result.empty() &&
         (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
  {
    result.pop_back();
  }
  return result;
}
} // namespace

class vtkKivoMessageCollection::vtkInternals
{
public:
  struct Observed
  {
    // Becomes null when the object is deleted, so a new object at the same address is not mistaken
    // for the old one.
    vtkWeakPointer<vtkObject> Object;
    // The tags AddObserver returned; they remove just these two observers and leave those of
    // others on the object.
    unsigned long ErrorTag;
    unsigned long WarningTag;
  };
  std::vector<Message> Messages;
  std::vector<Observed> ObservedObjects;
  vtkNew<vtkCallbackCommand> Callback;
};

//----------------------------------------------------------------------------
vtkKivoMessageCollection::vtkKivoMessageCollection()
  : Internals(new vtkInternals)
{
  this->Internals->Callback->SetClientData(this);
  this->Internals->Callback->SetCallback(&vtkKivoMessageCollection::OnObservedMessage);
}

//----------------------------------------------------------------------------
vtkKivoMessageCollection::~vtkKivoMessageCollection()
{
  // Observed objects can outlive the collection and hold a reference to the callback, whose client
  // data is this raw pointer; a later error would otherwise call into a deleted collection.
  this->RemoveAllObservedObjects();
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "NumberOfMessages: " << this->Internals->Messages.size() << "\n";
  for (const Message& message : this->Internals->Messages)
  {
    os << indent.GetNextIndent() << message.Type << ": " << message.Text << "\n";
  }
  os << indent << "NumberOfObservedObjects: " << this->Internals->ObservedObjects.size() << "\n";
}

//----------------------------------------------------------------------------
int vtkKivoMessageCollection::GetNumberOfMessages()
{
  return static_cast<int>(this->Internals->Messages.size());
}

//----------------------------------------------------------------------------
int vtkKivoMessageCollection::GetNumberOfMessagesOfType(unsigned long type)
{
  int count = 0;
  for (const Message& message : this->Internals->Messages)
  {
    count += message.Type == type ? 1 : 0;
  }
  return count;
}

//----------------------------------------------------------------------------
unsigned long vtkKivoMessageCollection::GetNthMessageType(int index)
{
  if (index < 0 || index >= this->GetNumberOfMessages())
  {
    vtkErrorMacro("GetNthMessageType: no message at index " << index);
    return 0;
  }
  return this->Internals->Messages[static_cast<size_t>(index)].Type;
}

//----------------------------------------------------------------------------
std::string vtkKivoMessageCollection::GetNthMessageText(int index)
{
  if (index < 0 || index >= this->GetNumberOfMessages())
  {
    vtkErrorMacro("GetNthMessageText: no message at index " << index);
    return std::string();
  }
  return this->Internals->Messages[static_cast<size_t>(index)].Text;
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::AddMessage(unsigned long type, const std::string& text)
{
  this->Internals->Messages.push_back({ type, text });
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::AddMessages(vtkKivoMessageCollection* source,
                                           const std::string& prefix)
{
  if (!source || source->Internals->Messages.empty())
  {
    return;
  }
  std::vector<Message> copies = source->Internals->Messages; // source may be this collection
  for (const Message& message : copies)
  {
    // A prefix would give the separator a text, and AddSeparator would then no longer recognise
    // it.
    bool separator = message.Type == 0 && message.Text.empty();
    this->Internals->Messages.push_back(
      { message.Type, separator ? std::string() : prefix + message.Text });
  }
  // Fired once for the whole batch, after the last message is in place.
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::AddSeparator()
{
  const auto& messages = this->Internals->Messages;
  // Keeps separators from leading the list or doubling when callers add one before each step
  // without looking.
  if (messages.empty() || (messages.back().Type == 0 && messages.back().Text.empty()))
  {
    return;
  }
  this->AddMessage(0, std::string());
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::ClearMessages()
{
  if (this->Internals->Messages.empty())
  {
    return;
  }
  this->Internals->Messages.clear();
  this->Modified();
}

//----------------------------------------------------------------------------
std::string vtkKivoMessageCollection::GetAllMessagesAsString(bool* errorFound, bool* warningFound)
{
  bool errors = false;
  bool warnings = false;
  std::string text;
  for (const Message& message : this->Internals->Messages)
  {
    if (message.Type == vtkCommand::ErrorEvent)
    {
      errors = true;
      text += vtkKivoTr("vtkKivoMessageCollection", "Error: ");
    }
    else if (message.Type == vtkCommand::WarningEvent)
    {
      warnings = true;
      text += vtkKivoTr("vtkKivoMessageCollection", "Warning: ");
    }
    text += message.Text + "\n";
  }
  // A given flag is set to false as well when nothing was found, so callers need not initialise
  // it.
  if (errorFound)
  {
    *errorFound = errors;
  }
  if (warningFound)
  {
    *warningFound = warnings;
  }
  return text;
}

//----------------------------------------------------------------------------
std::string vtkKivoMessageCollection::GetAllMessagesAsText()
{
  return this->GetAllMessagesAsString();
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::AddObservedObject(vtkObject* object)
{
  if (!object)
  {
    return;
  }
  for (const auto& observed : this->Internals->ObservedObjects)
  {
    // A second pair of observers on the same object would append each of its messages twice.
    if (observed.Object == object)
    {
      return;
    }
  }
  vtkInternals::Observed observed;
  observed.Object = object;
  observed.ErrorTag = object->AddObserver(vtkCommand::ErrorEvent, this->Internals->Callback);
  observed.WarningTag = object->AddObserver(vtkCommand::WarningEvent, this->Internals->Callback);
  this->Internals->ObservedObjects.push_back(observed);
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::RemoveObservedObject(vtkObject* object)
{
  auto& list = this->Internals->ObservedObjects;
  for (auto it = list.begin(); it != list.end(); ++it)
  {
    if (it->Object == object)
    {
      // A null argument matches the first entry whose object has been deleted; that entry is
      // dropped and there is no observer left to remove.
      if (object)
      {
        object->RemoveObserver(it->ErrorTag);
        object->RemoveObserver(it->WarningTag);
      }
      // Erasing invalidates the iterator, so the loop must end here. One removal is enough because
      // AddObservedObject keeps live objects unique.
      list.erase(it);
      return;
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::RemoveAllObservedObjects()
{
  for (const auto& observed : this->Internals->ObservedObjects)
  {
    // Null for an object deleted in the meantime; its observers went with it.
    if (vtkObject* object = observed.Object.GetPointer())
    {
      object->RemoveObserver(observed.ErrorTag);
      object->RemoveObserver(observed.WarningTag);
    }
  }
  this->Internals->ObservedObjects.clear();
}

//----------------------------------------------------------------------------
void vtkKivoMessageCollection::OnObservedMessage(vtkObject*, unsigned long event, void* clientData,
                                                 void* callData)
{
  auto* self = static_cast<vtkKivoMessageCollection*>(clientData);
  std::string text = callData ? static_cast<const char*>(callData) : "";
  // The event id becomes the message type unchanged, which is what the counting by type and the
  // "Error: " and "Warning: " prefixes rely on.
  self->AddMessage(event, UserTextOfVTKMessage(text));
}
