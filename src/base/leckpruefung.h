// Pauses LeakSanitizer's bookkeeping for the allocations of one scope.
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#define KIV_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_LSAN 1
#endif
#endif

#ifdef KIV_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace kiv {

// For library calls known to leave a fixed amount behind that no
// suppression can name (frames without symbols). Use it around that one
// call only, never around our own allocations.
class OhneLeckpruefung {
public:
#ifdef KIV_LSAN
    OhneLeckpruefung() {
        __lsan_disable();
    }
    ~OhneLeckpruefung() {
        __lsan_enable();
    }
#else
    OhneLeckpruefung() {}
#endif
    OhneLeckpruefung(const OhneLeckpruefung&) = delete;
    OhneLeckpruefung& operator=(const OhneLeckpruefung&) = delete;
};

} // namespace kiv
