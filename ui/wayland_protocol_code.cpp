// The protocol tables wayland-scanner writes as C, compiled as C++: the
// headers' extern declarations come first, so the tables keep the external
// linkage a namespace-scope const would otherwise lose. A visibility on the
// definitions would come after those declarations, where GCC ignores it.
extern "C" {
#include "xdg-decoration-unstable-v1-client-protocol.h"
#include "xdg-shell-client-protocol.h"

#undef WL_EXPORT
#define WL_EXPORT
#include "xdg-decoration-unstable-v1-protocol.c"
#include "xdg-shell-protocol.c"
}
