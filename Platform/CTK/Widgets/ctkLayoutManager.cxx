/*
 * Turns an XML description of nested layouts into Qt containers and places views in them, in a
 * main viewport and in named ones. setLayout() takes the old arrangement down, builds the new one,
 * sets up the placed views and last reports which named viewports came into or out of use.
 * Building recurses through buildLayout(), while subclasses supply views and named viewports
 * through virtual methods. Containers are made and deleted here; views are only borrowed, so they
 * must leave their containers before these are deleted. The private object's lists describe the
 * arrangement shown and are emptied by takeDown().
 */
#include "ctkLayoutManager.h"

#include <QBoxLayout>
#include <QDebug>
#include <QVBoxLayout>
#include <QDomDocument>
#include <QDomElement>
#include <QEvent>
#include <QGridLayout>
#include <QHash>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QSplitter>
#include <QTabWidget>

namespace
{
/// Grid cells and spans come from descriptions that may be read from files; Qt allocates
/// every row and column up to the largest index asked for.
const int MaximumGridSize = 256;

void warn(const QString& text)
{
  qWarning().noquote() << "ctkLayoutManager:" << text;
}

/// Reads a grid number of an item; false (reported) when it is not a number in [minimum,
/// MaximumGridSize].
bool gridNumber(const QDomElement& item, const QString& name, int fallback, int minimum, int& value)
{
  if (!item.hasAttribute(name))
  {
    value = fallback;
    return true;
  }
  bool ok = false;
  value = item.attribute(name).toInt(&ok);
  // With a minimum of 1, "256" passes while "0", "257" and "x" are refused. The value may have
  // been overwritten even when false is returned, so callers must drop the item.
  if (!ok || value < minimum || value > MaximumGridSize)
  {
    warn(QString("the item's %1 \"%2\" is no number from %3 to %4, the item is skipped")
           .arg(name, item.attribute(name))
           .arg(minimum)
           .arg(MaximumGridSize));
    return false;
  }
  return true;
}

// Only reports: the element is still used, without the unknown attribute.
void warnAboutUnknownAttributes(const QDomElement& element, const QStringList& known)
{
  const QDomNamedNodeMap attributes = element.attributes();
  for (int i = 0; i < attributes.count(); ++i)
  {
    const QString name = attributes.item(i).nodeName();
    if (!known.contains(name))
    {
      warn(QString("unknown attribute %1 of <%2> skipped").arg(name, element.tagName()));
    }
  }
}
} // namespace

// A QObject so that it can be installed as event filter on views in tabs. Widgets and layouts are
// held by guarded pointers, as they may be deleted elsewhere while the arrangement is shown.
class ctkLayoutManagerPrivate : public QObject
{
public:
  explicit ctkLayoutManagerPrivate(ctkLayoutManager& object);

  /// Takes the views out and deletes the containers; the used viewports are left to the
  /// caller, which reports the changes.
  void takeDown();
  /// Builds the description into its viewports; returns the viewports used.
  QSet<QString> build(const QDomDocument& layout);
  /// Puts the layout of a named viewport there (false when it has none).
  void buildInViewport(const QDomElement& layoutElement, QSet<QString>& used);
  /// The container of a <layout> element, not parented yet; null when the type is unknown.
  QWidget* buildLayout(const QDomElement& layoutElement, QSet<QString>& used);
  /// The widgets of a view element, without those placed already.
  QList<QWidget*> views(const QDomElement& viewElement);
  void place(QWidget* viewport, QWidget* container);
  void addTab(QTabWidget* tabs, QWidget* widget, const QDomElement& item);
  /// Tells the manager about every named viewport whose use changed.
  void setUsedViewports(const QSet<QString>& used);

  /// Follows the window titles of views shown in tabs without a name.
  bool eventFilter(QObject* watched, QEvent* event) override;

  ctkLayoutManager* q_ptr;
  Q_DECLARE_PUBLIC(ctkLayoutManager);

