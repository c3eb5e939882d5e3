// Small text helpers that the background's plain functions share.
#pragma once

#include "store/json.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace kiv {

// The number of code points: every byte that is not a UTF-8 continuation
// byte counts.
std::size_t zeichenZahl(std::string_view text);

// A JSON number as decimal text: whole numbers as integers (17, also for
// 17.0), others as the shortest text that reads back as the same double
// (17.5, 0.1, 1e+300). Empty for anything but a number.
std::string zahlText(const Json& zahl);

// A double as the shortest fixed-point text that reads back as the same
// value (1714555800.25, 1714555800).
std::string kommazahlText(double zahl);

// The text with the five characters that notification markup gives a
// meaning (& < > " ') written as entities, so that a server that renders
// markup shows exactly these characters and never a link, an image or an
// entity the text did not literally contain.
std::string markupMaskiert(std::string_view text);

} // namespace kiv
