// Brings the older object system up: installs the embedded type model's
// hooks (so that every type makes its interface with the class of its kind
// and frees itself with the interface's last reference), creates the
// application "embedded" with its classes, and registers the host function
// "numerictype".
//
// The library runs it when it is loaded (a static initializer), and the
// entry points that need it run it again; later calls do nothing.
#pragma once

namespace hesk {

void initialize();

} // namespace hesk
