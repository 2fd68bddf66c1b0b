/*
 * Shows a folder on a push button and lets the user choose another in a file dialog. A click runs
 * browse(), which reports an accepted folder and hands it to setDirectory(); that stores it,
 * refreshes the button and emits directoryChanged if it differs. The inner button keeps the full
 * text apart from the one it displays, so it can elide again whenever its width changes.
 */
#include "ctkDirectoryButton.h"

#include <QDir>
#include <QHBoxLayout>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

namespace
{
/// The button of the widget: it elides the folder in the middle to fit and
/// asks for the room of the whole text, so that eliding never shrinks it.
class ctkDirectoryPushButton : public QPushButton
{
public:
  explicit ctkDirectoryPushButton(QWidget* parent)
    : QPushButton(parent)
  {
  }

  void setFullText(const QString& text)
  {
    this->FullText = text;
    // The hint follows FullText, so the layout is told first; a resize that results elides again
    // through resizeEvent().
    this->updateGeometry();
    this->elide();
  }

  QSize sizeHint() const override
  {
    QStyleOptionButton option;
    this->initStyleOption(&option);
    // Measures FullText and not text(): a hint based on the elided text would shrink with it and
    // the button could not grow back.
    QSize contents = this->fontMetrics().size(Qt::TextShowMnemonic, this->FullText);
    if (!this->icon().isNull())
    {
      contents.rwidth() += this->iconSize().width() + 4;
      contents.setHeight(qMax(contents.height(), this->iconSize().height()));
    }
    return this->style()->sizeFromContents(QStyle::CT_PushButton, &option, contents, this);
  }

  QSize minimumSizeHint() const override
  {
    QSize hint = this->sizeHint();
    // Lets a layout squeeze the button below the full path. With a 16 pixel icon the minimum is at
    // most 56 wide, or less if the whole text needs less.
    hint.setWidth(qMin(hint.width(), this->iconSize().width() + 40));
    return hint;
  }

protected:
  void resizeEvent(QResizeEvent* event) override
  {
    QPushButton::resizeEvent(event);
    this->elide();
  }
  void showEvent(QShowEvent* event) override
  {
    QPushButton::showEvent(event);
    // Text set while the button was hidden was stored in full, so it is fitted now that the button
    // is visible.
    this->elide();
  }

private:
  void elide()
  {
    if (!this->isVisible())
    {
      // Not laid out yet: no width to fit.
      this->setText(this->FullText);
      return;
    }
    QStyleOptionButton option;
    this->initStyleOption(&option);
    // The width taken by the frame and the icon. With a frame of 20 and a 16 pixel icon it is 40,
    // so a button 200 wide has 160 left for the text.
    const int chrome =
      this->style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(0, 0), this).width() +
      (this->icon().isNull() ? 0 : this->iconSize().width() + 4);
    this->setText(
      this->fontMetrics().elidedText(this->FullText, Qt::ElideMiddle, this->width() - chrome));
  }

  QString FullText;
};
} // namespace

class ctkDirectoryButtonPrivate
{
  Q_DECLARE_PUBLIC(ctkDirectoryButton);

public:
  explicit ctkDirectoryButtonPrivate(ctkDirectoryButton& object)
    : q_ptr(&object)
  {
  }

  void init();
  /// Shows the text, or the folder elided in the middle to fit the button.
  void updateButtonText();

  ctkDirectoryButton* q_ptr;
  ctkDirectoryPushButton* PushButton = nullptr;
  QString Directory;
  QString Caption;
  QString Text;
  QFileDialog::Options Options = QFileDialog::ShowDirsOnly;
  QFileDialog::AcceptMode AcceptMode = QFileDialog::AcceptOpen;
};

void ctkDirectoryButtonPrivate::init()
{
  Q_Q(ctkDirectoryButton);
  this->PushButton = new ctkDirectoryPushButton(q);
  this->PushButton->setObjectName("PushButton");
  this->PushButton->setIcon(q->style()->standardIcon(QStyle::SP_DirIcon, nullptr, q));
  this->PushButton->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  QHBoxLayout* layout = new QHBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(this->PushButton);
  // Focus given to the widget goes to the button, so that the keyboard can open the dialog.
  q->setFocusProxy(this->PushButton);
  q->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  QObject::connect(this->PushButton, SIGNAL(clicked()), q, SLOT(browse()));
  // Assigned directly, so the starting folder, the process's working directory, is not announced
  // as a change.
  this->Directory = QDir::currentPath();
  this->updateButtonText();
}

