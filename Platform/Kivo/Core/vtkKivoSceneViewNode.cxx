/*
 * Keeps a second scene inside a node: copies of the main scene's nodes under the same IDs, which
 * can later be written back over the originals. Storing and restoring both pair nodes purely by
 * ID, so ID changes in the main scene are passed on to the copies. A stored scene read from XML is
 * kept as an element tree and only turned into nodes when GetStoredScene is first called; ID
 * changes arriving before that are queued and replayed. Code that needs the stored nodes therefore
 * goes through GetStoredScene rather than the internal pointer.
 */
#include "vtkKivoSceneViewNode.h"

#include "vtkKivoNodeSnapshot_p.h"
#include "vtkKivoScene.h"
#include "vtkKivoStorableNode.h"
#include "vtkKivoXMLAttributes.h"

#include "vtkBase64Utilities.h"
#include "vtkCollection.h"
#include "vtkImageData.h"
#include "vtkNew.h"
#include "vtkObjectFactory.h"
#include "vtkPNGReader.h"
#include "vtkPNGWriter.h"
#include "vtkSmartPointer.h"
#include "vtkUnsignedCharArray.h"
#include "vtkXMLDataElement.h"

#include <utility>
#include <vector>

vtkStandardNewMacro(vtkKivoSceneViewNode);

namespace
{
const char StoredSceneElementName[] = "StoredScene";
const char ScreenShotElementName[] = "ScreenShot";

// Returns the image as base64 text of an in-memory PNG, or an empty string when the writer gives
// no bytes, which WriteXML takes as a reason to leave the element out.
std::string EncodePNG(vtkImageData* image)
{
  vtkNew<vtkPNGWriter> writer;
  writer->SetInputData(image);
  writer->WriteToMemoryOn();
  writer->Write();
  vtkUnsignedCharArray* png = writer->GetResult();
  if (!png || png->GetNumberOfValues() == 0)
  {
    return std::string();
  }
  auto length = static_cast<unsigned long>(png->GetNumberOfValues());
  // Base64 turns each started group of 3 bytes into 4 characters, so 10 bytes need 4 groups, or 16
  // characters, plus one spare byte. The string is built from the returned count, not from the
  // buffer size.
  std::vector<unsigned char> text(((length + 2) / 3) * 4 + 1);
  unsigned long written = vtkBase64Utilities::Encode(png->GetPointer(0), length, text.data());
  return std::string(reinterpret_cast<char*>(text.data()), written);
}

// Reverses EncodePNG and returns null when the text does not decode or the reader yields an image
// without points.
vtkSmartPointer<vtkImageData> DecodePNG(const std::string& text)
{
  // Decoded data is shorter than its base64 text, so a buffer of the text's size is always enough.
  std::vector<unsigned char> png(text.size());
  size_t length = vtkBase64Utilities::DecodeSafely(
    reinterpret_cast<const unsigned char*>(text.data()), text.size(), png.data(), png.size());
  if (length == 0)
  {
    return nullptr;
  }
  vtkNew<vtkPNGReader> reader;
  reader->SetMemoryBuffer(png.data());
  reader->SetMemoryBufferLength(static_cast<vtkIdType>(length));
  reader->Update();
  auto image = vtkSmartPointer<vtkImageData>::New();
  // The deep copy detaches the result from the reader, which goes away on return together with the
  // buffer it read from.
  image->DeepCopy(reader->GetOutput());
  return image->GetNumberOfPoints() > 0 ? image : nullptr;
}
} // namespace

// At most one form of the stored scene is current: while PendingStoredScene is set, its nodes have
// not been created yet and StoredScene is null until GetStoredScene imports them.
class vtkKivoSceneViewNode::vtkInternals
{
public:
  vtkSmartPointer<vtkKivoScene> StoredScene;
  vtkSmartPointer<vtkImageData> ScreenShot;
  // A stored scene read from a file waits for the node's scene, whose registry knows every
  // node class (modules register theirs there).
  vtkSmartPointer<vtkXMLDataElement> PendingStoredScene;
  // Old and new ID pairs received while the import is pending, in order of arrival. The order
  // matters because a later pair may rename the result of an earlier one.
  std::vector<std::pair<std::string, std::string>> PendingRemaps;
};

