#ifndef qKivoColorPickerWidget_h
#define qKivoColorPickerWidget_h

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

class QColor;
class vtkKivoColorLogic;
class vtkKivoColorNode;
class vtkKivoNode;
class vtkObject;
class qKivoColorPickerWidgetPrivate;

/// Picks one colour entry out of the scene's colour nodes: a colour node
/// selector, a wrapping list of the node's entries and a search box that
/// filters the list and makes the best match current. On a new scene the
/// colour logic's default node for label colours is selected, as soon as the
/// scene holds it, unless a caller chose a node first.
class QKIVOWIDGETS_EXPORT qKivoColorPickerWidget : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
public:
  typedef qKivoWidget Superclass;
  explicit qKivoColorPickerWidget(QWidget* parent = nullptr);
  ~qKivoColorPickerWidget() override;

  /// The logic naming the default colour node; the widget starts with one of
  /// its own. Null allowed.
  Q_INVOKABLE void setKivoColorLogic(vtkKivoColorLogic* colorLogic);
  Q_INVOKABLE vtkKivoColorLogic* kivoColorLogic() const;

  /// The selector's current node when it is a colour node, else null.
  Q_INVOKABLE vtkKivoColorNode* currentColorNode() const;

  bool eventFilter(QObject* target, QEvent* event) override;

public Q_SLOTS:
  void setKivoScene(vtkKivoScene* scene) override;
  /// Selects \a node; the default node arriving later no longer replaces it.
  void setCurrentColorNode(vtkKivoNode* node);
  /// Selects the logic's default node if the scene holds it.
  void setCurrentColorNodeToDefault();

Q_SIGNALS:
  void currentColorNodeChanged(vtkKivoNode* node);
  void colorEntrySelected(int index);
  void colorSelected(const QColor& color);
  void colorNameSelected(const QString& name);

protected Q_SLOTS:
  void onNodeAdded(vtkObject* scene, vtkObject* node);
  void onCurrentColorNodeChanged(vtkKivoNode* node);
  void onTextChanged(const QString& colorText);

protected:
  QScopedPointer<qKivoColorPickerWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoColorPickerWidget);
  Q_DISABLE_COPY(qKivoColorPickerWidget);
};

#endif
