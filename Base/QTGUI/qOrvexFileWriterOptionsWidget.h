#ifndef qOrvexFileWriterOptionsWidget_h
#define qOrvexFileWriterOptionsWidget_h

#include "qOrvexIOOptionsWidget.h"

class vtkObject;

/// Base of the options editors of writers: the dialogs give it the object to be written.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexFileWriterOptionsWidget : public qOrvexIOOptionsWidget
{
  Q_OBJECT

public:
  typedef qOrvexIOOptionsWidget Superclass;
  explicit qOrvexFileWriterOptionsWidget(QWidget* parent = nullptr);
  ~qOrvexFileWriterOptionsWidget() override;

public Q_SLOTS:
  /// The object (a node, or the scene) the options are for; ignored here.
  virtual void setObject(vtkObject* object);

protected:
  /// Takes ownership of \a pimpl, the private part of an editor with state of its own.
  qOrvexFileWriterOptionsWidget(qOrvexIOOptionsPrivate* pimpl, QWidget* parent);

private:
  Q_DISABLE_COPY(qOrvexFileWriterOptionsWidget);
};

#endif