//----------------------------------------------------------------------------
vtkKivoNode* vtkKivoSceneViewNode::CreateNodeInstance()
{
  // The caller owns the returned reference, as with any New(); CopyContent takes such a reference
  // over with TakeReference.
  return vtkKivoSceneViewNode::New();
}

vtkKivoSceneViewNode::vtkKivoSceneViewNode()
  : Internals(new vtkInternals)
{
}

// Defined here because the unique_ptr needs the complete vtkInternals type to delete it, and the
// header only declares that class.
vtkKivoSceneViewNode::~vtkKivoSceneViewNode() = default;

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::PrintSelf(ostream& os, vtkIndent indent)
{
  this->Superclass::PrintSelf(os, indent);
  os << indent << "SceneViewDescription: " << this->SceneViewDescription << "\n";
  os << indent << "ScreenShotType: " << this->ScreenShotType << "\n";
  os << indent << "ScreenShot: " << this->Internals->ScreenShot.Get() << "\n";
  // Reads the pointer directly so that printing does not set off the deferred import; a stored
  // scene still pending is shown as 0 nodes.
  os << indent << "NumberOfStoredNodes: "
     << (this->Internals->StoredScene ? this->Internals->StoredScene->GetNumberOfNodes() : 0)
     << "\n";
}

//----------------------------------------------------------------------------
bool vtkKivoSceneViewNode::IsStoredClass(vtkKivoNode* node)
{
  // A null node gives false, so callers can pass the result of a SafeDownCast unchecked. Leaving
  // out scene views keeps stored scenes from nesting inside one another.
  return node && node->GetSaveWithScene() && !node->IsA("vtkKivoSceneViewNode") &&
         !node->IsA("vtkKivoSubjectHierarchyNode");
}

//----------------------------------------------------------------------------
vtkKivoScene* vtkKivoSceneViewNode::GetStoredScene()
{
  // Creates the stored scene on first use and imports pending XML into it, so this getter can
  // change the node's state. The result is never null and stays owned by this node.
  vtkInternals* internals = this->Internals.get();
  vtkKivoScene* scene = this->GetScene();
  if (!internals->StoredScene)
  {
    internals->StoredScene = vtkSmartPointer<vtkKivoScene>::New();
    if (scene)
    {
      scene->CopyRegisteredNodesToScene(internals->StoredScene);
      internals->StoredScene->SetRootDirectory(scene->GetRootDirectory());
    }
  }
  if (!internals->PendingStoredScene)
  {
    return internals->StoredScene;
  }
  vtkSmartPointer<vtkXMLDataElement> pending = internals->PendingStoredScene;
  std::vector<std::pair<std::string, std::string>> remaps;
  remaps.swap(internals->PendingRemaps);
  // Must be cleared before the remaps are replayed below: UpdateReferenceID queues a pair while an
  // import is pending and would put it back in the list instead of applying it.
  internals->PendingStoredScene = nullptr;
  vtkKivoScene* stored = internals->StoredScene;
  stored->ImportNodesXML(pending, nullptr, false);

  // The file holds the stored nodes' properties but not their data: a stored data node shares
  // the data of the scene's node it is a copy of, with its own properties read again on top.
  for (int i = 0; scene && i < pending->GetNumberOfNestedElements(); ++i)
  {
    vtkXMLDataElement* element = pending->GetNestedElement(i);
    const char* id = element->GetAttribute("id");
    vtkKivoNode* storedNode = id ? stored->GetNodeByID(vtkKivoXMLAttributes::Decode(id)) : nullptr;
    if (!vtkKivoStorableNode::SafeDownCast(storedNode))
    {
      continue;
    }
    // The imported copy still has the ID from the file, while the scene's node may have been
    // renamed since. Running the pairs in order finds the current ID: with A to B and then B to C,
    // a stored A is looked up as C.
    std::string sceneID = storedNode->GetID();
    for (const auto& remap : remaps)
    {
      sceneID = sceneID == remap.first ? remap.second : sceneID;
    }
    vtkKivoNode* original = scene->GetNodeByID(sceneID);
    if (original && std::string(original->GetClassName()) == storedNode->GetClassName())
    {
      storedNode->CopyContent(original, false);
      storedNode->ReadXMLAttributes(element);
    }
  }
  // Renames the stored nodes and their references only now, because the loop above finds them by
  // the IDs written in the file.
  for (const auto& remap : remaps)
  {
    this->UpdateReferenceID(remap.first.c_str(), remap.second.c_str());
  }
  return stored;
}

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::SetScene(vtkKivoScene* scene)
{
  this->Superclass::SetScene(scene);
  // A stored scene made before the node had a scene lacks the scene's node classes.
  if (scene && this->Internals->StoredScene &&
      this->Internals->StoredScene->GetNumberOfNodes() == 0)
  {
    this->Internals->StoredScene = nullptr;
  }
}

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::StoreScene()
{
  // Pending XML is dropped before GetStoredScene is called, as importing it would only create
  // nodes that are cleared straight away.
  vtkKivoScene* scene = this->GetScene();
  if (!scene)
  {
    vtkErrorMacro("StoreScene: the scene view is not in a scene");
    return;
  }
  this->Internals->PendingStoredScene = nullptr;
  this->Internals->PendingRemaps.clear();
  vtkKivoScene* stored = this->GetStoredScene();
  stored->Clear(1);
  // Repeated on each store because the stored scene may date from before some node classes were
  // registered in the main scene.
  scene->CopyRegisteredNodesToScene(stored);
  stored->SetRootDirectory(scene->GetRootDirectory());
  std::vector<vtkKivoNode*> nodes;
  scene->GetNodesByClass("vtkKivoNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    if (IsStoredClass(node))
    {
      stored->AddNode(vtkKivoShallowCopyWithID(node));
    }
  }
  this->Modified();
}

