#ifndef qOrvexIOOptionsWidget_h
#define qOrvexIOOptionsWidget_h

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexIOOptions.h"
#include "qOrvexWidget.h"

class qOrvexIOOptionsPrivate;

/// Base of the options editors of readers and writers: a scene-aware widget whose controls
/// write the chosen options into the options object's property map, which the dialogs pass on
/// with the properties of the load or save.
///
/// The file name (or names) the options apply to is kept under "fileName". An editor is
/// valid once it has a file name; validChanged announces every change of validity, which
/// dialogs follow to enable their accept button.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexIOOptionsWidget
  : public qOrvexWidget
  , public qOrvexIOOptions
{
  Q_OBJECT

public:
  typedef qOrvexWidget Superclass;
  explicit qOrvexIOOptionsWidget(QWidget* parent = nullptr);
  ~qOrvexIOOptionsWidget() override;

  /// True when the properties hold "fileName" (or, failing that, "fileNames").
  bool isValid() const override;

  /// Shows the options of a property map in the controls; nothing to show here.
  virtual void updateGUI(const qOrvexIO::IOProperties& properties);

  /// Recomputes the validity and emits validChanged when it changed.
  void updateValid() override;

public Q_SLOTS:
  /// Stores a non-empty name as "fileName"; an empty one removes it. "fileNames" goes away.
  virtual void setFileName(const QString& fileName);
  /// Stores the whole list as "fileName".
  virtual void setFileNames(const QStringList& fileNames);

Q_SIGNALS:
  void validChanged(bool valid);

protected:
  /// Takes ownership of \a pimpl, the private part of an editor with state of its own.
  qOrvexIOOptionsWidget(qOrvexIOOptionsPrivate* pimpl, QWidget* parent);

private:
  // The options' private part holds the editor's state; QWidget has a d_ptr of its own.
  qOrvexIOOptionsPrivate* d_func() { return qOrvexIOOptions::d_ptr.data(); }
  const qOrvexIOOptionsPrivate* d_func() const { return qOrvexIOOptions::d_ptr.data(); }
  Q_DISABLE_COPY(qOrvexIOOptionsWidget);
};

#endif
