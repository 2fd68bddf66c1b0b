#ifndef ctkScreenshotDialog_h
#define ctkScreenshotDialog_h

#include "CTKVTKWidgetsExport.h"

#include <QDialog>

class ctkScreenshotDialogPrivate;

/// Saves pictures of a widget, the renderings of its VTK views included, as numbered PNG files
/// "<folder>/<base name>_<number>.png" scaled by a factor, after an optional delay. A number
/// whose file exists is skipped for the next free one, so no picture is overwritten; after a
/// save the number moves past the file written. Problems are told through warn().
/// Defaults: the home folder, base name "Screenshot", number 1, scale 1, no delay.
class CTKVTKWIDGETS_EXPORT ctkScreenshotDialog : public QDialog
{
  Q_OBJECT
  Q_PROPERTY(QString directory READ directory WRITE setDirectory)
  Q_PROPERTY(QString baseFileName READ baseFileName WRITE setBaseFileName)
  Q_PROPERTY(int number READ number WRITE setNumber)
  Q_PROPERTY(double scaleFactor READ scaleFactor WRITE setScaleFactor)
  Q_PROPERTY(int delay READ delay WRITE setDelay)

public:
  explicit ctkScreenshotDialog(QWidget* parent = nullptr);
  ~ctkScreenshotDialog() override;

  void setWidgetToGrab(QWidget* widget);
  QWidget* widgetToGrab() const;

  QString directory() const;
  void setDirectory(const QString& directory);
  QString baseFileName() const;
  void setBaseFileName(const QString& name);
  int number() const;
  void setNumber(int number);
  /// 1 to 10.
  double scaleFactor() const;
  void setScaleFactor(double factor);
  /// Seconds between Save and the picture.
  int delay() const;
  void setDelay(int seconds);

public Q_SLOTS:
  /// What the Save button does: grabs and writes now, or after the delay.
  void saveScreenshot();

Q_SIGNALS:
  void screenshotSaved(const QString& fileName);

protected:
  /// Tells the user what went wrong, in a message box that does not block.
  virtual void warn(const QString& message);

  QScopedPointer<ctkScreenshotDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkScreenshotDialog);
  Q_DISABLE_COPY(ctkScreenshotDialog);
};

#endif
