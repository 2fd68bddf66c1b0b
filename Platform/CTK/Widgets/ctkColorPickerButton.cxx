/*
 * Shows a colour as a swatch icon, with its hex name as the text if asked, and lets the user
 * replace it through a modal dialog. A click or a toggle leads to changeColor(), which passes a
 * valid choice to setColor(); that stores it, redraws through updateLook() and emits colorChanged.
 * The state sits in the private object, and a setter that alters the appearance calls updateLook()
 * after storing its value.
 */
#include "ctkColorPickerButton.h"

#include "ctkColorDialog.h"

#include <QColorDialog>
#include <QPainter>
#include <QPixmap>

class ctkColorPickerButtonPrivate
{
  Q_DECLARE_PUBLIC(ctkColorPickerButton);

public:
  explicit ctkColorPickerButtonPrivate(ctkColorPickerButton& object)
    : q_ptr(&object)
  {
  }

  void init();
  void updateLook();

  ctkColorPickerButton* q_ptr;
  QColor Color = Qt::black;
  bool DisplayColorName = true;
  ctkColorPickerButton::ColorDialogOptions DialogOptions;
};

void ctkColorPickerButtonPrivate::init()
{
  Q_Q(ctkColorPickerButton);
  QObject::connect(q, &QAbstractButton::clicked, q,
                   [q]()
                   {
                     // A checkable button emits both clicked and toggled for one press. It is left
                     // to onToggled() here, otherwise the dialog would open twice.
                     if (!q->isCheckable())
                     {
                       q->changeColor();
                     }
                   });
  QObject::connect(q, SIGNAL(toggled(bool)), q, SLOT(onToggled(bool)));
  this->updateLook();
}

void ctkColorPickerButtonPrivate::updateLook()
{
  Q_Q(ctkColorPickerButton);
  const int extent = q->style()->pixelMetric(QStyle::PM_SmallIconSize, nullptr, q);
  QPixmap swatch(extent, extent);
  swatch.fill(Qt::transparent);
  QPainter painter(&swatch);
  // drawRect() with a one pixel pen covers one pixel more than the rectangle's size each way. With
  // an extent of 16, inner is 15 x 15 and the outline still fits the pixmap.
  const QRect inner = swatch.rect().adjusted(0, 0, -1, -1);
  if (this->Color.isValid())
  {
    if (this->Color.alpha() < 255)
    {
      // A checkerboard shows through translucent colours.
      const int half = extent / 2;
      painter.fillRect(inner, Qt::white);
      painter.fillRect(QRect(0, 0, half, half), Qt::lightGray);
      painter.fillRect(QRect(half, half, extent - half, extent - half), Qt::lightGray);
    }
    painter.fillRect(inner, this->Color);
  }
  painter.setPen(q->palette().color(QPalette::Dark));
  painter.drawRect(inner);
  // Painting must end before the pixmap is copied into the icon.
  painter.end();
  q->setIcon(QIcon(swatch));

  // With the name off, the text is left alone, so a caption given by the caller survives colour
  // changes.
  if (this->DisplayColorName)
  {
    const bool withAlpha = this->DialogOptions & ctkColorPickerButton::ShowAlphaChannel;
    q->setText(this->Color.isValid()
                 ? this->Color.name(withAlpha ? QColor::HexArgb : QColor::HexRgb)
                 : QString());
  }
}

ctkColorPickerButton::ctkColorPickerButton(QWidget* parent)
  : QPushButton(parent)
  , d_ptr(new ctkColorPickerButtonPrivate(*this))
{
  Q_D(ctkColorPickerButton);
  d->init();
}

ctkColorPickerButton::ctkColorPickerButton(const QColor& color, const QString& text,
                                           QWidget* parent)
  : QPushButton(text, parent)
  , d_ptr(new ctkColorPickerButtonPrivate(*this))
{
  Q_D(ctkColorPickerButton);
  d->Color = color;
  // A caption given here turns the colour name off; an empty one leaves the text to updateLook().
  d->DisplayColorName = text.isEmpty();
  d->init();
}

ctkColorPickerButton::~ctkColorPickerButton() = default;

QColor ctkColorPickerButton::color() const
{
  Q_D(const ctkColorPickerButton);
  return d->Color;
}

void ctkColorPickerButton::setColor(const QColor& color)
{
  Q_D(ctkColorPickerButton);
  if (color == d->Color)
  {
    return;
  }
  d->Color = color;
  d->updateLook();
  emit colorChanged(color);
}

bool ctkColorPickerButton::displayColorName() const
{
  Q_D(const ctkColorPickerButton);
  return d->DisplayColorName;
}

void ctkColorPickerButton::setDisplayColorName(bool displayColorName)
{
  Q_D(ctkColorPickerButton);
  if (displayColorName == d->DisplayColorName)
  {
    return;
  }
  d->DisplayColorName = displayColorName;
  if (!displayColorName)
  {
    // updateLook() does not touch the text in this mode, so the old colour name has to be cleared
    // here.
    this->setText(QString());
  }
  d->updateLook();
}

ctkColorPickerButton::ColorDialogOptions ctkColorPickerButton::dialogOptions() const
{
  Q_D(const ctkColorPickerButton);
  return d->DialogOptions;
}

void ctkColorPickerButton::setDialogOptions(const ColorDialogOptions& options)
{
  Q_D(ctkColorPickerButton);
  d->DialogOptions = options;
  // ShowAlphaChannel also decides whether the text reads #rrggbb or #aarrggbb.
  d->updateLook();
}

void ctkColorPickerButton::changeColor()
{
  Q_D(ctkColorPickerButton);
  // Always Qt's own dialog rather than the desktop's: it is the same everywhere.
  QColorDialog::ColorDialogOptions options = QColorDialog::DontUseNativeDialog;
  if (d->DialogOptions & ShowAlphaChannel)
  {
    options |= QColorDialog::ShowAlphaChannel;
  }
  if (d->DialogOptions & NoButtons)
  {
    options |= QColorDialog::NoButtons;
  }
  const QColor chosen = d->DialogOptions & UseCTKColorDialog
                          ? ctkColorDialog::getColor(d->Color, this, tr("Select a color"), options)
                          : QColorDialog::getColor(d->Color, this, tr("Select a color"), options);
  // A cancelled dialog returns an invalid colour, which keeps the current one.
  if (chosen.isValid())
  {
    this->setColor(chosen);
  }
}

void ctkColorPickerButton::onToggled(bool checked)
{
  if (checked)
  {
    this->changeColor();
    // The button stays down while the dialog is open. Releasing it emits toggled(false), which
    // this slot ignores.
    this->setChecked(false);
  }
}

QSize ctkColorPickerButton::sizeHint() const
{
  Q_D(const ctkColorPickerButton);
  QSize hint = QPushButton::sizeHint();
  if (!d->DisplayColorName && this->text().isEmpty())
  {
    // A swatch only: no wider than tall.
    hint.setWidth(qMin(hint.width(), qMax(hint.height(), this->iconSize().width() + 12)));
  }
  return hint;
}

#include "moc_ctkColorPickerButton.cpp"
