/*
 * Takes a picture of the full layout, the first 3D view or one slice view, shows it as a preview
 * and saves it to a file. Clicking a view type or changing the scale factor leads to
 * grabScreenShot(), which finds the widget through the layout manager, picks one of three ways to
 * capture it and hands the image to setImageData(); saveAs() later writes that stored image.
 * Setting valid data switches the dialog to showing an existing capture: the capture controls are
 * disabled and neither those signals nor saveAs() act until resetDialog() or an invalid value
 * clears the data.
 */
#include "qKivoScreenShotDialog.h"
#include "ui_qKivoScreenShotDialog.h"

#include "qKivoLayoutManager.h"
#include "qKivoSliceView.h"
#include "qKivoSliceWidget.h"
#include "qKivoThreeDView.h"
#include "qKivoThreeDWidget.h"
#include "qKivoUtils.h"

#include "ctkVTKWidgetsUtils.h"

#include <QButtonGroup>
#include <QDebug>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QMetaEnum>
#include <QPointer>

#include <vtkImageData.h>
#include <vtkNew.h>
#include <vtkRenderLargeImage.h>
#include <vtkRenderWindow.h>
#include <vtkRenderer.h>
#include <vtkRendererCollection.h>
#include <vtkSmartPointer.h>
#include <vtkWindowToImageFilter.h>

//----------------------------------------------------------------------------
class qKivoScreenShotDialogPrivate : public Ui_qKivoScreenShotDialog
{
  Q_DECLARE_PUBLIC(qKivoScreenShotDialog);

public:
  explicit qKivoScreenShotDialogPrivate(qKivoScreenShotDialog& object);

  void setupUi(QDialog* dialog);
  /// The widget to capture for the type, with its render window (none for the full layout);
  /// false, with a warning, when the layout manager does not have it.
  bool captureSource(int type, QWidget*& widget, vtkRenderWindow*& renderWindow);
  /// Renders the view widget's render window off screen at the magnified size.
  void captureMagnifiedView(QWidget* widget, vtkRenderWindow* renderWindow, double factor,
                            vtkImageData* image) const;

  qKivoScreenShotDialog* q_ptr;
  // Becomes null by itself when the layout manager is deleted; grabScreenShot() then does nothing.
  QPointer<qKivoLayoutManager> LayoutManager;
  // The image last captured or set from outside, shared by reference; the preview and the saved
  // file are both made from it.
  vtkSmartPointer<vtkImageData> ImageData;
  // Valid while the dialog shows an existing capture, invalid while it takes new ones; its content
  // is not read here.
  QVariant Data;
  // The button IDs are the WidgetType values, so checkedId() converts straight to a type.
  QButtonGroup* WidgetTypeGroup = nullptr;
  // The type the user clicked last, which resetDialog() selects again. Types selected by
  // setWidgetType() are not recorded.
  int LastWidgetType = qKivoScreenShotDialog::FullLayout;
};