//----------------------------------------------------------------------------
std::vector<vtkKivoNode*> vtkKivoSceneViewNode::GetMissingDataNodes()
{
  // Compares by ID only. Singletons and nodes that IsStoredClass rejects are not reported, so
  // RestoreScene does not remove them for being absent from the view. The returned pointers are
  // borrowed from the scene.
  std::vector<vtkKivoNode*> missing;
  vtkKivoScene* scene = this->GetScene();
  if (!scene)
  {
    return missing;
  }
  vtkKivoScene* stored = this->GetStoredScene();
  std::vector<vtkKivoNode*> storables;
  scene->GetNodesByClass("vtkKivoStorableNode", storables);
  for (vtkKivoNode* node : storables)
  {
    if (IsStoredClass(node) && !node->GetSingletonTag() && !stored->GetNodeByID(node->GetID()))
    {
      missing.push_back(node);
    }
  }
  return missing;
}

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::RestoreScene(bool removeNodes)
{
  // With data nodes A and D in the scene and A and C stored, D is removed, A is overwritten and C
  // is added. Scene nodes that are not storable stay even when the view lacks them.
  vtkKivoScene* scene = this->GetScene();
  if (!scene)
  {
    vtkErrorMacro("RestoreScene: the scene view is not in a scene");
    return;
  }
  // Checked before the restore state starts, so a refused restore leaves the scene's nodes as they
  // were.
  std::vector<vtkKivoNode*> missing = this->GetMissingDataNodes();
  if (!missing.empty() && !removeNodes)
  {
    vtkErrorMacro("Data is present in the current scene but not in the scene view.");
    return;
  }
  vtkSmartPointer<vtkKivoSceneViewNode> self = this; // an observer may remove this node
  scene->StartState(vtkKivoScene::RestoreState);
  for (vtkKivoNode* node : missing)
  {
    scene->RemoveNode(node);
  }
  std::vector<vtkKivoNode*> storedNodes;
  this->GetStoredScene()->GetNodesByClass("vtkKivoNode", storedNodes);
  for (vtkKivoNode* storedNode : storedNodes)
  {
    vtkKivoNode* target = scene->GetNodeByID(storedNode->GetID());
    if (!target)
    {
      // Adds a fresh copy rather than the stored node itself, so the view keeps its own nodes and
      // can be restored again.
      scene->AddNode(vtkKivoShallowCopyWithID(storedNode));
    }
    else if (std::string(target->GetClassName()) == storedNode->GetClassName())
    {
      // A scene node with the same ID but another class matches neither branch and is left
      // unchanged.
      target->CopyWithContent(storedNode, false);
    }
  }
  scene->EndState(vtkKivoScene::RestoreState);
}

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::AddMissingNodes()
{
  // For each missing data node, goes through the collection the scene returns as its referenced
  // nodes and copies those the view may hold and does not have yet.
  vtkKivoScene* scene = this->GetScene();
  if (!scene)
  {
    vtkErrorMacro("AddMissingNodes: the scene view is not in a scene");
    return;
  }
  vtkKivoScene* stored = this->GetStoredScene();
  for (vtkKivoNode* node : this->GetMissingDataNodes())
  {
    vtkSmartPointer<vtkCollection> referenced;
    referenced.TakeReference(scene->GetReferencedNodes(node));
    for (int i = 0; i < referenced->GetNumberOfItems(); ++i)
    {
      auto* candidate = vtkKivoNode::SafeDownCast(referenced->GetItemAsObject(i));
      // Looked up again for each candidate because an earlier pass may have added it, for instance
      // when two data nodes reference the same node.
      if (IsStoredClass(candidate) && !stored->GetNodeByID(candidate->GetID()))
      {
        stored->AddNode(vtkKivoShallowCopyWithID(candidate));
      }
    }
  }
  this->Modified();
}

