#ifndef qOrvexSettingsStylesPanel_h
#define qOrvexSettingsStylesPanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "ctkSettingsPanel.h"

class qOrvexSettingsStylesPanelPrivate;

/// The "Appearance" page of the settings dialog: tool tips on or off, the application font,
/// text under tool-bar icons, whether the main window's geometry is restored, the widget style
/// and additional folders searched for style plug-ins. Loading the stored values applies them,
/// so building the page installs the stored style, font and tool-tip setting.
///
/// The styles offered are those of style plug-ins, not Qt's own; the folders listed are added to
/// the application's library paths at once, so their styles show up without a restart.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexSettingsStylesPanel : public ctkSettingsPanel
{
  Q_OBJECT
  Q_PROPERTY(
    QString currentStyle READ currentStyle WRITE setCurrentStyle NOTIFY currentStyleChanged)

public:
  typedef ctkSettingsPanel Superclass;
  explicit qOrvexSettingsStylesPanel(QWidget* parent = nullptr);
  ~qOrvexSettingsStylesPanel() override;

  /// The style factory's keys that are not Qt's own styles.
  static QStringList availableOrvexStyles();

  QString currentStyle() const;

public Q_SLOTS:
  void setCurrentStyle(const QString& name);
  /// Installs the style \a name; an unknown name warns and falls back to the "Orvex" entry,
  /// leaving the style in force untouched.
  void onStyleChanged(const QString& name);
  void onFontChanged(const QFont& font);
  void onShowToolTipsToggled(bool disable);
  void onShowToolButtonTextToggled(bool enable);
  void onAdditionalStylePathsChanged();
  void onAddStyleAdditionalPathClicked();
  void onRemoveStyleAdditionalPathClicked();

Q_SIGNALS:
  void currentStyleChanged(const QString& name);

protected:
  QScopedPointer<qOrvexSettingsStylesPanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexSettingsStylesPanel);
  Q_DISABLE_COPY(qOrvexSettingsStylesPanel);
};

#endif
