#ifndef ctkLayoutManager_h
#define ctkLayoutManager_h

#include "CTKWidgetsExport.h"

#include <QObject>

class QDomDocument;
class QDomElement;
class ctkLayoutManagerPrivate;

/// Arranges view widgets in a viewport from an XML layout description:
///
///   <layout type="horizontal|vertical|grid|tab" split="true|false">
///     <item [row column rowspan colspan] [name] [splitSize]> <view .../> or <layout .../> </item>
///   </layout>
///
/// Boxes (a splitter when split="true", splitSize giving an item's starting size in pixels),
/// grids and tabs (titled by the item's name, else by the placed widget's window title, which
/// the tab then follows). A layout with a "viewport" attribute goes to that named viewport
/// (asked of createViewport() once) instead of its parent item. Any other element of an item
/// is a view: viewFromXML() (viewsFromXML() with multiple="true") gives its widget(s).
///
/// Views are never deleted: a new layout, clearLayout() or a change of viewport takes them
/// out, hides them and gives them the main viewport as parent. Unknown elements and
/// attributes and a view named twice are reported and skipped. Spacing defaults to 0.
class CTKWIDGETS_EXPORT ctkLayoutManager : public QObject
{
  Q_OBJECT
  Q_PROPERTY(int spacing READ spacing WRITE setSpacing)

public:
  explicit ctkLayoutManager(QWidget* viewport = nullptr, QObject* parent = nullptr);
  ~ctkLayoutManager() override;

  /// The main viewport; setting another one moves the arrangement into it.
  void setViewport(QWidget* viewport);
  QWidget* viewport() const;
  /// The viewport of that name ("" is the main one); null when unknown.
  QWidget* viewport(const QString& name) const;
  /// Whether the arrangement shown places a layout in the viewport of that name.
  bool isViewportUsedInLayout(const QString& name) const;

  /// Replaces the arrangement by the one described; an empty document clears it.
  virtual void setLayout(const QDomDocument& layout);
  QDomDocument layout() const;
  /// Takes the views out of the arrangement (see the class comment) and deletes the
  /// containers; the description is kept for refresh().
  void clearLayout();

  int spacing() const;
  void setSpacing(int spacing);

public Q_SLOTS:
  /// Builds the arrangement again, through setupLayout().
  void refresh();
  /// Called when the main viewport changed: builds the current description in it.
  virtual void onViewportChanged();

protected:
  /// Builds the current description again; a derived manager whose arrangement follows a
  /// source of its own builds from that source instead.
  virtual void setupLayout();
  /// The widget to place the layout of a named viewport in; null (the default) skips it.
  virtual QWidget* createViewport(const QDomElement& layoutElement, const QString& name);
  /// Called once per named viewport that a new arrangement started or stopped using.
  virtual void onViewportUsageChanged(const QString& name);
  /// The view widget of an element; null by default.
  virtual QWidget* viewFromXML(QDomElement element);
  /// The widgets of an element with multiple="true"; by default viewFromXML()'s one.
  virtual QList<QWidget*> viewsFromXML(QDomElement element);
  /// Called for every placed widget once the arrangement is built; shows it by default.
  virtual void setupView(QDomElement element, QWidget* view);

  QScopedPointer<ctkLayoutManagerPrivate> d_ptr;

private:
  Q_DECLARE_PRIVATE(ctkLayoutManager);
  Q_DISABLE_COPY(ctkLayoutManager);
};

#endif
