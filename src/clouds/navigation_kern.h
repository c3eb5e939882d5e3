// What the two web views may load, as plain decisions, and the cloud
// view's zoom steps. Whether a URL belongs to the active cloud is
// gleicheRuredAdresse (background/meldungen_kern.h).
#pragma once

namespace kiv {

// The cloud view's zoom after a step: +0.1, -0.1, or 0 for the original
// size; always within 0.5 ... 3.0.
double zoomStufe(double jetzt, double schritt);

} // namespace kiv
