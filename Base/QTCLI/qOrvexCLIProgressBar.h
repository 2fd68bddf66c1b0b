#ifndef qOrvexCLIProgressBar_h
#define qOrvexCLIProgressBar_h

#include "qOrvexBaseQTCLIModule.h" // For export macro

#include <ctkVTKObject.h>

#include <QWidget>

class QByteArray;
class qOrvexCLIProgressBarPrivate;
class vtkKivoCommandLineModuleNode;
class vtkObject;

/// The state of one command-line module node while it is scheduled, runs and after it ends: its
/// name, a status text with the elapsed time, the overall and the current stage's progress, and
/// on request the tail of the run's output and error texts. It follows the node's modified
/// events. Which parts show is chosen by rules: by default the name is hidden, the status
/// always shown, the overall bar shown while busy and after completion, the stage bar only while
/// busy. The node is not owned; once it is deleted the bar shows none.
class QORVEXBASEQTCLI_EXPORT qOrvexCLIProgressBar : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(Visibility nameVisibility READ nameVisibility WRITE setNameVisibility)
  Q_PROPERTY(Visibility statusVisibility READ statusVisibility WRITE setStatusVisibility)
  Q_PROPERTY(Visibility progressVisibility READ progressVisibility WRITE setProgressVisibility)

public:
  typedef QWidget Superclass;
  explicit qOrvexCLIProgressBar(QWidget* parent = nullptr);
  ~qOrvexCLIProgressBar() override;

  /// When a part is shown; any other value counts as visible.
  enum Visibility
  {
    AlwaysHidden = 0,
    AlwaysVisible,
    /// While the node is scheduled, running or cancelling.
    HiddenWhenIdle,
    /// While busy and once completed, with or without errors.
    VisibleAfterCompletion
  };
  Q_ENUM(Visibility)

  Q_INVOKABLE vtkKivoCommandLineModuleNode* commandLineModuleNode() const;

  Visibility nameVisibility() const;
  Visibility statusVisibility() const;
  Visibility progressVisibility() const;

  /// The last \a n lines of the UTF-8 \a text, at most about \a maxLength bytes, after "..."
  /// when something was cut; a final line end does not count as a line.
  static QString getLastNLines(const QByteArray& text, int n, int maxLength);

public Q_SLOTS:
  void setCommandLineModuleNode(vtkKivoCommandLineModuleNode* node);
  void setNameVisibility(qOrvexCLIProgressBar::Visibility visibility);
  void setStatusVisibility(qOrvexCLIProgressBar::Visibility visibility);
  void setProgressVisibility(qOrvexCLIProgressBar::Visibility visibility);

protected Q_SLOTS:
  /// Refresh from \a object taken as a command-line module node (null otherwise).
  void updateUiFromCommandLineModuleNode(vtkObject* object);
  /// Starts or ends the node's continuous output while the details are shown.
  void showDetails(bool show);
  /// The node is going away: show none.
  void onCommandLineModuleNodeDeleted();

protected:
  QScopedPointer<qOrvexCLIProgressBarPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCLIProgressBar);
  Q_DISABLE_COPY(qOrvexCLIProgressBar);
};

#endif
