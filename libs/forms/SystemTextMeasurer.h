#pragma once
// Texts measured by the system's own fonts, where the system measures them itself (Windows:
// GDI on a screen device context). Where it does not (Linux, whose programs measure with Qt),
// or a font cannot be made, the font-scaled fixed metrics serve.
#include "libs/forms/TextMeasure.h"

class CSystemTextMeasurer : public ITextMeasurer {
 public:
  CSize GetTextExtent(const LOGFONT& font, std::string_view text) override;
  int GetAscent(const LOGFONT& font) override;

 private:
  CFixedTextMeasurer fallback_;
};
