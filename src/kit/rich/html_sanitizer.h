#pragma once
// The allow-list between panel HTML and the renderer. Panel content is outside
// input: only known elements and attributes pass, nothing that runs scripts, loads
// other documents or changes styles; links keep only http, https and mailto
// targets, images only http and https addresses.

#include <QString>

namespace qor::kit {

// The sanitised HTML. Unknown elements lose their tags and keep their content;
// elements whose content is code, styles or another document (script, style,
// iframe, svg, ...) go with their content; comments and declarations go; a "<"
// that starts no tag becomes "&lt;". Every kept attribute is written double-quoted.
QString sanitizeRichHtml(const QString& html);

// Whether a link target may be opened: an absolute http or https address with a
// host, or a mailto address. Character references, blanks and control characters
// hidden in the scheme do not get past it.
bool isAllowedLinkTarget(const QString& target);

// Whether an image source may be loaded: after the image address normalisation,
// an absolute http or https address with a host.
bool isAllowedImageSource(const QString& src);

}  // namespace qor::kit
