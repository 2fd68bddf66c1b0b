/*
 * Edits a file or folder path in a combo box that offers a history, completion from the file
 * system and a browse button. CurrentPath is the reference: typing, picking from the history,
 * browsing and setCurrentPath() lead to onEditTextChanged, which stores the new text, recolours it
 * and emits currentPathChanged once per change. The filters steer the validity check, the
 * completion and the kind of browse dialog. The history grows only when the owner calls
 * addCurrentPathToHistory(), and is saved when a settings key is set.
 */
#include "ctkPathLineEdit.h"

#include <QCompleter>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QResizeEvent>
#include <QSettings>
#include <QSignalBlocker>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QToolButton>

namespace
{
// Applied when a path is added; a longer list read from the settings is shortened at the next
// addition.
const int MaximumHistory = 10;

/// The path box; without the history button it looks and acts like a line edit.
class ctkPathComboBox : public QComboBox
{
public:
  explicit ctkPathComboBox(QWidget* parent)
    : QComboBox(parent)
  {
  }

  // Whoever changes this must also refit the line edit and repaint, as setShowHistoryButton does.
  bool ShowArrow = true;

  void showPopup() override
  {
    // Without the arrow the list could still be opened from the keyboard, so it is refused here.
    if (this->ShowArrow)
    {
      QComboBox::showPopup();
    }
  }

protected:
  void paintEvent(QPaintEvent* event) override
  {
    if (this->ShowArrow)
    {
      QComboBox::paintEvent(event);
      return;
    }
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    this->initStyleOption(&option);
    // Leaves the arrow out of what the style draws. The text needs no drawing here, as the line
    // edit child paints it.
    option.subControls = QStyle::SC_ComboBoxFrame | QStyle::SC_ComboBoxEditField;
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
  }
  void resizeEvent(QResizeEvent* event) override
  {
    QComboBox::resizeEvent(event);
    // The base class has just placed the line edit with room for the arrow, so the refit has to
    // come after it.
    this->fitLineEdit();
  }
  void changeEvent(QEvent* event) override
  {
    QComboBox::changeEvent(event);
    this->fitLineEdit();
  }

public:
  // Stretches the line edit over the space of the missing arrow. With a 200 by 24 box and a frame
  // of 3 it starts at (3, 3) and measures 194 by 18. With the arrow shown, the base class's layout
  // is kept.
  void fitLineEdit()
  {
    if (!this->ShowArrow && this->lineEdit())
    {
      const int frame = this->style()->pixelMetric(QStyle::PM_ComboBoxFrameWidth, nullptr, this);
      this->lineEdit()->setGeometry(this->rect().adjusted(frame, frame, -frame, -frame));
    }
  }
};
} // namespace

class ctkPathLineEditPrivate
{
  Q_DECLARE_PUBLIC(ctkPathLineEdit);

public:
  explicit ctkPathLineEditPrivate(ctkPathLineEdit& object)
    : q_ptr(&object)
  {
  }

  void init();
  void updateHistoryItems();
  void updateValidity();
  void ensureCompleter();
  void updateCompleter();
  // Gives dialog titles a generic name when no label was set.
  QString labelOr(const QString& fallback) const
  {
    return this->Label.isEmpty() ? fallback : this->Label;
  }

  ctkPathLineEdit* q_ptr;
  ctkPathComboBox* ComboBox = nullptr;
  QToolButton* BrowseButton = nullptr;
  // Null until the box first gets the focus; updateCompleter does nothing before that.
  QFileSystemModel* CompletionModel = nullptr;
  QString Label;
  ctkPathLineEdit::Filters Filters =
    ctkPathLineEdit::AllEntries | ctkPathLineEdit::NoDotAndDotDot | ctkPathLineEdit::Readable;
  // Used for the file dialogs only; neither the validity check nor the completion looks at them.
  QStringList NameFilters;
  QFileDialog::Options Options;
  QString SettingKey;
  // Newest first, without duplicates once a path has been added again.
  QStringList History;
  // The last text accepted from the edit; comparing with it is how a real change is told from a
  // repeated signal.
  QString CurrentPath;
};

