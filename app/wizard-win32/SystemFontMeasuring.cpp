/*
 * Holds a RealFontMeasuring behind a pointer, so its measurer stays installed while this object
 * lives.
 */
#include "app/wizard-win32/SystemFontMeasuring.h"

#include "app/cli/RealFontMeasuring.h"

struct CSystemFontMeasuring::Installed : RealFontMeasuring {};

CSystemFontMeasuring::CSystemFontMeasuring() : m_installed(std::make_unique<Installed>()) {}
CSystemFontMeasuring::~CSystemFontMeasuring() = default;
