#pragma once

#include <QString>

#include <string_view>

#include "framework/notification_limits.h"

namespace vorna::qt {

// A UTF-8 text as a notification's title: on one line (line feeds and tabs become spaces), without
// control characters or the bidi controls that reorder what is shown, cut to its first
// notification_title_chars characters.
QString notification_title(std::string_view text);

// A UTF-8 text under a title's rule but whole: the tray's tooltip and status entry, which come cut
// already.
QString one_line_text(std::string_view text);

// A UTF-8 text as a notification's body: line feeds kept, tabs as spaces, no other control
// characters or bidi controls, cut to notification_body_chars characters; `markup` (the server
// reads the body as markup) escapes &, < and > so that the text is shown as it is.
QString notification_body(std::string_view text, bool markup);

}  // namespace vorna::qt
