#ifndef qOrvexModulePanel_h
#define qOrvexModulePanel_h

#include "qOrvexBaseQTGUIExport.h"

#include "qOrvexAbstractModulePanel.h"

class qOrvexModulePanelPrivate;

/// The main window's module host: a vertically scrolling panel with the current module's
/// widget under a collapsible "Help && Acknowledgement" box that holds the module's help, logo,
/// acknowledgement and contributors.
///
/// At most one module widget is shown. `setModule` exits and detaches the widget shown before
/// and then shows and enters the new one; module widgets stay owned by their modules, so a
/// later visit shows the same widget again. The help box shows only while
/// `helpAndAcknowledgmentVisible` (default true) is set and the module has help. The form's
/// widgets keep their object names ("HelpCollapsibleButton", "HelpLabel",
/// "AcknowledgementLabel", ...) for scripts.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexModulePanel : public qOrvexAbstractModulePanel
{
  Q_OBJECT
  Q_PROPERTY(bool helpAndAcknowledgmentVisible READ isHelpAndAcknowledgmentVisible WRITE
               setHelpAndAcknowledgmentVisible)

public:
  typedef qOrvexAbstractModulePanel Superclass;
  explicit qOrvexModulePanel(QWidget* parent = nullptr, Qt::WindowFlags flags = {});
  /// Exits and detaches the module shown, which survives the panel.
  ~qOrvexModulePanel() override;

  /// The module whose widget is shown; null when none is.
  qOrvexAbstractCoreModule* currentModule() const;
  /// Empty when no module is shown.
  QString currentModuleName() const;

  bool isHelpAndAcknowledgmentVisible() const;
  void setHelpAndAcknowledgmentVisible(bool visible);

  using Superclass::addModule;
  using Superclass::removeModule;
  /// Shows and enters the module's widget with the module's help and acknowledgement.
  void addModule(qOrvexAbstractCoreModule* module) override;
  /// Exits the module's widget and takes it out of the panel when it is shown.
  void removeModule(qOrvexAbstractCoreModule* module) override;
  /// Takes the current module out.
  void removeAllModules() override;

  bool eventFilter(QObject* watched, QEvent* event) override;
  QSize minimumSizeHint() const override;

public Q_SLOTS:
  /// Shows the module of \a moduleName from the module manager; an empty or unknown name shows
  /// none. The module already shown stays as it is. Nothing happens without module manager.
  void setModule(const QString& moduleName);

protected:
  QScopedPointer<qOrvexModulePanelPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexModulePanel);
  Q_DISABLE_COPY(qOrvexModulePanel);
};

#endif
