#ifndef ctkCollapsibleGroupBox_h
#define ctkCollapsibleGroupBox_h

#include "CTKWidgetsExport.h"

#include <QGroupBox>

class ctkCollapsibleGroupBoxPrivate;

/// A group box whose title check box (drawn as an arrow) shows or hides its
/// contents: checked means expanded. Collapsed, its height is the title plus
/// collapsedHeight. Defaults: checkable, expanded, collapsedHeight 14.
class CTKWIDGETS_EXPORT ctkCollapsibleGroupBox : public QGroupBox
{
  Q_OBJECT
  Q_PROPERTY(bool collapsed READ collapsed WRITE setCollapsed)
  Q_PROPERTY(int collapsedHeight READ collapsedHeight WRITE setCollapsedHeight)

public:
  explicit ctkCollapsibleGroupBox(QWidget* parent = nullptr);
  explicit ctkCollapsibleGroupBox(const QString& title, QWidget* parent = nullptr);
  ~ctkCollapsibleGroupBox() override;

  bool collapsed() const;
  int collapsedHeight() const;
  void setCollapsedHeight(int height);

  QSize minimumSizeHint() const override;

public Q_SLOTS:
  void setCollapsed(bool collapsed);

protected Q_SLOTS:
  void onToggled(bool checked);

protected:
  void childEvent(QChildEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

  QScopedPointer<ctkCollapsibleGroupBoxPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkCollapsibleGroupBox);
  Q_DISABLE_COPY(ctkCollapsibleGroupBox);
};

#endif
