#ifndef ctkConsole_h
#define ctkConsole_h

#include "CTKScriptingExport.h"

#include <QCompleter>
#include <QWidget>

class ctkConsolePrivate;

/// Completion for a console: the console asks it to fill its model from the
/// text before the cursor, then offers the model's entries.
class CTKSCRIPTING_EXPORT ctkConsoleCompleter : public QCompleter
{
  Q_OBJECT
public:
  explicit ctkConsoleCompleter(QObject* parent = nullptr);
  ~ctkConsoleCompleter() override;

  virtual void updateCompletionModel(const QString& completion) = 0;
  /// Where to put the cursor after inserting \a completion, relative to its
  /// end (0: after it; -1: before its last character).
  virtual int cursorOffset(const QString& completion);

  /// Names offered first when they match.
  QStringList autocompletePreferenceList();
  void setAutocompletePreferenceList(const QStringList& list);

private:
  QStringList PreferenceList;
};

/// A shell widget: history above, a prompt line below where commands are
/// typed. Enter runs the command (`executeCommand`), Up and Down browse the
/// history, Tab completes through the completer; output and errors appear
/// above the prompt line in their colours. Ctrl+H shows the command history.
class CTKSCRIPTING_EXPORT ctkConsole : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(QColor welcomeTextColor READ welcomeTextColor WRITE setWelcomeTextColor)
  Q_PROPERTY(QColor promptColor READ promptColor WRITE setPromptColor)
  Q_PROPERTY(QColor commandTextColor READ commandTextColor WRITE setCommandTextColor)
  Q_PROPERTY(QColor outputTextColor READ outputTextColor WRITE setOutputTextColor)
  Q_PROPERTY(QColor errorTextColor READ errorTextColor WRITE setErrorTextColor)
  Q_PROPERTY(QColor stdinTextColor READ stdinTextColor WRITE setStdinTextColor)
  Q_PROPERTY(QFont shellFont READ shellFont WRITE setShellFont)
  Q_PROPERTY(Qt::ScrollBarPolicy scrollBarPolicy READ scrollBarPolicy WRITE setScrollBarPolicy)
public:
  explicit ctkConsole(QWidget* parent = nullptr);
  ~ctkConsole() override;

  QFont shellFont() const;
  void setShellFont(const QFont& font);

  QColor welcomeTextColor() const;
  void setWelcomeTextColor(const QColor& color);
  QColor promptColor() const;
  void setPromptColor(const QColor& color);
  QColor commandTextColor() const;
  void setCommandTextColor(const QColor& color);
  QColor outputTextColor() const;
  void setOutputTextColor(const QColor& color);
  QColor errorTextColor() const;
  void setErrorTextColor(const QColor& color);
  QColor stdinTextColor() const;
  void setStdinTextColor(const QColor& color);

  Qt::ScrollBarPolicy scrollBarPolicy() const;
  void setScrollBarPolicy(Qt::ScrollBarPolicy policy);

  /// The console owns the completer.
  ctkConsoleCompleter* completer() const;
  void setCompleter(ctkConsoleCompleter* completer);

  QStringList commandHistory() const;

  /// Appends \a text above the prompt line in \a color.
  void printMessage(const QString& text, const QColor& color);

public Q_SLOTS:
  void printOutputMessage(const QString& text);
  void printErrorMessage(const QString& text);
  void clear();

Q_SIGNALS:
  void aboutToExecute(const QString& command);
  void executed(const QString& command);

protected:
  /// Runs one typed line; the prompt shown after it is `prompt()`.
  virtual void executeCommand(const QString& command);

  QString prompt() const;
  void setPrompt(const QString& prompt);
  /// Starts a new prompt line (after the welcome text, or after a reset).
  void showPrompt();
  void printWelcomeMessage(const QString& text);

  QScopedPointer<ctkConsolePrivate> d_ptr;

private:
  friend class ctkConsoleTextEdit;
  Q_DECLARE_PRIVATE(ctkConsole);
  Q_DISABLE_COPY(ctkConsole);
};

#endif