  QPointer<QWidget> Viewport;
  /// Named viewports given by createViewport().
  QMap<QString, QPointer<QWidget>> Viewports;
  // The last description given. It outlives clearLayout(), so refresh() can show it again.
  QDomDocument Layout;
  int Spacing = 0;
  /// Viewports the arrangement shown uses ("" is the main one).
  QSet<QString> UsedViewports;

  /// What the arrangement shown is made of.
  QList<QPointer<QWidget>> RootContainers;
  // Box and grid layouts at every depth, kept so that setSpacing() reaches them without a rebuild;
  // Splitters serves the same end.
  QList<QPointer<QLayout>> Layouts;
  QList<QPointer<QSplitter>> Splitters;
  // Filled together with Placed by views(); it is what tells a view named twice and what
  // takeDown() rescues.
  QList<QPointer<QWidget>> PlacedViews;
  /// Placed views with their elements, in placing order, for setupView().
  QList<QPair<QDomElement, QPointer<QWidget>>> Placed;
  struct TabPage
  {
    QPointer<QTabWidget> Tabs;
    QPointer<QWidget> Page;
  };
  // Keyed by the watched view; tabs with a fixed name have no entry.
  QHash<QObject*, TabPage> TabTitles;
};

//----------------------------------------------------------------------------
ctkLayoutManagerPrivate::ctkLayoutManagerPrivate(ctkLayoutManager& object)
  : q_ptr(&object)
{
}

//----------------------------------------------------------------------------
void ctkLayoutManagerPrivate::takeDown()
{
  for (const QPointer<QWidget>& view : this->PlacedViews)
  {
    if (view)
    {
      // The views must be out before their containers go, since Qt deletes children with their
      // parent. Hidden under the main viewport they wait to be placed again; without a main
      // viewport they are left with no parent.
      view->removeEventFilter(this);
      view->hide();
      view->setParent(this->Viewport);
    }
  }
  this->PlacedViews.clear();
  this->Placed.clear();
  this->TabTitles.clear();
  // Later, not now: the call may come from a signal of a widget inside a container.
  for (const QPointer<QWidget>& container : this->RootContainers)
  {
    if (container)
    {
      // The deletion waits for the event loop, so the container is hidden and detached at once;
      // otherwise it would still take up room in the viewport beside the new one.
      container->hide();
      container->setParent(nullptr);
      container->deleteLater();
    }
  }
  this->RootContainers.clear();
  this->Layouts.clear();
  this->Splitters.clear();
}

//----------------------------------------------------------------------------
QSet<QString> ctkLayoutManagerPrivate::build(const QDomDocument& layout)
{
  QSet<QString> used;
  const QDomElement root = layout.documentElement();
  // An empty document uses no viewport, so the caller then reports all named ones as no longer
  // used.
  if (root.isNull())
  {
    return used;
  }
  if (root.tagName() != "layout")
  {
    warn(QString("unknown element <%1> at the root of the layout description, nothing is shown")
           .arg(root.tagName()));
    return used;
  }
  // A named root goes to its own viewport only; the main one is left empty and does not count as
  // used.
  if (!root.attribute("viewport").isEmpty())
  {
    this->buildInViewport(root, used);
    return used;
  }
  if (!this->Viewport)
  {
    warn("no viewport to show the layout in");
    return used;
  }
  used.insert(QString());
  if (QWidget* container = this->buildLayout(root, used))
  {
    this->place(this->Viewport, container);
  }
  return used;
}

//----------------------------------------------------------------------------
void ctkLayoutManagerPrivate::buildInViewport(const QDomElement& layoutElement, QSet<QString>& used)
{
  Q_Q(ctkLayoutManager);
  const QString name = layoutElement.attribute("viewport");
  // One set is passed through the whole recursion, so a repeated name is found at whatever depth
  // it stands.
  if (used.contains(name))
  {
    warn(QString("the viewport \"%1\" is used twice in the layout description, its second "
                 "layout is skipped")
           .arg(name));
    return;
  }
  // A viewport is asked for once and then reused by name in later layouts. If it has been deleted,
  // the guarded pointer is null and it is asked for again.
  QPointer<QWidget> viewport = this->Viewports.value(name);
  if (!viewport)
  {
    viewport = q->createViewport(layoutElement, name);
    if (!viewport)
    {
      warn(QString("there is no viewport \"%1\", its layout is skipped").arg(name));
      return;
    }
    this->Viewports.insert(name, viewport);
  }
  // Marked before its content is built, so that a layout nested inside it and naming the same
  // viewport is refused.
  used.insert(name);
  if (QWidget* container = this->buildLayout(layoutElement, used))
  {
    this->place(viewport, container);
  }
}

