#ifndef ctkFittedTextBrowser_h
#define ctkFittedTextBrowser_h

#include "CTKWidgetsExport.h"

#include <QTextBrowser>

class ctkFittedTextBrowserPrivate;

/// A text browser as tall as its text at the current width (no vertical
/// scroll bar). A collapsible text shows up to its first line break, followed
/// by a link that shows the rest (showDetailsText) and hides it again
/// (hideDetailsText). Defaults: "Show details.", "Hide details.".
class CTKWIDGETS_EXPORT ctkFittedTextBrowser : public QTextBrowser
{
  Q_OBJECT
  Q_PROPERTY(QString collapsibleText READ collapsibleText WRITE setCollapsibleText)
  Q_PROPERTY(QString showDetailsText READ showDetailsText WRITE setShowDetailsText)
  Q_PROPERTY(QString hideDetailsText READ hideDetailsText WRITE setHideDetailsText)

public:
  explicit ctkFittedTextBrowser(QWidget* parent = nullptr);
  ~ctkFittedTextBrowser() override;

  QString collapsibleText() const;
  QString showDetailsText() const;
  void setShowDetailsText(const QString& text);
  QString hideDetailsText() const;
  void setHideDetailsText(const QString& text);
  /// Whether the whole collapsible text is shown.
  bool isExpanded() const;

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override;
  int heightForWidth(int width) const override;

public Q_SLOTS:
  void setCollapsibleText(const QString& text);
  void setExpanded(bool expanded);

protected Q_SLOTS:
  void onAnchorClicked(const QUrl& url);
  void onContentsChanged();

protected:
  void resizeEvent(QResizeEvent* event) override;

  QScopedPointer<ctkFittedTextBrowserPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkFittedTextBrowser);
  Q_DISABLE_COPY(ctkFittedTextBrowser);
};

#endif
