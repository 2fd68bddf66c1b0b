// What the tests and the benchmark of the segmentation plug-ins share: the connections the
// Segmentations module makes (segment and display events of every segmentation node added to
// the scene, item events of the subject-hierarchy node), and label maps written as NRRD files.

#ifndef qOrvexSegmentationsSubjectHierarchyPluginsTesting_h
#define qOrvexSegmentationsSubjectHierarchyPluginsTesting_h

#include "qOrvexSubjectHierarchySegmentationsPlugin.h"

#include "ctkVTKObjectEventsObserver.h"

#include "vtkKivoDisplayableNode.h"
#include "vtkKivoScene.h"
#include "vtkKivoSegmentationNode.h"
#include "vtkKivoSubjectHierarchyNode.h"
#include "vtkSegmentation.h"

#include <vtkCallbackCommand.h>
#include <vtkNew.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVector>

/// Connects the plug-in's slots as the Segmentations module does, for the scene's
/// subject-hierarchy node and every segmentation node added to the scene from now on.
class qOrvexSegmentationsTestingConnector
{
public:
  qOrvexSegmentationsTestingConnector(vtkKivoScene* scene,
                                      qOrvexSubjectHierarchySegmentationsPlugin* plugin)
    : Scene(scene)
    , Plugin(plugin)
  {
    this->NodeAdded->SetClientData(this);
    this->NodeAdded->SetCallback(&qOrvexSegmentationsTestingConnector::onNodeAdded);
    scene->AddObserver(vtkKivoScene::NodeAddedEvent, this->NodeAdded);
    vtkKivoSubjectHierarchyNode* shNode = scene->GetSubjectHierarchyNode();
    this->Observer.addConnection(shNode,
                                 vtkKivoSubjectHierarchyNode::SubjectHierarchyItemModifiedEvent,
                                 plugin, SLOT(onSubjectHierarchyItemModified(vtkObject*, void*)));
    this->Observer.addConnection(
      shNode, vtkKivoSubjectHierarchyNode::SubjectHierarchyItemAboutToBeRemovedEvent, plugin,
      SLOT(onSubjectHierarchyItemAboutToBeRemoved(vtkObject*, void*)));
  }
  ~qOrvexSegmentationsTestingConnector() { this->Scene->RemoveObserver(this->NodeAdded); }
  qOrvexSegmentationsTestingConnector(const qOrvexSegmentationsTestingConnector&) = delete;
  qOrvexSegmentationsTestingConnector& operator=(const qOrvexSegmentationsTestingConnector&) =
    delete;

  void connectNode(vtkKivoSegmentationNode* node)
  {
    this->Observer.addConnection(node, vtkSegmentation::SegmentAdded, this->Plugin,
                                 SLOT(onSegmentAdded(vtkObject*, void*)));
    this->Observer.addConnection(node, vtkSegmentation::SegmentRemoved, this->Plugin,
                                 SLOT(onSegmentRemoved(vtkObject*, void*)));
    this->Observer.addConnection(node, vtkSegmentation::SegmentModified, this->Plugin,
                                 SLOT(onSegmentModified(vtkObject*, void*)));
    this->Observer.addConnection(node, vtkKivoDisplayableNode::DisplayModifiedEvent, this->Plugin,
                                 SLOT(onDisplayNodeModified(vtkObject*)));
  }

  /// Holds back every notice, as when the module is not there.
  void block(bool blocked) { this->Observer.blockAllConnections(blocked); }

private:
  static void onNodeAdded(vtkObject*, unsigned long, void* clientData, void* callData)
  {
    auto* self = static_cast<qOrvexSegmentationsTestingConnector*>(clientData);
    if (auto* node = vtkKivoSegmentationNode::SafeDownCast(static_cast<vtkObject*>(callData)))
    {
      self->connectNode(node);
    }
  }

  vtkKivoScene* Scene;
  qOrvexSubjectHierarchySegmentationsPlugin* Plugin;
  ctkVTKObjectEventsObserver Observer;
  vtkNew<vtkCallbackCommand> NodeAdded;
};

/// An unsigned char label map NRRD of nx x ny x nz voxels of 1 mm from the origin, its voxels
/// given in file order (x fastest); the path, or empty when it cannot be written.
inline QString qOrvexSegmentationsTestingWriteLabelMap(const QString& path, int nx, int ny, int nz,
                                                       const QVector<unsigned char>& voxels)
{
  QFile file(path);
  if (voxels.size() != nx * ny * nz || !file.open(QIODevice::WriteOnly))
  {
    return QString();
  }
  file.write(QString("NRRD0004\ntype: unsigned char\ndimension: 3\nsizes: %1 %2 %3\n"
                     "space: left-posterior-superior\nspace directions: (1,0,0) (0,1,0) "
                     "(0,0,1)\nspace origin: (0,0,0)\nencoding: raw\nendian: little\n\n")
               .arg(nx)
               .arg(ny)
               .arg(nz)
               .toLatin1());
  file.write(reinterpret_cast<const char*>(voxels.constData()), voxels.size());
  return path;
}

#endif
