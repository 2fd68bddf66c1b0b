#ifndef qOrvexNodeWriterOptionsWidget_h
#define qOrvexNodeWriterOptionsWidget_h

#include "qOrvexFileWriterOptionsWidget.h"

class qOrvexNodeWriterOptionsWidgetPrivate;

/// Options editor of the storable-node writers: the node to write (kept as "nodeID") and its
/// storage node's compression, a "Compress" box ("useCompression", 1 or 0) and a choice of
/// the storage node's compression presets ("compressionParameter").
///
/// The two compression keys are stored only when the controls change, so a writer keeps the
/// storage node's own settings for what the user left alone. The editor is valid when it has
/// both the node and the file name.
class Q_ORVEX_BASE_QTGUI_EXPORT qOrvexNodeWriterOptionsWidget : public qOrvexFileWriterOptionsWidget
{
  Q_OBJECT
  /// Whether the compression box is offered (true by default); the preset choice shows only
  /// with it and when the storage node has presets.
  Q_PROPERTY(bool showUseCompression READ showUseCompression WRITE setShowUseCompression)

public:
  typedef qOrvexFileWriterOptionsWidget Superclass;
  explicit qOrvexNodeWriterOptionsWidget(QWidget* parent = nullptr);
  ~qOrvexNodeWriterOptionsWidget() override;

  /// True only when the properties hold both "nodeID" and "fileName".
  bool isValid() const override;

  /// Whether the compression box would be visible if the editor were shown.
  bool showUseCompression() const;

public Q_SLOTS:
  /// Takes a storable node: its ID, and its storage node's compression switch and presets.
  /// Anything else removes the node ID and disables the compression controls.
  void setObject(vtkObject* object) override;
  /// Stores "useCompression"; the presets are enabled while the box is checked.
  virtual void setUseCompression(bool use);
  /// Stores the parameter of the preset at \a index ("" for no preset).
  virtual void setCompressionParameter(int index);
  /// Selects the preset of that parameter (exact match); none selects nothing.
  virtual void setCompressionParameter(QString parameter);
  void setShowUseCompression(bool show);

protected:
  /// For derived editors, which build the form themselves through their private's setupUi.
  qOrvexNodeWriterOptionsWidget(qOrvexNodeWriterOptionsWidgetPrivate* pimpl, QWidget* parent);

private:
  Q_DECLARE_PRIVATE_D(qOrvexIOOptions::d_ptr, qOrvexNodeWriterOptionsWidget);
  Q_DISABLE_COPY(qOrvexNodeWriterOptionsWidget);
};

#endif
