#pragma once
// Texts measured with the real fonts while a RealFontMeasuring lives: Qt's on Linux, where
// the tool has them, the system's (GDI) on Windows; the fixed metrics otherwise.
#ifdef TRAVO_QT_MEASURE
#include <QGuiApplication>
#include <memory>

#include "app/textmeasure/QtTextMeasurer.h"

struct RealFontMeasuring {
  std::unique_ptr<QGuiApplication> gui = EnsureGuiForMeasuring();
  CQtTextMeasurer measurer;
  ScopedTextMeasurer installed{measurer};
};
#elif defined(_WIN32)
#include "libs/forms/SystemTextMeasurer.h"

struct RealFontMeasuring {
  CSystemTextMeasurer measurer;
  ScopedTextMeasurer installed{measurer};
};
#else
struct RealFontMeasuring {};
#endif
