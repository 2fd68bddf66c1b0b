#ifndef ctkColorPickerButton_h
#define ctkColorPickerButton_h

#include "CTKWidgetsExport.h"

#include <QColor>
#include <QPushButton>

class ctkColorPickerButtonPrivate;

/// A push button showing a colour (a swatch and, by default, its "#rrggbb"
/// name) that opens a colour dialog when clicked. Default colour: black.
class CTKWIDGETS_EXPORT ctkColorPickerButton : public QPushButton
{
  Q_OBJECT
  Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged USER true)
  Q_PROPERTY(bool displayColorName READ displayColorName WRITE setDisplayColorName)
  Q_PROPERTY(ColorDialogOptions dialogOptions READ dialogOptions WRITE setDialogOptions)

public:
  enum ColorDialogOption
  {
    ShowAlphaChannel = 0x1,
    NoButtons = 0x2,
    DontUseNativeDialog = 0x4,
    UseCTKColorDialog = 0x8
  };
  Q_DECLARE_FLAGS(ColorDialogOptions, ColorDialogOption)
  Q_FLAG(ColorDialogOptions)

  explicit ctkColorPickerButton(QWidget* parent = nullptr);
  ctkColorPickerButton(const QColor& color, const QString& text, QWidget* parent = nullptr);
  ~ctkColorPickerButton() override;

  QColor color() const;
  bool displayColorName() const;
  void setDisplayColorName(bool displayColorName);
  ColorDialogOptions dialogOptions() const;
  void setDialogOptions(const ColorDialogOptions& options);

  QSize sizeHint() const override;

public Q_SLOTS:
  /// Emits colorChanged only when the colour changes.
  void setColor(const QColor& color);
  /// Opens a colour dialog on the current colour (ctkColorDialog, with its
  /// extra pages, under UseCTKColorDialog); a valid choice is set.
  void changeColor();

Q_SIGNALS:
  void colorChanged(QColor color);

protected Q_SLOTS:
  void onToggled(bool checked);

protected:
  QScopedPointer<ctkColorPickerButtonPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkColorPickerButton);
  Q_DISABLE_COPY(ctkColorPickerButton);
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ctkColorPickerButton::ColorDialogOptions)

#endif
