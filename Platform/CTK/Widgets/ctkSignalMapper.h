#ifndef ctkSignalMapper_h
#define ctkSignalMapper_h

#include "CTKWidgetsExport.h"

#include <QObject>

class QAction;
class ctkSignalMapperPrivate;

/// Turns the signal of one of several senders (typically the actions of an
/// exclusive group) into the integer mapped to that sender, and finds the
/// sender of an integer again.
class CTKWIDGETS_EXPORT ctkSignalMapper : public QObject
{
  Q_OBJECT
public:
  explicit ctkSignalMapper(QObject* parent = nullptr);
  ~ctkSignalMapper() override;

  /// Maps \a sender to \a id; a sender has one id, an id the sender set last.
  void setMapping(QObject* sender, int id);
  void removeMappings(QObject* sender);
  /// The sender of \a id, or null.
  QObject* mapping(int id) const;

public Q_SLOTS:
  /// Emits mapped() with the id of the object that sent the signal.
  void map();
  void map(QAction* action);

Q_SIGNALS:
  void mapped(int id);

protected Q_SLOTS:
  void onSenderDestroyed(QObject* sender);

protected:
  QScopedPointer<ctkSignalMapperPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkSignalMapper);
  Q_DISABLE_COPY(ctkSignalMapper);
};

#endif
