/*
 * Builds scene nodes from a class name in fixed stages: instantiate, signal, name, stamp with
 * attributes, signal, add to the scene, signal. The member createNode() works from the scene, base
 * names and attributes stored beforehand by the setters; the static one fills a temporary factory
 * and calls it. A directly connected receiver runs between two stages, so it can still change the
 * node or even add it to the scene itself.
 */
#include "qKivoNodeFactory.h"

#include <QDebug>

#include <vtkKivoNode.h>
#include <vtkKivoScene.h>
#include <vtkSmartPointer.h>
#include <vtkWeakPointer.h>

// State of a factory, read afresh by createNode(), so a changed setting affects later nodes only.
class qKivoNodeFactoryPrivate
{
public:
  /// Weak: the scene may go before its owner gives the factory another one.
  vtkWeakPointer<vtkKivoScene> Scene;
  /// Whether a scene was given, so that a deleted one can be told from none.
  bool HasScene = false;
  // Keyed by class name; an entry may be empty, which createNode() treats like a missing one.
  QHash<QString, QString> BaseNames;
  QHash<QString, QString> Attributes;
};

//----------------------------------------------------------------------------
qKivoNodeFactory::qKivoNodeFactory(QObject* parent)
  : QObject(parent)
  , d_ptr(new qKivoNodeFactoryPrivate)
{
}

//----------------------------------------------------------------------------
qKivoNodeFactory::~qKivoNodeFactory() = default;

//----------------------------------------------------------------------------
void qKivoNodeFactory::setKivoScene(vtkKivoScene* kivoScene)
{
  Q_D(qKivoNodeFactory);
  d->Scene = kivoScene;
  d->HasScene = kivoScene != nullptr;
}

//----------------------------------------------------------------------------
vtkKivoScene* qKivoNodeFactory::kivoScene() const
{
  Q_D(const qKivoNodeFactory);
  return d->Scene;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeFactory::createNode(const QString& className)
{
  Q_D(qKivoNodeFactory);
  // The weak pointer reads null once its scene is deleted while HasScene stays true, so this case
  // warns; a factory that was given no scene returns null silently below.
  if (!d->Scene && d->HasScene)
  {
    qWarning() << Q_FUNC_INFO << " failed: the scene was deleted";
    return nullptr;
  }
  if (!d->Scene || className.isEmpty())
  {
    return nullptr;
  }
  const QByteArray classNameUtf8 = className.toUtf8();
  // Take() adopts the reference that comes with the new node instead of adding one, and `node`
  // keeps the object alive through the signals until this method returns.
  vtkSmartPointer<vtkKivoNode> node =
    vtkSmartPointer<vtkKivoNode>::Take(d->Scene->CreateNodeByClass(classNameUtf8.constData()));
  if (!node)
  {
    return nullptr;
  }
  emit this->nodeInstantiated(node);

  QString baseName = d->BaseNames.value(className);
  if (baseName.isEmpty())
  {
    const char* tag = d->Scene->GetTagByClassName(classNameUtf8.constData());
    baseName = QString::fromUtf8(tag ? tag : "");
  }
  // This follows nodeInstantiated, so a name set by a receiver of that signal is replaced; a name
  // set on nodeInitialized stays.
  node->SetName(d->Scene->GetUniqueNameByString(baseName.toUtf8().constData()).c_str());
  for (auto attribute = d->Attributes.constBegin(); attribute != d->Attributes.constEnd();
       ++attribute)
  {
    node->SetAttribute(attribute.key().toUtf8().constData(),
                       attribute.value().toUtf8().constData());
  }
  emit this->nodeInitialized(node);

  // A receiver of nodeInitialized may have added the node itself.
  vtkKivoScene* nodeScene = node->GetScene();
  vtkKivoNode* added = node;
  if (!nodeScene || !nodeScene->IsNodePresent(node))
  {
    // The result of AddNode(), null included, is what gets announced and returned, not the node
    // passed in.
    added = d->Scene->AddNode(node);
  }
  emit this->nodeAdded(added);
  // The scene holds the nodes it accepted; a refused node goes with `node`.
  return added;
}

//----------------------------------------------------------------------------
vtkKivoNode* qKivoNodeFactory::createNode(vtkKivoScene* scene, const QString& className,
                                          const QHash<QString, QString>& attributes)
{
  // The temporary factory has no base names, so the node is named after the scene's tag for its
  // class, and callers get no chance to connect to its signals.
  qKivoNodeFactory factory;
  factory.setKivoScene(scene);
  for (auto attribute = attributes.constBegin(); attribute != attributes.constEnd(); ++attribute)
  {
    factory.addAttribute(attribute.key(), attribute.value());
  }
  return factory.createNode(className);
}

//----------------------------------------------------------------------------
void qKivoNodeFactory::addAttribute(const QString& attributeName, const QString& attributeValue)
{
  Q_D(qKivoNodeFactory);
  d->Attributes.insert(attributeName, attributeValue);
}

//----------------------------------------------------------------------------
void qKivoNodeFactory::removeAttribute(const QString& attributeName)
{
  Q_D(qKivoNodeFactory);
  d->Attributes.remove(attributeName);
}

//----------------------------------------------------------------------------
QString qKivoNodeFactory::attribute(const QString& attributeName) const
{
  Q_D(const qKivoNodeFactory);
  return d->Attributes.value(attributeName);
}

//----------------------------------------------------------------------------
void qKivoNodeFactory::setBaseName(const QString& className, const QString& baseName)
{
  Q_D(qKivoNodeFactory);
  d->BaseNames.insert(className, baseName);
}

//----------------------------------------------------------------------------
QString qKivoNodeFactory::baseName(const QString& className) const
{
  Q_D(const qKivoNodeFactory);
  // Tells a missing entry from an empty one: value() gives an empty string for both, but only the
  // missing one deserves the warning.
  if (!d->BaseNames.contains(className))
  {
    qWarning("qKivoNodeFactory::baseName failed: class name %s not found",
             className.toLocal8Bit().constData());
    return QString();
  }
  return d->BaseNames.value(className);
}

#include "moc_qKivoNodeFactory.cpp"
