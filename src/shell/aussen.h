// The one way out of the program: an address handed to the desktop's
// default application for it (browser, mail program, ...). Every caller has
// already decided that it may leave.
#pragma once

namespace kiv {

void aussenOeffnen(const char* url);

} // namespace kiv
