#ifndef qKivoScreenShotDialog_h
#define qKivoScreenShotDialog_h

#include "qKivoWidgetsExport.h"

#include <QDialog>
#include <QVariant>

class qKivoLayoutManager;
class qKivoScreenShotDialogPrivate;
class vtkImageData;

/// Captures the whole layout, the first 3D view or the Red, Yellow or Green slice view of a
/// layout manager, optionally magnified (scale factor 1 to 10), shows the capture as a thumbnail
/// and saves it to an image file; the user gives it a name and a description.
///
/// While data is set (setData() with a valid value, as when an existing snapshot is edited) the
/// capture controls are disabled and neither capturing nor Save As does anything; resetDialog()
/// returns to capturing. A view that the layout manager lacks captures nothing: the previous
/// image stays.
class QKIVOWIDGETS_EXPORT qKivoScreenShotDialog : public QDialog
{
  Q_OBJECT
  Q_PROPERTY(WidgetType widgetType READ widgetType WRITE setWidgetType)
  Q_PROPERTY(QString nameEdit READ nameEdit WRITE setNameEdit)
  Q_PROPERTY(double scaleFactor READ scaleFactor WRITE setScaleFactor)
  Q_PROPERTY(
    bool showScaleFactorSpinBox READ showScaleFactorSpinBox WRITE setShowScaleFactorSpinBox)

public:
  typedef QDialog Superclass;

  enum WidgetType
  {
    ThreeD = 0,
    Red,
    Yellow,
    Green,
    FullLayout
  };
  Q_ENUM(WidgetType)

  explicit qKivoScreenShotDialog(QWidget* parent = nullptr);
  ~qKivoScreenShotDialog() override;

  /// Held weakly: reads as null once the manager is destroyed.
  Q_INVOKABLE void setLayoutManager(qKivoLayoutManager* newlayoutManager);
  Q_INVOKABLE qKivoLayoutManager* layoutManager() const;

  /// Also gives the name field the focus, with its text selected.
  void setNameEdit(const QString& newName);
  QString nameEdit() const;

  void setDescription(const QString& description);
  QString description() const;

  /// A valid value freezes the capture controls; an invalid one frees them.
  void setData(const QVariant& data);
  QVariant data() const;

  /// Checks the type's radio button without capturing.
  void setWidgetType(WidgetType newType);
  WidgetType widgetType() const;

  /// A changed value captures again (while no data is set).
  void setScaleFactor(const double& newScaleFactor);
  double scaleFactor() const;

  /// Shows the image as the thumbnail.
  void setImageData(vtkImageData* screenshot);
  vtkImageData* imageData() const;

  void setShowScaleFactorSpinBox(const bool& state);
  /// Whether the spin box is visible on screen (false while the dialog is hidden).
  bool showScaleFactorSpinBox() const;

public Q_SLOTS:
  /// Empties name and description, checks the radio button last clicked, scale factor 1, no
  /// data, and captures.
  void resetDialog();

protected Q_SLOTS:
  void grabScreenShot(int screenshotWindow);
  /// Captures with the checked widget type, unless data is set.
  void grabScreenShot();
  void setLastWidgetType(int id);
  /// Asks for a file name and writes the capture there; a name without suffix gets ".png".
  void saveAs();

protected:
  /// The key of a WidgetType value ("ThreeD", "Red", ...).
  QString enumToString(int type);

  /// Asks for the file to save the capture to; empty when the user cancels. Tests answer here.
  virtual QString askSaveFileName(const QString& proposedName);
  /// Tells the user that the capture could not be saved. Tests listen here.
  virtual void showSaveError(const QString& message);

  QScopedPointer<qKivoScreenShotDialogPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoScreenShotDialog);
  Q_DISABLE_COPY(qKivoScreenShotDialog);
};

#endif