void ctkPathLineEditPrivate::init()
{
  Q_Q(ctkPathLineEdit);
  this->ComboBox = new ctkPathComboBox(q);
  this->ComboBox->setObjectName("ComboBox");
  this->ComboBox->setEditable(true);
  // Otherwise Return would add the typed text to the list, next to the entries kept in History.
  this->ComboBox->setInsertPolicy(QComboBox::NoInsert);
  this->ComboBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // Together with the policy above, this bases the width on 20 characters, so a long path in the
  // history does not widen the box.
  this->ComboBox->setMinimumContentsLength(20);
  this->ComboBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  this->BrowseButton = new QToolButton(q);
  this->BrowseButton->setObjectName("BrowseButton");
  this->BrowseButton->setIcon(q->style()->standardIcon(QStyle::SP_DirOpenIcon, nullptr, q));
  this->BrowseButton->setText("...");
  this->BrowseButton->setToolTip(ctkPathLineEdit::tr("Browse"));

  QHBoxLayout* layout = new QHBoxLayout(q);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(1);
  layout->addWidget(this->ComboBox, 1);
  layout->addWidget(this->BrowseButton);
  q->setFocusProxy(this->ComboBox);
  q->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  // The completer watches the file system: made when the user first edits.
  this->ComboBox->installEventFilter(q);

  QObject::connect(this->ComboBox, SIGNAL(editTextChanged(QString)), q,
                   SLOT(onEditTextChanged(QString)));
  QObject::connect(this->BrowseButton, SIGNAL(clicked()), q, SLOT(browse()));
}

void ctkPathLineEditPrivate::updateHistoryItems()
{
  // Clearing and filling the box alters its edit text. Unblocked, those signals would overwrite
  // CurrentPath and be reported as changes of path.
  QSignalBlocker blocker(this->ComboBox);
  this->ComboBox->clear();
  this->ComboBox->addItems(this->History);
  this->ComboBox->setCurrentIndex(-1);
  // Comes last, because removing the current index also clears the text.
  this->ComboBox->setEditText(this->CurrentPath);
}

void ctkPathLineEditPrivate::updateValidity()
{
  Q_Q(ctkPathLineEdit);
  QLineEdit* edit = this->ComboBox->lineEdit();
  // Starts from the widget's palette each time, so the red disappears as soon as the path is valid
  // again.
  QPalette palette = q->palette();
  // An empty path is not valid either, but it is not marked as an error.
  if (!this->CurrentPath.isEmpty() && !q->isValidPath())
  {
    palette.setColor(QPalette::Text, Qt::red);
  }
  edit->setPalette(palette);
}

void ctkPathLineEditPrivate::ensureCompleter()
{
  Q_Q(ctkPathLineEdit);
  if (this->CompletionModel)
  {
    return;
  }
  this->CompletionModel = new QFileSystemModel(q);
  this->CompletionModel->setRootPath(QDir::rootPath());
  this->ComboBox->setCompleter(new QCompleter(this->CompletionModel, q));
  // Applies the filters set before the model existed.
  this->updateCompleter();
}

void ctkPathLineEditPrivate::updateCompleter()
{
  if (!this->CompletionModel)
  {
    return;
  }
  // Folders are offered even when only files are wanted, since the user has to pass through them
  // to reach a file.
  QDir::Filters filters = QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives;
  if (this->Filters & ctkPathLineEdit::Files)
  {
    filters |= QDir::Files;
  }
  this->CompletionModel->setFilter(filters);
  this->CompletionModel->setNameFilters(QStringList());
}

ctkPathLineEdit::ctkPathLineEdit(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkPathLineEditPrivate(*this))
{
  Q_D(ctkPathLineEdit);
  d->init();
}

// The delegated constructor has already built the private part and its widgets, which the setters
// below rely on.
ctkPathLineEdit::ctkPathLineEdit(const QString& label, const QStringList& nameFilters,
                                 Filters filters, QWidget* parent)
  : ctkPathLineEdit(parent)
{
  this->setLabel(label);
  this->setNameFilters(nameFilters);
  this->setFilters(filters);
}

ctkPathLineEdit::~ctkPathLineEdit() = default;

QString ctkPathLineEdit::currentPath() const
{
  Q_D(const ctkPathLineEdit);
  return d->CurrentPath;
}

void ctkPathLineEdit::setCurrentPath(const QString& path)
{
  Q_D(ctkPathLineEdit);
  if (path == d->CurrentPath)
  {
    return;
  }
  // The edit reports the change like a user edit.
  d->ComboBox->setEditText(path);
  // If the edit sent no signal, for example because its signals are blocked or it already showed
  // this text, the change is recorded and reported here.
  if (d->CurrentPath != path)
  {
    this->onEditTextChanged(path);
  }
}