//----------------------------------------------------------------------------
QWidget* ctkLayoutManagerPrivate::buildLayout(const QDomElement& layoutElement, QSet<QString>& used)
{
  // "dockable", "dockPosition" and "label" are accepted but not read here; createViewport() gets
  // the whole element and can use them.
  warnAboutUnknownAttributes(layoutElement,
                             { "type", "split", "viewport", "dockable", "dockPosition", "label" });
  const QString type = layoutElement.attribute("type", "horizontal");
  // Only horizontal and vertical layouts heed this; grids and tabs ignore it.
  const bool split = layoutElement.attribute("split") == "true";
  QWidget* container = nullptr;
  QBoxLayout* box = nullptr;
  QGridLayout* grid = nullptr;
  QSplitter* splitter = nullptr;
  QTabWidget* tabs = nullptr;
  if ((type == "horizontal" || type == "vertical") && split)
  {
    splitter = new QSplitter(type == "horizontal" ? Qt::Horizontal : Qt::Vertical);
    splitter->setChildrenCollapsible(false);
    // A spacing of 0 still leaves a handle one pixel wide to drag; setSpacing() keeps the same
    // minimum.
    splitter->setHandleWidth(qMax(1, this->Spacing));
    this->Splitters << splitter;
    container = splitter;
  }
  else if (type == "horizontal" || type == "vertical")
  {
    container = new QWidget;
    box = new QBoxLayout(type == "horizontal" ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom,
                         container);
    this->Layouts << box;
  }
  else if (type == "grid")
  {
    container = new QWidget;
    grid = new QGridLayout(container);
    this->Layouts << grid;
  }
  else if (type == "tab")
  {
    tabs = new QTabWidget;
    container = tabs;
  }
  else
  {
    warn(QString("unknown layout type \"%1\", the layout is skipped").arg(type));
    // Returns before the items are read, so no views are asked for and none are recorded as
    // placed.
    return nullptr;
  }
  // A splitter has no QLayout: its spacing is the handle width set above.
  if (QLayout* layout = container->layout())
  {
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(this->Spacing);
  }

  // Holds one entry per widget, not per item, in the order the splitter received them, as
  // setSizes() expects.
  QList<int> splitSizes;
  for (QDomElement item = layoutElement.firstChildElement(); !item.isNull();
       item = item.nextSiblingElement())
  {
    if (item.tagName() != "item")
    {
      warn(QString("unknown element <%1> in a layout skipped").arg(item.tagName()));
      continue;
    }
    warnAboutUnknownAttributes(item,
                               { "row", "column", "rowspan", "colspan", "name", "splitSize" });
    int row = 0, column = 0, rowSpan = 1, columnSpan = 1;
    // Outside grids these attributes are not even read. An item with a bad number is skipped
    // before its view is asked for, so the view stays free for another item.
    if (grid && !(gridNumber(item, "row", 0, 0, row) && gridNumber(item, "column", 0, 0, column) &&
                  gridNumber(item, "rowspan", 1, 1, rowSpan) &&
                  gridNumber(item, "colspan", 1, 1, columnSpan)))
    {
      continue;
    }
    const QDomElement content = item.firstChildElement();
    if (content.isNull())
    {
      continue;
    }
    if (!content.nextSiblingElement().isNull())
    {
      warn(QString("an item holds one view or layout, <%1> and what follows are skipped")
             .arg(content.nextSiblingElement().tagName()));
    }
    QList<QWidget*> widgets;
    if (content.tagName() == "layout" && !content.attribute("viewport").isEmpty())
    {
      // The nested layout is shown in its own viewport, so this item adds no widget to the
      // container being built.
      this->buildInViewport(content, used);
    }
    else if (content.tagName() == "layout")
    {
      if (QWidget* nested = this->buildLayout(content, used))
      {
        widgets << nested;
      }
    }
    else
    {
      // Whatever is not a layout is taken for a view; its tag name is for the subclass to judge.
      widgets = this->views(content);
    }
    bool sizeOk = false;
    // A missing attribute also leaves sizeOk false, but without a warning; both cases become -1
    // below.
    const int splitSize = item.attribute("splitSize").toInt(&sizeOk);
    if (item.hasAttribute("splitSize") && (!sizeOk || splitSize < 0))
    {
      warn(
        QString("splitSize \"%1\" is no size in pixels, skipped").arg(item.attribute("splitSize")));
    }
    for (int i = 0; i < widgets.size(); ++i)
    {
      QWidget* widget = widgets[i];
      // Views of an arrangement share its room alike, whatever their size hints.
      if (box)
      {
        box->addWidget(widget, 1);
      }
      else if (splitter)
      {
        splitter->addWidget(widget);
        // An item giving several views repeats its size for each: three views with splitSize 200
        // add 200, 200, 200.
        splitSizes << (sizeOk && splitSize >= 0 ? splitSize : -1);
      }
      else if (grid)
      {
        // Several views of one item fill columns side by side: three views from column 2 go to 2,
        // 3 and 4. The cap applies the grid limit here too, as only the starting column was
        // checked.
        const int cellColumn = qMin(column + i, MaximumGridSize);
        grid->addWidget(widget, row, cellColumn, rowSpan, columnSpan);
        grid->setRowStretch(row, 1);
        grid->setColumnStretch(cellColumn, 1);
      }
      else if (tabs)
      {
        this->addTab(tabs, widget, item);
      }
    }
  }

  if (splitter)
  {
    // Items without a size share alike with those that have one, or among themselves.
    int given = 0, total = 0;
    for (int size : splitSizes)
    {
      if (size >= 0)
      {
        ++given;
        total += size;
      }
    }
    for (int& size : splitSizes)
    {
      // Sizes 300, -1, 100 have a total of 400 over two given, so the middle one becomes 200. With
      // none given, each gets 100, which the splitter scales to equal shares of its real size.
      size = size >= 0 ? size : (given > 0 ? total / given : 100);
    }
    splitter->setSizes(splitSizes);
  }
  return container;
}

