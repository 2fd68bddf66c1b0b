/*
 * Draws and measures the rows of a combo box's popup as menu items of the current style. paint()
 * and sizeHint() both go through getStyleOption(), which turns the view's option and the model's
 * roles for one row into a QStyleOptionMenuItem, so a row is measured from the same text, icon and
 * font it is drawn with. Style, font, current row and active window come from the combo box, which
 * the delegate only points to and which must therefore outlive any painting.
 */
#include "qKivoNodeComboBoxMenuDelegate.h"

#include "qKivoNodeComboBoxDelegate.h"

#include <QApplication>
#include <QComboBox>
#include <QIcon>
#include <QPainter>
#include <QStyleOptionMenuItem>

//----------------------------------------------------------------------------
qKivoNodeComboBoxMenuDelegate::qKivoNodeComboBoxMenuDelegate(QObject* parent, QComboBox* combo)
  : QAbstractItemDelegate(parent)
  , Combo(combo)
{
}

//----------------------------------------------------------------------------
void qKivoNodeComboBoxMenuDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                          const QModelIndex& index) const
{
  const QStyleOptionMenuItem menuOption = this->getStyleOption(option, index);
  // Filled first, since a style may leave the background of a menu item to the menu around it; a
  // row's own background brush arrives here as the palette's Window.
  painter->fillRect(option.rect, menuOption.palette.window());
  this->Combo->style()->drawControl(QStyle::CE_MenuItem, &menuOption, painter, this->Combo);
}

//----------------------------------------------------------------------------
QSize qKivoNodeComboBoxMenuDelegate::sizeHint(const QStyleOptionViewItem& option,
                                              const QModelIndex& index) const
{
  const QStyleOptionMenuItem menuOption = this->getStyleOption(option, index);
  return this->Combo->style()->sizeFromContents(QStyle::CT_MenuItem, &menuOption,
                                                option.rect.size(), this->Combo);
}

//----------------------------------------------------------------------------
QStyleOptionMenuItem qKivoNodeComboBoxMenuDelegate::getStyleOption(
  const QStyleOptionViewItem& option, const QModelIndex& index) const
{
  QStyleOptionMenuItem menuOption;

  // Colours set explicitly in the view's palette win; the others come from the application's QMenu
  // palette.
  QPalette palette = option.palette.resolve(QApplication::palette("QMenu"));
  const QVariant foreground = index.data(Qt::ForegroundRole);
  if (foreground.canConvert<QBrush>())
  {
    const QBrush brush = qvariant_cast<QBrush>(foreground);
    // Which of these roles colours the text depends on the style, so the row's brush goes into all
    // three.
    palette.setBrush(QPalette::All, QPalette::WindowText, brush);
    palette.setBrush(QPalette::All, QPalette::ButtonText, brush);
    palette.setBrush(QPalette::All, QPalette::Text, brush);
  }

  menuOption.state = QStyle::State_None;
  if (this->Combo->window()->isActiveWindow())
  {
    menuOption.state = QStyle::State_Active;
  }
  if ((option.state & QStyle::State_Enabled) && index.model() &&
      (index.model()->flags(index) & Qt::ItemIsEnabled))
  {
    menuOption.state |= QStyle::State_Enabled;
  }
  else
  {
    // Later lookups that name no group, such as the HighlightedText one below, then read the
    // disabled colours.
    palette.setCurrentColorGroup(QPalette::Disabled);
  }
  if (option.state & QStyle::State_Selected)
  {
    menuOption.state |= QStyle::State_Selected;
  }
  else if (option.state & QStyle::State_HasFocus)
  {
    // Unselectable action rows light up under the cursor too.
    menuOption.state |= QStyle::State_Selected;
    palette.setBrush(QPalette::All, QPalette::Highlight,
                     QBrush(qKivoNodeComboBoxDelegate::lighterHighlight(palette)));
    palette.setBrush(QPalette::All, QPalette::HighlightedText,
                     QBrush(palette.color(QPalette::HighlightedText)));
  }
  menuOption.checkType = QStyleOptionMenuItem::NonExclusive;
  menuOption.checked = this->Combo->currentIndex() == index.row();
  menuOption.menuItemType = qKivoNodeComboBoxDelegate::isSeparator(index)
                              ? QStyleOptionMenuItem::Separator
                              : QStyleOptionMenuItem::Normal;

  const QVariant decoration = index.data(Qt::DecorationRole);
  switch (decoration.userType())
  {
    case QMetaType::QColor:
      if (this->ColorPixmap.isNull())
      {
        // One swatch serves the colour rows: it is allocated on first use, and as QPixmap shares
        // its data on copy, filling it for the next row detaches it from the icon made before.
        this->ColorPixmap = QPixmap(option.decorationSize);
      }
      this->ColorPixmap.fill(qvariant_cast<QColor>(decoration));
      menuOption.icon = QIcon(this->ColorPixmap);
      break;
    case QMetaType::QIcon:
      menuOption.icon = qvariant_cast<QIcon>(decoration);
      break;
    default:
      // A row without decoration gives a null pixmap here, hence an empty icon.
      menuOption.icon = QIcon(qvariant_cast<QPixmap>(decoration));
      break;
  }

  const QVariant background = index.data(Qt::BackgroundRole);
  if (background.canConvert<QBrush>())
  {
    palette.setBrush(QPalette::All, QPalette::Window, qvariant_cast<QBrush>(background));
  }
  menuOption.palette = palette;

  // A "&" is shown as such, never as a mnemonic.
  menuOption.text = index.data(Qt::DisplayRole).toString().replace(QLatin1Char('&'), "&&");
  menuOption.tabWidth = 0;
  // Decorations 16 pixels wide give an icon column of 20.
  menuOption.maxIconWidth = option.decorationSize.width() + 4;
  menuOption.menuRect = option.rect;
  menuOption.rect = option.rect;
  menuOption.font = this->Combo->font();
  menuOption.fontMetrics = QFontMetrics(menuOption.font);
  return menuOption;
}

#include "moc_qKivoNodeComboBoxMenuDelegate.cpp"
