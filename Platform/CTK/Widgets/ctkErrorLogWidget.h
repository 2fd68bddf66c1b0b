#ifndef ctkErrorLogWidget_h
#define ctkErrorLogWidget_h

#include "CTKWidgetsExport.h"

#include <QWidget>

class QModelIndex;
class ctkErrorLogAbstractModel;
class ctkErrorLogWidgetPrivate;

/// Shows an error log: a table of entries, the full text of the selected one
/// (beside or below the table), level filter buttons (All, Errors, Warnings,
/// Infos) and a Clear button.
class CTKWIDGETS_EXPORT ctkErrorLogWidget : public QWidget
{
  Q_OBJECT
  Q_PROPERTY(Qt::Orientation layoutOrientation READ layoutOrientation WRITE setLayoutOrientation)

public:
  explicit ctkErrorLogWidget(QWidget* parent = nullptr);
  ~ctkErrorLogWidget() override;

  /// The model is not owned.
  ctkErrorLogAbstractModel* errorLogModel() const;
  void setErrorLogModel(ctkErrorLogAbstractModel* model);

  /// Horizontal: table and text side by side; Vertical: the text below.
  Qt::Orientation layoutOrientation() const;
  void setLayoutOrientation(Qt::Orientation orientation);

Q_SIGNALS:
  /// The user clicked or moved in the table.
  void userViewed();

public Q_SLOTS:
  void setAllEntriesVisible(bool visible = true);
  void setErrorEntriesVisible(bool visible);
  void setWarningEntriesVisible(bool visible);
  void setInfoEntriesVisible(bool visible);
  void removeEntries();

protected Q_SLOTS:
  void onCurrentRowChanged(const QModelIndex& current);
  void onRowsInserted();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

  QScopedPointer<ctkErrorLogWidgetPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkErrorLogWidget);
  Q_DISABLE_COPY(ctkErrorLogWidget);
};

#endif
