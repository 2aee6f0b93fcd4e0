#pragma once
// What safe mode keeps out of the HTML that either Markdown dialect writes: link and source
// targets that run script or carry arbitrary data, and attributes that run script.
#include <string_view>

// javascript:, vbscript: and data: other than a PNG, GIF, JPEG or WebP picture, in any case.
bool IsUnsafeTarget(std::u16string_view destination);

// An attribute as written in a tag (name, "=" and value, the value quoted or not) that safe
// mode drops: an event handler (a name starting with "on") or a value that is an unsafe
// target once references are read and the white space and control characters a browser
// ignores in a scheme are taken out.
bool IsUnsafeAttribute(std::u16string_view name, std::u16string_view value);
