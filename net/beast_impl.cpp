// Beast, Asio's TLS layer and Boost.URL are built in separate-compilation
// mode: their implementations live here once instead of in every file that
// includes them.
#include <boost/asio/ssl/impl/src.hpp>
#include <boost/beast/src.hpp>
#include <boost/url/src.hpp>
