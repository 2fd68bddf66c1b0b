#ifndef qOrvexTestingModules_h
#define qOrvexTestingModules_h

// The compiled modules of the GUI module tests. Each test plug-in of this folder is a
// qOrvexTestingModule under the name of its library; tests shape it through its public members
// before they ask for its action or panel.

#include "qOrvexAbstractModuleWidget.h"
#include "qOrvexLoadableModule.h"

#include <QImage>
#include <QStringList>

class vtkKivoNode;

/// What the panels of the testing modules were asked, in order: "<module>.enter",
/// "<module>.exit", "<module>.setEditedNode".
QStringList& qOrvexTestingModuleLog();

/// Registers the loadable modules of \a directory with the application's module manager,
/// instantiates and loads them; false when one of \a expected is not loaded then.
bool qOrvexLoadTestingModules(const QString& directory, const QStringList& expected);

class qOrvexTestingModule;
class qOrvexTestingModuleWidget;
/// The loaded testing module of \a name; null when there is none.
qOrvexTestingModule* qOrvexTestingModuleNamed(const QString& name);
/// The panel of the testing module of \a name, made on the first request.
qOrvexTestingModuleWidget* qOrvexTestingPanelNamed(const QString& name);

/// A module panel that records its calls and answers as told.
class qOrvexTestingModuleWidget : public qOrvexAbstractModuleWidget
{
  Q_OBJECT

public:
  typedef qOrvexAbstractModuleWidget Superclass;
  explicit qOrvexTestingModuleWidget(bool withLayout = true);

  void enter() override;
  void exit() override;
  bool setEditedNode(vtkKivoNode* node, QString role = QString(),
                     QString context = QString()) override;
  double nodeEditable(vtkKivoNode* node) override;

  /// The confidence answered; negative: the base class answers.
  double Confidence = -1.0;
  /// The answer of setEditedNode.
  bool EditAccepted = true;
  vtkKivoNode* EditedNode = nullptr;
  QString EditedRole;
  QString EditedContext;
};

/// A loadable module whose texts, logo, index and kind of panel the test chooses. Texts left
/// null are the loadable module's defaults.
class qOrvexTestingModule : public qOrvexLoadableModule
{
  Q_OBJECT

public:
  typedef qOrvexLoadableModule Superclass;
  explicit qOrvexTestingModule(QObject* parent = nullptr);

  enum PanelKind
  {
    ModuleWidget,
    ModuleWidgetWithoutLayout,
    NoPanel
  };

  QString title() const override;
  QStringList categories() const override;
  int index() const override;
  QString helpText() const override;
  QString acknowledgementText() const override;
  QStringList contributors() const override;
  QIcon icon() const override;
  QImage logo() const override;

  QString Title;
  int Index = -1;
  QString HelpText;
  QString AcknowledgementText;
  QStringList Contributors;
  QIcon Icon;
  QImage Logo;
  PanelKind Panel = ModuleWidget;
  int SetupCount = 0;

protected:
  void setup() override;
  qOrvexAbstractModuleRepresentation* createWidgetRepresentation() override;
  vtkKivoAbstractLogic* createLogic() override;
};

#endif
