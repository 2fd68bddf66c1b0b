/*
 * Redirects ITK's output into the error log while the handler is enabled. Enabling stores ITK's
 * current process-wide window and installs a ctkITKOutputWindow, whose display methods add a level
 * and go through report() to handleMessage(); disabling puts the stored window back.
 */
#include "ctkITKErrorLogMessageHandler.h"

#include <itkOutputWindow.h>

QString ctkITKErrorLogMessageHandler::HandlerName = "ITK";

namespace
{
/// Hands ITK's output to the handler.
class ctkITKOutputWindow : public itk::OutputWindow
{
public:
  ITK_DISALLOW_COPY_AND_MOVE(ctkITKOutputWindow);
  using Self = ctkITKOutputWindow;
  using Superclass = itk::OutputWindow;
  using Pointer = itk::SmartPointer<Self>;
  itkTypeMacro(ctkITKOutputWindow, itk::OutputWindow);
  // New() bypasses ITK's object factories, so no registered override can take the place of this
  // class.
  itkFactorylessNewMacro(Self);

  void DisplayText(const char* text) override { this->report(ctkErrorLogLevel::Info, text); }
  void DisplayErrorText(const char* text) override { this->report(ctkErrorLogLevel::Error, text); }
  void DisplayWarningText(const char* text) override
  {
    this->report(ctkErrorLogLevel::Warning, text);
  }
  void DisplayGenericOutputText(const char* text) override
  {
    this->report(ctkErrorLogLevel::Info, text);
  }
  void DisplayDebugText(const char* text) override { this->report(ctkErrorLogLevel::Debug, text); }

  // Not owned. ITK's reference counting may keep the window beyond the handler's life, so the
  // handler's destructor sets this to null and report() then drops the text.
  ctkITKErrorLogMessageHandler* Handler = nullptr;

protected:
  ctkITKOutputWindow() = default;
  ~ctkITKOutputWindow() override = default;

private:
  void report(ctkErrorLogLevel::LogLevel level, const char* text)
  {
    // ITK ends its messages with blank lines.
    const QString message = QString::fromLocal8Bit(text ? text : "").trimmed();
    if (this->Handler)
    {
      this->Handler->handleMessage(level, ctkITKErrorLogMessageHandler::HandlerName,
                                   ctkErrorLogContext(message), message);
    }
  }
};
} // namespace

class ctkITKErrorLogMessageHandlerPrivate
{
public:
  ctkITKOutputWindow::Pointer OutputWindow;
  // Filled only while the handler is enabled; the reference keeps the replaced window alive until
  // it is put back.
  itk::OutputWindow::Pointer PreviousOutputWindow;
};

ctkITKErrorLogMessageHandler::ctkITKErrorLogMessageHandler(QObject* parent)
  : ctkErrorLogAbstractMessageHandler(parent)
  , d_ptr(new ctkITKErrorLogMessageHandlerPrivate)
{
  Q_D(ctkITKErrorLogMessageHandler);
  d->OutputWindow = ctkITKOutputWindow::New();
  d->OutputWindow->Handler = this;
}

ctkITKErrorLogMessageHandler::~ctkITKErrorLogMessageHandler()
{
  Q_D(ctkITKErrorLogMessageHandler);
  // Has to happen in this destructor: once the base class destructor runs, virtual calls no longer
  // reach setEnabledInternal() of this class.
  this->setEnabled(false);
  d->OutputWindow->Handler = nullptr;
}

QString ctkITKErrorLogMessageHandler::handlerName() const
{
  return HandlerName;
}

bool ctkITKErrorLogMessageHandler::setEnabledInternal(bool value)
{
  Q_D(ctkITKErrorLogMessageHandler);
  if (value)
  {
    // Enabling and disabling have to alternate: a second enabling in a row would store the
    // handler's own window as the previous one, and the real one would be lost.
    d->PreviousOutputWindow = itk::OutputWindow::GetInstance();
    itk::OutputWindow::SetInstance(d->OutputWindow);
  }
  else
  {
    itk::OutputWindow::SetInstance(d->PreviousOutputWindow);
    d->PreviousOutputWindow = nullptr;
  }
  return true;
}

#include "moc_ctkITKErrorLogMessageHandler.cpp"
