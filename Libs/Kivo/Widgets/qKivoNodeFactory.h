#ifndef qKivoNodeFactory_h
#define qKivoNodeFactory_h

#include "qKivoWidgetsExport.h"

#include <QHash>
#include <QObject>

class vtkKivoNode;
class vtkKivoScene;
class qKivoNodeFactoryPrivate;

/// Creates scene nodes by class name: each new node gets a unique name from
/// the base name of its class (the scene's tag for the class when none is
/// set), the attributes of the factory, and is added to the scene. Signals
/// announce each stage, so a receiver can adjust the node before it enters
/// the scene. The factory neither owns nor observes the scene it is given.
class QKIVOWIDGETS_EXPORT qKivoNodeFactory : public QObject
{
  Q_OBJECT
public:
  typedef QObject Superclass;
  explicit qKivoNodeFactory(QObject* parent = nullptr);
  ~qKivoNodeFactory() override;

  vtkKivoScene* kivoScene() const;

  /// A new node of \a className, named, stamped and added to the scene; null
  /// without scene, for an empty or unknown class, or when the scene refuses
  /// the node.
  Q_INVOKABLE vtkKivoNode* createNode(const QString& className);

  /// One-shot form: a temporary factory on \a scene with \a attributes.
  static vtkKivoNode* createNode(vtkKivoScene* scene, const QString& className,
                                 const QHash<QString, QString>& attributes);

  ///@{
  /// Attributes set on every node the factory creates, whatever its class.
  Q_INVOKABLE void addAttribute(const QString& attributeName, const QString& attributeValue);
  Q_INVOKABLE void removeAttribute(const QString& attributeName);
  /// Empty when the attribute is not set.
  Q_INVOKABLE QString attribute(const QString& attributeName) const;
  ///@}

  ///@{
  /// Name prefix of new nodes of \a className; an empty one counts as unset.
  Q_INVOKABLE void setBaseName(const QString& className, const QString& baseName);
  /// Warns and returns an empty string when the class has no entry.
  Q_INVOKABLE QString baseName(const QString& className) const;
  ///@}

public Q_SLOTS:
  /// Stores the scene (null allowed); nothing else happens.
  void setKivoScene(vtkKivoScene* kivoScene);

Q_SIGNALS:
  /// The node exists, not yet named.
  void nodeInstantiated(vtkKivoNode* node);
  /// Named and stamped, not yet in the scene.
  void nodeInitialized(vtkKivoNode* node);
  /// The node the scene accepted (null when it refused).
  void nodeAdded(vtkKivoNode* node);

protected:
  QScopedPointer<qKivoNodeFactoryPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoNodeFactory);
  Q_DISABLE_COPY(qKivoNodeFactory);
};

#endif