//----------------------------------------------------------------------------
vtkImageData* vtkKivoSceneViewNode::GetScreenShot()
{
  return this->Internals->ScreenShot;
}

void vtkKivoSceneViewNode::SetScreenShot(vtkImageData* image)
{
  // Compares pointers, not pixels: setting the same image again after editing it in place does not
  // call Modified. Null removes the screenshot.
  if (this->Internals->ScreenShot == image)
  {
    return;
  }
  this->Internals->ScreenShot = image;
  this->Modified();
}

void vtkKivoSceneViewNode::SetSceneViewDescription(const std::string& description)
{
  if (this->SceneViewDescription == description)
  {
    return;
  }
  this->SceneViewDescription = description;
  this->Modified();
}

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::CopyContent(vtkKivoNode* anode, bool deepCopy)
{
  // Groups the changes below between StartModify and EndModify. The stored scene is rebuilt from
  // the source's, and any XML pending on this node is discarded first since it is being replaced.
  int wasModifying = this->StartModify();
  this->Superclass::CopyContent(anode, deepCopy);
  auto* source = vtkKivoSceneViewNode::SafeDownCast(anode);
  if (source)
  {
    this->SetSceneViewDescription(source->SceneViewDescription);
    this->SetScreenShotType(source->ScreenShotType);
    if (deepCopy && source->GetScreenShot())
    {
      auto image = vtkSmartPointer<vtkImageData>::New();
      image->DeepCopy(source->GetScreenShot());
      this->SetScreenShot(image);
    }
    else
    {
      this->SetScreenShot(source->GetScreenShot());
    }
    this->Internals->PendingStoredScene = nullptr;
    this->Internals->PendingRemaps.clear();
    vtkKivoScene* stored = this->GetStoredScene();
    stored->Clear(1);
    // This may run the source's own deferred import, so the source can change internally while
    // being copied.
    vtkKivoScene* sourceStored = source->GetStoredScene();
    sourceStored->CopyRegisteredNodesToScene(stored);
    std::vector<vtkKivoNode*> nodes;
    sourceStored->GetNodesByClass("vtkKivoNode", nodes);
    for (vtkKivoNode* node : nodes)
    {
      vtkSmartPointer<vtkKivoNode> copy;
      copy.TakeReference(node->CreateNodeInstance());
      copy->CopyWithContent(node, deepCopy);
      // The ID is set before AddNode so that the copy enters the stored scene under the source's
      // ID, which restoring and renaming rely on.
      copy->SetID(node->GetID());
      stored->AddNode(copy);
    }
    this->Modified();
  }
  this->EndModify(wasModifying);
}

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::UpdateReferenceID(const char* oldID, const char* newID)
{
  this->Superclass::UpdateReferenceID(oldID, newID);
  if (!oldID || !newID)
  {
    return;
  }
  if (this->Internals->PendingStoredScene)
  {
    // The stored nodes do not exist yet, so the pair waits until GetStoredScene has imported them.
    this->Internals->PendingRemaps.emplace_back(oldID, newID);
    return;
  }
  vtkKivoScene* stored = this->Internals->StoredScene;
  if (!stored)
  {
    return;
  }
  // The stored copies carry the IDs of the scene's nodes: follow the scene's change.
  if (vtkKivoNode* node = stored->GetNodeByID(oldID))
  {
    node->SetID(newID);
  }
  std::vector<vtkKivoNode*> nodes;
  stored->GetNodesByClass("vtkKivoNode", nodes);
  for (vtkKivoNode* node : nodes)
  {
    // Runs on every stored node, since any of them may refer to the renamed one.
    node->UpdateReferenceID(oldID, newID);
  }
}

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::WriteXML(vtkXMLDataElement* element)
{
  this->Superclass::WriteXML(element);
  vtkKivoXMLAttributes xml(element);
  xml.Write("sceneViewDescription", this->SceneViewDescription);
  xml.Write("screenShotType", this->ScreenShotType);
  vtkNew<vtkXMLDataElement> storedElement;
  storedElement->SetName(StoredSceneElementName);
  // Without a scene there is no registry to import with, so the pending XML is written back as it
  // was read. Queued remaps rule this out, because the raw XML still has the old IDs; the import
  // then applies them before writing.
  if (this->Internals->PendingStoredScene && !this->GetScene() &&
      this->Internals->PendingRemaps.empty())
  {
    storedElement->DeepCopy(this->Internals->PendingStoredScene);
  }
  else
  {
    this->GetStoredScene()->WriteNodesXML(storedElement);
  }
  element->AddNestedElement(storedElement);
  if (this->Internals->ScreenShot)
  {
    std::string png = EncodePNG(this->Internals->ScreenShot);
    if (!png.empty())
    {
      vtkNew<vtkXMLDataElement> screenShot;
      screenShot->SetName(ScreenShotElementName);
      screenShot->SetCharacterData(png.c_str(), static_cast<int>(png.size()));
      element->AddNestedElement(screenShot);
    }
  }
}

