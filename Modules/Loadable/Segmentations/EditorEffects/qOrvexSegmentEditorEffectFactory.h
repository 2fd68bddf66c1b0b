#ifndef qOrvexSegmentEditorEffectFactory_h
#define qOrvexSegmentEditorEffectFactory_h

#include "qOrvexSegmentationsEditorEffectsExport.h"

#include <QList>
#include <QObject>

class qOrvexSegmentEditorAbstractEffect;

/// The process-wide registry of segment editor effect prototypes. Modules register one
/// prototype per effect kind; every segment editor takes clones of them with copyEffects. The
/// factory owns the prototypes; names are unique (case-sensitive) and never empty.
///
/// The prototypes own widgets, so the factory is destroyed while the application still exists
/// when there is one; otherwise at process exit.
class Q_ORVEX_SEGMENTATIONS_EDITOR_EFFECTS_EXPORT qOrvexSegmentEditorEffectFactory : public QObject
{
  Q_OBJECT

public:
  typedef QObject Superclass;
  ~qOrvexSegmentEditorEffectFactory() override;

  /// Made on first use.
  Q_INVOKABLE static qOrvexSegmentEditorEffectFactory* instance();
  /// Destroys the factory and its prototypes; the next instance() is a new, empty factory.
  static void cleanup();

  /// Takes ownership on success. False (and the caller keeps the effect) for null, for an
  /// empty name and for a name already registered.
  Q_INVOKABLE bool registerEffect(qOrvexSegmentEditorAbstractEffect* effect);
  /// In registration order; the factory keeps them.
  Q_INVOKABLE QList<qOrvexSegmentEditorAbstractEffect*> registeredEffects();
  /// Clones every prototype whose name is not yet among \a effects, appends the clones to it
  /// and returns them. The caller owns the clones.
  Q_INVOKABLE QList<qOrvexSegmentEditorAbstractEffect*> copyEffects(
    QList<qOrvexSegmentEditorAbstractEffect*>& effects);

Q_SIGNALS:
  void effectRegistered(QString name);

protected:
  qOrvexSegmentEditorEffectFactory(QObject* parent = nullptr);

  QList<qOrvexSegmentEditorAbstractEffect*> m_RegisteredEffects;

private:
  Q_DISABLE_COPY(qOrvexSegmentEditorEffectFactory);
};

#endif
