#pragma once

#include <QString>

#include <string_view>

namespace vorna::qt {

// A plain text as the rich text of a widget tooltip that shows it character for character: Qt
// guesses whether a tooltip is rich text, so a text that looks like markup would be drawn as
// markup. Escaped, its white space kept, in one paragraph.
QString tooltip_markup(const QString& text);

// A UTF-8 text as a menu entry's text: each & doubled, so that none marks a shortcut letter.
QString menu_entry_text(std::string_view text);

}  // namespace vorna::qt
