/*
 * Runs a command shell inside one text document that holds output, prompt and the command being
 * typed, with two offsets marking where the prompt and the editable part begin. Key presses and
 * pastes reach the text area, which keeps edits behind the prompt and passes actions to the
 * private class. Enter starts a cycle: read the command, end its line, drop the prompt, call the
 * virtual executeCommand(), show a new prompt. Printed text takes one insert path that shifts both
 * offsets while a prompt is shown. Completion is optional: a completer subclass fills the model,
 * and the chosen entry is written back into the command.
 */
#include "ctkConsole.h"

#include <QAbstractItemView>
#include <QAction>
#include <QDialog>
#include <QKeyEvent>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QVBoxLayout>

//----------------------------------------------------------------------------
ctkConsoleCompleter::ctkConsoleCompleter(QObject* parent)
  : QCompleter(parent)
{
}

//----------------------------------------------------------------------------
ctkConsoleCompleter::~ctkConsoleCompleter() = default;

//----------------------------------------------------------------------------
int ctkConsoleCompleter::cursorOffset(const QString&)
{
  // insertCompletion() moves the cursor only for negative values, so 0 leaves it behind the
  // inserted text.
  return 0;
}

//----------------------------------------------------------------------------
QStringList ctkConsoleCompleter::autocompletePreferenceList()
{
  return this->PreferenceList;
}

//----------------------------------------------------------------------------
void ctkConsoleCompleter::setAutocompletePreferenceList(const QStringList& list)
{
  // Only stored here: the order takes effect when a subclass reads the list in
  // updateCompletionModel().
  this->PreferenceList = list;
}

/// The text area of the console: keeps typing after the prompt and turns
/// keys into console actions.
class ctkConsoleTextEdit : public QTextEdit
{
public:
  ctkConsoleTextEdit(ctkConsolePrivate& console, QWidget* parent)
    : QTextEdit(parent)
    , Console(console)
  {
  }

protected:
  // The bodies of this and insertFromMimeData() come after ctkConsolePrivate, because they use its
  // members and need the complete type.
  void keyPressEvent(QKeyEvent* event) override;
  void insertFromMimeData(const QMimeData* source) override;
  // Data without a text form is refused, since insertFromMimeData() reads nothing but text().
  bool canInsertFromMimeData(const QMimeData* source) const override { return source->hasText(); }

private:
  ctkConsolePrivate& Console;
};

// State and actions of the console, shared with the text area, which holds a reference to this
// object. While a prompt is shown, PromptPosition <= InteractivePosition, and everything from
// InteractivePosition to the end of the document is the command. Code that adds or removes text
// before the command must keep both offsets in step.
class ctkConsolePrivate
{
  Q_DECLARE_PUBLIC(ctkConsole);

public:
  explicit ctkConsolePrivate(ctkConsole& object)
    : q_ptr(&object)
  {
  }

  // Reads to the end of the document, so it must be called before a newline or output is appended
  // there. Qt's selectedText() gives paragraph breaks as U+2029, not as '\n'.
  QString commandText() const
  {
    QTextCursor cursor(this->TextEdit->document());
    cursor.setPosition(this->InteractivePosition);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    return cursor.selectedText();
  }

  // Inserting over a selection replaces it: the old command goes, the prompt before it stays, and
  // the cursor ends up behind the new text. An empty text just empties the line.
  void setCommandText(const QString& text)
  {
    QTextCursor cursor(this->TextEdit->document());
    cursor.setPosition(this->InteractivePosition);
    cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
    cursor.insertText(text, this->format(this->CommandTextColor));
    this->TextEdit->setTextCursor(cursor);
  }

  QTextCharFormat format(const QColor& color) const
  {
    QTextCharFormat format;
    format.setForeground(color);
    return format;
  }

