#ifndef qOrvexCLIModuleUIHelper_h
#define qOrvexCLIModuleUIHelper_h

#include "qOrvexBaseQTCLIModule.h" // For export macro

#include <QObject>
#include <QVariant>

class ModuleParameter;
class QWidget;
class qOrvexCLIModuleUIHelperPrivate;
class qOrvexCLIModuleWidget;
class vtkKivoCommandLineModuleNode;

/// Makes the editing widget of each parameter of a command-line module panel and keeps the
/// widgets' values in step with a command-line module node.
///
/// The kind of widget follows the parameter's tag; node parameters get node selectors whose
/// classes follow the parameter's type attribute. Every widget made gets a value wrapper, kept
/// in creation order. Loading a node into the widgets (updateUi) never writes to the node; an
/// edit by the user is told by valueChanged(name, value). Texts are translated by the panel the
/// helper is made for, whose scene the node selectors follow.
class QORVEXBASEQTCLI_EXPORT qOrvexCLIModuleUIHelper : public QObject
{
  Q_OBJECT

public:
  typedef QObject Superclass;
  /// The panel is the helper's Qt parent.
  explicit qOrvexCLIModuleUIHelper(qOrvexCLIModuleWidget* moduleWidget);
  ~qOrvexCLIModuleUIHelper() override;

  /// The parameter's editing widget, without parent, named after the parameter and with its
  /// translated description as tooltip; null for a tag that has no widget or a node parameter
  /// of unknown channel.
  QWidget* createTagWidget(const ModuleParameter& moduleParameter);

  /// Writes every widget's value into \a node, as one modification of the node.
  void updateKivoCommandLineModuleNode(vtkKivoCommandLineModuleNode* node);

  /// Writes one value: bool, int and double as such; a node selector's node ID as a node
  /// reference; every other text as text.
  void setCommandLineModuleParameter(vtkKivoCommandLineModuleNode* node, const QString& name,
                                     const QVariant& value);

  /// Shows the values of \a node; disables every widget when it is null. Never writes to the
  /// node, even where a widget rounds or clamps what it shows.
  void updateUi(vtkKivoCommandLineModuleNode* node);

  /// Sets the widgets of parameter \a name (all of them, when several share it).
  void setValue(const QString& name, const QVariant& value);

Q_SIGNALS:
  /// The user changed the widget of parameter \a tag (its name) to \a value.
  void valueChanged(const QString& tag, const QVariant& value);

protected Q_SLOTS:
  /// A wrapper's change, told with its parameter's name and value.
  void onValueChanged();

protected:
  QScopedPointer<qOrvexCLIModuleUIHelperPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(qOrvexCLIModuleUIHelper);
  Q_DISABLE_COPY(qOrvexCLIModuleUIHelper);
};

#endif
