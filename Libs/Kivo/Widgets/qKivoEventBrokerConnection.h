#ifndef qKivoEventBrokerConnection_h
#define qKivoEventBrokerConnection_h

#include "qKivoWidgetsExport.h"

#include <ctkVTKConnection.h>

/// A CTK VTK connection whose observation is added to and removed from the
/// scene library's event broker (subject: the VTK object, no observer object,
/// CTK's callback, the priority unchanged), so it shows among the broker's
/// observations and runs in priority order with every other observer.
class QKIVOWIDGETS_EXPORT qKivoEventBrokerConnection : public ctkVTKConnection
{
  Q_OBJECT
public:
  explicit qKivoEventBrokerConnection(QObject* parent = nullptr);
  ~qKivoEventBrokerConnection() override;

protected:
  void addObserver(vtkObject* caller, unsigned long vtkEvent, vtkCallbackCommand* callback,
                   float priority = 0.0f) override;
  void removeObserver(vtkObject* caller, unsigned long vtkEvent,
                      vtkCallbackCommand* callback) override;

private:
  Q_DISABLE_COPY(qKivoEventBrokerConnection);
};

#endif
