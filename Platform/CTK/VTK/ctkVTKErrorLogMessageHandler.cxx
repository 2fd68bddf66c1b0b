/*
 * Replaces VTK's global output window with one that forwards its messages to the error log
 * handler. The Display overrides pick a log level and pass through report(), which trims the text
 * and calls handleMessage() on the handler. setEnabledInternal() swaps the windows and keeps the
 * replaced one for the way back; the destructor disables the handler, then cuts the window's
 * pointer to it.
 */
#include "ctkVTKErrorLogMessageHandler.h"

#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

QString ctkVTKErrorLogMessageHandler::HandlerName = "VTK";

namespace
{
/// Hands VTK's output to the handler.
class ctkVTKOutputWindow : public vtkOutputWindow
{
public:
  static ctkVTKOutputWindow* New();
  vtkTypeMacro(ctkVTKOutputWindow, vtkOutputWindow);

  void DisplayText(const char* text) override { this->report(ctkErrorLogLevel::Info, text); }
  void DisplayErrorText(const char* text) override { this->report(ctkErrorLogLevel::Error, text); }
  void DisplayWarningText(const char* text) override
  {
    this->report(ctkErrorLogLevel::Warning, text);
  }
  void DisplayGenericWarningText(const char* text) override
  {
    this->report(ctkErrorLogLevel::Warning, text);
  }
  void DisplayDebugText(const char* text) override { this->report(ctkErrorLogLevel::Debug, text); }

  // Not owned; while it is null, report() drops the message.
  ctkVTKErrorLogMessageHandler* Handler = nullptr;

protected:
  ctkVTKOutputWindow() = default;
  ~ctkVTKOutputWindow() override = default;

private:
  ctkVTKOutputWindow(const ctkVTKOutputWindow&) = delete;
  void operator=(const ctkVTKOutputWindow&) = delete;

  void report(ctkErrorLogLevel::LogLevel level, const char* text)
  {
    // VTK ends its messages with blank lines.
    const QString message = QString::fromLocal8Bit(text ? text : "").trimmed();
    if (this->Handler)
    {
      this->Handler->handleMessage(level, ctkVTKErrorLogMessageHandler::HandlerName,
                                   ctkErrorLogContext(message), message);
    }
  }
};

vtkStandardNewMacro(ctkVTKOutputWindow);
} // namespace

class ctkVTKErrorLogMessageHandlerPrivate
{
public:
  vtkSmartPointer<ctkVTKOutputWindow> OutputWindow;
  vtkSmartPointer<vtkOutputWindow> PreviousOutputWindow;
};

ctkVTKErrorLogMessageHandler::ctkVTKErrorLogMessageHandler(QObject* parent)
  : ctkErrorLogAbstractMessageHandler(parent)
  , d_ptr(new ctkVTKErrorLogMessageHandlerPrivate)
{
  Q_D(ctkVTKErrorLogMessageHandler);
  d->OutputWindow = vtkSmartPointer<ctkVTKOutputWindow>::New();
  d->OutputWindow->Handler = this;
}

ctkVTKErrorLogMessageHandler::~ctkVTKErrorLogMessageHandler()
{
  Q_D(ctkVTKErrorLogMessageHandler);
  this->setEnabled(false);
  // The window is reference counted and may outlive this object if someone else holds it, so its
  // raw pointer back must not remain.
  d->OutputWindow->Handler = nullptr;
}

QString ctkVTKErrorLogMessageHandler::handlerName() const
{
  return HandlerName;
}

bool ctkVTKErrorLogMessageHandler::setEnabledInternal(bool value)
{
  Q_D(ctkVTKErrorLogMessageHandler);
  if (value)
  {
    // Read before SetInstance(), or the handler's own window would be saved as the previous one.
    // The smart pointer keeps the replaced window alive while VTK no longer refers to it.
    d->PreviousOutputWindow = vtkOutputWindow::GetInstance();
    vtkOutputWindow::SetInstance(d->OutputWindow);
  }
  else
  {
    vtkOutputWindow::SetInstance(d->PreviousOutputWindow);
    d->PreviousOutputWindow = nullptr;
  }
  return true;
}

#include "moc_ctkVTKErrorLogMessageHandler.cpp"
