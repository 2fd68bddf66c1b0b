#ifndef halvaneVTKOutputCollector_h
#define halvaneVTKOutputCollector_h

#include <QRegularExpression>
#include <QStringList>
#include <QTest>

#include <vtkObjectFactory.h>
#include <vtkOutputWindow.h>
#include <vtkSmartPointer.h>

/// Collects what VTK reports as errors and warnings through its output window while it lives,
/// so that a view test fails when VTK complained about something the test did not ask for.
/// A test names what it expects (a regular expression matched against the message text);
/// expected messages are kept off the console, others are passed on to the previous output
/// window as well. Debug and plain text output passes through untouched. One at a time.
///
/// The view tests hold one and check it after every test function:
///   void init() { this->VTKOutput.clear(); }
///   void cleanup() { HALVANE_VERIFY_VTK_OUTPUT(this->VTKOutput); }
class halvaneVTKOutputCollector
{
public:
  halvaneVTKOutputCollector()
  {
    this->Window->Collector = this;
    this->Previous = vtkOutputWindow::GetInstance();
    vtkOutputWindow::SetInstance(this->Window);
  }
  ~halvaneVTKOutputCollector()
  {
    vtkOutputWindow::SetInstance(this->Previous);
    this->Window->Collector = nullptr;
  }
  halvaneVTKOutputCollector(const halvaneVTKOutputCollector&) = delete;
  halvaneVTKOutputCollector& operator=(const halvaneVTKOutputCollector&) = delete;

  /// The running test expects at least one error or warning whose text matches \a pattern.
  void expect(const QString& pattern)
  {
    this->Expected << Expectation{ QRegularExpression(pattern) };
  }

  /// Every message collected so far, expected or not.
  QStringList messages() const { return this->Messages; }

  /// Forgets the messages and the expectations.
  void clear()
  {
    this->Messages.clear();
    this->Unexpected.clear();
    this->Expected.clear();
  }

  /// What went wrong since the last clear: messages no expectation names, and expectations no
  /// message met. Empty when all is well. Clears.
  QString takeProblems()
  {
    QStringList problems;
    for (const QString& message : this->Unexpected)
    {
      problems << "VTK reported: " + message.trimmed();
    }
    for (const Expectation& expectation : this->Expected)
    {
      if (!expectation.Met)
      {
        problems << "VTK did not report the expected " + expectation.Pattern.pattern();
      }
    }
    this->clear();
    return problems.join("\n");
  }

private:
  struct Expectation
  {
    QRegularExpression Pattern;
    bool Met = false;
  };

  class OutputWindow : public vtkOutputWindow
  {
  public:
    static OutputWindow* New();
    vtkTypeMacro(OutputWindow, vtkOutputWindow);
    void DisplayErrorText(const char* text) override
    {
      this->Collect(text, &vtkOutputWindow::DisplayErrorText);
    }
    void DisplayWarningText(const char* text) override
    {
      this->Collect(text, &vtkOutputWindow::DisplayWarningText);
    }
    void DisplayGenericWarningText(const char* text) override
    {
      this->Collect(text, &vtkOutputWindow::DisplayGenericWarningText);
    }
    void DisplayText(const char* text) override
    {
      if (this->Collector && this->Collector->Previous)
      {
        this->Collector->Previous->DisplayText(text);
      }
    }
    void DisplayDebugText(const char* text) override { this->DisplayText(text); }

    halvaneVTKOutputCollector* Collector = nullptr;

  private:
    void Collect(const char* text, void (vtkOutputWindow::*passOn)(const char*))
    {
      if (!this->Collector)
      {
        return;
      }
      const QString message = QString::fromUtf8(text ? text : "");
      this->Collector->Messages << message;
      bool expected = false;
      for (Expectation& expectation : this->Collector->Expected)
      {
        if (expectation.Pattern.match(message).hasMatch())
        {
          expectation.Met = true;
          expected = true;
        }
      }
      if (expected)
      {
        return;
      }
      this->Collector->Unexpected << message;
      if (this->Collector->Previous)
      {
        (this->Collector->Previous->*passOn)(text);
      }
    }
  };

  vtkSmartPointer<OutputWindow> Window = vtkSmartPointer<OutputWindow>::New();
  vtkSmartPointer<vtkOutputWindow> Previous;
  QStringList Messages;
  QStringList Unexpected;
  QList<Expectation> Expected;
};

inline halvaneVTKOutputCollector::OutputWindow* halvaneVTKOutputCollector::OutputWindow::New()
{
  VTK_STANDARD_NEW_BODY(halvaneVTKOutputCollector::OutputWindow);
}

/// Fails the running test function when VTK reported an error or warning the test did not
/// expect, or did not report one it expected. Meant for a test's cleanup(): a test that has
/// already failed is not failed twice, but the collector is cleared either way.
#define HALVANE_VERIFY_VTK_OUTPUT(collector)                                                       \
  do                                                                                               \
  {                                                                                                \
    const QString problems = (collector).takeProblems();                                           \
    if (!QTest::currentTestFailed())                                                               \
    {                                                                                              \
      QVERIFY2(problems.isEmpty(), qPrintable(problems));                                          \
    }                                                                                              \
  } while (false)

#endif