//----------------------------------------------------------------------------
QList<QWidget*> ctkLayoutManagerPrivate::views(const QDomElement& viewElement)
{
  Q_Q(ctkLayoutManager);
  QList<QWidget*> asked;
  // One element may stand for several views; both paths are filtered alike below, so nulls and
  // repeats from a subclass are dropped.
  if (viewElement.attribute("multiple") == "true")
  {
    asked = q->viewsFromXML(viewElement);
  }
  else if (QWidget* view = q->viewFromXML(viewElement))
  {
    asked << view;
  }
  QList<QWidget*> views;
  for (QWidget* view : asked)
  {
    if (!view)
    {
      continue;
    }
    if (this->PlacedViews.contains(view))
    {
      // Moving it would leave its first place empty: the first place keeps it.
      warn(QString("the view \"%1\" is named twice in the layout description, it stays in "
                   "its first place")
             .arg(view->objectName()));
      continue;
    }
    // Recorded while the widget has yet to join a container. The check above searches this list,
    // so it covers all viewports of the description, not just the current layout.
    this->PlacedViews << view;
    this->Placed << qMakePair(viewElement, QPointer<QWidget>(view));
    views << view;
  }
  return views;
}

//----------------------------------------------------------------------------
void ctkLayoutManagerPrivate::addTab(QTabWidget* tabs, QWidget* widget, const QDomElement& item)
{
  // The page holds the widget, so that showing or hiding a view never uncovers another tab.
  QWidget* page = new QWidget;
  QVBoxLayout* layout = new QVBoxLayout(page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(widget);
  // A given name is final: with no entry in TabTitles and no filter, later window titles do not
  // change it. An empty name counts as given.
  if (item.hasAttribute("name"))
  {
    tabs->addTab(page, item.attribute("name"));
    return;
  }
  tabs->addTab(page, widget->windowTitle());
  this->TabTitles.insert(widget, { tabs, page });
  // takeDown() removes this filter again; otherwise a view would keep reporting to this object
  // after leaving the tab.
  widget->installEventFilter(this);
}

//----------------------------------------------------------------------------
bool ctkLayoutManagerPrivate::eventFilter(QObject* watched, QEvent* event)
{
  // Qt sends this event after the title has changed, so windowTitle() already gives the new text.
  // The cast below holds because addTab() enters nothing but widgets as keys.
  if (event->type() == QEvent::WindowTitleChange && this->TabTitles.contains(watched))
  {
    const TabPage& tab = this->TabTitles[watched];
    if (tab.Tabs && tab.Page && tab.Tabs->indexOf(tab.Page) >= 0)
    {
      tab.Tabs->setTabText(tab.Tabs->indexOf(tab.Page),
                           static_cast<QWidget*>(watched)->windowTitle());
    }
  }
  // The event is only observed; passing it on lets the view handle it as usual.
  return QObject::eventFilter(watched, event);
}

//----------------------------------------------------------------------------
void ctkLayoutManagerPrivate::place(QWidget* viewport, QWidget* container)
{
  // A viewport that brings its own layout keeps it, margins included, and the container is added
  // after what it already holds.
  QLayout* layout = viewport->layout();
  if (!layout)
  {
    layout = new QVBoxLayout(viewport);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
  }
  layout->addWidget(container);
  // A child added to a parent that is already visible stays hidden until it is shown.
  container->show();
  this->RootContainers << container;
}

//----------------------------------------------------------------------------
void ctkLayoutManagerPrivate::setUsedViewports(const QSet<QString>& used)
{
  Q_Q(ctkLayoutManager);
  const QSet<QString> before = this->UsedViewports;
  // Stored before the callbacks, so that isViewportUsedInLayout() already gives the new answer
  // inside onViewportUsageChanged().
  this->UsedViewports = used;
  // Names in just one of the two sets: from {A, B} to {B, C} this reports A and C. The main
  // viewport's empty name is taken out, and sorting gives a fixed order that QSet does not.
  QStringList changed = ((before - used) + (used - before)).values();
  changed.removeAll(QString());
  changed.sort();
  for (const QString& name : changed)
  {
    q->onViewportUsageChanged(name);
  }
}

//----------------------------------------------------------------------------
ctkLayoutManager::ctkLayoutManager(QWidget* viewport, QObject* parent)
  : QObject(parent)
  , d_ptr(new ctkLayoutManagerPrivate(*this))
{
  Q_D(ctkLayoutManager);
  d->Viewport = viewport;
}

//----------------------------------------------------------------------------
ctkLayoutManager::~ctkLayoutManager() = default;

//----------------------------------------------------------------------------
void ctkLayoutManager::setViewport(QWidget* viewport)
{
  Q_D(ctkLayoutManager);
  if (viewport == d->Viewport)
  {
    return;
  }
  // Set before takeDown(), which moves the views under the current viewport: they go to the new
  // one and do not depend on the old one's life.
  d->Viewport = viewport;
  d->takeDown();
  this->onViewportChanged();
}

//----------------------------------------------------------------------------
QWidget* ctkLayoutManager::viewport() const
{
  Q_D(const ctkLayoutManager);
  return d->Viewport;
}

//----------------------------------------------------------------------------
QWidget* ctkLayoutManager::viewport(const QString& name) const
{
  Q_D(const ctkLayoutManager);
  // The empty name means the main viewport; an unknown name gives null and creates nothing.
  return name.isEmpty() ? d->Viewport.data() : d->Viewports.value(name).data();
}

//----------------------------------------------------------------------------
bool ctkLayoutManager::isViewportUsedInLayout(const QString& name) const
{
  Q_D(const ctkLayoutManager);
  return d->UsedViewports.contains(name);
}

//----------------------------------------------------------------------------
void ctkLayoutManager::setLayout(const QDomDocument& layout)
{
  Q_D(ctkLayoutManager);
  d->Layout = layout;
  d->takeDown();
  const QSet<QString> used = d->build(layout);
  // A copy, since setupView() is overridable and may cause another layout change, which would
  // alter the list during the loop. The guarded pointers skip views deleted by an earlier step.
  const QList<QPair<QDomElement, QPointer<QWidget>>> placed = d->Placed;
  for (const auto& view : placed)
  {
    if (view.second)
    {
      this->setupView(view.first, view.second);
    }
  }
  // Comes last, so that code told of a change finds the arrangement complete and its views set up.
  d->setUsedViewports(used);
}

//----------------------------------------------------------------------------
QDomDocument ctkLayoutManager::layout() const
{
  Q_D(const ctkLayoutManager);
  return d->Layout;
}

//----------------------------------------------------------------------------
void ctkLayoutManager::clearLayout()
{
  Q_D(ctkLayoutManager);
  // The description is kept on purpose of refresh(): only what is shown goes away, and the named
  // viewports stay known for reuse.
  d->takeDown();
  d->setUsedViewports(QSet<QString>());
}

//----------------------------------------------------------------------------
int ctkLayoutManager::spacing() const
{
  Q_D(const ctkLayoutManager);
  return d->Spacing;
}

//----------------------------------------------------------------------------
void ctkLayoutManager::setSpacing(int spacing)
{
  Q_D(ctkLayoutManager);
  // Used for containers built later; the loops below bring those already shown, nested ones
  // included, to the same value.
  d->Spacing = spacing;
  for (const QPointer<QLayout>& layout : d->Layouts)
  {
    if (layout)
    {
      layout->setSpacing(spacing);
    }
  }
  for (const QPointer<QSplitter>& splitter : d->Splitters)
  {
    if (splitter)
    {
      splitter->setHandleWidth(qMax(1, spacing));
    }
  }
}

//----------------------------------------------------------------------------
void ctkLayoutManager::refresh()
{
  this->setupLayout();
}

//----------------------------------------------------------------------------
void ctkLayoutManager::setupLayout()
{
  Q_D(ctkLayoutManager);
  // setLayout() assigns the member, so it is handed a separate handle rather than a reference to
  // that member. The views are asked for anew during the rebuild.
  const QDomDocument layout = d->Layout;
  this->setLayout(layout);
}

//----------------------------------------------------------------------------
void ctkLayoutManager::onViewportChanged()
{
  // setViewport() has already taken the old arrangement down, so this builds the kept description
  // in the new viewport.
  this->refresh();
}

//----------------------------------------------------------------------------
QWidget* ctkLayoutManager::createViewport(const QDomElement& layoutElement, const QString& name)
{
  Q_UNUSED(layoutElement);
  Q_UNUSED(name);
  // Without an override there are no named viewports, and layouts that ask for one are skipped
  // with a warning.
  return nullptr;
}

//----------------------------------------------------------------------------
void ctkLayoutManager::onViewportUsageChanged(const QString& name)
{
  Q_UNUSED(name);
}

//----------------------------------------------------------------------------
QWidget* ctkLayoutManager::viewFromXML(QDomElement element)
{
  Q_UNUSED(element);
  // Null leaves the item empty; a subclass returns the widget to place and keeps the say over its
  // lifetime.
  return nullptr;
}

//----------------------------------------------------------------------------
QList<QWidget*> ctkLayoutManager::viewsFromXML(QDomElement element)
{
  QList<QWidget*> views;
  // Wraps the single view, so a subclass that overrides only viewFromXML() also serves elements
  // marked "multiple".
  if (QWidget* view = this->viewFromXML(element))
  {
    views << view;
  }
  return views;
}

//----------------------------------------------------------------------------
void ctkLayoutManager::setupView(QDomElement element, QWidget* view)
{
  Q_UNUSED(element);
  if (view)
  {
    // takeDown() hid the view explicitly, and Qt does not show such a child along with its parent.
    // An override has to show the view itself or call this one.
    view->setVisible(true);
  }
}

#include "moc_ctkLayoutManager.cpp"