  /// Text goes above the prompt line while one is shown, else at the end.
  void insert(const QString& text, const QColor& color)
  {
    QTextCursor cursor(this->TextEdit->document());
    if (this->PromptShown)
    {
      cursor.setPosition(this->PromptPosition);
    }
    else
    {
      cursor.movePosition(QTextCursor::End);
    }
    const int before = cursor.position();
    cursor.insertText(text, this->format(color));
    if (this->PromptShown)
    {
      // The shift is measured by the cursor's own movement. With PromptPosition 10 and
      // InteractivePosition 12, inserting "done\n" moves the cursor from 10 to 15, so the offsets
      // become 15 and 17. Left at 10 and 12, they would make part of the output count as the
      // command.
      const int added = cursor.position() - before;
      this->PromptPosition += added;
      this->InteractivePosition += added;
    }
    this->scrollToEnd();
  }

  // Appends a prompt without checking whether one is already there; ctkConsole::showPrompt() makes
  // that check for subclasses.
  void showPrompt()
  {
    QTextCursor cursor(this->TextEdit->document());
    cursor.movePosition(QTextCursor::End);
    // Output that did not end in a newline would otherwise share its line with the prompt. After
    // "done\n" the last block is empty and no extra break is needed.
    if (cursor.position() > 0 && !cursor.block().text().isEmpty())
    {
      cursor.insertText("\n");
    }
    // The two offsets are taken on either side of the inserted prompt: "> " written at 40 gives
    // PromptPosition 40 and InteractivePosition 42.
    this->PromptPosition = cursor.position();
    cursor.insertText(this->Prompt, this->format(this->PromptColor));
    this->InteractivePosition = cursor.position();
    this->PromptShown = true;
    this->TextEdit->setTextCursor(cursor);
    // Sets the colour for the characters typed next, which would otherwise follow the prompt's
    // format.
    this->TextEdit->setCurrentCharFormat(this->format(this->CommandTextColor));
    this->scrollToEnd();
  }