//----------------------------------------------------------------------------
qKivoScreenShotDialogPrivate::qKivoScreenShotDialogPrivate(qKivoScreenShotDialog& object)
  : q_ptr(&object)
{
  // Lets the enum be passed by name through queued connections and invocations.
  qRegisterMetaType<qKivoScreenShotDialog::WidgetType>("qKivoScreenShotDialog::WidgetType");
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogPrivate::setupUi(QDialog* dialog)
{
  Q_Q(qKivoScreenShotDialog);
  this->Ui_qKivoScreenShotDialog::setupUi(dialog);

  QObject::connect(this->buttonBox, &QDialogButtonBox::accepted, q, &QDialog::accept);
  QObject::connect(this->buttonBox, &QDialogButtonBox::rejected, q, &QDialog::reject);

  this->WidgetTypeGroup = new QButtonGroup(q);
  this->WidgetTypeGroup->setExclusive(true);
  this->WidgetTypeGroup->addButton(this->fullLayoutRadio, qKivoScreenShotDialog::FullLayout);
  this->WidgetTypeGroup->addButton(this->threeDViewRadio, qKivoScreenShotDialog::ThreeD);
  this->WidgetTypeGroup->addButton(this->redSliceViewRadio, qKivoScreenShotDialog::Red);
  this->WidgetTypeGroup->addButton(this->yellowSliceViewRadio, qKivoScreenShotDialog::Yellow);
  this->WidgetTypeGroup->addButton(this->greenSliceViewRadio, qKivoScreenShotDialog::Green);
  for (QAbstractButton* radio : this->WidgetTypeGroup->buttons())
  {
    // clicked() is not emitted by setChecked(), so selecting a type from code takes no capture,
    // while clicking the type already checked takes a fresh one.
    QObject::connect(radio, SIGNAL(clicked()), q, SLOT(grabScreenShot()));
  }
  // Unlike clicked(), valueChanged() is also emitted when code changes the value, so
  // setScaleFactor() with a new value captures too.
  QObject::connect(this->scaleFactorSpinBox, SIGNAL(valueChanged(double)), q,
                   SLOT(grabScreenShot()));
  QObject::connect(this->saveAsButton, SIGNAL(clicked()), q, SLOT(saveAs()));
  QObject::connect(this->WidgetTypeGroup, SIGNAL(idClicked(int)), q, SLOT(setLastWidgetType(int)));

  // Needs the buttons added above under their IDs.
  this->WidgetTypeGroup->button(this->LastWidgetType)->setChecked(true);
}

//----------------------------------------------------------------------------
bool qKivoScreenShotDialogPrivate::captureSource(int type, QWidget*& widget,
                                                 vtkRenderWindow*& renderWindow)
{
  // The layout manager must not be null; grabScreenShot(int) checks it before calling.
  Q_Q(qKivoScreenShotDialog);
  // Cleared first, so a failed search leaves both null.
  widget = nullptr;
  renderWindow = nullptr;
  switch (type)
  {
    case qKivoScreenShotDialog::Red:
    case qKivoScreenShotDialog::Yellow:
    case qKivoScreenShotDialog::Green:
    {
      // The enum key doubles as the name of the slice view: Red looks up "Red". Renaming a key
      // would break the look-up.
      const QString name = q->enumToString(type);
      qKivoSliceWidget* sliceWidget = this->LayoutManager->sliceWidget(name);
      if (!sliceWidget)
      {
        qWarning() << Q_FUNC_INFO << " failed: the layout has no slice view named" << name;
        return false;
      }
      widget = sliceWidget->sliceView();
      renderWindow = sliceWidget->sliceView()->renderWindow();
      return true;
    }
    case qKivoScreenShotDialog::ThreeD:
    {
      // Only the first 3D view can be captured, however many the layout has.
      qKivoThreeDWidget* threeDWidget = this->LayoutManager->threeDWidget(0);
      if (!threeDWidget)
      {
        qWarning() << Q_FUNC_INFO << " failed: the layout has no 3D view";
        return false;
      }
      widget = threeDWidget->threeDView();
      renderWindow = threeDWidget->threeDView()->renderWindow();
      return true;
    }
    // The full layout, and any value that is not a view type. The render window stays null, which
    // makes grabScreenShot() scale the picture instead of rendering it larger.
    default:
      widget = this->LayoutManager->viewport();
      if (!widget)
      {
        qWarning() << Q_FUNC_INFO << " failed: the layout manager has no viewport";
        return false;
      }
      return true;
  }
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialogPrivate::captureMagnifiedView(QWidget* widget,
                                                        vtkRenderWindow* renderWindow,
                                                        double factor, vtkImageData* image) const
{
  renderWindow->SetOffScreenRendering(1);
  const int* size = renderWindow->GetSize();
  // Copied out, because GetSize() returns a pointer into the window and the values there change
  // once the size is set.
  const int width = size[0];
  const int height = size[1];
  const QSize widgetSize = widget->size();
  // Fractions are cut off: a window of 400 by 301 at a factor of 1.5 is rendered at 600 by 451.
  const int magnifiedWidth = static_cast<int>(width * factor);
  const int magnifiedHeight = static_cast<int>(height * factor);
  renderWindow->SetSize(magnifiedWidth, magnifiedHeight);
  // Scaled from the widget's own size, which need not equal the render window's size in pixels.
  widget->resize(static_cast<int>(widgetSize.width() * factor),
                 static_cast<int>(widgetSize.height() * factor));
  // Rendered again at the new size before the filter reads the window.
  renderWindow->Render();
  vtkNew<vtkWindowToImageFilter> windowToImage;
  windowToImage->SetInput(renderWindow);
  windowToImage->Update();
  // The filter and its output end with this method, so the caller's image needs its own copy of
  // the pixels.
  image->DeepCopy(windowToImage->GetOutput());
  widget->resize(widgetSize);
  renderWindow->SetOffScreenRendering(0);
}

//----------------------------------------------------------------------------
qKivoScreenShotDialog::qKivoScreenShotDialog(QWidget* parent)
  : Superclass(parent)
  , d_ptr(new qKivoScreenShotDialogPrivate(*this))
{
  Q_D(qKivoScreenShotDialog);
  d->setupUi(this);
}

//----------------------------------------------------------------------------
qKivoScreenShotDialog::~qKivoScreenShotDialog() = default;

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setLayoutManager(qKivoLayoutManager* newlayoutManager)
{
  Q_D(qKivoScreenShotDialog);
  // Only stored: no capture is taken until the next signal or resetDialog().
  d->LayoutManager = newlayoutManager;
}

//----------------------------------------------------------------------------
qKivoLayoutManager* qKivoScreenShotDialog::layoutManager() const
{
  Q_D(const qKivoScreenShotDialog);
  return d->LayoutManager.data();
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setNameEdit(const QString& newName)
{
  Q_D(qKivoScreenShotDialog);
  d->nameEdit->setText(newName);
  // With the whole text focused and selected, typing replaces the proposed name.
  d->nameEdit->setFocus();
  d->nameEdit->selectAll();
}

//----------------------------------------------------------------------------
QString qKivoScreenShotDialog::nameEdit() const
{
  Q_D(const qKivoScreenShotDialog);
  return d->nameEdit->text();
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setDescription(const QString& description)
{
  Q_D(qKivoScreenShotDialog);
  d->descriptionTextEdit->setPlainText(description);
}

//----------------------------------------------------------------------------
QString qKivoScreenShotDialog::description() const
{
  Q_D(const qKivoScreenShotDialog);
  return d->descriptionTextEdit->toPlainText();
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setData(const QVariant& data)
{
  Q_D(qKivoScreenShotDialog);
  d->Data = data;
  // An existing capture must not be replaced, so the controls that would take a new one are
  // disabled with it.
  const bool capturing = !data.isValid();
  for (QAbstractButton* radio : d->WidgetTypeGroup->buttons())
  {
    radio->setEnabled(capturing);
  }
  d->scaleFactorSpinBox->setEnabled(capturing);
}

//----------------------------------------------------------------------------
QVariant qKivoScreenShotDialog::data() const
{
  Q_D(const qKivoScreenShotDialog);
  return d->Data;
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setWidgetType(WidgetType newType)
{
  Q_D(qKivoScreenShotDialog);
  // A value without a button is ignored, and the selection stays as it was.
  if (QAbstractButton* radio = d->WidgetTypeGroup->button(newType))
  {
    radio->setChecked(true);
  }
}

//----------------------------------------------------------------------------
qKivoScreenShotDialog::WidgetType qKivoScreenShotDialog::widgetType() const
{
  Q_D(const qKivoScreenShotDialog);
  // The group is exclusive and setupUi() checks one button, so there is a checked type to return.
  return static_cast<WidgetType>(d->WidgetTypeGroup->checkedId());
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setScaleFactor(const double& newScaleFactor)
{
  Q_D(qKivoScreenShotDialog);
  // The spin box limits the value to its range, so scaleFactor() may return another value than the
  // one given.
  d->scaleFactorSpinBox->setValue(newScaleFactor);
}

//----------------------------------------------------------------------------
double qKivoScreenShotDialog::scaleFactor() const
{
  Q_D(const qKivoScreenShotDialog);
  return d->scaleFactorSpinBox->value();
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setImageData(vtkImageData* screenshot)
{
  Q_D(qKivoScreenShotDialog);
  d->ImageData = screenshot;
  QImage image;
  qKivoUtils::vtkImageDataToQImage(screenshot, image);
  // Only the preview; saveAs() converts the stored image again rather than using this pixmap.
  d->ScreenshotWidget->setPixmap(QPixmap::fromImage(image));
}

//----------------------------------------------------------------------------
vtkImageData* qKivoScreenShotDialog::imageData() const
{
  Q_D(const qKivoScreenShotDialog);
  return d->ImageData;
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setShowScaleFactorSpinBox(const bool& state)
{
  Q_D(qKivoScreenShotDialog);
  d->scaleFactorSpinBox->setVisible(state);
  d->scaleFactorLabel->setVisible(state);
}

//----------------------------------------------------------------------------
bool qKivoScreenShotDialog::showScaleFactorSpinBox() const
{
  Q_D(const qKivoScreenShotDialog);
  return d->scaleFactorSpinBox->isVisible();
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::resetDialog()
{
  Q_D(qKivoScreenShotDialog);
  d->descriptionTextEdit->clear();
  d->nameEdit->clear();
  d->WidgetTypeGroup->button(d->LastWidgetType)->setChecked(true);
  // If data is still set, the capture this change triggers is skipped, because the data is cleared
  // only on the next line. The explicit capture at the end is needed anyway, since a value already
  // at 1.0 emits no signal.
  d->scaleFactorSpinBox->setValue(1.0);
  this->setData(QVariant());
  this->grabScreenShot(this->widgetType());
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::grabScreenShot()
{
  Q_D(qKivoScreenShotDialog);
  // Only this overload, the one the signals reach, respects the data; the overload taking a type
  // captures regardless.
  if (!d->Data.isValid())
  {
    this->grabScreenShot(this->widgetType());
  }
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::setLastWidgetType(int id)
{
  Q_D(qKivoScreenShotDialog);
  d->LastWidgetType = id;
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::grabScreenShot(int screenshotWindow)
{
  Q_D(qKivoScreenShotDialog);
  if (!d->LayoutManager)
  {
    return;
  }
  QWidget* widget = nullptr;
  vtkRenderWindow* renderWindow = nullptr;
  // On failure the previous image and preview stay, and captureSource() has logged the reason.
  if (!d->captureSource(screenshotWindow, widget, renderWindow))
  {
    return;
  }
  const double factor = d->scaleFactorSpinBox->value();
  // The factor is a double, so it is compared with a tolerance rather than exactly.
  const bool magnified = !qFuzzyCompare(factor, 1.0);

  vtkNew<vtkImageData> image;
  if (screenshotWindow == ThreeD && magnified)
  {
    vtkNew<vtkRenderLargeImage> largeImage;
    // Only the first renderer of the window is drawn.
    largeImage->SetInput(renderWindow->GetRenderers()->GetFirstRenderer());
    // The magnification is a whole number, so a factor of 2.5 renders at 2.
    largeImage->SetMagnification(static_cast<int>(factor));
    largeImage->Update();
    image->DeepCopy(largeImage->GetOutput());
  }
  else if (magnified && renderWindow)
  {
    d->captureMagnifiedView(widget, renderWindow, factor, image);
  }
  else
  {
    // Any type at a factor of 1, or the full layout at any factor, is grabbed as the widget shows
    // it.
    QImage picture = ctk::grabVTKWidget(widget);
    if (magnified)
    {
      // The full layout has no single render window to enlarge, so its pixels are scaled: 800 by
      // 600 at a factor of 2 becomes 1600 by 1200, with no added detail.
      picture = picture.scaled(static_cast<int>(picture.width() * factor),
                               static_cast<int>(picture.height() * factor), Qt::IgnoreAspectRatio,
                               Qt::FastTransformation);
    }
    qKivoUtils::qImageToVtkImageData(picture, image);
  }
  this->setImageData(image);
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::saveAs()
{
  Q_D(qKivoScreenShotDialog);
  // setData() does not disable the save button, so the check is made here.
  if (d->Data.isValid())
  {
    return;
  }
  QString proposedName = d->nameEdit->text();
  if (proposedName.isEmpty())
  {
    proposedName = "Orvex Screen Capture";
  }
  QString fileName = this->askSaveFileName(proposedName);
  // An empty name means the user cancelled, which is not an error.
  if (fileName.isEmpty())
  {
    return;
  }
  // Without a suffix QImage could not tell the format.
  if (QFileInfo(fileName).suffix().isEmpty())
  {
    // A name "shot" becomes "shot.png", while "shot.jpg" is kept and saved as JPEG.
    fileName += ".png";
  }
  QImage image;
  if (!qKivoUtils::vtkImageDataToQImage(d->ImageData, image))
  {
    this->showSaveError(tr("There is no capture to save to \"%1\".").arg(fileName));
    return;
  }
  // Fails when the file cannot be written or the suffix names no format that Qt can write.
  if (!image.save(fileName))
  {
    this->showSaveError(tr("The capture could not be saved to \"%1\".").arg(fileName));
  }
}

//----------------------------------------------------------------------------
QString qKivoScreenShotDialog::enumToString(int type)
{
  const QMetaEnum widgetTypes = QMetaEnum::fromType<WidgetType>();
  // A value outside the enum has no key and gives an empty string.
  return QString::fromLatin1(widgetTypes.valueToKey(type));
}

//----------------------------------------------------------------------------
QString qKivoScreenShotDialog::askSaveFileName(const QString& proposedName)
{
  return QFileDialog::getSaveFileName(this, tr("Save File"), proposedName,
                                      tr("Images (*.png *.jpg)"));
}

//----------------------------------------------------------------------------
void qKivoScreenShotDialog::showSaveError(const QString& message)
{
  QMessageBox::warning(this, tr("Save File"), message);
}

#include "moc_qKivoScreenShotDialog.cpp"
