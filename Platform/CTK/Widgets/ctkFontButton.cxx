/*
 * Holds one font, shows its family and point size as the button's text, and lets a click replace
 * it through a dialog. The dialog's choice passes through setCurrentFont(), where the text and the
 * change signal are kept in step.
 */
#include "ctkFontButton.h"

#include <QApplication>
#include <QFontDialog>

class ctkFontButtonPrivate
{
public:
  QFont Font;
};

ctkFontButton::ctkFontButton(QWidget* parent)
  : ctkFontButton(QApplication::font(), parent)
{
}

ctkFontButton::ctkFontButton(const QFont& font, QWidget* parent)
  : QPushButton(parent)
  , d_ptr(new ctkFontButtonPrivate)
{
  Q_D(ctkFontButton);
  d->Font = font;
  this->setText(QString("%1, %2pt").arg(font.family()).arg(font.pointSize()));
  connect(this, SIGNAL(clicked()), this, SLOT(browseFont()));
}

ctkFontButton::~ctkFontButton() = default;

QFont ctkFontButton::currentFont() const
{
  Q_D(const ctkFontButton);
  return d->Font;
}

void ctkFontButton::setCurrentFont(const QFont& font)
{
  Q_D(ctkFontButton);
  // Setting an equal font emits nothing, so two objects bound to each other's font do not loop.
  if (font == d->Font)
  {
    return;
  }
  d->Font = font;
  this->setText(QString("%1, %2pt").arg(font.family()).arg(font.pointSize()));
  emit currentFontChanged(font);
}

void ctkFontButton::browseFont()
{
  Q_D(ctkFontButton);
  bool ok = false;
  const QFont font =
    QFontDialog::getFont(&ok, d->Font, this, tr("Select a font"), QFontDialog::DontUseNativeDialog);
  // Cancelling leaves ok false, and the font stays as it was.
  if (ok)
  {
    this->setCurrentFont(font);
  }
}

#include "moc_ctkFontButton.cpp"