void ctkPathLineEdit::onEditTextChanged(const QString& text)
{
  Q_D(ctkPathLineEdit);
  // Stops repeated signals for the same text, so listeners hear of each change once.
  if (text == d->CurrentPath)
  {
    return;
  }
  // Stored before the two calls below: the validity check reads it, and a listener asking for
  // currentPath() must get the new value.
  d->CurrentPath = text;
  d->updateValidity();
  emit currentPathChanged(text);
}

QString ctkPathLineEdit::label() const
{
  Q_D(const ctkPathLineEdit);
  return d->Label;
}

void ctkPathLineEdit::setLabel(const QString& label)
{
  Q_D(ctkPathLineEdit);
  d->Label = label;
}

ctkPathLineEdit::Filters ctkPathLineEdit::filters() const
{
  Q_D(const ctkPathLineEdit);
  return d->Filters;
}

void ctkPathLineEdit::setFilters(const Filters& filters)
{
  Q_D(ctkPathLineEdit);
  d->Filters = filters;
  d->updateCompleter();
  // The same path may become valid or invalid under the new filters, so its colour is worked out
  // again.
  d->updateValidity();
}

QStringList ctkPathLineEdit::nameFilters() const
{
  Q_D(const ctkPathLineEdit);
  return d->NameFilters;
}

void ctkPathLineEdit::setNameFilters(const QStringList& nameFilters)
{
  Q_D(ctkPathLineEdit);
  d->NameFilters = nameFilters;
}

QFileDialog::Options ctkPathLineEdit::options() const
{
  Q_D(const ctkPathLineEdit);
  return d->Options;
}

void ctkPathLineEdit::setOptions(const QFileDialog::Options& options)
{
  Q_D(ctkPathLineEdit);
  d->Options = options;
}

QString ctkPathLineEdit::settingKey() const
{
  Q_D(const ctkPathLineEdit);
  return d->SettingKey;
}

void ctkPathLineEdit::setSettingKey(const QString& key)
{
  Q_D(ctkPathLineEdit);
  d->SettingKey = key;
  // An empty key forgets the history in memory but leaves the settings untouched.
  d->History = key.isEmpty() ? QStringList() : QSettings().value(key).toStringList();
  d->updateHistoryItems();
  // The newest entry fills in only for an empty path; a path already set is kept. Filling it in
  // emits currentPathChanged.
  if (d->CurrentPath.isEmpty() && !d->History.isEmpty())
  {
    this->setCurrentPath(d->History.first());
  }
}

QStringList ctkPathLineEdit::history() const
{
  Q_D(const ctkPathLineEdit);
  return d->History;
}

void ctkPathLineEdit::addCurrentPathToHistory()
{
  Q_D(ctkPathLineEdit);
  if (d->CurrentPath.isEmpty())
  {
    return;
  }
  // Moves a known path to the front: with A, B, C and the current path B, the list becomes B, A,
  // C. Paths are compared as plain text, so "/tmp" and "/tmp/" are two entries.
  d->History.removeAll(d->CurrentPath);
  d->History.prepend(d->CurrentPath);
  while (d->History.size() > MaximumHistory)
  {
    // The oldest entry is at the end, so an eleventh path pushes it out.
    d->History.removeLast();
  }
  d->updateHistoryItems();
  if (!d->SettingKey.isEmpty())
  {
    QSettings().setValue(d->SettingKey, d->History);
  }
}

bool ctkPathLineEdit::showBrowseButton() const
{
  Q_D(const ctkPathLineEdit);
  // Asks for the button's own setting, which holds even while the parent is not shown.
  return !d->BrowseButton->isHidden();
}

void ctkPathLineEdit::setShowBrowseButton(bool visible)
{
  Q_D(ctkPathLineEdit);
  d->BrowseButton->setVisible(visible);
}

bool ctkPathLineEdit::showHistoryButton() const
{
  Q_D(const ctkPathLineEdit);
  return d->ComboBox->ShowArrow;
}

void ctkPathLineEdit::setShowHistoryButton(bool visible)
{
  Q_D(ctkPathLineEdit);
  d->ComboBox->ShowArrow = visible;
  d->ComboBox->fitLineEdit();
  d->ComboBox->update();
}

