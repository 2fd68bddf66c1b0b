#ifndef ctkFontButton_h
#define ctkFontButton_h

#include "CTKWidgetsExport.h"

#include <QFont>
#include <QPushButton>

class ctkFontButtonPrivate;

/// A push button showing a font ("Family, 10pt") that opens a (non-native)
/// font dialog when clicked. Default: the application font.
class CTKWIDGETS_EXPORT ctkFontButton : public QPushButton
{
  Q_OBJECT
  Q_PROPERTY(
    QFont currentFont READ currentFont WRITE setCurrentFont NOTIFY currentFontChanged USER true)

public:
  explicit ctkFontButton(QWidget* parent = nullptr);
  ctkFontButton(const QFont& font, QWidget* parent = nullptr);
  ~ctkFontButton() override;

  QFont currentFont() const;

public Q_SLOTS:
  /// Emits currentFontChanged when the font changes.
  void setCurrentFont(const QFont& font);
  /// Opens the font dialog on the current font; a choice is set.
  void browseFont();

Q_SIGNALS:
  void currentFontChanged(const QFont& font);

protected:
  QScopedPointer<ctkFontButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkFontButton);
  Q_DISABLE_COPY(ctkFontButton);
};

#endif
