#pragma once

#include <QString>

// The application icon: a reflected light beam over a sample surface, drawn once as vector
// shapes and written both as an SVG for the scalable theme folder and as PNGs of given sizes.
bool writeAppIconSvg(const QString &path);
bool writeAppIconPng(const QString &path, int size);
