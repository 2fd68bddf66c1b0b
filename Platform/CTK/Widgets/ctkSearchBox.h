#ifndef ctkSearchBox_h
#define ctkSearchBox_h

#include "CTKWidgetsExport.h"

#include <QLineEdit>

class QAction;
class ctkSearchBoxPrivate;

/// A line edit for filter texts: a search glyph on the left (showSearchIcon)
/// and a clear glyph on the right, shown while there is text (or always,
/// with alwaysShowClearIcon); clicking it clears the text.
/// Defaults: no search glyph, clear glyph with text only.
class CTKWIDGETS_EXPORT ctkSearchBox : public QLineEdit
{
  Q_OBJECT
  Q_PROPERTY(bool showSearchIcon READ showSearchIcon WRITE setShowSearchIcon)
  Q_PROPERTY(bool alwaysShowClearIcon READ alwaysShowClearIcon WRITE setAlwaysShowClearIcon)

public:
  explicit ctkSearchBox(QWidget* parent = nullptr);
  ~ctkSearchBox() override;

  bool showSearchIcon() const;
  void setShowSearchIcon(bool show);
  bool alwaysShowClearIcon() const;
  void setAlwaysShowClearIcon(bool show);

  QAction* searchAction() const;
  QAction* clearAction() const;

protected Q_SLOTS:
  void onClearTriggered();
  void updateClearAction();

protected:
  QScopedPointer<ctkSearchBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkSearchBox);
  Q_DISABLE_COPY(ctkSearchBox);
};

#endif
