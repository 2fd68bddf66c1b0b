#ifndef qKivoLabelComboBox_h
#define qKivoLabelComboBox_h

#include "qKivoWidget.h"

#include <ctkVTKObject.h>

#include <QColor>

class vtkKivoColorNode;
class vtkKivoNode;
class qKivoLabelComboBoxPrivate;

/// Chooses one entry (a label value) of one colour node: every entry with a
/// colour swatch and its value and/or name, optionally after a "None" item
/// (entry -1). The list follows the node's changes and keeps the current
/// entry while it exists; the current entry is announced only when it
/// changes. Disabled without node.
///
/// Defaults: no "None" item, all entries (maximumColorCount 0), names shown,
/// values hidden.
class QKIVOWIDGETS_EXPORT qKivoLabelComboBox : public qKivoWidget
{
  Q_OBJECT
  QVTK_OBJECT
  Q_PROPERTY(bool noneEnabled READ noneEnabled WRITE setNoneEnabled)
  Q_PROPERTY(
    int currentColor READ currentColor WRITE setCurrentColor NOTIFY currentColorChanged USER true)
  Q_PROPERTY(QString currentColorName READ currentColorName WRITE setCurrentColor NOTIFY
               currentColorChanged STORED false)
  Q_PROPERTY(int maximumColorCount READ maximumColorCount WRITE setMaximumColorCount)
  Q_PROPERTY(bool colorNameVisible READ colorNameVisible WRITE setColorNameVisible)
  Q_PROPERTY(bool labelValueVisible READ labelValueVisible WRITE setLabelValueVisible)

public:
  typedef qKivoWidget Superclass;
  explicit qKivoLabelComboBox(QWidget* parent = nullptr);
  ~qKivoLabelComboBox() override;

  Q_INVOKABLE vtkKivoColorNode* kivoColorNode() const;

  bool noneEnabled() const;
  void setNoneEnabled(bool enable);

  /// The current entry, -1 for none.
  int currentColor() const;
  /// The current item's text (with the value when values are shown).
  QString currentColorName() const;

  /// Entries listed; 0 (or negative) lists all. Applied at the next rebuild.
  int maximumColorCount() const;
  void setMaximumColorCount(int count);

  bool colorNameVisible() const;
  void setColorNameVisible(bool visible);
  bool labelValueVisible() const;
  void setLabelValueVisible(bool visible);

  /// Writes the widget's state to the debug output.
  virtual void printAdditionalInfo();

public Q_SLOTS:
  /// A node that is not a colour node counts as null.
  void setKivoColorNode(vtkKivoNode* node);
  /// Makes entry \a index current (-1: the "None" item); values outside the
  /// list are ignored.
  void setCurrentColor(int index);
  /// Makes current the first item whose text is \a colorName; none when no
  /// item has it.
  void setCurrentColor(const QString& colorName);
  /// Rebuilds the items from the node, keeping the current entry when it is
  /// still listed.
  void updateWidgetFromKivo();

Q_SIGNALS:
  void currentColorChanged(const QColor& color);
  void currentColorChanged(const QString& name);
  void currentColorChanged(int index);

private Q_SLOTS:
  void onCurrentIndexChanged(int index);

protected:
  QScopedPointer<qKivoLabelComboBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qKivoLabelComboBox);
  Q_DISABLE_COPY(qKivoLabelComboBox);
};

#endif
