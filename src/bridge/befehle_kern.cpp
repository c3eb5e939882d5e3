/*
 * Decides by the text before the first colon; a link without any colon is refused.
 */
#include "bridge/befehle_kern.h"

namespace kiv {

bool externErlaubt(std::string_view url) {
    auto ende = url.find(':');
    if (ende == std::string_view::npos) return false;
    auto schema = url.substr(0, ende);
    return schema == "https" || schema == "http" || schema == "mailto";
}

} // namespace kiv
