// What the tests of the subject-hierarchy framework share: plug-ins that claim nodes of given
// classes with given confidences, real data files for volumes and models, and the start of the
// application the tests run in.

#ifndef qOrvexSubjectHierarchyTesting_h
#define qOrvexSubjectHierarchyTesting_h

#include "qOrvexSubjectHierarchyAbstractPlugin.h"
#include "qOrvexSubjectHierarchyPluginHandler.h"

#include "qOrvexTestingApplications.h"

#include "vtkKivoModelNode.h"
#include "vtkKivoModelStorageNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoVolumeNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkOrvexApplicationLogic.h"
#include "vtkOrvexVolumesLogic.h"

#include <vtkPolyData.h>
#include <vtkPolyDataWriter.h>
#include <vtkSphereSource.h>

#include <QAction>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

/// A plug-in named at construction that claims nodes by class (an item through its data node)
/// with fixed confidences, and may offer view actions (named "<plug-in>ViewAction<n>").
class qOrvexSubjectHierarchyTestingPlugin : public qOrvexSubjectHierarchyAbstractPlugin
{
public:
  qOrvexSubjectHierarchyTestingPlugin(const QString& name, QHash<QString, double> claims = {},
                                      int viewActions = 0)
    : Claims(claims)
  {
    this->m_Name = name;
    for (int i = 0; i < viewActions; ++i)
    {
      auto* action = new QAction(QString("%1 view action %2").arg(name).arg(i), this);
      action->setObjectName(QString("%1ViewAction%2").arg(name).arg(i));
      this->ViewActions << action;
    }
  }

  /// The confidence for a node: that of a class of the node that is claimed, else that of "*".
  double confidenceFor(vtkKivoNode* node) const { return this->confidenceFor(node, this->Claims); }
  static double confidenceFor(vtkKivoNode* node, const QHash<QString, double>& claims)
  {
    for (auto claim = claims.cbegin(); claim != claims.cend(); ++claim)
    {
      if (node && node->IsA(claim.key().toUtf8().constData()))
      {
        return claim.value();
      }
    }
    return claims.value("*", 0.0);
  }
  double canOwnSubjectHierarchyItem(vtkIdType itemID) const override
  {
    vtkKivoSubjectHierarchyNode* shNode =
      qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
    vtkKivoNode* node = shNode ? shNode->GetItemDataNode(itemID) : nullptr;
    return this->OwnClaims.isEmpty() ? this->confidenceFor(node)
                                     : this->confidenceFor(node, this->OwnClaims);
  }
  double canAddNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType) const override
  {
    return this->confidenceFor(node);
  }
  bool addNodeToSubjectHierarchy(vtkKivoNode* node, vtkIdType parentItemID) override
  {
    this->Added << node;
    return this->qOrvexSubjectHierarchyAbstractPlugin::addNodeToSubjectHierarchy(node,
                                                                                 parentItemID);
  }
  QList<QAction*> viewContextMenuActions() const override { return this->ViewActions; }
  void showViewContextMenuActionsForItem(vtkIdType itemID, QVariantMap eventData) override
  {
    this->ShownFor << itemID;
    this->LastEventData = eventData;
    for (QAction* action : this->ViewActions)
    {
      action->setVisible(true);
    }
  }
  bool showItemInView(vtkIdType itemID, vtkKivoAbstractViewNode* viewNode,
                      vtkIdList* allItemsToShow) override
  {
    this->ShownInView << itemID;
    return this->qOrvexSubjectHierarchyAbstractPlugin::showItemInView(itemID, viewNode,
                                                                      allItemsToShow);
  }
  int getDisplayVisibility(vtkIdType itemID) const override
  {
    return this->Visibility.value(itemID, 1);
  }
  void setDisplayVisibility(vtkIdType itemID, int visible) override
  {
    this->Visibility[itemID] = visible;
  }

  bool canEditProperties(vtkIdType) override { return this->CanEdit; }
  void editProperties(vtkIdType itemID) override { this->Edited << itemID; }

  QHash<QString, double> Claims;
  /// Claims for owning items, when they differ from those for adding nodes.
  QHash<QString, double> OwnClaims;
  bool CanEdit = false;
  QList<vtkIdType> Edited;
  QList<vtkKivoNode*> Added;
  QList<QAction*> ViewActions;
  QList<vtkIdType> ShownFor;
  QList<vtkIdType> ShownInView;
  QVariantMap LastEventData;
  QHash<vtkIdType, int> Visibility;
};

/// A plug-in without name, as a derived constructor that forgot to set one leaves it.
class qOrvexSubjectHierarchyTestingUnnamedPlugin : public qOrvexSubjectHierarchyAbstractPlugin
{
};

/// Empties the application's scene and starts a new plug-in handler on it; returns the scene's
/// hierarchy node.
inline vtkKivoSubjectHierarchyNode* qOrvexTestingRestartHandler(vtkKivoScene* scene)
{
  qOrvexSubjectHierarchyPluginHandler::cleanup();
  scene->Clear(0);
  qOrvexSubjectHierarchyPluginHandler::instance()->setKivoScene(scene);
  return qOrvexSubjectHierarchyPluginHandler::instance()->subjectHierarchyNode();
}

/// A 2 x 2 x 2 NRRD volume of unsigned chars.
inline QString qOrvexTestingWriteNrrd(const QString& path)
{
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly))
  {
    return QString();
  }
  file.write("NRRD0004\ntype: unsigned char\ndimension: 3\nsizes: 2 2 2\n"
             "space: left-posterior-superior\nspace directions: (1,0,0) (0,1,0) (0,0,1)\n"
             "space origin: (0,0,0)\nencoding: raw\nendian: little\n\n");
  file.write(QByteArray("\x00\x10\x20\x30\x40\x50\x60\x70", 8));
  return path;
}

/// A sphere around the origin (small by default) written as a legacy VTK polydata file.
inline QString qOrvexTestingWriteModel(const QString& path, double radius = 0.5)
{
  vtkNew<vtkSphereSource> sphere;
  sphere->SetRadius(radius);
  sphere->SetThetaResolution(6);
  sphere->SetPhiResolution(4);
  vtkNew<vtkPolyDataWriter> writer;
  writer->SetInputConnection(sphere->GetOutputPort());
  writer->SetFileName(path.toUtf8().constData());
  return writer->Write() ? path : QString();
}

/// The volume of an NRRD file, read by the Volumes logic into the scene.
inline vtkKivoNode* qOrvexTestingLoadVolume(vtkKivoScene* scene, const QString& path)
{
  vtkNew<vtkOrvexVolumesLogic> logic;
  logic->SetKivoApplicationLogic(qOrvexCoreApplication::application()->applicationLogic());
  logic->SetKivoScene(scene);
  return logic->AddArchetypeVolume(path.toUtf8().constData(), "Volume");
}

/// A model node read from a VTK file through a model storage node, added with its display node.
inline vtkKivoModelNode* qOrvexTestingLoadModel(vtkKivoScene* scene, const QString& path,
                                                const char* name = "Model")
{
  vtkNew<vtkKivoModelNode> model;
  model->SetName(name);
  vtkNew<vtkKivoModelStorageNode> storage;
  storage->SetFileName(path.toUtf8().constData());
  if (!storage->ReadData(model))
  {
    return nullptr;
  }
  scene->AddNode(storage);
  scene->AddNode(model);
  model->SetAndObserveStorageNodeID(storage->GetID());
  model->CreateDefaultDisplayNodes();
  return model;
}

#endif
