// Answers for the modal dialogs the GUI framework's dialogs run: a timer waits in the dialog's
// own event loop until the dialog shows, then acts as the user would.

#ifndef qOrvexTestingModalAnswers_h
#define qOrvexTestingModalAnswers_h

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include <functional>
#include <memory>

/// The top-level widgets of class T (hidden ones too), those named \a objectName when a name
/// is given; dialogs without parent are found here.
template<class T>
QList<T*> qOrvexTestingTopLevelWidgets(const QString& objectName = QString())
{
  QList<T*> widgets;
  for (QWidget* widget : QApplication::topLevelWidgets())
  {
    auto* found = qobject_cast<T*>(widget);
    if (found && (objectName.isEmpty() || found->objectName() == objectName))
    {
      widgets << found;
    }
  }
  return widgets;
}

/// Runs \a answer on the next modal dialog of class T once it is shown. Nothing is done when
/// none shows within \a timeoutMs, so a test that expected one fails on its own checks
/// instead of waiting forever.
template<class T>
void qOrvexTestingAnswerNextModal(std::function<void(T*)> answer, int timeoutMs = 20000)
{
  auto* timer = new QTimer;
  auto elapsed = std::make_shared<QElapsedTimer>();
  elapsed->start();
  QObject::connect(timer, &QTimer::timeout,
                   [timer, elapsed, answer, timeoutMs]()
                   {
                     T* dialog = qobject_cast<T*>(QApplication::activeModalWidget());
                     if (dialog && dialog->isVisible())
                     {
                       timer->stop();
                       timer->deleteLater();
                       answer(dialog);
                     }
                     else if (elapsed->elapsed() > timeoutMs)
                     {
                       timer->stop();
                       timer->deleteLater();
                     }
                   });
  timer->start(20);
}

/// Picks the paths (files of one folder, or one directory) in the next file chooser and
/// accepts it, after \a inspect has seen the chooser.
inline void qOrvexTestingChooseInNextFileDialog(const QStringList& paths,
                                                std::function<void(QFileDialog*)> inspect = {})
{
  qOrvexTestingAnswerNextModal<QFileDialog>(
    [paths, inspect](QFileDialog* dialog)
    {
      if (inspect)
      {
        inspect(dialog);
      }
      auto* fileNameEdit = dialog->findChild<QLineEdit*>("fileNameEdit");
      const QFileInfo first(paths.value(0));
      if (paths.size() == 1 && first.isDir())
      {
        dialog->setDirectory(first.absoluteFilePath());
        fileNameEdit->clear();
      }
      else
      {
        dialog->setDirectory(first.absolutePath());
        QStringList quoted;
        for (const QString& path : paths)
        {
          quoted << '"' + QFileInfo(path).fileName() + '"';
        }
        fileNameEdit->setText(paths.size() == 1 ? first.fileName() : quoted.join(' '));
      }
      // QFileDialog hides its accept(); QDialog's is the same virtual.
      static_cast<QDialog*>(dialog)->accept();
    });
}

/// Cancels the next file chooser after \a inspect has seen it.
inline void qOrvexTestingCancelNextFileDialog(std::function<void(QFileDialog*)> inspect = {})
{
  qOrvexTestingAnswerNextModal<QFileDialog>(
    [inspect](QFileDialog* dialog)
    {
      if (inspect)
      {
        inspect(dialog);
      }
      dialog->reject();
    });
}

#endif
