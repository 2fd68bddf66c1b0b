#ifndef qOrvexFileDialog_h
#define qOrvexFileDialog_h

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexIO.h"

#include <QObject>
#include <QStringList>

class QDropEvent;
class QMimeData;

/// A dialog for one file type and one action (load or save), run by the GUI IO manager.
///
/// Not a widget: `exec` decides what the user is shown, runs the modal interaction and loads
/// or saves what was chosen. Dropped data is offered to the registered load dialogs through
/// `isMimeDataAccepted` and `dropEvent`; a dialog keeps what its `dropEvent` took until the
/// IO manager runs its `exec`.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexFileDialog : public QObject
{
  Q_OBJECT
  Q_PROPERTY(QString description READ description)
  Q_PROPERTY(QStringList loadedNodes READ loadedNodes)

public:
  typedef QObject Superclass;
  explicit qOrvexFileDialog(QObject* parent = nullptr);
  ~qOrvexFileDialog() override;

  enum IOAction
  {
    Read = 0,
    Write = 1
  };
  Q_ENUM(IOAction)

  virtual qOrvexIO::IOFileType fileType() const = 0;
  /// Names the dialog to the user when several dialogs could take dropped data.
  virtual QString description() const = 0;
  virtual qOrvexFileDialog::IOAction action() const = 0;

  /// Runs the dialog modally and loads or saves what the user chose; true on success.
  Q_INVOKABLE virtual bool exec(
    const qOrvexIO::IOProperties& ioProperties = qOrvexIO::IOProperties()) = 0;

  /// Whether the dialog can take the dropped data. Default: false.
  Q_INVOKABLE virtual bool isMimeDataAccepted(const QMimeData* mimeData) const;
  /// Takes the dropped data and accepts the event when it does. Default: nothing.
  Q_INVOKABLE virtual void dropEvent(QDropEvent* event);

  /// IDs of the nodes loaded by the last `exec`. Default: none.
  virtual QStringList loadedNodes() const;

  /// The name filters of the readers of the file type, in registration order, after a first
  /// filter "All (...)" that gathers the patterns of all of them (repeated patterns kept).
  /// A reader's entry that holds parentheses is a full filter and is taken as it is; a bare
  /// pattern becomes "<description> (<pattern>)".
  Q_INVOKABLE static QStringList nameFilters(qOrvexIO::IOFileType fileType = QString("NoFile"));

private:
  Q_DISABLE_COPY(qOrvexFileDialog);
};

#endif
