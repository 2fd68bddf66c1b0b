/*
 * Routes both ways of building a writer's options editor through one constructor: the public one
 * makes a plain qOrvexIOOptionsPrivate, and a derived editor passes its own private part instead.
 */
#include "qOrvexFileWriterOptionsWidget.h"

#include "qOrvexIOOptions_p.h"

//-----------------------------------------------------------------------------
qOrvexFileWriterOptionsWidget::qOrvexFileWriterOptionsWidget(QWidget* parent)
  : qOrvexFileWriterOptionsWidget(new qOrvexIOOptionsPrivate, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexFileWriterOptionsWidget::qOrvexFileWriterOptionsWidget(qOrvexIOOptionsPrivate* pimpl,
                                                             QWidget* parent)
  : Superclass(pimpl, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexFileWriterOptionsWidget::~qOrvexFileWriterOptionsWidget() = default;

//-----------------------------------------------------------------------------
void qOrvexFileWriterOptionsWidget::setObject(vtkObject* object)
{
  // Nothing is stored, so an editor that needs the object later must keep it in its override.
  Q_UNUSED(object);
}

#include "moc_qOrvexFileWriterOptionsWidget.cpp"
