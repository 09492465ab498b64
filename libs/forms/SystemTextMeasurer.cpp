#include "libs/forms/SystemTextMeasurer.h"

#include "libs/platform/Platform.h"

namespace {

// The system's font for a form's font: the desktop's default sans-serif face is the one
// that forms were drawn in, "MS Sans Serif".
platform::SystemFont SystemFontOf(const LOGFONT& font) {
  const std::string face = font.lfFaceName == DefaultFormFont().lfFaceName ? "MS Sans Serif" : font.lfFaceName;
  return {face, font.lfHeight, font.lfWeight, font.lfItalic};
}

}  // namespace

CSize CSystemTextMeasurer::GetTextExtent(const LOGFONT& font, std::string_view text) {
  if (const auto extent = platform::MeasureWithSystemFont(SystemFontOf(font), text)) return {extent->cx, extent->cy};
  return fallback_.GetTextExtent(font, text);
}

int CSystemTextMeasurer::GetAscent(const LOGFONT& font) {
  if (const auto extent = platform::MeasureWithSystemFont(SystemFontOf(font), "")) return extent->ascent;
  return fallback_.GetAscent(font);
}
