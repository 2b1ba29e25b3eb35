// Asio is built in separate-compilation mode: its implementation lives here
// once instead of in every file that includes it.
#include <boost/asio/impl/src.hpp>