void ctkDirectoryButtonPrivate::updateButtonText()
{
  // Native separators are for display only; Directory keeps the form it was given.
  const QString path = QDir::toNativeSeparators(this->Directory);
  // The path may be elided on the button, so the tool tip gives it whole. A custom text replaces
  // the path and has no tool tip.
  this->PushButton->setToolTip(this->Text.isEmpty() ? path : QString());
  this->PushButton->setFullText(this->Text.isEmpty() ? path : this->Text);
}

ctkDirectoryButton::ctkDirectoryButton(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkDirectoryButtonPrivate(*this))
{
  Q_D(ctkDirectoryButton);
  d->init();
}

ctkDirectoryButton::ctkDirectoryButton(const QString& directory, QWidget* parent)
  : ctkDirectoryButton(parent)
{
  // A directoryChanged emitted here reaches nobody, since no receiver can be connected yet.
  this->setDirectory(directory);
}

ctkDirectoryButton::~ctkDirectoryButton() = default;

QString ctkDirectoryButton::directory() const
{
  Q_D(const ctkDirectoryButton);
  return d->Directory;
}

void ctkDirectoryButton::setDirectory(const QString& directory)
{
  Q_D(ctkDirectoryButton);
  // Compared as plain strings: "/data" and "/data/" count as different folders. Whether the folder
  // exists is not checked.
  if (directory == d->Directory)
  {
    return;
  }
  d->Directory = directory;
  d->updateButtonText();
  emit directoryChanged(directory);
}

QString ctkDirectoryButton::caption() const
{
  Q_D(const ctkDirectoryButton);
  return d->Caption;
}

void ctkDirectoryButton::setCaption(const QString& caption)
{
  Q_D(ctkDirectoryButton);
  d->Caption = caption;
}

QString ctkDirectoryButton::text() const
{
  Q_D(const ctkDirectoryButton);
  return d->Text;
}

void ctkDirectoryButton::setText(const QString& text)
{
  Q_D(ctkDirectoryButton);
  d->Text = text;
  d->updateButtonText();
}

QIcon ctkDirectoryButton::icon() const
{
  Q_D(const ctkDirectoryButton);
  return d->PushButton->icon();
}

void ctkDirectoryButton::setIcon(const QIcon& icon)
{
  Q_D(ctkDirectoryButton);
  d->PushButton->setIcon(icon);
  // The icon takes room from the text, so the path has to be measured and elided again.
  d->updateButtonText();
}

QFileDialog::Options ctkDirectoryButton::options() const
{
  Q_D(const ctkDirectoryButton);
  return d->Options;
}

void ctkDirectoryButton::setOptions(const QFileDialog::Options& options)
{
  Q_D(ctkDirectoryButton);
  // Read when browse() builds its next dialog, so nothing needs refreshing.
  d->Options = options;
}

QFileDialog::AcceptMode ctkDirectoryButton::acceptMode() const
{
  Q_D(const ctkDirectoryButton);
  return d->AcceptMode;
}

void ctkDirectoryButton::setAcceptMode(QFileDialog::AcceptMode mode)
{
  Q_D(ctkDirectoryButton);
  d->AcceptMode = mode;
}

QPushButton* ctkDirectoryButton::pushButton() const
{
  Q_D(const ctkDirectoryButton);
  return d->PushButton;
}

void ctkDirectoryButton::browse()
{
  Q_D(ctkDirectoryButton);
  QFileDialog dialog(this, d->Caption.isEmpty() ? tr("Select a directory") : d->Caption,
                     d->Directory);
  dialog.setObjectName("DirectoryDialog");
  // Qt's own dialog is forced here, whatever the stored options say; Options itself is not
  // changed.
  dialog.setOptions(d->Options | QFileDialog::DontUseNativeDialog);
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setAcceptMode(d->AcceptMode);
  // Cancelling emits nothing and keeps the folder.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
  {
    return;
  }
  const QString directory = dialog.selectedFiles().first();
  // Emitted even when the same folder is picked again, and before it is stored: receivers still
  // get the former folder from directory(). directoryChanged follows only if the two differ.
  emit directorySelected(directory);
  this->setDirectory(directory);
}

#include "moc_ctkDirectoryButton.cpp"
