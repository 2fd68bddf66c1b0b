#ifndef ctkVTKTextPropertyWidget_h
#define ctkVTKTextPropertyWidget_h

#include "CTKVTKWidgetsExport.h"

#include "ctkVTKObject.h"

#include <QWidget>

class ctkVTKTextPropertyWidgetPrivate;
class QLineEdit;
class vtkTextProperty;

/// Edits a vtkTextProperty in place: font family, size, bold, italic, shadow, colour and
/// opacity, each edit written into the property at once; a property changed elsewhere
/// refreshes the controls without writing back. Above them a text field whose text the widget
/// only holds and announces (the property has no text). Without a property the widget is
/// disabled. Defaults: text and size rows shown, text row labelled "Text:".
class CTKVTKWIDGETS_EXPORT ctkVTKTextPropertyWidget : public QWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool showText READ showText WRITE setShowText)
  Q_PROPERTY(bool showSize READ showSize WRITE setShowSize)
  Q_PROPERTY(QString textLabel READ textLabel WRITE setTextLabel)
  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
  explicit ctkVTKTextPropertyWidget(QWidget* parent = nullptr);
  ~ctkVTKTextPropertyWidget() override;

  vtkTextProperty* textProperty() const;

  bool showText() const;
  void setShowText(bool visible);
  bool showSize() const;
  void setShowSize(bool visible);
  QString textLabel() const;
  void setTextLabel(const QString& label);

  QString text() const;
  QLineEdit* textLineEdit() const;

public Q_SLOTS:
  void setTextProperty(vtkTextProperty* textProperty);
  void setText(const QString& text);

Q_SIGNALS:
  void textChanged(const QString& text);

protected Q_SLOTS:
  void updateWidgetFromTextProperty();

protected:
  QScopedPointer<ctkVTKTextPropertyWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkVTKTextPropertyWidget);
  Q_DISABLE_COPY(ctkVTKTextPropertyWidget);
};

#endif
