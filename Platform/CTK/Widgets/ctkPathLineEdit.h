#ifndef ctkPathLineEdit_h
#define ctkPathLineEdit_h

#include "CTKWidgetsExport.h"

// For the enumerations of the properties below.
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
class ctkPathLineEditPrivate;

/// Edits a file or folder path: an editable combo box holding the path and
/// its history, and a browse button opening a (non-native) file dialog. The
/// filters say what the path must be (files or folders, writable, ...);
/// with a setting key the history is kept in the user settings.
/// Defaults: files and folders that exist and are readable, no name filters,
/// browse and history buttons shown.
class CTKWIDGETS_EXPORT ctkPathLineEdit : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QString label READ label WRITE setLabel)
  Q_PROPERTY(Filters filters READ filters WRITE setFilters)
  Q_PROPERTY(QStringList nameFilters READ nameFilters WRITE setNameFilters)
  Q_PROPERTY(QFileDialog::Options options READ options WRITE setOptions)
  Q_PROPERTY(
    QString currentPath READ currentPath WRITE setCurrentPath NOTIFY currentPathChanged USER true)
  Q_PROPERTY(QString settingKey READ settingKey WRITE setSettingKey)
  Q_PROPERTY(bool showBrowseButton READ showBrowseButton WRITE setShowBrowseButton)
  Q_PROPERTY(bool showHistoryButton READ showHistoryButton WRITE setShowHistoryButton)
  Q_PROPERTY(int minimumContentsLength READ minimumContentsLength WRITE setMinimumContentsLength)
  Q_PROPERTY(
    QComboBox::SizeAdjustPolicy sizeAdjustPolicy READ sizeAdjustPolicy WRITE setSizeAdjustPolicy)

public:
  /// The values of QDir::Filter.
  enum Filter
  {
    Dirs = QDir::Dirs,
    AllDirs = QDir::AllDirs,
    Files = QDir::Files,
    Drives = QDir::Drives,
    NoSymLinks = QDir::NoSymLinks,
    AllEntries = QDir::AllEntries,
    TypeMask = QDir::TypeMask,
    Readable = QDir::Readable,
    Writable = QDir::Writable,
    Executable = QDir::Executable,
    PermissionMask = QDir::PermissionMask,
    Modified = QDir::Modified,
    Hidden = QDir::Hidden,
    System = QDir::System,
    AccessMask = QDir::AccessMask,
    CaseSensitive = QDir::CaseSensitive,
    NoDot = QDir::NoDot,
    NoDotDot = QDir::NoDotDot,
    NoDotAndDotDot = QDir::NoDotAndDotDot,
    NoFilter = -1
  };
  Q_DECLARE_FLAGS(Filters, Filter)
  Q_FLAG(Filters)

  explicit ctkPathLineEdit(QWidget* parent = nullptr);
  ctkPathLineEdit(const QString& label, const QStringList& nameFilters,
                  Filters filters = ctkPathLineEdit::AllEntries, QWidget* parent = nullptr);
  ~ctkPathLineEdit() override;

  QString currentPath() const;

  /// Used in the browse dialog's caption.
  QString label() const;
  void setLabel(const QString& label);
  Filters filters() const;
  void setFilters(const Filters& filters);
  QStringList nameFilters() const;
  void setNameFilters(const QStringList& nameFilters);
  QFileDialog::Options options() const;
  void setOptions(const QFileDialog::Options& options);

  /// The settings key of the history (a list of strings in the default
  /// QSettings). Setting it loads the history; an empty current path then
  /// becomes the newest entry.
  QString settingKey() const;
  void setSettingKey(const QString& key);
  QStringList history() const;

  bool showBrowseButton() const;
  void setShowBrowseButton(bool visible);
  bool showHistoryButton() const;
  void setShowHistoryButton(bool visible);
  int minimumContentsLength() const;
  void setMinimumContentsLength(int characters);
  QComboBox::SizeAdjustPolicy sizeAdjustPolicy() const;
  void setSizeAdjustPolicy(QComboBox::SizeAdjustPolicy policy);

  /// Whether the current path is what the filters ask for (a file to save
  /// may not exist yet when its folder is writable).
  bool isValidPath() const;

public Q_SLOTS:
  void setCurrentPath(const QString& path);
  /// Puts the current path first in the history (at most 10, no duplicates)
  /// and stores the history under the setting key.
  void addCurrentPathToHistory();
  /// Opens the file or folder dialog that matches the filters.
  void browse();

Q_SIGNALS:
  /// The path changed: typed, browsed or set.
  void currentPathChanged(const QString& path);

protected Q_SLOTS:
  void onEditTextChanged(const QString& text);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

  QScopedPointer<ctkPathLineEditPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkPathLineEdit);
  Q_DISABLE_COPY(ctkPathLineEdit);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ctkPathLineEdit::Filters)

#endif
