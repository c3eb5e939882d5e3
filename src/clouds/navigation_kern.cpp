#include "clouds/navigation_kern.h"

#include <algorithm>

namespace kiv {

double zoomStufe(double jetzt, double schritt) {
    if (schritt == 0) return 1.0;
    return std::clamp(jetzt + schritt, 0.5, 3.0);
}

} // namespace kiv