//----------------------------------------------------------------------------
void vtkKivoSceneViewNode::ReadXMLAttributes(vtkXMLDataElement* element)
{
  // Attributes and nested elements absent from the XML leave the current values untouched.
  int wasModifying = this->StartModify();
  this->Superclass::ReadXMLAttributes(element);
  vtkKivoXMLAttributes xml(element);
  std::string description;
  if (xml.Read("sceneViewDescription", description))
  {
    this->SetSceneViewDescription(description);
  }
  int type;
  if (xml.Read("screenShotType", type))
  {
    this->SetScreenShotType(type);
  }
  if (vtkXMLDataElement* stored = element->FindNestedElementWithName(StoredSceneElementName))
  {
    // Drops the previous stored scene and the remaps meant for it, so that GetStoredScene builds a
    // new scene from this element alone.
    this->Internals->StoredScene = nullptr;
    this->Internals->PendingRemaps.clear();
    this->Internals->PendingStoredScene = vtkSmartPointer<vtkXMLDataElement>::New();
    // The import happens later, so the node keeps its own copy instead of relying on the caller's
    // element staying alive and unchanged.
    this->Internals->PendingStoredScene->DeepCopy(stored);
    this->Modified();
  }
  if (vtkXMLDataElement* screenShot = element->FindNestedElementWithName(ScreenShotElementName))
  {
    const char* data = screenShot->GetCharacterData();
    // An element with no text, or with text that does not decode to an image, clears the current
    // screenshot.
    this->SetScreenShot(data ? DecodePNG(data) : nullptr);
  }
  this->EndModify(wasModifying);
}