int ctkPathLineEdit::minimumContentsLength() const
{
  Q_D(const ctkPathLineEdit);
  return d->ComboBox->minimumContentsLength();
}

void ctkPathLineEdit::setMinimumContentsLength(int characters)
{
  Q_D(ctkPathLineEdit);
  d->ComboBox->setMinimumContentsLength(characters);
}

QComboBox::SizeAdjustPolicy ctkPathLineEdit::sizeAdjustPolicy() const
{
  Q_D(const ctkPathLineEdit);
  return d->ComboBox->sizeAdjustPolicy();
}

void ctkPathLineEdit::setSizeAdjustPolicy(QComboBox::SizeAdjustPolicy policy)
{
  Q_D(ctkPathLineEdit);
  d->ComboBox->setSizeAdjustPolicy(policy);
}

// Checks the path against the file system at the time of the call. A relative path is resolved
// against the working directory, so the result can change without the path changing.
bool ctkPathLineEdit::isValidPath() const
{
  Q_D(const ctkPathLineEdit);
  if (d->CurrentPath.isEmpty())
  {
    return false;
  }
  const QFileInfo info(d->CurrentPath);
  const bool files = d->Filters & Files;
  // Any one of the three folder filters is enough to accept a folder.
  const bool folders = d->Filters & (Dirs | AllDirs | Drives);
  if (!info.exists())
  {
    // A file to write need not exist yet, but its folder must take it.
    if (files && (d->Filters & Writable))
    {
      // For "/data/out.txt" this is "/data", which must be an existing folder that can be written
      // to.
      const QFileInfo folder(info.absolutePath());
      return folder.isDir() && folder.isWritable();
    }
    return false;
  }
  // Something that exists but is of a kind the filters do not ask for is refused before its
  // permissions are looked at.
  if ((info.isFile() && !files) || (info.isDir() && !folders))
  {
    return false;
  }
  // Each property is tested only when its filter is set; without Writable, a read-only file
  // passes.
  if (((d->Filters & Readable) && !info.isReadable()) ||
      ((d->Filters & Writable) && !info.isWritable()) ||
      ((d->Filters & Executable) && !info.isExecutable()) ||
      ((d->Filters & NoSymLinks) && info.isSymLink()))
  {
    return false;
  }
  return true;
}

bool ctkPathLineEdit::eventFilter(QObject* watched, QEvent* event)
{
  Q_D(ctkPathLineEdit);
  if (watched == d->ComboBox && event->type() == QEvent::FocusIn)
  {
    // Called at each focus-in, but only the first call builds the model.
    d->ensureCompleter();
  }
  // The event is only observed; the box still handles it.
  return QWidget::eventFilter(watched, event);
}

void ctkPathLineEdit::browse()
{
  Q_D(ctkPathLineEdit);
  const QFileDialog::Options options = d->Options | QFileDialog::DontUseNativeDialog;
  const QFileInfo current(d->CurrentPath);
  QString path;
  // Files takes precedence: when both files and folders are allowed, a file dialog opens.
  if (d->Filters & Files)
  {
    // An empty path is passed on as empty, which leaves the starting folder to the dialog.
    const QString start = d->CurrentPath.isEmpty() ? QString() : current.absoluteFilePath();
    if (d->Filters & Writable)
    {
      // The save dialog accepts a name that does not exist yet, matching what isValidPath allows
      // for Writable. Name filters are joined as the dialog expects, such as "Images (*.png);;All
      // (*)".
      path =
        QFileDialog::getSaveFileName(this, tr("Select %1 to save").arg(d->labelOr(tr("a file"))),
                                     start, d->NameFilters.join(";;"), nullptr, options);
    }
    else
    {
      path = QFileDialog::getOpenFileName(this, tr("Open %1").arg(d->labelOr(tr("a file"))), start,
                                          d->NameFilters.join(";;"), nullptr, options);
    }
  }
  else
  {
    path = QFileDialog::getExistingDirectory(
      this, tr("Select %1").arg(d->labelOr(tr("a directory"))),
      d->CurrentPath.isEmpty() ? QString() : current.absoluteFilePath(),
      options | QFileDialog::ShowDirsOnly);
  }
  // A cancelled dialog returns an empty string, and the current path stays. An accepted path is
  // not added to the history here.
  if (!path.isEmpty())
  {
    this->setCurrentPath(path);
  }
}

#include "moc_ctkPathLineEdit.cpp"
