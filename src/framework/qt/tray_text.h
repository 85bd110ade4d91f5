#pragma once

#include <QString>

namespace vorna::qt {

// A plain text as the rich text of a widget tooltip that shows it character for character: Qt
// guesses whether a tooltip is rich text, so a text that looks like markup would be drawn as
// markup. Escaped, its white space kept, in one paragraph.
QString tooltip_markup(const QString& text);

// The two menus a tray entry's text reaches: Qt's own menu widget (the XEmbed tray), where &
// marks a shortcut letter and && is one &; and Qt's D-Bus menu (a StatusNotifierItem), which
// turns the first & of the text into dbusmenu's mnemonic mark _ and passes every _ as it is, while
// the host shows __ as one _ and takes any other _ as a mark.
enum class MenuForm { qt_menu, dbus_menu };

// The entry text that the menu in `form` shows as `shown`, character for character.
QString menu_entry_text(const QString& shown, MenuForm form);

}  // namespace vorna::qt
