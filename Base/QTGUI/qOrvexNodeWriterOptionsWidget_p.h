#ifndef qOrvexNodeWriterOptionsWidget_p_h
#define qOrvexNodeWriterOptionsWidget_p_h

//
//  W A R N I N G
//  -------------
//
// This file is not part of the library's API. It exists for the writer options editors
// whose private classes derive from qOrvexNodeWriterOptionsWidgetPrivate.
//

#include "qOrvexBaseQTGUIExport.h"
#include "qOrvexIOOptions_p.h"
#include "ui_qOrvexNodeWriterOptionsWidget.h"

class QWidget;

/// The options and the form of a node writer options editor. Derived private classes extend
/// setupUi, calling this one first, and may add controls of their own to the form.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexNodeWriterOptionsWidgetPrivate
  : public qOrvexIOOptionsPrivate
  , public Ui_qOrvexNodeWriterOptionsWidget
{
public:
  ~qOrvexNodeWriterOptionsWidgetPrivate() override;

  /// Builds the form on \a widget (the editor) and connects the compression controls to the
  /// editor's slots.
  virtual void setupUi(QWidget* widget);
};

#endif