  // One full turn of the shell, used by Enter and by each finished line of a paste. Both signals
  // and executeCommand() run synchronously, so the new prompt waits until the command has
  // returned.
  void executeCurrentLine()
  {
    Q_Q(ctkConsole);
    if (!this->PromptShown)
    {
      return; // no prompt yet, or a command is running
    }
    // Read before the newline below, which would otherwise become part of the command.
    const QString command = this->commandText();
    QTextCursor cursor(this->TextEdit->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText("\n");
    // From here until showPrompt(), insert() writes at the end of the document, so the command's
    // output follows its line. The flag also stops a nested call from running the same line again.
    this->PromptShown = false;
    // Blank lines and a direct repeat of the last command are not recorded, but they are still
    // executed. Typing a, a, b, a leaves a, b, a.
    if (!command.trimmed().isEmpty() &&
        (this->History.isEmpty() || this->History.last() != command))
    {
      this->History << command;
    }
    // One past the last entry stands for the line being typed, so the next Up gives the newest
    // command.
    this->HistoryIndex = this->History.size();
    emit q->aboutToExecute(command);
    q->executeCommand(command);
    emit q->executed(command);
    // The prompt text is read now, so a setPrompt() made inside executeCommand() already applies
    // to this prompt.
    this->showPrompt();
  }

  // Steps through the recorded commands, with -1 for older and +1 for newer. With three entries,
  // index 3 is the line being typed: Up goes to 2, the newest, and Down from there returns to 3
  // and restores the typed text.
  void browseHistory(int step)
  {
    if (this->History.isEmpty())
    {
      return;
    }
    // Saved only when leaving the typed line. Edits made to a recalled entry are not written back,
    // and are lost on the next step.
    if (this->HistoryIndex == this->History.size())
    {
      this->EditedCommand = this->commandText();
    }
    const int index = qBound(0, this->HistoryIndex + step, this->History.size());
    // At either end the bounded index does not change; returning here keeps the text as the user
    // has edited it.
    if (index == this->HistoryIndex)
    {
      return;
    }
    this->HistoryIndex = index;
    this->setCommandText(index == this->History.size() ? this->EditedCommand
                                                       : this->History.at(index));
  }

  /// The expression being completed: the end of the command before the
  /// cursor made of names, dots and call parentheses.
  QString completionText() const
  {
    const int cursorPosition = this->TextEdit->textCursor().position();
    // The caller must make sure that the cursor is not before InteractivePosition: for a negative
    // length, left() would return the whole command.
    const QString before = this->commandText().left(cursorPosition - this->InteractivePosition);
    int start = before.size();
    // Closing parentheses seen so far without their opening one, as the scan runs from right to
    // left. For "print(a.b().c" it passes c, the dot and the pair "()", then b, the dot and a, and
    // stops at the "(" of print, where the count is 0. The result is "a.b().c".
    int open = 0;
    while (start > 0)
    {
      const QChar c = before.at(start - 1);
      if (c == ')')
      {
        ++open;
      }
      else if (c == '(')
      {
        if (open == 0)
        {
          break;
        }
        --open;
      }
      else if (!(c.isLetterOrNumber() || c == '_' || c == '.'))
      {
        break;
      }
      --start;
    }
    return before.mid(start);
  }

  void complete()
  {
    if (!this->Completer)
    {
      return;
    }
    // This call has to set the completion prefix as well as the model, because the count below and
    // the replaced length in insertCompletion() both depend on it.
    this->Completer->updateCompletionModel(this->completionText());
    const int count = this->Completer->completionCount();
    if (count == 0)
    {
      return;
    }
    // A single match is inserted at once, without a pop-up.
    if (count == 1)
    {
      this->Completer->setCurrentRow(0);
      this->insertCompletion(this->Completer->currentCompletion());
      return;
    }
    // QCompleter takes the pop-up's width from this rectangle, and the cursor's own is far too
    // narrow; the scroll bar is added so that it does not cover the names.
    QRect rect = this->TextEdit->cursorRect();
    rect.setWidth(this->Completer->popup()->sizeHintForColumn(0) +
                  this->Completer->popup()->verticalScrollBar()->sizeHint().width());
    this->Completer->complete(rect);
  }

  // Replaces only the completion prefix to the left of the cursor. With "os.pa" and the prefix
  // "pa", two characters are selected and overwritten, and "os." stays. Reached directly for a
  // single match and through the activated signal for a choice in the pop-up.
  void insertCompletion(const QString& completion)
  {
    QTextCursor cursor = this->TextEdit->textCursor();
    const int prefixLength = this->Completer->completionPrefix().length();
    cursor.movePosition(QTextCursor::Left, QTextCursor::KeepAnchor, prefixLength);
    cursor.insertText(completion, this->format(this->CommandTextColor));
    // With an offset of -1, a completion such as "f()" leaves the cursor between the parentheses,
    // ready for an argument.
    const int offset = this->Completer->cursorOffset(completion);
    if (offset < 0)
    {
      cursor.movePosition(QTextCursor::Left, QTextCursor::MoveAnchor, -offset);
    }
    this->TextEdit->setTextCursor(cursor);
  }

  void scrollToEnd()
  {
    QScrollBar* bar = this->TextEdit->verticalScrollBar();
    bar->setValue(bar->maximum());
  }

  void showHistory()
  {
    Q_Q(ctkConsole);
    // The dialog is built once, as a child of the console, and reused. The QPointer turns null if
    // the dialog is destroyed, and then a new one is made.
    if (!this->HistoryDialog)
    {
      this->HistoryDialog = new QDialog(q);
      this->HistoryDialog->setWindowTitle(ctkConsole::tr("Command history"));
      auto* text = new QPlainTextEdit(this->HistoryDialog);
      text->setObjectName("historyText");
      text->setReadOnly(true);
      auto* layout = new QVBoxLayout(this->HistoryDialog);
      layout->addWidget(text);
      this->HistoryDialog->resize(500, 300);
    }
    // The list is filled in on each call, so an open dialog shows later commands only after the
    // action is triggered again. The object name must match the one set above.
    this->HistoryDialog->findChild<QPlainTextEdit*>("historyText")
      ->setPlainText(this->History.join('\n'));
    this->HistoryDialog->show();
    this->HistoryDialog->raise();
  }

  ctkConsole* q_ptr;
  ctkConsoleTextEdit* TextEdit = nullptr;
  // Null until setCompleter() is given one; Tab then does nothing.
  ctkConsoleCompleter* Completer = nullptr;
  QString Prompt = QStringLiteral("> ");
  bool PromptShown = false;
  int PromptPosition = 0;
  // The first editable position, directly behind the prompt.
  int InteractivePosition = 0;
  QStringList History;
  // Ranges from 0 to History.size(); the upper end means the line being typed.
  int HistoryIndex = 0;
  QString EditedCommand;
  QPointer<QDialog> HistoryDialog;
  QColor WelcomeTextColor = Qt::darkGray;
  QColor PromptColor = Qt::darkYellow;
  QColor CommandTextColor = Qt::black;
  QColor OutputTextColor = Qt::black;
  QColor ErrorTextColor = QColor(240, 0, 0);
  QColor StdinTextColor = Qt::darkBlue;
};

//----------------------------------------------------------------------------
void ctkConsoleTextEdit::keyPressEvent(QKeyEvent* event)
{
  ctkConsolePrivate& d = this->Console;
  if (d.Completer && d.Completer->popup()->isVisible())
  {
    switch (event->key())
    {
      case Qt::Key_Enter:
      case Qt::Key_Return:
      case Qt::Key_Escape:
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        event->ignore(); // the completer's pop-up takes them
        return;
      default:
        // Other keys that arrive here close the pop-up and are then handled as normal typing; the
        // next Tab builds a new list.
        d.Completer->popup()->hide();
        break;
    }
  }

  QTextCursor cursor = this->textCursor();
  const bool inCommand = cursor.selectionStart() >= d.InteractivePosition;
  switch (event->key())
  {
    // Tab is consumed even outside the command, so it never writes a tab character.
    case Qt::Key_Tab:
      if (inCommand)
      {
        d.complete();
      }
      return;
    case Qt::Key_Up:
      d.browseHistory(-1);
      return;
    case Qt::Key_Down:
      d.browseHistory(+1);
      return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // The whole line runs wherever the cursor stood in it, since commandText() reads up to the
      // document's end.
      cursor.movePosition(QTextCursor::End);
      this->setTextCursor(cursor);
      d.executeCurrentLine();
      return;
    // Goes to the start of the command instead of the start of the line, which would be in front
    // of the prompt. Shift extends the selection to there.
    case Qt::Key_Home:
      cursor.setPosition(d.InteractivePosition, (event->modifiers() & Qt::ShiftModifier)
                                                  ? QTextCursor::KeepAnchor
                                                  : QTextCursor::MoveAnchor);
      this->setTextCursor(cursor);
      return;
    case Qt::Key_Left:
    case Qt::Key_Backspace:
      // At the first editable position, Left would enter the prompt and Backspace would delete its
      // last character. With a selection the key goes on, and Backspace is then limited by the
      // code below.
      if (cursor.position() <= d.InteractivePosition && !cursor.hasSelection())
      {
        return;
      }
      break;
    default:
      break;
  }

  // Delete, Backspace, Cut and Paste are named because their events need not carry text. Copy is
  // excluded below because Ctrl+C may carry a control character, and the selection would be
  // trimmed before it was copied.
  const bool edits = !event->text().isEmpty() || event->key() == Qt::Key_Delete ||
                     event->key() == Qt::Key_Backspace || event->matches(QKeySequence::Cut) ||
                     event->matches(QKeySequence::Paste);
  if (edits && !event->matches(QKeySequence::Copy))
  {
    // Only the command line is editable: selections are cut to it, and
    // typing elsewhere goes to its end.
    if (cursor.selectionStart() < d.InteractivePosition)
    {
      // With InteractivePosition 12, a selection from 5 to 20 becomes 12 to 20; one from 5 to 12
      // holds no command text and is dropped for a cursor at the end.
      if (cursor.selectionEnd() > d.InteractivePosition)
      {
        const int end = cursor.selectionEnd();
        cursor.setPosition(d.InteractivePosition);
        cursor.setPosition(end, QTextCursor::KeepAnchor);
      }
      else
      {
        cursor.movePosition(QTextCursor::End);
      }
      this->setTextCursor(cursor);
    }
    this->setCurrentCharFormat(d.format(d.CommandTextColor));
  }
  QTextEdit::keyPressEvent(event);
}

//----------------------------------------------------------------------------
void ctkConsoleTextEdit::insertFromMimeData(const QMimeData* source)
{
  ctkConsolePrivate& d = this->Console;
  QTextCursor cursor = this->textCursor();
  if (cursor.selectionStart() < d.InteractivePosition)
  {
    cursor.movePosition(QTextCursor::End);
    this->setTextCursor(cursor);
  }
  // Pasted lines run one by one, as if typed.
  const QStringList lines = source->text().split('\n');
  // The part after the last '\n' is inserted but not run: "a\nb" runs a and leaves b for editing,
  // while "a\nb\n" runs both and ends with an empty part.
  for (int i = 0; i < lines.size(); ++i)
  {
    // The cursor is fetched anew each time, because running a line moves it behind a new prompt. A
    // paste into the middle of a command is joined with the text around it before that line runs.
    this->textCursor().insertText(lines.at(i), d.format(d.CommandTextColor));
    if (i < lines.size() - 1)
    {
      d.executeCurrentLine();
    }
  }
}

//----------------------------------------------------------------------------
ctkConsole::ctkConsole(QWidget* parent)
  : QWidget(parent)
  , d_ptr(new ctkConsolePrivate(*this))
{
  Q_D(ctkConsole);
  d->TextEdit = new ctkConsoleTextEdit(*d, this);
  d->TextEdit->setObjectName("consoleTextEdit");
  // Undo could take back output or prompts without adjusting PromptPosition and
  // InteractivePosition.
  d->TextEdit->setUndoRedoEnabled(false);
  d->TextEdit->setAcceptRichText(false);
  d->TextEdit->setLineWrapMode(QTextEdit::WidgetWidth);
  QFont font("Monospace");
  font.setStyleHint(QFont::TypeWriter);
  d->TextEdit->setFont(font);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(d->TextEdit);
  // Giving focus to the console puts it in the text area, where keys are handled.
  this->setFocusProxy(d->TextEdit);

  QAction* historyAction = new QAction(tr("Show command history"), this);
  historyAction->setShortcut(QKeySequence("Ctrl+H"));
  // The text area holds the focus, so the shortcut has to cover child widgets too, yet it stays
  // inactive while the focus is elsewhere in the window.
  historyAction->setShortcutContext(Qt::WidgetWithChildrenShortcut);
  connect(historyAction, &QAction::triggered, this, [d]() { d->showHistory(); });
  this->addAction(historyAction);
}

//----------------------------------------------------------------------------
ctkConsole::~ctkConsole() = default;

//----------------------------------------------------------------------------
QFont ctkConsole::shellFont() const
{
  Q_D(const ctkConsole);
  return d->TextEdit->font();
}

//----------------------------------------------------------------------------
void ctkConsole::setShellFont(const QFont& font)
{
  Q_D(ctkConsole);
  d->TextEdit->setFont(font);
}

// Defines one const getter per use. The setters are written out, as setCommandTextColor() has more
// to do than store its value.
#define ctkConsoleColorAccessors(Name, Member)                                                     \
  QColor ctkConsole::Name() const                                                                  \
  {                                                                                                \
    Q_D(const ctkConsole);                                                                         \
    return d->Member;                                                                              \
  }

ctkConsoleColorAccessors(welcomeTextColor, WelcomeTextColor);
ctkConsoleColorAccessors(promptColor, PromptColor);
ctkConsoleColorAccessors(commandTextColor, CommandTextColor);
ctkConsoleColorAccessors(outputTextColor, OutputTextColor);
ctkConsoleColorAccessors(errorTextColor, ErrorTextColor);
ctkConsoleColorAccessors(stdinTextColor, StdinTextColor);

//----------------------------------------------------------------------------
void ctkConsole::setWelcomeTextColor(const QColor& color)
{
  Q_D(ctkConsole);
  // Used for text inserted from now on; text already in the document keeps its format, as with the
  // other colours.
  d->WelcomeTextColor = color;
}

//----------------------------------------------------------------------------
void ctkConsole::setPromptColor(const QColor& color)
{
  Q_D(ctkConsole);
  d->PromptColor = color;
}

//----------------------------------------------------------------------------
void ctkConsole::setCommandTextColor(const QColor& color)
{
  Q_D(ctkConsole);
  d->CommandTextColor = color;
  // Characters typed next use the text area's current format, so storing the colour alone would
  // not reach them until the format is set again.
  d->TextEdit->setCurrentCharFormat(d->format(color));
}

//----------------------------------------------------------------------------
void ctkConsole::setOutputTextColor(const QColor& color)
{
  Q_D(ctkConsole);
  d->OutputTextColor = color;
}

//----------------------------------------------------------------------------
void ctkConsole::setErrorTextColor(const QColor& color)
{
  Q_D(ctkConsole);
  d->ErrorTextColor = color;
}

//----------------------------------------------------------------------------
void ctkConsole::setStdinTextColor(const QColor& color)
{
  Q_D(ctkConsole);
  d->StdinTextColor = color;
}

//----------------------------------------------------------------------------
Qt::ScrollBarPolicy ctkConsole::scrollBarPolicy() const
{
  Q_D(const ctkConsole);
  return d->TextEdit->verticalScrollBarPolicy();
}

//----------------------------------------------------------------------------
void ctkConsole::setScrollBarPolicy(Qt::ScrollBarPolicy policy)
{
  Q_D(ctkConsole);
  d->TextEdit->setVerticalScrollBarPolicy(policy);
}

//----------------------------------------------------------------------------
ctkConsoleCompleter* ctkConsole::completer() const
{
  Q_D(const ctkConsole);
  return d->Completer;
}

//----------------------------------------------------------------------------
void ctkConsole::setCompleter(ctkConsoleCompleter* completer)
{
  Q_D(ctkConsole);
  // Without this check, setting the current completer again would delete the very object that is
  // to be kept.
  if (d->Completer == completer)
  {
    return;
  }
  if (d->Completer)
  {
    d->Completer->setWidget(nullptr);
    d->Completer->disconnect(this);
    delete d->Completer;
  }
  d->Completer = completer;
  if (completer)
  {
    // Takes ownership: the completer is deleted with the console or when another one replaces it.
    // Passing null just removes the old one.
    completer->setParent(this);
    completer->setWidget(d->TextEdit);
    completer->setCompletionMode(QCompleter::PopupCompletion);
    // QCompleter::activated is overloaded for text and model index; the text form is the one
    // insertCompletion() needs.
    connect(completer, QOverload<const QString&>::of(&QCompleter::activated), this,
            [d](const QString& completion) { d->insertCompletion(completion); });
  }
}

//----------------------------------------------------------------------------
QStringList ctkConsole::commandHistory() const
{
  Q_D(const ctkConsole);
  return d->History;
}

//----------------------------------------------------------------------------
void ctkConsole::printMessage(const QString& text, const QColor& color)
{
  Q_D(ctkConsole);
  d->insert(text, color);
}

//----------------------------------------------------------------------------
void ctkConsole::printOutputMessage(const QString& text)
{
  Q_D(ctkConsole);
  d->insert(text, d->OutputTextColor);
}

//----------------------------------------------------------------------------
void ctkConsole::printErrorMessage(const QString& text)
{
  Q_D(ctkConsole);
  d->insert(text, d->ErrorTextColor);
}

//----------------------------------------------------------------------------
void ctkConsole::clear()
{
  Q_D(ctkConsole);
  d->TextEdit->clear();
  // The old offsets mean nothing in the emptied document, so a new prompt is written and both are
  // set again. A half-typed command is lost, while the history stays.
  d->PromptShown = false;
  d->showPrompt();
}

//----------------------------------------------------------------------------
void ctkConsole::executeCommand(const QString&) {}

//----------------------------------------------------------------------------
QString ctkConsole::prompt() const
{
  Q_D(const ctkConsole);
  return d->Prompt;
}

//----------------------------------------------------------------------------
void ctkConsole::setPrompt(const QString& prompt)
{
  Q_D(ctkConsole);
  // A prompt already on screen does not change; the new text appears with the next one.
  d->Prompt = prompt;
}

//----------------------------------------------------------------------------
void ctkConsole::showPrompt()
{
  Q_D(ctkConsole);
  // Does nothing while a prompt is shown, so repeated calls do not stack prompts or discard the
  // command being typed.
  if (!d->PromptShown)
  {
    d->showPrompt();
  }
}

//----------------------------------------------------------------------------
void ctkConsole::printWelcomeMessage(const QString& text)
{
  Q_D(ctkConsole);
  d->insert(text, d->WelcomeTextColor);
}

#include "moc_ctkConsole.cpp"
