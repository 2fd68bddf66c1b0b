/*
 * Keeps the file name of an options editor in the property map of its options object and signals
 * when the editor gains or loses validity. Both setters change the map first and then call
 * updateValid(), which compares the stored flag from before and after the base class recomputes
 * it. The state sits in the private object given to the protected constructor, so a derived editor
 * can supply an extended one.
 */
#include "qOrvexIOOptionsWidget.h"

#include "qOrvexIOOptions_p.h"

//-----------------------------------------------------------------------------
qOrvexIOOptionsWidget::qOrvexIOOptionsWidget(QWidget* parent)
  : qOrvexIOOptionsWidget(new qOrvexIOOptionsPrivate, parent)
{
}

//-----------------------------------------------------------------------------
qOrvexIOOptionsWidget::qOrvexIOOptionsWidget(qOrvexIOOptionsPrivate* pimpl, QWidget* parent)
  : qOrvexWidget(parent)
  , qOrvexIOOptions(pimpl)
{
}

//-----------------------------------------------------------------------------
qOrvexIOOptionsWidget::~qOrvexIOOptionsWidget() = default;

//-----------------------------------------------------------------------------
bool qOrvexIOOptionsWidget::isValid() const
{
  const qOrvexIOOptionsPrivate* d = this->d_func();
  return d->Properties.contains("fileName") || d->Properties.contains("fileNames");
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidget::updateGUI(const qOrvexIO::IOProperties& properties)
{
  Q_UNUSED(properties);
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidget::setFileName(const QString& fileName)
{
  qOrvexIOOptionsPrivate* d = this->d_func();
  if (fileName.isEmpty())
  {
    // The key is removed, not set to an empty string, because isValid() tests only whether the key
    // is present.
    d->Properties.remove("fileName");
  }
  else
  {
    d->Properties["fileName"] = fileName;
  }
  // A list left here would keep isValid() true after the name is cleared.
  d->Properties.remove("fileNames");
  this->updateValid();
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidget::setFileNames(const QStringList& fileNames)
{
  qOrvexIOOptionsPrivate* d = this->d_func();
  // The value under this key can thus be a string or a string list, depending on which setter ran
  // last.
  d->Properties["fileName"] = fileNames;
  this->updateValid();
}

//-----------------------------------------------------------------------------
void qOrvexIOOptionsWidget::updateValid()
{
  // Read before the base call, which may change the flag. With the flag false, a first name turns
  // it true and emits once; a second name leaves it true and emits nothing.
  const bool wasValid = this->d_func()->Valid;
  // The qualified name is required: a plain updateValid() would call this override again without
  // end.
  this->qOrvexIOOptions::updateValid();
  const bool valid = this->d_func()->Valid;
  if (valid != wasValid)
  {
    emit this->validChanged(valid);
  }
}

#include "moc_qOrvexIOOptionsWidget.cpp"
